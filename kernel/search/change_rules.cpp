/*
 * Decides which stations count as one place, whether a stop may serve for a change, and moves the
 * change between two legs to another pair of stops on the same two trains. MoveAllChangeStations
 * hands each pair of neighbouring legs to MoveChangeStation, which lists the stops of both trains
 * with their days, drops the pairs the place and stop tests refuse, and keeps the best by length
 * of change and station events. Name numbers, the preferred-change mark and event counts are kept
 * in the timetable's search state after first use, so the station data they come from must stay as
 * it was.
 */
#include "search/change_rules.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "format/stored_bits.h"
#include "links/station_links.h"
#include "load/loaded_set.h"
#include "calendars/day_type_state.h"
#include "load/timetable_record.h"
#include "search/change_time.h"
#include "search/search_state.h"
#include "remarks/station_remarks.h"
#include "search/search_params.h"
#include "servicecodes/code_filter_state.h"
#include "servicecodes/service_codes.h"
#include "stations/station_names.h"
#include "text/text_fold.h"
#include "trains/station_events.h"
#include "trains/train_checks.h"
#include "trains/train_info.h"
#include "trains/train_stops.h"
#include "virtlists/station_search.h"

namespace qo {
namespace {

constexpr uint16_t kPreferredChange = 0x40;
// Names are cut to this length before they are compared, so two that differ only further on count
// as equal.
constexpr size_t kNameLength = 99;
constexpr size_t kNumberLength = 40;

// Texts compared in the kernel's own code page (Windows-1250).
constexpr std::string_view kRequestRemark = "na znamen\xED";

bool Valid(TimetableRecord const& t, int32_t station) {
  return station >= 0 && static_cast<uint32_t>(station) < t.StationCount;
}

std::string UpperName(TimetableRecord const& t, int32_t station) {
  std::string name;
  GetStationName(t, station, 2, false, name);
  if (name.size() > kNameLength) name.resize(kNameLength);
  MakeUpperCase(name.data());
  return name;
}

// Stations of one change place by name have the same name in capitals,
// stored at the same length.
std::vector<int32_t> const& ChangeNameNumbers(TimetableRecord& t) {
  // The list is built once for the timetable and taken as complete when it has one number for each
  // station; later calls return the same vector.
  std::vector<int32_t>& numbers = SearchStateOf(t).ChangeNameNumbers;
  if (numbers.size() == t.StationCount) return numbers;
  std::unordered_map<std::string, int32_t> seen;
  numbers.resize(t.StationCount);
  for (uint32_t s = 0; s < t.StationCount; ++s) {
    const auto station = static_cast<int32_t>(s);
    std::string key = UpperName(t, station);
    // The zero byte parts the name from the length: without it "A1" of length 2 and "A" of length
    // 12 would give the same key.
    key += '\0';
    key += std::to_string(PoolString(t.StationNames, station).size());
    // Taken before the insertion, so new keys get 0, 1, 2 and so on. emplace leaves a known key
    // alone, and the station then receives the number given at its first appearance.
    const auto next = static_cast<int32_t>(seen.size());
    numbers[s] = seen.emplace(std::move(key), next).first->second;
  }
  return numbers;
}

bool HasPreferredChanges(TimetableRecord& t) {
  // Three states: negative for not yet looked, 0 for no station with the bit, 1 for at least one.
  // The stations are scanned only in the first state.
  int8_t& known = SearchStateOf(t).PreferredChanges;
  if (known < 0) {
    known = 0;
    for (int32_t s = 0; s < t.StationTypes.size(); ++s)
      if (t.StationTypes[s] & kPreferredChange) known = 1;
  }
  return known != 0;
}

// A stop entry of a leg's train: station, minute of the stop word, minute
// of day, day relative to the search day, request flag.
struct StopEntry {
  int32_t station = 0;
  // As the stop word holds it; minuteOfDay is its remainder by 1440, and the day is worked out
  // apart from it.
  int32_t minute = 0;
  int32_t minuteOfDay = 0;
  // Filled only after all stops are listed, since counting starts at the boarding stop and runs
  // both ways.
  int32_t day = 0;
  bool request = false;
  uint16_t flags = 0;
};

// The stops of a leg's train, with days counted from the leg's departure
// day at its boarding stop.
std::vector<StopEntry> LegStops(TimetableRecord const& t, ConnectionLeg const& leg) {
  std::vector<StopEntry> out;
  if (leg.Train.value() < 0) return out;
  StopRange stops(t, static_cast<uint32_t>(leg.Train.value()));
  out.reserve(static_cast<size_t>(stops.size()));
  for (int32_t i = 0; i < stops.size(); ++i) {
    StopEntry e;
    e.station = stops.Station(i);
    e.minute = stops.Minute(i);
    e.minuteOfDay = e.minute % 1440;
    e.flags = stops.Flags(i);
    // Set for bus timetables only, so in other kinds the request tests on stop entries in
    // MoveChangeStation never refuse a pair.
    e.request = t.Kind == kKindBus && (e.flags & kStopRequest) == kStopRequest;
    out.push_back(e);
  }
  // Days: from the boarding stop (the first stop at the from-station with
  // the departure minute) one more at each fall of the minute of day.
  size_t board = 0;
  // With no matching stop, board stays 0 and the first stop of the train takes the departure day.
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i].station == leg.FromStation.value() &&
        out[i].minuteOfDay == leg.DepartureMinute % 1440) {
      board = i;
      break;
    }
  }
  if (out.empty()) return out;
  out[board].day = leg.DepartureDay;
  // A stop at minute 1430 on day 0 followed by one at minute 10 puts the second on day 1. Equal
  // minutes stay on the same day.
  for (size_t i = board + 1; i < out.size(); ++i)
    out[i].day = out[i - 1].day + (out[i].minuteOfDay < out[i - 1].minuteOfDay ? 1 : 0);
  // The same rule backwards: boarding at minute 10 of day 1 after a stop at minute 1430 puts that
  // earlier stop on day 0.
  for (size_t i = board; i-- > 0;)
    out[i].day = out[i + 1].day - (out[i + 1].minuteOfDay < out[i].minuteOfDay ? 1 : 0);
  return out;
}

// Gives the list's size when the station is not found, which callers use as an end position.
size_t IndexOf(std::vector<StopEntry> const& stops, int32_t station, size_t from = 0) {
  for (size_t i = from; i < stops.size(); ++i)
    if (stops[i].station == station) return i;
  return stops.size();
}

// The flags of the train's stop at the station (the first after `after`).
uint16_t StopFlags(TimetableRecord const& t, int32_t train, int32_t station, int32_t after) {
  if (train < 0) return 0;
  StopRange stops(t, static_cast<uint32_t>(train));
  bool past = after < 0;
  for (int32_t i = 0; i < stops.size(); ++i) {
    // Tested before `past` is set, so the call at `after` itself does not count: a train that
    // returns to its boarding station is judged there by the later call.
    if (past && stops.Station(i) == station) return stops.Flags(i);
    if (stops.Station(i) == after) past = true;
  }
  return 0;
}

}  // namespace

bool IsSameStation(LoadedTimetables const& loaded, TimetableIndex timetable, StationIndex a,
                   StationIndex b) {
  TimetableRecord const* t = loaded.At(timetable.value());
  if (!t || !Valid(*t, a.value()) || !Valid(*t, b.value())) return false;
  return StationsEqual(*t, a.value(), b.value());
}

bool IsSameStationAcrossTimetables(LoadedTimetables const& loaded, TimetableStation a,
                                   TimetableStation b) {
  if (a.Timetable == b.Timetable) return IsSameStation(loaded, a.Timetable, a.Station, b.Station);
  TimetableRecord const* ta = loaded.At(a.Timetable.value());
  TimetableRecord const* tb = loaded.At(b.Timetable.value());
  const int32_t sa = a.Station.value(), sb = b.Station.value();
  // Both indexes must be in range before they are narrowed to 16 bits, where -1 would turn into
  // station 65535.
  if (!ta || !tb || !Valid(*ta, sa) || !Valid(*tb, sb)) return false;
  return IsSamePlace(loaded, a.Timetable.value(), static_cast<uint16_t>(sa), b.Timetable.value(),
                     static_cast<uint16_t>(sb));
}

bool IsSamePlaceByName(LoadedTimetables const& loaded, TimetableIndex timetable, StationIndex a,
                       StationIndex b) {
  // Equal indexes are one place even when the timetable is not loaded; IsSameStation answers false
  // in that case.
  if (a == b) return true;
  TimetableRecord const* t = loaded.At(timetable.value());
  if (!t || !Valid(*t, a.value()) || !Valid(*t, b.value())) return false;
  // "Name - 1" and "Name" are one place: the ending numbers a platform.
  auto place = [&](int32_t s) {
    std::string name = UpperName(*t, s);
    // "PRAHA - 1" has nine characters; the three from position 5 are " - ", so it is cut to
    // "PRAHA". Just one character may follow the dash: "PRAHA - 12" stays whole. The size test
    // keeps at least one character of the name.
    if (name.size() > 4 && name.compare(name.size() - 4, 3, " - ") == 0)
      name.resize(name.size() - 4);
    return name;
  };
  return place(a.value()) == place(b.value());
}

bool IsSamePlaceAcrossTimetables(LoadedTimetables const& loaded, TimetableStation a,
                                 TimetableStation b) {
  if (a.Timetable == b.Timetable)
    return IsSamePlaceByName(loaded, a.Timetable, a.Station, b.Station);
  return IsSameStationAcrossTimetables(loaded, a, b);
}

bool IsSameChangePlace(LoadedTimetables const& loaded, TimetableIndex timetable, StationIndex at,
                       StationIndex other) {
  if (at == other) return true;
  const int32_t a = at.value(), b = other.value();
  TimetableRecord* t = loaded.At(timetable.value());
  if (!t || !Valid(*t, a) || !Valid(*t, b)) return false;
  std::vector<int32_t> const& names = ChangeNameNumbers(*t);
  // Comparing two numbers is cheap and settles most pairs before the links are read.
  if (names[static_cast<size_t>(a)] != names[static_cast<size_t>(b)]) return false;
  // Only links listed at `at` are searched, so the order of the two stations matters. A namesake a
  // minute's walk away is not the same change place.
  const InternLinkRange links = InternLinks(*t, static_cast<uint16_t>(a), false);
  for (int32_t i = 0; i < links.count; ++i)
    if (links.Target(i) == b && links.Minutes(i) == 0) return true;
  return false;
}

bool IsRequestStop(LoadedTimetables const& loaded, TimetableIndex timetable, TrainIndex ridden,
                   StationIndex stop) {
  const int32_t train = ridden.value(), station = stop.value();
  TimetableRecord const* t = loaded.At(timetable.value());
  if (!t || (t->Kind != kKindBus && t->Kind != kKindCity) || train < 0 || !Valid(*t, station))
    return false;
  const int32_t n =
      StationRemarkCount(*t, static_cast<uint32_t>(train), static_cast<uint16_t>(station));
  // A remark that cannot be fetched is passed over; one remark with the phrase anywhere in its
  // text is enough.
  for (int32_t i = 0; i < n; ++i) {
    StationRemark remark;
    if (!FindStationRemark(*t, static_cast<uint32_t>(train), static_cast<uint16_t>(station), i,
                           &remark))
      continue;
    if (StationRemarkText(*t, 0, remark.Text).find(kRequestRemark) != std::string_view::npos)
      return true;
  }
  return false;
}

bool IsCustomsStop(LoadedTimetables const& loaded, TimetableIndex timetable, StationIndex stop) {
  const int32_t station = stop.value();
  TimetableRecord const* t = loaded.At(timetable.value());
  if (!t || t->Kind != kKindBus || !Valid(*t, station)) return false;
  // This mark outweighs both the name and the station codes below.
  if (!t->StationTypes.empty() && (t->StationTypes[station] & kStationStop)) return false;
  std::string_view name = PoolString(t->StationNames, station);
  if (name.find("CLO") != std::string_view::npos || name.find("ZOLL") != std::string_view::npos)
    return true;
  if (t->CustomsCodeMask.empty()) return false;
  // The 64-bit mask is stored as two 32-bit halves, the low one first. The high half is widened
  // before the shift, so its lowest bit becomes bit 32.
  const uint64_t mask = uint64_t{t->CustomsCodeMask.Field<uint32_t>(0, 0)} |
                        uint64_t{t->CustomsCodeMask.Field<uint32_t>(0, 4)} << 32;
  uint64_t set = 0;
  return StationCodeSet(*t, static_cast<uint16_t>(station), &set) && (set & mask) != 0;
}

bool CanChangeAt(LoadedTimetables const& loaded, TimetableIndex timetable,
                 ConnectionLeg const& arriving, StationIndex at, StationIndex walkedTo,
                 ConnectionLeg const& departing, bool lowFloorOnly) {
  const int32_t station = at.value(), other = walkedTo.value();
  TimetableRecord const* t = loaded.At(timetable.value());
  if (!t || !Valid(*t, station)) return false;
  const int32_t in = arriving.Train.value(), out = departing.Train.value();
  // Looks at the first call after the boarding station, since an earlier call there is of no use
  // to someone who boards later.
  if (!StopAllowsAlighting(StopFlags(*t, in, station, arriving.FromStation.value()))) return false;
  // Nor is a change moved onto a stop where the next train takes nobody on.
  const uint16_t boarding = StopFlags(*t, out, station, -1);
  if ((boarding & kStopNoBoardingMark) || !StopAllowsBoarding(boarding)) return false;
  // Asked only when both legs ride a train; an answer of 0 rules the change out.
  if (in >= 0 && out >= 0 &&
      CheckTrainContinuation(*t, static_cast<uint32_t>(out), static_cast<uint32_t>(in),
                             static_cast<uint16_t>(station)) == 0)
    return false;
  if (IsCustomsStop(loaded, timetable, at)) return false;
  // Both ends of the walk must be barrier free, and `other` is checked for range before it is
  // narrowed.
  if (lowFloorOnly &&
      (!IsStationBarrierFree(*t, static_cast<uint16_t>(station)) || !Valid(*t, other) ||
       !IsStationBarrierFree(*t, static_cast<uint16_t>(other))))
    return false;
  return true;
}

int32_t StationNameEventCount(LoadedTimetables const& loaded, TimetableIndex timetable,
                              StationIndex stop) {
  const int32_t station = stop.value();
  TimetableRecord* t = loaded.At(timetable.value());
  // The count for station s reads offsets s and s + 1, so the table must hold one entry more than
  // there are stations.
  if (!t || !Valid(*t, station) ||
      t->StationEventOffsets.size() <= static_cast<int32_t>(t->StationCount))
    return 0;
  // Asked for every change a clean-up weighs: counted once per station.
  std::vector<int32_t>& known = SearchStateOf(*t).NameEventCounts;
  // -1 marks a station not counted yet, since 0 is a valid count.
  if (known.size() != t->StationCount) known.assign(t->StationCount, -1);
  int32_t& held = known[static_cast<size_t>(station)];
  if (held >= 0) return held;
  auto events = [&](int32_t s) {
    return static_cast<int32_t>((t->StationEventOffsets[s + 1] - t->StationEventOffsets[s]) /
                                kStationEventBytes);
  };
  int32_t count = events(station);
  // Walks outwards and stops at the first neighbour with another name. If stations 4, 5 and 6 are
  // equal and have 10, 20 and 5 events, each of them yields 35; an equal station further off adds
  // nothing.
  for (int32_t s = station - 1; s >= 0 && StationsEqual(*t, s, station); --s) count += events(s);
  for (int32_t s = station + 1; Valid(*t, s) && StationsEqual(*t, s, station); ++s)
    count += events(s);
  held = count;
  return count;
}

bool HaveSameTrainNumber(LoadedTimetables const& loaded, TimetableIndex timetable, TrainIndex first,
                         TrainIndex second) {
  const int32_t a = first.value(), b = second.value();
  TimetableRecord const* t = loaded.At(timetable.value());
  if (!t || a < 0 || b < 0 || static_cast<uint32_t>(a) >= t->TrainCount ||
      static_cast<uint32_t>(b) >= t->TrainCount)
    return false;
  TrainTexts ta, tb;
  GetTrainTexts(*t, 0, static_cast<uint32_t>(a), ta);
  GetTrainTexts(*t, 0, static_cast<uint32_t>(b), tb);
  // Only the first 40 characters count, and two trains with empty numbers compare as equal.
  return ta.Number.substr(0, kNumberLength) == tb.Number.substr(0, kNumberLength);
}

bool MoveChangeStation(LoadedTimetables const& loaded, ConnectionLeg& arriving,
                       ConnectionLeg& departing, StationIndex target, bool restricted,
                       ChangeTimeFunction callback) {
  if (arriving.Timetable != departing.Timetable) return false;
  const TimetableIndex tt = arriving.Timetable;
  const int index = tt.value();
  const int32_t trainA = arriving.Train.value(), trainD = departing.Train.value();
  TimetableRecord* tp = loaded.At(index);
  if (!tp || trainA < 0 || trainD < 0) return false;
  TimetableRecord& t = *tp;
  const uint32_t typeA = t.TrainTypeWords.empty() ? 0 : t.TrainTypeWords[trainA];
  const uint32_t typeD = t.TrainTypeWords.empty() ? 0 : t.TrainTypeWords[trainD];
  if (restricted) {
    // While a code filter is in force, trains whose type depends on the day or the section keep
    // their change where it is.
    const uint32_t filteredTypes = t.DayDependentTypeMask | t.SectionDependentTypeMask;
    if (CodeFilterOf(t).EnabledUnion != 0 && ((typeA | typeD) & filteredTypes) != 0) return false;
    // True when the filter leaves out at least one type bit the timetable uses: with 111 in the
    // timetable and 101 in the filter, the common bits 101 differ from 111. Trains that change
    // type along the route are then left alone.
    if (t.Kind == kKindRail &&
        (DayTypesOf(t).Filter.TypeMask & t.TrainTypeMask) != t.TrainTypeMask &&
        ((typeA | typeD) & kTypeChangesAlongRoute))
      return false;
  }
  // A given target limits the arrival stops to its change place. Without one, stations marked as
  // preferred come first if the timetable has any; failing that, a city timetable favours changes
  // at one and the same stop.
  const bool automatic = target.value() < 0;
  const bool preferredMode = automatic && HasPreferredChanges(t);
  std::vector<int32_t> const& names = ChangeNameNumbers(t);
  const bool sameStopMode = automatic && !preferredMode && t.Kind == kKindCity;
  // The length of the present change: arriving on day 0 at 1430 and leaving on day 1 at 10 gives
  // 1440 + 10 - 1430 = 20 minutes.
  const int32_t previous = (departing.DepartureDay - arriving.ArrivalDay) * 1440 +
                           departing.DepartureMinute - arriving.ArrivalMinute;

  std::vector<StopEntry> const in = LegStops(t, arriving);
  std::vector<StopEntry> const out = LegStops(t, departing);
  if (in.empty() || out.empty()) return false;
  // The new alighting must come after boarding and after the last via station, or the leg would no
  // longer pass it. A station that is not found puts the start past the end, so no stop is tried.
  // The value is at least 1, which makes in[x - 1] valid below.
  size_t inFirst = IndexOf(in, arriving.FromStation.value()) + 1;
  if (arriving.LastViaStation.value() >= 0)
    inFirst = IndexOf(in, arriving.LastViaStation.value(), inFirst - 1) + 1;
  // An exclusive end: the new boarding must come before the stop where the leg ends and before its
  // first via station.
  size_t outEnd = IndexOf(out, departing.ToStation.value());
  if (departing.FirstViaStation.value() >= 0)
    outEnd = std::min(outEnd, IndexOf(out, departing.FirstViaStation.value()));
  const bool inBoardsAtRequest = IsRequestStop(loaded, tt, arriving.Train, arriving.FromStation);
  const bool outAlightsAtRequest = IsRequestStop(loaded, tt, departing.Train, departing.ToStation);
  const int32_t maxTime = SearchStateOf(t).Change.MaxChangeTime;

  // x and y are positions in `in` and `out`. Two winners are kept side by side, because a
  // preferred one beats a plain one however long their changes are.
  struct Best {
    bool found = false;
    int32_t change = 0, busy = 0;
    size_t x = 0, y = 0;
    bool request = false;
  } plain, preferred;
  for (size_t x = inFirst; x < in.size(); ++x) {
    // A stop listed twice in a row is arrived at by its first word.
    if (in[x].station == in[x - 1].station) continue;
    for (size_t y = outEnd; y-- > 0;) {
      StopEntry const& X = in[x];
      StopEntry const& Y = out[y];
      // ... and left by its second.
      if (y + 1 < out.size() && out[y + 1].station == Y.station) continue;
      // The names first: most pairs of stops are not one place.
      if (X.station != Y.station &&
          names[static_cast<size_t>(X.station)] != names[static_cast<size_t>(Y.station)])
        continue;
      if (!IsSameChangePlace(loaded, tt, StationIndex{X.station}, StationIndex{Y.station}))
        continue;
      if (!CanChangeAt(loaded, tt, arriving, StationIndex{X.station}, StationIndex{Y.station},
                       departing, false))
        continue;
      // The callback gets the arrival as minutes counted over days but the departure as a minute
      // of the day; false refuses this pair.
      if (callback &&
          !callback(index, X.station, t.StationKeys.empty() ? 0 : t.StationKeys[X.station],
                    X.day * 1440 + X.minuteOfDay, trainA, Y.minuteOfDay, trainD, nullptr))
        continue;
      // A leg may not run from one request stop to another, so the moved end is refused when the
      // fixed end is one already.
      if (inBoardsAtRequest && X.request) continue;
      if (outAlightsAtRequest && Y.request) continue;
      if (!automatic && !IsSameChangePlace(loaded, tt, StationIndex{X.station}, target)) continue;
      // May be negative when the second train leaves first; the lower limits further down drop
      // such pairs.
      const int32_t change = (Y.day - X.day) * 1440 + Y.minuteOfDay - X.minuteOfDay;
      if (change > maxTime) continue;
      const int32_t busy = StationNameEventCount(loaded, tt, StationIndex{X.station});
      // A stop with a change time of its own needs that, not the timetable's.
      const int32_t minTime =
          GetChangeTime(t, static_cast<uint16_t>(X.station), X.day * 1440 + X.minuteOfDay);
      const bool xRequest = IsRequestStop(loaded, tt, arriving.Train, StationIndex{X.station});
      // The longest change wins, then the busier place. On a full tie the pair found first stays.
      auto better = [&](Best const& b) {
        return !b.found || change > b.change || (change == b.change && busy > b.busy);
      };
      // Nor is a change moved where the traveller could not make it: the
      // station boarded at needs its change time.
      const int32_t boardTime =
          GetChangeTime(t, static_cast<uint16_t>(Y.station), X.day * 1440 + X.minuteOfDay);
      // A longer change replaces the plain winner outright. One of equal length must be busier and
      // also be at a station where the arriving train has no remarks.
      if (change >= boardTime && better(plain) &&
          (!plain.found || change > plain.change ||
           StationRemarkCount(t, static_cast<uint32_t>(trainA), static_cast<uint16_t>(X.station)) ==
               0))
        plain = {true, change, busy, x, y, xRequest};
      if (preferredMode && (t.StationTypes[X.station] & kPreferredChange) && change >= minTime &&
          better(preferred))
        preferred = {true, change, busy, x, y, xRequest};
      // Among equally long changes at one stop, one that is not on request replaces one that is,
      // even at a less busy place.
      if (sameStopMode && X.station == Y.station && change >= minTime &&
          (better(preferred) || (change == preferred.change && preferred.request && !xRequest)))
        preferred = {true, change, busy, x, y, xRequest};
    }
  }
  Best const* chosen = preferred.found ? &preferred : nullptr;
  // A restricted move never takes a plain change shorter than the present one; a preferred change
  // is exempt from this.
  if (!chosen && plain.found && (!restricted || plain.change >= previous)) chosen = &plain;
  if (!chosen) return false;
  StopEntry const& X = in[chosen->x];
  StopEntry const& Y = out[chosen->y];
  // Refuses a leg that would end where it begins, and a change already at this station. The
  // runner-up is not tried, and both legs are still untouched here.
  if (StationIndex{X.station} == arriving.FromStation ||
      StationIndex{X.station} == arriving.ToStation ||
      StationIndex{Y.station} == departing.ToStation)
    return false;
  arriving.ToStation = StationIndex{X.station};
  arriving.ArrivalDay = X.day;
  arriving.ArrivalMinute = X.minuteOfDay;
  // Taken before the day is overwritten. Moving the departure from day 1 back to day 0 gives -1,
  // and the boarding day offset shifts by the same amount.
  const int32_t dayMove = Y.day - departing.DepartureDay;
  departing.FromStation = StationIndex{Y.station};
  departing.DepartureDay = Y.day;
  departing.DepartureMinute = Y.minuteOfDay;
  departing.BoardingDayOffset += dayMove;
  return true;
}

void MoveAllChangeStations(LoadedTimetables const& loaded, SearchSettings const& settings,
                           ConnectionList& connections) {
  // Changes are handled from first to last, so a leg whose start was just moved is the arriving
  // leg of the next change.
  for (Connection& connection : connections)
    for (size_t j = 1; j < connection.size(); ++j)
      MoveChangeStation(loaded, connection[j - 1], connection[j], StationIndex{-1}, true,
                        settings.ChangeFun);
}

}  // namespace qo
