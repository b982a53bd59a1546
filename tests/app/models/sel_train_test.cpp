#include "base/sel_train.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

namespace vemo {
namespace {

class FakeTimer : public IOneShotTimer {
 public:
  void Start(int milliseconds) override {
    running = true;
    delay = milliseconds;
    ++starts;
  }
  void Stop() override { running = false; }
  // The time runs out.
  void Fire(SelectionFollower& follower) {
    ASSERT_TRUE(running);
    running = false;
    follower.TimerFired();
  }
  bool running = false;
  int delay = 0, starts = 0;
};

CSelTrainRec Train(int train) {
  CSelTrainRec record;
  record.valid = 1;
  record.timetable = 0;
  record.train = record.shown_train = train;
  record.station = record.second_station = -1;
  return record;
}

class FollowerTest : public ::testing::Test {
 protected:
  SelectionFollower::Fetch Source() {
    return [this](CSelTrainRec* record) {
      *record = selected;
      return true;
    };
  }
  FakeTimer timer;
  std::vector<int> refilled;
  SelectionFollower follower{timer, 100,
                             [this](CSelTrainRec const& r) { refilled.push_back(r.train); }};
  CSelTrainRec selected;
};

TEST_F(FollowerTest, ARunOfChangesRefillsOnceAndOnlyForANewTrain) {
  // A held arrow key: each change restarts the timer, one fetch follows.
  for (int train : {1, 2, 3}) {
    selected = Train(train);
    follower.Notice(Source());
  }
  EXPECT_EQ(timer.starts, 3);
  EXPECT_EQ(timer.delay, 100);
  timer.Fire(follower);
  EXPECT_EQ(refilled, std::vector<int>{3});
  // The same train selected again: fetched, not refilled.
  follower.Notice(Source());
  timer.Fire(follower);
  EXPECT_EQ(follower.fetches(), 2);
  EXPECT_EQ(refilled, std::vector<int>{3});
  // A source without a selection leaves the list as it is.
  selected = CSelTrainRec{};
  follower.Notice(Source());
  timer.Fire(follower);
  EXPECT_EQ(refilled, std::vector<int>{3});
  EXPECT_EQ(follower.shown().train, 3);
  // Changed remark options refill what is shown.
  follower.RemarksChanged();
  EXPECT_EQ(refilled, (std::vector<int>{3, 3}));
  // After the list was emptied, the same record fills it again.
  follower.Forget();
  selected = Train(3);
  follower.Notice(Source());
  timer.Fire(follower);
  EXPECT_EQ(refilled, (std::vector<int>{3, 3, 3}));
}

TEST_F(FollowerTest, WaitsWhileTheKernelIsBusyAndForgetsAGoneSource) {
  bool busy = true;
  follower.set_busy([&] { return busy; });
  selected = Train(7);
  follower.Notice(Source());
  timer.Fire(follower);
  EXPECT_TRUE(timer.running);
  EXPECT_EQ(follower.fetches(), 0);
  busy = false;
  timer.Fire(follower);
  EXPECT_EQ(refilled, std::vector<int>{7});

  follower.Notice([](CSelTrainRec*) { return false; });
  timer.Fire(follower);
  EXPECT_EQ(refilled, std::vector<int>{7});
}

TEST(SelTrainRec, EveryWordStartsAtZero) {
  // The empty connection list writes three words; whatever the memory held
  // before, two such records are equal byte for byte.
  alignas(CSelTrainRec) unsigned char first[64], second[64];
  std::memset(first, 0xAB, sizeof first);
  std::memset(second, 0x5C, sizeof second);
  auto* a = new (first) CSelTrainRec;
  auto* b = new (second) CSelTrainRec;
  for (CSelTrainRec* record : {a, b}) {
    record->valid = 1;
    record->whole_connection = 1;
    record->connection = -1;
  }
  EXPECT_TRUE(*a == *b);

  // A leg's record fills words 7 to 15 in the leg's order.
  CONNLEG_REC leg{1, 42, 480, 520, 0, 0, 1, 7, 9};
  CSelTrainRec record;
  record.SetLeg(leg);
  EXPECT_EQ(record.timetable, 1);
  EXPECT_EQ(record.train, 42);
  EXPECT_EQ(record.arrival_minute, 520);
  EXPECT_EQ(record.arrival_day, 1);
  EXPECT_EQ(record.station, 7);
  EXPECT_EQ(record.second_station, 9);
}

}  // namespace
}  // namespace vemo
