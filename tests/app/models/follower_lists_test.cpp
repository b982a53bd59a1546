// What the route and remarks lists show for a selected-train record, on the
// fake kernel.
#include <gtest/gtest.h>

#include "fakes/fake_kernel.h"
#include "fixtures/fixture_timetables.h"
#include "base/bound_kernel.h"
#include "shell/program_dates.h"
#include "models/timetable/remarks_list_model.h"
#include "models/timetable/route_list_model.h"
#include "base/report_list_layout.h"

namespace vemo {
namespace {

ROUTE2_REC Stop(int station, int arrival, int departure, int metres) {
  ROUTE2_REC stop{};
  stop.station = static_cast<unsigned short>(station);
  stop.arrival = static_cast<short>(arrival);
  stop.departure = static_cast<short>(departure);
  stop.distance = metres;
  return stop;
}

// A rail timetable: stations Alfa, Beta, Gama, Delta; Alfa has the mark
// bike (symbol "b"). Train 0, "Os 1001", runs Alfa 8:00 - Beta 8:15/8:16 -
// Gama 8:40/8:41 - Beta 9:00/9:01 - Delta 9:20 and not every day; train
// 1, "R 2001", Delta - Alfa every day, without distances.
class FollowerListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::FakeTimetable t;
    t.letters = "CE";
    t.codes = {{"Kolo", "b", {"Přeprava kol", "Bicycles"}}};
    t.physical_types = {{"Os", "Osobní vlak"}, {"R", "Rychlík"}};
    t.lines = {{"Linka S1", "Line S1"}};
    t.owners = {{"České dráhy", "Czech Railways"}, {"GW Train", "GW Train"}};
    timetable_ = kernel_.AddTimetable(t);
    for (const char* name : {"Alfa", "Beta", "Gama", "Delta"})
      kernel_.AddStation(timetable_, name, 0);
    auto& data = kernel_.timetable(timetable_);
    data.station_codes[kAlfa] = {0};
    test::FakeTrain os{"1001", "", "Os", 0, {}};
    os.route = {Stop(kAlfa, -1, 480, 0), Stop(kBeta, 495, 496, 12000), Stop(kGama, 520, 521, 30000),
                Stop(kBeta, 540, 541, 41500), Stop(kDelta, 560, -1, 55000)};
    os.runs_always = false;
    test::FakeTrain r{"2001", "", "R", 1, {}};
    r.route = {Stop(kDelta, -1, 600, -1), Stop(kAlfa, 650, -1, -1)};
    data.trains = {os, r};
  }

  CSelTrainRec Record(int train, int station, int minute, int second, bool departures) {
    CSelTrainRec record;
    record.valid = 1;
    record.departures = departures;
    record.timetable = timetable_;
    record.train = record.shown_train = train;
    record.station = station;
    record.minute = minute;
    record.second_station = second;
    return record;
  }

  static constexpr int kAlfa = 0, kBeta = 1, kGama = 2, kDelta = 3;
  test::FakeKernel kernel_;
  MarkTexts texts_{kernel_, 2, 'C'};
  int timetable_ = 0;
};

std::string Marked(RouteRows const& rows) {
  std::string out;
  for (RouteRow const& row : rows.rows)
    if (row.data & kRouteMarked) out += row.cells[0].substr(0, 1);
  return out;
}

TEST_F(FollowerListsTest, RouteRowsOfAStopAndASecondStation) {
  RouteRows rows = BuildRouteRows(kernel_, texts_, 'C', Record(0, kBeta, 496, -1, true));
  std::string shown;
  for (RouteRow const& row : rows.rows) {
    for (std::string const& cell : row.cells) shown += cell + "|";
    shown += "\n";
  }
  EXPECT_EQ(shown,
            "Alfa  {b}|||8:00|0.0|(|\n"
            "Beta||8:15|8:16|12.0|(|\n"
            "Gama||8:40|8:41|30.0|(|\n"
            "Beta||9:00|9:01|41.5|(|\n"
            "Delta||9:20||55.0|(|\n");
  EXPECT_EQ(rows.km_decimals, 1);
  EXPECT_EQ(rows.route.size(), 5u);
  EXPECT_TRUE(rows.rows[0].data & kRouteSymbols);
  EXPECT_FALSE(rows.rows[1].data & kRouteSymbols);
  // The tooltips were made with the rows, marks named in words.
  EXPECT_EQ(rows.rows[0].tips[0], "Kolo: Přeprava kol");
  EXPECT_EQ(rows.rows[1].tips[0], "");

  // A train that calls twice at the board's station: only the stop at the
  // board's minute is the selected one.
  EXPECT_EQ(rows.marked_row, 1);
  EXPECT_EQ(BuildRouteRows(kernel_, texts_, 'C', Record(0, kBeta, 540, -1, false)).marked_row, 3);

  // The second station is bold after the selected stop on a departures
  // board, before it on an arrivals board.
  struct Case {
    int station, minute, second;
    bool departures;
    const char* marked;
  } const cases[] = {
      {kGama, 521, kDelta, true, "GD"}, {kGama, 521, kAlfa, true, "G"},
      {kGama, 520, kAlfa, false, "AG"}, {kGama, 520, kDelta, false, "G"},
      {kGama, 521, kBeta, true, "GB"},  {kGama, 520, kBeta, false, "BG"},
      {kGama, 999, kDelta, true, ""},
  };
  for (Case const& c : cases) {
    RouteRows marked = BuildRouteRows(kernel_, texts_, 'C',
                                      Record(0, c.station, c.minute, c.second, c.departures));
    EXPECT_EQ(Marked(marked), c.marked) << c.second << " " << c.departures;
  }
  // Departures show the stops to come, arrivals those before.
  EXPECT_EQ(MarkedRowPosition(Record(0, kBeta, 496, -1, true), 12), 1);
  EXPECT_EQ(MarkedRowPosition(Record(0, kBeta, 495, -1, false), 12), 10);

  // Every day and without distances: no "(" and no kilometres.
  RouteRows r = BuildRouteRows(kernel_, texts_, 'C', Record(1, -1, 0, -1, false));
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[0].cells[4], "");
  EXPECT_EQ(r.rows[0].cells[5], "");
  EXPECT_EQ(r.marked_row, -1);
  // A train the kernel does not know has no rows.
  EXPECT_TRUE(BuildRouteRows(kernel_, texts_, 'C', Record(9, -1, 0, -1, false)).rows.empty());
}

TEST_F(FollowerListsTest, RouteMenuByKindOfTimetable) {
  auto texts = [](std::vector<MenuItem> const& items) {
    std::string out;
    for (MenuItem const& item : items) out += (item.text.empty() ? "-" : item.text) + ";";
    return out;
  };
  EXPECT_EQ(
      texts(RouteContextMenu(4, "Praha & okolí")),
      "&Přílety do Praha && okolí;&Odlety z Praha && okolí;-;Stanice %s;Obec %s;Řazení vlaku "
      "%s;-;&Tisk ...\tCtrl+P;&Kopírovat;-;&Hledat ...\tCtrl+F;Hledat &další \tF3;-;&Možnosti "
      "...\tF9;");
  std::string city = texts(RouteContextMenu(3, "Anděl"));
  EXPECT_EQ(city.substr(0, city.find("-;")),
            "&Příjezdy do Anděl;&Odjezdy z Anděl;Zastávkový jízdní řád;");
  EXPECT_EQ(RouteColumnSpecId(1), 1005);
  EXPECT_EQ(RouteColumnSpecId(4), 1008);
  EXPECT_EQ(RouteColumnSpecId(0), 0);
}

std::string Show(RemarkRows const& rows) {
  std::string out;
  for (RemarkRow const& row : rows.rows)
    out += std::to_string(row.data & kRemKindMask) + "/" + std::to_string(row.image) + " " +
           row.text + "\n";
  return out;
}

TEST_F(FollowerListsTest, RemarksOfATrain) {
  auto& os = kernel_.timetable(timetable_).trains[0];
  os.line = 0;
  os.owners = {{0, "Alfa - Gama"}};
  os.day_remarks = {{"jede v X", "runs on X"}};
  os.type_word = 1u << 27;
  os.remarks = {{{"Místenka povinná"}, false, "R", -1, -1},
                {{"Místenku lze zakoupit"}, false, "r", -1, -1},
                {{"Linka S1 jede jen v létě"}, false, "L", -1, -1},
                {{"«Bufet» ve voze {b}"}, false, "", -1, -1},
                // Holds only beyond Gama.
                {{"Lůžkový vůz"}, false, "", 2, -1}};
  RemarksQuery query;
  query.record = Record(0, kAlfa, 480, -1, true);
  query.record.day_offset = 1;
  RemarkRows rows = BuildRemarkRows(kernel_, texts_, query);
  EXPECT_FALSE(rows.forget);
  EXPECT_EQ(Show(rows),
            "4/4 Osobní vlak: «Alfa» (odj. 8:00) -> Delta (příj. 9:20)\n"
            "8/3 Linka S1\n"
            "16/3 České dráhy\n"
            "32/1 jede v X (+1)\n"
            "64/2 přímý vůz\n"
            "256/12 Místenka povinná\n"
            "256/9 Místenku lze zakoupit\n"
            "128/2 Linka S1 jede jen v létě\n"
            "64/2 «Bufet» ve voze {b}\n"
            "64/2 Lůžkový vůz\n");
  // The heading names the boarding station in bold and never wraps.
  EXPECT_EQ(rows.rows[0].data & (kRowNoWrap | kRemBold | kRemStyled),
            kRowNoWrap | kRemBold | kRemStyled);
  EXPECT_EQ(rows.rows[8].data & (kRemSymbols | kRemBold), kRemSymbols | kRemBold);
  // The kernel marks nothing in a line's description: braces of its own
  // are shown as they stand, not as a run of symbols.
  kernel_.timetable(timetable_).lines = {{"Linka {\\par}", "Line {\\par}"}};
  rows = BuildRemarkRows(kernel_, texts_, query);
  ASSERT_EQ(rows.rows[1].text, "Linka {\\par}");
  EXPECT_EQ(rows.rows[1].data & (kRemSymbols | kRemStyled), 0u);
  kernel_.timetable(timetable_).lines = {{"Linka S1", "Line S1"}};

  // Boarding at Beta: the sleeper remark of the part beyond Gama still
  // holds up to Delta, not up to Gama; two carriers with their sections,
  // one per row.
  os.owners = {{0, "Alfa - Gama"}, {1, ""}, {1, "Gama - Delta"}};
  query.record = Record(0, kBeta, 496, kGama, true);
  query.heading = false;
  rows = BuildRemarkRows(kernel_, texts_, query);
  std::string shown = Show(rows);
  EXPECT_NE(shown.find("16/3 České dráhy (Alfa - Gama)|GW Train|GW Train (Gama - Delta)\n"),
            std::string::npos)
      << shown;
  EXPECT_EQ(shown.find("Lůžkový vůz"), std::string::npos);
  EXPECT_EQ(shown.find("4/4"), std::string::npos);

  // Marks mode 0: no styled rows.
  MarkTexts plain(kernel_, 0, 'C');
  query.marks_mode = 0;
  for (RemarkRow const& row : BuildRemarkRows(kernel_, plain, query).rows)
    EXPECT_EQ(row.data & kRemStyled, 0u) << row.text;
}

TEST_F(FollowerListsTest, EssentialRemarksOfAConnectionEachOnce) {
  auto& trains = kernel_.timetable(timetable_).trains;
  std::string shared = "Přeprava kol jen s místenkou; místenky prodává pokladna ve stanici odjezdu";
  trains[0].remarks = {{{shared}, true, "", -1, -1},
                       {{"Bufet"}, true, "", -1, -1},
                       {{"Jen informační"}, false, "", -1, -1}};
  // The second train repeats the first remark and has one that the first
  // train's remark begins with.
  trains[1].remarks = {{{shared}, true, "", -1, -1}, {{"Bufet a jídelní vůz"}, true, "", -1, -1}};
  int handle_storage = 0;
  void* handle = &handle_storage;
  // The kernel names a connection by its negated ID.
  kernel_.SetConnDateRem(handle, -4, "jede denně");
  std::vector<RemarkLeg> legs = {{timetable_, 0, kAlfa, kDelta, 0},
                                 {timetable_, -1, kDelta, kDelta, 0},  // a walk
                                 {timetable_, 1, kDelta, kAlfa, 0}};
  RemarksQuery query;
  query.record.valid = 1;
  query.record.whole_connection = 1;
  query.record.connection = 4;
  query.handle = handle;
  query.connection_ref = -4;
  query.legs = legs;
  RemarkRows rows = BuildRemarkRows(kernel_, texts_, query);
  EXPECT_EQ(Show(rows), "1/1 jede denně\n2/2 " + shared + "\n2/2 Bufet\n2/2 Bufet a jídelní vůz\n");

  // The empty connection list: nothing, and the list forgets its record.
  query.record.connection = -1;
  rows = BuildRemarkRows(kernel_, texts_, query);
  EXPECT_TRUE(rows.forget);
  EXPECT_TRUE(rows.rows.empty());
}

TEST(RemarksList, TrainDayAndTooltips) {
  CSelTrainRec leg;
  leg.station = 3;
  leg.second_station = 5;
  leg.departure_day = 1;
  leg.day_offset = 0;
  int date = DmyToDayNumber(2, 3, 2026);
  EXPECT_EQ(TrainDayOf(leg, date, false), date + 1);
  EXPECT_EQ(TrainDayOf(leg, date, true), 0);
  CSelTrainRec board;
  board.station = 3;
  board.second_station = -1;
  board.day_offset = 1;
  EXPECT_EQ(TrainDayOf(board, date, false), date - 1);
  board.station = -1;
  EXPECT_EQ(TrainDayOf(board, date, false), 0);

  EXPECT_EQ(RemarkTooltip(kRemReservation), "rezervační poznámka");
  EXPECT_EQ(RemarkTooltip(kRemInfo | kRemStyled), "informační poznámka k vlaku");
  EXPECT_EQ(RemarkTooltip(kRemInfo | kRowContinuation), "");
  EXPECT_EQ(TextStyleFlags("{b}", 0), 0u);
  EXPECT_EQ(TextStyleFlags("a «b»", 1), kRemBold | kRemStyled);
}

// The same on the real kernel and the fixture timetables.
class FollowerListsOnFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    test::FixtureFiles files = test::WriteFixtureTimetables(dir_);
    test::LoadFixtureTimetables({files.rail, files.city});
    rail_ = test::FixtureIndex(1);
    ASSERT_GE(rail_, 0);
  }
  void TearDown() override { test::CloseAllTimetables(); }

  // The first trip of the train with that number.
  int Train(std::string const& wanted) {
    std::string number;
    for (int train = 0; kernel_.QoTrainStationInfoExt(rail_, 0, train, -1, -1, -1, &number, nullptr,
                                                      nullptr, nullptr, nullptr);
         ++train)
      if (number == wanted) return train;
    ADD_FAILURE() << wanted;
    return -1;
  }
  CSelTrainRec Board(int train, std::string const& station, int minute) {
    CSelTrainRec record;
    record.valid = 1;
    record.departures = 1;
    record.timetable = rail_;
    record.train = record.shown_train = train;
    record.station = test::FixtureStation(kernel_, rail_, station);
    record.minute = minute;
    record.second_station = -1;
    return record;
  }

  test::TempDir dir_;
  BoundKernel kernel_{test::RealKernel()};
  MarkTexts texts_{kernel_, 2, 'C'};
  int rail_ = -1;
};

TEST_F(FollowerListsOnFixture, TheRouteAndRemarksOfTheTrains) {
  int os = Train("1001"), fast = Train("2001");
  RouteRows route = BuildRouteRows(kernel_, texts_, 'C', Board(os, "Bexley", 8 * 60 + 16));
  std::string shown;
  for (RouteRow const& row : route.rows) {
    for (std::string const& cell : row.cells) shown += cell + "|";
    shown += "\n";
  }
  EXPECT_EQ(shown,
            "Ashford  {b}|1 ashford.htm||8:00|0||\n"
            "Bexley|X|8:15|8:16|12||\n"
            "Carlton|{l}|8:40||30||\n");
  EXPECT_EQ(route.marked_row, 1);

  RemarksQuery query;
  query.record = Board(os, "Ashford", 8 * 60);
  EXPECT_EQ(Show(BuildRemarkRows(kernel_, texts_, query)),
            "4/4 Osobni vlak: «Ashford» (odj. 8:00) -> Carlton (příj. 8:40)\n"
            "8/3 S1 Ashford - Carlton\n"
            "16/3 Fixture Railways\n"
            "64/2 Bicycles only with a ticket\n");
  query.record = Board(fast, "Carlton North", 8 * 60 + 50);
  EXPECT_EQ(Show(BuildRemarkRows(kernel_, texts_, query)),
            "4/4 Rychlik: «Carlton North» (odj. 8:50) -> Dover Priory (příj. 9:20)\n"
            "16/3 Fixture Railways\n"
            "64/2 Bicycles only with a ticket\n"
            "256/12 Reservation compulsory\n");
}

}  // namespace
}  // namespace vemo
