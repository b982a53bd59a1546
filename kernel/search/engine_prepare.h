#pragma once
// What a pass sets up before its rounds: the timetables taking part, the
// ends and their times, ride levels, lower bounds and the look-ahead.
#include "search/engine_pass.h"

namespace qo {
namespace {

template <bool kBackward>
void EnginePass<kBackward>::PrepareTimetables() {
  viaCount_ = std::clamp(run_.Request.ViaCount, 0, kMaxViaPoints);
  if (call_.ComputeBounds) ComputeSearchCorridor(context_, run_);
  for (int32_t tt : takingPart_) {
    TimetableRecord& t = Record(tt);
    if (SearchStateOf(t).Marks.Alighting.size() != t.StationCount ||
        SearchStateOf(t).Marks.Target.size() != t.StationCount) {
      ComputeSearchCorridor(context_, run_);
      break;
    }
  }
  for (int32_t tt : takingPart_) {
    TimetableRecord& t = Record(tt);
    EngineScratch& ts = PrepareEngineScratch(t, viaCount_ + 1, maxChanges_ + 1);
    ts.KeptChainEntries = s_.KeptChainEntries;
    // Where every type passes, the stored type words answer whatever the
    // station, and whether a train runs on a day is kept.
    ts.RunsByTrain = (DayTypesOf(t).Filter.TypeMask & t.TrainTypeMask) == t.TrainTypeMask;
    const auto runs = static_cast<size_t>(ts.Trains) * EngineScratch::kRunDays;
    ResetListed(ts.Runs, ts.RunsSet, runs, uint8_t{0});
    s_.HeldScratch[static_cast<size_t>(tt)] = &ts;
    s_.HeldMarks[static_cast<size_t>(tt)] = &SearchStateOf(Record(tt)).Marks;
  }
  if constexpr (kBackward) MarkEnds();
  destTimetable_ = -1;
  for (SearchStation const& p : Ends()) {
    if (!p.timetable || !TakesPart(*p.timetable) || p.station < 0) continue;
    destTimetable_ = context_.IndexOf(p.timetable);
    destStation_ = p.station;
    break;
  }
  for (SearchStation const& p : Origins()) {
    if (!p.timetable || !TakesPart(*p.timetable) || p.station < 0) continue;
    EngineScratch& ts = *SearchStateOf(*p.timetable).Engine;
    ArrivalProfile& profile = ts.Profile(0, p.station);
    if (profile.Empty()) {
      profile.Start(ts.ProfileEntries, windowTime_);
      ts.TouchedProfiles.push_back(p.station);
      // A journey does not come back to its start to walk on from there.
      ts.InsertRide(0, p.station, ProfileKey(windowTime_, 0), ArrivalProfile::kNoTimeDeparture);
    }
  }
}

// A journey ends with a ride left at an end station (a walk never ends
// there): forward a train that arrives there without refusing alighting,
// backward one that departs from there without refusing boarding.
template <bool kBackward>
bool EnginePass<kBackward>::EndsServed() {
  for (SearchStation const& p : Ends()) {
    if (!p.timetable || !TakesPart(*p.timetable) || p.station < 0) continue;
    const int32_t tt = context_.IndexOf(p.timetable);
    if (p.station >= Scratch(tt).Stations) return true;
    if (EndUse(tt, p.station) & (kBackward ? kEndMayBoard : kEndMayAlight)) return true;
  }
  return false;
}

// Known once per loaded timetable and station, from every train that
// calls there, on any day.
template <bool kBackward>
uint8_t EnginePass<kBackward>::EndUse(int32_t tt, int32_t station) {
  EngineScratch& ts = Scratch(tt);
  if (ts.EndUse.size() != static_cast<size_t>(ts.Stations))
    ts.EndUse.assign(static_cast<size_t>(ts.Stations), 0);
  uint8_t& use = ts.EndUse[static_cast<size_t>(station)];
  if (use & kEndUseKnown) return use;
  use = kEndUseKnown;
  StationEventList events = SelectStationEvents(Record(tt), static_cast<uint16_t>(station));
  for (int32_t i = 0; i < events.count; ++i) {
    StopList stops = Stops(tt, events.At(i).Train());
    for (int32_t j = 0; j < stops.count; ++j) {
      if (stops.Station(j) != station) continue;
      const uint16_t flags = stops.Time(j);
      if (j > 0 && stops.Station(j - 1) != station && !RefusesAlighting(flags))
        use |= kEndMayAlight;
      if (j + 1 < stops.count && stops.Station(j + 1) != station && !RefusesBoarding(flags))
        use |= kEndMayBoard;
    }
    if ((use & (kEndMayAlight | kEndMayBoard)) == (kEndMayAlight | kEndMayBoard)) break;
  }
  return use;
}

// The fewest rides from a station to an end bound what a pass must look
// at once it has grown (see the rounds);
// a later window of the same search has them from its start, and finds
// nothing when no origin is near enough.
template <bool kBackward>
bool EnginePass<kBackward>::OriginWithinRides() {
  rideLevels_ = nullptr;
  rideLevelsWanted_ = destTimetable_ >= 0;
  // With the bounds switched off, the levels an earlier search kept are
  // off too: a search without bounds is what the bounds are checked by.
  if (!rideLevelsWanted_ || context_.LabelsBeforeLowerBounds == SIZE_MAX) return true;
  // One timetable's places are its stations.
  const bool single = takingPart_.size() == 1;
  std::vector<int32_t>& ends = s_.RideEnds;
  ends.clear();
  for (SearchStation const& p : Ends())
    if (const int32_t tt = TakingTimetable(p); tt >= 0) ends.push_back(Place(tt, p.station));
  std::vector<uint8_t> const* kept =
      single ? KeptEndRideLevels(Record(destTimetable_), ends, kBackward)
             : KeptSetEndRideLevels(PlacesOfPass(), s_.Bounds, ends, kBackward);
  if (!kept) return true;
  UseRideLevels(kept->data());
  for (SearchStation const& p : Origins()) {
    const int32_t tt = TakingTimetable(p);
    if (tt < 0) continue;
    const auto at = static_cast<size_t>(Place(tt, p.station));
    if (at < kept->size() && (*kept)[at] <= maxChanges_ + 1) return true;
  }
  return false;
}

// Whether a train leaves an origin within the window itself, not only
// within its slack. A journey starts with a ride from an origin, and one
// that leaves after the window is handed out by the search's last window
// alone (see CleanUpConnectionList): where no train that runs leaves an
// origin by the window's end, any other window finds nothing it keeps,
// whichever strategy's passes follow, and need not be searched. Asked of
// every origin, also of those the pass leaves out, and without the change
// time callback, so that it may find a departure that leads nowhere,
// never miss one.
template <bool kBackward>
bool EnginePass<kBackward>::DepartsWithinWindow() {
  if (call_.LastWindow || context_.WindowsWithoutDeparture) return true;
  for (SearchStation const& from : Origins()) {
    const int32_t tt = TakingTimetable(from);
    if (tt < 0) continue;
    const auto station = static_cast<uint16_t>(from.station);
    const StationEventList events = SelectStationEvents(Record(tt), station);
    bool found = false;
    ScanEvents(events, windowTime_ + std::max(from.minutes, 0), endMarker_ - 1,
               [&](StationEvent const& ev, int32_t day, int32_t time, int32_t) {
                 found = !HandedOutBefore(time) && Runs(tt, day, ev, station);
                 return !found;
               });
    if (found) return true;
  }
  return false;
}

// Per via level: to the end stations once every via point is passed,
// before that over the next via point first. Those cost a search per via
// point, worth it only while the pass has found nothing at its first end
// (what it finds there bounds it by time): until then, and where they are
// not worth it, the levels to the end stand for them.
template <bool kBackward>
void EnginePass<kBackward>::PrepareRideLevels() {
  const bool single = takingPart_.size() == 1;
  TimetableRecord& t = Record(destTimetable_);
  std::vector<uint8_t> const& after =
      single ? EndRideLevels(t, s_.RideEnds, kBackward)
             : SetEndRideLevels(PlacesOfPass(), s_.Bounds, s_.RideEnds, kBackward);
  if (!rideLevels_) UseRideLevels(after.data());
  viaRideLevelsKnown_ = viaCount_ == 0;
  if (viaCount_ == 0 || !Scratch(destTimetable_).Profile(viaCount_, destStation_).Empty()) return;
  OverViaPoints(after, s_.ViaRideLevels, s_.ViaRideLevelsFrom, viaRideLevels_,
                [&](auto const& near, auto const& next, auto& level) {
                  if (single)
                    ViaRideLevels(t, near, kBackward, next, level);
                  else
                    SetViaRideLevels(PlacesOfPass(), s_.Bounds, near, kBackward, next, level);
                });
  viaRideLevelsKnown_ = true;
}

template <bool kBackward>
typename EnginePass<kBackward>::EndLimits EnginePass<kBackward>::WorkOutLimits(
    int32_t originDeparture, LabelPool::HeldLimits* held) {
  const int32_t key =
      Scratch(destTimetable_).Profile(viaCount_, destStation_).Query(originDeparture);
  const int32_t ahead = ForDeparture(ahead_, originDeparture);
  // A journey may still arrive as early as the look ahead found: the bound
  // is the minute after.
  EndLimits limits;
  limits.Bound = std::min(key == kNoKey ? kNoBound : KeyArrival(key),
                          ahead == kNoBound ? kNoBound : ahead + 1);
  EndBy(originDeparture, key, ahead, limits);
  if (originDeparture >= endMarker_ && SlackBounded()) {
    const int32_t lastFound = LastDepartureFound();
    limits.Bound = std::min(limits.Bound, SlackBound(lastFound));
    limits.ByLater = std::min(limits.ByLater, SlackByLater(lastFound));
  }
  if (held) *held = {limitsStamp_, limits.Bound, limits.By, limits.ByLater};
  return limits;
}

// A journey that leaves after the window is handed out only where it
// arrives earlier than every journey of the window, or in the last window
// where the window has none of its own; else it only beats journeys of
// the window (see CleanUpConnectionList). Once the window has one, every
// journey of it arrives by the later of the first end's found arrival for
// the window's last departure and the latest it found so far: from round
// 1 on, the rides of a journey found from now on stop at the first end's
// found arrival for its departure, which is no later (round 0 and a
// search without the limits on the ends bound no ride, and counting
// kilometres a later arrival may be shorter). What the look ahead found
// there the round finds too: until it does, that bounds them in its stead.
// A journey after the window that arrives after that beats none of them
// and is never handed out. Outside the last window its labels are left; a
// tie still beats.
template <bool kBackward>
int32_t EnginePass<kBackward>::SlackBound(int32_t lastFound) {
  if (windowLatest_ == kNoBound) return kNoBound;
  const int32_t found = std::min(lastFound, ForDeparture(ahead_, LastWindowDeparture()));
  return found == kNoBound ? kNoBound : std::max(found, windowLatest_) + 1;
}

// Whether the slack's labels are bounded at all (see SlackBound).
template <bool kBackward>
bool EnginePass<kBackward>::SlackBounded() const {
  return context_.SlackBounds && !call_.LastWindow && round_ > 0 && parms_.LimitOnTarget &&
         !distanceMode_;
}

// The first end's found arrival for the window's last departure
// (kNoBound: none), which both of the slack's bounds read.
template <bool kBackward>
int32_t EnginePass<kBackward>::LastDepartureFound() {
  const int32_t key =
      Scratch(destTimetable_).Profile(viaCount_, destStation_).Query(LastWindowDeparture());
  return key == kNoKey ? kNoBound : KeyArrival(key);
}

// The same for the labels of a journey after the window that reaches an
// end only in a later round: the window's journeys of that round and
// after arrive by what the first end found for the window's last
// departure, or by what a look of this round saw the next one find there
// (see LookAheadOfNextRound), whichever is earlier; what a journey after
// the window finds past that beats none of them. The round's own journeys
// it cannot beat: they take fewer rides. It is handed out only where it
// arrives earlier than every journey of the window: where the window has
// none yet, the bound holds only if one arrives by it in the end (see
// SlackKept), and the pass runs again without it if none does. Not so in
// a late pass: there the window's journeys are more often beaten by those
// after it, and a pass run again costs more than the bound saves.
template <bool kBackward>
int32_t EnginePass<kBackward>::SlackByLater(int32_t lastFound) {
  if (windowLatest_ == kNoBound && (!looksWithinRounds_ || call_.LateLabels)) return kNoBound;
  const int32_t next = ForDeparture(s_.AheadNext, LastWindowDeparture());
  if (windowLatest_ == kNoBound) {
    // What the first end found so far is a journey after the window: the
    // window's own would seldom arrive by it.
    if (next != kNoBound) slackHeldBy_ = std::min(slackHeldBy_, next);
    return next;
  }
  const int32_t found = std::min(lastFound, next);
  return found == kNoBound ? kNoBound : std::max(found, windowLatest_);
}

// Whether the window has a journey that arrives by the earliest bound
// SlackByLater set while it had none, read off the ends' chains as the
// pass hands them out (see Extract). Where it has none at all, the slack's
// journeys are left (outside the last window) whatever they are, but they
// may have beaten a label that a late pass keeps: that pass must still be
// asked for. Outside the last window only a journey of the window asks
// for it (see NoteLateMayHelp), and the bound leaves labels of the slack
// alone: run again without it, the pass would beat more of the window's
// labels, each one the bounded pass carried on from with every departure
// a late label could take, finding nothing of the window. So the pass is
// not run again there.
template <bool kBackward>
bool EnginePass<kBackward>::SlackKept() {
  if (slackHeldBy_ == kNoBound) return true;
  if (windowLatest_ == kNoBound) return lateMayHelp_ || LateForWindowOnly();
  const int last = std::min(round_ - 1, maxChanges_);
  // A label taken over by another journey (see Trace) hands out nothing.
  auto byBound = [&](ChainEntry const& entry) {
    return s_.At(entry.Label).OriginDeparture == entry.OriginDeparture &&
           entry.OriginDeparture < endMarker_ && KeyArrival(entry.Key) <= slackHeldBy_;
  };
  for (int32_t tt : takingPart_)
    if (!ForEachEndEntry(tt, last, [&](ChainEntry const& entry) { return !byBound(entry); }))
      return true;
  return false;
}

// A journey ends where a ride reaches an end station, at one of the
// station's own times. In round 1 and later a journey improves on what an
// end station found only by an earlier arrival (its profile keys carry no
// distance then; one found in this round still does, and one as early
// with less walking improves it), so it must be at some end station by the
// last of its times before the arrival found there: when the ends are
// served a few times an hour, that prunes all the labels too late for the
// next one and not just for the one already found. Counting kilometres (a
// shorter way improves too), with more than kMaxTimedEnds end stations, a
// station that is also the same station of another timetable (its
// arrivals come from there too), or when a time-zone step takes a ride
// back in time, the bound stays the first end's found arrival alone.
template <bool kBackward>
void EnginePass<kBackward>::PrepareEndTimes() {
  endsByTimes_ = false;
  toEndKnown_ = false;
  toEndWanted_ = false;
  aheadWanted_ = false;
  ahead_.clear();
  s_.AheadNext.clear();
  s_.AheadPromised.clear();
  // The stamps go on from pass to pass, so that no entry of an earlier
  // pass is taken for one of this.
  if (s_.Limits.size() != kWindowMinutes || s_.LimitsStamp > (1 << 30)) {
    s_.Limits.assign(kWindowMinutes, LabelPool::HeldLimits{});
    s_.LimitsStamp = 0;
  }
  ++s_.LimitsStamp;
  endStations_.clear();
  endTimes_.clear();
  endTimeStarts_.clear();
  if (!parms_.LimitOnTarget || distanceMode_ || destTimetable_ < 0) return;
  // Where no train steps back in time, the lower bounds hold: without the
  // ends' times a journey must still be at an end by the first end's found
  // arrival.
  toEndWanted_ = reach_.StepBack == 0;
  lowerBoundsAfter_ = context_.LabelsBeforeLowerBounds;
  for (SearchStation const& p : Ends()) {
    if (!p.timetable || !TakesPart(*p.timetable) || p.station < 0) continue;
    const std::pair<int32_t, int32_t> end{context_.IndexOf(p.timetable), p.station};
    if (std::find(endStations_.begin(), endStations_.end(), end) != endStations_.end()) continue;
    bool shared = false;
    ForEachRingMember(end.first, end.second, [&](int32_t otherTt, int32_t) {
      shared = shared || (otherTt != end.first && Takes(otherTt));
    });
    if (shared || endStations_.size() == kMaxTimedEnds) {
      endStations_.clear();
      return;
    }
    endStations_.push_back(end);
  }
  if (reach_.StepBack > 0) return;
  endsByTimes_ = true;
  endTimesKnown_ = false;
  // The look ahead rides as the round will; a change-time callback would
  // be asked twice.
  aheadWanted_ = kBackward || !run_.Settings.ChangeFun;
}

// The ends' times, when a bound first asks for them (a pass that finds
// its journeys in round 0 never does). An end no ride reaches within the
// pass's reach bounds nothing.
template <bool kBackward>
void EnginePass<kBackward>::CollectEndTimes() {
  size_t kept = 0;
  for (size_t k = 0; k < endStations_.size(); ++k) {
    const auto start = static_cast<int32_t>(endTimes_.size());
    EndTimesWithinReach(reach_, kBackward, Record(endStations_[k].first), endStations_[k].second,
                        endTimes_);
    if (static_cast<int32_t>(endTimes_.size()) == start) continue;
    endStations_[kept++] = endStations_[k];
    endTimeStarts_.push_back(start);
  }
  endStations_.resize(kept);
  endTimeStarts_.push_back(static_cast<int32_t>(endTimes_.size()));
  endTimesKnown_ = true;
  endsByTimes_ = kept > 0;
  ++limitsStamp_;
}

// The latest time on the pass's scale a label of a journey that left the
// origin at `originDeparture` may have and still lead to an improvement at
// an end station (kNoBound: none is known, kNoEndTime: it cannot). Where
// an end has found nothing for the departure yet, the first end's found
// arrival still bounds every journey, as it does the labels themselves;
// so does the arrival the look ahead found there (`ahead`), which a
// journey may still equal. Into `limits.By`, and into `limits.ByLater`
// the same for a label that reaches an end only in a later round, a ride
// on at the earliest: by then the round has found what the look ahead
// found, and the ends' keys carry no distance (see DropDistances), so
// such a journey improves on them only by an earlier arrival.
template <bool kBackward>
void EnginePass<kBackward>::EndBy(int32_t originDeparture, int32_t firstKey, int32_t ahead,
                                  EndLimits& limits) {
  limits.By = limits.ByLater = kNoBound;
  if (round_ == 0 || (!endsByTimes_ && !toEndWanted_)) return;
  if (endsByTimes_ && !endTimesKnown_) {
    CollectEndTimes();
    if (!endsByTimes_ && !toEndWanted_) return;
  }
  // The last of the end's times before an arrival.
  auto lastBefore = [&](size_t k, int32_t arrival) {
    auto const begin = endTimes_.begin() + endTimeStarts_[k];
    auto const later = std::lower_bound(begin, endTimes_.begin() + endTimeStarts_[k + 1], arrival);
    return later == begin ? kNoEndTime : *(later - 1);
  };
  const int32_t next = ForDeparture(s_.AheadNext, originDeparture);
  int32_t by = endsByTimes_ ? kNoEndTime : kNoBound;
  int32_t byLater = by;
  for (size_t k = 0; endsByTimes_ && k < endStations_.size(); ++k) {
    auto const [tt, station] = endStations_[k];
    const bool first = tt == destTimetable_ && station == destStation_;
    const int32_t key =
        first ? firstKey : Scratch(tt).Profile(viaCount_, station).Query(originDeparture);
    // What the look ahead found there is still to be found: a journey may
    // arrive as early.
    const int32_t still = first ? ahead : kNoBound;
    // What the first pass found there by the next round, the late pass
    // finds again by then, and so does the next round what this one's
    // labels were seen to reach (see LookAheadOfNextRound); one as early
    // may take its place.
    const int32_t again =
        first ? std::min(ForDeparture(s_.FoundByNextRound, originDeparture), next) : kNoBound;
    const int32_t laterBeaten = again == kNoBound ? still : std::min(still, again + 1);
    if (key == kNoKey && laterBeaten == kNoBound) {
      by = byLater = kNoBound;
      break;
    }
    const int32_t arrival = key == kNoKey ? kNoBound : KeyArrival(key);
    const int32_t endBy = key != kNoKey && (key & 0xFFFF) == 0 ? lastBefore(k, arrival) : arrival;
    by = std::max(by, std::min(endBy, still));
    byLater = std::max(byLater, lastBefore(k, std::min(arrival, laterBeaten)));
  }
  auto capped = [&](int32_t bound) {
    if (firstKey != kNoKey) bound = std::min(bound, KeyArrival(firstKey));
    return std::min(bound, ahead);
  };
  limits.By = capped(by);
  limits.ByLater = std::min(capped(byLater), next);
}

// A late pass runs the window its first pass ran: each journey that pass
// ended at the first end in a round, this pass finds in that round too, or
// one at least as good. From the round before on, a label that reaches an
// end only a round later is bounded by it (see EndBy), as it would be once
// the round has found it; an arrival as early is kept, since it may be
// the one the pass finds first.
template <bool kBackward>
void EnginePass<kBackward>::NoteFirstPassEnds() {
  std::vector<int32_t>& found = s_.FoundByNextRound;
  found.clear();
  if (!call_.LateLabels || s_.FirstPassEnds.empty()) return;
  found.assign(kWindowMinutes, kNoBound);
  for (LabelPool::FirstPassEnd const& end : s_.FirstPassEnds) {
    const int32_t at = WindowSlot(end.OriginDeparture);
    if (end.Timetable == destTimetable_ && end.Station == destStation_ && end.Round <= round_ + 1 &&
        at >= 0)
      found[static_cast<size_t>(at)] = std::min(found[static_cast<size_t>(at)], end.Arrival);
  }
  BoundEarlierDepartures(found);
}

// Per via level: to the end stations once every via point is passed,
// before that over the next via point first.
template <bool kBackward>
void EnginePass<kBackward>::PrepareLowerBounds() {
  toEndKnown_ = true;
  // The ends whose times bound the pass (those a ride reaches), else all.
  std::vector<std::pair<int32_t, int32_t>>& ends = s_.LowerBoundEnds;
  ends.clear();
  if (endsByTimes_) {
    ends = endStations_;
  } else {
    for (SearchStation const& p : Ends())
      if (const int32_t tt = TakingTimetable(p); tt >= 0) ends.emplace_back(tt, p.station);
  }
  if (takingPart_.size() > 1) {
    PrepareSetLowerBounds();
    return;
  }
  TimetableRecord& t = Record(destTimetable_);
  std::vector<int32_t>& stations = s_.EndStationNumbers;
  stations.clear();
  for (auto const& end : ends) stations.push_back(end.second);
  std::vector<int32_t> const& after = EndLowerBounds(t, stations, kBackward);
  toEnd_[viaCount_] = after.data();
  OverViaPoints(after, s_.ViaToEnd, s_.ViaToEndFrom, toEnd_,
                [&](auto const& near, auto const& next, auto& level) {
                  ViaLowerBounds(t, near, kBackward, next, level);
                });
}

// Over several timetables the stations of each follow those of the one
// before; a journey goes from one to another where they share a station
// or over a link.
template <bool kBackward>
void EnginePass<kBackward>::PrepareSetLowerBounds() {
  std::vector<int32_t>& seeds = s_.EndStationNumbers;
  seeds.clear();
  for (auto const& [tt, station] : s_.LowerBoundEnds) seeds.push_back(Place(tt, station));
  SetPlaces const& set = PlacesOfPass();
  FindSetEndLowerBounds(set, s_.Bounds, seeds, kBackward);
  toEnd_[viaCount_] = s_.Bounds.ToEnd.data();
  OverViaPoints(s_.Bounds.ToEnd, s_.ViaToEnd, s_.ViaToEndFrom, toEnd_,
                [&](auto const& near, auto const& next, auto& level) {
                  SetViaLowerBounds(set, s_.Bounds, near, kBackward, next, level);
                });
}

// The timetables taking part as one (see SetPlaces): made when a bound
// first asks, kept for the next passes over the same timetables.
template <bool kBackward>
SetPlaces const& EnginePass<kBackward>::PlacesOfPass() {
  SetPlaces& set = s_.Places;
  const uint32_t generation = context_.Index.DataGeneration;
  if (set.Generation == generation && set.TakingPart == takingPart_ && !set.Bases.empty())
    return set;
  // Passes of both directions share the places and what is built over
  // them: the number goes on from the last layout, whichever pass made it.
  ++set.Layout;
  set.Generation = generation;
  set.TakingPart = takingPart_;
  set.Timetables.clear();
  set.Bases.clear();
  set.Same.clear();
  set.Links.clear();
  for (int32_t tt : takingPart_) {
    set.Timetables.push_back(&Record(tt));
    set.Bases.push_back(Place(tt, 0));
  }
  set.Bases.push_back(placeCount_);
  for (int32_t tt : takingPart_) {
    for (int32_t station = 0; station < static_cast<int32_t>(Record(tt).StationCount); ++station) {
      // Each pair once: from the timetable listed first in the set.
      ForEachRingMember(tt, station, [&](int32_t otherTt, int32_t other) {
        if (otherTt > tt && Takes(otherTt) && other >= 0 &&
            other < static_cast<int32_t>(Record(otherTt).StationCount))
          set.Same.emplace_back(Place(tt, station), Place(otherTt, other));
      });
      ForEachCrossLink(tt, station, [&](int32_t otherTt, int32_t other, int32_t minutes) {
        // A link of negative minutes leads nowhere, as in the search.
        if (otherTt > tt && Takes(otherTt) && minutes >= 0 &&
            other < static_cast<int32_t>(Record(otherTt).StationCount))
          set.Links.push_back({Place(tt, station), Place(otherTt, other), minutes});
        return true;
      });
    }
  }
  return set;
}

// Until a round reaches the first end, nothing bounds the journeys that
// have not arrived there yet, and the round's stations go in the order of
// their numbers (which decides between journeys as good as each other).
// So before it, the rides of the round from the stations nearest the end
// (of those that a train calling there calls at) look ahead: what they
// find there the round will find too, and bounds the others from the
// start. They change nothing else.
template <bool kBackward>
void EnginePass<kBackward>::LookAhead() {
  if (!aheadWanted_ || stopped_) return;
  if (!toEndKnown_) {
    if (s_.LabelCount <= lowerBoundsAfter_) return;
    if (!endTimesKnown_) CollectEndTimes();
    if (!endsByTimes_) return;
    PrepareLowerBounds();
  }
  const int32_t tt = destTimetable_;
  EngineScratch& ts = Scratch(tt);
  if (ahead_.empty()) {
    // The trains that call at the end, and the stations they call at:
    // from no other station of its timetable does a ride of the round
    // reach the end (the look ahead leaves the other timetables alone).
    aheadTrains_.assign(static_cast<size_t>(ts.Trains), 0);
    aheadFeeders_.assign(static_cast<size_t>(ts.Stations), 0);
    StationEventList events = SelectStationEvents(Record(tt), static_cast<uint16_t>(destStation_));
    for (int32_t i = 0; i < events.count; ++i) {
      const uint32_t train = events.At(i).Train();
      if (train >= aheadTrains_.size() || aheadTrains_[train]) continue;
      aheadTrains_[train] = 1;
      StopList stops = Stops(tt, train);
      for (int32_t j = 0; j < stops.count; ++j)
        aheadFeeders_[static_cast<size_t>(stops.Station(j))] = 1;
    }
    ahead_.assign(kWindowMinutes, kNoBound);
  }
  std::vector<int32_t>& table = AheadTable();
  if (table.empty()) table.assign(kWindowMinutes, kNoBound);
  std::vector<std::pair<int32_t, int32_t>>& near = s_.AheadStations;
  near.clear();
  ts.StationsWithChain(round_ - 1, s_.AheadRound);
  for (int32_t station : s_.AheadRound) {
    if (!aheadFeeders_[static_cast<size_t>(station)]) continue;
    int32_t least = kNoBound;
    for (int via = 0; via <= viaCount_; ++via)
      least = std::min(least, toEnd_[via][static_cast<size_t>(Place(tt, station))]);
    if (least < kEndUnreachable) near.emplace_back(least, station);
  }
  const size_t n = std::min(near.size(), kAheadStations);
  std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(n), near.end());
  for (size_t i = 0; i < n && !stopped_; ++i) {
    const int32_t station = near[i].second;
    SnapshotChain(tt, station);
    ProcessChain(tt, station, tt, station,
                 SelectStationEvents(Record(tt), static_cast<uint16_t>(station)), true, true);
  }
  BoundEarlierDepartures(table);
  ++limitsStamp_;
}

// A round that grows large is bounded by nothing until the next one looks
// ahead, and in a search whose journeys all take one ride more than the
// round's it makes most of its labels for nothing: the next round finds
// journeys that arrive hours before they do. So as its labels grow, the
// round looks ahead from its own labels as the next round will (the next
// round's chains are those the round is making): what that finds, the next
// round finds too, or one as early (see KeptPromise), and it bounds the
// labels of the round that reach an end only in a later round (see EndBy).
// The next round looks again from the chains as the round left them.
template <bool kBackward>
void EnginePass<kBackward>::LookAheadOfNextRound() {
  nextLookAhead_ = LaterBy(s_.LabelCount, context_.LabelsBetweenLooksAhead);
  if (round_ >= maxChanges_) return;
  ++round_;
  aheadOfNextRound_ = true;
  LookAhead();
  aheadOfNextRound_ = false;
  --round_;
}

// Whether the round found at the first end, for each departure of the
// window, a journey as early as the round before saw its labels reach
// (see LookAheadOfNextRound). A label the round before looked ahead from
// may have been beaten later in that round by one that cannot wait for the
// train it took; then the next round may not find that journey, and the
// labels it bounded were left for nothing.
template <bool kBackward>
bool EnginePass<kBackward>::KeptPromise() {
  std::vector<int32_t>& promised = s_.AheadPromised;
  if (promised.empty()) return true;
  ArrivalProfile const& end = Scratch(destTimetable_).Profile(viaCount_, destStation_);
  for (size_t i = 0; i < promised.size(); ++i) {
    if (promised[i] == kNoBound) continue;
    const int32_t key = end.Query(windowTime_ + static_cast<int32_t>(i));
    if (key == kNoKey || KeyArrival(key) > promised[i]) return false;
  }
  promised.clear();
  return true;
}

}  // namespace
}  // namespace qo
