// Details of one connection of a search handle: its change points, the via
// level, distance and duration of a leg, the walk before it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Qo.h"
#include "api/loaded_instance.h"
#include "api/search_instance.h"
#include "api/export_support.h"
#include "api/kernel_context.h"
#include "api/handle_check.h"
#include "calendars/day_type_calendars.h"
#include "calendars/train_calendar.h"
#include "calendars/train_groups.h"
#include "core/byte_order.h"
#include "dates/clock.h"
#include "dayremarks/day_remark_text.h"
#include "format/stored_bits.h"
#include "links/station_links.h"
#include "load/timetable_record.h"
#include "search/search_handle.h"
#include "stations/station_access.h"
#include "stations/station_names.h"
#include "text/text_fold.h"
#include "search/change_rules.h"
#include "trains/train_distances.h"
#include "trains/train_info.h"
#include "trains/train_route.h"
#include "trains/train_stops.h"
#include "virtlists/virt_lists.h"

using namespace qo;

namespace {

// The leg of a connection argument, or null with the kernel error set (30,
// 33, 20; 20 also for a leg index out of range).
ConnectionLeg* FindLeg(void* handle, int connection, int leg, Connection** owner = nullptr) {
  Connection* c = api::CheckedConnection(handle, connection);
  if (!c) return nullptr;
  // The negative case is tested first, as the cast to size_t would turn -1 into a huge number. The
  // size must be compared before the element is addressed.
  if (leg < 0 || static_cast<size_t>(leg) >= c->size()) {
    SetKernelError(ErrIndexOutOfRange);
    return nullptr;
  }
  // Written on success only, so callers preset their pointer to null.
  if (owner) *owner = c;
  return &(*c)[static_cast<size_t>(leg)];
}

using api::ChangePoints;
using api::FullVia;

api::ConnectionDetailBuffers& Buffers() { return Kernel().Buffers.ConnectionDetails; }

// Gives the name in upper case, so that two stations can be compared by name without regard to
// case. The conversion works in place on the string's own memory.
std::string UpperName(TimetableRecord const& t, int station) {
  std::string name;
  GetStationName(t, station, 0, true, name);
  MakeUpperCase(name.data());
  return name;
}

// The item of a kind-3 list that holds the station: the first such list
// whose mapped item really lists it. False when none does.
bool StationsItemOf(TimetableRecord const& t, uint16_t station, VirtListRecord const** list,
                    int32_t* item) {
  for (size_t i = 0; i < t.VirtLists.size(); ++i) {
    VirtListRecord const& l = t.VirtLists[i];
    if (ListKind(l) != kListKindStations) continue;
    // The mapped item is only a candidate. The loop below looks for the station among the item's
    // members, and the search goes on with the next list if it is not there.
    const int32_t found = MapVirtListItem(t, -1, station, static_cast<int>(i));
    if (found < 0) continue;
    uint8_t const* members = nullptr;
    uint8_t const* bytes = nullptr;
    const int32_t n = ItemStations(l, found, &members, &bytes);
    for (int32_t k = 0; k < n; ++k) {
      // Members are stored as 16-bit little-endian numbers in a byte array, so member k starts at
      // byte 2 * k, for instance member 3 at byte 6.
      if (LoadLE<uint16_t>(members + 2 * k) == station) {
        *list = &l;
        *item = found;
        return true;
      }
    }
  }
  return false;
}

// Station members of the change point's place that bear its name.
void AddSameNamedMembers(ChangePoints& points, int timetable, int station) {
  TimetableRecord const* t = TheLoaded().At(timetable);
  // A missing timetable or a negative station ends quietly: the change points simply stay as they
  // are.
  if (!t || station < 0) return;
  VirtListRecord const* list = nullptr;
  int32_t item = -1;
  if (!StationsItemOf(*t, static_cast<uint16_t>(station), &list, &item)) return;
  const std::string name = UpperName(*t, station);
  uint8_t const* members = nullptr;
  uint8_t const* bytes = nullptr;
  const int32_t n = ItemStations(*list, item, &members, &bytes);
  for (int32_t k = 0; k < n; ++k) {
    const int member = LoadLE<uint16_t>(members + 2 * k);
    // Skips what the list already holds, which includes the change station itself. It stands
    // before the name test and so spares a name lookup.
    if (points.Holds(timetable, member)) continue;
    if (member != station && UpperName(*t, member) != name) continue;
    // When Add refuses a point, the remaining members are not tried either.
    if (!points.Add(timetable, member)) return;
  }
}

// The time shift of a station on a leg's day of the handle's search.
int ShiftOn(SearchHandle const& h, TimetableRecord const& t, int32_t station, int32_t legDay) {
  return StationShiftOnLegDay(t, station, h.Request.ByDayType, static_cast<int32_t>(h.Request.Day),
                              legDay);
}

// The days on which some variant of the leg's train group runs that calls
// at the leg's two stations at the leg's minutes: a train shown as one may
// be stored as several variants of one group, each running on part of the
// days. out[i] is for day start + i of the connection; `legDay` is the
// day the leg departs, counted from the connection's first departure.
// False where the leg's own calendar holds: not a rail timetable, no group,
// or no variant that serves both stops.
bool GroupRunningDays(TimetableRecord& t, ConnectionLeg const& leg, int64_t start, int64_t legDay,
                      size_t n, std::vector<uint8_t>& out) {
  uint32_t first = 0, last = 0;
  // TrainGroup is asked for rail timetables only. It fills `first` and `last`, and the loop below
  // takes both as belonging to the group.
  if (t.Kind != kKindRail ||
      !TrainGroup(t, static_cast<uint32_t>(leg.Train.value()), &first, &last))
    return false;
  std::vector<RouteRecord>& route = Buffers().GroupRoute;
  // Starts with no day set, and each variant can only add days, so the result is the union over
  // the group.
  out.assign(n, 0);
  bool any = false;
  const int64_t calendarDays = static_cast<int64_t>(t.RunningDayCalendar.size());
  for (uint32_t g = first; g <= last; ++g) {
    BuildTrainRoute(t, g, route);
    // Each variant is matched by station and minute, as the same group may hold trains that skip a
    // stop or call at another time. A variant without the alighting stop adds no days.
    const RideStops at =
        FindRideStops(route, leg.FromStation.value(), leg.DepartureMinute, leg.ToStation.value(),
                      leg.ArrivalMinute, RideMatch::OwnTime);
    if (at.Alight < 0) continue;
    any = true;
    // The day the variant starts, from the connection's day.
    const int64_t u = legDay - route[static_cast<size_t>(at.Board)].DepartureDay;
    // The class belongs to variant `g`, not to the leg's own train, since each variant has its own
    // calendar.
    const int32_t cls = TrainCalendarClass(t, g);
    for (size_t i = 0; i < n; ++i) {
      // Turns a day into a calendar position. If the leg departs on day 1 and the variant boards
      // on its own day 1, u is 0; with start 500, i 2 and FirstDay 480 the index is 22. Positions
      // outside the calendar set no day.
      const int64_t index = start + static_cast<int64_t>(i) + u - t.FirstDay;
      if (index >= 0 && index < calendarDays && ClassRunsOnCalendarDay(t, cls, index)) out[i] = 1;
    }
  }
  // True with no day set is a real answer: variants serve the stops but do not run in this range.
  // False sends the caller to the leg's own calendar.
  return any;
}

// The days (from the connection's first departure) on which every leg's
// train runs, over the days all legs' timetables cover. False for an empty
// range.
bool ConnectionRunningDays(Connection const& c, int32_t* firstDay, std::vector<uint8_t>& days) {
  // Begins with the widest range and lets each leg's timetable narrow it, so what remains is
  // covered by all of them.
  int64_t start = 0, end = INT64_MAX;
  for (ConnectionLeg const& leg : c) {
    TimetableRecord const* t = TheLoaded().At(leg.Timetable.value());
    if (!t) return false;
    start = std::max<int64_t>(start, t->FirstDay);
    end = std::min<int64_t>(end, t->LastDay);
  }
  DayRemarkOptions const& o = Kernel().DayRemarks.Options;
  // Without a configured base day, today is the base, so the same connection can give another
  // range tomorrow.
  const int64_t base = o.baseDay > 0 ? o.baseDay : GetToday();
  if (o.fromBaseDay) start = std::max(start, base);
  // The limit counts the base day itself: base 100 with a limit of 10 ends at day 109.
  if (o.limit) end = std::min<int64_t>(end, base + o.dayLimit - 1);
  // Narrowed so that every leg's shifted days lie within its timetable:
  // outside it nothing is known of its train.
  const int32_t firstLegDay = c.front().DepartureDay;
  for (ConnectionLeg const& leg : c) {
    TimetableRecord const& t = *TheLoaded().At(leg.Timetable.value());
    // Days from the connection's start to the start of the leg's train. A leg that departs on day
    // 1 and boards on the train's offset 2 has u = -1: the train set out the day before. The range
    // then cannot begin before FirstDay + 1.
    const int64_t u = leg.DepartureDay - leg.BoardingDayOffset - firstLegDay;
    start = std::max<int64_t>(start, int64_t{t.FirstDay} - u);
    end = std::min<int64_t>(end, int64_t{t.LastDay} - u);
  }
  // Must come before the vector is sized, as a negative length would become a huge one in the
  // cast.
  if (end < start) return false;
  // Both ends count, hence the + 1. Each day starts as possible, and the legs below can only take
  // days away, so their order does not matter.
  days.assign(static_cast<size_t>(end - start + 1), 1);
  std::vector<uint8_t>& group = Buffers().GroupDays;
  for (ConnectionLeg const& leg : c) {
    // A walk has no train and so rules out no day, though its timetable has already narrowed the
    // range above.
    if (leg.Train.value() < 0) continue;
    TimetableRecord& t = *TheLoaded().At(leg.Timetable.value());
    if (static_cast<uint32_t>(leg.Train.value()) >= t.TrainCount) continue;
    const int64_t u = leg.DepartureDay - leg.BoardingDayOffset - firstLegDay;
    // Passes the departure day without taking off the boarding offset, unlike `u`: each variant
    // may board on a different day of its run and subtracts its own offset.
    if (GroupRunningDays(t, leg, start, leg.DepartureDay - firstLegDay, days.size(), group)) {
      for (size_t i = 0; i < days.size(); ++i) days[i] &= group[i];
      continue;
    }
    const int32_t cls = TrainCalendarClass(t, static_cast<uint32_t>(leg.Train.value()));
    const int64_t calendarDays = static_cast<int64_t>(t.RunningDayCalendar.size());
    for (size_t i = 0; i < days.size(); ++i) {
      const int64_t index = start + static_cast<int64_t>(i) + u - t.FirstDay;
      // Only a calendar position that says "does not run" clears a day. A position outside the
      // calendar leaves the day as it was.
      if (index >= 0 && index < calendarDays && !ClassRunsOnCalendarDay(t, cls, index)) days[i] = 0;
    }
  }
  *firstDay = static_cast<int32_t>(start);
  return true;
}

// Looks up the key stored for a pair of keys, by binary search in a table sorted by first and then
// second key. The order of the arguments does not matter: 9 and 4 are looked up as 4 and 9, which
// relies on the table holding the smaller key first. Returns 0 when the pair is absent.
int32_t PairKey(RecordArray const& table, int32_t a, int32_t b) {
  if (a > b) std::swap(a, b);
  int32_t lo = 0, hi = table.size();
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int32_t ka = table.Field<int32_t>(mid, 0), kb = table.Field<int32_t>(mid, 4);
    if (ka < a || (ka == a && kb < b))
      lo = mid + 1;
    else
      hi = mid;
  }
  // The search stops at the first pair that is not smaller, which may be another pair or the
  // table's end, so both keys are compared before the third field is read.
  if (lo < table.size() && table.Field<int32_t>(lo, 0) == a && table.Field<int32_t>(lo, 4) == b)
    return table.Field<int32_t>(lo, 8);
  return 0;
}

// Adds one station's key, with a linking key before it where the pair table has one. `keys` and
// `timetables` must grow together, since callers read them by the same index.
void AppendStation(FullVia& via, int timetable, TimetableRecord const& t, uint16_t station) {
  if (station >= t.StationCount) return;
  const int32_t key = station < t.StationKeys.size() ? t.StationKeys[station] : 0;
  // Stands before the test for a repeated key, so a station can mark the list even when its key is
  // not added again.
  if (!t.StationTypes.empty() && station < t.StationTypes.size() && (t.StationTypes[station] & 0x2))
    via.marked = true;
  // Only a direct repeat is dropped. A leg ending at B and the next one starting there give A, B,
  // C, while a later return to A is kept.
  if (!via.keys.empty() && via.keys.back() == key) return;
  // The pair table belongs to one timetable, so no linking key is looked up where the list passes
  // from one timetable to another.
  if (!via.keys.empty() && via.timetables.back() == timetable) {
    if (int32_t between = PairKey(t.PairTables[1], via.keys.back(), key)) {
      via.keys.push_back(between);
      via.timetables.push_back(timetable);
    }
  }
  via.keys.push_back(key);
  via.timetables.push_back(timetable);
}

// The train's stops from `from` to `to` (stop positions) as keys.
void AppendStops(FullVia& via, int timetable, TimetableRecord& t, StopList const& stops,
                 int32_t from, int32_t to) {
  // Both ends are included, and the test against the stop count keeps a too large `to` within the
  // list.
  for (int32_t i = from; i <= to && i < stops.count; ++i)
    AppendStation(via, timetable, t, stops.Station(i));
}

// Finds the key's first entry by binary search, which needs the table sorted by its first field. A
// key without an entry is returned unchanged, so a caller cannot tell it from one that maps to
// itself.
int32_t Translated(RecordArray const& table, int32_t key) {
  int32_t lo = 0, hi = table.size();
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (table.Field<int32_t>(mid, 0) < key)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo < table.size() && table.Field<int32_t>(lo, 0) == key ? table.Field<int32_t>(lo, 4)
                                                                 : key;
}

// Keys in the fare numbering: translated, and between two keys of
// different groups the key the first pair table puts between them. False
// (error 23) when a timetable has no translation.
bool TranslateKeys(FullVia& via) {
  // All keys are translated before any pair is looked at, because the second pass compares
  // neighbours in the new numbering. A failure halfway leaves the list partly translated, so both
  // callers clear it.
  for (size_t i = 0; i < via.keys.size(); ++i) {
    TimetableRecord const* t = TheLoaded().At(via.timetables[i]);
    if (!t || t->FareArrays[0].empty()) {
      SetKernelError(ErrNotSupported);
      return false;
    }
    via.keys[i] = Translated(t->FareArrays[0], via.keys[i]);
  }
  FullVia out;
  for (size_t i = 0; i < via.keys.size(); ++i) {
    const int32_t key = via.keys[i];
    if (i > 0 && via.timetables[i] == via.timetables[i - 1]) {
      const int32_t previous = via.keys[i - 1];
      // The group is what stands before the last five digits: 5400123 gives 54. Keys below 100000
      // give 0 and count as having no group, so nothing is put beside them.
      const int32_t g = key / 100000, gp = previous / 100000;
      if (g != 0 && gp != 0 && g != gp) {
        RecordArray const& pairs = TheLoaded().At(via.timetables[i])->PairTables[0];
        int32_t between = 0;
        // Goes from the most exact pair to the most general, and the first hit wins. For 5400123
        // followed by 8000456 it tries the two full keys, then 80 with 5400123, then 8000456 with
        // 54, and last 80 with 54.
        for (auto [a, b] : {std::pair{key, previous}, std::pair{g, previous}, std::pair{key, gp},
                            std::pair{g, gp}}) {
          if ((between = PairKey(pairs, a, b)) != 0) break;
        }
        if (between) {
          // The linking key goes in before the current key, under the same timetable, which keeps
          // both vectors equally long.
          out.keys.push_back(between);
          out.timetables.push_back(via.timetables[i]);
        }
      }
    }
    out.keys.push_back(key);
    out.timetables.push_back(via.timetables[i]);
  }
  // `out` starts unmarked, so the mark must be carried over before it replaces the old list.
  out.marked = via.marked;
  via = std::move(out);
  return true;
}

// The stop where a leg boards (station and minute of day), from `start`;
// -1 when the train has none.
int32_t FindStop(TimetableRecord const& t, StopList const& stops, int32_t start, int32_t station,
                 int32_t minute) {
  for (int32_t i = std::max(start, 0); i < stops.count; ++i) {
    if (stops.Station(i) != station) continue;
    // A negative minute accepts any call at the station. Otherwise minutes are compared within the
    // day, so a stop stored as 1500 matches minute 60. This tells apart two calls of one train at
    // the same station.
    if (minute < 0 || stops.Minute(i) % 1440 == ((minute % 1440) + 1440) % 1440) return i;
  }
  (void)t;
  return -1;
}

// The leg's length from its train's distances, -1 when they are not known.
int32_t LegDistance(ConnectionLeg const& leg) {
  TimetableRecord* t = TheLoaded().At(leg.Timetable.value());
  if (!t || leg.Train.value() < 0 || static_cast<uint32_t>(leg.Train.value()) >= t->TrainCount)
    return -1;
  // Stop positions found here are also used as positions in the distance array, so both must come
  // from the same train.
  StopList stops = DecodeTrainStops(*t, static_cast<uint32_t>(leg.Train.value()));
  const int32_t board = FindStop(*t, stops, 0, leg.FromStation.value(), leg.DepartureMinute);
  // The search for the alighting stop starts after the boarding stop, so a train that passes the
  // station twice is not matched backwards.
  const int32_t alight =
      board < 0 ? -1 : FindStop(*t, stops, board + 1, leg.ToStation.value(), leg.ArrivalMinute);
  ImageArray<int32_t> cumulative;
  if (alight < 0 ||
      !LoadTrainDistances(*t, static_cast<uint32_t>(leg.Train.value()), &cumulative) ||
      alight >= cumulative.size())
    return -1;
  // Distances are summed up from the start of the train, so a ride from 4500 to 12000 is 7500
  // long. A falling sum gives no usable length and is reported as unknown.
  const int32_t metres = cumulative[alight] - cumulative[board];
  return metres < 0 ? -1 : metres;
}

// A leg's train route with absolute times: minutes from midnight of the
// day the legs count from, the boarding stop on the leg's departure day.
struct TimedRoute {
  // Filled by BuildTimedRoute. `board` and `alight` are positions in this vector and hold -1 until
  // the ride has been found.
  std::vector<RouteRecord> stops;
  int32_t board = -1;
  int32_t alight = -1;
  int64_t dayBase = 0;  // minutes to add to a stop's own day and minute

  // A stop of one word is reached when the train leaves it.
  static int ArrivalMinute(RouteRecord const& r) { return r.Arrival < 0 ? r.Departure : r.Arrival; }
  // The day is taken from the same word as the minute: a stop without an arrival uses its
  // departure day too. Gives -1 where neither minute is stored.
  int64_t Arrival(int32_t i) const {
    RouteRecord const& r = stops[static_cast<size_t>(i)];
    const int minute = ArrivalMinute(r);
    const int day = r.Arrival < 0 ? r.DepartureDay : r.ArrivalDay;
    return minute < 0 ? -1 : dayBase + int64_t{day} * 1440 + minute;
  }
  // With dayBase 1440, day 0 and minute 90 the result is 1530. Gives -1 where the train has no
  // departure, such as at its last stop.
  int64_t Departure(int32_t i) const {
    RouteRecord const& r = stops[static_cast<size_t>(i)];
    return r.Departure < 0 ? -1 : dayBase + int64_t{r.DepartureDay} * 1440 + r.Departure;
  }
  int32_t size() const { return static_cast<int32_t>(stops.size()); }
};

// Fails for a walk, for an unknown train and when the ride's two stops are not both on the route.
// The positions and the day base may be used only after it returned true.
bool BuildTimedRoute(TimetableRecord& t, ConnectionLeg const& leg, TimedRoute& out) {
  if (leg.Train.value() < 0 || static_cast<uint32_t>(leg.Train.value()) >= t.TrainCount)
    return false;
  BuildTrainRoute(t, static_cast<uint32_t>(leg.Train.value()), out.stops);
  const RideStops at = FindRideStops(out.stops, leg.FromStation.value(), leg.DepartureMinute,
                                     leg.ToStation.value(), leg.ArrivalMinute, RideMatch::OwnTime);
  out.board = at.Board;
  out.alight = at.Alight;
  if (out.board < 0 || out.alight < 0) return false;
  // Shifts the train's own days so that boarding falls on the leg's departure day. For a leg on
  // day 1 that boards on the train's day 2 the base is -1440; the boarding stop then lies at -1440
  // + 2880 = 1440 plus its minute, which is day 1.
  out.dayBase =
      (int64_t{leg.DepartureDay} - out.stops[static_cast<size_t>(out.board)].DepartureDay) * 1440;
  return true;
}

// Bus stops where the train only stops on request at both ends of the ride
// are no places to change at.
constexpr uint16_t kOnRequestBoth = 0x1000 | 0x4000;
bool OnRequest(TimetableRecord const& t, RouteRecord const& r) {
  // Both bits must be set, so a stop with just one of them still counts as a place to change at.
  return t.Kind == kKindBus && (r.Flags & kOnRequestBoth) == kOnRequestBoth;
}

// Keeps the longest change seen at a stop. The slots start at -1, so the first change recorded
// always replaces the "none" value.
void Record(std::vector<int>& times, int32_t at, int64_t minutes) {
  int& slot = times[static_cast<size_t>(at)];
  slot = std::max<int>(slot, static_cast<int>(minutes));
}

// Where the traveller could change between this leg's train and the next
// leg's (`after`) or the previous leg's, and how long the change would be
// there. The other train's stops on its side of the change are walked
// towards it (the next train's before its alighting stop, the previous
// train's after its boarding stop, backwards); for each, this train's
// first stop at the same place, walked from its far end, that is reached
// in time and where the change rules allow the change.
void ChangesWith(int timetable, TimetableRecord& t, ConnectionLeg const& leg,
                 TimedRoute const& self, ConnectionLeg const& neighbour, bool after, bool lowFloor,
                 std::vector<int>& times) {
  TimedRoute other;
  // The neighbour's route is built from this leg's timetable, so the caller must have checked that
  // both legs use the same one.
  if (!BuildTimedRoute(t, neighbour, other)) return;
  // Puts the two legs in travel order for either direction, as the change rule and the waiting
  // time need to know which train comes first.
  ConnectionLeg const& arriving = after ? leg : neighbour;
  ConnectionLeg const& departing = after ? neighbour : leg;
  // The stops at which each train takes part in the journey.
  const int32_t selfEnd = after ? self.board : self.alight;
  const int32_t otherEnd = after ? other.alight : other.board;
  // Tests the stop that ends the ride. Where it is not on request, stops along the way that are on
  // request remain allowed.
  const bool selfOnRequest = OnRequest(t, self.stops[static_cast<size_t>(selfEnd)]);
  const bool otherOnRequest = OnRequest(t, other.stops[static_cast<size_t>(otherEnd)]);
  // `step` walks the other train; this one is walked the opposite way. A
  // stop whose station repeats on the step's side is passed over.
  const int32_t step = after ? 1 : -1;
  const int32_t otherFirst = after ? 0 : other.size() - 1;
  const int32_t selfFirst = after ? self.size() - 1 : 0;
  // The end stop is left out. With `after` and the other train alighting at 5, m runs from 0 to 4;
  // for a train of 8 stops boarded at 2, k runs from 7 down to 3. That also keeps m + step and k -
  // step within the routes.
  for (int32_t m = otherFirst; m != otherEnd; m += step) {
    RouteRecord const& o = other.stops[static_cast<size_t>(m)];
    // Of neighbouring entries for one station, only the last one in walking direction is used, so
    // a station listed twice is not tried twice.
    if (o.Station == other.stops[static_cast<size_t>(m + step)].Station) continue;
    const int64_t otherTime = after ? other.Departure(m) : other.Arrival(m);
    if (otherTime < 0 || (otherOnRequest && OnRequest(t, o))) continue;
    for (int32_t k = selfFirst; k != selfEnd; k -= step) {
      RouteRecord const& r = self.stops[static_cast<size_t>(k)];
      if (self.stops[static_cast<size_t>(k - step)].Station == r.Station) continue;
      // Compares places and not station numbers, so a change between two stations of one place is
      // found as well.
      if (!IsSameChangePlace(TheLoaded(), TimetableIndex{timetable}, StationIndex{r.Station},
                             StationIndex{o.Station}))
        continue;
      const int64_t selfTime = after ? self.Arrival(k) : self.Departure(k);
      // In both directions this is the departing train's time minus the arriving train's. Arrival
      // at 610 and departure at 622 give 12; a negative value means that the second train has
      // already left.
      const int64_t wait = after ? otherTime - selfTime : selfTime - otherTime;
      if (selfTime < 0 || wait < 0) continue;
      if (selfOnRequest && OnRequest(t, r)) continue;
      // The change leads from the station where the first train is left to the one where the
      // second is boarded, so the two swap roles with the direction.
      const uint16_t from = after ? r.Station : o.Station, to = after ? o.Station : r.Station;
      if (!CanChangeAt(TheLoaded(), TimetableIndex{timetable}, arriving, StationIndex{from},
                       StationIndex{to}, departing, lowFloor))
        continue;
      // The first allowed stop settles this stop of the other train, hence the break. Another stop
      // of the other train may hit the same k, and Record then keeps the longer wait.
      Record(times, k, wait);
      break;
    }
  }
  // The change the connection makes.
  Record(times, after ? self.alight : self.board,
         (int64_t{departing.DepartureDay} - arriving.ArrivalDay) * 1440 +
             departing.DepartureMinute - arriving.ArrivalMinute);
}

// The fare category of a rail train by its type: 2 for SC, 1 for EC and
// IC, else 0. Read from the train's texts, not through QoTrainInfo, whose
// texts a caller may still hold.
int Category(TimetableRecord const& t, int train) {
  // The type is read in language 0, so a timetable without any language has nothing to compare.
  if (t.LanguageCount == 0) return 0;
  TrainTexts& texts = Buffers().CategoryTexts;
  GetTrainTexts(t, 0, static_cast<uint32_t>(train), texts);
  if (texts.Type == "SC") return 2;
  if (texts.Type == "EC" || texts.Type == "IC") return 1;
  return 0;
}

}  // namespace

extern "C" {

// Lists the station keys passed by selected legs. A negative `kind` makes `area_or_leg` a leg
// index, otherwise legs are chosen by their timetable's kind and area. `first_day` and `category`
// are not reset here: the caller sets them first and can carry them through several calls, with
// the first day found and the highest category surviving.
QO_API int QoGetFullVia(void* handle, int connection, int kind, int area_or_leg, int translate,
                        const int** timetables, const int** keys, int* marked, int* first_day,
                        int* category) {
  FullVia& via = Buffers().GetFullVia;
  if (timetables) *timetables = nullptr;
  if (keys) *keys = nullptr;
  if (marked) *marked = 0;
  return api::GuardedExport<int>(0, [&] {
    // The buffer is shared by successive calls, so the old keys must go before anything is
    // appended. Pointers from an earlier call end here.
    via.Clear();
    SearchHandle* h = api::CheckedLiveHandle(handle);
    Connection* c = api::CheckedConnection(handle, connection);
    if (!h || !c) return 0;
    if (kind < 0 && (area_or_leg < 0 || static_cast<size_t>(area_or_leg) >= c->size())) {
      SetKernelError(ErrIndexOutOfRange);
      return 0;
    }
    for (size_t i = 0; i < c->size(); ++i) {
      ConnectionLeg const& leg = (*c)[i];
      TimetableRecord* t = TheLoaded().At(leg.Timetable.value());
      if (!t) continue;
      // With a negative kind just one leg passes. Otherwise both kind and area must match, and the
      // chosen legs need not be neighbours.
      if (kind < 0 ? static_cast<int>(i) != area_or_leg
                   : (t->Kind != kind || t->Area != area_or_leg))
        continue;
      // Taken from the first chosen leg, as a nonzero value is not replaced. A search by day type
      // has no calendar date, so the value stays as the caller set it.
      if (first_day && *first_day == 0 && !h->Request.ByDayType)
        *first_day = leg.DepartureDay + static_cast<int32_t>(h->Request.Day);
      if (leg.Train.value() < 0 || static_cast<uint32_t>(leg.Train.value()) >= t->TrainCount) {
        // A walk: its two ends.
        if (leg.FromStation.value() >= 0)
          AppendStation(via, leg.Timetable.value(), *t, leg.FromStation.value());
        if (leg.ToStation.value() >= 0)
          AppendStation(via, leg.Timetable.value(), *t, leg.ToStation.value());
        continue;
      }
      // 2 is the highest category, so once it is reached no more train texts are read.
      if (category && t->Kind == kKindRail && *category < 2)
        *category = std::max(*category, Category(*t, leg.Train.value()));
      StopList stops = DecodeTrainStops(*t, static_cast<uint32_t>(leg.Train.value()));
      const int32_t board = FindStop(*t, stops, 0, leg.FromStation.value(), leg.DepartureMinute);
      const int32_t alight =
          board < 0 ? -1 : FindStop(*t, stops, board + 1, leg.ToStation.value(), leg.ArrivalMinute);
      // A leg whose stops cannot be found on its train adds nothing, and the list goes on with the
      // next leg.
      if (alight < 0) continue;
      AppendStops(via, leg.Timetable.value(), *t, stops, board, alight);
    }
    // Only a marked list is translated; an unmarked one comes back in its own numbering even if
    // `translate` is set. On failure the list is cleared and the pointers stay null, with the
    // error set.
    if (translate && via.marked && !TranslateKeys(via)) {
      via.Clear();
      return 0;
    }
    if (marked) *marked = via.marked ? 1 : 0;
    if (!via.keys.empty()) {
      if (timetables) *timetables = via.timetables.data();
      if (keys) *keys = via.keys.data();
    }
    return static_cast<int>(via.keys.size());
  });
}

// Moves the change between leg `leg` and the one after it to another station. Returns 1 when the
// connection was changed and 0 otherwise.
QO_API int QoSetConnChangeStation(void* handle, int connection, int leg, int station) {
  return api::GuardedExport<int>(0, [&] {
    Connection* c = nullptr;
    ConnectionLeg* arriving = FindLeg(handle, connection, leg, &c);
    if (!arriving) return 0;
    // The last leg has no change after it. That is answered with 0 but sets no error.
    if (static_cast<size_t>(leg) + 1 >= c->size()) return 0;
    ConnectionLeg& departing = (*c)[static_cast<size_t>(leg) + 1];
    // Any negative station is passed on as -1, so the callee has one value for "none given".
    if (!MoveChangeStation(TheLoaded(), *arriving, departing,
                           StationIndex{station < 0 ? -1 : station}, false,
                           TheSearch().Settings.ChangeFun))
      return 0;
    // The stored distances belong to the old change station. QoGetConnTrainDist returns them
    // without a new calculation, so both legs are brought up to date here.
    arriving->Distance = LegDistance(*arriving);
    departing.Distance = LegDistance(departing);
    return 1;
  });
}

// Gives one number for each stop of the leg's train: the minutes a change there would leave, or -1
// where none is possible. `before` and `after` choose the neighbouring legs to look at.
QO_API int QoGetConnChangeTime(void* handle, int connection, int leg, const int** times, int before,
                               int after) {
  std::vector<int>& result = Buffers().GetConnChangeTime;
  if (times) *times = nullptr;
  return api::GuardedExport<int>(0, [&] {
    Connection* c = nullptr;
    ConnectionLeg const* l = FindLeg(handle, connection, leg, &c);
    // A connection of one leg has no change, so the result is 0 with a null pointer.
    if (!l || c->size() < 2) return 0;
    TimetableRecord* t = TheLoaded().At(l->Timetable.value());
    TimedRoute self;
    if (!t || !BuildTimedRoute(*t, *l, self)) return 0;
    // Sized by the route, so an index into the result is also a stop position. The -1 is needed by
    // Record as its lowest value.
    result.assign(self.stops.size(), -1);
    const bool lowFloor = api::CheckedLiveHandle(handle)->Parms.Values.LowFloorOnly != 0;
    const size_t i = static_cast<size_t>(leg);
    // A neighbour in another timetable is left out, since ChangesWith reads both trains from one
    // record.
    if (after && i + 1 < c->size() && (*c)[i + 1].Timetable == l->Timetable)
      ChangesWith(l->Timetable.value(), *t, *l, self, (*c)[i + 1], true, lowFloor, result);
    if (before && i > 0 && (*c)[i - 1].Timetable == l->Timetable)
      ChangesWith(l->Timetable.value(), *t, *l, self, (*c)[i - 1], false, lowFloor, result);
    // Of the stops at one place only the longest change stands.
    for (size_t a = 0; a < result.size(); ++a) {
      if (result[a] < 0) continue;
      for (size_t b = a + 1; b < result.size(); ++b) {
        if (result[b] < 0) continue;
        if (!IsSameChangePlace(TheLoaded(), l->Timetable, StationIndex{self.stops[a].Station},
                               StationIndex{self.stops[b].Station}))
          continue;
        // The earlier stop gives way to a longer change and is then finished; on a tie it stays.
        // For 4, 9 and 7 at one place the 4 falls to the 9, and in the next round the 7 falls,
        // leaving 9.
        if (result[b] > result[a]) {
          result[a] = -1;
          break;
        }
        result[b] = -1;
      }
    }
    if (times) *times = result.data();
    return static_cast<int>(result.size());
  });
}

// Does for one train what QoGetFullVia does for a connection. A key of 0 stands for the train's
// first or last stop. A key that the train does not serve gives 0 without an error.
QO_API int QoGetTrainFullVia(int timetable, int train, int from_key, int to_key, int key_kind,
                             int translate, const int** keys, int* marked) {
  FullVia& via = Buffers().GetTrainFullVia;
  if (keys) *keys = nullptr;
  if (marked) *marked = 0;
  return api::GuardedExport<int>(0, [&] {
    via.Clear();
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return 0;
    if (train < 0 || static_cast<uint32_t>(train) >= t->TrainCount) {
      SetKernelError(ErrTrainIndex);
      return 0;
    }
    // A key may stand for several stations; no more than the first 10 are compared with the stops.
    constexpr size_t kMaxKeyStations = 10;
    std::vector<int32_t> fromStations, toStations;
    if (from_key) SearchStationKeyEx(*t, from_key, key_kind, fromStations);
    if (to_key) SearchStationKeyEx(*t, to_key, key_kind, toStations);
    if (fromStations.size() > kMaxKeyStations) fromStations.resize(kMaxKeyStations);
    if (toStations.size() > kMaxKeyStations) toStations.resize(kMaxKeyStations);
    auto in = [](std::vector<int32_t> const& set, uint16_t s) {
      return std::find(set.begin(), set.end(), s) != set.end();
    };
    StopList stops = DecodeTrainStops(*t, static_cast<uint32_t>(train));
    // A from_key of 0 starts at position 0, so the loop below does not run. Otherwise the first
    // stop in the set is taken.
    int32_t from = from_key ? -1 : 0;
    for (int32_t i = 0; from < 0 && i < stops.count; ++i)
      if (in(fromStations, stops.Station(i))) from = i;
    if (from < 0) return 0;
    // For a train without stops this is -1, and the call then ends at the test after the loop.
    int32_t to = to_key ? -1 : stops.count - 1;
    // Starts behind the first stop, so a station served both before and after `from` is found in
    // travel direction.
    for (int32_t i = from + 1; to < 0 && i < stops.count; ++i)
      if (in(toStations, stops.Station(i))) to = i;
    if (to < 0) return 0;
    AppendStops(via, timetable, *t, stops, from, to);
    if (translate && via.marked && !TranslateKeys(via)) {
      via.Clear();
      return 0;
    }
    if (marked) *marked = via.marked ? 1 : 0;
    if (keys && !via.keys.empty()) *keys = via.keys.data();
    return static_cast<int>(via.keys.size());
  });
}

// Describes in words on which days the connection runs and can hand out the days themselves. Null
// means an error or, for a lower-case language letter, that it runs on every day of the range. An
// empty range gives an empty text with `days` still null.
QO_API const char* QoGetConnDateRemExt(void* handle, int connection, char language,
                                       const unsigned char** days, int* first_day) {
  std::vector<char>& text = Buffers().GetConnDateRemText;
  std::vector<uint8_t>& bitmap = Buffers().GetConnDateRemDays;  // a counted array of bytes
  if (days) *days = nullptr;
  if (first_day) *first_day = 0;
  return api::GuardedExport<const char*>(nullptr, [&]() -> const char* {
    Connection* c = api::CheckedConnection(handle, connection);
    if (!c || c->empty()) return nullptr;
    int32_t start = 0;
    std::vector<uint8_t> set;
    std::string words;
    if (!ConnectionRunningDays(*c, &start, set)) return api::ConvertOut(words, text);
    const bool everyDay = std::all_of(set.begin(), set.end(), [](uint8_t d) { return d != 0; });
    // The lower-case form asks for no text where there is no restriction. Past this test the
    // letter is raised, so the text routine sees upper case only.
    if (language >= 'a' && language <= 'z') {
      if (everyDay) return nullptr;
      language = static_cast<char>(language - 'a' + 'A');
    }
    ConnectionLeg const& first = c->front();
    TimetableRecord& t = *TheLoaded().At(first.Timetable.value());
    DayRemarkContext context;
    context.markers = &Kernel().DayRemarks.Markers;
    // All legs have to be by air; one leg of another kind turns the flag off.
    context.air = std::all_of(c->begin(), c->end(), [](ConnectionLeg const& leg) {
      return TheLoaded().At(leg.Timetable.value())->Kind == kKindAir;
    });
    // A value of 2 uses the days off regardless of the train, 0 leaves it to the first train's
    // flag, and any other value leaves them out.
    const int special = Kernel().DayRemarks.Options.specialDays;
    // A first leg on foot, or a timetable without type words, has no flag to forbid it and so
    // allows it.
    const bool trainAllows = first.Train.value() < 0 || t.TrainTypeWords.empty() ||
                             !(t.TrainTypeWords[first.Train.value()] & kNoDaysOffHandling);
    // The table comes from the first leg's timetable alone, so it is used only if all legs'
    // timetables cover exactly the same days.
    const bool sameValidity = std::all_of(c->begin(), c->end(), [&](ConnectionLeg const& leg) {
      TimetableRecord const* o = TheLoaded().At(leg.Timetable.value());
      return o->FirstDay == t.FirstDay && o->LastDay == t.LastDay;
    });
    if (!t.Holidays.empty() && sameValidity && (special == 2 || (special == 0 && trainAllows))) {
      DaysOffTable table = EnsureDaysOffTable(t);
      // The table begins at the timetable's first day, the day set at `start`. With 365 entries
      // and a start 30 days in, the pointer moves by 30 and 335 entries remain.
      const int64_t at = int64_t{start} - t.FirstDay;
      if (table.count > 0 && at >= 0 && at < table.count) {
        context.daysOff = table.days + at;
        context.daysOffCount = static_cast<int32_t>(table.count - at);
      }
    }
    // Room for an 8-byte header and one byte per day. The count is written twice into the header,
    // and the caller's pointer leads past it to the first day.
    bitmap.assign(8 + set.size(), 0);
    const int32_t n = static_cast<int32_t>(set.size());
    StoreLE<int32_t>(bitmap.data(), n);
    StoreLE<int32_t>(bitmap.data() + 4, n);
    std::copy(set.begin(), set.end(), bitmap.begin() + 8);
    // Reads the days from the buffer copy, so the text and the bytes handed out cannot differ.
    MakeDayRemarkText(start, bitmap.data() + 8, n, language, 0, context, words);
    if (days) *days = bitmap.data() + 8;
    if (first_day) *first_day = start;
    return api::ConvertOut(words, text);
  });
}

// Uses the text buffer of QoGetConnDateRemExt, so a call of either one replaces the text of the
// other.
QO_API const char* QoGetConnDateRem(void* handle, int connection, char language) {
  return QoGetConnDateRemExt(handle, connection, language, nullptr, nullptr);
}

// Lists the places where the traveller changes. Mode 1 adds stations of the same name from the
// same place, mode 2 returns station keys in place of station numbers, and any other mode gives
// the plain points.
QO_API int QoGetConnChanges(void* handle, int connection, int mode, const int** timetables,
                            const int** stations) {
  ChangePoints& points = Buffers().GetConnChanges;
  if (timetables) *timetables = nullptr;
  if (stations) *stations = nullptr;
  return api::GuardedExport<int>(0, [&] {
    Connection* c = api::CheckedConnection(handle, connection);
    if (!c) return 0;
    points = ChangePoints{};
    // Written as i + 1 < size because size() - 1 would wrap to a huge number for a connection
    // without legs.
    for (size_t i = 0; i + 1 < c->size(); ++i) {
      ConnectionLeg const& a = (*c)[i];
      ConnectionLeg const& b = (*c)[i + 1];
      // If the next leg starts elsewhere, or in another timetable, both ends of the change are
      // listed; otherwise the shared station is listed once.
      if (a.ToStation != b.FromStation || a.Timetable != b.Timetable)
        points.Add(a.Timetable.value(), a.ToStation.value());
      points.Add(b.Timetable.value(), b.FromStation.value());
    }
    if (mode == 1) {
      // The count is fixed first, since the loop appends to the same list. Stations added here are
      // not expanded in turn.
      const int found = points.count;
      for (int i = 0; i < found; ++i)
        AddSameNamedMembers(points, points.timetables[static_cast<size_t>(i)],
                            points.stations[static_cast<size_t>(i)]);
    } else if (mode == 2) {
      for (int i = 0; i < points.count; ++i) {
        TimetableRecord const* t = TheLoaded().At(points.timetables[static_cast<size_t>(i)]);
        // A reference, so the key overwrites the station number in the list itself. A station
        // outside the key table keeps its number.
        int& s = points.stations[static_cast<size_t>(i)];
        if (t && s >= 0 && s < t->StationKeys.size()) s = t->StationKeys[s];
      }
    }
    if (points.count > 0) {
      if (timetables) *timetables = points.timetables.data();
      if (stations) *stations = points.stations.data();
    }
    return points.count;
  });
}

// Gives 0 for a failed lookup as well as for a level of 0; the error code tells them apart.
QO_API int QoGetLevelVia(void* handle, int connection, int leg) {
  return api::GuardedExport<int>(0, [&] {
    ConnectionLeg const* l = FindLeg(handle, connection, leg);
    return l ? l->ViaLevel : 0;
  });
}

// Both outputs are set to -1 first and keep that value if the leg or its timetable is not found.
// The distance is the one stored in the leg, which can itself be -1.
QO_API void QoGetConnTrainDist(void* handle, int connection, int leg, int* distance,
                               int* duration) {
  if (distance) *distance = -1;
  if (duration) *duration = -1;
  api::GuardedExport<int>(0, [&] {
    ConnectionLeg const* l = FindLeg(handle, connection, leg);
    if (!l) return 0;
    SearchHandle const& h = *api::CheckedLiveHandle(handle);
    TimetableRecord const* t = TheLoaded().At(l->Timetable.value());
    if (!t) return 0;
    if (distance) *distance = l->Distance;
    if (duration) {
      // Each end is reduced by the time shift of its own station on its own day, so the difference
      // is real travel time. Departure at 600 without a shift and arrival at 810 with a shift of
      // 60 give 150 minutes.
      const int32_t departure = l->DepartureDay * 1440 + l->DepartureMinute -
                                ShiftOn(h, *t, l->FromStation.value(), l->DepartureDay);
      const int32_t arrival = l->ArrivalDay * 1440 + l->ArrivalMinute -
                              ShiftOn(h, *t, l->ToStation.value(), l->ArrivalDay);
      *duration = arrival - departure;
    }
    return 0;
  });
}

// Gives the minutes of the walk between the previous leg's end and this leg's start. The first leg
// has none before it and gives 0 without an error.
QO_API int QoGetConnLinkDist(void* handle, int connection, int leg) {
  return api::GuardedExport<int>(0, [&] {
    Connection* c = nullptr;
    ConnectionLeg const* l = FindLeg(handle, connection, leg, &c);
    if (!l || leg == 0) return 0;
    ConnectionLeg const& before = (*c)[static_cast<size_t>(leg - 1)];
    TimetableRecord const* ta = TheLoaded().At(before.Timetable.value());
    TimetableRecord const* tb = TheLoaded().At(l->Timetable.value());
    // Each station is checked against its own timetable, since the two legs may use different
    // ones. This has to come before the casts to 16 bits, which would turn -1 into 65535.
    if (!ta || !tb || before.ToStation.value() < 0 ||
        static_cast<uint32_t>(before.ToStation.value()) >= ta->StationCount ||
        l->FromStation.value() < 0 ||
        static_cast<uint32_t>(l->FromStation.value()) >= tb->StationCount)
      return 0;
    const bool lowFloor = api::CheckedLiveHandle(handle)->Parms.Values.LowFloorOnly != 0;
    return LinkMinutes(TheLoaded(), Kernel().RegionMode, before.Timetable.value(),
                       static_cast<uint16_t>(before.ToStation.value()), l->Timetable.value(),
                       static_cast<uint16_t>(l->FromStation.value()), lowFloor);
  });
}

}  // extern "C"
