// The arrivals/departures board on the real kernel: the rows are the
// kernel's own board of the place (its stations expanded by the kernel),
// for a date and for a day type, on the fixture and on the Plzeň feed as
// users import it; the window's search, refresh and toggle.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <tuple>

#include "fakes/fake_kernel.h"
#include "fakes/recording_messages.h"
#include "fixtures/fixture_timetables.h"
#include "models/timetable/board_model.h"
#include "base/bound_kernel.h"
#include "fixtures/doc_results.h"

namespace vemo {
namespace {

using test::RealKernel;

// An export the program does not bind, straight from the loaded kernel.
template <typename F>
F* Export(char const* name) {
  void* handle = dlopen(QO_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(handle, nullptr);
  auto* function = reinterpret_cast<F*>(dlsym(handle, name));
  EXPECT_NE(function, nullptr) << name;
  dlclose(handle);
  return function;
}

constexpr int kArrDepParameters = 4051, kArrDepDate = 4061;

std::vector<std::tuple<int, int, int, int, int>> Entries(ARRDEP_REC const* entries, int count) {
  std::vector<std::tuple<int, int, int, int, int>> out;
  for (int i = 0; i < count; ++i)
    out.emplace_back(entries[i].station, entries[i].other, entries[i].train, entries[i].minute,
                     static_cast<int16_t>(entries[i].day_offset));
  return out;
}

class BoardTest : public ::testing::Test {
 protected:
  void Load(std::vector<std::string> const& paths, int kind) {
    test::LoadFixtureTimetables(paths);
    timetable_ = test::FixtureIndex(kind);
    ASSERT_GE(timetable_, 0);
    context_.kernel = &kernel_;
    context_.settings = &settings_;
    context_.today = [] { return test::FixtureDay(); };
    doc_ = std::make_unique<CConnDoc>(context_, kArrDepParameters, 0, kArrDepDate, timetable_);
    doc_->SetDate(test::FixtureDay());
    doc_->SetDayTypeMode(false);
    model_ = std::make_unique<ArrDepModel>(*doc_, messages_);
  }
  void LoadFixture() {
    test::FixtureFiles files = test::WriteFixtureTimetables(dir_);
    Load({files.rail, files.city}, 1);
  }
  void TearDown() override { test::CloseAllTimetables(); }

  // A town of the fixture's list of towns.
  Place Town(std::string const& name) {
    int item = kernel_.QoSearchStation2(timetable_, 0, 0, 0, name);
    EXPECT_GE(item, 0) << name;
    return Place{static_cast<uint8_t>(timetable_), 0, item};
  }
  int StationOf(std::string const& name) { return test::FixtureStation(kernel_, timetable_, name); }

  // The kernel's board of the place by its own expansion, filtered as the
  // window filters it.
  std::vector<std::tuple<int, int, int, int, int>> KernelBoard(Place const& from, Place const& to,
                                                               bool departures) {
    KernelApi& api = RealKernel();
    ARRDEP_REC* entries = nullptr;
    auto list = [](Place const& p) { return static_cast<int>(p.list); };
    int count = Export<decltype(::QoArrDepVL)>("QoArrDepVL")(
        timetable_, from.item, list(from), to.item, list(to), departures,
        doc_->GetTypeMask(doc_->day_type_mode()), 0xFFFFFFFF, &entries);
    EXPECT_EQ(api.QoError(), 0);
    if (count > 0 && !(doc_->day_type_mode() && doc_->day_type() == 3))
      count = api.QoArrDepDate(timetable_, departures, doc_->GetQueryDay(), doc_->GetQueryMonth(),
                               doc_->GetQueryYear(), count, &entries);
    Place const& side = departures ? from : to;
    if (count > 0 && IsPlace(side))
      count = api.QoArrDepReduce(timetable_, departures, list(side), side.item, count, &entries);
    EXPECT_EQ(api.QoError(), 0);
    return Entries(entries, count);
  }

  std::vector<std::tuple<int, int, int, int, int>> Shown() {
    return Entries(model_->rows().records().data(), model_->rows().count());
  }

  test::TempDir dir_;
  BoundKernel kernel_{RealKernel()};
  AppSettings settings_;
  DocContext context_;
  test::RecordingMessages messages_;
  std::unique_ptr<CConnDoc> doc_;
  std::unique_ptr<ArrDepModel> model_;
  int timetable_ = -1;
};

TEST(BoardDirectionTest, TheFlagDecidesOnlyWhenBothPlacesAreSet) {
  Place a{0, 0, 3}, b{0, 0, 4};
  struct Case {
    Place from, to;
    bool arrivals, departures;
  } const cases[] = {
      {a, kNoPlace, false, true}, {a, kNoPlace, true, true}, {kNoPlace, b, false, false},
      {kNoPlace, b, true, false}, {a, b, false, true},       {a, b, true, false},
  };
  for (Case const& c : cases)
    EXPECT_EQ(BoardListsDepartures(c.from, c.to, c.arrivals), c.departures)
        << c.from.item << " " << c.to.item << " " << c.arrivals;
}

// A night train leaves Aston on 1 March 2026 and calls at Brill after
// midnight, on the 2nd; bicycles go with it from Aston to Brill on trains
// that left on the 1st. Both boards of the 2nd show the mark, on the
// train's stretch and its first day; a board by day type shows none.
TEST(BoardRowsTest, MarksAreTheTrainsOnItsStretchFromItsFirstDay) {
  test::FakeKernel kernel;
  test::FakeTimetable rail;
  rail.kind = 1;
  rail.codes = {{.name = "Bike"}};
  int t = kernel.AddTimetable(rail);
  int aston = kernel.AddStation(t, "Aston", 0), brill = kernel.AddStation(t, "Brill", 0);
  const int march1 = DmyToDayNumber(1, 3, 2026), march2 = march1 + 1;
  test::FakeTrain night;
  night.number = "1901";
  night.codes_on[{aston, brill, march1}] = {0};
  kernel.timetable(t).trains.push_back(night);
  AppSettings settings;
  DocContext context;
  context.kernel = &kernel;
  context.settings = &settings;
  CConnDoc doc(context, kArrDepParameters, 0, kArrDepDate, t);
  // Day offset 1: the 2nd is the day after the train's first.
  const ARRDEP_REC leaving{static_cast<unsigned short>(aston), static_cast<unsigned short>(brill),
                           0, 1430, 0};
  const ARRDEP_REC arriving{static_cast<unsigned short>(brill), static_cast<unsigned short>(aston),
                            0, 10, 1};
  struct Case {
    char const* name;
    ARRDEP_REC record;
    bool departures;
    int date;  // 0: by day type
    bool marked;
  } const cases[] = {
      {"departures on the 1st", leaving, true, march1, true},
      {"arrivals on the 2nd", arriving, false, march2, true},
      {"arrivals on the 1st", arriving, false, march1, false},
      {"arrivals by day type", arriving, false, 0, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    LastQuery& searched = test::DocResults::last_query(doc);
    searched.day_type_mode = c.date == 0;
    searched.date = c.date;
    BoardRows rows;
    rows.Fill(doc, {c.record}, true, c.departures);
    EXPECT_EQ(rows.row(0).cells[4], c.marked ? " Bike" : "");
  }
}

TEST_F(BoardTest, TheBoardIsTheKernelsForADateAndADayType) {
  LoadFixture();
  // A town of one station, one of two (Carlton and Carlton North), and a
  // pair of towns.
  struct Case {
    Place from, to;
  } const cases[] = {
      {Town("Bexley"), kNoPlace},
      {Town("Carlton"), kNoPlace},
      {kNoPlace, Town("Dover")},
      {Town("Ashford"), Town("Carlton")},
  };
  for (bool day_type : {false, true}) {
    doc_->SetDayTypeMode(day_type);
    doc_->SetDayType(0);
    for (Case const& c : cases) {
      doc_->SetPlace(CConnDoc::PlaceField::kFrom, c.from);
      doc_->SetPlace(CConnDoc::PlaceField::kTo, c.to);
      SCOPED_TRACE(std::to_string(c.from.item) + "/" + std::to_string(c.to.item) +
                   (day_type ? " by day type" : " by date"));
      ASSERT_EQ(model_->Search("from", IsPlace(c.to) ? "to" : ""), ArrDepModel::Searched::kShown)
          << (messages_.boxes.empty() ? "" : messages_.boxes.back());
      bool departures = IsPlace(c.from);
      EXPECT_EQ(model_->rows().departures(), departures);
      EXPECT_EQ(Shown(), KernelBoard(c.from, c.to, departures));
    }
  }
  // Day type 3 is every day: nothing is left out by the calendar.
  doc_->SetDayTypeMode(true);
  doc_->SetDayType(3);
  doc_->SetPlace(CConnDoc::PlaceField::kFrom, Town("Carlton"));
  doc_->SetPlace(CConnDoc::PlaceField::kTo, kNoPlace);
  ASSERT_EQ(model_->Search("Carlton", ""), ArrDepModel::Searched::kShown);
  EXPECT_EQ(Shown(), KernelBoard(doc_->from(), kNoPlace, true));
  EXPECT_TRUE(messages_.boxes.empty());
}

TEST_F(BoardTest, RowsCarryTheTrainsTextsAndTheRecordForTheFollowers) {
  LoadFixture();
  doc_->SetPlace(CConnDoc::PlaceField::kFrom, Town("Bexley"));
  ASSERT_EQ(model_->Search("Bexley", ""), ArrDepModel::Searched::kShown);
  BoardRows const& rows = model_->rows();
  ASSERT_GT(rows.count(), 2);
  // The first departure: the Os 1001 at 8:16, then the Os 3001 at 8:20.
  EXPECT_EQ(rows.row(0).cells[1], "8:16");
  EXPECT_EQ(rows.row(0).cells[2], "Os");
  EXPECT_EQ(rows.row(0).cells[3], "1001");
  EXPECT_EQ(rows.row(1).cells[3], "3001");
  EXPECT_EQ(rows.PositionText(1), "Odjezd 2 z " + std::to_string(rows.count()));
  CSelTrainRec record = rows.SelTrain(0);
  EXPECT_EQ(record.valid, 1);
  EXPECT_EQ(record.departures, 1);
  EXPECT_EQ(record.train, rows.train(0));
  EXPECT_EQ(record.station, StationOf("Bexley"));
  EXPECT_EQ(record.minute, 8 * 60 + 16);
  // A board of one place names no other station.
  EXPECT_EQ(record.second_station, -1);
  EXPECT_EQ(rows.SelTrain(-1), CSelTrainRec{});
  // The trains by their number, from a row on.
  int second = rows.Find(kernel_, *doc_, 0, "3001");
  EXPECT_EQ(second, 1);
  EXPECT_EQ(rows.Find(kernel_, *doc_, 0, "9999"), -1);
  EXPECT_EQ(model_->BoardName(), "Bexley");
  EXPECT_EQ(model_->TitleSuffix(), " - odjezdy");

  // A board between two places names the other one.
  doc_->SetPlace(CConnDoc::PlaceField::kTo, Town("Carlton"));
  ASSERT_EQ(model_->Search("Bexley", "Carlton"), ArrDepModel::Searched::kShown);
  EXPECT_EQ(model_->rows().SelTrain(0).second_station, StationOf("Carlton"));
  EXPECT_EQ(model_->BoardName(), "Bexley->Carlton");
}

TEST_F(BoardTest, NothingFoundSaysWhetherTheFiltersHidIt) {
  LoadFixture();
  doc_->SetPlace(CConnDoc::PlaceField::kFrom, Town("Bexley"));
  ASSERT_EQ(model_->Search("Bexley", ""), ArrDepModel::Searched::kShown);
  auto shown = Shown();
  // No type passes the filter, but trains are there: 211.
  doc_->SetTypeMask(timetable_, 0x20000000);
  ASSERT_EQ(model_->Search("Bexley", ""), ArrDepModel::Searched::kNothing);
  ASSERT_EQ(messages_.boxes.size(), 1u);
  EXPECT_EQ(messages_.boxes[0].substr(0, 4), "211:");
  // Nothing arrives where the line begins: 212.
  doc_->SetTypeMask(timetable_, CConnDoc::kDefaultTypeMask);
  doc_->SetPlace(CConnDoc::PlaceField::kFrom, kNoPlace);
  doc_->SetPlace(CConnDoc::PlaceField::kTo, Town("Ashford"));
  ASSERT_EQ(model_->Search("", "Ashford"), ArrDepModel::Searched::kNothing);
  EXPECT_EQ(messages_.boxes.back().substr(0, 4), "212:");
  // The board on show stays as it was.
  EXPECT_EQ(Shown(), shown);
  EXPECT_EQ(model_->BoardName(), "Bexley");
}

TEST_F(BoardTest, RefreshTurnsTheStoredBoardNotTheEditedForm) {
  LoadFixture();
  Place bexley = Town("Bexley"), carlton = Town("Carlton");
  doc_->SetPlace(CConnDoc::PlaceField::kFrom, bexley);
  doc_->SetPlace(CConnDoc::PlaceField::kTo, carlton);
  ASSERT_EQ(model_->Search("Bexley", "Carlton"), ArrDepModel::Searched::kShown);
  auto departures = Shown();
  ASSERT_EQ(std::get<0>(departures[0]), StationOf("Bexley"));

  // The user empties From without searching; an option change refreshes.
  // The board stays the departures of Bexley, as its title says.
  doc_->SetPlace(CConnDoc::PlaceField::kFrom, kNoPlace);
  ASSERT_TRUE(model_->Refresh());
  EXPECT_EQ(Shown(), departures);
  EXPECT_TRUE(model_->rows().departures());
  EXPECT_EQ(model_->TitleSuffix(), " - odjezdy");

  // The toggle turns the stored board round: arrivals at Carlton from
  // Bexley.
  model_->Toggle();
  EXPECT_TRUE(model_->arrivals);
  EXPECT_FALSE(model_->rows().departures());
  EXPECT_EQ(Shown(), KernelBoard(bexley, carlton, false));
  ASSERT_GT(model_->rows().count(), 0);
  EXPECT_EQ(std::get<0>(Shown()[0]), StationOf("Carlton"));
  EXPECT_EQ(model_->TitleSuffix(), " - příjezdy");

  // A refresh that finds nothing empties the board without a message.
  doc_->SetTypeMask(timetable_, 0x20000000);
  ASSERT_TRUE(model_->Refresh());
  EXPECT_EQ(model_->rows().count(), 0);
  EXPECT_EQ(model_->TitleSuffix(), "");
  EXPECT_TRUE(messages_.boxes.empty());
}

TEST_F(BoardTest, TheRequiredPlaceTextMustBeInAnInput) {
  LoadFixture();
  doc_->SetPlace(CConnDoc::PlaceField::kFrom, Town("Bexley"));
  EXPECT_EQ(model_->Search("Bexley", "", "ASHFORD"), ArrDepModel::Searched::kRefused);
  ASSERT_EQ(messages_.boxes.size(), 1u);
  EXPECT_EQ(model_->rows().count(), 0);
  EXPECT_EQ(model_->Search(" ashford ", "", "ASHFORD"), ArrDepModel::Searched::kShown);
}

// The feed's busiest stop, by date and by day type, as the window shows
// them: equal to the kernel's boards, row for row.
TEST_F(BoardTest, ThePlzenFeedsBusiestStop) {
  std::string feed = std::string(QO_SHARED_DATA_DIR) + "/plzen-city-gtfs.zip";
  if (!std::filesystem::exists(feed)) GTEST_SKIP() << "no feed at " << feed;
  std::string qo = dir_ / "plzen.qo";
  std::string command = std::string(QOBUILD_PATH) + " '" + feed + "' -o '" + qo + "' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  Load({qo}, 3);
  KernelApi& api = RealKernel();
  auto* board = Export<decltype(::QoArrDep)>("QoArrDep");
  int busiest = -1, most = 0;
  int stations = kernel_.QoQoInfo(timetable_)->station_count;
  for (int s = 0; s < stations; ++s) {
    ARRDEP_REC* entries = nullptr;
    int n = board(timetable_, s, -1, 1, 0xFFFFFFFF, 0xFFFFFFFF, &entries);
    if (n > most) most = n, busiest = s;
  }
  api.QoError();
  ASSERT_GE(busiest, 0);
  // The feed's days are its own: a day within its calendar.
  TimetableInfo info = *kernel_.QoQoInfo(timetable_);
  doc_->SetDate(DmyToDayNumber(info.first_day.day, info.first_day.month, info.first_day.year) + 2);
  int list = -1;
  int item = kernel_.QoMapStation(timetable_, busiest, &list);
  ASSERT_GE(item, 0);
  Place stop{static_cast<uint8_t>(timetable_), static_cast<uint8_t>(list), item};
  for (int mode = 0; mode < 2; ++mode) {
    // By day type, every day. The feed's calendar ends before the clock's
    // today, from which the kernel counts the other day types and which
    // "Active only" keeps: it is off, as for an ended timetable.
    settings_.active_only = false;
    doc_->SetDayTypeMode(mode == 1);
    doc_->SetDayType(3);
    doc_->SetPlace(CConnDoc::PlaceField::kFrom, stop);
    SCOPED_TRACE(mode ? "by day type" : "by date");
    ASSERT_EQ(model_->Search("stop", ""), ArrDepModel::Searched::kShown)
        << (messages_.boxes.empty() ? "" : messages_.boxes.back());
    EXPECT_GT(model_->rows().count(), 100);
    EXPECT_EQ(Shown(), KernelBoard(stop, kNoPlace, true));
  }
}

}  // namespace
}  // namespace vemo
