// The list of trains on the real kernel: every train in the timetable's
// order or those the filter leaves, the selection kept over a refill, the
// jumps between lines, the find, and a train another window asks for.
#include <gtest/gtest.h>

#include "fixtures/fixture_timetables.h"
#include "models/timetable/trains_model.h"
#include "base/bound_kernel.h"

namespace vemo {
namespace {

using test::RealKernel;

constexpr int kTrainsParameters = 4056, kConnectionDate = 4009;

// Three lines of a bus timetable: 10 with three trips, 20 with two, 30
// with one.
constexpr const char* kBusSource = R"(id 7401
version 23
kind bus
area 0
languages C
valid 1.1.2026 31.12.2027
name "Lines"

station A 1 "Alfa"
station B 2 "Beta"

traintype Bus

train Bus 10
  A 6:00
  B 6:10
train Bus 10
  A 7:00
  B 7:10
train Bus 10
  A 8:00
  B 8:10
train Bus 20
  A 6:30
  B 6:40
train Bus 20
  A 7:30
  B 7:40
train Bus 30
  A 9:00
  B 9:10
)";

class TrainsTest : public ::testing::Test {
 protected:
  void Load(std::vector<std::string> const& paths, int kind) {
    test::LoadFixtureTimetables(paths);
    timetable_ = test::FixtureIndex(kind);
    ASSERT_GE(timetable_, 0);
    context_.kernel = &kernel_;
    context_.settings = &settings_;
    context_.mark_invalid_trains = [this](int t) { marked_.push_back(t); };
    doc_ = std::make_unique<CConnDoc>(context_, kTrainsParameters, 0, kConnectionDate, timetable_);
  }
  void TearDown() override { test::CloseAllTimetables(); }

  test::TempDir dir_;
  BoundKernel kernel_{RealKernel()};
  AppSettings settings_;
  DocContext context_;
  std::unique_ptr<CConnDoc> doc_;
  std::vector<int> marked_;
  int timetable_ = -1;
};

TEST(TrainFilterTest, ATrainStaysWhenItsTypeWordLiesInsideTheMask) {
  EXPECT_EQ(FilterTrains({0x1, 0x2, 0x3, 0x20000001}, 4, 0xDFFFFFFD), (std::vector<int>{0}));
  EXPECT_EQ(FilterTrains({0x1, 0x2, 0x3, 0x20000001}, 4, 0xFFFFFFFF),
            (std::vector<int>{0, 1, 2, 3}));
  // Without type words every train is listed.
  EXPECT_EQ(FilterTrains({}, 3, 0), (std::vector<int>{0, 1, 2}));
}

TEST_F(TrainsTest, FilterAndSelectionFollowTheTrainNotTheRow) {
  test::FixtureFiles files = test::WriteFixtureTimetables(dir_);
  Load({files.rail, files.city}, 1);
  int trains = kernel_.QoTrCount(timetable_);
  ASSERT_GT(trains, 4);
  TrainRows rows;

  // Default parameters, "Active only" off: row i is train i.
  settings_.active_only = false;
  EXPECT_EQ(rows.Fill(*doc_, 3), 3);
  EXPECT_FALSE(rows.filtered());
  EXPECT_EQ(rows.count(), trains);
  EXPECT_EQ(rows.TrainOf(3), 3);
  EXPECT_TRUE(marked_.empty());

  // "Active only" filters (marking the trains that run no more first) and
  // keeps the selected train on its new row.
  settings_.active_only = true;
  EXPECT_EQ(rows.Fill(*doc_, 3), rows.RowOf(3));
  EXPECT_TRUE(rows.filtered());
  EXPECT_EQ(marked_, std::vector<int>{timetable_});

  // A filter without the type of train 0 (an Os): the rows are the other
  // trains, in the timetable's order.
  unsigned os_types = kernel_.QoTrType(timetable_, 0) & 0xFFFF;
  ASSERT_NE(os_types, 0u);
  doc_->SetTypeMask(timetable_, doc_->type_masks()[timetable_] & (~os_types));
  int r_train = -1;
  for (int t = 0; t < trains && r_train < 0; ++t)
    if ((kernel_.QoTrType(timetable_, t) & os_types) == 0) r_train = t;
  ASSERT_GT(r_train, 0);
  int row = rows.Fill(*doc_, r_train);
  EXPECT_EQ(rows.TrainOf(row), r_train);
  for (int r = 1; r < rows.count(); ++r) EXPECT_LT(rows.TrainOf(r - 1), rows.TrainOf(r));
  for (int r = 0; r < rows.count(); ++r)
    EXPECT_EQ(kernel_.QoTrType(timetable_, rows.TrainOf(r)) & os_types, 0u);
  // Train 0 is not listed now: row 0.
  EXPECT_EQ(rows.Fill(*doc_, 0), 0);
  EXPECT_EQ(rows.RowOf(0), -1);

  // A train another window shows brings its type back, once; train 0 is
  // a train and stays selected.
  EXPECT_TRUE(AddTrainTypeToMask(*doc_, 0));
  EXPECT_FALSE(AddTrainTypeToMask(*doc_, 0));
  EXPECT_EQ(rows.Fill(*doc_, 0), 0);
  EXPECT_EQ(rows.TrainOf(0), 0);

  // Row texts, the title and the position.
  EXPECT_EQ(rows.row(0).cells[1], "Os");
  EXPECT_EQ(rows.row(0).cells[2], "1001");
  EXPECT_EQ(rows.Title(0), "Os 1001");
  EXPECT_EQ(rows.PositionText(0), "Vlak 1 z " + std::to_string(rows.count()));
  CSelTrainRec record = rows.SelTrain(0);
  EXPECT_EQ(record.valid, 1);
  EXPECT_EQ(record.train, 0);
  EXPECT_EQ(record.station, -1);
  EXPECT_EQ(record.second_station, -1);

  // Find by number, then the next one after it.
  int found = rows.Find(0, "2001");
  ASSERT_GE(found, 0);
  EXPECT_EQ(rows.row(found).cells[2], "2001");
  EXPECT_EQ(rows.Find(found + 1, "2001"), -1);
  EXPECT_EQ(rows.Find(0, "777"), -1);
}

TEST_F(TrainsTest, LinesAreJumpedByTheirNumber) {
  Load({test::Compile(dir_, "lines", kBusSource)}, 2);
  settings_.active_only = false;
  TrainRows rows;
  rows.Fill(*doc_, -1);
  ASSERT_EQ(rows.count(), 6);
  std::vector<std::string> numbers;
  for (int r = 0; r < rows.count(); ++r) numbers.push_back(rows.row(r).number);
  ASSERT_EQ(numbers, (std::vector<std::string>{"10", "10", "10", "20", "20", "30"}));
  // Bus rows: the number, then the trip.
  EXPECT_EQ(rows.row(0).cells[1], "10");
  struct Case {
    int from;
    bool forward;
    int to;
  } const cases[] = {
      {0, true, 3},                   // the first trip of the next line
      {4, false, 2},                  // the last trip of the line above
      {3, false, 2},  {5, true, -1},  // the last line: none (a beep)
      {1, false, -1},                 // the first line: none above it
      {0, false, -1},
  };
  for (Case const& c : cases)
    EXPECT_EQ(rows.JumpLine(c.from, c.forward), c.to) << c.from << (c.forward ? " down" : " up");
}

TEST(DayWatchTest, ANewDayIsSeenOnce) {
  int today = 100;
  DayWatch watch([&] { return today; });
  EXPECT_FALSE(watch.Changed());
  today = 101;
  EXPECT_TRUE(watch.Changed());
  EXPECT_FALSE(watch.Changed());
}

}  // namespace
}  // namespace vemo
