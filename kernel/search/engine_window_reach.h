#pragma once
// Whether any departure of the pass's window can still reach an end. A
// window that finds nothing is searched again with late labels (see
// LateBoardFrom), and a search that found nothing tries later windows;
// with late labels a pass keeps every later arrival that may still board
// what an earlier one may no longer wait for, and where the ends are
// served a few times a day it may search a whole city for hours of waits
// and find nothing. So such a window is first looked at back from the
// ends: the departures of the runs that ride to an end, then of those that
// ride to a station where one of those follows within the longest wait
// (at the same station of another timetable too, and the walk's minutes
// earlier where a walk leads there), a ride more at a time up to the rides
// a journey may take. It knows no change times, ride marks or other rules
// that keep a journey from a train, so it may find a departure that leads
// nowhere, never miss one that leads to an end: where no departure of the
// window from an origin is among those it finds, the pass finds nothing
// and need not run.
#include "search/engine_pass.h"

namespace qo {
namespace {

// A run of a train (timetable, train, the day it left its first stop): the
// stop word furthest along its ride from which the run was taken back.
// Found in an open table of the runs met, sized to twice their count.
template <bool kBackward>
int32_t& EnginePass<kBackward>::ReachRunWord(int32_t tt, uint32_t train, int32_t runDay) {
  std::vector<int64_t>& keys = s_.ReachRunKeys;
  std::vector<int32_t>& words = s_.ReachRunWords;
  std::vector<int32_t>& set = s_.ReachRunsSet;
  constexpr int64_t kEmpty = -1;
  auto slot = [](int64_t key, size_t mask) {
    return static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 20) & mask;
  };
  if (keys.size() < 2 * (set.size() + 1)) {
    // Grown, or first used: the runs met so far go into the larger table.
    std::vector<std::pair<int64_t, int32_t>>& held = s_.ReachRunsHeld;
    held.clear();
    for (int32_t at : set)
      held.emplace_back(keys[static_cast<size_t>(at)], words[static_cast<size_t>(at)]);
    const size_t size = std::max<size_t>(1024, keys.size() * 2);
    keys.assign(size, kEmpty);
    words.assign(size, 0);
    set.clear();
    for (auto const& [key, word] : held) {
      size_t at = slot(key, size - 1);
      while (keys[at] != kEmpty) at = (at + 1) & (size - 1);
      keys[at] = key;
      words[at] = word;
      set.push_back(static_cast<int32_t>(at));
    }
  }
  const int64_t key = (int64_t{tt} << 48) | (int64_t{train} << 16) | (runDay & 0xFFFF);
  const size_t mask = keys.size() - 1;
  size_t at = slot(key, mask);
  while (keys[at] != kEmpty && keys[at] != key) at = (at + 1) & mask;
  if (keys[at] == kEmpty) {
    keys[at] = key;
    // No word of the run taken back yet: before its first in ride order.
    words[at] = kBackward ? INT32_MAX : -1;
    set.push_back(static_cast<int32_t>(at));
  }
  return words[at];
}

// The stop word a ride may end at for an event: forward the first word of
// the stop (its arrival), backward the last. It is the word a ride of the
// other direction boards at, and is kept in that direction's slot.
template <bool kBackward>
int32_t EnginePass<kBackward>::AlightingStop(int32_t tt, StopList const& stops, int32_t station,
                                             int eventMinute, int32_t event) {
  EngineScratch& ts = Scratch(tt);
  const size_t slots = 2 * static_cast<size_t>(Record(tt).StationEvents.size());
  if (ts.BoardingStops.size() != slots) ts.BoardingStops.assign(slots, 0);
  uint8_t* const known = event >= 0 && 2 * static_cast<size_t>(event) < slots
                             ? &ts.BoardingStops[2 * static_cast<size_t>(event) + !kBackward]
                             : nullptr;
  if (known && *known != 0) return *known - 1;
  constexpr int32_t step = kBackward ? 1 : -1;
  int32_t word = -1;
  for (int32_t i = kBackward ? 0 : 1; i < stops.count - (kBackward ? 1 : 0); ++i) {
    if (stops.Station(i) == station && stops.Minute(i) == eventMinute &&
        stops.Station(i + step) != station) {
      word = i;
      break;
    }
  }
  if (known && word < 255) *known = static_cast<uint8_t>(word + 1);
  return word;
}

// A ride that may end at the station at `time` (on the pass's scale) leads
// to an end: so does every earlier stop of its run where it may be
// boarded, back to the window's start or to where the run was taken back
// from before.
template <bool kBackward>
void EnginePass<kBackward>::ReachRun(int32_t tt, int32_t station, StationEvent const& ev,
                                     int32_t day, int32_t time, int32_t event) {
  if (windowReached_ || !Runs(tt, day, ev, static_cast<uint16_t>(station))) return;
  const uint32_t train = ev.Train();
  TimetableRecord const& t = Record(tt);
  StopList stops = Stops(tt, train);
  const int32_t end = AlightingStop(tt, stops, station, ev.minute, event);
  if (end < 0) return;
  const uint16_t endFlags = stops.Time(end);
  if (kBackward ? RefusesBoarding(endFlags) : RefusesAlighting(endFlags)) return;
  constexpr int32_t step = kBackward ? -1 : 1;
  int32_t& furthest = ReachRunWord(tt, train, RunDay(day, ev));
  const int32_t done = furthest;
  if (kBackward ? end >= done : end <= done) return;
  furthest = end;
  // Back against the ride, word by word: a stop's word a ride boards at
  // comes first (forward its last, backward its first).
  int32_t at = time;
  for (int32_t k = end - step; k >= 0 && k < stops.count; k -= step) {
    const int32_t next = k + step;
    at -= GetStopDayStep(t, stops, kBackward ? k : k + 1) * 1440 +
          step * (stops.Minute(next) - stops.Minute(k));
    if (at < reachFirst_) return;
    const uint16_t flags = stops.Time(k);
    if (stops.Station(k) != stops.Station(next) &&
        !(kBackward ? RefusesAlighting(flags) : RefusesBoarding(flags)))
      ReachDeparture(tt, stops.Station(k), at);
    if (k == done || windowReached_) return;
  }
}

// A departure that leads to an end: from an origin within the window, the
// window reaches one; else a journey there then may take it, at the same
// station of another timetable too, and a journey that walks there (a walk
// or a link of the pass's way) may, the walk's minutes before.
template <bool kBackward>
void EnginePass<kBackward>::ReachDeparture(int32_t tt, int32_t station, int32_t time) {
  if (time >= s_.ReachOrigins[static_cast<size_t>(Place(tt, station))] &&
      time <= reachOriginsLast_) {
    windowReached_ = true;
    return;
  }
  const bool lowFloor = parms_.LowFloorOnly != 0;
  const int32_t longest = parms_.ArcLength;
  auto walksThere = [&](int32_t atTt, int32_t at) {
    ReachPush(time, Place(atTt, at));
    TimetableRecord const& t = Record(atTt);
    auto walk = [&](uint16_t from, int32_t minutes) {
      if (minutes >= 0 && minutes <= longest && from < t.StationCount)
        ReachPush(time - minutes, Place(atTt, from));
    };
    // Forward a walk to the station is a link that ends there; backward
    // the pass walks a link from its end to its start.
    if constexpr (kBackward) {
      const InternLinkRange links = InternLinks(t, static_cast<uint16_t>(at), lowFloor);
      for (int32_t i = 0; i < links.count; ++i) walk(links.Target(i), links.Minutes(i));
    } else {
      ForEachWalkInto(t, Scratch(atTt), static_cast<uint16_t>(at), lowFloor, walk);
    }
    // Links between timetables are kept on both sides.
    ForEachCrossLink(atTt, at, [&](int32_t otherTt, int32_t other, int32_t minutes) {
      if (otherTt >= 0 && static_cast<size_t>(otherTt) < takes_.size() && Takes(otherTt) &&
          minutes >= 0 && minutes <= longest &&
          other < static_cast<int32_t>(Record(otherTt).StationCount))
        ReachPush(time - minutes, Place(otherTt, other));
      return true;
    });
  };
  walksThere(tt, station);
  ForEachRingMember(tt, station, [&](int32_t otherTt, int32_t other) {
    if (otherTt != tt && Takes(otherTt) && other >= 0 &&
        other < static_cast<int32_t>(Record(otherTt).StationCount))
      walksThere(otherTt, other);
  });
}

// False only where no departure of the window from an origin can reach an
// end within the rides of a journey. Back from the end stations' arrivals
// within the pass's reach, a ride more at a time, and within a ride the
// latest times first, so that the arrivals at each station are looked at
// once a ride. True as soon as a departure of the window turns up, and
// where the look does not pay (an end served all day, a search grown
// large) or does not apply: with via points, a change-time callback
// (which may allow any change), or rides that step back in time.
template <bool kBackward>
bool EnginePass<kBackward>::WindowReachesEnd() {
  if (viaCount_ > 0 || destTimetable_ < 0 || reach_.StepBack > 0 ||
      (!kBackward && run_.Settings.ChangeFun) || StopAsked())
    return true;
  reachWait_ = 0;
  for (int32_t tt : takingPart_) reachWait_ = std::max(reachWait_, GetMaxChangeTime(Record(tt)));
  reachFirst_ = windowTime_;
  // The departures of the window: from each origin's start to the end of
  // the window and its slack, as the pass boards them.
  const bool slack = call_.ChangesAllowed && (kBackward || !run_.Settings.ChangeFun);
  reachOriginsLast_ =
      windowTime_ + std::min(interval_ + (slack ? std::min(interval_ / 2, 120) : 0), 1439);
  std::vector<int32_t>& origins = s_.ReachOrigins;
  origins.assign(static_cast<size_t>(placeCount_), INT32_MAX);
  for (SearchStation const& from : Origins())
    if (const int32_t tt = TakingTimetable(from); tt >= 0) {
      int32_t& start = origins[static_cast<size_t>(Place(tt, from.station))];
      start = std::min(start, windowTime_ + std::max(from.minutes, 0));
    }
  const int32_t last = static_cast<int32_t>(
      std::min<int64_t>(kBackward ? kMirror - reach_.Early : reach_.Late, kLatestTime));
  std::vector<std::pair<int32_t, int32_t>>& level = s_.ReachLevel;
  std::vector<std::pair<int32_t, int32_t>>& next = s_.ReachNext;
  next.clear();
  for (int32_t slot : s_.ReachRunsSet) s_.ReachRunKeys[static_cast<size_t>(slot)] = -1;
  s_.ReachRunsSet.clear();
  windowReached_ = false;
  auto arrivals = [&](int32_t tt, int32_t station, int32_t from, int32_t upTo) {
    const StationEventList events = SelectStationEvents(Record(tt), static_cast<uint16_t>(station));
    if (events.count == 0) return;
    const int32_t first = FirstEvent(tt, events);
    ScanEvents<true>(events, from, upTo,
                     [&](StationEvent const& ev, int32_t day, int32_t time, int32_t at) {
                       ReachRun(tt, station, ev, day, time, first + at);
                       return !windowReached_;
                     });
  };
  // One ride: the runs that end at an end station.
  for (SearchStation const& p : Ends())
    if (const int32_t tt = TakingTimetable(p); tt >= 0 && !windowReached_)
      arrivals(tt, p.station, reachFirst_, last);
  if (windowReached_ || s_.ReachRunsSet.size() > kReachEndRunsAtMost) return true;
  size_t found = 0;
  for (int rides = 1; rides <= maxChanges_ && !next.empty(); ++rides) {
    // The times found with this many rides, the latest first, each once:
    // the arrivals within the longest wait before them take a ride more.
    level.swap(next);
    next.clear();
    std::sort(level.begin(), level.end(), std::greater<>());
    level.erase(std::unique(level.begin(), level.end()), level.end());
    found += level.size();
    s_.ReachScanned.assign(static_cast<size_t>(placeCount_), INT32_MAX);
    size_t placeTimetable = 0;
    for (auto const& [time, place] : level) {
      if (found + next.size() > kReachTimesAtMost || StopAsked()) return true;
      int32_t& scanned = s_.ReachScanned[static_cast<size_t>(place)];
      const int32_t from = std::max(reachFirst_, time - reachWait_);
      const int32_t upTo = std::min(time, scanned - 1);
      scanned = std::min(scanned, from);
      if (upTo < from) continue;
      while (placeTimetable + 1 < takingPart_.size() &&
             Place(takingPart_[placeTimetable + 1], 0) <= place)
        ++placeTimetable;
      while (placeTimetable > 0 && Place(takingPart_[placeTimetable], 0) > place) --placeTimetable;
      const int32_t tt = takingPart_[placeTimetable];
      const int32_t station = place - Place(tt, 0);
      // No label sits where no ride may be left.
      if (Alighting(tt, station) != 0) arrivals(tt, station, from, upTo);
      if (windowReached_) return true;
    }
  }
  return false;
}

}  // namespace
}  // namespace qo
