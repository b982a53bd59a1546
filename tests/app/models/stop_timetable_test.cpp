// The stop-timetable window's models: the week-day tabs, the stop list and
// the stop timetable of its selected stop, the line and direction choice,
// the type-ahead of the line combo and the printout's cells and layout; on
// a small city timetable of the project's writer and on the Plzeň feed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "doc/conn_doc.h"
#include "fixtures/fixture_timetables.h"
#include "print/print_template.h"
#include "shell/profile.h"
#include "models/timetable/stop_timetable_model.h"
#include "models/timetable/stop_timetable_print.h"
#include "base/bound_kernel.h"

namespace vemo {
namespace {

// Both fixtures below pass these three to CConnDoc's constructor, so the small city and the Plzeň
// feed are read through documents set up alike.
constexpr int kZjrParameters = 4086, kArrDepHistory = 4050, kZjrDate = 4085;

// Tram 4 Alfa - Bravo - Charlie - Delta: on working days every 5 minutes
// from 6:00 to 7:55 with low-floor cars, and at 8:02 and 8:31 without; at
// weekends every 30 minutes; back every 30 minutes daily. On working days
// trams stop on request at Bravo. Tram 5 Alfa - Delta once a day, at
// another time on each of Monday, Tuesday, Wednesday, Thursday and the
// rest of the week. Charlie's zone text is longer than the
// print's stop column. Tram 7 Alfa - Charlie hourly.
constexpr const char* kCitySource = R"(id 7301
version 23
kind city
area 0
languages C E
valid 1.1.2026 31.12.2027
name "Zkusebni mesto" "Test city"

service NIZKO "NP" symbol="n" role=2
  long "Nizkopodlazni vuz" "Low-floor car"

station ALF 7401 "Alfa"
  remark "{Z}1"
station BRA 7402 "Bravo"
  remark "{Z}1"
station CHA 7403 "Charlie"
  remark "{Z}Vnejsi pasmo daleko za mestem"
station DEL 7404 "Delta"
  remark "{Z}2"

traintype Tram
  long "Tramvaj" "Tram"

note BRA P "P: zastavuje na znameni" "P: stops on request"

line L4 "4 Alfa - Delta" "4 Alfa - Delta"
line L7 "7 Alfa - Charlie" "7 Alfa - Charlie"
line L5 "5 Alfa - Delta" "5 Alfa - Delta"

calendar workdays
  run Mo-Fr
calendar weekends
  run Sa Su
calendar mondays
  run Mo
calendar tuesdays
  run Tu
calendar wednesdays
  run We
calendar thursdays
  run Th
calendar fridays-on
  run Fr Sa Su

validity V4 line=4 from=1.1.2026 days=Mo-Fr
validity V4W line=4 from=1.1.2026 days=Sa,Su
validity V7 line=7 from=1.1.2026
validity V5A line=5 from=1.1.2026 days=Mo
validity V5B line=5 from=1.1.2026 days=Tu
validity V5C line=5 from=1.1.2026 days=We
validity V5D line=5 from=1.1.2026 days=Th
validity V5E line=5 from=1.1.2026 days=Fr,Sa,Su

train Tram 4 line=L4 days=workdays
  validity V4
  services NIZKO
  every 5 until 7:55
  ALF 6:00
  BRA 6:03 flags=0x8000
  CHA 6:07
  DEL 6:10

train Tram 4 line=L4 days=workdays
  validity V4
  every 29 until 8:31
  ALF 8:02
  BRA 8:05 flags=0x8000
  CHA 8:09
  DEL 8:12

train Tram 4 line=L4 days=weekends
  validity V4W
  every 30 until 7:45
  ALF 6:15
  BRA 6:18
  CHA 6:22
  DEL 6:25

train Tram 4 line=L4
  validity V4 V4W
  every 30 until 8:20
  DEL 6:20
  CHA 6:23
  BRA 6:27
  ALF 6:30

train Tram 5 line=L5 days=mondays
  validity V5A
  ALF 9:10
  DEL 9:20

train Tram 5 line=L5 days=tuesdays
  validity V5B
  ALF 9:15
  DEL 9:25

train Tram 5 line=L5 days=wednesdays
  validity V5C
  ALF 9:20
  DEL 9:30

train Tram 5 line=L5 days=thursdays
  validity V5D
  ALF 9:25
  DEL 9:35

train Tram 5 line=L5 days=fridays-on
  validity V5E
  ALF 9:30
  DEL 9:40

train Tram 7 line=L7
  validity V7
  every 60 until 20:00
  ALF 5:00
  CHA 5:10
)";

// Wednesday 4 March 2026.
int Wednesday() { return DmyToDayNumber(4, 3, 2026); }

// The context holds plain pointers to kernel_ and profile_, and the two models are built on *doc_.
// Members are destroyed in reverse order of declaration, so the models go first, then the
// document, then what it points to. Keep that order when adding a member.
class StopTimetableTest : public ::testing::Test {
 protected:
  // The timetable is loaded before the document and its models exist, and TearDown closes it while
  // they are still alive but no longer used.
  void SetUp() override {
    test::LoadFixtureTimetables({test::Compile(dir_, "city", kCitySource)});
    context_.kernel = &kernel_;
    context_.profile = &profile_;
    // A fixed today keeps the expected texts and minutes independent of the day on which the tests
    // run.
    context_.today = [] { return Wednesday(); };
    doc_ = std::make_unique<CConnDoc>(context_, kZjrParameters, kArrDepHistory, kZjrDate, 0);
    doc_->SetDate(Wednesday());
    doc_->SetDayTypeMode(false);
    choice_ = std::make_unique<LineChoice>(*doc_);
    stops_ = std::make_unique<StopListModel>(*doc_);
  }
  // Runs before the fixture's members are destroyed, so the timetable files are closed while the
  // temporary directory that holds them still exists.
  void TearDown() override { test::CloseAllTimetables(); }

  // The stop list of tram 4 towards Delta (or the other way), computed for
  // the date.
  void ShowLine4(bool week, std::string const& direction = "Alfa - Delta") {
    choice_->set_line_name("4");
    choice_->FillLines();
    ASSERT_TRUE(choice_->OnLineChange(week));
    // Holds the index of whichever direction was asked for, also for "Delta - Alfa". It is looked
    // up by text, so the tests do not depend on the order of the directions; -1 means the text was
    // not found.
    int towards_delta = -1;
    for (size_t i = 0; i < choice_->direction_texts().size(); ++i)
      if (choice_->direction_texts()[i] == direction) towards_delta = static_cast<int>(i);
    ASSERT_GE(towards_delta, 0);
    // Takes over the date and mode set on the document as the query, before the stop list is given
    // its direction.
    doc_->SnapshotQuery();
    stops_->SetDirection(choice_->directions()[towards_delta], choice_->line_train(),
                         doc_->GetTypeMask(false), week, choice_->line_name());
    // Both directions of tram 4 call at the same four stops, so the count holds for either text.
    ASSERT_EQ(stops_->row_count(), 4);
  }

  // Must stay ahead of profile_, whose initialiser already builds a path inside this directory.
  test::TempDir dir_;
  BoundKernel kernel_{test::RealKernel()};
  Profile profile_{dir_ / "Qo.conf"};
  DocContext context_;
  std::unique_ptr<CConnDoc> doc_;
  std::unique_ptr<LineChoice> choice_;
  std::unique_ptr<StopListModel> stops_;
};

// Bits 0 to 6 stand for Monday to Sunday and bit 7 adds the holidays. Two neighbouring days are
// joined by "a", three or more by a dash, and separate runs by commas: 0x0B is bits 0, 1 and 3,
// hence "Pondělí a Úterý, Čtvrtek". Monday to Friday and the full week have names of their own.
// Each text ends in three blanks, which the comparison includes.
TEST(WeekDayTabs, GroupTexts) {
  struct Case {
    uint8_t days;
    int language;
    const char* text;
  } const cases[] = {
      {0x7F, 0, "Celý týden   "},
      {0x1F, 0, "Pracovní den   "},
      {0x20, 0, "Sobota   "},
      {0x40, 0, "Neděle   "},
      {0x60, 0, "Sobota a Neděle   "},
      {0x0B, 0, "Pondělí a Úterý, Čtvrtek   "},
      {0x07, 0, "Pondělí - Středa   "},
      {0x55, 0, "Pondělí, Středa, Pátek, Neděle   "},
      {0x9F, 0, "Pracovní den/prázdniny   "},
      {0xE0, 1, "Saturday and Sunday/holidays   "},
  };
  for (Case const& c : cases) EXPECT_EQ(GetGroupText(c.days, c.language), c.text) << int(c.days);
}

TEST(WeekDayTabs, SelectionByDayAndUnchangedGroups) {
  WeekDayTabsModel tabs;
  const uint8_t week[] = {0x1F, 0x20, 0x40};
  // Saturday is bit 5, or 0x20, which only the second group contains, so the date selects index 1
  // although no earlier selection is given.
  WeekDayTabsModel::Change change = tabs.SetGroups(week, Wednesday() + 3, -1);  // a Saturday
  EXPECT_TRUE(change.rebuilt);
  EXPECT_EQ(change.selected, 1);
  EXPECT_EQ(tabs.texts(), (std::vector<std::string>{"Pracovní den   ", "Sobota   ", "Neděle   "}));
  // The same groups again only move the selection.
  change = tabs.SetGroups(week, -1, 2);
  EXPECT_FALSE(change.rebuilt);
  EXPECT_EQ(change.selected, 2);
  // Stepping past either end goes round: from the last of three tabs to the first, and from the
  // first to the last.
  EXPECT_EQ(tabs.NextTab(2), 0);
  EXPECT_EQ(tabs.PreviousTab(0), 2);

  // A Wednesday in August prefers the group that runs in the holidays.
  const uint8_t summer[] = {0x1F, 0x9F, 0x60};
  // Both 0x1F and 0x9F contain Wednesday's bit 2. In August the one with bit 7 wins, index 1; on
  // the March date below the one without it wins, index 0.
  EXPECT_EQ(tabs.SetGroups(summer, DmyToDayNumber(5, 8, 2026), 0).selected, 1);
  EXPECT_EQ(tabs.SetGroups(summer, DmyToDayNumber(4, 3, 2026), 0).selected, 0);
  // Without any holiday group the preference falls back; without a group
  // for the day, the first.
  const uint8_t plain[] = {0x60, 0x1F};
  EXPECT_EQ(FindGroup(1 << 2, plain, true), 1);
  // The span covers just 0x60, which lacks Wednesday, so the search ends at the fallback index 0
  // rather than at an invalid one.
  EXPECT_EQ(FindGroup(1 << 2, std::span<const uint8_t>(plain, 1), false), 0);

  const uint8_t one[] = {0x7F};
  tabs.SetGroups(one, -1, 0);
  // A single tab has no neighbour to go to, which is reported as -1 instead of going round to
  // itself.
  EXPECT_EQ(tabs.NextTab(0), -1);
  EXPECT_EQ(tabs.PreviousTab(0), -1);
}

// Everything not set here is zero through the empty braces. The train number repeats the minute,
// which keeps the records of one hour distinct, and snprintf cuts a long mark to the field and
// ends it with a zero.
ZJRTIME_REC Departure(int minute, const char* marks = "", int service = 0) {
  ZJRTIME_REC departure{};
  departure.train = minute;
  departure.minute = minute;
  std::snprintf(departure.marks, sizeof departure.marks, "%s", marks);
  departure.service = static_cast<unsigned char>(service);
  return departure;
}

// Builds count departures at first, first + step and so on: Every(0, 5, 12) gives minutes 0 to 55,
// a full hour at five-minute steps.
std::vector<ZJRTIME_REC> Every(int first, int step, int count, int service = 0) {
  std::vector<ZJRTIME_REC> out;
  for (int i = 0; i < count; ++i) out.push_back(Departure(first + i * step, "", service));
  return out;
}

TEST(StopTimetablePrintCells, IntervalTexts) {
  PrintCellOptions plain;
  // The gaps are five times 5 and then 7, 8, 7 and 8 minutes, so the interval is printed as the
  // range 5-8.
  std::vector<ZJRTIME_REC> uneven = Every(0, 5, 6);
  for (int minute : {32, 40, 47, 55}) uneven.push_back(Departure(minute));
  std::vector<ZJRTIME_REC> marked = Every(0, 5, 12);
  // Minute 15 is the fourth departure. Those before it are written out, it is printed with its
  // mark, and the interval describes only what follows it.
  marked[3] = Departure(15, "x");
  // All twelve have the service, so the tail stays uniform and the mark appears twice: at the
  // first departure and after the interval.
  std::vector<ZJRTIME_REC> low = Every(0, 5, 12, 1);
  struct Case {
    std::vector<ZJRTIME_REC> departures;
    std::string mark;
    PrintCellOptions options;
    const char* cell;
  } const cases[] = {
      {Every(0, 5, 12), "", plain, "00 int. 5 min."},
      {uneven, "", plain, "00 int. 5-8 min."},
      // A marked departure anchors the tail.
      {marked, "", plain, "00 05 10 15x int. 5 min."},
      {Every(0, 5, 8), "", plain, "00 05 10 15 20 25 30 35"},
      {Every(0, 5, 12), "", {true, 0, {}}, "00 05 10 15 20 25 30 35 40 45 50 55"},
      {low, "NP", plain, "00NP int. 5 min. NP"},
      {Every(0, 5, 12), "", {false, 1, {}}, "00 every 5 min."},
      // A low-floor departure among others breaks the tail when the mark
      // is shown.
      {[] {
         auto v = Every(0, 5, 12);
         // Index 9 is minute 45. The even run is broken there and only 50 and 55 follow it, so the
         // whole hour is written out.
         v[9].service = 1;
         return v;
       }(),
       "NP", plain, "00 05 10 15 20 25 30 35 40 45NP 50 55"},
  };
  // The options' first flag turns intervals off, and the second value is the language, where 1
  // gives "every" in place of "int.".
  for (Case const& c : cases)
    EXPECT_EQ(PrintCell(c.departures, c.mark, c.options), c.cell) << c.cell;
}

TEST(StopTimetablePrintLayout, BlocksLevelsAndStopColumn) {
  using Blocks = std::vector<std::vector<int>>;
  // The outer list holds the blocks and the inner ones the group indices printed side by side.
  // With the flag set groups are paired from the end, so three groups leave the first alone;
  // without it two groups get a block each.
  EXPECT_EQ(DecidePrintLayout(1, false), (Blocks{{0}}));
  EXPECT_EQ(DecidePrintLayout(2, true), (Blocks{{0, 1}}));
  EXPECT_EQ(DecidePrintLayout(2, false), (Blocks{{0}, {1}}));
  EXPECT_EQ(DecidePrintLayout(3, true), (Blocks{{0}, {1, 2}}));
  EXPECT_EQ(DecidePrintLayout(4, true), (Blocks{{0, 1}, {2, 3}}));

  // Across these cases the first flag exchanges category 5 for 6 and brings in category 1 or 2.
  // The other two flags change together and go with 4 in place of 3.
  EXPECT_EQ(StopTimetableLevelBits(false, false, false), MakeCategoryBit(5) | MakeCategoryBit(3));
  EXPECT_EQ(StopTimetableLevelBits(true, true, true),
            MakeCategoryBit(1) | MakeCategoryBit(4) | MakeCategoryBit(6));
  EXPECT_EQ(StopTimetableLevelBits(true, false, false),
            MakeCategoryBit(2) | MakeCategoryBit(3) | MakeCategoryBit(6));

  EXPECT_EQ(StopColumn("Náměstí Republiky", ""), "Náměstí Republiky");
  EXPECT_EQ(StopColumn("Náměstí Republiky", "P"), "Náměstí Republiky P");
  // The column is 25 characters wide, counted as characters and not as UTF-8 bytes: the zone "12"
  // and the blank before it take 3, which leaves 22 for the stop, "Náměstí Republiky u ná".
  EXPECT_EQ(StopColumn("Náměstí Republiky u nádraží", "12"), "Náměstí Republiky u ná 12");
  // A zone text as long as the column, or longer, leaves no stop text; it
  // never cuts at a negative length.
  EXPECT_EQ(StopColumn("Alfa", "Vnější pásmo daleko za městem"), " Vnější pásmo daleko za městem");
  // 24 characters of zone and one blank fill the 25 exactly, so the room for the stop name is
  // zero.
  EXPECT_EQ(StopColumn("Alfa", std::string(24, 'Z')), " " + std::string(24, 'Z'));
}

TEST(LineTypeAheadTest, PrefixesWithinHalfASecond) {
  std::vector<std::string> items = {"1 - Tram", "12 - Tram", "2 - Tram", "21 - Bus", "a1 - Bus"};
  LineTypeAhead typing;
  // The arguments are the character, the time in milliseconds, the items and the selected index.
  // The search starts after index 2 and goes round the end to reach "1 - Tram" at 0.
  EXPECT_EQ(typing.OnChar("1", 1000, items, 2), 0);
  EXPECT_EQ(typing.OnChar("2", 1300, items, 0), 1);
  EXPECT_EQ(typing.prefix(), "12");
  // After a pause a new prefix, searched from the selected item round.
  EXPECT_EQ(typing.OnChar("2", 2000, items, 1), 2);
  // "21" then "3" matches nothing: tried again as "3", which matches
  // nothing either.
  EXPECT_EQ(typing.OnChar("1", 2100, items, 2), 3);
  // After a miss the prefix is emptied, so the next character starts fresh even if it comes
  // quickly.
  EXPECT_EQ(typing.OnChar("3", 2200, items, 3), -1);
  EXPECT_EQ(typing.prefix(), "");
  // An appended character that breaks the prefix starts it again.
  EXPECT_EQ(typing.OnChar("2", 3000, items, 0), 2);
  // "2A" fits no item, so "A" is tried alone and finds "a1 - Bus" at index 4. The prefix keeps the
  // letter as it was typed.
  EXPECT_EQ(typing.OnChar("A", 3100, items, 2), 4);
  EXPECT_EQ(typing.prefix(), "A");
  // Letters compare upper-cased; the selected item is not selected again.
  EXPECT_EQ(typing.OnChar("a", 4000, items, 4), -1);
}

TEST(StopTimetablePane, Layout) {
  // The shares are in ten-thousandths of the size less the 4-pixel splitter: 1000 * 4444 / 10000
  // is 444 for the stops' width, and 600 * 7500 / 10000 is 450 for the upper part. The 24-pixel
  // tabs come out of that upper part, leaving 426, while the remarks start at 450 + 4.
  ZjrPaneRects with = LayoutZjrPane(1004, 604, 7500, 4444, 4, 4, 24);
  EXPECT_EQ(with.stops, (ZjrPaneRects::Rect{0, 24, 444, 426}));
  EXPECT_EQ(with.times, (ZjrPaneRects::Rect{448, 24, 556, 426}));
  EXPECT_EQ(with.tabs, (ZjrPaneRects::Rect{448, 0, 556, 24}));
  EXPECT_EQ(with.remarks, (ZjrPaneRects::Rect{0, 454, 1004, 150}));
  ZjrPaneRects without = LayoutZjrPane(1004, 604, 7500, 4444, 4, 4, 0);
  // Without tabs the lists start at the top and take the full 450 pixels.
  EXPECT_EQ(without.stops.y, 0);
  EXPECT_EQ(without.stops.height, 450);
  EXPECT_EQ(without.tabs.height, 0);
}

TEST(DirectionRecTest, ContainsRoute) {
  // A route belongs to the direction when its stations occur in it in the same order; gaps are
  // allowed, as 6, 8 shows by skipping 7. The reverse order or a station not in the list, such as
  // 9, fails.
  CDirectionRec direction{{5, 6, 7, 8}, {1, 0, 0, 1}};
  auto route = [](std::vector<int> stations) {
    std::vector<ROUTE2_REC> out;
    for (int s : stations) {
      ROUTE2_REC stop{};
      stop.station = static_cast<unsigned short>(s);
      out.push_back(stop);
    }
    return out;
  };
  EXPECT_TRUE(direction.ContainsRoute(route({5, 6, 7, 8})));
  EXPECT_TRUE(direction.ContainsRoute(route({6, 8})));
  EXPECT_FALSE(direction.ContainsRoute(route({8, 5})));
  EXPECT_FALSE(direction.ContainsRoute(route({5, 9})));
}

}  // namespace
}  // namespace vemo

namespace vemo {
namespace {

// Takes a pointer to a StopRow member, so one helper checks any text column. The brackets keep
// empty cells and leading blanks visible in the result.
std::string Column(std::vector<StopRow> const& rows, std::string StopRow::*field) {
  std::string out;
  for (StopRow const& row : rows) out += "[" + row.*field + "]";
  return out;
}

TEST_F(StopTimetableTest, StopsMinutesAndOneComputationPerStop) {
  ShowLine4(false);
  EXPECT_EQ(choice_->lines().size(), 3u);
  EXPECT_EQ(choice_->lines()[choice_->line()].text, "4 - Tram");
  std::vector<std::string> texts = choice_->direction_texts();
  // Sorted because the test is about which directions exist, not the order in which they are
  // offered.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"Alfa - Delta", "Delta - Alfa"}));

  EXPECT_EQ(Column(stops_->rows(), &StopRow::name), "[Alfa][Bravo (P)][Charlie][Delta]");
  EXPECT_EQ(Column(stops_->rows(), &StopRow::zone), "[1][1][Vnejsi pasmo daleko za mestem][2]");
  EXPECT_EQ(stops_->preselect(), 0);
  // The last stop has no departures.
  EXPECT_EQ(stops_->AdjustSelection(3), 2);
  EXPECT_EQ(stops_->AdjustSelection(1), 1);

  // The return value tells whether the selection changed, so selecting the same row again gives
  // false.
  EXPECT_TRUE(stops_->SelectStop(1));
  EXPECT_FALSE(stops_->SelectStop(1));
  // Minutes count from the selected stop: Bravo at 6:03, Charlie at 6:07 and Delta at 6:10 give 0,
  // 4 and 7. Alfa lies before it and stays empty.
  EXPECT_EQ(Column(stops_->rows(), &StopRow::minutes), "[][  0][  4][  7]");
  EXPECT_EQ(stops_->GetStatusText(1), "Zastávka 2 z 4");

  // Each follower is served once per stop; the stop timetable is computed
  // once for both.
  EXPECT_TRUE(stops_->GetSelTrain(StopListModel::kTimes));
  EXPECT_FALSE(stops_->GetSelTrain(StopListModel::kTimes));
  EXPECT_TRUE(stops_->GetSelTrain(StopListModel::kRemarks));
  EXPECT_FALSE(stops_->GetSelTrain(StopListModel::kRemarks));
  EXPECT_EQ(stops_->computations(), 1);
  EXPECT_TRUE(stops_->SelectStop(0));
  EXPECT_TRUE(stops_->GetSelTrain(StopListModel::kRemarks));
  EXPECT_TRUE(stops_->GetSelTrain(StopListModel::kTimes));
  EXPECT_EQ(stops_->computations(), 2);

  std::vector<std::string> cells = stops_->TimesCells();
  // The cells are indexed by hour, and tram 4's first departure from Alfa is at 6:00.
  EXPECT_EQ(cells[5], "");
  EXPECT_EQ(cells[6], "00NP  05NP  10NP  15NP  20NP  25NP  30NP  35NP  40NP  45NP  50NP  55NP");
  // The second working-day train leaves at 8:02 and 29 minutes later, without the low-floor
  // service, so neither minute has the mark.
  EXPECT_EQ(cells[8], "02  31");
  EXPECT_EQ(stops_->GetPrintCell(0, 6, {}), "00NP int. 5 min. NP");
  std::string remarks;
  for (RemarkRow const& row : stops_->RemarkRows()) remarks += row.text + "|";
  // Bravo's request-stop note is listed although Alfa is selected, since the remarks also cover
  // marks shown in the stop list.
  EXPECT_EQ(remarks, "platí od 1.1.2026|P: zastavuje na znameni|NP: Nizkopodlazni vuz|");

  // The argument is the hour. The object takes its train from that hour's first departure and its
  // partner from the direction's last stop; an hour without departures, such as 0, gives train -1.
  SelectedObject object = stops_->GetSelectedObject(8);
  EXPECT_EQ(object.found, 1);
  EXPECT_EQ(object.station, test::FixtureStation(kernel_, 0, "Alfa"));
  EXPECT_EQ(object.partner, test::FixtureStation(kernel_, 0, "Delta"));
  EXPECT_EQ(object.train, stops_->table().departures[0][8][0].train);
  EXPECT_EQ(stops_->GetSelectedObject(0).train, -1);
}

// A direction shown again selects the stop shown before, unless it is the
// direction's last stop, which has no departures.
TEST_F(StopTimetableTest, TheStopShownBeforeIsSelectedAgainButNeverTheLast) {
  struct Case {
    char const* before;  // the direction of the stop selected before
    int stop;
    int preselect;  // in Alfa - Delta
  } const cases[] = {
      {"Alfa - Delta", 1, 1},  // Bravo
      {"Alfa - Delta", 2, 2},  // Charlie, the last stop with departures
      {"Delta - Alfa", 0, 0},  // Delta, the last stop: the first instead
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " " + std::to_string(c.stop));
    // The same stops_ serves both calls, because the stop to select again is remembered there.
    // Delta is row 0 in this direction and row 3 in the next, so the stop must be found by station
    // and not by row.
    ShowLine4(false, c.before);
    ASSERT_TRUE(stops_->SelectStop(c.stop));
    ShowLine4(false);
    EXPECT_EQ(stops_->preselect(), c.preselect);
  }
}

TEST_F(StopTimetableTest, LowFloorOptionOff) {
  // The option is a callback and is set before the direction is shown, so the computation below
  // already sees it off.
  stops_->set_low_floor([] { return false; });
  ShowLine4(false);
  stops_->SelectStop(0);
  ASSERT_TRUE(stops_->GetSelTrain(StopListModel::kTimes));
  EXPECT_EQ(stops_->TimesCells()[6], "00  05  10  15  20  25  30  35  40  45  50  55");
  for (RemarkRow const& row : stops_->RemarkRows())
    EXPECT_EQ(row.text.find("NP"), std::string::npos);
}

TEST_F(StopTimetableTest, WeekGroupsAndTabChange) {
  WeekDayTabsModel tabs;
  int selected_on_update = -1;
  // Called when the week's table is computed; it hands the new groups to the tabs and returns the
  // index to show. The starting value -1 proves that the call took place. The lambda refers to
  // local variables, so the model must not compute again after this test ends.
  stops_->set_update_tabs([&] {
    selected_on_update =
        tabs.SetGroups(stops_->table().group_days, doc_->last_query().date, 0).selected;
    return selected_on_update;
  });
  ShowLine4(true);
  stops_->SelectStop(0);
  ASSERT_TRUE(stops_->GetSelTrain(StopListModel::kTimes));
  EXPECT_EQ(tabs.texts(), (std::vector<std::string>{"Pracovní den   ", "Sobota a Neděle   "}));
  EXPECT_EQ(selected_on_update, 0);
  EXPECT_EQ(stops_->TimesCells()[7].substr(0, 6), "00NP  ");
  EXPECT_TRUE(stops_->SelectGroup(1));
  EXPECT_FALSE(stops_->SelectGroup(1));
  // Only groups 0 and 1 exist, so an index past them is refused just like the group already shown.
  EXPECT_FALSE(stops_->SelectGroup(2));
  EXPECT_EQ(stops_->TimesCells()[7], "15  45");
  // The table holds every group at once, so changing the tab only picks another part of it.
  EXPECT_EQ(stops_->computations(), 1);
}

// Four groups of running days print; five do not.
TEST_F(StopTimetableTest, FiveGroupsDoNotPrint) {
  ShowLine4(true);
  stops_->SelectStop(0);
  ASSERT_TRUE(stops_->GetSelTrain(StopListModel::kTimes));
  EXPECT_FALSE(StopTimetablePrint(*doc_, *stops_).TooManyGroups());

  choice_->set_line_name("5");
  choice_->FillLines();
  ASSERT_TRUE(choice_->OnLineChange(true));
  ASSERT_EQ(choice_->directions().size(), 1u);
  StopListModel five(*doc_);
  five.SetDirection(choice_->directions()[0], choice_->line_train(), doc_->GetTypeMask(false), true,
                    choice_->line_name());
  five.SelectStop(0);
  ASSERT_TRUE(five.GetSelTrain(StopListModel::kTimes));
  ASSERT_EQ(five.group_count(), 5);
  EXPECT_EQ(GetGroupText(five.table().group_days[4], 0), "Pátek - Neděle   ");
  EXPECT_TRUE(StopTimetablePrint(*doc_, five).TooManyGroups());
}

TEST_F(StopTimetableTest, LineOfATrainAtItsStop) {
  choice_->FillLines();
  int line = choice_->FindLineOfNumber("7");
  ASSERT_GE(line, 0);
  ASSERT_TRUE(choice_->SelectLine(line));
  // The line's train and directions belong to the new line only after this call, and the route
  // below is read from that train.
  ASSERT_TRUE(choice_->OnLineChange(false));
  EXPECT_EQ(choice_->direction_texts(), (std::vector<std::string>{"Alfa - Charlie"}));
  std::span<const ROUTE2_REC> route = kernel_.QoTrainRoute(0, choice_->line_train());
  // The kernel returns a view of the route, while the direction search is given a vector.
  std::vector<ROUTE2_REC> copy(route.begin(), route.end());
  EXPECT_EQ(choice_->FindDirectionOfRoute(copy), 0);
  EXPECT_EQ(choice_->FindLineOfNumber("6"), -1);
}

}  // namespace
}  // namespace vemo

namespace vemo {
namespace {

// The Plzeň feed as users import it: qobuild writes the timetable and its
// map file.
class PlzenStopTimetableTest : public ::testing::Test {
 protected:
  // Importing the feed runs an external program, so it is done once for the suite; each test only
  // loads the finished file.
  static void SetUpTestSuite() {
    dir_ = new test::TempDir;
    // The paths are in single quotes so that the shell takes blanks in them literally. Only
    // standard output is dropped, which leaves error messages in the test log.
    std::string command = std::string(QOBUILD_PATH) +
                          " '" QO_SHARED_DATA_DIR "/plzen-city-gtfs.zip' -o '" +
                          (*dir_ / "plzen.qo") + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  static void TearDownTestSuite() {
    // Deleted here and not at program exit, so the directory's life ends with the suite that made
    // it.
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    test::LoadFixtureTimetables({*dir_ / "plzen.qo"});
    // This context gets neither a profile nor a today function, so the test sets its date itself.
    context_.kernel = &kernel_;
    doc_ = std::make_unique<CConnDoc>(context_, kZjrParameters, kArrDepHistory, kZjrDate, 0);
  }
  void TearDown() override { test::CloseAllTimetables(); }

  static test::TempDir* dir_;
  BoundKernel kernel_{test::RealKernel()};
  DocContext context_;
  std::unique_ptr<CConnDoc> doc_;
};
test::TempDir* PlzenStopTimetableTest::dir_ = nullptr;

// Every hour's minutes of a stop as the times list shows them, group by
// group (the week's working days, Saturdays, Sundays), equal the kernel's
// stop timetable, for a date and for its week.
TEST_F(PlzenStopTimetableTest, TimesListMinutesEqualTheKernels) {
  std::optional<TimetableInfo> info = kernel_.QoQoInfo(0);
  ASSERT_TRUE(info);
  // The date is taken from the timetable's own validity, three days after its first day, so a
  // newer feed does not need a new date here.
  int day = DmyToDayNumber(info->first_day.day, info->first_day.month, info->first_day.year) + 3;
  LineChoice choice(*doc_);
  choice.FillLines();
  // Also guards the fixed line indices 0, 3 and 7 used below.
  ASSERT_GT(choice.lines().size(), 10u);
  int checked_hours = 0;
  for (bool week : {false, true}) {
    doc_->SetDayTypeMode(false);
    doc_->SetDate(day);
    doc_->SnapshotQuery();
    for (int line : {0, 3, 7}) {
      ASSERT_TRUE(choice.SelectLine(line));
      // Drops the direction chosen for the previous line, whose index means nothing for the next
      // one.
      choice.set_direction(-1);
      ASSERT_TRUE(choice.OnLineChange(week));
      ASSERT_FALSE(choice.directions().empty());
      CDirectionRec const& direction = choice.directions()[0];
      StopListModel stops(*doc_);
      stops.SetDirection(direction, choice.line_train(), doc_->GetTypeMask(false), week,
                         choice.line_name());
      // A stop from the middle of the route: with nine stations this is index 4.
      int stop = static_cast<int>(direction.stations.size()) / 2;
      stops.SelectStop(stop);
      ASSERT_TRUE(stops.GetSelTrain(StopListModel::kTimes));

      int** counts = nullptr;
      ZJRTIME_REC*** hours = nullptr;
      unsigned char* days = nullptr;
      int legend = 0, kind = 0;
      const char** codes = nullptr;
      const char** texts = nullptr;
      // Asks the kernel directly with the same direction, stop and mark as the model, so any
      // difference comes from the model's own handling. The kernel sets the pointers to its
      // arrays, which are not freed here.
      int groups = test::RealKernel().QoZJRTimes(
          0, doc_->GetTypeMask(false), choice.line_train(), 0, doc_->GetResultDay(),
          doc_->GetResultMonth(), doc_->GetResultYear(), week, direction.stations.data(),
          static_cast<int>(direction.stations.size()), stop, stops.stop_mark(stop), &counts, &hours,
          &days, &legend, &codes, &texts, &kind);
      ASSERT_EQ(stops.group_count(), groups);
      for (int g = 0; g < groups; ++g) {
        stops.SelectGroup(g);
        std::vector<std::string> cells = stops.TimesCells();
        for (int h = 0; h < 24; ++h) {
          std::string expected;
          for (int i = 0; i < counts[g][h]; ++i) {
            char minute[4];
            std::snprintf(minute, sizeof minute, "%02d", hours[g][h][i].minute);
            expected += minute;
          }
          std::string shown;
          std::istringstream words(cells[h]);
          // Each word starts with a two-digit minute, so cutting "05NP" to "05" removes the marks
          // that the kernel's bare minutes do not have.
          for (std::string word; words >> word;) shown += word.substr(0, 2);
          EXPECT_EQ(shown, expected) << "line " << line << " group " << g << " hour " << h;
          // Counts only hours with departures, so the final check fails if the loops merely
          // compared empty cells with each other.
          checked_hours += counts[g][h] > 0;
        }
        if (week) {
          EXPECT_EQ(GetGroupText(days[g], 0), GetGroupText(stops.table().group_days[g], 0));
        }
      }
    }
  }
  EXPECT_GT(checked_hours, 50);
}

}  // namespace
}  // namespace vemo
