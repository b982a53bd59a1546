#pragma once
// The best journey a feed allows, found by a plain connection scan over
// the writer's model of the feed (what the import made of it), for
// checking the kernel's search on real feeds with its default settings.
// It shares no code with the kernel, and takes from it only the rules a
// traveller is told:
// - a journey rides from a stop of From to a stop of To; between two
//   rides it may change at the station it alighted at, or walk one of the
//   feed's transfers (each one way, as the feed lists it) and change there;
// - a change needs the station's minimum change time at the station where
//   the next ride boards (after a walk: on top of the walk), and waits at
//   most the timetable's longest change time;
// - walks come only between rides, never into a To stop, and are at most
//   the walking limit (into a city timetable's stop the city limit); a walk
//   longer than the short-walk limit counts as a change of its own towards
//   the most changes;
// - a journey rides at most most-changes + 1 trains;
// - the search answers for departures (by departure) or arrivals (by
//   arrival) within a window from the asked time, and for those of the
//   window's slack after it (half the window, at most two hours) that beat
//   every journey of the window; when a window has no journey, the next
//   window on (earlier, by arrival) is tried, up to the number of retries,
//   and the last one tried answers with its slack alone;
// - over a via place, a journey has passed it once it has been at one of
//   its stations after leaving From: where a train it rides calls after
//   boarding (alighting there or riding through), or where a walk ends (by
//   arrival the search meets a via station before alighting or where a
//   walk starts, which is the same). One not yet past it is kept apart from
//   those past it, may change at a To stop, and is no answer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "writer/timetable_model.h"

namespace qo::test {

struct FeedRules {
  int32_t MaxChanges = 5;
  int32_t Window = 360;
  int32_t Retries = 2;
  int32_t WalkLimit = 60;
  int32_t CityWalkLimit = 10;
  int32_t ShortWalk = 5;
  // The runs of the days this far around the day searched, and journeys
  // that end no later than this many days after their window.
  int32_t Days = 2;
};

struct FeedQuery {
  std::vector<uint16_t> From;
  std::vector<uint16_t> To;
  uint16_t Day = 0;  // the day searched, a day number
  int32_t Time = 0;  // minute of that day
  bool ByDeparture = true;
  std::vector<uint16_t> Via;  // the stations of a via place; empty: none
};

struct FeedAnswer {
  // The window (0 first) of the first journeys found; -1 when no window
  // has any.
  int32_t Window = -1;
  // By departure the earliest arrival of that window's journeys, by
  // arrival their latest departure: minutes from midnight of the day
  // searched.
  int32_t Best = 0;
  // The other end of that journey (its departure, by arrival its arrival).
  int32_t Other = 0;
};

struct FeedNetwork;

// A time of the answers as "[day d ]hh:mm", days from the day searched.
inline std::string FeedClock(int t) {
  const int day = t >= 0 ? t / 1440 : -((1439 - t) / 1440);
  const int minute = t - day * 1440;
  char text[32];
  std::snprintf(text, sizeof text, "%s%02d:%02d", day ? (std::to_string(day) + "d ").c_str() : "",
                minute / 60, minute % 60);
  return text;
}

class FeedRouter {
 public:
  explicit FeedRouter(writer::TimetableModel const& model, FeedRules rules = {});
  ~FeedRouter();

  FeedAnswer Answer(FeedQuery const& q);

  // By departure the earliest arrival of a journey that leaves within
  // window `window` (0 the first) or its slack, at `from` or later; by
  // arrival the latest departure of one that arrives within it, at `from`
  // or earlier. INT32_MAX (by arrival INT32_MIN) when there is none.
  int32_t Best(FeedQuery const& q, int32_t window, int32_t from);
  FeedRules const& Rules() const { return rules_; }

 private:
  // The network of the query's direction and day, with its places marked.
  FeedNetwork& Network(FeedQuery const& q);
  static void Unmark(FeedNetwork& n, FeedQuery const& q);
  // After a window, how long a later departure may still beat its journeys.
  int32_t Slack() const { return std::min(rules_.Window / 2, 120); }

  writer::TimetableModel const& model_;
  FeedRules rules_;
  std::unique_ptr<FeedNetwork> forward_, backward_;
};

}  // namespace qo::test
