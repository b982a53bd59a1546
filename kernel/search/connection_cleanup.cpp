#include "search/connection_cleanup.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "format/stored_bits.h"
#include "links/station_links.h"
#include "load/loaded_set.h"
#include "load/timetable_record.h"
#include "search/change_rules.h"
#include "search/change_time.h"
#include "search/connection_order.h"
#include "search/floor_math.h"
#include "search/search_limits.h"
#include "search/search_params.h"
#include "search/search_scratch.h"
#include "search/search_state.h"
#include "stations/station_access.h"
#include "calendars/day_type_state.h"
#include "calendars/train_groups.h"
#include "trains/running_day.h"
#include "trains/station_events.h"
#include "trains/train_distances.h"
#include "trains/train_info.h"
#include "trains/train_stops.h"
#include "virtlists/station_search.h"

namespace qo {
namespace {

constexpr int32_t kLongWalkMinutes = 5;
constexpr int32_t kDominanceDurationFloor = 240;
constexpr int32_t kSameTrainsSlack = 30;
constexpr int32_t kNearTime = 120;

bool SamePlace(LoadedTimetables const& loaded, TimetableStation a, TimetableStation b) {
  if (a.Timetable == b.Timetable && a.Station == b.Station) return true;
  return IsSamePlaceAcrossTimetables(loaded, a, b);
}

bool SameStart(LoadedTimetables const& loaded, Connection const& a, Connection const& b) {
  return SamePlace(loaded, {a.front().Timetable, a.front().FromStation},
                   {b.front().Timetable, b.front().FromStation});
}
bool SameEnd(LoadedTimetables const& loaded, Connection const& a, Connection const& b) {
  return SamePlace(loaded, {a.back().Timetable, a.back().ToStation},
                   {b.back().Timetable, b.back().ToStation});
}

int32_t ChangePenaltyOf(LoadedTimetables const& loaded, TimetableIndex timetable) {
  TimetableRecord const* t = RecordAt(loaded, timetable);
  return t ? SearchStateOf(*t).Change.ChangePenalty : 0;
}

// A change the traveller walks for more than a few minutes counts twice.
bool IsLongWalk(LoadedTimetables const& loaded, SearchSettings const& settings,
                ConnectionLeg const& arriving, ConnectionLeg const& departing) {
  if (SamePlace(loaded, {arriving.Timetable, arriving.ToStation},
                {departing.Timetable, departing.FromStation}))
    return false;
  if (arriving.Timetable != departing.Timetable) return true;
  TimetableRecord const* t = RecordAt(loaded, arriving.Timetable);
  const int32_t from = arriving.ToStation.value();
  if (!t || from < 0 || static_cast<uint32_t>(from) >= t->StationCount) return true;
  bool const lowFloor = settings.Parms.LowFloorOnly != 0;
  const InternLinkRange links = InternLinks(*t, static_cast<uint16_t>(from), lowFloor);
  for (int32_t i = 0; i < links.count; ++i)
    if (links.Target(i) == departing.FromStation.value())
      return links.Minutes(i) > kLongWalkMinutes;
  return true;
}

std::string TrainNumber(LoadedTimetables const& loaded, TimetableIndex timetable,
                        TrainIndex number) {
  const int32_t train = number.value();
  TimetableRecord const* t = RecordAt(loaded, timetable);
  if (!t || train < 0 || static_cast<uint32_t>(train) >= t->TrainCount) return {};
  TrainTexts texts;
  GetTrainTexts(*t, 0, static_cast<uint32_t>(train), texts);
  return texts.Number.substr(0, 50);
}

uint8_t KindOf(LoadedTimetables const& loaded, TimetableIndex timetable) {
  TimetableRecord const* t = RecordAt(loaded, timetable);
  return t ? t->Kind : 0;
}

// Where a leg's train is boarded and left in its stop words: the departure
// word at the from-station with the leg's minute, and the first arrival
// word at the to-station after it.
struct LegStops {
  int32_t Board = -1;
  int32_t Alight = -1;
};

LegStops FindLegStops(StopList const& stops, ConnectionLeg const& leg) {
  LegStops at;
  const int32_t from = leg.FromStation.value(), to = leg.ToStation.value();
  for (int32_t i = 0; i < stops.count; ++i) {
    if (stops.Station(i) != from || stops.Minute(i) % 1440 != leg.DepartureMinute % 1440) continue;
    if (!stops.IsDepartureWord(i)) continue;
    at.Board = i;
    break;
  }
  if (at.Board < 0) return at;
  for (int32_t j = at.Board + 1; j < stops.count; ++j) {
    if (stops.Station(j) == to && stops.IsArrivalWord(j)) {
      at.Alight = j;
      break;
    }
  }
  return at;
}

bool HasTrain(TimetableRecord const* t, ConnectionLeg const& leg) {
  const int32_t train = leg.Train.value();
  return t && train >= 0 && static_cast<uint32_t>(train) < t->TrainCount;
}

// A leg's train with the absolute time of every stop word, anchored at the
// leg's boarding word. The times live in one buffer reused by every call.
struct LegTrain {
  StopList Stops;
  LegStops At;
  std::vector<int32_t> Times;
};

bool LoadLegTrain(TimetableRecord& t, ConnectionLeg const& leg, LegTrain& out) {
  if (!HasTrain(&t, leg)) return false;
  out.Stops = DecodeTrainStops(t, static_cast<uint32_t>(leg.Train.value()));
  out.At = FindLegStops(out.Stops, leg);
  if (out.At.Board < 0 || out.At.Alight < 0) return false;
  StopList const& s = out.Stops;
  std::vector<int32_t>& times = out.Times;
  times.resize(static_cast<size_t>(s.count));
  const int32_t board = out.At.Board;
  times[static_cast<size_t>(board)] = LegDeparture(leg);
  for (int32_t i = board + 1; i < s.count; ++i)
    times[static_cast<size_t>(i)] = times[static_cast<size_t>(i - 1)] +
                                    GetStopDayStep(t, s, i) * 1440 + s.Minute(i) - s.Minute(i - 1);
  for (int32_t i = board; i-- > 0;)
    times[static_cast<size_t>(i)] = times[static_cast<size_t>(i + 1)] -
                                    GetStopDayStep(t, s, i + 1) * 1440 -
                                    (s.Minute(i + 1) - s.Minute(i));
  return true;
}

// ---- Tidying one traced connection -------------------------------------

constexpr uint32_t kSleeperType = 0x2000000;
constexpr int32_t kNightFrom = 1380;
constexpr int32_t kNightUntil = 121;

void SetDeparture(ConnectionLeg& leg, int32_t time) {
  leg.DepartureDay = DayOfSearchTime(time);
  leg.DepartureMinute = MinuteOfSearchTime(time);
}

// An arrival at midnight is minute 1440 of the day before.
void SetArrival(ConnectionLeg& leg, int32_t time) {
  leg.ArrivalDay = time != 0 ? DayOfSearchTime(time - 1) : 0;
  leg.ArrivalMinute = time != 0 ? MinuteOfSearchTime(time - 1) + 1 : 0;
}

// The stops of the ride at which the leg passed its first and its last
// via station; with none passed, its alighting and its boarding stop. A
// moved end stays outside them, or the journey would no longer pass the
// via point: the new boarding before the first, the new alighting after
// the last. A via station the ride does not call at keeps the whole ride.
int32_t FirstViaStop(LegTrain const& ride, ConnectionLeg const& leg) {
  const int32_t via = leg.FirstViaStation.value();
  if (via < 0) return ride.At.Alight;
  for (int32_t i = ride.At.Board; i <= ride.At.Alight; ++i)
    if (ride.Stops.Station(i) == via) return i;
  return ride.At.Board;
}

int32_t LastViaStop(LegTrain const& ride, ConnectionLeg const& leg) {
  const int32_t via = leg.LastViaStation.value();
  if (via < 0) return ride.At.Board;
  for (int32_t i = ride.At.Alight; i >= ride.At.Board; --i)
    if (ride.Stops.Station(i) == via) return i;
  return ride.At.Alight;
}

// Boards the leg's train at station x instead, at its last call there,
// when that comes before the stop of its first via station (with none,
// before the leg ends) and leaves at `ready` or later.
bool TryBoardAt(TimetableRecord& t, ConnectionLeg& leg, StationIndex station, int32_t ready) {
  const int32_t x = station.value();
  LegTrain ride;
  if (!LoadLegTrain(t, leg, ride)) return false;
  int32_t at = -1;
  for (int32_t i = 0; i < ride.Stops.count; ++i)
    if (ride.Stops.Station(i) == x && ride.Stops.IsDepartureWord(i)) at = i;
  if (at < 0 || at >= FirstViaStop(ride, leg) || !StopAllowsBoarding(ride.Stops.Time(at)))
    return false;
  const int32_t departure = ride.Times[static_cast<size_t>(at)];
  if (departure < ready) return false;
  const int32_t oldDay = leg.DepartureDay;
  leg.FromStation = station;
  SetDeparture(leg, departure);
  leg.BoardingDayOffset += leg.DepartureDay - oldDay;
  return true;
}

// Leaves the leg's train at station y instead, at its first call there
// after the stop of its last via station (after boarding), when that
// arrives by `deadline`.
bool TryAlightAt(TimetableRecord& t, ConnectionLeg& leg, StationIndex station, int32_t deadline) {
  const int32_t y = station.value();
  LegTrain ride;
  if (!LoadLegTrain(t, leg, ride)) return false;
  for (int32_t i = LastViaStop(ride, leg) + 1; i < ride.Stops.count; ++i) {
    if (ride.Stops.Station(i) != y || !ride.Stops.IsArrivalWord(i)) continue;
    if (!StopAllowsAlighting(ride.Stops.Time(i))) return false;
    const int32_t arrival = ride.Times[static_cast<size_t>(i)];
    if (arrival > deadline) return false;
    leg.ToStation = station;
    SetArrival(leg, arrival);
    return true;
  }
  return false;
}

struct WalkTarget {
  int32_t Minutes;
  StationIndex Station;
};

// The station's walking links that may be walked, shortest first.
void WalkTargets(SearchSettings const& settings, TimetableRecord const& t, StationIndex from,
                 std::vector<WalkTarget>& out) {
  out.clear();
  const int32_t station = from.value();
  if (station < 0 || static_cast<uint32_t>(station) >= t.StationCount) return;
  const bool lowFloor = settings.Parms.LowFloorOnly != 0;
  const InternLinkRange links = InternLinks(t, static_cast<uint16_t>(station), lowFloor);
  for (int32_t i = 0; i < links.count; ++i)
    if (links.Minutes(i) >= 0) out.push_back({links.Minutes(i), StationIndex{links.Target(i)}});
  std::stable_sort(out.begin(), out.end(),
                   [](WalkTarget const& a, WalkTarget const& b) { return a.Minutes < b.Minutes; });
}

// The walking links that end at the station and may be walked, shortest
// first (Station: where each starts).
void WalksInto(SearchSettings const& settings, TimetableRecord& t, StationIndex to,
               std::vector<WalkTarget>& out) {
  out.clear();
  const int32_t station = to.value();
  if (station < 0 || static_cast<uint32_t>(station) >= t.StationCount) return;
  const bool lowFloor = settings.Parms.LowFloorOnly != 0;
  ForEachWalkInto(t, EngineScratchOf(t), static_cast<uint16_t>(station), lowFloor,
                  [&](uint16_t from, int32_t minutes) {
                    if (minutes >= 0) out.push_back({minutes, StationIndex{from}});
                  });
  std::stable_sort(out.begin(), out.end(),
                   [](WalkTarget const& a, WalkTarget const& b) { return a.Minutes < b.Minutes; });
}

// The station's links into another timetable, shortest first.
void LinkTargets(TimetableRecord const& t, StationIndex from, TimetableIndex into,
                 std::vector<WalkTarget>& out) {
  ExternLinkList links;
  out.clear();
  const int32_t station = from.value();
  if (station < 0 || static_cast<uint32_t>(station) >= t.StationCount) return;
  ExternLinks(t, static_cast<uint16_t>(station), links);
  for (size_t i = 0; i < links.stations.size(); ++i)
    if (links.timetables[i] == into.value() && links.minutes[i] >= 0)
      out.push_back({links.minutes[i], StationIndex{links.stations[i]}});
  std::stable_sort(out.begin(), out.end(),
                   [](WalkTarget const& a, WalkTarget const& b) { return a.Minutes < b.Minutes; });
}

// The targets are tried shortest first; reaching the station the change
// uses now ends the search, since every later one would walk longer.
bool MoveBoardingBack(LoadedTimetables const& loaded, SearchSettings const& settings,
                      ConnectionLeg const& arriving, ConnectionLeg& departing) {
  std::vector<WalkTarget> targets;
  TimetableRecord* t = RecordAt(loaded, departing.Timetable);
  if (!HasTrain(t, departing) || arriving.ToStation == departing.FromStation) return false;
  const int32_t ready = LegArrival(arriving);
  if (arriving.Timetable == departing.Timetable) {
    const StationIndex x = arriving.ToStation;
    if (TryBoardAt(*t, departing, x,
                   ready + GetChangeTime(*t, static_cast<uint16_t>(x.value()), ready)))
      return true;
    const bool samePlaceOnly =
        settings.Parms.LimitWalkArcs != 0 ||
        IsSamePlaceByName(loaded, arriving.Timetable, x, departing.FromStation);
    WalkTargets(settings, *t, x, targets);
    for (WalkTarget const& w : targets) {
      if (w.Station == departing.FromStation) return false;
      if (samePlaceOnly && !IsSamePlaceByName(loaded, arriving.Timetable, x, w.Station)) continue;
      // After the walk the train is boarded with the change time there.
      const int32_t walked = ready + w.Minutes;
      if (TryBoardAt(*t, departing, w.Station,
                     walked + GetChangeTime(*t, static_cast<uint16_t>(w.Station.value()), walked)))
        return true;
    }
    return false;
  }
  TimetableRecord const* from = RecordAt(loaded, arriving.Timetable);
  if (!from) return false;
  LinkTargets(*from, arriving.ToStation, departing.Timetable, targets);
  if (targets.size() < 2) return false;
  for (WalkTarget const& w : targets) {
    if (w.Station == departing.FromStation) return false;
    if (TryBoardAt(*t, departing, w.Station, ready + w.Minutes)) return true;
  }
  return false;
}

bool MoveAlightingForward(LoadedTimetables const& loaded, SearchSettings const& settings,
                          ConnectionLeg& arriving, ConnectionLeg const& departing) {
  std::vector<WalkTarget> targets;
  TimetableRecord* t = RecordAt(loaded, arriving.Timetable);
  if (!HasTrain(t, arriving) || arriving.ToStation == departing.FromStation) return false;
  const int32_t leave = LegDeparture(departing);
  if (arriving.Timetable == departing.Timetable) {
    const StationIndex y = departing.FromStation;
    const int32_t change = GetChangeTime(*t, static_cast<uint16_t>(y.value()), leave);
    if (TryAlightAt(*t, arriving, y, leave - change)) return true;
    const bool samePlaceOnly = settings.Parms.LimitWalkArcs != 0 ||
                               IsSamePlaceByName(loaded, arriving.Timetable, arriving.ToStation, y);
    // The walks that end at y, from the station the train is left at; the
    // change at y takes its change time after the walk.
    WalksInto(settings, *t, y, targets);
    for (WalkTarget const& w : targets) {
      if (w.Station == arriving.ToStation) return false;
      if (samePlaceOnly && !IsSamePlaceByName(loaded, arriving.Timetable, y, w.Station)) continue;
      if (TryAlightAt(*t, arriving, w.Station, leave - change - w.Minutes)) return true;
    }
    return false;
  }
  TimetableRecord const* to = RecordAt(loaded, departing.Timetable);
  if (!to) return false;
  LinkTargets(*to, departing.FromStation, arriving.Timetable, targets);
  if (targets.size() < 2) return false;
  for (WalkTarget const& w : targets) {
    if (w.Station == arriving.ToStation) return false;
    if (TryAlightAt(*t, arriving, w.Station, leave - w.Minutes)) return true;
  }
  return false;
}

// A train stored in several variants: the leg takes the first alternative
// the group table lists that runs the same stretch at the same times that
// day. True when it did.
bool TakeGroupVariant(LoadedTimetables const& loaded, ConnectionLeg& leg) {
  std::vector<int32_t> alternatives;
  TimetableRecord* t = RecordAt(loaded, leg.Timetable);
  const int32_t train = leg.Train.value();
  if (!HasTrain(t, leg) || t->TrainPairs.size() == 0 || t->TrainTypeWords.empty() ||
      !(t->TrainTypeWords[train] & kGroupVariantTypeBit))
    return false;
  PairedTrains(*t, static_cast<uint32_t>(train), alternatives);
  if (alternatives.empty()) return false;
  const uint16_t from = static_cast<uint16_t>(leg.FromStation.value());
  StationEventList const events = SelectStationEvents(*t, from);
  for (int32_t other : alternatives) {
    if (other < 0 || static_cast<uint32_t>(other) >= t->TrainCount || other == train) continue;
    ConnectionLeg variant = leg;
    variant.Train = TrainIndex{other};
    LegTrain ride;
    if (!LoadLegTrain(*t, variant, ride)) continue;
    if (ride.Times[static_cast<size_t>(ride.At.Alight)] != LegArrival(leg)) continue;
    bool runs = false;
    for (int32_t e = 0; e < events.count && !runs; ++e) {
      StationEvent const ev = events.At(e);
      if (ev.Train() == static_cast<uint32_t>(other) && ev.Departs() &&
          ev.minute % 1440 == leg.DepartureMinute % 1440)
        runs = IsTrainRunningOnDay(DayTypesOf(*t).Filter, *t, leg.DepartureDay, ev, from,
                                   nullptr) != 0;
    }
    if (!runs) continue;
    int32_t offset = 0;
    for (int32_t i = 1; i <= ride.At.Board; ++i) offset += GetStopDayStep(*t, ride.Stops, i);
    leg.Train = TrainIndex{other};
    leg.BoardingDayOffset = offset;
    return true;
  }
  return false;
}

bool SameRides(Connection const& a, Connection const& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].Train != b[i].Train || a[i].Timetable != b[i].Timetable ||
        a[i].DepartureDay != b[i].DepartureDay)
      return false;
  return true;
}

// A rail leg of a train without beds that runs at night, or over midnight.
bool NeedsABed(LoadedTimetables const& loaded, ConnectionLeg const& leg) {
  TimetableRecord const* t = RecordAt(loaded, leg.Timetable);
  if (!HasTrain(t, leg) || t->Kind != kKindRail) return false;
  if (!t->TrainTypeWords.empty() && (t->TrainTypeWords[leg.Train.value()] & kSleeperType))
    return false;
  auto night = [](int32_t m) { return m >= kNightFrom || m < kNightUntil; };
  return night(leg.DepartureMinute) || night(leg.ArrivalMinute) ||
         leg.ArrivalMinute < leg.DepartureMinute;
}

template <typename Measures>
void Erase(ConnectionList& list, Measures& m, size_t i) {
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  m.erase(m.begin() + static_cast<std::ptrdiff_t>(i));
}

std::vector<ConnectionMeasures> MeasureAll(LoadedTimetables const& loaded,
                                           SearchSettings const& settings,
                                           ConnectionList const& list) {
  std::vector<ConnectionMeasures> m;
  m.reserve(list.size());
  for (Connection const& c : list) m.push_back(MeasureConnection(loaded, settings, c));
  return m;
}

}  // namespace

ConnectionMeasures MeasureConnection(LoadedTimetables const& loaded, SearchSettings const& settings,
                                     Connection const& c) {
  ConnectionMeasures m;
  if (c.empty()) return m;
  m.Departure = LegDeparture(c.front());
  m.Arrival = LegArrival(c.back());
  m.Duration = m.Arrival - m.Departure;
  m.PenalisedArrival = m.Arrival;
  m.WeightedChanges = static_cast<int32_t>(c.size());
  m.TotalDistance = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    if (c[i].Distance < 0) m.TotalDistance = -1;
    if (m.TotalDistance >= 0) m.TotalDistance += c[i].Distance;
    if (i == 0) continue;
    m.PenalisedArrival += ChangePenaltyOf(loaded, c[i].Timetable);
    if (IsLongWalk(loaded, settings, c[i - 1], c[i])) ++m.WeightedChanges;
  }
  return m;
}

bool ConnectionsEqual(LoadedTimetables const& loaded, Connection const& a, Connection const& b) {
  if (a.size() != b.size() || a.empty()) return false;
  if (a.size() > 1) {
    for (size_t i = a.size(); i-- > 0;) {
      ConnectionLeg const& x = a[i];
      ConnectionLeg const& y = b[i];
      if (x.Train != y.Train || x.Timetable != y.Timetable) return false;
      bool const sameStart = x.FromStation == y.FromStation && x.DepartureDay == y.DepartureDay;
      bool const sameEnd = x.ToStation == y.ToStation && x.ArrivalDay == y.ArrivalDay;
      if (!sameStart && !sameEnd) return false;
    }
    return true;
  }
  ConnectionLeg const& x = a.front();
  ConnectionLeg const& y = b.front();
  if (x.DepartureMinute != y.DepartureMinute || x.ArrivalMinute != y.ArrivalMinute ||
      x.DepartureDay != y.DepartureDay || x.ArrivalDay != y.ArrivalDay)
    return false;
  const uint8_t kx = KindOf(loaded, x.Timetable);
  const uint8_t ky = KindOf(loaded, y.Timetable);
  // A regional bus and the city line it runs as: the city number is the
  // bus number without its thousands.
  if ((kx == kKindBus && ky == kKindCity) || (kx == kKindCity && ky == kKindBus)) {
    ConnectionLeg const& bus = kx == kKindBus ? x : y;
    ConnectionLeg const& city = kx == kKindBus ? y : x;
    const std::string busNumber = TrainNumber(loaded, bus.Timetable, bus.Train);
    const std::string cityNumber = TrainNumber(loaded, city.Timetable, city.Train);
    if (!busNumber.empty() && !cityNumber.empty()) {
      long const n = std::strtol(busNumber.c_str(), nullptr, 10);
      long const m = std::strtol(cityNumber.c_str(), nullptr, 10);
      if (n % 1000 == m) return true;
    }
  }
  if (!SamePlace(loaded, {x.Timetable, x.FromStation}, {y.Timetable, y.FromStation}) ||
      !SamePlace(loaded, {x.Timetable, x.ToStation}, {y.Timetable, y.ToStation}))
    return false;
  bool const busOrCity = [](uint8_t k) { return k == kKindBus || k == kKindCity; }(kx) ||
                         ky == kKindBus || ky == kKindCity;
  if (!busOrCity) return true;
  if (x.Timetable == y.Timetable && x.Train == y.Train) return true;
  return TrainNumber(loaded, x.Timetable, x.Train) == TrainNumber(loaded, y.Timetable, y.Train);
}

namespace {

bool IsSimilarTo(int32_t dDep, int32_t dArr, ConnectionMeasures const& m, int32_t distanceBound,
                 int32_t durationBound, int32_t timeBound) {
  if (2 * m.Duration < timeBound) return true;
  bool const near =
      std::abs(m.Departure - dDep) <= kNearTime || std::abs(m.Arrival - dArr) <= kNearTime;
  if (!near) return false;
  if (m.Duration < timeBound) return true;
  return m.TotalDistance >= 0 && m.TotalDistance < distanceBound && m.Duration < durationBound;
}

}  // namespace

bool IsSimilarConnection(LoadedTimetables const& loaded, SearchSettings const& settings,
                         Connection const& d, ConnectionList const& list, int32_t distanceBound,
                         int32_t durationBound, int32_t timeBound) {
  const int32_t dDep = LegDeparture(d.front());
  const int32_t dArr = LegArrival(d.back());
  for (Connection const& q : list) {
    if (q.empty() || &q == &d) continue;
    if (IsSimilarTo(dDep, dArr, MeasureConnection(loaded, settings, q), distanceBound,
                    durationBound, timeBound))
      return true;
  }
  return false;
}

void RemoveDuplicateConnections(LoadedTimetables const& loaded, ConnectionList& list) {
  for (size_t i = list.size(); i-- > 1;)
    if (ConnectionsEqual(loaded, list[i], list[i - 1]))
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

// Each pass restarts after a removal; a removal never makes a pair fire that
// had not fired before, so the walk resumes where it was instead.
void RemoveDominatedConnections(LoadedTimetables const& loaded, SearchSettings const& settings,
                                ConnectionList& list) {
  std::vector<ConnectionMeasures> m = MeasureAll(loaded, settings, list);

  // 1. A connection with as many changes or more that arrives later,
  //    counting the change penalties, at the same place.
  for (size_t j = 0; j < list.size();) {
    bool removed = false;
    if (list[j].size() > 1) {
      for (size_t k = j + 1; k < list.size(); ++k) {
        if (list[j].size() < list[k].size()) continue;
        if (m[k].PenalisedArrival >= m[j].PenalisedArrival) continue;
        // By departure every later connection departs no earlier; by
        // arrival one that departs earlier gives no reason to drop this.
        if (m[k].Departure < m[j].Departure) continue;
        if (!SameEnd(loaded, list[j], list[k])) continue;
        Erase(list, m, j);
        removed = true;
        break;
      }
    }
    if (!removed) ++j;
  }

  // 2. On long journeys a connection with fewer changes over a shorter way
  //    is worth a later arrival.
  for (size_t i = 1; i < list.size();) {
    bool removed = false;
    Connection const& ci = list[i];
    if (ci.size() > 1 && ci.front().DepartureMinute == list[i - 1].front().DepartureMinute &&
        m[i].Duration > kDominanceDurationFloor && m[i].TotalDistance > 0) {
      const int32_t e = std::max(m[i].Duration / 8, 120);
      for (size_t j = i; j-- > 0;) {
        if (m[j].Departure != m[i].Departure) continue;
        const int32_t diff = static_cast<int32_t>(list[j].size()) - static_cast<int32_t>(ci.size());
        if (diff <= 0 || m[j].TotalDistance < 0 || m[j].TotalDistance >= m[i].TotalDistance)
          continue;
        if (!SameEnd(loaded, list[j], ci)) continue;
        if (m[i].Arrival > m[j].Arrival + diff * e) {
          Erase(list, m, i);
          removed = true;
          break;
        }
      }
    }
    if (!removed) ++i;
  }

  // 3. Same departure, no fewer changes, no earlier arrival; or an earlier
  //    departure that arrives no earlier over the same timetables.
  for (size_t k = 0; k < list.size();) {
    bool removedK = false;
    for (size_t l = k + 1; l < list.size();) {
      if (list[l].size() <= 1) {
        ++l;
        continue;
      }
      const int32_t slack = m[l].Duration < m[k].Duration ? 60 : 0;
      if (m[k].Departure == m[l].Departure && m[l].WeightedChanges >= m[k].WeightedChanges &&
          m[l].Arrival >= m[k].Arrival + slack) {
        Erase(list, m, l);
        continue;
      }
      if (list[k].size() > 1 && m[k].Departure < m[l].Departure &&
          m[k].WeightedChanges >= m[l].WeightedChanges && m[k].Arrival >= m[l].Arrival &&
          list[k].front().Timetable == list[l].front().Timetable &&
          list[k].back().Timetable == list[l].back().Timetable) {
        Erase(list, m, k);
        removedK = true;
        break;
      }
      ++l;
    }
    if (!removedK) ++k;
  }
}

namespace {

int32_t TimeBound(int32_t duration) {
  const int32_t part = duration * 4 / 10;
  if (part < duration - 720) return duration - 720;
  return std::min(duration - 60, part);
}

int32_t DistanceBound(int32_t total) {
  if (total < 0) return -1;
  int32_t v = static_cast<int32_t>(static_cast<int64_t>(total) * 4 / 10);
  v = std::max(v, total - 500000);
  v = std::min(v, total - 40000);
  return v;
}

bool SameTrainsFromStart(Connection const& m, Connection const& d) {
  for (size_t i = 0; i < m.size(); ++i)
    if (m[i].Train != d[i].Train || m[i].Timetable != d[i].Timetable) return false;
  return true;
}

bool SameTrainsToEnd(Connection const& m, Connection const& d) {
  const size_t off = d.size() - m.size();
  for (size_t i = 0; i < m.size(); ++i)
    if (m[i].Train != d[off + i].Train || m[i].Timetable != d[off + i].Timetable) return false;
  return true;
}

bool IsStationOrNamesake(TimetableRecord const& t, int32_t station, int32_t wanted) {
  if (station == wanted) return true;
  return t.Kind == kKindCity && station >= 0 && wanted >= 0 && StationsEqual(t, station, wanted);
}

// Whether the traveller, by departure, would board at the start at `at`
// (by arrival: reach the end at `at`) within the window the list answers
// for: past it, that other way is no answer here and drops nothing.
bool WithinWindow(int32_t at, bool byDeparture, int32_t window) {
  return byDeparture ? at <= window : at >= window;
}

// Whether a traveller on a train that calls at station s at time `passes`,
// where the journey also starts or ends leg j, could have left or joined
// that train there instead: at the journey's own ends the train is an
// answer of the window (or ends the journey sooner); between them the
// traveller is at s from the arrival there to the departure on, and the
// train must come within the longest wait of that stay (its change time
// holds, as the stay itself kept it).
bool CouldLeaveOrJoinAt(Connection const& d, size_t j, StationIndex s, int32_t passes,
                        int32_t maxWait, bool byDeparture, int32_t window) {
  const bool starts = d[j].FromStation == s;
  if (starts && j == 0) return !byDeparture || WithinWindow(passes, byDeparture, window);
  if (!starts && j + 1 == d.size()) return byDeparture || WithinWindow(passes, byDeparture, window);
  // The stay at s: the arrival there, and the departure on from it.
  const int32_t arrived = LegArrival(starts ? d[j - 1] : d[j]);
  const int32_t leaves = LegDeparture(starts ? d[j] : d[j + 1]);
  if (passes < arrived) return leaves - passes <= maxWait;
  return passes - arrived <= maxWait;
}

// Whether stop word i is where a traveller boards (alights from) the
// train, and the stop allows it.
bool BoardsAt(StopList const& stops, int32_t i) {
  return stops.IsDepartureWord(i) && StopAllowsBoarding(stops.Time(i));
}
bool AlightsAt(StopList const& stops, int32_t i) {
  return stops.IsArrivalWord(i) && StopAllowsAlighting(stops.Time(i));
}

// A journey that rides one of its trains through a station where it starts
// or ends another leg in that timetable went round in a loop, when the
// traveller could have left or joined that train there instead: one that
// would have waited there past the longest wait had no shorter way, nor
// one whose train lets nobody off there, where the other leg comes later,
// or takes nobody on, where it came earlier.
bool PassesAnotherLegEnd(LoadedTimetables const& loaded, Connection const& d, bool byDeparture,
                         int32_t window) {
  for (size_t k = 0; k < d.size(); ++k) {
    TimetableRecord* t = RecordAt(loaded, d[k].Timetable);
    LegTrain ride;
    if (!t || !LoadLegTrain(*t, d[k], ride)) continue;
    const int32_t maxWait = GetMaxChangeTime(*t);
    for (int32_t i = ride.At.Board + 1; i < ride.At.Alight; ++i) {
      const StationIndex s{ride.Stops.Station(i)};
      const bool boards = BoardsAt(ride.Stops, i), alights = AlightsAt(ride.Stops, i);
      for (size_t j = 0; j < d.size(); ++j)
        if (j != k && d[j].Timetable == d[k].Timetable &&
            (d[j].FromStation == s || d[j].ToStation == s) && (j < k ? boards : alights) &&
            CouldLeaveOrJoinAt(d, j, s, ride.Times[static_cast<size_t>(i)], maxWait, byDeparture,
                               window))
          return true;
    }
  }
  return false;
}

// Whether the traveller may start (by arrival: end) at a station of the
// same name as the journey's own: where the request lists it (every
// namesake when the request is not known).
bool MayUseNamesake(StationSet const* ends, TimetableRecord const* t, int32_t station) {
  return !ends || std::any_of(ends->begin(), ends->end(), [&](auto const& s) {
    return s.timetable == t && s.station == station;
  });
}

// By departure: a later train of the journey calls at its start no earlier
// than the journey leaves, so waiting there would have done. By arrival:
// an earlier train, ridden on, reaches the end no later. Only where the
// call takes the traveller on at its departure (by arrival: lets them off
// at its arrival). A call at another stop of the same name counts only
// where the request starts (ends): from one stop alone, another one is no
// way the list could offer instead.
bool CouldStayOnOrWait(LoadedTimetables const& loaded, Connection const& d, bool byDeparture,
                       int32_t window, StationSet const* ends) {
  ConnectionLeg const& end = byDeparture ? d.front() : d.back();
  TimetableRecord* t = RecordAt(loaded, end.Timetable);
  if (!t) return false;
  const int32_t station = (byDeparture ? end.FromStation : end.ToStation).value();
  const int32_t time = byDeparture ? LegDeparture(end) : LegArrival(end);
  const size_t first = byDeparture ? 1 : 0;
  const size_t last = byDeparture ? d.size() : d.size() - 1;
  for (size_t k = first; k < last; ++k) {
    if (d[k].Timetable != end.Timetable) continue;
    LegTrain ride;
    if (!LoadLegTrain(*t, d[k], ride)) continue;
    std::vector<int32_t> const& times = ride.Times;
    // Only a call the traveller could use: one before leaving the train,
    // or after it when riding on.
    const int32_t from = byDeparture ? 0 : ride.At.Alight + 1;
    const int32_t to = byDeparture ? ride.At.Alight : ride.Stops.count;
    for (int32_t i = from; i < to; ++i) {
      const int32_t here = ride.Stops.Station(i);
      if (!IsStationOrNamesake(*t, here, station) ||
          (here != station && !MayUseNamesake(ends, t, here)))
        continue;
      if (!(byDeparture ? BoardsAt(ride.Stops, i) : AlightsAt(ride.Stops, i))) continue;
      const int32_t at = times[static_cast<size_t>(i)];
      if ((byDeparture ? at >= time : at <= time) && WithinWindow(at, byDeparture, window))
        return true;
    }
  }
  return false;
}

}  // namespace

bool ReturnsToAnEarlierStart(LoadedTimetables const& loaded, Connection const& d, bool byDeparture,
                             int32_t window) {
  for (size_t i = 1; i < d.size(); ++i) {
    TimetableRecord const* t = RecordAt(loaded, d[i].Timetable);
    // Staying there instead: from the start of the window's answers, or
    // from the first arrival there up to the departure after the loop.
    for (size_t j = 0; j < i; ++j) {
      if (d[j].Timetable != d[i].Timetable || d[j].FromStation != d[i].ToStation) continue;
      if (i + 1 == d.size()) {
        // Back at the start and the end at once: nothing to stay for.
        if (j == 0) return true;
        const int32_t arrived = LegArrival(d[j - 1]);
        if (byDeparture || WithinWindow(arrived, byDeparture, window)) return true;
        continue;
      }
      const int32_t leaves = LegDeparture(d[i + 1]);
      if (j == 0) {
        if (!byDeparture || WithinWindow(leaves, byDeparture, window)) return true;
        continue;
      }
      if (!t || leaves - LegArrival(d[j - 1]) <= GetMaxChangeTime(*t)) return true;
    }
  }
  return false;
}

bool IsNeedlessChange(LoadedTimetables const& loaded, Connection const& d, bool byDeparture,
                      int32_t window, StationSet const* ends) {
  return d.size() > 1 && (CouldStayOnOrWait(loaded, d, byDeparture, window, ends) ||
                          PassesAnotherLegEnd(loaded, d, byDeparture, window));
}

namespace {

bool IsDetour(LoadedTimetables const& loaded, SearchSettings const& settings,
              ConnectionList const& list, std::vector<ConnectionMeasures> const& measures,
              size_t di, ConnectionList const* earlier, bool byDeparture, bool viaPoints,
              int32_t window, StationSet const* ends) {
  const bool changeCallback = settings.ChangeFun != nullptr;
  Connection const& d = list[di];
  ConnectionMeasures const& md = measures[di];
  if (di > 0) {
    Connection const& p = list[di - 1];
    ConnectionMeasures const& mp = measures[di - 1];
    if (SameStart(loaded, d, p) && SameEnd(loaded, d, p)) {
      if (md.Departure == mp.Departure && md.Arrival == mp.Arrival) return true;
      if (md.WeightedChanges >= mp.WeightedChanges && mp.Departure >= md.Departure &&
          md.Arrival >= mp.Arrival)
        return true;
    }
  }
  if (!changeCallback) {
    const int32_t v = DistanceBound(md.TotalDistance);
    const int32_t t = md.Duration * 3 / 4;
    const int32_t bound = TimeBound(md.Duration);
    for (size_t q = 0; q < list.size(); ++q)
      if (q != di && IsSimilarTo(md.Departure, md.Arrival, measures[q], v, t, bound)) return true;
    if (earlier && IsSimilarConnection(loaded, settings, d, *earlier, v, t, bound)) return true;
  }
  if (!viaPoints && ReturnsToAnEarlierStart(loaded, d, byDeparture, window)) return true;
  if (!viaPoints && !changeCallback && IsNeedlessChange(loaded, d, byDeparture, window, ends))
    return true;
  for (size_t mi = 0; mi < list.size(); ++mi) {
    Connection const& m = list[mi];
    if (mi == di || m.empty() || m.size() > d.size()) continue;
    if (byDeparture) {
      if (m.front().DepartureDay != d.front().DepartureDay || !SameTrainsFromStart(m, d)) continue;
      if (m.back().ToStation == d.back().ToStation && m.back().Timetable == d.back().Timetable)
        continue;
      if (LegArrival(m.back()) - md.Arrival < kSameTrainsSlack) return true;
    } else {
      if (m.back().ArrivalDay != d.back().ArrivalDay || !SameTrainsToEnd(m, d)) continue;
      if (m.front().FromStation == d.front().FromStation &&
          m.front().Timetable == d.front().Timetable)
        continue;
      if (md.Departure - LegDeparture(m.front()) < kSameTrainsSlack) return true;
    }
  }
  return false;
}

}  // namespace

void RemoveDetourConnections(LoadedTimetables const& loaded, SearchSettings const& settings,
                             ConnectionList& list, ConnectionList const* earlier, bool byDeparture,
                             bool viaPoints, int32_t window, StationSet const* ends) {
  std::vector<ConnectionMeasures> m = MeasureAll(loaded, settings, list);
  for (bool removed = true; removed;) {
    removed = false;
    for (size_t i = list.size(); i-- > 0;) {
      if (list[i].size() < 2) continue;
      if (IsDetour(loaded, settings, list, m, i, earlier, byDeparture, viaPoints, window, ends)) {
        Erase(list, m, i);
        removed = true;
      }
    }
  }
}

bool ConsolidateLegs(LoadedTimetables const& loaded, SearchSettings const& settings,
                     Connection connection, ConnectionList& list) {
  if (connection.empty()) return false;
  for (size_t k = 1; k < connection.size(); ++k)
    if (connection[k - 1].Timetable == connection[k].Timetable)
      MoveBoardingBack(loaded, settings, connection[k - 1], connection[k]);
  for (size_t k = 1; k < connection.size(); ++k)
    if (connection[k - 1].Timetable == connection[k].Timetable)
      MoveAlightingForward(loaded, settings, connection[k - 1], connection[k]);
  for (size_t k = 1; k < connection.size(); ++k)
    if (connection[k - 1].Timetable != connection[k].Timetable)
      MoveBoardingBack(loaded, settings, connection[k - 1], connection[k]);
  for (size_t k = 1; k < connection.size(); ++k)
    if (connection[k - 1].Timetable != connection[k].Timetable)
      MoveAlightingForward(loaded, settings, connection[k - 1], connection[k]);

  bool replaced = false;
  for (ConnectionLeg& leg : connection) replaced = TakeGroupVariant(loaded, leg) || replaced;
  if (replaced)
    for (Connection const& c : list)
      if (SameRides(c, connection)) return false;

  // Legs of one train in a row become one leg.
  size_t kept = 0;
  for (size_t i = 1; i < connection.size(); ++i) {
    ConnectionLeg& last = connection[kept];
    ConnectionLeg const& next = connection[i];
    if (next.Train == last.Train && next.Timetable == last.Timetable) {
      last.ToStation = next.ToStation;
      last.ArrivalMinute = next.ArrivalMinute;
      last.ArrivalDay = next.ArrivalDay;
      last.ViaLevel = next.ViaLevel;
      if (next.LastViaStation.value() >= 0) last.LastViaStation = next.LastViaStation;
      if (last.FirstViaStation.value() < 0) last.FirstViaStation = next.FirstViaStation;
    } else {
      connection[++kept] = next;
    }
  }
  connection.resize(kept + 1);
  // The via stations serve moving a change; one train has none.
  if (kept == 0) connection[0].FirstViaStation = connection[0].LastViaStation = StationIndex{-1};

  if (settings.Parms.UseBeds == 1 &&
      std::any_of(connection.begin(), connection.end(),
                  [&](ConnectionLeg const& leg) { return NeedsABed(loaded, leg); }))
    return false;
  list.push_back(std::move(connection));
  return true;
}

void FixLegDistance(LoadedTimetables const& loaded, ConnectionLeg& leg) {
  leg.Distance = -1;
  TimetableRecord* t = RecordAt(loaded, leg.Timetable);
  if (!HasTrain(t, leg)) return;
  const auto train = static_cast<uint32_t>(leg.Train.value());
  ImageArray<int32_t> cumulative;
  if (!LoadTrainDistances(*t, train, &cumulative)) return;
  const LegStops at = FindLegStops(DecodeTrainStops(*t, train), leg);
  if (at.Board < 0 || at.Alight < 0 || at.Alight >= cumulative.size()) return;
  const int32_t metres = cumulative[at.Alight] - cumulative[at.Board];
  if (metres >= 0) leg.Distance = (metres + 500) / 1000 * 1000;
}

int CleanUpConnectionList(LoadedTimetables const& loaded, SearchRun& run, bool byDeparture,
                          bool lastWindow) {
  SearchSettings const& settings = run.Settings;
  ConnectionList& list = run.Found;
  RemoveDuplicateConnections(loaded, list);
  if (run.Request.ChangePoints.empty()) MoveAllChangeStations(loaded, settings, list);
  for (Connection& c : list)
    for (ConnectionLeg& leg : c) FixLegDistance(loaded, leg);
  // A journey that leaves after the window (by arrival: arrives before it)
  // has done its part in the pass: a journey of the window it beats was
  // never labelled. It takes none of the window's answers with it, and is
  // itself an answer only where it beats every one of them: else the
  // window would hand out its slower journeys alone. A window without
  // journeys of its own hands them out only as the last one tried.
  auto later = [](Connection const& c) { return c.empty() || c.front().RemovalMark != 0; };
  auto better = [byDeparture](Connection const& a, int32_t best) {
    return byDeparture ? LegArrival(a.back()) < best : LegDeparture(a.front()) > best;
  };
  bool own = false;
  int32_t best = byDeparture ? INT32_MAX : INT32_MIN;
  for (Connection const& c : list) {
    if (later(c)) continue;
    own = true;
    best = byDeparture ? std::min(best, LegArrival(c.back()))
                       : std::max(best, LegDeparture(c.front()));
  }
  if (own || lastWindow) {
    for (Connection& c : list)
      if (!c.empty() && c.front().RemovalMark && (!own || better(c, best)))
        c.front().RemovalMark = 0;
  }
  std::erase_if(list, later);
  if (run.Request.ChangesAllowed) {
    // The window on the current day: by departure its last minute of
    // departure, by arrival its first minute of arrival.
    const int32_t window =
        byDeparture ? run.WindowMinute + run.WindowLength : run.WindowMinute - run.WindowLength;
    RemoveDetourConnections(loaded, settings, list, run.Earlier, byDeparture,
                            run.Request.ViaCount > 0, window,
                            byDeparture ? &run.Request.From : &run.Request.To);
    RemoveDominatedConnections(loaded, settings, list);
  }
  return static_cast<int>(list.size());
}

ChangeStationSet CollectChangeStations(Connection const& c) {
  ChangeStationSet set;
  auto add = [&](TimetableStation p) {
    if (std::find(set.begin(), set.end(), p) == set.end()) set.push_back(p);
  };
  for (size_t i = 0; i + 1 < c.size(); ++i) add({c[i].Timetable, c[i].ToStation});
  for (size_t i = 1; i < c.size(); ++i) add({c[i].Timetable, c[i].FromStation});
  return set;
}

bool IsChangeSetSubset(ChangeStationSet const& a, ChangeStationSet const& b) {
  for (auto const& p : a)
    if (std::find(b.begin(), b.end(), p) == b.end()) return false;
  return true;
}

std::vector<ChangeStationSet> CollectChangeStationSets(ConnectionList const& list) {
  std::vector<ChangeStationSet> kept;
  for (Connection const& c : list) {
    ChangeStationSet set = CollectChangeStations(c);
    if (set.empty()) continue;
    bool drop = false;
    for (ChangeStationSet& k : kept) {
      if (IsChangeSetSubset(set, k)) {
        drop = true;
        break;
      }
      if (IsChangeSetSubset(k, set)) {
        k = set;
        drop = true;
        break;
      }
    }
    if (!drop) kept.push_back(std::move(set));
  }
  return kept;
}

int32_t CorrectedDuration(LoadedTimetables const& loaded, Connection const& c, bool byDayType,
                          DayNumber day) {
  if (c.empty()) return 0;
  ConnectionLeg const& first = c.front();
  ConnectionLeg const& last = c.back();
  auto shift = [&](TimetableIndex tt, StationIndex station, int32_t legDay) {
    TimetableRecord const* t = RecordAt(loaded, tt);
    return t ? StationShiftOnLegDay(*t, station.value(), byDayType, static_cast<int32_t>(day),
                                    legDay)
             : 0;
  };
  const int32_t departure =
      LegDeparture(first) - shift(first.Timetable, first.FromStation, first.DepartureDay);
  const int32_t arrival = LegArrival(last) - shift(last.Timetable, last.ToStation, last.ArrivalDay);
  return arrival - departure;
}

int32_t AverageConnectionDuration(LoadedTimetables const& loaded, ConnectionList const& list,
                                  SearchTerms const& r) {
  if (list.empty()) return 100000;
  int64_t sum = 0;
  for (Connection const& c : list) sum += CorrectedDuration(loaded, c, r.ByDayType, r.Day);
  return static_cast<int32_t>(sum / static_cast<int64_t>(list.size()));
}

bool IsBetterConnectionList(LoadedTimetables const& loaded, ConnectionList const& list,
                            ConnectionList const& saved, SearchTerms const& terms) {
  if (list.size() != saved.size()) return list.size() > saved.size();
  return AverageConnectionDuration(loaded, list, terms) <
         AverageConnectionDuration(loaded, saved, terms);
}

}  // namespace qo
