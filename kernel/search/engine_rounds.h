#pragma once
// The rounds of a pass: boarding at the origins, the stations' chains,
// rides, walks and labels.
#include "search/engine_pass.h"
#include "search/gallop_search.h"

namespace qo {
namespace {

template <bool kBackward>
int EnginePass<kBackward>::Run() {
  // The progress shows the window as asked and the steps of the changes
  // set, also for a direct search (which runs fewer of them).
  const int changes = std::clamp(parms_.MaxChanges, 0, kMaxChanges);
  maxChanges_ = call_.ChangesAllowed ? changes : 0;
  windowTime_ = Scaled(run_.WindowMinute);
  interval_ = run_.WindowLength;
  if (call_.ReportProgress && !passShown_) context_.Control.BeginPass(run_.WindowMinute, changes);
  // A stop asked before the pass began leaves the list as it is.
  if (run_.Request.From.empty() || run_.Request.To.empty() || StopAsked())
    return static_cast<int>(list_.size());
  // Without changes, where an earlier pass of the search found that no
  // train of an origin calls at an end (EndTrainAtOrigin), this window
  // finds nothing either: it shows its steps and sets nothing up.
  if (maxChanges_ == 0 && !run_.EndTrainAtOrigin &&
      run_.EndTrainsSearch == context_.Control.Searches()) {
    Step();
    Phase(PhaseStartLabelled);
    Step();
    Phase(PhaseExtracting);
    Step();
    return static_cast<int>(list_.size());
  }

  SearchCounters& counters = context_.Counters;
  int64_t clock = SearchClockNanoseconds();
  setUp_ = true;
  takingPart_.clear();
  takes_.assign(context_.Set.size(), 0);
  s_.HeldScratch.assign(context_.Set.size(), nullptr);
  s_.HeldMarks.assign(context_.Set.size(), nullptr);
  s_.HeldMaxWaits.clear();
  for (TimetableRecord* t : context_.Set) s_.HeldMaxWaits.push_back(GetMaxChangeTime(*t));
  for (size_t i = 0; i < context_.Set.size(); ++i) {
    if (!TakesPart(*context_.Set[i])) continue;
    takingPart_.push_back(static_cast<int32_t>(i));
    takes_[i] = 1;
  }
  placeBase_.assign(context_.Set.size(), 0);
  placeCount_ = 0;
  for (int32_t tt : takingPart_) {
    placeBase_[static_cast<size_t>(tt)] = placeCount_;
    placeCount_ += static_cast<int32_t>(Record(tt).StationCount);
  }
  // A search that has grown may pay for looking whether a window can
  // reach an end (see WindowReachesEnd); the first pass of a search starts
  // the count.
  s_.LargestPass =
      call_.LateLabels || call_.EmptyBefore ? std::max(s_.LargestPass, s_.LabelCount) : 0;
  s_.ResetLabels();
  if (!call_.LateLabels) s_.FirstPassEnds.clear();
  PrepareTimetables();
  distanceMode_ = run_.DistanceMode;
  // Without kilometres a journey's distance is its walks' only.
  distanceLimit_ = run_.DistanceMode ? run_.DistanceLimit : 0;
  preferTrains_ = run_.PreferTrains;
  reach_ = ReachOfPass(context_.Set, run_, kBackward, maxChanges_);
  PrepareEndTimes();
  const int64_t prepared = SearchClockNanoseconds();
  counters.PrepareNanoseconds += prepared - clock;
  Step();
  Phase(PhaseStartLabelled);
  endMarker_ =
      windowTime_ + interval_ + ((kBackward ? call_.ContinueLater : call_.ContinueEarlier) ? 0 : 1);

  // Round 0, from each distinct origin timetable in the order first named.
  round_ = 0;
  std::vector<int32_t>& fromTimetables = s_.FromTimetables;
  fromTimetables.clear();
  for (SearchStation const& p : Origins()) {
    const int32_t tt = context_.IndexOf(p.timetable);
    if (p.timetable && TakesPart(*p.timetable) && p.station >= 0 &&
        std::find(fromTimetables.begin(), fromTimetables.end(), tt) == fromTimetables.end())
      fromTimetables.push_back(tt);
  }
  // Where no train may be left at any end station, no journey ends there,
  // in this window or any other; nor where none runs within the pass's
  // reach. A window after one that found nothing, and a late pass, are
  // first looked at back from the ends, once each (a window's late pass
  // after its first pass looked). Whether a train of an origin calls at an
  // end comes before the look at the ends' days: it is known for the
  // search's other windows, and most direct searches that find nothing
  // stop there. A window other than the last from whose origins no train
  // leaves within it keeps nothing it would find.
  // A late pass of a window other than the last is first looked at for
  // the journeys of its window alone (see LookBeforeLatePass).
  bool hopeless = !EndsServed() || !OriginWithinRides() || !EndTrainAtOrigin() ||
                  !EndWithinReach(run_, kBackward, reach_) || !DepartsWithinWindow();
  if (!hopeless && s_.LargestPass >= context_.LabelsBeforeWindowReach) {
    const LateLook late =
        call_.LateLabels && !call_.LastWindow ? LookBeforeLatePass() : LateLook::NotKnown;
    hopeless = late == LateLook::NoDeparture ||
               (late == LateLook::NotKnown && call_.LateLabels != call_.EmptyBefore &&
                !WindowReachesEnd());
    // The rounds after those rides find no journey of the window that the
    // first pass's do not beat or the first end's arrival of them does not
    // cut; most of a late pass's labels are made there.
    if (late == LateLook::WithinFewerRides) maxChanges_ = lateRides_ - 1;
  }
  for (int32_t tt : fromTimetables) {
    if (hopeless || stopped_ || StopAsked()) break;
    StartFromOrigin(tt);
  }
  stopped_ = stopped_ || StopAsked();
  Step();

  for (round_ = 1; round_ <= maxChanges_ && !stopped_ && !hopeless; ++round_) {
    // Out of time: what the finished rounds found is handed out.
    if (context_.Control.IsTimeUp()) break;
    for (int32_t tt : takingPart_)
      Scratch(tt).ForEachTouchedProfile([](ArrivalProfile& p) { p.DropDistances(); });
    NoteFirstPassEnds();
    ++limitsStamp_;
    KeepLateBeforeRound();
    std::swap(s_.AheadPromised, s_.AheadNext);
    s_.AheadNext.clear();
    LookAhead();
    nextLookAhead_ = LaterBy(s_.LabelCount, context_.LabelsBetweenLooksAhead);
    // A grown pass leaves the stations too many rides from an end.
    if (rideLevelsWanted_ && !viaRideLevelsKnown_ &&
        s_.LabelCount > context_.LabelsBeforeLowerBounds)
      PrepareRideLevels();
    WalkOnFromKept();
    const int ridesLeft = maxChanges_ - round_ + 1;
    for (int32_t tt : takingPart_) {
      EngineScratch& ts = Scratch(tt);
      uint8_t const* const levels = rideLevels_ ? rideLevels_ + Place(tt, 0) : nullptr;
      std::vector<int32_t>& stations = s_.RoundStations;
      ts.StationsWithChain(round_ - 1, stations);
      for (size_t k = 0; k < stations.size() && !stopped_; ++k) {
        const int32_t station = stations[k];
        if (levels && levels[station] > ridesLeft) continue;
        ProcessStation(tt, station);
        // A chain the round has taken up is read again only at an end,
        // where the journeys are read off it: elsewhere its room goes to
        // the chains the round makes, so a round over most of a network
        // does not hold the chains of the one before it as well.
        if (!Target(tt, station)) ts.DropChain(ts.Chain(round_ - 1, station));
        if (s_.LabelCount >= nextLookAhead_ && looksWithinRounds_) LookAheadOfNextRound();
        if (StopAsked()) stopped_ = true;
      }
      ts.GiveBackFreeRuns();
      if (stopped_) break;
    }
    if (!stopped_ && !KeptPromise()) {
      promiseBroken_ = true;
      return 0;
    }
    Step();
  }
  // Out of time, what the rounds found is handed out as it is.
  if (!stopped_ && !context_.Control.IsTimeUp() && !SlackKept()) {
    promiseBroken_ = true;
    return 0;
  }

  // Whatever the finished rounds found is handed out, also after a stop or
  // when the time ran out.
  Phase(PhaseExtracting);
  round_ = std::min(round_ - 1, maxChanges_);
  const size_t before = list_.size();
  for (int32_t tt : takingPart_) Extract(tt);
  if (list_.size() != before) {
    if constexpr (kBackward)
      SortConnectionsByArrival(context_.Loaded, list_);
    else
      SortConnectionsByDeparture(context_.Loaded, list_);
  }
  // The clean-up of the list joins here.
  Step();
  counters.RoundsNanoseconds += SearchClockNanoseconds() - prepared;
  return static_cast<int>(list_.size());
}

template <bool kBackward>
void EnginePass<kBackward>::MarkEndTrains() {
  endTrainsMarked_ = true;
  for (int32_t tt : takingPart_) {
    EngineScratch& ts = Scratch(tt);
    TimetableRecord& t = Record(tt);
    std::vector<uint8_t> const& targets = kBackward ? ts.EndMarks : SearchStateOf(t).Marks.Target;
    // The levels of each via level from this timetable's first place.
    std::array<uint8_t const*, kMaxViaPoints + 1> levels{};
    const int levelCount = rideLevels_ ? viaCount_ + 1 : 0;
    for (int via = 0; via < levelCount; ++via) levels[via] = viaRideLevels_[via] + Place(tt, 0);
    auto isEnd = [&](int32_t station) {
      bool end = static_cast<size_t>(station) < targets.size() && targets[station] != 0;
      for (int via = 0; !end && via < levelCount; ++via) end = levels[via][station] == 0;
      return end;
    };
    auto markTrains = [&](int32_t station) {
      const StationEventList events = SelectStationEvents(t, static_cast<uint16_t>(station));
      for (int32_t i = 0; i < events.count; ++i) {
        const uint32_t train = events.At(i).Train();
        if (train >= ts.EndTrains.size() || ts.EndTrains[train]) continue;
        ts.EndTrains[train] = 1;
        ts.EndTrainsSet.push_back(static_cast<int32_t>(train));
      }
    };
    // Without levels the ends are the stations the marks list.
    if (levelCount == 0) {
      std::vector<int32_t> const& listed =
          kBackward ? ts.EndMarksSet : SearchStateOf(t).Marks.TargetSet;
      for (int32_t station : listed)
        if (station >= 0 && station < ts.Stations && isEnd(station)) markTrains(station);
      continue;
    }
    // Ends are few: eight stations at a time are passed over where none
    // has a target mark or a level of 0.
    const auto marked =
        static_cast<int32_t>(std::min(targets.size(), static_cast<size_t>(ts.Stations)));
    int32_t station = 0;
    for (; station + 8 <= marked; station += 8) {
      if (Load8(targets.data() + station) == 0) {
        bool zero = false;
        for (int via = 0; via < levelCount; ++via)
          zero = zero || HasZeroByte(Load8(levels[via] + station));
        if (!zero) continue;
      }
      for (int32_t s = station; s < station + 8; ++s)
        if (isEnd(s)) markTrains(s);
    }
    for (; station < ts.Stations; ++station)
      if (isEnd(station)) markTrains(station);
  }
}

template <bool kBackward>
void EnginePass<kBackward>::StartFromOrigin(int32_t tt) {
  TimetableRecord& t = Record(tt);
  // Backward the slack applies whenever changes are allowed: the callback
  // is never asked there.
  const bool slack = call_.ChangesAllowed && (kBackward || !run_.Settings.ChangeFun);
  const int32_t length = std::min(interval_ + (slack ? std::min(interval_ / 2, 120) : 0), 1439);
  const int32_t windowEnd = windowTime_ + length;
  ChangeTimeFunction const callback = kBackward ? nullptr : run_.Settings.ChangeFun;
  // Without changes the first ride is the last: only a train that calls at
  // an end leads anywhere (see RideTrain), and that is cheaper to ask of a
  // departure than whether its train runs. Known before the first one.
  const bool endTrainsOnly = maxChanges_ == 0 && !callback;
  if (endTrainsOnly && !endTrainsMarked_) MarkEndTrains();
  std::vector<uint8_t> const& endTrains = Scratch(tt).EndTrains;
  auto leadsNowhere = [&](uint32_t train) {
    return endTrainsOnly && (train >= endTrains.size() || endTrains[train] == 0);
  };
  // The From stations of this timetable by their place in the list, and
  // whether each agrees with its town's region (the callback, forward,
  // leaves that to the caller).
  EngineScratch& ts = Scratch(tt);
  ResetListed(ts.FromPosition, ts.FromSet, static_cast<size_t>(ts.Stations), int16_t{-1});
  ts.FromAgrees.clear();
  int entries = 0;
  for (SearchStation const& from : Origins()) {
    if (from.timetable != &t || from.station < 0) continue;
    if (entries == kMaxFromStationsPerTimetable) break;
    int16_t& position = ts.FromPosition[static_cast<size_t>(from.station)];
    if (position < 0) {
      position = static_cast<int16_t>(entries);
      ts.FromSet.push_back(from.station);
    }
    ts.FromAgrees.push_back(!callback && PassesTownListTest(&Record(tt), from.station) ? 1 : 0);
    ++entries;
  }
  entries = 0;
  for (SearchStation const& from : Origins()) {
    if (from.timetable != &t || from.station < 0) continue;
    if (entries == kMaxFromStationsPerTimetable) break;
    originEntry_ = entries++;
    const uint16_t station = static_cast<uint16_t>(from.station);
    const int32_t key = StationKey(tt, station);
    originRail_ = preferTrains_ && t.Kind == kKindRail && PrefersTrainsAt(t, station) ? 1 : 0;
    StationEventList events = SelectStationEvents(t, station);
    if (events.count == 0) continue;
    const int32_t start = windowTime_ + std::max(from.minutes, 0);
    const int32_t first = FirstEvent(tt, events);
    ScanEvents(events, start, windowEnd,
               [&](StationEvent const& ev, int32_t day, int32_t time, int32_t at) {
                 if (HandedOutBefore(time)) return true;
                 if (leadsNowhere(ev.Train())) return true;
                 if (!Runs(tt, day, ev, station)) return true;
                 if (callback && !callback(tt, station, key, time, -1, -1, -1, nullptr))
                   return true;
                 if (time < endMarker_) lastWindowDeparture_ = std::max(lastWindowDeparture_, time);
                 RideTrain(tt, ev.Train(), station, time, ev.minute, first + at, RunDay(day, ev),
                           time, 0, kNoLabel);
                 if (StopAsked()) stopped_ = true;
                 return !stopped_;
               });
    if (stopped_) return;
  }
}

// The From stations in their order, a new group wherever the station
// changes, as the corridor numbers the To stations for a forward pass.
template <bool kBackward>
void EnginePass<kBackward>::MarkEnds() {
  for (int32_t tt : takingPart_) {
    EngineScratch& ts = Scratch(tt);
    ResetListed(ts.EndMarks, ts.EndMarksSet, static_cast<size_t>(ts.Stations), uint8_t{0});
  }
  int group = -1;
  SearchStation const* previous = nullptr;
  for (SearchStation const& s : run_.Request.From) {
    if (!s.timetable || !TakesPart(*s.timetable) || s.station < 0) continue;
    if (!previous || previous->station != s.station || previous->timetable != s.timetable)
      group = std::min(group + 1, kMaxTargetGroups - 1);
    previous = &s;
    EngineScratch& ts = *SearchStateOf(*s.timetable).Engine;
    uint8_t& mark = ts.EndMarks[static_cast<size_t>(s.station)];
    if (mark == 0) {
      mark = static_cast<uint8_t>(2 * group + 1);
      ts.EndMarksSet.push_back(s.station);
    }
  }
}

// A late pass works out what the labels of the round before may still
// board (see KeepLate) before the round makes any of its own: a journey of
// this round has ridden once more, and though it left later and arrived
// as early, it takes their departures only a round later, if one is left.
template <bool kBackward>
void EnginePass<kBackward>::KeepLateBeforeRound() {
  if (!call_.LateLabels) return;
  for (int32_t tt : takingPart_) {
    EngineScratch& ts = Scratch(tt);
    ts.StationsWithChain(round_ - 1, s_.RoundStations);
    for (int32_t station : s_.RoundStations) {
      if (!KeepsLateAt(tt, station)) continue;
      for (ChainEntry const& l : ts.ChainOf(round_ - 1, station))
        KeepLate(tt, station, s_.At(l.Label));
    }
  }
}

// A label that journeys which left no earlier and arrived earlier beat may
// still board what they may not wait for: from the last of them's longest
// wait on (nothing when one that left later arrived as early).
template <bool kBackward>
void EnginePass<kBackward>::KeepLate(int32_t tt, int32_t station, Label& label) {
  // Beaten by those at its own via level and by those past every one.
  const int levels[] = {static_cast<int>(label.ViaLevel), viaCount_};
  for (int k = 0; k < (levels[0] < viaCount_ ? 2 : 1); ++k) {
    ArrivalProfile const& profile = Scratch(tt).Profile(levels[k], station);
    const auto [asEarly, earlier] =
        profile.LaterAndLastNotAbove(ProfileKey(label.Arrival, 0) - 1, label.OriginDeparture);
    if (asEarly != kNoKey && KeyArrival(asEarly) == label.Arrival) {
      label.BoardFrom = kNoBound;
      return;
    }
    if (earlier != kNoKey)
      label.BoardFrom = std::max(label.BoardFrom, KeyArrival(earlier) + MaxWait(tt) + 1);
  }
}

// A later label that left the origin no earlier, at a via level no lower,
// covers the departures from its own arrival on: found once per station
// for every scan of its chain, over flat copies of the two fields.
template <bool kBackward>
void EnginePass<kBackward>::SnapshotChain(int32_t tt, int32_t station) {
  std::vector<int32_t>& chain = s_.Chain;
  std::vector<int32_t>& cover = s_.Cover;
  std::vector<int32_t>& departure = s_.ChainDeparture;
  std::vector<int16_t>& level = s_.ChainLevel;
  chain.clear();
  departure.clear();
  level.clear();
  // A late pass worked out what its labels may still board here when the
  // round began (see KeepLateBeforeRound); other passes, where a label of
  // the same round beat one (see InsertLabel).
  const bool late = KeepsLateAt(tt, station);
  // Most of a late chain arrives after the limits the ends set later in
  // its round, and the scan passes over such a label at once (see
  // ProcessChain): it is left out here, where working out what it may
  // board reads a label made anywhere in the pool. Only where it also
  // arrives after the latest useful departure of each label kept before
  // it: what it covers for those lies past where their own scans end, so
  // they scan the same without it (the limits only tighten as the round
  // goes on, but one minute's may be looser than a later one's). The
  // change-time callback may make a change shorter than nothing, so not
  // with it.
  const bool passOver =
      late && parms_.LimitOnTarget && round_ > 0 && (kBackward || !run_.Settings.ChangeFun);
  int32_t useful = INT32_MIN;
  for (ChainEntry const& l : Scratch(tt).ChainOf(round_ - 1, station)) {
    if (passOver) {
      const int32_t latest = LatestUseful(LimitsFor(l.OriginDeparture), tt, station, l.ViaLevel());
      const int32_t arrival = KeyArrival(l.Key);
      if (arrival > latest && arrival > useful) continue;
      useful = std::max(useful, latest);
    }
    chain.push_back(l.Label);
    departure.push_back(l.OriginDeparture);
    level.push_back(static_cast<int16_t>(l.ViaLevel()));
  }
  const size_t n = chain.size();
  cover.assign(n, LabelPool::kNoCover);
  // A label kept for late departures only covers those.
  auto covers = [&](size_t later) {
    Label const& l = s_.At(chain[later]);
    return std::max(int32_t{l.Arrival}, l.BoardFrom);
  };
  if (viaCount_ == 0) {
    // One level: the first later label that left no earlier is the next
    // greater or equal departure, found from the end with a stack of the
    // labels that may still be it.
    std::vector<int32_t>& open = s_.CoverStack;
    open.clear();
    for (size_t i = n; i-- > 0;) {
      while (!open.empty() && departure[static_cast<size_t>(open.back())] < departure[i])
        open.pop_back();
      if (!open.empty()) cover[i] = covers(static_cast<size_t>(open.back()));
      open.push_back(static_cast<int32_t>(i));
    }
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      if (level[j] >= level[i] && departure[j] >= departure[i]) {
        cover[i] = covers(j);
        break;
      }
    }
  }
}

template <bool kBackward>
void EnginePass<kBackward>::ProcessStation(int32_t tt, int32_t station) {
  SnapshotChain(tt, station);
  auto process = [&](int32_t scanTt, int32_t scanStation) {
    StationEventList events =
        SelectStationEvents(Record(scanTt), static_cast<uint16_t>(scanStation));
    secondPass_ = false;
    ProcessChain(tt, station, scanTt, scanStation, events, true);
    // A continuation that could not be boarded asks for the rest of the
    // chain's departures as well.
    if (secondPass_ && !stopped_) ProcessChain(tt, station, scanTt, scanStation, events, false);
  };
  process(tt, station);
  // The same station in another timetable of the set: its trains go on
  // from here too, unless a link of its own leads there.
  ForEachEquivalent(tt, station, [&](int32_t otherTt, int32_t other) {
    if (!stopped_) process(otherTt, other);
  });
}

// The other records of the station's merge ring, in every timetable.

template <bool kBackward>
bool EnginePass<kBackward>::LinkLeads(int32_t tt, int32_t station, int32_t otherTt, int32_t other) {
  bool leads = false;
  ForEachCrossLink(tt, station, [&](int32_t linkTt, int32_t linkStation, int32_t) {
    leads = linkTt == otherTt && linkStation == other;
    return !leads;
  });
  return leads;
}

template <bool kBackward>
void EnginePass<kBackward>::ProcessChain(int32_t tt, int32_t station, int32_t scanTt,
                                         int32_t scanStation, StationEventList const& events,
                                         bool limitByLater, bool ahead) {
  TimetableRecord& t = Record(scanTt);
  const int32_t maxWait = MaxWait(scanTt);
  std::vector<std::vector<uint8_t>> const& penaltyRows = SearchStateOf(t).Change.PenaltyRows;
  // The callback is never asked backward.
  ChangeTimeFunction const callback = kBackward ? nullptr : run_.Settings.ChangeFun;
  const int32_t key = StationKey(scanTt, scanStation);
  const bool viaLevels = viaCount_ > 0 && rideLevels_;
  const int32_t place = Place(tt, station);
  const int ridesLeft = maxChanges_ - round_ + 1;
  const int32_t first = events.count > 0 ? FirstEvent(scanTt, events) : 0;
  // Most departures a label meets are of runs that a journey which left no
  // earlier already rides (see RideMark): asked here, before a ride sets
  // itself up.
  EngineScratch& scanScratch = Scratch(scanTt);
  const MarkRules markRules = MarkRulesOf(t);
  const RunTable runTable = RunTableOf(scanScratch);
  // The scans read only the trains that run each day, where that pays.
  const RunningSource source{&t, &DayTypesOf(t).Filter, static_cast<uint16_t>(scanStation)};
  RunningSource const* const running =
      context_.RunningEventLists &&
              MayKeepRunningApart(t, *source.Filter, kBackward, source.Station)
          ? &source
          : nullptr;
  for (size_t at = 0; at < s_.Chain.size(); ++at) {
    const int32_t c = s_.Chain[at];
    const Label label = s_.At(c);
    int32_t latestUseful = kNoBound;
    if (parms_.LimitOnTarget && (round_ > 0 || label.ViaLevel < viaCount_)) {
      latestUseful = LatestUseful(LimitsFor(label.OriginDeparture), tt, station, label.ViaLevel);
      if (label.Arrival > latestUseful) continue;
      if (Target(tt, station) && label.ViaLevel == viaCount_) continue;
    }
    // The round left its station by the levels to the end; a label goes
    // by those of its own via level.
    if (viaLevels && viaRideLevels_[label.ViaLevel][place] > ridesLeft) continue;
    const int32_t arriving = label.Timetable == scanTt ? label.Train : -1;
    // A link from another timetable brings its own minutes. Off a train of
    // another timetable at the same station the change takes this one's
    // time, unless the two records are one stop.
    int32_t change = 0;
    if (label.Timetable == scanTt ||
        (label.Train >= 0 && !OnePhysicalStop(Record(label.Timetable), t)))
      change = GetChangeTime(t, static_cast<uint16_t>(scanStation), Scaled(label.Arrival));

    // Extra minutes by the kinds of the two trains: per kind of the other
    // train, from the table of the arriving one (backward the label's
    // train is the one that leaves).
    bool penalties = false;
    int32_t largestPenalty = 0;
    const int32_t arrivingType = arriving >= 0 ? LowestTypeBit(t, arriving) : -1;
    if (!penaltyRows.empty() && arrivingType >= 0) {
      for (int32_t j = 0; j < 32; ++j)
        largestPenalty = std::max(largestPenalty, Penalty(penaltyRows, arrivingType, j));
      penalties = largestPenalty > 0;
    }
    if (callback) {
      int asked = change;
      if (callback(scanTt, scanStation, key, Scaled(label.Arrival), arriving, -1, -1, &asked)) {
        change = asked;
        penalties = false;
        largestPenalty = 0;
      }
    }
    const int32_t earliest = std::max(label.Arrival + change, label.BoardFrom);
    int32_t latest = label.Arrival + maxWait;
    if (limitByLater && s_.Cover[at] != LabelPool::kNoCover)
      latest = std::min(latest, largestPenalty + s_.Cover[at] + change - 1);
    latest = std::min(latest, latestUseful);
    if (events.count > 0 && latest >= earliest) {
      ScanBoardings(
          events, earliest, latest,
          [&](StationEvent const& ev, int32_t day, int32_t time, int32_t at) {
            if (ahead && !aheadTrains_[ev.Train()]) return true;
            if (!Runs(runTable, scanScratch, scanTt, day, ev, static_cast<uint16_t>(scanStation)))
              return true;
            const uint32_t train = ev.Train();
            if (penalties) {
              const int32_t extra = Penalty(penaltyRows, arrivingType, LowestTypeBit(t, train));
              if (time < earliest + extra &&
                  !HaveSameTrainNumber(context_.Loaded, TimetableIndex{scanTt},
                                       TrainIndex{arriving},
                                       TrainIndex{static_cast<int32_t>(train)}))
                return true;
            }
            if (callback && !callback(scanTt, scanStation, key, Scaled(label.Arrival), arriving,
                                      ev.minute, static_cast<int32_t>(train), nullptr)) {
              secondPass_ = true;
              return true;
            }
            const int32_t run = RunDay(day, ev);
            int32_t coveredFrom = kMarkNotAsked;
            if (!ReadsMark(markRules, scanScratch, scanTt, train,
                           TypeWord(t, static_cast<int32_t>(train))) ||
                !scanScratch.Mark(label.ViaLevel, train)
                     .Covers(run, label.OriginDeparture, time, label.Distance, distanceMode_,
                             &coveredFrom))
              RideTrain(scanTt, train, scanStation, time, ev.minute, first + at, run,
                        label.OriginDeparture, label.ViaLevel, c, ahead, coveredFrom);
            if (StopAsked()) stopped_ = true;
            return !stopped_;
          },
          running);
    }
    if (stopped_) return;
    // Off a train of this timetable the longer walks begin here, one round
    // after the short ones taken on alighting.
    if (!ahead && !callback && label.Train >= 0 && label.Timetable == scanTt &&
        round_ < maxChanges_) {
      RelaxWalks(scanTt, scanStation, c, parms_.ArcLength);
      RelaxExternLinks(scanTt, scanStation, c, parms_.ArcLength);
    }
  }
}

// The lowest type bit of a train's type word, -1 when it has none.
template <bool kBackward>
int32_t EnginePass<kBackward>::LowestTypeBit(TimetableRecord const& t, int32_t train) {
  if (train < 0 || train >= t.TrainTypeWords.size()) return -1;
  const uint32_t word = t.TrainTypeWords[train];
  return word == 0 ? -1 : std::countr_zero(word);
}

// The extra minutes of a change between a train of kind `label` (the one
// the label came by) and one of kind `other`: by the arriving kind's row
// and the departing kind's column, which backward are the other way round.
template <bool kBackward>
int32_t EnginePass<kBackward>::Penalty(std::vector<std::vector<uint8_t>> const& rows, int32_t label,
                                       int32_t other) {
  const int32_t from = kBackward ? other : label;
  const int32_t to = kBackward ? label : other;
  if (from < 0 || to < 0 || static_cast<size_t>(from) >= rows.size()) return 0;
  std::vector<uint8_t> const& row = rows[static_cast<size_t>(from)];
  return static_cast<size_t>(to) < row.size() ? row[static_cast<size_t>(to)] : 0;
}

// A walk or link ends at a station from which a train leaves, never at a
// To station, and never starts another walk: the label it leaves carries
// no train.
template <bool kBackward>
bool EnginePass<kBackward>::WalkTo(int32_t tt, int32_t station, int32_t label, int32_t minutes,
                                   int32_t sourceTt) {
  if (minutes < 0 || Target(tt, station) || Alighting(tt, station) == 0) return false;
  const Label from = s_.At(label);
  int via = from.ViaLevel;
  if (via < viaCount_) {
    std::vector<uint16_t> const& stopVia = Marks(tt).StopVia;
    if (static_cast<size_t>(station) < stopVia.size() &&
        (stopVia[static_cast<size_t>(station)] & ViaBit(via)))
      ++via;
  }
  const int32_t arrival = from.Arrival + minutes;
  const int32_t distance = std::min(from.Distance + minutes / 5, int32_t{UINT16_MAX});
  if (arrival > kLatestTime) return false;
  // The next ride leaves from there in the next round: where the rides
  // left cannot reach an end, the round would never look at the label.
  if (rideLevels_ && viaRideLevels_[via][Place(tt, station)] > maxChanges_ - round_) return false;
  const int32_t key = ProfileKey(arrival, distance);
  int32_t boardFrom = kAnyDeparture;
  if (!Improves(Scratch(tt).Profile(via, station), key, from.OriginDeparture)) {
    NoteLateMayHelp(from.OriginDeparture);
    boardFrom = LateBoardFromProfile(tt, station, via, key, from.OriginDeparture, arrival);
    if (boardFrom == kNoBound) return false;
  }
  if (parms_.LimitOnTarget) {
    const EndLimits limits = LimitsFor(from.OriginDeparture);
    // A walk never ends a journey: the next ride does, a round later.
    if (arrival >= limits.Bound || arrival > LeaveBy(limits.ByLater, Place(tt, station), via))
      return false;
    // A walk's arrival walks no further: kept late, it is of use only
    // where a departure it may board can still reach an end in time.
    if (boardFrom != kAnyDeparture && boardFrom > LatestUseful(limits, tt, station, via))
      return false;
  }
  InsertLabel(tt, station, via, arrival, distance, from.OriginDeparture, from.Station, -1, label,
              sourceTt, boardFrom);
  return true;
}

// A station of a city timetable that takes part, in its own timetable or
// as the same station of another.
template <bool kBackward>
bool EnginePass<kBackward>::LeadsIntoCity(int32_t tt, int32_t station) {
  if (Record(tt).Kind == kKindCity) return true;
  bool city = false;
  ForEachEquivalent(tt, station, [&](int32_t otherTt, int32_t) {
    city = city || Record(otherTt).Kind == kKindCity;
  });
  return city;
}

// Forward a journey walks the links its station lists; backward, where
// the pass goes from a walk's end to its start, those that end there.
template <bool kBackward>
void EnginePass<kBackward>::RelaxWalks(int32_t tt, int32_t station, int32_t label, int32_t limit) {
  TimetableRecord const& t = Record(tt);
  const bool lowFloor = parms_.LowFloorOnly != 0;
  auto walk = [&](uint16_t to, int32_t minutes) {
    if (minutes < 0 || minutes > limit || to >= t.StationCount) return;
    // Into a town with city transport the walk is capped: its trams go
    // on from nearer. Backward the link ends at the station walked from.
    if (minutes > parms_.ArcLengthCity && LeadsIntoCity(tt, kBackward ? station : to)) return;
    if (parms_.LimitWalkArcs && !IsSamePlaceByName(context_.Loaded, TimetableIndex{tt},
                                                   StationIndex{station}, StationIndex{to}))
      return;
    if (lowFloor && !IsStationBarrierFree(t, to)) return;
    WalkTo(tt, to, label, minutes, tt);
  };
  if constexpr (kBackward) {
    ForEachWalkInto(t, Scratch(tt), static_cast<uint16_t>(station), lowFloor, walk);
  } else {
    const InternLinkRange links = InternLinks(t, static_cast<uint16_t>(station), lowFloor);
    for (int32_t i = 0; i < links.count; ++i) walk(links.Target(i), links.Minutes(i));
  }
}

template <bool kBackward>
void EnginePass<kBackward>::RelaxExternLinks(int32_t tt, int32_t station, int32_t label,
                                             int32_t limit) {
  const bool lowFloor = parms_.LowFloorOnly != 0;
  ForEachCrossLink(tt, station, [&](int32_t otherTt, uint16_t other, int32_t minutes) {
    if (otherTt < 0 || static_cast<size_t>(otherTt) >= takes_.size() || !Takes(otherTt))
      return true;
    if (minutes < 0 || minutes > limit || other >= Record(otherTt).StationCount) return true;
    if (minutes > parms_.ArcLengthCity &&
        (kBackward ? LeadsIntoCity(tt, station) : LeadsIntoCity(otherTt, other)))
      return true;
    if (parms_.LimitWalkArcs &&
        !IsSamePlaceAcrossTimetables(context_.Loaded, {TimetableIndex{tt}, StationIndex{station}},
                                     {TimetableIndex{otherTt}, StationIndex{other}}))
      return true;
    if (lowFloor && !IsStationBarrierFree(Record(otherTt), other)) return true;
    WalkTo(otherTt, other, label, minutes, tt);
    return true;
  });
}

template <bool kBackward>
void EnginePass<kBackward>::RideTrain(int32_t tt, uint32_t train, int32_t station, int32_t boarding,
                                      int eventMinute, int32_t event, int32_t run,
                                      int32_t originDeparture, int via, int32_t parent, bool ahead,
                                      int32_t markSaid) {
  if (parent != kNoLabel) {
    Label const& p = s_.At(parent);
    if (p.Train == static_cast<int32_t>(train) && p.Timetable == tt) return;
  }
  // In the last round a ride leads somewhere only from a train that calls
  // at an end; once the round has ridden enough trains to pay for finding
  // those, the others are not ridden.
  if (round_ == maxChanges_ && !ahead) {
    if (!endTrainsMarked_ && ++lastRoundRides_ > kRidesBeforeEndTrains) MarkEndTrains();
    if (endTrainsMarked_ && !Scratch(tt).EndTrains[train]) return;
  }
  const EndLimits limits = parms_.LimitOnTarget && (round_ > 0 || via < viaCount_)
                               ? LimitsFor(originDeparture)
                               : EndLimits{};
  const int32_t limit = limits.Bound;
  const int32_t endBy = limits.By;
  const int32_t endByLater = limits.ByLater;
  const int32_t levelBase = Place(tt, 0);
  // Past the latest time no stop can be reached, and the marks and labels
  // keep times in 16 bits.
  if (boarding > kLatestTime || boarding < kEarliestTime || boarding >= limit ||
      boarding > LeaveBy(endBy, levelBase + station, via))
    return;

  TimetableRecord& t = Record(tt);
  const uint32_t word = TypeWord(t, static_cast<int32_t>(train));
  EngineScratch& ts = Scratch(tt);
  int32_t endAt = kNoBound;
  const int32_t distance = parent == kNoLabel ? 0 : s_.At(parent).Distance;
  const MarkRules rules = MarkRulesOf(t);
  const bool beds = LeftByNight(rules, word);
  const bool regionGroup = KeptToRegionGroup(rules, word);
  RideMark* mark = ReadsMark(rules, ts, tt, train, word) ? &ts.Mark(via, train) : nullptr;
  // Set when such a journey boarded at this very minute.
  bool boardedAsWell = false;
  if (mark) {
    // A journey that left no earlier is on this run of the train already:
    // only an earlier boarding adds anything, and only up to where the
    // first of them boarded.
    int32_t coveredFrom = markSaid;
    if (markSaid == kMarkNotAsked &&
        mark->Covers(run, originDeparture, boarding, distance, distanceMode_, &coveredFrom))
      return;
    if ((via < viaCount_ || round_ == 0) && coveredFrom != RideMark::kUncovered)
      endAt = coveredFrom;
    boardedAsWell = coveredFrom == boarding;
  }
  // Most boardings end at the mark above: the train's own tests come after.
  if (parms_.LowFloorOnly && !(word & kLowFloorTrain)) return;
  // Required service codes: the train as a whole here, its sections as it
  // runs on.
  int byDay = 0, bySection = 0;
  const bool codes = CodeFilterOf(t).EnabledUnion != 0;
  const int32_t dayIndex = DayTypesOf(t).Filter.DayTypeMode
                               ? -1
                               : DayTypesOf(t).Filter.DayOffset + Div1440(Scaled(boarding));
  if (codes && !MatchTrainServiceCodes(t, train, StopList{}, -1, dayIndex, &byDay, &bySection))
    return;

  // Forward a ride starts at the last word of a stop (its departure) and
  // runs on; backward at the first word (its arrival) and runs back.
  constexpr int32_t step = kBackward ? -1 : 1;
  StopList stops = Stops(tt, train);
  const int32_t board = BoardingStop<kBackward>(tt, stops, station, eventMinute, event);
  if (board < 0) return;
  // A journey boarded at this very minute: it covers this ride where the
  // train calls nowhere else within the minute after this stop.
  if (boardedAsWell && !CallsWithinMinute(tt, stops, board)) return;
  const uint16_t boardFlags = stops.Time(board);
  if (kBackward ? RefusesAlighting(boardFlags) : RefusesBoarding(boardFlags)) {
    if (round_ > 0 && parent != kNoLabel && s_.At(parent).Train >= 0) {
      const uint32_t other = static_cast<uint32_t>(s_.At(parent).Train);
      if (kBackward ? CheckTrainContinuation(t, other, train, static_cast<uint16_t>(station))
                    : CheckTrainContinuation(t, train, other, static_cast<uint16_t>(station)))
        secondPass_ = true;
    }
    return;
  }
  // The first train from the origin is boarded at the From station listed
  // first among those it calls at.
  const bool fromOrigin = parent == kNoLabel;
  if (fromOrigin && PassedBetterOrigin(tt, station, stops, board)) return;
  // A bus boarded at a request stop is not flagged down at another one,
  // and leaves no mark for the rides of others.
  const bool requestRide = t.Kind == kKindBus && (boardFlags & kStopRequest) == kStopRequest;
  // The ride leaves its mark once it is over, unless it turns out to be
  // another From entry's own.
  bool leavesMark = mark && !ahead && !requestRide;
  const bool lowFloor = parms_.LowFloorOnly != 0;
  std::vector<uint16_t> const& stopVia = Marks(tt).StopVia;
  std::vector<uint16_t> const& passVia = Marks(tt).PassVia;
  const bool stopsInVia = parms_.StopsInVia != 0;
  ChangeTimeFunction const callback = kBackward ? nullptr : run_.Settings.ChangeFun;
  // The first From station: a journey through it again is the callback's
  // to allow.
  const int32_t firstFrom = callback && run_.Request.From.front().timetable == &t
                                ? run_.Request.From.front().station
                                : -1;
  const bool railJourney = parent == kNoLabel ? originRail_ != 0 : s_.At(parent).Rail != 0;

  // Counting kilometres: the train's own distances from where it was
  // boarded, on top of the way to the boarding.
  int32_t const* const kilometres =
      distanceMode_ && MeasuresArcs(t) ? Kilometres(tt, train, stops.count) : nullptr;
  const int32_t boardKm = kilometres ? kilometres[board] : 0;
  // The marks are read at every stop of the ride: held once.
  uint8_t const* const targets =
      kBackward ? ts.EndMarks.data() : SearchStateOf(t).Marks.Target.data();
  int16_t const* const alighting = SearchStateOf(t).Marks.Alighting.data();
  // Only while a distance corridor applies.
  uint8_t const* const allowed =
      SearchStateOf(t).Marks.Allowed.empty() ? nullptr : SearchStateOf(t).Marks.Allowed.data();
  int32_t days = 0;
  const int boardVia = via;
  // A label is of use where the rides still allowed after this one can
  // reach an end from, and in the last round only at an end (with one
  // timetable the levels say so; with several, the same station of an end
  // in another has level 0 too).
  uint8_t const* levels = rideLevels_ ? viaRideLevels_[via] + levelBase : nullptr;
  const int ridesAfter = maxChanges_ - round_;
  const bool endsOnly = round_ == maxChanges_ && (!levels || takingPart_.size() > 1);
  // Most rides need none of the rarer checks (a distance corridor,
  // kilometres, beds, a callback, service codes, request stops, low floors,
  // region groups, trains preferred): those are left out of their loop.
  const bool plain = !allowed && !fromOrigin && !kilometres && distanceLimit_ <= 0 && !beds &&
                     !callback && !regionGroup && !requestRide && !railJourney && !lowFloor &&
                     !codes;
  auto rideOn = [&]<bool kPlain>() {
    for (int32_t j = board + step; j >= 0 && j < stops.count; j += step) {
      days += GetStopDayStep(t, stops, kBackward ? j + 1 : j);
      const int32_t e = stops.Station(j);
      if (e == stops.Station(j - step)) continue;  // the other word of a stop
      if (!kPlain && allowed && allowed[e] == 0) break;
      // Another From entry of the same station: the ride is its own from there.
      if (!kPlain && fromOrigin && ts.FromPosition[static_cast<size_t>(e)] >= 0 &&
          IsSameStation(context_.Loaded, TimetableIndex{tt}, StationIndex{e},
                        StationIndex{station})) {
        leavesMark = false;
        break;
      }
      int32_t stopDistance = distance;
      if (!kPlain && kilometres)
        stopDistance =
            std::clamp(distance + step * (kilometres[j] - boardKm), 0, int32_t{kLatestTime});
      if (!kPlain && distanceLimit_ > 0 && stopDistance > distanceLimit_) break;
      while (via < viaCount_) {
        const uint16_t bit = ViaBit(via);
        const bool passed = stopsInVia
                                ? static_cast<size_t>(e) < stopVia.size() && (stopVia[e] & bit)
                                : PassesVia(t, stops.Station(j - step), e, bit, passVia);
        if (!passed) break;
        ++via;
        if (levels) levels = viaRideLevels_[via] + levelBase;
      }
      const int32_t arrival =
          boarding + days * 1440 + step * (stops.Minute(j) - stops.Minute(board));
      if (arrival > kLatestTime || arrival < kEarliestTime || arrival > limit ||
          arrival > LeaveBy(endBy, levelBase + e, via))
        break;
      // Past the via point the ride is no longer the one the mark's boarding
      // covers: that journey had not passed it where it boarded.
      if (arrival > endAt && via == boardVia) break;
      if (!kPlain && beds) {
        const int32_t minute = stops.Minute(j) % 1440;
        if (minute < 121 || minute > 1379 || arrival - boarding > 180) break;
      }
      if (!kPlain && e == firstFrom &&
          !callback(tt, e, StationKey(tt, e), arrival, static_cast<int32_t>(train), -1,
                    static_cast<int32_t>(train), nullptr))
        break;
      const uint8_t target = targets[e];
      const uint16_t flags = stops.Time(j);
      if (e != station && alighting[e] != 0 &&
          !(kBackward ? RefusesBoarding(flags) : RefusesAlighting(flags)) &&
          !((levels && levels[e] > ridesAfter) || (endsOnly && !target)) &&
          // Where no journey ends, as the next round will bound it.
          !(arrival > LeaveBy(endByLater, levelBase + e, via) && !(target && via == viaCount_)) &&
          !(!kPlain && regionGroup && AreStationsInSameRegionGroup(t, station, e)) &&
          !(!kPlain && requestRide && (flags & kStopRequest) == kStopRequest) &&
          !(!kPlain && railJourney && !target && PrefersTrainsAt(t, e)) &&
          !(!kPlain && lowFloor && !(target && via == viaCount_) &&
            !IsStationBarrierFree(t, static_cast<uint16_t>(e))) &&
          !(!kPlain && callback &&
            !callback(tt, e, StationKey(tt, e), arrival, static_cast<int32_t>(train), -1, -1,
                      nullptr))) {
        const int32_t key = ProfileKey(arrival, stopDistance);
        bool improves = true;
        if (!(round_ == 0 && target && via == viaCount_)) {
          improves = Improves(ts.Profile(via, e), key, originDeparture) &&
                     (via == viaCount_ || Improves(ts.Profile(viaCount_, e), key, originDeparture));
        }
        if (improves && target > 1 && via == viaCount_ &&
            BetterTargetLater(tt, stops, j, target, requestRide))
          improves = false;
        if (improves) {
          if (!ahead)
            InsertLabel(tt, e, via, arrival, stopDistance, originDeparture, station,
                        static_cast<int32_t>(train), parent, tt);
          else if (e == destStation_ && tt == destTimetable_ && via == viaCount_)
            NoteAhead(originDeparture, arrival);
          if (via == viaCount_ && target && (round_ == 0 || target == 1)) break;
        } else if (!ahead && !target && round_ < maxChanges_) {
          int32_t from = kNoBound;
          const int32_t dominating = LateDominating(tt, e, via, key, originDeparture);
          // What it may board begins after that journey's longest wait.
          // The limits only tighten as the round goes on, so where the
          // ride's own put even that past the latest useful departure,
          // no departure is looked for (outside a late pass, only once
          // whether one is left no longer decides that a late pass runs).
          const bool useless = dominating != kNoBound && (call_.LateLabels || lateMayHelp_) &&
                               dominating + MaxWait(tt) + 1 > LatestUseful(limits, tt, e, via);
          if (dominating != kNoBound && !useless) from = LateBoardFrom(tt, e, dominating, arrival);
          if (from != kNoBound && parms_.LimitOnTarget &&
              from > LatestUseful(LimitsFor(originDeparture), tt, e, via)) {
            // Nothing it may board can still reach an end in time: it
            // is kept for its walks alone, as below.
            from = kNoBound;
          } else if (from != kNoBound) {
            InsertLabel(tt, e, via, arrival, stopDistance, originDeparture, station,
                        static_cast<int32_t>(train), parent, tt, from);
          } else if (!call_.LateLabels) {
            NoteLateMayHelp(originDeparture);
          }
          // Beaten here only by a walk, the arrival may still walk on.
          if (from == kNoBound && ts.RideProfile(via, e).Improves(key, originDeparture))
            KeepForWalks(tt, e, via, arrival, stopDistance, originDeparture, station,
                         static_cast<int32_t>(train), parent);
        }
      }
      if (!kPlain && codes && bySection &&
          !MatchTrainServiceCodes(t, train, stops, e, dayIndex, &byDay, &bySection))
        break;
    }
  };
  ++context_.Counters.Rides;
  if (plain)
    rideOn.template operator()<true>();
  else
    rideOn.template operator()<false>();
  if (leavesMark) mark->Note(run, originDeparture, boarding, distance, distanceMode_);
}

// Whether the train calls at another station, on from the stop word
// `board` in the pass's direction, within the same minute.
template <bool kBackward>
bool EnginePass<kBackward>::CallsWithinMinute(int32_t tt, StopList const& stops, int32_t board) {
  constexpr int32_t step = kBackward ? -1 : 1;
  TimetableRecord const& t = Record(tt);
  for (int32_t j = board + step; j >= 0 && j < stops.count; j += step) {
    if (GetStopDayStep(t, stops, kBackward ? j + 1 : j) != 0) return false;
    if (stops.Minute(j) != stops.Minute(board)) return false;
    if (stops.Station(j) != stops.Station(board)) return true;
  }
  return false;
}

template <bool kBackward>
bool EnginePass<kBackward>::FindComesBack(EngineScratch& ts, int32_t tt, uint32_t train) {
  const StopList stops = Stops(tt, train);
  bool again = false;
  for (int32_t j = 2; j < stops.count && !again; ++j) {
    const int32_t station = stops.Station(j);
    if (station == stops.Station(j - 1)) continue;  // the other word of a stop
    for (int32_t i = 0; i + 1 < j && !again; ++i) again = stops.Station(i) == station;
  }
  ts.ComesBack[train] = again ? 2 : 1;
  return again;
}

// The stop word a ride boards at: forward the last word of the stop, backward
// the first. The same for every ride from the event, so found once per event
// and direction (kept as the place + 1, 0 not yet known; a place past the
// byte's range is searched every time).
template <bool kBackward>
template <bool kRide>
int32_t EnginePass<kBackward>::BoardingStop(int32_t tt, StopList const& stops, int32_t station,
                                            int eventMinute, int32_t event) {
  EngineScratch& ts = Scratch(tt);
  const size_t slots = 2 * static_cast<size_t>(Record(tt).StationEvents.size());
  if (ts.BoardingStops.size() != slots) ts.BoardingStops.assign(slots, 0);
  uint8_t* const known = event >= 0 && 2 * static_cast<size_t>(event) < slots
                             ? &ts.BoardingStops[2 * static_cast<size_t>(event) + kRide]
                             : nullptr;
  if (known && *known != 0) return *known - 1;
  constexpr int32_t step = kRide ? -1 : 1;
  int32_t board = -1;
  for (int32_t i = kRide ? 1 : 0; i < stops.count - (kRide ? 0 : 1); ++i) {
    if (stops.Station(i) == station && stops.Minute(i) == eventMinute &&
        stops.Station(i + step) != station) {
      board = i;
      break;
    }
  }
  if (known && board < 255) *known = static_cast<uint8_t>(board + 1);
  return board;
}

// A train from the origin is not boarded at a From station when it called
// before at one listed earlier (unless that is the same station by name or
// agrees with its region where this one does not), or when its next stop
// is one listed earlier.
template <bool kBackward>
bool EnginePass<kBackward>::PassedBetterOrigin(int32_t tt, int32_t station, StopList const& stops,
                                               int32_t board) {
  constexpr int32_t step = kBackward ? -1 : 1;
  EngineScratch const& ts = Scratch(tt);
  auto positionOf = [&](int32_t j) {
    return ts.FromPosition[static_cast<size_t>(stops.Station(j))];
  };
  const int32_t next = board + step;
  if (next >= 0 && next < stops.count && stops.Station(next) != station) {
    const int16_t p = positionOf(next);
    if (p >= 0 && p < originEntry_) return true;
  }
  const bool agrees = ts.FromAgrees[static_cast<size_t>(originEntry_)] != 0;
  // With a few From entries only the From stops right before this one
  // count: a stop between them makes this a From station of its own. With
  // many (a whole town) the train may wander between them.
  const bool anywhere = ts.FromAgrees.size() > kFewFromEntries;
  for (int32_t j = board - step; j >= 0 && j < stops.count; j -= step) {
    const int16_t p = positionOf(j);
    if (p < 0 && !anywhere) break;
    if (p < 0 || p >= originEntry_) continue;
    if (!IsSameStation(context_.Loaded, TimetableIndex{tt}, StationIndex{stops.Station(j)},
                       StationIndex{station}))
      return true;
    if (ts.FromAgrees[static_cast<size_t>(p)] && !agrees) return true;
  }
  return false;
}

// The arc from one stop of a ride to the next passes the via point when
// the arc carries its bit; without an arc between them the station's own
// mark tells.
template <bool kBackward>
bool EnginePass<kBackward>::PassesVia(TimetableRecord const& t, int32_t from, int32_t to,
                                      uint16_t bit, std::vector<uint16_t> const& passVia) {
  std::vector<uint16_t> const& arcs = SearchStateOf(t).Marks.ArcPassVia;
  // The arcs run from source to target; backward the ride runs against them.
  const int32_t source = kBackward ? to : from;
  const int32_t end = kBackward ? from : to;
  if (t.ArcOffsets.size() == static_cast<int32_t>(t.StationCount) + 1 && !arcs.empty()) {
    for (int32_t arc = t.ArcOffsets[source];
         arc < t.ArcOffsets[source + 1] && arc < t.ArcStations.size(); ++arc)
      if (t.ArcStations[arc] == end) return (arcs[static_cast<size_t>(arc)] & bit) != 0;
  }
  return static_cast<size_t>(to) < passVia.size() && (passVia[static_cast<size_t>(to)] & bit);
}

// A ride that reaches a To station of a later group (mark above 1) is not
// left there when a later stop of it reaches a better group: a smaller
// mark at a stop the traveller may leave the train. Past a stop that is no
// To station, an even mark (a station of a town that is not the one asked
// for) still looks on for the odd marks only; an odd mark looks no further.
template <bool kBackward>
bool EnginePass<kBackward>::BetterTargetLater(int32_t tt, StopList const& stops, int32_t at,
                                              uint8_t mark, bool requestRide) {
  constexpr int32_t step = kBackward ? -1 : 1;
  bool oddOnly = false;
  for (int32_t j = at + step; j >= 0 && j < stops.count; j += step) {
    const int32_t e = stops.Station(j);
    if (e == stops.Station(j - step)) continue;
    const uint8_t other = Target(tt, e);
    if (other == 0) {
      if (mark % 2 == 1) return false;
      oddOnly = true;
      continue;
    }
    const uint16_t flags = stops.Time(j);
    if (other >= mark || (oddOnly && other % 2 == 0)) continue;
    if (kBackward ? RefusesBoarding(flags) : RefusesAlighting(flags)) continue;
    if (requestRide && (flags & kStopRequest) == kStopRequest) continue;
    return true;
  }
  return false;
}

// The first departure (by arrival: arrival) at the station from `from` to
// `upTo` on the pass's scale whose line last left (next arrives) before
// `ready`, kNoBound when none: a departure has to wait longer than the
// longest wait less the change time for the line's run before, so only
// the seldom ones with a gap of half the longest wait are looked at, unless
// a change takes longer than that. `firstLeft` takes when the found
// departure's line last left; `least` is lowered to the earliest such time
// of the departures passed over.
template <bool kBackward>
int32_t EnginePass<kBackward>::FirstSeldom(int32_t tt, int32_t station, int32_t from, int32_t upTo,
                                           int32_t ready, int32_t wait, int32_t& firstLeft,
                                           int32_t& least) {
  TimetableRecord& t = Record(tt);
  const int32_t floor = wait / 2;
  const auto here = static_cast<uint16_t>(station);
  if (from - ready < floor) {
    // A change longer than half the longest wait: every event may count.
    uint16_t const* gaps = StationGapsOf(t, kBackward, here);
    int32_t found = kNoBound;
    ScanEvents(SelectStationEvents(t, here), from, upTo,
               [&](StationEvent const&, int32_t, int32_t time, int32_t event) {
                 const int32_t left = time - gaps[event];
                 if (left >= ready) {
                   least = std::min(least, left);
                   return true;
                 }
                 found = time;
                 firstLeft = left;
                 return false;
               });
    return found;
  }
  const SeldomEvents seldom = SeldomEventsOf(t, kBackward, here, floor);
  const int32_t n = seldom.Count;
  if (n <= 0) return kNoBound;
  uint16_t const* minutes = seldom.Minutes;
  uint16_t const* gaps = seldom.Gaps;
  // Days on the clock of the day searched, as the event scans count them.
  const int32_t clock = kBackward ? kMirror - from : from;
  int32_t day = Div1440(clock);
  const int32_t minute = clock - day * 1440;
  int32_t k =
      kBackward ? static_cast<int32_t>(std::upper_bound(minutes, minutes + n, minute) - minutes) - 1
                : static_cast<int32_t>(std::lower_bound(minutes, minutes + n, minute) - minutes);
  for (;; kBackward ? --k : ++k) {
    if (k < 0 || k >= n) {
      k = kBackward ? n - 1 : 0;
      day += kBackward ? -1 : 1;
    }
    const int32_t at = day * 1440 + minutes[k];
    const int32_t time = kBackward ? kMirror - at : at;
    if (time > upTo) return kNoBound;
    const int32_t left = time - gaps[k];
    if (left < ready) {
      firstLeft = left;
      return time;
    }
    least = std::min(least, left);
  }
}

template <bool kBackward>
int32_t EnginePass<kBackward>::LateBoardFrom(int32_t tt, int32_t station, int32_t dominating,
                                             int32_t arrival) {
  const int32_t wait = MaxWait(tt);
  const int32_t from = dominating + wait + 1;
  const int32_t last = std::min(arrival + wait, int32_t{kLatestTime});
  if (from > last || Target(tt, station)) return kNoBound;
  // Outside a late pass only a departure the earlier journey has no run of
  // its line for counts: one whose line last left before that journey
  // could board (by arrival: next arrives after it must have left). Where
  // lines run every few minutes that keeps next to nothing.
  const bool seldom = !call_.LateLabels;
  // The late labels of a station mostly share their dominating arrival,
  // so the same question comes again and again: the first departure found
  // answers every later one from up to it (with only seldom lines, every
  // one from the same earlier journey's arrival).
  EngineScratch& ts = Scratch(tt);
  EngineScratch::LateDeparture& held = ts.LateDepartures[static_cast<size_t>(station)];
  // Whether the first departure found is one the arrival may still take.
  auto answer = [&](int32_t found) { return found != kNoBound && found <= last ? from : kNoBound; };
  const bool current = held.Stamp == ts.PassStamp && held.From <= from;
  if (current && (!seldom || held.From == from) &&
      (held.First != kNoBound ? from <= held.First : last <= held.UpTo))
    return answer(held.First);
  const int32_t ready = seldom
                            ? dominating + GetChangeTime(Record(tt), static_cast<uint16_t>(station),
                                                         Scaled(dominating))
                            : 0;
  // A later journey is ready later. Where every departure the look for an
  // earlier one passed over had its line leave after this one was ready,
  // none of them is for it either, and the one found is, where its line
  // left before that too; a change longer than half the longest wait asks
  // of every line, not only of the seldom ones that look went through.
  if (current && seldom && held.Least >= ready && from - ready >= wait / 2 &&
      (held.First != kNoBound ? from <= held.First && held.FirstLeft < ready : last <= held.UpTo))
    return answer(held.First);
  // The later arrivals beaten by the same earlier journey ask again, each
  // up to its own longest wait: the first seldom departure is looked for
  // two longest waits on, so that one answer serves most of them.
  const int32_t reach =
      seldom ? std::max(last, std::min(from + 2 * wait, int32_t{kLatestTime})) : last;
  int32_t first = kNoBound;
  int32_t firstLeft = 0;
  int32_t least = INT32_MAX;
  auto look = [&](int32_t scanTt, int32_t scanStation) {
    const int32_t upTo = first == kNoBound ? reach : first - 1;
    if (upTo < from) return;
    if (seldom) {
      int32_t left = 0;
      const int32_t found = FirstSeldom(scanTt, scanStation, from, upTo, ready, wait, left, least);
      if (found < first) {
        first = found;
        firstLeft = left;
      }
      return;
    }
    ScanEvents(SelectStationEvents(Record(scanTt), static_cast<uint16_t>(scanStation)), from, upTo,
               [&](StationEvent const&, int32_t, int32_t time, int32_t) {
                 first = time;
                 return false;
               });
  };
  look(tt, station);
  ForEachEquivalent(tt, station, look);
  held = {ts.PassStamp, from, reach, first, firstLeft, seldom ? least : INT32_MIN};
  return answer(first);
}

template <bool kBackward>
void EnginePass<kBackward>::InsertLabel(int32_t tt, int32_t station, int via, int32_t arrival,
                                        int32_t distance, int32_t originDeparture,
                                        int32_t boardStation, int32_t train, int32_t parent,
                                        int32_t boardTt, int32_t boardFrom) {
  const int32_t key = ProfileKey(arrival, distance);
  // A later journey kept for the departures after the longest wait of
  // those before it (see LateBoardFrom) does not better the profile.
  const bool late = boardFrom != kAnyDeparture;
  auto insert = [&](int32_t inTt, int32_t at) {
    EngineScratch& ts = Scratch(inTt);
    ArrivalProfile& profile = ts.Profile(via, at);
    if (profile.Empty()) ts.TouchedProfiles.push_back(via * ts.Stations + at);
    profile.Insert(ts.ProfileEntries, key, originDeparture);
    // An end station's profile is what the kept bounds read.
    if (via == viaCount_ && Target(inTt, at)) {
      ++limitsStamp_;
      if (originDeparture < endMarker_)
        windowLatest_ = windowLatest_ == kNoBound ? arrival : std::max(windowLatest_, arrival);
      if (!call_.LateLabels && train >= 0)
        s_.FirstPassEnds.push_back({round_, originDeparture, arrival, inTt, at, distance});
    }
  };
  if (!late) {
    insert(tt, station);
    // Being here is being at the same station of the other timetables too.
    // Past the last via point only the ends' chains are handed out (see
    // Extract): an arrival at a station that is no end would beat a journey
    // at the same station that is one, and neither would be handed out.
    const bool mayBeatEnds = via < viaCount_ || Target(tt, station) != 0;
    ForEachEquivalent(tt, station, [&](int32_t otherTt, int32_t other) {
      if (mayBeatEnds || !Target(otherTt, other)) insert(otherTt, other);
    });
    if (train >= 0) Scratch(tt).InsertRide(via, station, key, originDeparture);
  }
  EngineScratch& ts = Scratch(tt);

  // The place in the chain: by key rising, equal keys by origin departure
  // falling. A chain's labels mostly come near where the last one went,
  // so the place is searched for from its gap out.
  EngineScratch::ChainEnds& ends = ts.Chain(round_, station);
  auto after = [&](ChainEntry const& n) {
    return (n.Key < key) | ((n.Key == key) & (n.OriginDeparture > originDeparture));
  };
  const int32_t size = ends.Size;
  int32_t at = 0;
  {
    ChainEntry const* const base = ts.ChainStore.data() + ends.Begin;
    const int32_t gap = ends.Capacity - size;
    const int32_t gapAt = ends.GapAt;
    at = static_cast<int32_t>(
        GallopFirstNotBelow(static_cast<size_t>(size), static_cast<size_t>(gapAt), [&](size_t i) {
          const auto n = static_cast<int32_t>(i);
          return after(base[n < gapAt ? n : n + gap]);
        }));
  }
  // Room for the new entry at its place before the walk below: what the
  // walk keeps goes in behind it, and nothing moves twice; what it keeps
  // after the last entry it takes out does not move at all.
  ts.OpenChainAt(ends, at);
  ChainEntry* const chain = ts.ChainStore.data() + ends.Begin;
  // The entries from the place on, past the gap: rest[c] is entry c.
  ChainEntry* const rest = chain + (ends.Capacity - size);
  // What follows and left the origin no later is dominated. chain[at] is
  // the new entry's; the entries the walk keeps go in behind it, over the
  // gap and those taken out (`kept` is their end, where the gap begins),
  // once one after them is taken out: until then they stay where they
  // are, past the gap (rest[staying] on). A late pass keeps nearly all.
  const bool keepTargets = round_ == 0 && Target(tt, station) != 0 && via == viaCount_;
  int32_t kept = at + 1;
  int32_t staying = at;
  auto close = [&](int32_t from) {
    ends.GapAt = kept;
    ends.Size = kept + (size - from);
  };
  // Entry c is taken out: those waiting before it go in behind the others.
  auto takeOut = [&](int32_t c) {
    if (staying < c) {
      std::copy(rest + staying, rest + c, chain + kept);
      kept += c - staying;
    }
    staying = c + 1;
  };
  // The walk ends without a new entry: its room goes back to the gap.
  auto closeWithout = [&](int32_t from) {
    std::copy(chain + at + 1, chain + kept, chain + at);
    --kept;
    close(from);
  };
  // A label gets here only when it improves its station's profile, which
  // every label of the chain went into: so a chain of one via level, where
  // nothing dominated is kept, is a front, its origin departures rising
  // with its keys. Past the first that left later, nothing is dominated.
  const bool front = viaCount_ == 0 && !distanceMode_ && !keepTargets;
  // With late labels every later arrival that left no later stays, this
  // ride's own too (see below), and the first that left later ends the
  // walk. A late pass's chains are long with them: past its first later
  // arrival the walk of a train's label has nothing left to change, nor
  // that of a walk's where the chain is a front; over via points a walk's
  // own later arrival is still looked for.
  const bool lateStay = front && KeepsLateAt(tt, station);
  const bool laterStay = KeepsLateAt(tt, station) && (train >= 0 || front);
  const uint32_t ride = ChainEntry::RideOf(train, via);
  // The same ride: the same train and via level, and the same timetable.
  auto sameRide = [&](ChainEntry const& n) { return n.Ride == ride && n.Timetable == boardTt; };
  // Outside a late pass a journey kept for late departures beats nothing:
  // those it follows may board before it. But the same train of a journey
  // that left no earlier, at the same minute and free to board from as
  // early, beats it: where trains run once a day, the journeys of one
  // departure board the same run at many stops, each ride brings the same
  // arrivals on, and each would make one more such label and ride on with
  // it. Such entries lie about the place, before it those that left
  // later. Not so a walk: every walk is one ride, and a walk of the same
  // departure that arrives earlier takes such a label's place below,
  // giving up the later minutes it was kept to wait until.
  if (late && train >= 0 && !call_.LateLabels) {
    auto covers = [&](ChainEntry const& n) {
      return sameRide(n) && s_.At(n.Label).BoardFrom <= boardFrom;
    };
    bool covered = false;
    for (int32_t d = at - 1; d >= 0 && chain[d].Key == key && !covered; --d)
      covered = covers(chain[d]);
    for (int32_t d = at;
         d < size && rest[d].Key == key && rest[d].OriginDeparture == originDeparture && !covered;
         ++d)
      covered = covers(rest[d]);
    if (covered) {
      closeWithout(staying);
      return;
    }
  }
  int32_t c = at;
  const int32_t walkEnd = late && !call_.LateLabels ? at : size;
  for (; c < walkEnd; ++c) {
    if (laterStay && KeyArrival(rest[c].Key) > arrival) break;
    ChainEntry n = rest[c];
    if (front && n.OriginDeparture > originDeparture) break;
    if (n.OriginDeparture <= originDeparture && n.ViaLevel() <= via) {
      // The same ride that found a better way on. A later arrival by the
      // same train is another day's run of it (or its call here once
      // more): a journey of its own, which may still board what this
      // one's longest wait leaves out, judged below as any other's. In a
      // late pass so is a walk's later arrival.
      if (n.OriginDeparture == originDeparture && sameRide(n) &&
          !(KeyArrival(n.Key) > arrival && (train >= 0 || lateStay))) {
        Label& l = s_.At(n.Label);
        if (n.Key <= key) {
          closeWithout(staying);
          return;
        }
        // The same ride found a better way on: the label takes its new
        // place, where the new one would have gone.
        assert(FitsLabelTime(arrival));
        l.Arrival = static_cast<int16_t>(arrival);
        l.Distance = static_cast<uint16_t>(distance);
        l.BoardStation = boardStation;
        l.Parent = parent;
        l.BoardFrom = boardFrom;
        n.Key = key;
        takeOut(c);
        chain[at] = n;
        close(c + 1);
        if (parent != kNoLabel) s_.At(parent).Referenced = 1;
        return;
      }
      // A rail train kept as two records under one number is one train:
      // arriving by its other record at the same minute is the journey
      // already there. Where this record left the origin later, it takes
      // that journey's place, at an end too: the profile holds its
      // departure already, and the earlier one left in its stead would be
      // handed out for it, or in a late pass would board nothing at all.
      if (round_ == 0 && KeyArrival(n.Key) == arrival && n.ViaLevel() == via && train >= 0 &&
          n.Train() >= 0 && n.Train() != train && boardTt == tt && Record(tt).Kind == kKindRail &&
          n.Timetable == tt && !(TypeWord(tt, n.Train()) & kGroupVariantTypeBit) &&
          HaveSameTrainNumber(context_.Loaded, TimetableIndex{tt}, TrainIndex{n.Train()},
                              TrainIndex{train})) {
        if (n.OriginDeparture == originDeparture) {
          closeWithout(staying);
          return;
        }
        takeOut(c);
        if (!s_.At(n.Label).Referenced) s_.ReturnLabel(n.Label);
        continue;
      }
      // Counting kilometres, a later arrival by a shorter way stays.
      const bool shorter = distanceMode_ && n.OriginDeparture == originDeparture &&
                           KeyArrival(n.Key) > arrival && s_.At(n.Label).Distance < distance;
      // With late labels a later arrival stays: what it may still board
      // is worked out when its chain is taken up (see KeepLate).
      if (!keepTargets && !shorter && KeyArrival(n.Key) > arrival && !Target(tt, station)) {
        if (call_.LateLabels) continue;
        // Outside a late pass, kept for the seldom lines it may still catch
        // after this one's longest wait, and for those alone: a journey
        // with more changes, found later, never takes its departures.
        const int32_t from = LateBoardFrom(tt, station, arrival, KeyArrival(n.Key));
        if (from != kNoBound) {
          Label& l = s_.At(n.Label);
          l.BoardFrom = std::max(l.BoardFrom, from);
          continue;
        }
        NoteLateMayHelp(n.OriginDeparture);
      }
      if (!keepTargets && !shorter) {
        takeOut(c);
        // A walk cannot walk on: the train's arrival it beat still may.
        if (train < 0 && n.Train() >= 0 && round_ < maxChanges_)
          s_.Walkers.push_back(n.Label);
        else if (!s_.At(n.Label).Referenced)
          s_.ReturnLabel(n.Label);
        continue;
      }
    }
  }
  const int32_t fresh = NewLabel(station, via, arrival, distance, originDeparture, boardStation,
                                 train, parent, boardTt, boardFrom);
  chain[at] = {key, static_cast<int16_t>(originDeparture), static_cast<int16_t>(boardTt), fresh,
               ride};
  close(staying);
  // Short walks follow the train at once, in the same round; a walk in the
  // last round could lead nowhere.
  if (train >= 0 && round_ < maxChanges_) WalkShort(tt, station, fresh);
}

template <bool kBackward>
inline int32_t EnginePass<kBackward>::NewLabel(int32_t station, int via, int32_t arrival,
                                               int32_t distance, int32_t originDeparture,
                                               int32_t boardStation, int32_t train, int32_t parent,
                                               int32_t boardTt, int32_t boardFrom) {
  ++context_.Counters.Labels;
  const int32_t fresh = s_.TakeLabel();
  Label& l = s_.At(fresh);
  assert(FitsLabelTime(arrival) && FitsLabelTime(originDeparture));
  l.Arrival = static_cast<int16_t>(arrival);
  l.OriginDeparture = static_cast<int16_t>(originDeparture);
  l.BoardStation = boardStation;
  l.Train = train;
  l.ViaLevel = static_cast<uint32_t>(via);
  l.Timetable = static_cast<int16_t>(boardTt);
  l.Parent = parent;
  l.Distance = static_cast<uint16_t>(distance);
  l.Rail = parent == kNoLabel ? originRail_ : s_.At(parent).Rail;
  l.Station = station;
  l.BoardFrom = boardFrom;
  if (parent != kNoLabel) s_.At(parent).Referenced = 1;
  return fresh;
}

template <bool kBackward>
void EnginePass<kBackward>::WalkShort(int32_t tt, int32_t station, int32_t label) {
  const int32_t limit = std::min(parms_.ArcLength, 5);
  RelaxWalks(tt, station, label, limit);
  RelaxExternLinks(tt, station, label, limit);
}

// A train's arrival that only a walk's arrival beats boards nothing (the
// walk's journey boards all it could), but a walk never follows a walk, so
// it is kept for the walks on from it: the short ones at once, the longer
// ones when the next round begins.
template <bool kBackward>
void EnginePass<kBackward>::KeepForWalks(int32_t tt, int32_t station, int via, int32_t arrival,
                                         int32_t distance, int32_t originDeparture,
                                         int32_t boardStation, int32_t train, int32_t parent) {
  Scratch(tt).InsertRide(via, station, ProfileKey(arrival, distance), originDeparture);
  const int32_t fresh = NewLabel(station, via, arrival, distance, originDeparture, boardStation,
                                 train, parent, tt, kAnyDeparture);
  s_.Walkers.push_back(fresh);
  WalkShort(tt, station, fresh);
}

// The longer walks of the arrivals kept for walking, a round after their
// short ones, as from the labels of a chain.
template <bool kBackward>
void EnginePass<kBackward>::WalkOnFromKept() {
  std::swap(s_.Walkers, s_.WalkersBefore);
  s_.Walkers.clear();
  if (round_ >= maxChanges_ || (!kBackward && run_.Settings.ChangeFun)) return;
  for (int32_t walker : s_.WalkersBefore) {
    const int32_t tt = s_.At(walker).Timetable;
    const int32_t station = s_.At(walker).Station;
    RelaxWalks(tt, station, walker, parms_.ArcLength);
    RelaxExternLinks(tt, station, walker, parms_.ArcLength);
    if (stopped_) return;
  }
}

// A train stored as a shared pattern is decoded once per loaded timetable;
// a stored list is read where it lies, found once. The list stays valid until the
// next call.

template <bool kBackward>
StopList EnginePass<kBackward>::Stops(int32_t tt, uint32_t train) {
  EngineScratch& ts = Scratch(tt);
  EngineScratch::DecodedStops& d = ts.Decoded[train];
  if (d.Count >= 0)
    return StopList{d.Stored ? d.Stored : ts.DecodedWords.data() + d.Offset, d.Count};
  TimetableRecord& t = Record(tt);
  StopList decoded = DecodeTrainStops(t, train);
  // Patterns follow the trains in the offsets table.
  const bool patterns = t.TrainStopOffsets.size() > static_cast<int32_t>(t.TrainCount) + 1;
  if (!patterns || !StopRange(t, train).IsReference()) {
    d.Stored = decoded.words;
    d.Count = decoded.count;
    return decoded;
  }
  const size_t bytes = static_cast<size_t>(decoded.count) * kStopWordBytes;
  d.Offset = static_cast<int32_t>(ts.DecodedWords.size());
  d.Count = decoded.count;
  ts.DecodedWords.insert(ts.DecodedWords.end(), decoded.words, decoded.words + bytes);
  return StopList{ts.DecodedWords.data() + d.Offset, d.Count};
}

// Each stop's kilometres from the train's first stop, one per stop word,
// rounded once per loaded timetable and train; null when the train has no
// distances. Valid until the next train's are found.
template <bool kBackward>
int32_t const* EnginePass<kBackward>::Kilometres(int32_t tt, uint32_t train, int32_t stops) {
  EngineScratch& ts = Scratch(tt);
  EngineScratch::TrainKilometres& k = ts.KilometreIndex[train];
  if (k.Count == -2) {
    k.Count = -1;
    ImageArray<int32_t> metres;
    if (LoadTrainDistances(Record(tt), train, &metres) && metres.size() == stops) {
      k.Offset = static_cast<int32_t>(ts.Kilometres.size());
      k.Count = stops;
      for (int32_t i = 0; i < stops; ++i) ts.Kilometres.push_back((metres[i] + 500) / 1000);
    }
  }
  return k.Count == stops ? ts.Kilometres.data() + k.Offset : nullptr;
}

}  // namespace
}  // namespace qo
