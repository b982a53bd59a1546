#include "doc/conn_doc.h"
#include "doc/conn_options.h"

#include <gtest/gtest.h>

#include "fakes/fake_kernel.h"
#include "shell/profile.h"
#include "shell/program_dates.h"
#include "temp_dir.h"
#include "fixtures/doc_results.h"

namespace vemo {
namespace {

// Section ids of the four windows.
constexpr int kConnParameters = 4017, kConnHistory = 4033, kConnDate = 4009;
constexpr int kArrDepParameters = 4051, kArrDepHistory = 4050, kArrDepDate = 4061;
constexpr int kZjrParameters = 4086, kZjrDate = 4085;

// A rail timetable (filter letters, change-type penalties, towns Dover and
// Ashford, Dover of two stations), a bus timetable that shares the town
// Dover, and a city timetable with stops.
class ConnDocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::FakeTimetable rail;
    rail.id = 0x3e9;
    rail.kind = 1;
    rail.letters = "CE";
    rail.filter_letters = "KVJ";
    rail.penalty_table = true;
    rail.type_count = 2;
    rail.first_day = {1, 1, 2026};
    rail.last_day = {31, 12, 2026};
    rail_ = kernel_.AddTimetable(rail);
    test::FakeTimetable bus;
    bus.id = 0x7d1;
    bus.kind = 2;
    bus.first_day = {1, 2, 2026};
    bus.last_day = {30, 6, 2027};
    bus_ = kernel_.AddTimetable(bus);
    test::FakeTimetable city;
    city.id = 0xbb9;
    city.kind = 3;
    city_ = kernel_.AddTimetable(city);

    for (int t : {rail_, bus_}) {
      int priory = kernel_.AddStation(t, "Dover Priory", 100 + t);
      int town = kernel_.AddStation(t, "Dover Town", 200 + t);
      int ashford = kernel_.AddStation(t, "Ashford", 300 + t);
      int list = kernel_.AddList(t, 1, {"Obce", "Towns"});
      kernel_.AddItem(t, list, {9004, {"Dover"}, "", {priory, town}, {}});
      kernel_.AddItem(t, list, {9001, {"Ashford"}, "", {ashford}, {}});
    }
    int square = kernel_.AddStation(city_, "Square", 1);
    int stops = kernel_.AddList(city_, 2, {"Zastavky", "Stops"});
    kernel_.AddItem(city_, stops, {0, {"Square"}, "", {square}, {}});

    context_.kernel = &kernel_;
    context_.profile = &profile_;
    context_.object_stations = &object_stations_;
    context_.settings = &settings_;
    context_.today = [] { return DmyToDayNumber(2, 3, 2026); };
    context_.minutes_now = [] { return 600; };
  }

  std::unique_ptr<CConnDoc> Connections() {
    return std::make_unique<CConnDoc>(context_, kConnParameters, kConnHistory, kConnDate, -1);
  }

  static constexpr Place kDoverRail{0, 0, 0}, kAshfordRail{0, 0, 1}, kDoverBus{1, 0, 0},
      kSquare{2, 0, 0};

  test::FakeKernel kernel_;
  test::TempDir dir_;
  Profile profile_{dir_ / "Qo.conf"};
  ObjectStationMemory object_stations_;
  AppSettings settings_;
  DocContext context_;
  int rail_ = 0, bus_ = 0, city_ = 0;
};

TEST_F(ConnDocTest, WhichTimetablesADocumentWorksOn) {
  auto all = Connections();
  EXPECT_FALSE(all->single_timetable());
  EXPECT_EQ(all->enable_mask(), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(all->GetSingleTimetable(), -1);

  // A board of the bus timetable: only it, and it becomes the current one.
  CConnDoc board(context_, kArrDepParameters, kArrDepHistory, kArrDepDate, bus_);
  EXPECT_EQ(board.enable_mask(), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(board.GetSingleTimetable(), bus_);
  EXPECT_EQ(board.current_kind(), 2);
  EXPECT_EQ(context_.current_timetable, bus_);
  // A window opened for "the current timetable" takes it.
  CConnDoc trains(context_, 4056, 0, kConnDate, CConnDoc::kCurrentTimetable);
  EXPECT_EQ(trains.current_timetable(), bus_);
  // Stop timetables need a city timetable: the first one stands in.
  CConnDoc zjr(context_, kZjrParameters, kArrDepHistory, kZjrDate, rail_);
  EXPECT_EQ(zjr.current_timetable(), city_);
  // Choosing another timetable tells whether the kind (or the presence of
  // service codes) changed.
  board.SelectTimetable(bus_);
  EXPECT_FALSE(board.kind_changed());
  board.SelectTimetable(rail_);
  EXPECT_TRUE(board.kind_changed());
}

TEST_F(ConnDocTest, DateTexts) {
  auto doc = Connections();
  struct Case {
    bool mode;
    int day_type, mask, language;
    const char* text;
  } const cases[] = {
      {false, 0, 0, 0, "2.3.2026 Pondělí"},
      {false, 0, 0, 1, "3/2/2026 Monday"},
      {true, 0, 0, 0, "Pracovní dny"},
      {true, 1, 0, 2, "Feiertage"},
      {true, 3, 0, 3, "(bez obmedzenia)"},
      {true, 2, 0x20, 0, "Sobota"},
      {true, 2, 0x7F, 0, "Celý týden"},
      {true, 2, 0, 1, "(not given)"},
      {true, 2, 0x15, 0, "Po,St,Pá"},
      {true, 2, 0x41, 0, "Po,Ne"},
      {true, 2, 0x42, 3, "Ut,Ne"},
      // Any other day type is the weekdays of the mask, cut to 7 bits.
      {true, 9, 0x1C0, 0, "Neděle"},
  };
  for (Case const& c : cases) {
    doc->SetDayTypeMode(c.mode);
    doc->SetDayType(c.day_type);
    doc->SetWeekdayMask(c.mask);
    EXPECT_EQ(doc->FormatDateText(c.language, false), c.text) << c.day_type << " " << c.mask;
  }
  EXPECT_EQ(doc->day_type(), 2);
  EXPECT_EQ(doc->weekday_mask(), 0x40);
}

// Another window opens on this one's last search or its query, moved to a
// later day: a date moves on, chosen weekdays turn with it.
TEST_F(ConnDocTest, AnotherWindowTakesTheDate) {
  auto doc = Connections();
  doc->SetDate(DmyToDayNumber(2, 3, 2026));
  doc->SnapshotQuery();
  doc->SetDate(DmyToDayNumber(9, 3, 2026));
  auto other = Connections();
  other->CopyDateFrom(*doc, true, 1);
  EXPECT_EQ(other->date(), DmyToDayNumber(3, 3, 2026));
  EXPECT_FALSE(other->day_type_mode());
  other->CopyDateFrom(*doc, false);
  EXPECT_EQ(other->date(), DmyToDayNumber(9, 3, 2026));

  doc->SetDayTypeMode(true);
  doc->SetDayType(2);
  doc->SetWeekdayMask(0x41);  // the first and the last day of the week
  doc->SnapshotQuery();
  other->CopyDateFrom(*doc, true, 1);
  EXPECT_TRUE(other->day_type_mode());
  EXPECT_EQ(other->day_type(), 2);
  EXPECT_EQ(other->weekday_mask(), 0x03);
}

TEST_F(ConnDocTest, TypedDates) {
  auto doc = Connections();
  // Validity over the enabled timetables: 1.1.2026 to 30.6.2027.
  EXPECT_EQ(doc->validity_start(), DmyToDayNumber(1, 1, 2026));
  EXPECT_EQ(doc->validity_end(), DmyToDayNumber(30, 6, 2027));
  struct Case {
    const char* text;
    bool month_first;
    int day, month, year;
  } const cases[] = {
      {"12.3", true, 3, 12, 2026},     {"12.3", false, 12, 3, 2026},
      {"1203", false, 12, 3, 2026},    {"5-6-27", false, 5, 6, 2027},
      {"7", false, 7, 3, 2026},        {"31.2.2026", false, 2, 3, 2026},
      {"abc", false, 2, 3, 2026},      {"1.1.2030", false, 30, 6, 2027},
      {"1.1.1999", false, 1, 1, 2026}, {"1.1.20266", false, 2, 3, 2026},
  };
  for (Case const& c : cases) {
    doc->SetDayTypeMode(true);
    doc->SetMonthFirst(c.month_first);
    doc->ParseDateText(c.text, true);
    EXPECT_FALSE(doc->day_type_mode()) << c.text;
    EXPECT_EQ(DayNumberToDmy(doc->date()), (Dmy{c.day, c.month, c.year})) << c.text;
  }
  doc->ParseDateText("", true);
  EXPECT_TRUE(doc->day_type_mode());
  EXPECT_EQ(doc->day_type(), 3);
  // The kernel's arguments of the query and of its snapshot.
  doc->SetDayType(2);
  doc->SetWeekdayMask(0x1F);
  doc->SnapshotQuery();
  doc->SetDayTypeMode(false);
  doc->SetDate(DmyToDayNumber(24, 12, 2026));
  EXPECT_EQ((std::vector<int>{doc->GetQueryDay(), doc->GetQueryMonth(), doc->GetQueryYear()}),
            (std::vector<int>{24, 12, 2026}));
  EXPECT_EQ((std::vector<int>{doc->GetResultDay(), doc->GetResultMonth(), doc->GetResultYear()}),
            (std::vector<int>{2, 0x1F, 0}));
}

TEST_F(ConnDocTest, PlacesHandedToTheKernel) {
  auto doc = Connections();
  auto entries = [](KernelPlaceSet const& set) {
    std::vector<std::string> out;
    for (int k = 0; k < set.count(); ++k) {
      int t = set.timetables[k];
      out.push_back(std::string(t & KernelPlaceSet::kNewViaPoint ? "+" : "") +
                    std::to_string(t & 0xFF) + "/" + std::to_string(set.lists[k]) + "/" +
                    std::to_string(set.items[k]));
    }
    return out;
  };
  using Entries = std::vector<std::string>;
  // A place as it is, or expanded into its stations over the enabled
  // timetables (Dover is a town of the rail and the bus timetable).
  doc->SetPlace(CConnDoc::PlaceField::kFrom, kDoverRail);
  doc->SetPlace(CConnDoc::PlaceField::kTo, kSquare);
  doc->BuildPlaceRecords(false);
  EXPECT_EQ(entries(doc->from_set()), (Entries{"0/0/0"}));
  EXPECT_EQ(entries(doc->to_set()), (Entries{"2/0/0"}));
  EXPECT_EQ(entries(doc->via_set()), Entries{});
  doc->BuildPlaceRecords(true);
  EXPECT_EQ(entries(doc->from_set()), (Entries{"0/-1/0", "0/-1/1", "1/-1/0", "1/-1/1"}));

  // Stations switched off are left out, also of a place not expanded.
  auto stations = ObjectStationMemory::StationsOf(kernel_, kDoverRail, doc->mask());
  object_stations_.Store(kDoverRail, stations, std::vector<int>{1, 0, 1, 1});
  doc->BuildPlaceRecords(false);
  EXPECT_EQ(entries(doc->from_set()), (Entries{"0/-1/0", "1/-1/0", "1/-1/1"}));

  // A via list of mixed places: each expanded; entries after the first
  // start a new via point, unless the Via places are change stations.
  doc->SetViaList(std::vector<Place>{kAshfordRail, kSquare, kDoverBus});
  doc->BuildPlaceRecords(false);
  EXPECT_EQ(entries(doc->via_set()),
            (Entries{"0/-1/2", "1/-1/2", "+2/-1/0", "+0/-1/0", "0/-1/1", "1/-1/0", "1/-1/1"}));
  doc->SetViaType(1);
  doc->BuildPlaceRecords(false);
  EXPECT_EQ(entries(doc->via_set())[2], "2/-1/0");
  // Fifteen places at most, each of them expanded.
  std::vector<Place> many(20, kAshfordRail);
  doc->SetViaType(0);
  doc->SetViaList(many);
  ASSERT_EQ(doc->via_list().size(), 15u);
  doc->BuildPlaceRecords(false);
  EXPECT_EQ(doc->via_set().count(), 30);
  EXPECT_EQ(doc->via_set().timetables[2], KernelPlaceSet::kNewViaPoint | 0);
  EXPECT_EQ(doc->via_set().timetables[3], 1);
  EXPECT_EQ(doc->FormatViaText().substr(0, 19), "Ashford > Ashford >");

  // The snapshot's places are what a repeated search hands over.
  test::DocResults::last_query(*doc).from = kSquare;
  doc->BuildPlaceRecordsFromSnapshot(false);
  EXPECT_EQ(entries(doc->from_set()), (Entries{"2/0/0"}));
  EXPECT_EQ(entries(doc->via_set()), Entries{});
}

TEST_F(ConnDocTest, PlacesFollowTheChoiceOfTimetables) {
  auto doc = Connections();
  doc->SetPlace(CConnDoc::PlaceField::kFrom, kDoverBus);
  doc->SetPlace(CConnDoc::PlaceField::kTo, kSquare);
  doc->SwapFromTo();
  doc->SwapFromTo();
  EXPECT_TRUE(CConnDoc::PlacesEqual(doc->from(), kDoverBus));
  // Dover moves into the first enabled timetable that has it; the city's
  // stop has nowhere to go.
  doc->SetEnableMask({1, 0, 0});
  doc->LoadGlobalLists(true);
  EXPECT_TRUE(SamePlace(doc->from(), kDoverRail));
  EXPECT_EQ(int{doc->to().item}, -1);
  EXPECT_EQ(doc->to_list_id(), doc->current_global_list());
  // Without keeping, the places start empty and From takes the preset.
  context_.best_preset = [](CConnDoc const&) { return kAshfordRail; };
  doc->LoadGlobalLists(false);
  EXPECT_TRUE(SamePlace(doc->from(), kAshfordRail));
  EXPECT_FALSE(IsPlace(doc->to()));
}

TEST_F(ConnDocTest, HistoriesOpenTheNextWindow) {
  {
    auto doc = Connections();
    doc->SetPlace(CConnDoc::PlaceField::kFrom, kDoverRail);
    doc->SetPlace(CConnDoc::PlaceField::kTo, kSquare);
    doc->SetViaList(std::vector<Place>{kAshfordRail, kDoverBus});
    doc->AddPlacesToHistory();
  }
  auto doc = Connections();
  EXPECT_TRUE(SamePlace(doc->from(), kDoverRail));
  EXPECT_TRUE(SamePlace(doc->to(), kSquare));
  ASSERT_EQ(doc->via_list().size(), 2u);
  // A stored place is found again in the first timetable that holds it.
  EXPECT_TRUE(SamePlace(doc->via_list()[1], kDoverRail));
  EXPECT_EQ(doc->via_history().GetEntryText(0, doc.get()), "Ashford > Dover");
}

TEST_F(ConnDocTest, ParametersRoundTripThroughTheProfile) {
  {
    auto doc = Connections();
    ChangeParameters(*doc, [&](CONNPARMS_REC& rec) {
      rec.max_changes = 3;
      rec.window_direct = 180;
      rec.arc_length_from = 7;
      rec.use_beds = 2;
      rec.max_change_times[bus_] = 90;
      rec.default_min_times[rail_] = 1;
      rec.penalty_tables[rail_][0][1] = 15;
    });
    doc->SetTypeMask(rail_, 0xFBFFFFF1u);
    doc->SetFixedCodesOn(rail_, 1);
    doc->SetFixedCodes(rail_, 0x5);
    doc->SetFixedCodesOn(bus_, 1);  // the bus timetable has no filter letters
    doc->SetDirectOnly(1);
    doc->SetExpandList(false);
    doc->MarkSettingsChanged();
  }
  ASSERT_TRUE(profile_.Flush());
  Profile reopened(profile_.path());
  EXPECT_EQ(reopened.GetString("Connection\\Parameters\\1\\0\\     3e9", "FC", ""), "5");
  EXPECT_EQ(reopened.GetString("Connection\\Parameters\\1\\0\\     3e9", "Change type penal", ""),
            "0,15,0,0");
  EXPECT_EQ(reopened.GetInt("Connection\\Parameters", "Use beds", -1), 2);
  EXPECT_EQ(reopened.GetInt("Connection\\Parameters", "Expand list", -1), 0);
  EXPECT_EQ(reopened.GetInt("Connection\\Parameters", "Via type", -1), -1);  // unchanged
  context_.profile = &reopened;
  auto doc = Connections();
  CONNPARMS_REC const& rec = doc->parameters().rec();
  EXPECT_EQ(rec.max_changes, 3);
  EXPECT_EQ(rec.window_direct, 180);
  EXPECT_EQ(rec.arc_length_to, 7);
  EXPECT_EQ(rec.max_change_times[bus_], 90);
  EXPECT_EQ(rec.default_min_times[rail_], 1);
  EXPECT_EQ(rec.penalty_tables[rail_][0][1], 15);
  EXPECT_EQ(doc->type_masks()[rail_], 0xFBFFFFF1u);
  EXPECT_EQ(doc->fixed_codes()[rail_], 0x5u);
  EXPECT_EQ(doc->fixed_codes_on()[bus_], 0);
  EXPECT_EQ(doc->direct_only(), 1);
  EXPECT_EQ(doc->expand_list(), 0);
  // The filter letters of the bits set go to the kernel around a search.
  doc->SetFixedCodes(true);
  EXPECT_EQ(kernel_.enabled_filters().at(rail_), "KJ");
  doc->SetFixedCodes(false);
  EXPECT_EQ(kernel_.enabled_filters().at(rail_), "");
  EXPECT_EQ(kernel_.enabled_filters().count(bus_), 0u);
}

TEST_F(ConnDocTest, ProfileValuesThatDoNotFit) {
  // A timetable without a key of its own takes the greatest sibling's of
  // its kind and area; a penalty table of the wrong size is ignored.
  profile_.WriteInt("Connection\\Parameters", "Max changes", 4);
  profile_.WriteInt("Connection\\Parameters\\1\\0\\     10", "Max time", 10);
  profile_.WriteInt("Connection\\Parameters\\1\\0\\     3e8", "Max time", 50);
  profile_.WriteString("Connection\\Parameters\\1\\0\\     3e8", "Change type penal", "1,2,3");
  profile_.WriteInt("Connection\\Parameters\\2\\0\\     7d1", "Min time", 9);
  profile_.WriteString("Connection\\Parameters\\2\\0\\     7d1", "FC", "zz");
  // Values edited out of their range leave the defaults, so that the kernel
  // does not refuse every search: too many changes, a window too short, a
  // minimum change time above the maximum.
  profile_.WriteInt("Connection\\Parameters", "Interval D", 5);
  profile_.WriteString("Connection\\Parameters", "Fail retry D", "many");
  profile_.WriteInt("Connection\\Parameters\\3\\0\\     bb9", "Max time", 30);
  profile_.WriteInt("Connection\\Parameters\\3\\0\\     bb9", "Min time", 45);
  profile_.WriteInt("Connection\\Parameters\\3\\0\\     bb9", "Change penal", 9999);
  auto doc = Connections();
  CONNPARMS_REC const& rec = doc->parameters().rec();
  EXPECT_EQ(rec.max_changes, 4);
  EXPECT_EQ(rec.max_change_times[rail_], 50);
  EXPECT_EQ(rec.penalty_tables[rail_][0][0], 0);
  EXPECT_EQ(rec.min_change_times[bus_], 9);
  EXPECT_EQ(rec.window_direct, 120);
  EXPECT_EQ(rec.retries_direct, 2);
  EXPECT_EQ(rec.max_change_times[city_], 240);
  EXPECT_EQ(rec.min_change_times[city_], 0);
  EXPECT_EQ(rec.change_penalties[city_], 0);
  // Nothing changed: no parameter is written back.
  doc.reset();
  EXPECT_FALSE(profile_.ProfileKeyExists("Connection\\Parameters\\1\\0\\     3e9"));
  // The board's date starts on any day of the week by default.
  CConnDoc board(context_, kArrDepParameters, kArrDepHistory, kArrDepDate, rail_);
  EXPECT_TRUE(board.day_type_mode());
  EXPECT_EQ(board.day_type(), 3);
  EXPECT_EQ(board.weekday_mask(), 32);
}

TEST_F(ConnDocTest, DefaultParameters) {
  auto doc = Connections();
  EXPECT_TRUE(doc->IsDefaultParameters());
  doc->SetTypeMask(rail_, doc->type_masks()[rail_] & (~2u));  // a train type left out
  EXPECT_FALSE(doc->IsDefaultParameters());
  doc->SetTypeMask(rail_, 0xE3FFFFFF & ~(1u << 27));  // bits 26-28 are not compared
  EXPECT_TRUE(doc->IsDefaultParameters());
  ChangeParameters(*doc, [](CONNPARMS_REC& rec) { rec.max_changes = 1; });
  EXPECT_FALSE(doc->IsDefaultParameters());
  doc->ResetToDefaults();
  EXPECT_TRUE(doc->IsDefaultParameters());
  doc->SetTimetableEnabled(bus_, 0);
  EXPECT_FALSE(doc->IsDefaultParameters());

  // A board: only its timetable counts, with the variant bits 27 and 28.
  CConnDoc board(context_, kArrDepParameters, kArrDepHistory, kArrDepDate, bus_);
  ChangeParameters(board, [](CONNPARMS_REC& rec) { rec.max_changes = 1; });
  EXPECT_TRUE(board.IsDefaultParameters());
  board.SetTypeMask(bus_, board.type_masks()[bus_] & (~(1u << 28)));
  EXPECT_FALSE(board.IsDefaultParameters());

  // The option sheets' defaults and cancel.
  doc->SetEnableMask({1, 0, 1});
  doc->SetDirectOnly(1);
  doc->SaveTimetableMask();
  EXPECT_EQ(doc->enable_mask(), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(doc->direct_only(), 0);
  doc->RestoreTimetableMask();
  EXPECT_EQ(doc->enable_mask(), (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(doc->direct_only(), 1);
}

TEST_F(ConnDocTest, FoundConnections) {
  auto doc = Connections();
  int handle_storage = 0;
  test::DocResults::TakeHandle(*doc, &handle_storage);
  for (int i = 0; i < 4; ++i) {
    auto conn = std::make_unique<CConn>(*doc);
    conn->head.id = 10 + i;
    conn->kept_from = i == 1 ? 2 : 0;  // the second one kept from an earlier list
    conn->locked = i == 1 || i == 3;
    conn->marked = i >= 2;
    conn->from_text = i == 3 ? "Bexley" : "Ashford";
    conn->to_text = "Dover";
    test::DocResults::Add(*doc, std::move(conn));
  }
  std::string from_text, to_text;
  doc->CollectTitleTexts(0, &from_text, &to_text);
  EXPECT_EQ(from_text + " - " + to_text, "Ashford* - Dover");
  EXPECT_EQ(doc->CountMarked(), 2);
  // Deleting a kept connection leaves the kernel's list alone.
  doc->DeleteConnection(1);
  doc->DeleteConnection(7);
  EXPECT_TRUE(kernel_.deleted_connections().empty());
  doc->DeleteConnection(0);
  ASSERT_EQ(kernel_.deleted_connections().size(), 1u);
  // By its ID: the kernel's list and the window's need not be in step.
  EXPECT_EQ(kernel_.deleted_connections()[0].second, -10);
  doc->DeleteUnlockedConnections();
  EXPECT_EQ(doc->connection_count(), 1);
  EXPECT_EQ(doc->connections()[0]->from_text, "Bexley");
  // The window gives its handle back to the kernel when it closes.
  doc.reset();
  ASSERT_EQ(kernel_.handles_given_back().size(), 1u);
  EXPECT_EQ(kernel_.handles_given_back()[0], &handle_storage);
}

TEST_F(ConnDocTest, ChangeTimesAndReachableItems) {
  auto doc = Connections();
  ChangeParameters(*doc, [&](CONNPARMS_REC& rec) { rec.min_change_times[rail_] = 5; });
  EXPECT_FALSE(doc->IsChangeTimeAllowed(rail_, 0, 600, 4));
  EXPECT_TRUE(doc->IsChangeTimeAllowed(rail_, 0, 600, 5));
  ChangeParameters(*doc, [&](CONNPARMS_REC& rec) { rec.default_min_times[rail_] = 1; });
  kernel_.timetable(rail_).default_min_times[0] = 3;
  EXPECT_TRUE(doc->IsChangeTimeAllowed(rail_, 0, 600, 4));
  EXPECT_FALSE(doc->IsChangeTimeAllowed(rail_, 0, 600, 2));

  // Reachable items only for one timetable, asked once per key.
  EXPECT_TRUE(doc->LoadItemStations(kDoverRail, true, 0).empty());
  int marked = 0;
  context_.mark_invalid_trains = [&](int) { ++marked; };
  doc->SelectTimetable(rail_);
  kernel_.SetReach({1, 0});
  EXPECT_EQ(doc->LoadItemStations(kDoverRail, true, 0).size(), 2u);
  doc->LoadItemStations(kDoverRail, true, 0);
  EXPECT_EQ(kernel_.calls("QoStationsFromVL"), 1);
  EXPECT_EQ(marked, 1);
  EXPECT_EQ(doc->LoadItemStations(kDoverRail, false, 0)[1], 0);
  settings_.active_only = false;
  doc->LoadItemStations(kDoverRail, false, 0);
  EXPECT_EQ(kernel_.calls("QoStationsToVL"), 2);
}

}  // namespace
}  // namespace vemo
