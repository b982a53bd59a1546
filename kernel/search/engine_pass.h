#pragma once
// The search engines. The forward one (by departure): round 0 boards
// trains at the From stations within the window; round r continues from
// every label that round r - 1 left. A label survives only while no
// journey with as few changes departs no earlier from the origin and
// arrives no later, so the chains at the To stations hold the answer for
// the whole window.
//
// The backward one (by arrival) is the same pass with time, From and To
// mirrored: it keeps times as kMirror - minute, so that "later" on its
// scale means earlier in the day, starts at the To stations, rides trains
// towards their earlier stops and ends at the From stations. Only the event
// scans, the stop walk of a ride and the trace know the direction.
//
// The pass is one class for both directions; its members are defined in
// engine_rounds.h (the rounds: origins, stations, rides and labels),
// engine_prepare.h (what a pass sets up before its rounds) and
// engine_trace.h (the found journeys read off the labels), all compiled in
// engine_pass.cpp alone. engine_strategy.cpp runs the passes through
// RunEnginePass (search_run.h).
#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <mutex>
#include <tuple>

#include "calendars/day_type_state.h"
#include "format/stored_bits.h"
#include "links/station_links.h"
#include "boards/region_group.h"
#include "servicecodes/code_filter_state.h"
#include "servicecodes/service_codes.h"
#include "load/loaded_set.h"
#include "load/timetable_record.h"
#include "search/change_rules.h"
#include "search/change_time.h"
#include "search/connection_cleanup.h"
#include "search/connection_order.h"
#include "search/event_finder.h"
#include "search/floor_math.h"
#include "search/line_gaps.h"
#include "search/running_events.h"
#include "search/reset_listed.h"
#include "search/search_control.h"
#include "search/search_limits.h"
#include "search/search_marks.h"
#include "search/search_params.h"
#include "search/search_lower_bound.h"
#include "search/search_window_reach.h"
#include "search/search_reach.h"
#include "search/search_ride_levels.h"
#include "search/search_context.h"
#include "search/search_run.h"
#include "search/search_scratch.h"
#include "search/search_state.h"
#include "trains/running_day.h"
#include "trains/station_events.h"
#include "trains/train_checks.h"
#include "trains/train_distances.h"
#include "trains/train_stops.h"

namespace qo {
// Internal linkage: the pass is compiled in one unit (engine_pass.cpp),
// where the compiler may inline its per-event steps into one another.
namespace {

constexpr int32_t kNoBound = 0x7FFFFFFF;
// The most end stations whose times bound a pass: a place's platforms.
constexpr size_t kMaxTimedEnds = 16;
// Below every time, and still so less any lower bound.
constexpr int32_t kNoEndTime = -(1 << 29);
// The minutes of origin departure a pass keeps figures for: its window.
constexpr size_t kWindowMinutes = 1441;
// The stations a round looks ahead from (see LookAhead).
constexpr size_t kAheadStations = 32;
// Up to this many From entries of a timetable, a train is boarded at a
// From station unless the From stops just before it were listed earlier.
constexpr size_t kFewFromEntries = 15;

// Eight bytes at once, for the scans over per-station bytes.
inline uint64_t Load8(uint8_t const* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}
inline bool HasZeroByte(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  return ((word - kOnes) & ~word & (kOnes << 7)) != 0;
}

// Bits of a train's type word the rides look at.
constexpr uint32_t kLowFloorTrain = 0x100000;
constexpr uint32_t kHasBedsTrain = 0x2000000;
constexpr uint32_t kNoLocalTrafficTrain = 0x80000000;

inline int32_t Div1440(int32_t t) { return static_cast<int32_t>(FloorDiv(t, 1440)); }
inline int32_t Mod1440(int32_t t) { return static_cast<int32_t>(FloorMod(t, 1440)); }

// The stop word flags: a stop refuses boarding or alighting only when the
// other bit is clear.
inline bool RefusesBoarding(uint16_t flags) {
  return (flags & kStopNoBoarding) && !(flags & kStopNoAlighting);
}
inline bool RefusesAlighting(uint16_t flags) {
  return (flags & kStopNoAlighting) && !(flags & kStopNoBoarding);
}

// Stations at which a journey that came by rail is not left for a bus when
// trains are preferred. The timetable file has no place for such a list,
// so no station is marked and the rule holds no journey back.
inline bool PrefersTrainsAt(TimetableRecord const& /*t*/, int32_t /*station*/) { return false; }

// A rail station and a bus stop that share a key because rail stations
// merge as bus stops are two stops of one place: changing between them
// takes the scanned timetable's change time. Two records that merge under
// their own kind (or one naming the other's stop by its merge key) are one
// stop, and changing there takes no extra time.
inline bool FoldedRail(TimetableRecord const& t) { return t.MergeKind == 0 && t.Kind == kKindRail; }
inline bool OnePhysicalStop(TimetableRecord const& a, TimetableRecord const& b) {
  return FoldedRail(a) == FoldedRail(b);
}

template <bool kBackward>
class EnginePass {
 public:
  // `run` is the context's run, or a copy of it that the strategy
  // restricts to other change stations.
  EnginePass(SearchContext& context, SearchRun& run, EngineCall const& call)
      : context_(context),
        run_(run),
        call_(call),
        s_(context.Labels),
        list_(run.Found),
        parms_(run.Settings.Parms) {}

  int Run();
  // Whether a journey of the pass was beaten where a late label could
  // have kept it (see LateBoardFrom); outside the search's last window, a
  // journey that left within the window (see NoteLateMayHelp).
  bool LateMayHelp() const { return lateMayHelp_; }
  // Whether the pass set up its scratch (else it left the window at once).
  bool SetUp() const { return setUp_; }
  // Whether a round found less than the round before saw ahead of it, or
  // the window found no journey by what bound its slack (see SlackKept):
  // the pass found nothing and is to run again without such looks.
  bool PromiseBroken() const { return promiseBroken_; }
  // Whether a late pass ran fewer rides than the search allows, its look
  // having found no departure of the window that reaches an end with more
  // and is neither beaten by what the first pass found nor cut by the
  // first end's arrival of it (see LookBeforeLatePass).
  bool RidesCut() const { return lateRides_ > 0; }
  // Runs again after `broken`: without its looks, and on with the
  // progress it showed, which neither counts a pass more nor steps back.
  void RunAgainAfter(EnginePass const& broken) {
    looksWithinRounds_ = false;
    stepsShown_ = broken.steps_;
    passShown_ = true;
  }

 private:
  bool StopAsked() const { return context_.Control.StopRequested(); }
  // The loaded set is looked up at every stop a ride passes: held once.
  TimetableRecord& Record(int32_t tt) { return *set_[static_cast<size_t>(tt)]; }
  // So is each timetable's state, for the timetables that take part.
  EngineScratch& Scratch(int32_t tt) {
    EngineScratch* held = s_.HeldScratch[static_cast<size_t>(tt)];
    return held ? *held : *SearchStateOf(Record(tt)).Engine;
  }
  // A timetable's longest wait, asked at every stop a ride passes
  // without bettering it.
  int32_t MaxWait(int32_t tt) const { return s_.HeldMaxWaits[static_cast<size_t>(tt)]; }
  SearchMarks const& Marks(int32_t tt) {
    SearchMarks const* held = s_.HeldMarks[static_cast<size_t>(tt)];
    return held ? *held : SearchStateOf(Record(tt)).Marks;
  }
  int16_t Alighting(int32_t tt, int32_t station) {
    return Marks(tt).Alighting[static_cast<size_t>(station)];
  }
  // A pass ends where the journey ends: at the To stations forward, at
  // the From stations backward.
  uint8_t Target(int32_t tt, int32_t station) {
    if constexpr (kBackward) return Scratch(tt).EndMarks[static_cast<size_t>(station)];
    return Marks(tt).Target[static_cast<size_t>(station)];
  }
  StationSet const& Origins() const { return kBackward ? run_.Request.To : run_.Request.From; }
  StationSet const& Ends() const { return kBackward ? run_.Request.From : run_.Request.To; }
  // A minute of the search day on the pass's scale and back.
  static int32_t Scaled(int32_t minute) { return kBackward ? kMirror - minute : minute; }
  // What a boarding scan asks for each day's events of the trains that run
  // that day (see RunningEventsOf): the list's timetable, its filter and
  // its station.
  struct RunningSource {
    TimetableRecord* Timetable = nullptr;
    SearchFilter const* Filter = nullptr;
    uint16_t Station = 0;
  };
  // Calls f(event, day, time, place in the list) for the boardable events
  // of the station from `from` to `last` on the pass's scale, wrapping over
  // midnight, until f returns false; with kAlighting for those a ride may
  // end at instead.
  template <bool kAlighting = false, typename F>
  void ScanEvents(StationEventList const& events, int32_t from, int32_t last, F&& f) {
    ScanDays<kAlighting, false>(events, from, last, f, nullptr);
  }
  // The same for boardings, where with `running` the events of trains that
  // do not run on a day may be passed over unasked: f must pass over them
  // itself, and do nothing else with them.
  template <typename F>
  void ScanBoardings(StationEventList const& events, int32_t from, int32_t last, F&& f,
                     RunningSource const* running) {
    ScanDays<false, true>(events, from, last, f, running);
  }
  template <bool kAlighting, bool kMayKeep, typename F>
  void ScanDays(StationEventList const& events, int32_t from, int32_t last, F&& f,
                RunningSource const* running);
  void MarkEnds();
  void Step() {
    if (call_.ReportProgress && ++steps_ > stepsShown_) context_.Control.AddStep();
  }
  void Phase(SearchPhase phase) {
    if (call_.ReportProgress) context_.Control.SetPhase(phase);
  }

  void PrepareTimetables();
  bool EndsServed();
  bool OriginWithinRides();
  bool DepartsWithinWindow();
  void PrepareRideLevels();
  // In the last round: the trains that call at a station where that round
  // may leave a label (an end; with levels, one of level 0).
  void MarkEndTrains();
  // The levels to the end, which stand for those of every via level too
  // (a bound before a via point, if a looser one) until those are found.
  void UseRideLevels(uint8_t const* levels) {
    rideLevels_ = levels;
    std::fill(std::begin(viaRideLevels_), std::end(viaRideLevels_), levels);
  }
  // Below the last via level, bounds over the via points still to pass,
  // each worked out by `over` from the via point's stations and those of
  // the level above it (`last` those once every via point is passed) into
  // `held`, and read from `out`. The windows and late passes of a search
  // ask for the same again: a level worked out from the same as the last
  // time (`heldFrom`) stands.
  template <typename T, typename F>
  void OverViaPoints(std::vector<T> const& last, std::vector<std::vector<T>>& held,
                     std::vector<std::vector<uint8_t>>& heldFrom, T const** out, F&& over) {
    held.resize(kMaxViaPoints);
    heldFrom.resize(kMaxViaPoints);
    std::vector<uint8_t>& near = s_.ViaNear;
    std::vector<T> const* after = &last;
    for (int via = viaCount_ - 1; via >= 0; --via) {
      std::vector<T>& level = held[static_cast<size_t>(via)];
      std::vector<uint8_t>& from = heldFrom[static_cast<size_t>(via)];
      if (takingPart_.size() == 1)
        MarkViaStations(Record(destTimetable_), ViaBit(via), near);
      else
        MarkSetViaPlaces(PlacesOfPass(), ViaBit(via), near);
      const ViaSource source = SourceOfVia(near, *after);
      if (!IsViaSource(from, source)) {
        over(near, *after, level);
        KeepViaSource(from, source);
      }
      out[via] = level.data();
      after = &level;
    }
  }
  template <typename T>
  ViaSource SourceOfVia(std::vector<uint8_t> const& near, std::vector<T> const& after) const {
    const bool single = takingPart_.size() == 1;
    return {.Data = context_.Index.DataGeneration,
            .Set = single ? 0u : 1u,
            .Timetables = single ? static_cast<uint64_t>(destTimetable_) : s_.Places.Layout,
            .Backward = kBackward ? 1u : 0u,
            .Near = &near,
            .After = after.data(),
            .AfterBytes = after.size() * sizeof(T)};
  }
  uint8_t EndUse(int32_t tt, int32_t station);
  // For a journey that left the origin at a time: the first end's found
  // arrival (kNoBound: none yet), the latest time its labels may have, and
  // the latest time of those that reach an end only in a later round, a
  // ride on at the earliest (see EndBy).
  struct EndLimits {
    int32_t Bound = kNoBound;
    int32_t By = kNoBound;
    int32_t ByLater = kNoBound;
  };
  // Asked for every label, boarding and walk: what LimitsFor last worked
  // out serves until the ends' state changes.
  EndLimits LimitsFor(int32_t originDeparture) {
    if (destTimetable_ < 0) return {};
    const int32_t at = WindowSlot(originDeparture);
    LabelPool::HeldLimits* held = at >= 0 ? &s_.Limits[static_cast<size_t>(at)] : nullptr;
    const EndLimits limits = held && held->Stamp == limitsStamp_
                                 ? EndLimits{held->Bound, held->By, held->ByLater}
                                 : WorkOutLimits(originDeparture, held);
    // The lower bounds are worth their search once the pass has grown.
    if (limits.By != kNoBound && toEndWanted_ && !toEndKnown_ && s_.LabelCount > lowerBoundsAfter_)
      PrepareLowerBounds();
    return limits;
  }
  EndLimits WorkOutLimits(int32_t originDeparture, LabelPool::HeldLimits* held);
  bool SlackBounded() const;
  int32_t LastDepartureFound();
  int32_t SlackBound(int32_t lastFound);
  // A search that goes on from an earlier one's window has handed out
  // what leaves an origin at the window's first minute already.
  bool HandedOutBefore(int32_t time) const {
    return time == windowTime_ && (kBackward ? call_.ContinueEarlier : call_.ContinueLater);
  }
  // The last minute a departure of the window left an origin at (the
  // window's last minute before the first round): no journey of the window
  // leaves later, so what the first end found for it bounds them all.
  int32_t LastWindowDeparture() const {
    return lastWindowDeparture_ == INT32_MIN ? endMarker_ - 1 : lastWindowDeparture_;
  }
  int32_t SlackByLater(int32_t lastFound);
  bool SlackKept();
  // The last departure from the station that may still reach an end
  // within the limits.
  int32_t LatestUseful(EndLimits const& limits, int32_t tt, int32_t station, int via) {
    const int32_t byBound =
        limits.Bound != kNoBound ? limits.Bound - Alighting(tt, station) : kNoBound;
    return std::min(byBound, LeaveBy(limits.By, Place(tt, station), via));
  }
  void PrepareEndTimes();
  void CollectEndTimes();
  void EndBy(int32_t originDeparture, int32_t firstKey, int32_t ahead, EndLimits& limits);
  void PrepareLowerBounds();
  void PrepareSetLowerBounds();
  SetPlaces const& PlacesOfPass();
  int32_t Place(int32_t tt, int32_t station) const {
    return placeBase_[static_cast<size_t>(tt)] + station;
  }
  // The loaded index of an origin's or end's timetable when it takes part
  // and the station is one of it, else -1: a request may name a timetable
  // left out by its filter, or one no longer in the loaded set.
  int32_t TakingTimetable(SearchStation const& p) const {
    if (!p.timetable || p.station < 0 ||
        static_cast<uint32_t>(p.station) >= p.timetable->StationCount)
      return -1;
    const int32_t tt = context_.IndexOf(p.timetable);
    return tt >= 0 && static_cast<size_t>(tt) < takes_.size() && Takes(tt) ? tt : -1;
  }
  void LookAhead();
  void LookAheadOfNextRound();
  static size_t LaterBy(size_t count, size_t more) {
    return more > SIZE_MAX - count ? SIZE_MAX : count + more;
  }
  bool KeptPromise();
  // The minute of the window a journey left the origin at (-1: outside
  // it), where the kept bounds and the look ahead's findings are held.
  int32_t WindowSlot(int32_t originDeparture) const {
    const int32_t at = originDeparture - windowTime_;
    return at >= 0 && at < static_cast<int32_t>(kWindowMinutes) ? at : -1;
  }
  // Where a look ahead notes what it finds: the round's own table, or
  // while a round looks from its own labels, the next round's.
  std::vector<int32_t>& AheadTable() { return aheadOfNextRound_ ? s_.AheadNext : ahead_; }
  void NoteAhead(int32_t originDeparture, int32_t arrival) {
    std::vector<int32_t>& table = AheadTable();
    // A journey after the window bounds those of the window alone, noted
    // at its last departure: the next round may leave it by the slack's
    // own bound (see SlackBound), but only for one after the window that
    // arrives earlier still, and what a round promised is read for the
    // window's departures alone (see KeptPromise).
    if (aheadOfNextRound_) originDeparture = std::min(originDeparture, LastWindowDeparture());
    const int32_t at = WindowSlot(originDeparture);
    if (at < 0 || table.empty()) return;
    table[static_cast<size_t>(at)] = std::min(table[static_cast<size_t>(at)], arrival);
    ++limitsStamp_;
  }
  // A table by minute of the window (the look ahead's, the first pass's
  // ends) read for a journey that left the origin then: kNoBound outside
  // the window or before the table is made.
  int32_t ForDeparture(std::vector<int32_t> const& table, int32_t originDeparture) const {
    const int32_t at = WindowSlot(originDeparture);
    return at >= 0 && !table.empty() ? table[static_cast<size_t>(at)] : kNoBound;
  }
  // An arrival found for a departure bounds every earlier one too.
  static void BoundEarlierDepartures(std::vector<int32_t>& table) {
    for (size_t i = table.size(); i-- > 1;) table[i - 1] = std::min(table[i - 1], table[i]);
  }
  void NoteFirstPassEnds();
  // The latest time a label at the station and via level may have when it
  // must be at the end station by `endBy`.
  int32_t LeaveBy(int32_t endBy, int32_t place, int via) const {
    return endBy == kNoBound || !toEndKnown_
               ? endBy
               : endBy - toEnd_[static_cast<size_t>(via)][static_cast<size_t>(place)];
  }
  // Whether a departure of the window can reach an end, and without
  // changes whether any train of an origin can (engine_window_reach.h).
  bool LookBackApplies();
  // Asked once a pass at most, and kept out of line: inlined, it moved how
  // GCC compiled the labels' insertion, which every label takes.
  [[gnu::noinline]] bool WindowReachesEnd();
  // What the look before a late pass found of its window's departures.
  enum class LateLook { NoDeparture, Departure, WithinFewerRides, NotKnown };
  LateLook LookBeforeLatePass();
  bool ReachesEndBack(int32_t originsLast, int boundingRides, int rides, size_t timesAtMost,
                      size_t stepsAtMost, size_t endRunsAtMost, int32_t walksBelow = 0,
                      bool pastBounds = false);
  bool LookBackFromEnds(int32_t originsLast, int boundingRides, int rides, size_t timesAtMost,
                        size_t stepsAtMost, size_t endRunsAtMost, int32_t walksBelow,
                        bool pastBounds);
  bool EndTrainAtOrigin();
  void ReachRun(int32_t tt, int32_t station, StationEvent const& ev, int32_t day, int32_t time,
                int32_t event, int via);
  void ReachDeparture(int32_t tt, int32_t station, int32_t time, int via);
  // A time of the look at a station of a place, with the via points a
  // journey has passed by then (at most as many as the pass counts: see
  // ReachVia).
  void ReachPush(int32_t time, int32_t tt, int32_t station, int via) {
    if (time >= reachFirst_)
      s_.ReachNext.push_back({time, ReachVia(tt, station, via) * placeCount_ + Place(tt, station)});
  }
  int ReachVia(int32_t tt, int32_t station, int via);
  int32_t& ReachRunWord(int32_t tt, uint32_t train, int32_t runDay, int via);
  void StartFromOrigin(int32_t tt);
  void ProcessStation(int32_t tt, int32_t station);
  void SnapshotChain(int32_t tt, int32_t station);
  void KeepLate(int32_t tt, int32_t station, Label& label);
  void KeepLateBeforeRound();
  void ProcessChain(int32_t tt, int32_t station, int32_t scanTt, int32_t scanStation,
                    StationEventList const& events, bool limitByLater, bool ahead = false);
  // What decides, beside the train's type word, whether its rides leave
  // it early: held once per timetable where a scan asks for many trains.
  struct MarkRules {
    bool beds;         // without a bed a night train is left
    bool regionGroup;  // some trains keep to a region group
  };
  MarkRules MarkRulesOf(TimetableRecord const& t) const {
    return {parms_.UseBeds == 1 && t.Kind == kKindRail,
            (DayTypesOf(t).Filter.TypeMask & kNoLocalTrafficTrain) != 0};
  }
  // Without a bed a night train is left before the night or three hours in.
  static bool LeftByNight(MarkRules rules, uint32_t word) {
    return rules.beds && !(word & kHasBedsTrain);
  }
  static bool KeptToRegionGroup(MarkRules rules, uint32_t word) {
    return rules.regionGroup && (word & kNoLocalTrafficTrain);
  }
  // Where the stops a ride may leave the train at depend on where it was
  // boarded (three hours on without a bed, outside the boarding station's
  // region group, not back where it got on), a journey already on the
  // train does not cover a later boarding: such rides neither set nor read
  // a mark.
  bool ReadsMark(MarkRules rules, EngineScratch& ts, int32_t tt, uint32_t train, uint32_t word) {
    return !skipBounds_ && !LeftByNight(rules, word) && !KeptToRegionGroup(rules, word) &&
           !ComesBack(ts, tt, train);
  }
  bool ComesBack(EngineScratch& ts, int32_t tt, uint32_t train) {
    const uint8_t known = ts.ComesBack[train];
    return known != 0 ? known == 2 : FindComesBack(ts, tt, train);
  }
  bool FindComesBack(EngineScratch& ts, int32_t tt, uint32_t train);
  bool CallsWithinMinute(int32_t tt, StopList const& stops, int32_t board);
  // `markSaid` is what the train's ride mark answered the caller (see
  // RideMark::Covers) when it asked, else kMarkNotAsked.
  static constexpr int32_t kMarkNotAsked = INT32_MIN;
  void RideTrain(int32_t tt, uint32_t train, int32_t station, int32_t boarding, int eventMinute,
                 int32_t event, int32_t run, int32_t originDeparture, int via, int32_t parent,
                 bool ahead = false, int32_t markSaid = kMarkNotAsked);
  // The stop word a ride in the direction `kRide` (true: backward) boards
  // at for an event, which is also where a ride of the other direction
  // ends: the pass boards at BoardingStop<kBackward>, the look back from
  // the ends takes a ride back from BoardingStop<!kBackward>.
  template <bool kRide>
  int32_t BoardingStop(int32_t tt, StopList const& stops, int32_t station, int eventMinute,
                       int32_t event);
  // The place of a station's event list among all events of its timetable.
  int32_t FirstEvent(int32_t tt, StationEventList const& events) {
    return static_cast<int32_t>((events.data - Record(tt).StationEvents.At(0)) /
                                kStationEventBytes);
  }
  void InsertLabel(int32_t tt, int32_t station, int via, int32_t arrival, int32_t distance,
                   int32_t originDeparture, int32_t boardStation, int32_t train, int32_t parent,
                   int32_t boardTt, int32_t boardFrom = kAnyDeparture);
  // A new label of the pass, counted; its parent is named from now on.
  [[gnu::always_inline]] int32_t NewLabel(int32_t station, int via, int32_t arrival,
                                          int32_t distance, int32_t originDeparture,
                                          int32_t boardStation, int32_t train, int32_t parent,
                                          int32_t boardTt, int32_t boardFrom);
  // The walks that follow a train at once, in its round.
  void WalkShort(int32_t tt, int32_t station, int32_t label);
  void KeepForWalks(int32_t tt, int32_t station, int via, int32_t arrival, int32_t distance,
                    int32_t originDeparture, int32_t boardStation, int32_t train, int32_t parent);
  void WalkOnFromKept();
  // A station's longest wait bounds what a journey there may still board:
  // one that left no earlier and arrived no later covers the departures up
  // to its own longest wait only. So a journey that arrives later than
  // such one is kept for the departures after that, when there is one (a
  // night line once in hours): the first time it may board, or kNoBound
  // when nothing is left to it. `key` and `originDeparture` are the later
  // journey's; `dominating` the arrival of the last such earlier one.
  // Every pass keeps them for the departures of lines that leave seldom
  // (see LateBoardFrom); a late pass for every departure.
  // Whether the station's chain keeps every later arrival for the
  // departures after its longest wait: in a late pass, away from the ends.
  bool KeepsLateAt(int32_t tt, int32_t station) { return call_.LateLabels && !Target(tt, station); }
  int32_t LateBoardFrom(int32_t tt, int32_t station, int32_t dominating, int32_t arrival);
  int32_t FirstSeldom(int32_t tt, int32_t station, int32_t from, int32_t upTo, int32_t ready,
                      int32_t wait, int32_t& firstLeft, int32_t& least);
  int32_t LateBoardFromProfile(int32_t tt, int32_t station, int via, int32_t key,
                               int32_t originDeparture, int32_t arrival) {
    const int32_t dominating = LateDominating(tt, station, via, key, originDeparture);
    return dominating == kNoBound ? kNoBound : LateBoardFrom(tt, station, dominating, arrival);
  }
  // The arrival of the last journey at the station that left the origin
  // no earlier and beats one with the key at the via level (kNoBound: none
  // does): one at the same level or past every via point.
  int32_t LateDominating(int32_t tt, int32_t station, int via, int32_t key,
                         int32_t originDeparture) {
    int32_t dominating = Scratch(tt).Profile(viaCount_, station).LastNotAbove(key, originDeparture);
    if (via < viaCount_) {
      const int32_t same = Scratch(tt).Profile(via, station).LastNotAbove(key, originDeparture);
      if (same != kNoKey && (dominating == kNoKey || same > dominating)) dominating = same;
    }
    return dominating == kNoKey ? kNoBound : KeyArrival(dominating);
  }
  static bool PassesVia(TimetableRecord const& t, int32_t from, int32_t to, uint16_t bit,
                        std::vector<uint16_t> const& passVia);
  bool BetterTargetLater(int32_t tt, StopList const& stops, int32_t at, uint8_t mark,
                         bool requestRide);
  bool PassedBetterOrigin(int32_t tt, int32_t station, StopList const& stops, int32_t board);
  void RelaxWalks(int32_t tt, int32_t station, int32_t label, int32_t limit);
  void RelaxExternLinks(int32_t tt, int32_t station, int32_t label, int32_t limit);
  bool WalkTo(int32_t tt, int32_t station, int32_t label, int32_t minutes, int32_t sourceTt);
  bool LinkLeads(int32_t tt, int32_t station, int32_t otherTt, int32_t other);
  template <typename F>
  void ForEachRingMember(int32_t tt, int32_t station, F&& f);
  // Calls f(other timetable, its station, minutes) for each link the
  // station lists to another timetable, as stored, until f returns false.
  template <typename F>
  void ForEachCrossLink(int32_t tt, int32_t station, F&& f) {
    CrossLinkTable const& links = Record(tt).SetWide.CrossLinks;
    if (links.Offsets.empty()) return;
    for (int32_t i = links.Offsets[static_cast<size_t>(station)];
         i < links.Offsets[static_cast<size_t>(station) + 1]; ++i)
      if (!f(links.Timetables[static_cast<size_t>(i)], links.Stations[static_cast<size_t>(i)],
             links.Values[static_cast<size_t>(i)]))
        return;
  }
  template <typename F>
  void ForEachEquivalent(int32_t tt, int32_t station, F&& f);
  // The via point a journey passes next: backward the last one first.
  uint16_t ViaBit(int via) const {
    return static_cast<uint16_t>(1u << (kBackward ? viaCount_ - 1 - via : via));
  }
  static int32_t LowestTypeBit(TimetableRecord const& t, int32_t train);
  static uint32_t TypeWord(TimetableRecord const& t, int32_t train) {
    return train >= 0 && train < t.TrainTypeWords.size() ? t.TrainTypeWords[train] : 0;
  }
  uint32_t TypeWord(int32_t tt, int32_t train) { return TypeWord(Record(tt), train); }
  static int32_t Penalty(std::vector<std::vector<uint8_t>> const& rows, int32_t label,
                         int32_t other);
  int32_t StationKey(int32_t tt, int32_t station) {
    TimetableRecord const& t = Record(tt);
    return station < t.StationKeys.size() ? t.StationKeys[station] : station;
  }
  bool Takes(int32_t tt) const { return takes_[static_cast<size_t>(tt)] != 0; }
  // Counting kilometres, a shorter way at the same departure improves too.
  bool Improves(ArrivalProfile const& profile, int32_t key, int32_t originDeparture) const {
    return distanceMode_ ? profile.ImprovesOrShorter(key, originDeparture)
                         : profile.Improves(key, originDeparture);
  }
  bool LeadsIntoCity(int32_t tt, int32_t station);
  // The day (from the day searched) on which the run of the event's train
  // left its first stop, for an event met `day` days from the day searched.
  static int32_t RunDay(int32_t day, StationEvent const& ev) { return day - ev.DayOffset(); }
  // Whether the event's train runs on the day (days from the day searched)
  // and passes the type filter: asked for every event a scan meets, and
  // kept per train and day where the types do not depend on the station.
  // Asked for every event a scan or a ride looks at; GCC leaves it out of
  // line in the larger callers unless told.
  [[gnu::always_inline]] bool Runs(int32_t tt, int32_t day, StationEvent const& ev,
                                   uint16_t station) {
    EngineScratch& ts = Scratch(tt);
    return Runs(RunTableOf(ts), ts, tt, day, ev, station);
  }
  // Where a scan reads what is known of its trains' days: held by a
  // station's scan in a local for a whole chain's scans, as a ride may
  // write anything in between (the table is sized when the pass is
  // prepared and does not move during it). Null where the days are asked
  // every time.
  struct RunTable {
    uint8_t* Known = nullptr;
    uint32_t Trains = 0;
  };
  static RunTable RunTableOf(EngineScratch& ts) {
    return ts.RunsByTrain ? RunTable{ts.Runs.data(), static_cast<uint32_t>(ts.Trains)} : RunTable{};
  }
  [[gnu::always_inline]] bool Runs(RunTable table, EngineScratch& ts, int32_t tt, int32_t day,
                                   StationEvent const& ev, uint16_t station) {
    auto ask = [&] {
      TimetableRecord const& t = Record(tt);
      return IsTrainRunningOnDay(DayTypesOf(t).Filter, t, day, ev, station, nullptr) != 0;
    };
    const auto slot = static_cast<uint32_t>(RunDay(day, ev) - EngineScratch::kFirstRunDay);
    const uint32_t train = ev.Train();
    if (!table.Known || slot >= EngineScratch::kRunDays || train >= table.Trains) return ask();
    const uint32_t at = train * EngineScratch::kRunDays + slot;
    uint8_t& known = table.Known[at];
    if (known == 0) {
      known = ask() ? 2 : 1;
      ts.RunsSet.push_back(static_cast<int32_t>(at));
    }
    return known == 2;
  }
  StopList Stops(int32_t tt, uint32_t train);
  int32_t const* Kilometres(int32_t tt, uint32_t train, int32_t stops);
  void Extract(int32_t tt);
  // The entries of the end stations' chains in `tt` of rounds 0 to `last`
  // past every via point, the journeys the pass hands out, until `f`
  // returns false; whether it never did.
  template <class F>
  bool ForEachEndEntry(int32_t tt, int last, F&& f) {
    EngineScratch& ts = Scratch(tt);
    TimetableRecord const* t = &Record(tt);
    for (int round = 0; round <= last; ++round)
      for (SearchStation const& to : Ends()) {
        if (to.timetable != t || to.station < 0) continue;
        for (ChainEntry const& entry : ts.ChainOf(round, to.station))
          if (s_.At(entry.Label).ViaLevel == static_cast<uint32_t>(viaCount_) && !f(entry))
            return false;
      }
    return true;
  }
  Connection Trace(int32_t label);
  bool TraceLeg(Label const& label, int32_t toStation, ConnectionLeg& leg);
  bool TraceLegBackward(Label const& label, ConnectionLeg& leg);
  void NoteViaStations(Label const& label, int level, ConnectionLeg& leg);
  void NoteWalkVia(ConnectionLeg& leg);

  SearchContext& context_;
  SearchRun& run_;
  std::vector<TimetableRecord*> const& set_ = context_.Set;
  EngineCall const& call_;
  LabelPool& s_;
  ConnectionList& list_;
  ConnParms const& parms_;
  // Set for the whole pass: no ride reads or leaves a mark.
  const bool skipBounds_ = run_.Settings.SkipBounds;
  std::vector<int32_t>& takingPart_ = s_.TakingPart;
  std::vector<uint8_t>& takes_ = s_.Takes;
  // Per loaded-set index the place of its station 0 in the bounds over
  // every timetable taking part (0 with one).
  std::vector<int32_t>& placeBase_ = s_.PlaceBase;
  int32_t placeCount_ = 0;
  int32_t windowTime_ = 0;
  int32_t interval_ = 0;
  int maxChanges_ = 0;
  int viaCount_ = 0;
  int round_ = 0;
  EventFinder eventFinder_;
  // Where the last search of a list of running events ended.
  struct {
    uint32_t const* Entries = nullptr;
    size_t At = 0;
  } runningFinger_;
  int32_t originEntry_ = 0;  // the From entry of the rides from the origin
  int32_t endMarker_ = 0;
  int32_t destTimetable_ = -1;
  int32_t destStation_ = 0;
  bool secondPass_ = false;
  // The last round's rides so far, and whether its trains that call at an
  // end are known (MarkEndTrains).
  static constexpr int kRidesBeforeEndTrains = 16;
  int lastRoundRides_ = 0;
  bool endTrainsMarked_ = false;
  // The end stations, whose times bound what a journey may still improve
  // there (see EndBy).
  bool endsByTimes_ = false;
  bool endTimesKnown_ = false;
  PassReach reach_;
  std::vector<std::pair<int32_t, int32_t>>& endStations_ = s_.EndStations;
  std::vector<int32_t>& endTimes_ = s_.EndTimes;
  std::vector<int32_t>& endTimeStarts_ = s_.EndTimeStarts;
  // Per place (see Place) the lower bounds on the minutes to the end
  // stations, found when a bound first needs them.
  bool toEndWanted_ = false;
  size_t lowerBoundsAfter_ = 0;
  bool toEndKnown_ = false;
  int32_t const* toEnd_[kMaxViaPoints + 1] = {};
  // Per place the fewest rides to an end, found when the pass has grown
  // (null until then).
  bool rideLevelsWanted_ = false;
  uint8_t const* rideLevels_ = nullptr;
  // The same per via level, below the last over the via points still to
  // pass (until found, the levels to the end stand for them).
  bool viaRideLevelsKnown_ = false;
  uint8_t const* viaRideLevels_[kMaxViaPoints + 1] = {};
  // Before each round, a look ahead from the stations nearest the first
  // end (see LookAhead).
  bool aheadWanted_ = false;
  // Set while a round looks ahead from its own labels, and the label
  // count at which it looks next.
  bool aheadOfNextRound_ = false;
  size_t nextLookAhead_ = 0;
  bool looksWithinRounds_ = true;
  // The progress steps this pass took, and those a pass it runs again
  // after showed already (see RunAgainAfter).
  int steps_ = 0;
  int stepsShown_ = 0;
  bool passShown_ = false;
  bool promiseBroken_ = false;
  // The rides a late pass takes at most where its look found departures
  // of its window only within fewer than the search allows (0: all).
  int lateRides_ = 0;
  // The earliest bound SlackByLater set for the slack while the window had
  // no journey (kNoBound: none).
  int32_t slackHeldBy_ = kNoBound;
  std::vector<int32_t>& ahead_ = s_.Ahead;
  std::vector<uint8_t>& aheadTrains_ = s_.AheadTrains;
  std::vector<uint8_t>& aheadFeeders_ = s_.AheadFeeders;
  // Changed whenever what LimitsFor reads may have changed.
  int32_t& limitsStamp_ = s_.LimitsStamp;
  bool stopped_ = false;
  // Set by the corridor for the pass: kilometres count (and how many a
  // ride may reach, 0 = any), and trains are preferred to buses.
  bool distanceMode_ = false;
  int32_t distanceLimit_ = 0;
  bool preferTrains_ = false;
  // The rail flag of the journeys that leave the From entry being started.
  int16_t originRail_ = 0;
  bool lateMayHelp_ = false;
  // A label of a journey that left the origin at `originDeparture` was
  // beaten where a late label could have kept it. A late label keeps its
  // journey's departure, so what a late pass finds from one of the slack
  // leaves after the window too; and outside the search's last window a
  // late pass counts only where it finds a journey of the window itself
  // (see RunPass). There only a journey of the window asks for one.
  void NoteLateMayHelp(int32_t originDeparture) {
    if (originDeparture < endMarker_ || !LateForWindowOnly()) lateMayHelp_ = true;
  }
  bool LateForWindowOnly() const { return !call_.LastWindow && !context_.LateForSlackToo; }
  // The latest arrival at an end of a journey that left within the window
  // (kNoBound: none yet); see SlackBound.
  int32_t windowLatest_ = kNoBound;
  // INT32_MIN: none yet.
  int32_t lastWindowDeparture_ = INT32_MIN;
  bool setUp_ = false;
  // The look at whether the window can reach an end: the longest wait of
  // any timetable taking part, the window's start, the last minute a
  // departure of it leaves an origin, and whether one that reaches an end
  // has turned up.
  int32_t reachWait_ = 0;
  int32_t reachFirst_ = 0;
  int32_t reachOriginsLast_ = 0;
  int32_t reachTrains_ = 0;
  size_t reachSteps_ = 0;
  size_t reachStepsAtMost_ = 0;
  bool reachTakesRideMore_ = true;
  // The last look bounded an end other than the first by a journey that
  // beats only those in more rides.
  bool reachPastBounds_ = false;
  // The minutes of a walk the look takes are fewer than these.
  int32_t reachWalkMinutesBelow_ = INT32_MAX;
  bool windowReached_ = false;
};

// The member templates: used by the rounds and the preparation alike.

template <bool kBackward>
template <bool kAlighting, bool kMayKeep, typename F>
void EnginePass<kBackward>::ScanDays(StationEventList const& events, int32_t from, int32_t last,
                                     F&& f, RunningSource const* running) {
  static_assert(!kAlighting || !kMayKeep);
  if (events.count == 0) return;
  // Counted here and added once: the counter in memory would be loaded
  // and stored again at every event, as `f` may write anything. The list
  // is held in locals for the same reason, and each day's events are
  // bounded by a minute of that day, so that an event the scan passes over
  // costs its two loads and a compare or two.
  const StationEventList list = events;
  constexpr uint32_t kWanted = kAlighting != kBackward ? kEventArrives : kEventDeparts;
  int64_t scanned = 0;
  auto keptOn = [&](int32_t day) {
    if constexpr (!kMayKeep) return RunningEvents{};
    return running ? RunningEventsOf(*running->Timetable, *running->Filter, kBackward,
                                     running->Station, day)
                   : RunningEvents{};
  };
  // The first kept entry of the day at `minute` or later.
  auto firstKept = [&](RunningEvents const& kept, int32_t minute) {
    uint32_t const* const e = kept.Entries;
    if (e != runningFinger_.Entries) runningFinger_ = {e, 0};
    runningFinger_.At = GallopFirstNotBelow(
        static_cast<size_t>(kept.Count), runningFinger_.At,
        [&](size_t i) { return (e[i] >> kRunningPlaceBits) < static_cast<uint32_t>(minute); });
    return static_cast<int32_t>(runningFinger_.At);
  };
  // The minute of the day's k-th event to read, the k-th kept or of the
  // list, with its place in the list and its word. One place reads them
  // both ways, so that `f` is made once.
  auto event = [&](RunningEvents const& kept, int32_t k, int32_t& at, uint32_t& word) {
    uint16_t minute = 0;
    if (kept.Count < 0) {
      at = k;
      minute = list.MinuteAt(at);
    } else {
      const uint32_t entry = kept.Entries[k];
      at = static_cast<int32_t>(entry & kRunningPlaceMask);
      minute = static_cast<uint16_t>(entry >> kRunningPlaceBits);
    }
    word = list.WordAt(at);
    return minute;
  };
  auto scan = [&] {
    if constexpr (!kBackward) {
      int32_t day = Div1440(from);
      int32_t minute = from - day * 1440;
      for (;; ++day, minute = 0) {
        // The day's events past this minute are past `last` (and a day's
        // kept events may hold none that says so).
        const int32_t base = day * 1440;
        if (base > last) return;
        const int64_t lastMinute = int64_t{last} - base;
        const RunningEvents kept = keptOn(day);
        const int32_t count = kept.Count < 0 ? list.count : kept.Count;
        int32_t k = minute == 0      ? 0
                    : kept.Count < 0 ? eventFinder_.FirstAtOrAfter(events, minute)
                                     : firstKept(kept, minute);
        for (; k < count; ++k) {
          ++scanned;
          int32_t at = 0;
          uint32_t word = 0;
          const uint16_t m = event(kept, k, at, word);
          if (m > lastMinute) return;
          if ((word & kWanted) && !f(StationEvent{m, word}, day, base + m, at)) return;
        }
      }
    } else {
      // Backward a ride starts where a train arrives, and the scan runs to
      // earlier events. An arrival at midnight is minute 1440 of the day
      // before: the list's last minute tells when a day is all too early.
      const int32_t lastOfList = list.MinuteAt(list.count - 1);
      const int32_t latest = kMirror - from;
      int32_t day = Div1440(latest);
      // The first day's latest minute; every event of the days before.
      constexpr int32_t kAll = -1;
      int32_t minute = latest - day * 1440;
      for (;; --day, minute = kAll) {
        // The day's events before this minute are past `last`.
        const int32_t base = day * 1440;
        const int64_t firstMinute = int64_t{kMirror} - last - base;
        if (firstMinute > lastOfList) return;
        const RunningEvents kept = keptOn(day);
        int32_t k = minute == kAll   ? (kept.Count < 0 ? list.count : kept.Count) - 1
                    : kept.Count < 0 ? eventFinder_.FirstAtOrAfter(events, minute + 1) - 1
                                     : firstKept(kept, minute + 1) - 1;
        for (; k >= 0; --k) {
          ++scanned;
          int32_t at = 0;
          uint32_t word = 0;
          const uint16_t m = event(kept, k, at, word);
          if (m < firstMinute) return;
          if ((word & kWanted) && !f(StationEvent{m, word}, day, kMirror - (base + m), at)) return;
        }
      }
    }
  };
  scan();
  context_.Counters.Events += scanned;
}

template <bool kBackward>
template <typename F>
void EnginePass<kBackward>::ForEachEquivalent(int32_t tt, int32_t station, F&& f) {
  // Asked for every label: with one timetable taking part there is none.
  if (takingPart_.size() < 2) return;
  ForEachRingMember(tt, station, [&](int32_t otherTt, int32_t other) {
    if (otherTt != tt && Takes(otherTt) && !LinkLeads(tt, station, otherTt, other))
      f(otherTt, other);
  });
}

template <bool kBackward>
template <typename F>
void EnginePass<kBackward>::ForEachRingMember(int32_t tt, int32_t station, F&& f) {
  SetIndex const& index = context_.Index;
  std::vector<int32_t> const& ring = index.MergedStationRing;
  std::vector<int32_t> const& numbers = Record(tt).SetWide.SetStationNumbers;
  if (static_cast<size_t>(station) >= numbers.size()) return;
  const int32_t start = numbers[static_cast<size_t>(station)];
  if (start < 0 || static_cast<size_t>(start) >= ring.size()) return;
  int32_t at = ring[static_cast<size_t>(start)];
  // The ring closes on itself; the bound only guards against a broken one.
  for (size_t steps = 0; at >= 0 && at != start && steps < ring.size(); ++steps) {
    if (static_cast<size_t>(at) >= ring.size()) return;
    const int32_t otherTt = index.StationTimetable[static_cast<size_t>(at)];
    f(otherTt, index.StationIndex[static_cast<size_t>(at)]);
    at = ring[static_cast<size_t>(at)];
  }
}

}  // namespace
}  // namespace qo
