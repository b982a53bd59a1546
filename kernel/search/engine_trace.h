#pragma once
// The journeys a pass found, read off its labels leg by leg.
#include "search/engine_pass.h"

namespace qo {
namespace {

template <bool kBackward>
void EnginePass<kBackward>::Extract(int32_t tt) {
  ForEachEndEntry(tt, round_, [&](ChainEntry const& entry) {
    const int32_t c = entry.Label;
    Connection connection = Trace(c);
    if (connection.empty()) return true;
    if (s_.At(c).OriginDeparture >= endMarker_) connection.front().RemovalMark = 1;
    ConsolidateLegs(context_.Loaded, run_.Settings, std::move(connection), list_);
    return true;
  });
}

template <bool kBackward>
Connection EnginePass<kBackward>::Trace(int32_t from) {
  Connection legs;
  const int32_t origin = s_.At(from).OriginDeparture;
  for (int32_t c = from; c != kNoLabel; c = s_.At(c).Parent) {
    Label const& l = s_.At(c);
    // A label updated in place belongs to another journey now.
    if (l.OriginDeparture != origin) return {};
    const int parentLevel = l.Parent == kNoLabel ? 0 : s_.At(l.Parent).ViaLevel;
    if (l.Train >= 0) {
      ConnectionLeg leg;
      if (!(kBackward ? TraceLegBackward(l, leg) : TraceLeg(l, l.Station, leg))) return {};
      // Backward a label counts the via points from the To side: those
      // passed once the leg ends are the ones its boarding had not.
      if constexpr (kBackward) leg.ViaLevel = viaCount_ - parentLevel;
      if (l.ViaLevel > parentLevel) NoteViaStations(l, parentLevel, leg);
      legs.push_back(leg);
    } else if (l.Parent != kNoLabel && l.ViaLevel > parentLevel && !legs.empty()) {
      NoteWalkVia(legs.back());
    }
  }
  // Backward the chain already runs from the origin side.
  if constexpr (!kBackward) std::reverse(legs.begin(), legs.end());
  return legs;
}

// The first and the last station of a leg at which the journey passed a
// via point, found as the ride found them: from where the ride began, with
// the level it began at.
template <bool kBackward>
void EnginePass<kBackward>::NoteViaStations(Label const& l, int level, ConnectionLeg& leg) {
  constexpr int32_t step = kBackward ? -1 : 1;
  TimetableRecord const& t = Record(l.Timetable);
  StopList stops = Stops(l.Timetable, static_cast<uint32_t>(l.Train));
  // Forward the ride begins at the leg's from-station, backward at its
  // to-station.
  const int32_t start = (kBackward ? leg.ToStation : leg.FromStation).value();
  const int32_t end = (kBackward ? leg.FromStation : leg.ToStation).value();
  std::vector<uint16_t> const& stopVia = SearchStateOf(t).Marks.StopVia;
  std::vector<uint16_t> const& passVia = SearchStateOf(t).Marks.PassVia;
  const bool stopsInVia = parms_.StopsInVia != 0;
  int32_t first = kBackward ? stops.count - 1 : 0;
  while (first >= 0 && first < stops.count && stops.Station(first) != start) first += step;
  for (int32_t j = first + step; j >= 0 && j < stops.count && level < viaCount_; j += step) {
    const int32_t e = stops.Station(j);
    if (e == stops.Station(j - step)) continue;
    bool rose = false;
    while (level < viaCount_) {
      const uint16_t bit = ViaBit(level);
      const bool passed = stopsInVia ? static_cast<size_t>(e) < stopVia.size() && (stopVia[e] & bit)
                                     : PassesVia(t, stops.Station(j - step), e, bit, passVia);
      if (!passed) break;
      ++level;
      rose = true;
    }
    if (rose) {
      // In the order of time: backward the ride meets the last one first.
      if ((kBackward ? leg.LastViaStation : leg.FirstViaStation).value() < 0)
        (kBackward ? leg.LastViaStation : leg.FirstViaStation) = StationIndex{e};
      (kBackward ? leg.FirstViaStation : leg.LastViaStation) = StationIndex{e};
    }
    if (e == end) break;
  }
}

// A walk that raised the via level reached a via station: forward the walk
// ends there and the leg after it boards there; backward it starts there
// (in time) and the leg before it alights there. The leg keeps the station
// as passed, so that tidying the change leaves the journey on it. It is
// the leg's own end, named in the leg's timetable: the walk's may be the
// same station of another one.
template <bool kBackward>
void EnginePass<kBackward>::NoteWalkVia(ConnectionLeg& leg) {
  if constexpr (kBackward) {
    leg.LastViaStation = leg.ToStation;
    if (leg.FirstViaStation.value() < 0) leg.FirstViaStation = leg.ToStation;
  } else {
    leg.FirstViaStation = leg.FromStation;
    if (leg.LastViaStation.value() < 0) leg.LastViaStation = leg.FromStation;
  }
}

// A backward label sits where its train departs, at the time it departs,
// and names the station where the train is left.
template <bool kBackward>
bool EnginePass<kBackward>::TraceLegBackward(Label const& l, ConnectionLeg& leg) {
  TimetableRecord& t = Record(l.Timetable);
  StopList stops = Stops(l.Timetable, static_cast<uint32_t>(l.Train));
  const int32_t departure = kMirror - l.Arrival;
  int32_t board = -1;
  int32_t offset = 0;
  for (int32_t j = 0; j < stops.count; ++j) {
    if (j > 0) offset += GetStopDayStep(t, stops, j);
    if (stops.Station(j) != l.Station || stops.Minute(j) % 1440 != Mod1440(departure)) continue;
    if (!stops.IsDepartureWord(j)) continue;
    board = j;
    break;
  }
  if (board < 0) return false;
  int32_t days = 0;
  int32_t alight = -1;
  for (int32_t j = board + 1; j < stops.count; ++j) {
    days += GetStopDayStep(t, stops, j);
    if (stops.Station(j) == l.BoardStation && stops.IsArrivalWord(j)) {
      alight = j;
      break;
    }
  }
  if (alight < 0) return false;
  const int32_t arrival = departure + days * 1440 + stops.Minute(alight) - stops.Minute(board);
  leg.FromStation = StationIndex{l.Station};
  leg.ToStation = StationIndex{l.BoardStation};
  leg.DepartureMinute = Mod1440(departure);
  leg.DepartureDay = Div1440(departure);
  // An arrival at midnight is minute 1440 of the day before, also on the
  // days before the search day a backward pass reaches.
  leg.ArrivalMinute = arrival != 0 ? Mod1440(arrival - 1) + 1 : 0;
  leg.ArrivalDay = arrival != 0 ? Div1440(arrival - 1) : 0;
  leg.BoardingDayOffset = offset;
  leg.Train = TrainIndex{l.Train};
  leg.ViaLevel = l.ViaLevel;
  leg.Timetable = TimetableIndex{l.Timetable};
  return true;
}

template <bool kBackward>
bool EnginePass<kBackward>::TraceLeg(Label const& l, int32_t toStation, ConnectionLeg& leg) {
  TimetableRecord& t = Record(l.Timetable);
  StopList stops = Stops(l.Timetable, static_cast<uint32_t>(l.Train));
  // An arrival at midnight is minute 1440 of the day before.
  const int32_t arrivalMinute = l.Arrival > 0 ? Mod1440(l.Arrival - 1) + 1 : 0;
  const int32_t arrivalDay = l.Arrival > 0 ? Div1440(l.Arrival - 1) : 0;
  int32_t alight = -1;
  for (int32_t j = stops.count - 1; j > 0; --j) {
    if (stops.Station(j) != toStation || stops.Minute(j) % 1440 != arrivalMinute % 1440) continue;
    if (stops.Station(j - 1) == stops.Station(j) && stops.Minute(j - 1) == stops.Minute(j))
      continue;
    alight = j;
    break;
  }
  if (alight < 0) return false;
  int32_t day = arrivalDay;
  if (arrivalMinute == 1440 && (stops.Time(alight) & kStopMidnightBit)) ++day;
  int32_t board = alight;
  while (board > 0) {
    day -= GetStopDayStep(t, stops, board);
    --board;
    if (stops.Station(board) == l.BoardStation) break;
  }
  if (stops.Station(board) != l.BoardStation || board == alight) return false;
  int32_t offset = 0;
  for (int32_t i = 1; i <= board; ++i) offset += GetStopDayStep(t, stops, i);
  leg.FromStation = StationIndex{l.BoardStation};
  leg.ToStation = StationIndex{toStation};
  leg.DepartureMinute = stops.Minute(board);
  leg.ArrivalMinute = arrivalMinute;
  leg.DepartureDay = day;
  leg.ArrivalDay = arrivalDay;
  leg.BoardingDayOffset = offset;
  leg.Train = TrainIndex{l.Train};
  leg.ViaLevel = l.ViaLevel;
  leg.Timetable = TimetableIndex{l.Timetable};
  return true;
}

}  // namespace
}  // namespace qo
