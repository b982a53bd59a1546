// The result list's rows apart from the widget, on the fake kernel: dates
// shown once per run and flagged when they are not the search date, the
// connection bits and the end of a kept group, expanding and collapsing,
// the followers' record, the leg the timetable commands take, the menu
// texts that name it and the status text.
#include "doc/conn_list_model.h"

#include <gtest/gtest.h>

#include "doc/conn_doc.h"
#include "fakes/fake_kernel.h"
#include "shell/program_dates.h"
#include "shell/text_formats.h"
#include "shell/timetable_kinds.h"
#include "fixtures/doc_results.h"

namespace vemo {
namespace {

ROUTE2_REC Stop(int station, int arrival, int departure) {
  return {static_cast<unsigned short>(station),
          static_cast<short>(arrival),
          static_cast<short>(departure),
          0,
          0,
          0,
          -1};
}

class ConnListModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::FakeTimetable rail;
    rail.kind = 1;
    int t = kernel_.AddTimetable(rail);
    for (const char* name : {"Aston", "Brill", "Corby"}) kernel_.AddStation(t, name, 0);
    test::FakeTrain train;
    train.number = "100";
    train.type = "Os";
    train.route = {Stop(0, -1, 600), Stop(1, 615, 616), Stop(2, 640, -1)};
    kernel_.timetable(t).trains.push_back(train);
    context_.kernel = &kernel_;
    context_.settings = &settings_;
    context_.today = [] { return DmyToDayNumber(2, 3, 2026); };
    context_.minutes_now = [] { return 540; };
    doc_ = std::make_unique<CConnDoc>(context_, 4017, 0, 4009, -1);
    doc_->SnapshotQuery();
  }

  // Connections of one leg Aston - Corby, each on its day from the search.
  void Found(std::vector<int> days) {
    std::vector<test::FakeConnection> found;
    for (size_t i = 0; i < days.size(); ++i) {
      test::FakeConnection c;
      c.head = {static_cast<int>(i) + 1, 1, -1, 40, -1};
      c.legs = {{0, 0, 600, 640, 0, days[i], days[i], 0, 2}};
      found.push_back(c);
    }
    Search(found, "Aston");
  }

  // A walk Aston - Brill and a ride Brill - Corby whose train runs on the
  // search day as its dated train 1.
  void FoundWalkThenRide() {
    test::FakeConnection two;
    two.head = {1, 2, -1, 70, -1};
    two.legs = {{0, -1, 590, 598, 0, 0, 0, 1, 0}, {0, 0, 600, 640, 0, 0, 0, 0, 2}};
    kernel_.timetable(0).trains.push_back(kernel_.timetable(0).trains[0]);
    kernel_.SetDatedTrain(0, 0, 1);
    Search({two}, "Brill");
  }

  // The kernel finds `found`; the document takes it as a new search's list.
  void Search(std::vector<test::FakeConnection> const& found, char const* from_text) {
    kernel_.SetSearchResult(found);
    int count = 0;
    test::DocResults::OnHandle(*doc_, kernel_, [&] {
      kernel_.QoConnection(nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr,
                           nullptr, nullptr, 0, 540, 2, 3, 2026, 1, 1, nullptr, &count);
    });
    doc_->RebuildResults(from_text, "Corby");
  }

  std::string SearchDate() { return FormatDayMonth(doc_->last_query().date); }

  test::FakeKernel kernel_;
  AppSettings settings_;
  DocContext context_;
  std::unique_ptr<CConnDoc> doc_;
};

// Every connection's first row shows its date, the search date too, and
// another day with "[!] "; within a connection a date shows once.
TEST_F(ConnListModelTest, EveryConnectionShowsItsDateAndOtherDaysAreFlagged) {
  Found({0, 0, 1, 1});
  ConnRows rows = BuildConnRows(*doc_, SearchDate());
  ASSERT_EQ(rows.first_rows.size(), 4u);
  std::vector<std::string> dates;
  for (int first : rows.first_rows) dates.push_back(rows.rows[first].cells[kColDate]);
  std::string next_day = "[!] " + FormatDayMonth(doc_->last_query().date + 1);
  EXPECT_EQ(dates, (std::vector<std::string>{SearchDate(), SearchDate(), next_day, next_day}));
  EXPECT_FALSE(rows.rows[rows.first_rows[0]].data & row_flags::kOtherDate);
  // The alighting row of the same day shows none.
  EXPECT_EQ(rows.rows[rows.first_rows[0] + 1].cells[kColDate], "");
  uint32_t flagged = rows.rows[rows.first_rows[2]].data;
  EXPECT_TRUE(flagged & row_flags::kOtherDate);
  EXPECT_EQ(flagged & row_flags::kConnectionIndex, 2u);
  EXPECT_EQ(rows.rows[rows.first_rows[2] + 1].data & row_flags::kConnectionIndex,
            row_flags::kOtherRow);
  int in = -1;
  EXPECT_EQ(rows.ConnectionOfRow(rows.first_rows[3] - 1, &in), 2);
  EXPECT_EQ(in, rows.first_rows[3] - rows.first_rows[2] - 1);
}

TEST_F(ConnListModelTest, AKeptGroupEndsWithASeparatorRow) {
  Found({0, 0});
  doc_->connections()[1]->locked = true;
  Found({0});
  ConnRows rows = BuildConnRows(*doc_, SearchDate());
  ASSERT_EQ(rows.first_rows.size(), 2u);
  EXPECT_TRUE(rows.rows[rows.first_rows[1] - 1].data & row_flags::kGenerationEnd);
  EXPECT_FALSE(rows.rows.back().data & row_flags::kGenerationEnd);
}

TEST_F(ConnListModelTest, ExpandingGoesFromLegsToStopsAndBack) {
  Found({0});
  CConn& conn = *doc_->connections()[0];
  conn.show_legs = false;
  EXPECT_FALSE(CanExpandCollapse(conn, 0, false));  // compact: nothing to collapse
  ASSERT_TRUE(CanExpandCollapse(conn, 0, true));
  int compact = conn.GetRowCount();
  EXPECT_TRUE(ExpandCollapse(conn, 0, true, false));
  EXPECT_TRUE(conn.show_legs);
  EXPECT_TRUE(conn.legs[0].show_stops);  // one leg: straight on to its stops
  EXPECT_GT(conn.GetRowCount(), compact);
  EXPECT_FALSE(CanExpandCollapse(conn, 0, true));
  EXPECT_FALSE(ExpandCollapse(conn, 0, true, false));  // a beep
  EXPECT_TRUE(ExpandCollapse(conn, 0, false, false));
  EXPECT_FALSE(conn.legs[0].show_stops);
  EXPECT_TRUE(ExpandCollapse(conn, 0, false, false));
  EXPECT_FALSE(conn.show_legs);

  EXPECT_TRUE(DiffersFromState(*doc_, true));
  ShowChangesForAll(*doc_, true);
  EXPECT_FALSE(DiffersFromState(*doc_, true));
  EXPECT_EQ(doc_->expand_list(), 1);
}

TEST_F(ConnListModelTest, FollowersGetTheSelectedLegOrTheEmptyList) {
  ConnRows empty = BuildConnRows(*doc_, SearchDate());
  CSelTrainRec none = SelectedTrainRecord(*doc_, empty, -1);
  EXPECT_EQ(none.valid, 1);
  EXPECT_EQ(none.whole_connection, 1);
  EXPECT_EQ(none.connection, -1);

  Found({0, 0});
  ConnRows rows = BuildConnRows(*doc_, SearchDate());
  EXPECT_EQ(SelectedTrainRecord(*doc_, rows, -1).valid, 0);
  CSelTrainRec leg = SelectedTrainRecord(*doc_, rows, rows.first_rows[1]);
  EXPECT_EQ(leg.valid, 1);
  EXPECT_EQ(leg.connection, 1);
  EXPECT_EQ(leg.whole_connection, 0);
  EXPECT_EQ(leg.station, 0);
  EXPECT_EQ(leg.second_station, 2);
  EXPECT_EQ(leg.minute, 600);
}

// The departures, stop-timetable and trains commands work on one leg: its
// boarding and alighting stations and the train of its day; a whole
// connection of several legs gives none, a walk no train.
TEST_F(ConnListModelTest, LegCommandsTakeTheSelectedLeg) {
  FoundWalkThenRide();
  ASSERT_EQ(doc_->connections().size(), 1u);
  CConn& conn = *doc_->connections()[0];
  ASSERT_TRUE(conn.show_legs);
  ConnRows rows = BuildConnRows(*doc_, SearchDate());

  SelectedLeg walk = SelectedLegOf(SelectedTrainRecord(*doc_, rows, 0));
  ASSERT_TRUE(walk.found);
  EXPECT_EQ(walk.train, -1);
  EXPECT_EQ(walk.dated_train, -1);
  EXPECT_EQ(BoardOfLeg(walk), (SelectedObject{1, 0, 1, 0, 1, -1}));

  int ride_row = -1;
  for (int row = 0; row < conn.GetRowCount() && ride_row < 0; ++row)
    if (SelectedLegOf(SelectedTrainRecord(*doc_, rows, row)).train == 0) ride_row = row;
  ASSERT_GE(ride_row, 0);
  SelectedLeg ride = SelectedLegOf(SelectedTrainRecord(*doc_, rows, ride_row));
  EXPECT_EQ(ride.timetable, 0);
  EXPECT_EQ(ride.from, 0);
  EXPECT_EQ(ride.to, 2);
  EXPECT_EQ(ride.departure, 600);
  EXPECT_EQ(ride.dated_train, 1);
  EXPECT_EQ(BoardOfLeg(ride), (SelectedObject{1, 0, 0, 2, 1, 1}));

  conn.show_legs = false;
  ConnRows compact = BuildConnRows(*doc_, SearchDate());
  SelectedLeg whole = SelectedLegOf(SelectedTrainRecord(*doc_, compact, 0));
  EXPECT_FALSE(whole.found);
  EXPECT_FALSE(BoardOfLeg(whole).found);
  EXPECT_FALSE(SelectedLegOf(SelectedTrainRecord(*doc_, compact, -1)).found);

  constexpr int kRail = 1, kCity = 3;
  struct Case {
    SelectedLeg const& leg;
    LegCommand command;
    int kind;
    bool enabled;
  } const cases[] = {
      {ride, LegCommand::kDepartures, kRail, true},
      {ride, LegCommand::kTrain, kRail, true},
      {ride, LegCommand::kStopTimetable, kRail, false},
      {ride, LegCommand::kStopTimetable, kCity, true},
      {walk, LegCommand::kDepartures, kCity, true},
      {walk, LegCommand::kTrain, kCity, false},
      {walk, LegCommand::kStopTimetable, kCity, false},
      {whole, LegCommand::kDepartures, kCity, false},
      {whole, LegCommand::kTrain, kCity, false},
  };
  for (Case const& c : cases)
    EXPECT_EQ(LegCommandEnabled(c.leg, c.command, c.kind), c.enabled)
        << static_cast<int>(c.command) << " kind " << c.kind << " train " << c.leg.train;
}

// The web-page items of the context menu act on what the row shows: a leg's
// station at the row with the train of its day and the row's date, a walk
// with no train, a whole connection its first or last station alone.
TEST_F(ConnListModelTest, PageItemsTakeTheRowsStationTrainAndDay) {
  Found({1});
  ASSERT_EQ(doc_->connections().size(), 1u);
  int next_day = DmyToDayNumber(3, 3, 2026);
  CConn& single = *doc_->connections()[0];
  ASSERT_GE(single.GetRowCount(), 2);
  EXPECT_EQ(InfoPageRequestOf(single, 0), (InfoPageRequest{0, 0, 0, next_day}));
  EXPECT_EQ(InfoPageRequestOf(single, 1), (InfoPageRequest{0, 0, 2, next_day}));
  single.show_legs = false;
  EXPECT_EQ(InfoPageRequestOf(single, 1).station, 2);

  FoundWalkThenRide();
  ASSERT_EQ(doc_->connections().size(), 1u);
  CConn& conn = *doc_->connections()[0];
  ASSERT_TRUE(conn.show_legs);
  int today = DmyToDayNumber(2, 3, 2026);
  EXPECT_EQ(InfoPageRequestOf(conn, 0), (InfoPageRequest{0, -1, 1, 0}));  // a walk: no day
  int last = conn.GetRowCount() - 1;
  EXPECT_EQ(InfoPageRequestOf(conn, last), (InfoPageRequest{0, 1, 2, today}));
  conn.show_legs = false;
  EXPECT_EQ(InfoPageRequestOf(conn, 0), (InfoPageRequest{0, -1, 1, 0}));
  EXPECT_EQ(InfoPageRequestOf(conn, 1), (InfoPageRequest{0, -1, 2, 0}));
}

// The menu texts that name the selected leg take timetable names, whose "&"
// must show as itself: doubled, while the text's own mnemonic stays one.
TEST_F(ConnListModelTest, LegMenuTextsShowANamesAmpersandAsItself) {
  kernel_.timetable(0).stations[0] = "Aston & Co";
  kernel_.timetable(0).trains[0].name = "Rock & Roll";
  SelectedLeg leg;
  leg.found = true;
  leg.timetable = 0;
  leg.train = leg.dated_train = 0;
  leg.from = 0;
  leg.to = 2;
  EXPECT_EQ(LegDeparturesMenuText(kernel_, leg, kKindRail), "&Odjezdy z Aston && Co do Corby");
  EXPECT_EQ(LegDeparturesMenuText(kernel_, leg, kKindAir), "&Odlety z Aston && Co do Corby");
  EXPECT_EQ(OnwardMenuText(kernel_, 0, 0), "Pozdější spoj&ení z Aston && Co");
  EXPECT_EQ(LegTrainMenuText(*doc_, leg), "Os 100 Rock && Roll");
}

TEST_F(ConnListModelTest, TheStatusTextNamesTheSelectionAndTheSearchedTimes) {
  Found({0, 0, 0});
  EXPECT_EQ(ConnStatusText(*doc_, -1), "");
  kernel_.SetTimeRange(445, 1440 + 60);
  EXPECT_EQ(
      ConnStatusText(*doc_, 1),
      "Spojení 2 z 3: od 7:25 hod do " + FormatDayMonth(doc_->last_query().date + 1) + " 1:00 hod");
  doc_->connections()[0]->marked = true;
  kernel_.SetTimeRange(445, 1440);
  test::DocResults::SetChangeStrategy(*doc_, true);
  EXPECT_EQ(ConnStatusText(*doc_, 0), "Spojení 1 z 3 (1): od 7:25 hod do 24:00 hod [s]");
}

}  // namespace
}  // namespace vemo
