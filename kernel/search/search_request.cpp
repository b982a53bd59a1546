/*
 * Carries a connection request from the caller's place lists to a list of found connections and
 * its packed byte form. A search checks the lists, sets each timetable's filter for train types
 * and day, expands the places into stations and then runs the engine window by window, later for a
 * departure and earlier for an arrival, until something is found or the retries run out. Settings,
 * request, window and findings live in the context's run, which the steps share, so their order
 * matters. A request by station keys is first turned into such lists and then takes the same path.
 */
#include "search/connection_cleanup.h"
#include "search/search_request.h"

#include <algorithm>
#include <cstring>

#include "calendars/day_type_calendars.h"
#include "core/byte_order.h"
#include "dates/day_number.h"
#include "format/stored_bits.h"
#include "frame/error_codes.h"
#include "load/loaded_set.h"
#include "calendars/day_type_state.h"
#include "load/timetable_record.h"
#include "search/search_state.h"
#include "search/connection_order.h"
#include "search/floor_math.h"
#include "search/object_stations.h"
#include "search/search_control.h"
#include "search/search_handle.h"
#include "search/search_context.h"
#include "search/search_marks.h"
#include "search/search_params.h"
#include "stations/station_access.h"
#include "trains/train_checks.h"

namespace qo {
namespace {

// Set in an entry's timetable index, this bit says that the entry opens a new via point; entries
// without it add further stations to the point before.
constexpr uint32_t kNewViaPoint = 0x80000000u;
constexpr int kHeadBytes = 20;
constexpr int kLegBytes = 36;
constexpr int kResultStart = 10800;
constexpr int kResultStep = 1800;
constexpr size_t kResultHeaderBytes = 8;  // {byte size; count} before the first byte

int TimetableOf(PlaceArrays const& p, int i) {
  return static_cast<int>(static_cast<uint32_t>(p.timetables[i]) & ~kNewViaPoint);
}

// Checks every entry of a list; pass-through entries only where they may
// stand (via lists), and only their timetable and the form of their key.
int CheckPlaces(SearchContext const& context, PlaceArrays const& p, bool passThroughAllowed) {
  for (int i = 0; i < p.count; ++i) {
    // Only via entries may carry the new-point bit. In the other lists the index goes to the
    // checks as given, with nothing masked off.
    const int timetable = passThroughAllowed ? TimetableOf(p, i) : p.timetables[i];
    if (p.lists[i] == kPlacePassThrough) {
      if (!passThroughAllowed) return ErrVirtListIndex;
      if (int error = CheckPassThroughPlace(context.Loaded, timetable, p.items[i])) return error;
      continue;
    }
    // For a list kind below the station kind the error depends on the timetable: a bad index is
    // reported as such, otherwise the list kind is at fault.
    if (p.lists[i] < kPlaceStation)
      return context.At(timetable) ? ErrVirtListIndex : ErrTimetableIndex;
    if (int error = CheckSearchPlace(context.Loaded, timetable, p.lists[i], p.items[i]))
      return error;
    // More than a day's walk is no access time, and would overflow the
    // search's minutes.
    if (p.minutes && (p.minutes[i] < 0 || p.minutes[i] > kMinutesPerDay)) return ErrParameters;
  }
  return 0;
}

// Compares entry by entry, so order counts and minutes don't. Lists that name the same stations in
// another way pass here and are left to CheckPlacesOverlap.
bool SameLists(PlaceArrays const& a, PlaceArrays const& b) {
  if (a.count != b.count) return false;
  const size_t bytes = static_cast<size_t>(a.count) * sizeof(int);
  return std::memcmp(a.items, b.items, bytes) == 0 && std::memcmp(a.lists, b.lists, bytes) == 0 &&
         std::memcmp(a.timetables, b.timetables, bytes) == 0;
}

// Entries `from` to `to` of a list into its stations: through the
// context's kept lists, so that a search allocates nothing for its places.
void Expand(SearchContext& context, PlaceArrays const& p, int from, int to, bool withMinutes,
            ExpansionOptions const& options, StationSet& out) {
  // Both kept lists are overwritten by each call; the result has to be copied to the caller's set
  // before the next one.
  std::vector<PlaceEntry>& entries = context.PlaceEntries;
  entries.clear();
  for (int i = from; i < to; ++i)
    entries.push_back(
        {TimetableOf(p, i), p.lists[i], p.items[i], withMinutes && p.minutes ? p.minutes[i] : 0});
  std::vector<PlaceStation>& found = context.Places;
  ExpandPlaceStations(context.Loaded, entries.data(), entries.size(), options, found);
  out.clear();
  for (PlaceStation const& s : found)
    out.push_back({context.At(s.timetable), s.station, s.minutes});
}

// One station whose timetable covers the day is enough, even when the others lie outside their
// validity.
bool DayInValidity(StationSet const& set, DayNumber day) {
  for (SearchStation const& s : set)
    if (s.timetable && day >= s.timetable->FirstDay && day <= s.timetable->LastDay) return true;
  return false;
}

// Asks the entries as given, not the stations, so it also works when the expansion has found no
// station at all.
bool EntriesInValidity(SearchContext const& context, PlaceArrays const& p, DayNumber day) {
  for (int i = 0; i < p.count; ++i) {
    TimetableRecord const* t = context.At(TimetableOf(p, i));
    if (t && day >= t->FirstDay && day <= t->LastDay) return true;
  }
  return false;
}

// More From stations in one timetable than an engine pass takes.
bool TooManyFromStations(StationSet const& from) {
  // Counts for each station how many share its timetable. The limit holds per timetable, so a
  // large set spread over several can still pass.
  for (SearchStation const& s : from) {
    int n = 0;
    for (SearchStation const& other : from) n += other.timetable == s.timetable;
    if (n > kMaxFromStationsPerTimetable) return true;
  }
  return false;
}

// 0, or the error that makes the places unusable (12 is decided by the
// caller from the day).
enum class BuildResult { Ok, Failed, TooMany };

BuildResult BuildPlaceStations(SearchContext& context, ConnectionQuery const& q, SearchRequest& r) {
  ConnParms const& p = context.Run.Settings.Parms;
  const bool lowFloor = p.LowFloorOnly != 0;
  Expand(context, q.From, 0, q.From.count, true,
         {p.ArcLengthFrom, p.FromSameGroup != 0, lowFloor, q.ByDeparture}, r.From);
  Expand(context, q.To, 0, q.To.count, true,
         {p.ArcLengthTo, p.ToSameGroup != 0, lowFloor, !q.ByDeparture}, r.To);
  if (r.From.empty() || r.To.empty()) return BuildResult::Failed;
  if (TooManyFromStations(r.From)) return BuildResult::TooMany;

  r.ViaCount = 0;
  for (StationSet& via : r.Via) via.clear();
  // Entries are gathered up to the next one with the new-point bit. Of 4 entries with the bit on
  // the first and third, 0 and 1 make the first point, 2 and 3 the second. The very first entry
  // opens a point with or without the bit.
  for (int start = 0; start < q.Via.count;) {
    int end = start + 1;
    while (end < q.Via.count && !(static_cast<uint32_t>(q.Via.timetables[end]) & kNewViaPoint))
      ++end;
    // More via points than a search can pass is refused, not cut short.
    if (r.ViaCount == kMaxViaPoints) return BuildResult::TooMany;
    StationSet& via = r.Via[static_cast<size_t>(r.ViaCount++)];
    Expand(context, q.Via, start, end, false, {}, via);
    if (via.empty()) return BuildResult::Failed;
    start = end;
  }
  // A search by arrival works back from the To stations, so it meets the via points in reverse
  // order.
  if (!q.ByDeparture) std::reverse(r.Via.begin(), r.Via.begin() + r.ViaCount);
  Expand(context, q.ChangePoints, 0, q.ChangePoints.count, false, {-1, false, lowFloor, false},
         r.ChangePoints);
  return BuildResult::Ok;
}

bool Overlap(StationSet const& a, StationSet const& b) {
  for (SearchStation const& x : a)
    for (SearchStation const& y : b)
      if (x.timetable == y.timetable && x.station == y.station) return true;
  return false;
}

void ShiftWindow(SearchContext& context, int32_t by) {
  SearchRun& run = context.Run;
  // The window time runs on across midnight, and minute and day are derived from it. From 1200, a
  // step of 360 gives 1560: minute 120 of the day after the search day.
  run.WindowTime += by;
  run.WindowMinute = MinuteOfSearchTime(run.WindowTime);
  // The offset is counted from the base of the search, not from the last window, so repeated
  // shifts don't add up their days. BaseDayOffset must be set before the first shift.
  const int32_t day = DayOfSearchTime(run.WindowTime);
  for (TimetableRecord* t : context.Set)
    DayTypesOf(*t).Filter.DayOffset = DayTypesOf(*t).BaseDayOffset + day;
}

// Up to 10000 metres the distance stays exact; above that it is rounded to whole kilometres,
// halves upwards: 12345 becomes 12000 and 12500 becomes 13000.
int32_t RoundedDistance(int64_t metres) {
  if (metres > 10000 && metres % 1000 != 0)
    return static_cast<int32_t>((metres + 500) / 1000 * 1000);
  return static_cast<int32_t>(metres);
}

}  // namespace

// Must run after ApplyTimetableSelection, which writes TypeMask afresh and would undo the
// exclusion made here.
void SetSearchDay(SearchContext& context, DayNumber day) {
  for (TimetableRecord* t : context.Set) {
    SearchFilter& f = DayTypesOf(*t).Filter;
    f.DayTypeMode = false;
    f.DayOffset = static_cast<int32_t>(day) - static_cast<int32_t>(t->FirstDay);
    const int32_t days = static_cast<int32_t>(t->RunningDayCalendar.size());
    // A margin of 12 days on either side keeps a timetable in the search. With 365 running days,
    // offsets from -12 to 377 stay in; -13 and 378 take it out.
    if (f.DayOffset + 12 < 0 || f.DayOffset > days + 12) f.TypeMask = kIncludeNone;
  }
}

void ApplyTimetableSelection(SearchContext& context, int const* masks) {
  SearchSettings const& s = context.Settings;
  for (int i = 0; i < context.Count(); ++i) {
    TimetableRecord& t = *context.At(i);
    // No masks at all means every type in every timetable, while a mask of 0 leaves that timetable
    // out. Any other mask also gets the type bits that are always included.
    uint32_t word = !masks          ? kIncludeAll
                    : masks[i] == 0 ? kIncludeNone
                                    : static_cast<uint32_t>(masks[i]) | kAlwaysIncludedTypeBits;
    if (s.Parms.UseBeds == 2 && t.Kind == kKindRail) word &= ~kBedTrainTypeBit;
    DayTypesOf(t).Filter.TypeMask = word;
    // No train is required to carry attributes: the search asks none.
    DayTypesOf(t).Filter.RequiredAttributes = 0;
    if (word != kIncludeNone && s.ClientVersion > 1) {
      SearchStateOf(t).CodePairs.clear();
      SearchStateOf(t).CodeMask = 0;
      for (int32_t code : s.Parms.CodeValues) {
        if (code == 0) continue;
        // The two tables are read side by side, row k of one belonging to row k of the other, so
        // the shorter one sets the end. Only the first row with the code counts.
        for (int32_t k = 0; k < t.CodeFilterIds.size() && k < t.CodeLetterMasks.size(); ++k) {
          if (t.CodeFilterIds[k] != code) continue;
          // The two 32-bit fields are joined into one 64-bit word, the one at byte 0 in the low
          // half. CodeMask gathers the bits of all pairs found.
          const uint64_t pair = uint64_t{t.CodeLetterMasks.Field<uint32_t>(k, 0)} |
                                uint64_t{t.CodeLetterMasks.Field<uint32_t>(k, 4)} << 32;
          SearchStateOf(t).CodePairs.push_back(pair);
          SearchStateOf(t).CodeMask |= pair;
          break;
        }
      }
    }
  }
}

// Goes back to the first window's day. Needed after windows have been shifted, since the filters
// belong to the timetables and outlast the search.
void ResetDayOffsets(SearchContext& context) {
  for (TimetableRecord* t : context.Set) {
    DayTypeState& days = DayTypesOf(*t);
    days.Filter.DayOffset = days.BaseDayOffset;
  }
}

void ShiftWindowLater(SearchContext& context) { ShiftWindow(context, context.Run.WindowLength); }
void ShiftWindowEarlier(SearchContext& context) { ShiftWindow(context, -context.Run.WindowLength); }

bool CheckPlacesOverlap(SearchRequest& r) {
  // With via points From and To are not compared with each other, so a round trip that returns to
  // its start is possible.
  if (r.ViaCount > 0) {
    if (Overlap(r.From, r.Via[0]) || Overlap(r.Via[static_cast<size_t>(r.ViaCount - 1)], r.To))
      return false;
    for (int k = 0; k + 1 < r.ViaCount; ++k)
      if (Overlap(r.Via[static_cast<size_t>(k)], r.Via[static_cast<size_t>(k + 1)])) return false;
    return true;
  }
  // Without via points, sets of different size lose their shared stations from the larger one:
  // From {A, B, C} and To {C} leave From {A, B}. Sets of equal size are not trimmed, and an
  // overlap there fails below.
  if (r.From.size() != r.To.size() && Overlap(r.From, r.To)) {
    StationSet& larger = r.From.size() > r.To.size() ? r.From : r.To;
    StationSet const& smaller = r.From.size() > r.To.size() ? r.To : r.From;
    std::erase_if(larger, [&](SearchStation const& s) {
      return std::any_of(smaller.begin(), smaller.end(), [&](SearchStation const& o) {
        return o.timetable == s.timetable && o.station == s.station;
      });
    });
  }
  return !Overlap(r.From, r.To) && !r.From.empty() && !r.To.empty();
}

uint8_t* BuildConnectionResult(LoadedTimetables const& loaded, std::vector<uint8_t>& buffer,
                               ConnectionList const& connections, bool byDayType, DayNumber day) {
  // Header {byte size; count} and the bytes; kept between calls.
  size_t used = kResultHeaderBytes;
  // A buffer that has grown in an earlier call keeps its size; a new one starts at the fixed size.
  if (buffer.size() < static_cast<size_t>(kResultStart)) buffer.assign(kResultStart, 0);
  for (Connection const& c : connections) {
    // Room for the whole connection before any of it is written: one of
    // many legs needs more than the usual step leaves free.
    const size_t need = kHeadBytes + c.size() * kLegBytes;
    while (buffer.size() - used < need) buffer.resize(buffer.size() + kResultStep, 0);
    // Taken only after the buffer has grown, because resizing may move the bytes.
    uint8_t* at = buffer.data() + used;
    int64_t distance = 0;
    // One leg of unknown length makes the whole distance unknown: once the sum is -1 it stays -1,
    // whatever the later legs carry.
    for (ConnectionLeg const& leg : c)
      distance = leg.Distance < 0 || distance < 0 ? -1 : distance + leg.Distance;
    const int32_t duration = CorrectedDuration(loaded, c, byDayType, day);
    StoreLE<int32_t>(at + 0, c.empty() ? 0 : c.front().ConnectionId);
    StoreLE<int32_t>(at + 4, static_cast<int32_t>(c.size()));
    StoreLE<int32_t>(at + 8, distance < 0 ? -1 : RoundedDistance(distance));
    StoreLE<int32_t>(at + 12, duration);
    StoreLE<int32_t>(at + 16, -1);
    at += kHeadBytes;
    for (ConnectionLeg const& leg : c) {
      const int32_t fields[9] = {
          leg.Timetable.value(), leg.Train.value(),       leg.DepartureMinute,
          leg.ArrivalMinute,     leg.BoardingDayOffset,   leg.DepartureDay,
          leg.ArrivalDay,        leg.FromStation.value(), leg.ToStation.value()};
      for (int f = 0; f < 9; ++f) StoreLE<int32_t>(at + 4 * f, fields[f]);
      at += kLegBytes;
    }
    used += need;
  }
  const int32_t bytes = static_cast<int32_t>(used - kResultHeaderBytes);
  StoreLE<int32_t>(buffer.data(), bytes);
  StoreLE<int32_t>(buffer.data() + 4, bytes);
  // The pointer leads into the caller's buffer, so it holds only until that buffer is resized or
  // destroyed, and the next call with the same buffer writes over the result.
  return buffer.data() + kResultHeaderBytes;
}

int SearchConnections(SearchContext& context, ConnectionQuery const& q, int* count) {
  SearchScratchHold hold(context);
  SearchCounters& counters = context.Counters;
  int64_t clock = SearchClockNanoseconds();
  context.Control.Begin(clock);
  if (count) *count = 0;
  SearchRun& run = context.Run;
  run.Found.clear();
  // The search works on its own copy of the settings, taken before the places are expanded, since
  // the expansion reads its options from the run.
  run.Settings = context.Settings;

  // An empty From or To is no request: say so rather than report success.
  if (q.From.count <= 0) return ErrFromOrToMissing;
  if (int error = CheckPlaces(context, q.From, false)) return error;
  if (q.To.count <= 0) return ErrFromOrToMissing;
  if (int error = CheckPlaces(context, q.To, false)) return error;
  if (int error = CheckPlaces(context, q.Via, true)) return error;
  if (int error = CheckPlaces(context, q.ChangePoints, false)) return error;
  if (SameLists(q.From, q.To)) return ErrStationsOverlap;

  // Comes before the day is set, so that SetSearchDay can still take out timetables far from their
  // validity.
  ApplyTimetableSelection(context, q.TypeMasks);

  // The request's terms afresh; its station sets keep their room from the
  // last search (each is cleared before it is filled).
  SearchRequest& r = run.Request;
  static_cast<SearchTerms&>(r) = SearchTerms{};
  r.From.clear();
  r.To.clear();
  r.ViaCount = 0;
  for (StationSet& via : r.Via) via.clear();
  r.ChangePoints.clear();
  r.ByDeparture = q.ByDeparture;
  r.ChangesAllowed = q.ChangesAllowed;
  int time = q.Time;
  if (q.Year != 0) {
    DayNumber day = DmyToDay(q.Year, q.Month, q.Day);
    if (day == kNoDate) return ErrDate;
    // A departure at 24:00 is searched as 0:00 of the following day. An arrival at 24:00 stays at
    // the end of its own day.
    if (q.ByDeparture && time == kMinutesPerDay) {
      time = 0;
      ++day;
    }
    r.Day = day;
    SetSearchDay(context, day);
  } else {
    // With year 0 the query names no date: its day field holds a day type and its month field a
    // weekday mask.
    if (!IsValidDayType(q.Day, q.Month)) return ErrDate;
    r.ByDayType = true;
    r.DayType = q.Day;
    r.WeekdayMask = q.Month;
    PrepareDayTypeCalendarsForAll(context.Set, q.Day, q.Month);
  }
  // A departure at 24:00 under a day type is refused, as there is no date to move on by one day.
  if (time < 0 || time > kMinutesPerDay || (r.ByDayType && q.ByDeparture && time == kMinutesPerDay))
    return ErrDate;
  r.Time = time;

  switch (BuildPlaceStations(context, q, r)) {
    case BuildResult::Ok:
      break;
    case BuildResult::TooMany:
      return ErrParameters;
    case BuildResult::Failed:
      // Far from the validity no timetable takes part and no place has
      // stations: that is the day's fault, not the places'.
      if (!r.ByDayType && !EntriesInValidity(context, q.ByDeparture ? q.From : q.To, r.Day))
        return ErrDateOutOfRange;
      if (run.Settings.Parms.LowFloorOnly) return ErrViaMissing;
      // If the day suits entries at both ends, the places themselves are at fault; if it suits
      // only one end, there is simply no connection that day.
      if (r.ByDayType ||
          (EntriesInValidity(context, q.From, r.Day) && EntriesInValidity(context, q.To, r.Day)))
        return ErrParameters;
      return ErrConnectionNotFound;
  }
  // Asked again with the stations found, since an entry whose timetable covers the day may have
  // yielded none.
  if (!r.ByDayType && !DayInValidity(q.ByDeparture ? r.From : r.To, r.Day))
    return ErrDateOutOfRange;
  if (!CheckPlacesOverlap(r)) return ErrStationsOverlap;

  // Follows the overlap check because that may still take stations out of From or To, and the
  // marks are built from the sets as they stand.
  PrepareSearchMarks(context, !q.ByDeparture);
  run.Earlier = nullptr;

  ConnParms const& p = run.Settings.Parms;
  run.WindowLength = WindowLength(p, q.ChangesAllowed);
  const int retries = WindowRetries(p, q.ChangesAllowed);
  // Notes the first window's offset for every timetable; both the window shifts and
  // ResetDayOffsets count from it.
  for (TimetableRecord* t : context.Set)
    DayTypesOf(*t).BaseDayOffset = DayTypesOf(*t).Filter.DayOffset;
  counters.PrepareNanoseconds += SearchClockNanoseconds() - clock;
  auto searchWindows = [&] {
    run.WindowTime = time;
    run.WindowMinute = time;
    // Retries come on top of the first window: with 3 retries up to 4 windows are searched, and
    // the engine is told when it is given the last one.
    for (int round = 0;; ++round) {
      if (round > 0) q.ByDeparture ? ShiftWindowLater(context) : ShiftWindowEarlier(context);
      EngineCall call;
      // Bounds are asked for in the first window; the later ones ask again only under
      // AutoStrategy.
      call.ComputeBounds = round == 0 || p.AutoStrategy != 0;
      call.ChangesAllowed = q.ChangesAllowed;
      // Over the whole network again, the first window found nothing too.
      call.EmptyBefore = round > 0 || run.CoordinatesGivenUp;
      const int found = RunWindow(context, call, q.ByDeparture, round >= retries);
      // Windows end at the first one that finds something. Running out of time is looked at only
      // after a window, so at least one is always tried.
      if (context.Control.StopRequested() || found > 0) break;
      if (round >= retries || context.Control.IsTimeUp()) break;
    }
  };
  searchWindows();
  // The ellipse is a guess at where a journey changes: where the search
  // kept to it found nothing, the journey may change outside it, and the
  // windows are searched once more over the whole network.
  if (run.Found.empty() && run.CoordinatesCut && !context.Control.StopRequested() &&
      !context.Control.IsTimeUp()) {
    // searchWindows sets the window's time back by itself but not the day filters, which still
    // stand at the last window of the first attempt.
    ResetDayOffsets(context);
    run.CoordinatesGivenUp = true;
    searchWindows();
  }
  // Kept aside because the run's window is set back to the requested time before the search is
  // stored.
  const int32_t lastWindow = run.WindowTime;
  if (run.Found.empty()) {
    ResetDayOffsets(context);
    // Connections found before a stop are still returned as a success; the interruption is
    // reported only when there are none.
    return context.Control.StopRequested() ? ErrSearchInterrupted : ErrConnectionNotFound;
  }

  RebaseConnectionDays(context);
  run.WindowTime = time;
  run.WindowMinute = time;
  StoreSearchInHandle(context, true);
  // On the side the search moved towards, the handle gets the last window searched rather than the
  // requested time.
  SearchHandle& handle = context.Handle;
  (q.ByDeparture ? handle.LaterWindowTime : handle.EarlierWindowTime) = lastWindow;
  if (count) *count = static_cast<int>(run.Found.size());
  return 0;
}

bool ResolvePlaceKey(SearchContext const& context, int32_t key, int const* selection, bool fallback,
                     bool newVia, std::vector<int>& items, std::vector<int>& lists,
                     std::vector<int>& timetables) {
  // The lists may already hold entries of other keys. Comparing with the size on entry shows
  // whether this key added any, and which entry is its first and may carry the new-point bit.
  const size_t before = items.size();
  auto append = [&](int item, int list, int timetable) {
    const bool first = items.size() == before;
    items.push_back(item);
    lists.push_back(list);
    timetables.push_back(
        static_cast<int>(static_cast<uint32_t>(timetable) | (first && newVia ? kNewViaPoint : 0)));
  };
  auto takesPart = [&](int i) {
    // Only rail timetables are asked for keys, even when the selection names others.
    return (!selection || selection[i] != 0) && context.At(i)->Kind == kKindRail;
  };
  std::vector<int32_t> stations;
  for (int i = 0; i < context.Count(); ++i) {
    if (!takesPart(i)) continue;
    SearchStationKeyEx(*context.At(i), key, 1, stations);
    for (int32_t s : stations) append(s, kPlaceStation, i);
  }
  // A key that is no station anywhere may still be a point that trains pass. The first timetable
  // with the key in its pair table supplies a single entry, which holds the key itself instead of
  // a station index.
  if (items.size() == before && fallback) {
    for (int i = 0; i < context.Count(); ++i) {
      if (!takesPart(i)) continue;
      RecordArray const& pairs = context.At(i)->PairTables[0];
      for (int32_t row = 0; row < pairs.size(); ++row) {
        if (pairs.Field<int32_t>(row, 8) == key) {
          append(key, kPlacePassThrough, i);
          return true;
        }
      }
    }
  }
  return items.size() > before;
}

int SearchConnectionsByKeys(SearchContext& context, int const* keys, int count, int time, int day,
                            int month, int year, bool changesAllowed, bool byDeparture,
                            int const* selection, int* found) {
  if (found) *found = 0;
  if (!keys || count < 2) return 0;
  std::vector<int> fromItems, fromLists, fromTimetables;
  std::vector<int> toItems, toLists, toTimetables;
  std::vector<int> viaItems, viaLists, viaTimetables;
  // The two ends are resolved without the pass-through fallback, as a journey can't begin or end
  // at a point that is merely passed.
  ResolvePlaceKey(context, keys[0], selection, false, false, fromItems, fromLists, fromTimetables);
  ResolvePlaceKey(context, keys[count - 1], selection, false, false, toItems, toLists,
                  toTimetables);
  bool newVia = true;
  for (int k = 1; k + 1 < count; ++k) {
    // A key opens a new via point when its quotient by 100000 equals that of the key before;
    // otherwise it joins the current point as an alternative. Via keys 200001, 200002 and 300001
    // give two points: the first key alone, then the other two together.
    if (k > 1 && keys[k - 1] / 100000 == keys[k] / 100000) newVia = true;
    // A key that shares its quotient with both neighbours, From and To included, gets no
    // pass-through fallback. If it is no station either, it is dropped without an error.
    const bool sameGroup =
        keys[k - 1] / 100000 == keys[k] / 100000 && keys[k] / 100000 == keys[k + 1] / 100000;
    if (ResolvePlaceKey(context, keys[k], selection, !sameGroup, newVia, viaItems, viaLists,
                        viaTimetables))
      newVia = false;
  }
  if (fromItems.empty() || toItems.empty()) return ErrFromOrToMissing;
  ConnectionQuery q;
  // The query only points into these vectors, which must not change or go out of scope until the
  // search has returned.
  q.From = {fromItems.data(), fromLists.data(), fromTimetables.data(), nullptr,
            static_cast<int>(fromItems.size())};
  q.To = {toItems.data(), toLists.data(), toTimetables.data(), nullptr,
          static_cast<int>(toItems.size())};
  q.Via = {viaItems.data(), viaLists.data(), viaTimetables.data(), nullptr,
           static_cast<int>(viaItems.size())};
  q.Time = time;
  q.Day = day;
  q.Month = month;
  q.Year = year;
  q.ChangesAllowed = changesAllowed;
  q.ByDeparture = byDeparture;
  // The selection serves twice: a nonzero entry lets the timetable resolve keys, and its bits are
  // then the train type mask of the search.
  q.TypeMasks = selection;
  return SearchConnections(context, q, found);
}

}  // namespace qo
