// A ride mark decides which rides are not taken at all, so a ride it calls
// covered must be covered by a journey really noted, and while the noted
// journeys that no other covers fit in the mark, it must miss none.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "search/ride_mark.h"

namespace qo {
namespace {

struct Noted {
  int32_t Run, Departure, Boarding;
};

// The earliest boarding among the noted journeys on the run that left at
// `departure` or later (kUncovered: none).
int32_t PlainEarliest(std::vector<Noted> const& noted, int32_t run, int32_t departure) {
  int32_t earliest = RideMark::kUncovered;
  for (Noted const& n : noted)
    if (n.Run == run && n.Departure >= departure) earliest = std::min(earliest, n.Boarding);
  return earliest;
}

// The noted journeys no other covers.
size_t Uncovered(std::vector<Noted> const& noted) {
  size_t count = 0;
  for (Noted const& n : noted) {
    bool covered = false;
    for (Noted const& o : noted)
      covered = covered || (&o != &n && o.Run == n.Run && o.Departure >= n.Departure &&
                            o.Boarding <= n.Boarding &&
                            (o.Departure > n.Departure || o.Boarding < n.Boarding));
    count += covered ? 0 : 1;
  }
  return count;
}

// Rides as the engine asks: each is looked up, and noted when nothing
// covered it. Departures and boardings rise and fall, as rounds and
// stations come in any order, on two runs of the train.
TEST(RideMarkTest, CoversOnlyByNotedJourneysAndMissesNoneWhileTheyFit) {
  std::mt19937 rng(26);
  for (int train = 0; train < 300; ++train) {
    RideMark mark;
    std::vector<Noted> noted;
    // Until the journeys no other covers outgrow the mark, none was let go.
    bool fitted = true;
    const int rides = 1 + static_cast<int>(rng() % 40);
    for (int i = 0; i < rides; ++i) {
      const int32_t departure = 400 + static_cast<int32_t>(rng() % 60);
      const int32_t run = train % 3 == 0 ? static_cast<int32_t>(rng() % 2) : 0;
      const int32_t boarding = departure + 10 + static_cast<int32_t>(rng() % 60) + 1440 * run;
      int32_t from = 0;
      const bool covers = mark.Covers(run, departure, boarding, 0, false, &from);
      const int32_t earliest = PlainEarliest(noted, run, departure);
      SCOPED_TRACE(::testing::Message()
                   << "train " << train << " ride " << i << ": left " << departure << ", boards "
                   << boarding << " on run " << run);
      if (covers) {
        ASSERT_LT(earliest, boarding);
      } else {  // the time from which the ride is covered is a noted journey's
        ASSERT_GE(from, earliest);
        ASSERT_GE(from, boarding);
        if (from != RideMark::kUncovered) {
          ASSERT_TRUE(std::any_of(noted.begin(), noted.end(), [&](Noted const& n) {
            return n.Run == run && n.Departure >= departure && n.Boarding == from;
          }));
        }
      }
      if (fitted) {
        ASSERT_EQ(covers, earliest < boarding);
        if (!covers) {
          ASSERT_EQ(from, earliest);
        }
      }
      if (!covers) {
        mark.Note(run, departure, boarding, 0, false);
        noted.push_back({run, departure, boarding});
        fitted = fitted && Uncovered(noted) <= RideMark::kMost;
      }
      ASSERT_LE(mark.Count, RideMark::kMost);
    }
  }
}

// Counting kilometres a later boarding by a shorter way is still worth a
// ride, and the mark holds the journey that left last alone.
TEST(RideMarkTest, CountingKilometresKeepsTheLatestJourneyAndItsWay) {
  RideMark mark;
  mark.Note(0, 500, 520, 10, true);
  int32_t from = 0;
  struct Case {
    int32_t departure, boarding, distance;
    bool covers;
  };
  for (Case c : {Case{500, 523, 19, true}, Case{490, 525, 25, true}, Case{490, 525, 24, false},
                 Case{490, 515, 0, false}, Case{501, 530, 40, false}}) {
    EXPECT_EQ(mark.Covers(0, c.departure, c.boarding, c.distance, true, &from), c.covers)
        << c.departure << " " << c.boarding << " " << c.distance;
  }
  // An earlier journey does not replace the later one; a later one does.
  mark.Note(0, 480, 500, 0, true);
  EXPECT_TRUE(mark.Covers(0, 500, 525, 25, true, &from));
  mark.Note(0, 510, 540, 0, true);
  EXPECT_EQ(mark.Count, 1);
  EXPECT_FALSE(mark.Covers(0, 505, 530, 0, true, &from));
  EXPECT_EQ(from, 540);
}

// A later time on another run of the train may be an earlier stop: a
// journey on one run covers nothing of another, and journeys of two runs
// are kept side by side (counting kilometres, the latest alone).
TEST(RideMarkTest, AnotherRunOfTheTrainIsNotCovered) {
  for (bool kilometres : {false, true}) {
    SCOPED_TRACE(kilometres ? "counting kilometres" : "by time");
    RideMark mark;
    mark.Note(0, 500, 540, 0, kilometres);
    int32_t from = 0;
    EXPECT_TRUE(mark.Covers(0, 480, 550, 30, kilometres, &from));
    EXPECT_FALSE(mark.Covers(1, 480, 1920, 0, kilometres, &from));
    EXPECT_EQ(from, RideMark::kUncovered);
    mark.Note(1, 510, 1920, 0, kilometres);
    EXPECT_TRUE(mark.Covers(1, 470, 1930, 30, kilometres, &from));
    EXPECT_EQ(mark.Covers(0, 450, 600, 0, kilometres, &from), !kilometres);
  }
}

// Boarding at the very minute a journey boarded may be boarding at an
// earlier stop (a train calls at several within a minute): not covered,
// but the minute is told, for the caller to judge by the stops.
TEST(RideMarkTest, TheSameMinuteIsLeftToTheCaller) {
  RideMark mark;
  mark.Note(0, 500, 540, 0, false);
  int32_t from = 0;
  EXPECT_FALSE(mark.Covers(0, 480, 540, 0, false, &from));
  EXPECT_EQ(from, 540);
  EXPECT_TRUE(mark.Covers(0, 480, 541, 0, false, &from));
  // Ridden all the same, it adds nothing to the mark.
  mark.Note(0, 480, 540, 0, false);
  EXPECT_EQ(mark.Count, 1);
}

}  // namespace
}  // namespace qo
