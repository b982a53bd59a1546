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
// a journey may take. Of the change times it knows only the least a
// station asks, and no ride marks or other rules that keep a journey from
// a train, so it may find a departure that leads nowhere, never miss one
// that leads to an end: where no departure of the window from an origin
// is among those it finds, the pass finds nothing and need not run. Over
// via points each time carries the via points a journey may have passed
// by then, all of them at an end, and an origin counts only where none is
// left: a via point served a few hours a day leaves windows whose
// journeys pass it at none.
#include <algorithm>
#include <cstdint>

#include "search/engine_pass.h"
#include "search/latest_first_order.h"

namespace qo {
namespace {

// Without changes a journey is one ride, on a train that calls at an end
// (see MarkEndTrains): where no such train calls at an origin on any day,
// no window of the search finds a journey. Looked at by the search's first
// pass (a search without changes tries several windows, and most that find
// nothing have no such train at all) and kept for its others.
template <bool kBackward>
bool EnginePass<kBackward>::EndTrainAtOrigin() {
  if (maxChanges_ > 0 || (!kBackward && run_.Settings.ChangeFun)) return true;
  const uint64_t search = context_.Control.Searches();
  if (run_.EndTrainsSearch == search) return run_.EndTrainAtOrigin;
  if (!endTrainsMarked_) MarkEndTrains();
  bool found = false;
  for (SearchStation const& p : Origins()) {
    const int32_t tt = TakingTimetable(p);
    if (tt < 0) continue;
    std::vector<uint8_t> const& trains = Scratch(tt).EndTrains;
    const StationEventList events =
        SelectStationEvents(Record(tt), static_cast<uint16_t>(p.station));
    for (int32_t i = 0; i < events.count && !found; ++i) {
      const uint32_t train = events.At(i).Train();
      found = train < trains.size() && trains[train] != 0;
    }
    if (found) break;
  }
  run_.EndTrainsSearch = search;
  run_.EndTrainAtOrigin = found;
  return found;
}

// A run of a train (timetable, train, the day it left its first stop) with
// the via points passed where it is left: the stop word furthest along its
// ride from which the run was taken back. A look back meets a train on a
// day or two, so its runs are a short list.
template <bool kBackward>
int32_t& EnginePass<kBackward>::ReachRunWord(int32_t tt, uint32_t train, int32_t runDay, int via) {
  MappedArray<LabelPool::ReachRunEntry>& runs = s_.ReachRuns;
  const int32_t place =
      via * reachTrains_ + s_.ReachTrainBase[static_cast<size_t>(tt)] + static_cast<int32_t>(train);
  int32_t& first = s_.ReachTrainRuns[static_cast<size_t>(place)];
  if (first < 0) s_.ReachTrainsSet.push_back(place);
  for (int32_t at = first; at >= 0; at = runs[static_cast<size_t>(at)].Next)
    if (runs[static_cast<size_t>(at)].Day == runDay) return runs[static_cast<size_t>(at)].Word;
  // No word of the run taken back yet: before its first in ride order.
  runs.push_back({runDay, kBackward ? INT32_MAX : -1, first});
  first = static_cast<int32_t>(runs.size()) - 1;
  return runs.back().Word;
}

// The via points a journey at the station may have passed, when it has
// passed `via` of them by the time it leaves: fewer by those the station
// stands for, next in order back. Read from the marks of both kinds of via
// point (a stop there, or a ride that passes it), so that the look never
// counts more passed than the pass would at the same place of a journey.
template <bool kBackward>
int EnginePass<kBackward>::ReachVia(int32_t tt, int32_t station, int via) {
  if (via == 0) return 0;
  SearchMarks const& marks = Marks(tt);
  const auto s = static_cast<size_t>(station);
  const uint16_t at = static_cast<uint16_t>(
      (s < marks.StopVia.size() ? marks.StopVia[s] : 0) |
      (parms_.StopsInVia == 0 && s < marks.PassVia.size() ? marks.PassVia[s] : 0));
  while (via > 0 && (at & ViaBit(via - 1))) --via;
  return via;
}

// A ride that may end at the station at `time` (on the pass's scale) with
// `via` via points passed leads to an end: so does every earlier stop of
// its run where it may be boarded, back to the window's start or to where
// the run was taken back from before.
template <bool kBackward>
void EnginePass<kBackward>::ReachRun(int32_t tt, int32_t station, StationEvent const& ev,
                                     int32_t day, int32_t time, int32_t event, int via) {
  if (windowReached_ || !Runs(tt, day, ev, static_cast<uint16_t>(station))) return;
  const uint32_t train = ev.Train();
  TimetableRecord const& t = Record(tt);
  StopList stops = Stops(tt, train);
  // Where a ride of the pass's direction ends, one of the other boards.
  const int32_t end = BoardingStop<!kBackward>(tt, stops, station, ev.minute, event);
  if (end < 0) return;
  const uint16_t endFlags = stops.Time(end);
  if (kBackward ? RefusesBoarding(endFlags) : RefusesAlighting(endFlags)) return;
  constexpr int32_t step = kBackward ? -1 : 1;
  const int32_t runDay = RunDay(day, ev);
  via = ReachVia(tt, station, via);
  // Where the run was taken back from before with as many via points
  // passed, or fewer once the ride passes one: the stops before are done.
  int32_t done = 0;
  auto takenBackFrom = [&](int32_t from) {
    int32_t& furthest = ReachRunWord(tt, train, runDay, via);
    done = furthest;
    if (kBackward ? from >= done : from <= done) return true;
    furthest = from;
    return false;
  };
  if (takenBackFrom(end)) return;
  // Back against the ride, word by word: a stop's word a ride boards at
  // comes first (forward its last, backward its first).
  int32_t at = time;
  for (int32_t k = end - step; k >= 0 && k < stops.count; k -= step) {
    // A look that would take longer than it may save gives up: as if it
    // had found a departure of the window.
    if (++reachSteps_ > reachStepsAtMost_) {
      windowReached_ = true;
      return;
    }
    const int32_t next = k + step;
    at -= GetStopDayStep(t, stops, kBackward ? k : k + 1) * 1440 +
          step * (stops.Minute(next) - stops.Minute(k));
    if (at < reachFirst_) return;
    const uint16_t flags = stops.Time(k);
    if (stops.Station(k) != stops.Station(next)) {
      if (via > 0) {
        const int before = via;
        via = ReachVia(tt, stops.Station(k), via);
        if (via != before && takenBackFrom(next)) return;
      }
      if (!(kBackward ? RefusesAlighting(flags) : RefusesBoarding(flags)))
        ReachDeparture(tt, stops.Station(k), at, via);
    }
    if (k == done || windowReached_) return;
  }
}

// A departure that leads to an end: from an origin within the window, the
// window reaches one; else a journey there then may take it, at the same
// station of another timetable too, and a journey that walks there (a walk
// or a link of the pass's way) may, the walk's minutes before. Off a train
// of the station's own timetable, or a walk within it, a journey takes the
// station's change time before it boards (see ProcessChain): at least the
// least the timetable asks there. Off another timetable's train or link
// it may take none. The arrivals looked at then still span the longest
// wait, so reach that much earlier than the pass would wait: a time holds
// no span of its own. A change time below nothing, which only a damaged
// file could give, is taken as none.
template <bool kBackward>
void EnginePass<kBackward>::ReachDeparture(int32_t tt, int32_t station, int32_t time, int via) {
  if (via == 0 && time >= s_.ReachOrigins[static_cast<size_t>(Place(tt, station))] &&
      time <= reachOriginsLast_) {
    windowReached_ = true;
    return;
  }
  // The last ride looked back from starts at an origin or leads nowhere.
  if (!reachTakesRideMore_) return;
  const bool lowFloor = parms_.LowFloorOnly != 0;
  const int32_t longest = parms_.ArcLength;
  auto walksThere = [&](int32_t atTt, int32_t at) {
    // A walk or link there passes the via points the station stands for,
    // the same station of another timetable its own.
    const int atVia = ReachVia(atTt, at, via);
    TimetableRecord const& t = Record(atTt);
    const int32_t change =
        atTt == tt ? std::max(LeastChangeTime(t, static_cast<uint16_t>(at)), 0) : 0;
    ReachPush(time - change, atTt, at, atVia);
    auto walk = [&](uint16_t from, int32_t minutes) {
      if (minutes >= 0 && minutes <= longest && minutes < reachWalkMinutesBelow_ &&
          from < t.StationCount)
        ReachPush(time - minutes - change, atTt, from, atVia);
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
          minutes >= 0 && minutes <= longest && minutes < reachWalkMinutesBelow_ &&
          other < static_cast<int32_t>(Record(otherTt).StationCount))
        ReachPush(time - minutes, otherTt, other, atVia);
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
// large) or does not apply: with a change-time callback
// (which may allow any change), or rides that step back in time.
template <bool kBackward>
bool EnginePass<kBackward>::LookBackApplies() {
  return destTimetable_ >= 0 && reach_.StepBack <= 0 && (kBackward || !run_.Settings.ChangeFun) &&
         !StopAsked();
}

template <bool kBackward>
bool EnginePass<kBackward>::WindowReachesEnd() {
  // Over a via point the window and its slack nearly always reach an end
  // after the look has taken back more than the pass would make: the look
  // before a late pass, bound by what the first pass found, pays there.
  if (!LookBackApplies() || viaCount_ > 0) return true;
  // The departures of the window: from each origin's start to the end of
  // the window and its slack, as the pass boards them. Taking back more
  // stops than the search's largest pass made labels, the look gives up
  // (see kWindowLookStepsPerLabel, SearchContext::WindowLookStepsPerLabel).
  const bool slack = call_.ChangesAllowed && (kBackward || !run_.Settings.ChangeFun);
  size_t stepsAtMost = 0;
  if (__builtin_mul_overflow(s_.LargestPass, context_.WindowLookStepsPerLabel, &stepsAtMost))
    stepsAtMost = SIZE_MAX;
  return ReachesEndBack(
      windowTime_ + std::min(interval_ + (slack ? std::min(interval_ / 2, 120) : 0), 1439), 0,
      maxChanges_ + 1, kReachTimesAtMost, stepsAtMost, kReachEndRunsAtMost);
}

// The late pass of a window other than the search's last counts only where
// it finds a journey that leaves within the window itself: those of its
// slack go with the window's clean-up when the window has none (see
// CleanUpConnectionList). And what the first pass ended at an end from the
// slack bounds it there: each such journey found at an end in a round, the
// late pass finds in that round too or one as good (at the first end see
// NoteFirstPassEnds; at another, where the first end's bound may cut it,
// the same bound cuts the window's journeys that arrive there no earlier
// in a later round, where one in the same round may have reached it first
// and stays, as at a first end that is also a station of another
// timetable: see LookBackFromEnds), and a journey of the window that rides
// as often or more and arrives there no earlier is beaten by it, except
// with one ride (an end keeps every arrival of the first round) and one as
// early in the same round that walks less than it (a 60-minute search over
// a via point found one leaving 48 minutes before such a journey of the
// slack). So the late pass finds nothing where no departure of the window
// reaches an end in fewer rides than the fewest of those journeys (one at
// least), nor in more by an arrival at an end before the earliest there of
// those with the fewest, nor in as many as early as one of those that
// walks. Journeys of the window a first pass ended and did not hand out
// bound nothing. Between places the journeys of the slack often end at
// another station of the place than the first, or at the first alone. At
// an end that none of those with the fewest rides reached, the first end's
// earliest bounds the window's journeys in more rides than it: once the
// late pass has found it again, in its round, the rides of the rounds
// after stop at the first end's found arrival, that minute still taken.
// Those in as many rides may arrive there later, and so at an end other
// than the first after its own journey: where the look at more rides took
// such a bound, a look at the arrivals there after it follows, in as many
// rides or fewer, and where it finds a departure or gives up, the late
// pass rides no more. The look may take back a few stops per label the
// first pass made, or as many as a larger pass of the search made labels:
// where it would take longer (national trains of many stops), the late
// pass runs. It also looks where more runs end at the ends than the look
// over a window takes back, up to one for every few labels of the first
// pass: bound by that pass's journeys, it settles the windows of a morning
// search whose journeys all leave at night, to a stop served all day. A
// departure it finds, the look over the window and its slack finds too
// (from more departures, in as many rides or more, to every arrival), so
// that one need not follow. Where no departure reaches an end in more
// rides by then, the late pass rides no more than the fewer, also where
// the look at those gave up, or no more than the fewest (two at least)
// where one reaches it in those as early as a journey of theirs that
// walks, or the look at that gave up: its later rounds, where most of its
// labels are made, could find only journeys that the first pass's beat
// (see RunPass for one that finds a journey of its window all the same).
// The look at more rides comes first: bound by the first pass's arrivals,
// it is short where the one at fewer, to any arrival, may spend all the
// look may take back. Where journeys of the slack rode more than the
// fewest, it goes a count of them at a time, from the most down, each
// bound by those in no more: a departure found in as many as the next
// count's leaves the late pass no more rides than those (a Plzeň search
// between places at 21:49 found one in three rides at the minute of such a
// journey of the slack, and its late pass with six made 210,000 labels for
// nothing; with three it makes 3,800). The look after the first end's
// arrival follows, then the one as early as a journey that walks, from the
// arrivals at that journey's minute alone.
template <bool kBackward>
typename EnginePass<kBackward>::LateLook EnginePass<kBackward>::LookBeforeLatePass() {
  if (!LookBackApplies() || !parms_.LimitOnTarget || distanceMode_) return LateLook::NotKnown;
  // Run again with every ride after a pass that left some out: the look
  // found a departure then.
  if (call_.AllRides) return LateLook::Departure;
  auto result = [&](bool reaches) {
    if (!reaches) return LateLook::NoDeparture;
    return windowReached_ && reachSteps_ <= reachStepsAtMost_ ? LateLook::Departure
                                                              : LateLook::NotKnown;
  };
  const int journeyRides = maxChanges_ + 1;
  int fewest = journeyRides + 1;
  for (LabelPool::FirstPassEnd const& end : s_.FirstPassEnds)
    if (end.OriginDeparture >= endMarker_) fewest = std::min(fewest, end.Round + 1);
  const int fewer = std::clamp(fewest - 1, 1, journeyRides);
  int32_t walks = 0;
  for (LabelPool::FirstPassEnd const& end : s_.FirstPassEnds)
    if (end.OriginDeparture >= endMarker_ && end.Round <= fewer)
      walks = std::max(walks, end.Distance);
  size_t stepsAtMost =
      call_.FirstPassLabels * (viaCount_ == 0             ? kLateLookStepsPerLabel
                               : s_.FirstPassEnds.empty() ? context_.ViaLateLookStepsWithoutEnds
                                                          : kLateLookViaStepsPerLabel);
  if (viaCount_ == 0)
    stepsAtMost = std::max(stepsAtMost, s_.LargestPass * kLateLookStepsPerLargest);
  const size_t endRuns =
      std::max(kReachEndRunsAtMost, call_.FirstPassLabels / kLateLookLabelsPerEndRun);
  const int32_t windowLast = endMarker_ - 1;
  if (fewer == journeyRides)
    return result(ReachesEndBack(windowLast, 0, fewer, SIZE_MAX, stepsAtMost, endRuns));
  // The ride counts from which on the journeys of the slack bound the
  // window's: the fewest's (two at least) and each more that one of them
  // rode. From each such count up to the next, the look takes the bounds
  // of those that rode no more, and the next count itself as well: a
  // journey of the window in as many rides as one of the slack that bounds
  // it may not be beaten by it, but those that rode fewer beat it all the
  // same. So a count of as many rides as a journey may take adds nothing
  // to the one below. Those above the fewest's share what the look may
  // take back, and the fewest's takes as much again, as where it looks
  // alone.

  // Where a look found a departure of the window or gave up, the late
  // pass rides every ride, or no more than `rides`.
  auto ridesNoMore = [&](int rides, LateLook look) {
    if (rides == journeyRides) return look;
    lateRides_ = rides;
    return LateLook::WithinFewerRides;
  };
  static_assert(kMaxLegs < 32);
  uint32_t bounding = 1u << (fewer + 1);
  for (LabelPool::FirstPassEnd const& end : s_.FirstPassEnds)
    if (end.OriginDeparture >= endMarker_ && end.Round + 1 < journeyRides)
      bounding |= 1u << (end.Round + 1);
  size_t stepsLeft = stepsAtMost;
  for (int upTo = journeyRides, rides = journeyRides; rides > fewer; --rides) {
    if ((bounding >> rides & 1u) == 0) continue;
    if (rides == fewer + 1) stepsLeft = stepsAtMost;
    const LateLook more =
        result(ReachesEndBack(windowLast, rides, upTo, SIZE_MAX, stepsLeft, endRuns));
    if (more != LateLook::NoDeparture) return ridesNoMore(upTo, more);
    stepsLeft -= reachSteps_;
    upTo = rides;
  }
  // A look in the fewest rides (two at least): where it finds a departure
  // or gives up, the late pass rides no more than those.
  auto withinFewest = [&](int32_t walksBelow, bool pastBounds) {
    const LateLook look = result(ReachesEndBack(windowLast, fewer + 1, fewer + 1, SIZE_MAX,
                                                stepsLeft, endRuns, walksBelow, pastBounds));
    if (look == LateLook::NoDeparture) {
      stepsLeft -= reachSteps_;
      return look;
    }
    return ridesNoMore(fewer + 1, look);
  };
  // Where a bound at an end other than the first holds for more rides
  // alone (the first end's journey, or the end's own), the arrivals there
  // after it.
  if (reachPastBounds_) {
    const LateLook past = withinFewest(/*walksBelow=*/0, /*pastBounds=*/true);
    if (past != LateLook::NoDeparture) return past;
  }
  // As early as one of those that walks: walking less, it is not beaten,
  // so none of its walks counts as much.
  if (walks > 0) {
    const LateLook asEarly = withinFewest(walks, /*pastBounds=*/false);
    if (asEarly != LateLook::NoDeparture) return asEarly;
  }
  if (!ReachesEndBack(windowLast, 0, fewer, SIZE_MAX, stepsLeft, endRuns))
    return LateLook::NoDeparture;
  // Reached in the fewer rides, or the look gave up there.
  return ridesNoMore(fewer, LateLook::NotKnown);
}

// The look back itself: whether a departure from an origin up to
// `originsLast` reaches an end within `rides` rides, with `boundingRides`
// (0: any arrival) before the earliest arrival there of the first pass's
// journeys of the slack of at most that many rides (or at it, given
// `walksBelow`, where that journey walks: then the look takes no walk of a
// distance as large as that), at an end no such journey reached up to the
// first end's earliest of them (given `pastBounds`, there and at the
// ends other than the first that such a journey bounds, alone, after those
// bounds); true also where it would look at more than `timesAtMost` times,
// take back more than `stepsAtMost` stops (reachSteps_ counts those it
// took back), or find more than `endRunsAtMost` runs that end at the ends
// within the pass's reach.
template <bool kBackward>
bool EnginePass<kBackward>::ReachesEndBack(int32_t originsLast, int boundingRides, int rides,
                                           size_t timesAtMost, size_t stepsAtMost,
                                           size_t endRunsAtMost, int32_t walksBelow,
                                           bool pastBounds) {
  const bool reaches = LookBackFromEnds(originsLast, boundingRides, rides, timesAtMost, stepsAtMost,
                                        endRunsAtMost, walksBelow, pastBounds);
  context_.Counters.LookSteps += static_cast<int64_t>(reachSteps_);
  return reaches;
}

template <bool kBackward>
bool EnginePass<kBackward>::LookBackFromEnds(int32_t originsLast, int boundingRides, int rides,
                                             size_t timesAtMost, size_t stepsAtMost,
                                             size_t endRunsAtMost, int32_t walksBelow,
                                             bool pastBounds) {
  reachWait_ = 0;
  for (int32_t tt : takingPart_) reachWait_ = std::max(reachWait_, GetMaxChangeTime(Record(tt)));
  reachFirst_ = windowTime_;
  reachOriginsLast_ = originsLast;
  reachSteps_ = 0;
  reachStepsAtMost_ = stepsAtMost;
  // A walk counts a fifth of its minutes (see WalkTo).
  reachWalkMinutesBelow_ = walksBelow > 0 ? walksBelow * 5 : INT32_MAX;
  // What the last look set is taken back alone: the arrays stay sized to
  // the places and trains taking part.
  std::vector<int32_t>& origins = s_.ReachOrigins;
  ResetListed(origins, s_.ReachOriginsSet, static_cast<size_t>(placeCount_), INT32_MAX);
  for (SearchStation const& from : Origins())
    if (const int32_t tt = TakingTimetable(from); tt >= 0) {
      const int32_t place = Place(tt, from.station);
      int32_t& start = origins[static_cast<size_t>(place)];
      if (start == INT32_MAX) s_.ReachOriginsSet.push_back(place);
      start = std::min(start, windowTime_ + std::max(from.minutes, 0));
    }
  std::vector<int32_t>& trainBase = s_.ReachTrainBase;
  trainBase.assign(context_.Set.size(), 0);
  int32_t trains = 0;
  for (int32_t tt : takingPart_) {
    trainBase[static_cast<size_t>(tt)] = trains;
    trains += static_cast<int32_t>(Record(tt).TrainCount);
  }
  reachTrains_ = trains;
  // The runs and the times at a place are held per count of via points
  // passed.
  const auto levels = static_cast<size_t>(viaCount_ + 1);
  ResetListed(s_.ReachTrainRuns, s_.ReachTrainsSet, static_cast<size_t>(trains) * levels,
              int32_t{-1});
  s_.ReachRuns.clear();
  const int32_t last = static_cast<int32_t>(
      std::min<int64_t>(kBackward ? kMirror - reach_.Early : reach_.Late, kLatestTime));
  MappedArray<LabelPool::ReachTime>& level = s_.ReachLevel;
  MappedArray<LabelPool::ReachTime>& next = s_.ReachNext;
  next.clear();
  windowReached_ = false;
  auto arrivals = [&](int32_t tt, int32_t station, int32_t from, int32_t upTo, int via) {
    const StationEventList events = SelectStationEvents(Record(tt), static_cast<uint16_t>(station));
    if (events.count == 0) return;
    const int32_t first = FirstEvent(tt, events);
    ScanEvents<true>(events, from, upTo,
                     [&](StationEvent const& ev, int32_t day, int32_t time, int32_t at) {
                       ReachRun(tt, station, ev, day, time, first + at, via);
                       return !windowReached_;
                     });
  };
  reachTakesRideMore_ = rides > 1;
  auto bounds = [&](LabelPool::FirstPassEnd const& end) {
    return end.OriginDeparture >= endMarker_ && end.Round + 1 <= boundingRides;
  };
  // At an end where no such journey bounds the look, the first end's
  // earliest one does, the same minute included (see LookBeforeLatePass).
  int32_t firstEnd = kNoBound;
  if (boundingRides > 0 && walksBelow == 0)
    for (LabelPool::FirstPassEnd const& end : s_.FirstPassEnds)
      if (bounds(end) && end.Timetable == destTimetable_ && end.Station == destStation_)
        firstEnd = std::min(firstEnd, end.Arrival);
  reachPastBounds_ = false;
  // One ride: the runs that end at an end station.
  for (SearchStation const& p : Ends()) {
    const int32_t tt = TakingTimetable(p);
    if (tt < 0 || windowReached_) continue;
    int32_t endLast = last;
    bool asEarly = false;
    bool bounded = false;
    if (boundingRides > 0)
      for (LabelPool::FirstPassEnd const& end : s_.FirstPassEnds)
        if (bounds(end) && end.Timetable == tt && end.Station == p.station) {
          const bool tie = end.Distance > 0 && walksBelow > 0;
          const int32_t bound = tie ? end.Arrival : end.Arrival - 1;
          asEarly = bound < endLast ? tie : asEarly || (tie && bound == endLast);
          endLast = std::min(endLast, bound);
          bounded = true;
        }
    // Looking for a journey as early, the look at more rides has taken the
    // arrivals before.
    if (walksBelow > 0 && !asEarly) continue;
    int32_t from = walksBelow > 0 ? endLast : reachFirst_;
    // A bound that holds for more rides alone: the first end's, and at an
    // end other than the first its own, for the late pass may cut such a
    // journey at the first end's arrival (of one the first pass missed)
    // after a journey of the window in as many rides reached that end
    // earlier in the round: unbeaten, it stays. So too at a first end that
    // is also a station of another timetable: such a journey may end at
    // the other, or one of the slack the first pass missed may reach the
    // other first and leave it nothing to better, and each takes beaten
    // journeys out of the other's chain alone.
    bool first = tt == destTimetable_ && p.station == destStation_;
    if (first) ForEachEquivalent(tt, p.station, [&](int32_t, int32_t) { first = false; });
    int32_t moreRides = kNoBound;
    if (walksBelow == 0) moreRides = bounded ? (first ? kNoBound : endLast) : firstEnd;
    if (moreRides >= last) moreRides = kNoBound;
    if (pastBounds) {
      if (moreRides == kNoBound) continue;
      from = std::max(from, moreRides + 1);
      endLast = last;
    } else if (moreRides != kNoBound) {
      endLast = moreRides;
      reachPastBounds_ = true;
    }
    arrivals(tt, p.station, from, endLast, viaCount_);
  }
  if (windowReached_ || s_.ReachRuns.size() > endRunsAtMost) return true;
  size_t found = 0;
  for (int ride = 1; ride < rides && !next.empty(); ++ride) {
    // The times found with this many rides, the latest first, each once:
    // the arrivals within the longest wait before them take a ride more.
    std::swap(level, next);
    reachTakesRideMore_ = ride + 1 < rides;
    OrderLatestFirst(level, next);
    next.clear();
    found += level.size();
    ResetListed(s_.ReachScanned, s_.ReachScannedSet, static_cast<size_t>(placeCount_) * levels,
                INT32_MAX);
    size_t placeTimetable = 0;
    for (auto const& [time, node] : level) {
      if (found + next.size() > timesAtMost || StopAsked()) return true;
      int32_t& scanned = s_.ReachScanned[static_cast<size_t>(node)];
      const int32_t from = std::max(reachFirst_, time - reachWait_);
      const int32_t upTo = std::min(time, scanned - 1);
      if (scanned == INT32_MAX) s_.ReachScannedSet.push_back(node);
      scanned = std::min(scanned, from);
      if (upTo < from) continue;
      const int via = node / placeCount_;
      const int32_t place = node - via * placeCount_;
      while (placeTimetable + 1 < takingPart_.size() &&
             Place(takingPart_[placeTimetable + 1], 0) <= place)
        ++placeTimetable;
      while (placeTimetable > 0 && Place(takingPart_[placeTimetable], 0) > place) --placeTimetable;
      const int32_t tt = takingPart_[placeTimetable];
      const int32_t station = place - Place(tt, 0);
      // No label sits where no ride may be left.
      if (Alighting(tt, station) != 0) arrivals(tt, station, from, upTo, via);
      if (windowReached_) return true;
    }
  }
  return false;
}

}  // namespace
}  // namespace qo
