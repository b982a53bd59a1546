// The journeys a pass found, read off its labels leg by leg.
#include "search/engine_pass.h"

namespace qo::engine {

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
  // Time zones step the days of a pattern's stops by each run's own
  // minutes: there two runs need not take the same time between stops.
  d.Pattern = t.StationTimeShifts.empty() ? StopRange(t, train).Pattern() : -1;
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

template <bool kBackward>
void EnginePass<kBackward>::Extract(int32_t tt) {
  EngineScratch& ts = Scratch(tt);
  TimetableRecord const* t = &Record(tt);
  for (int round = 0; round <= round_; ++round) {
    for (SearchStation const& to : Ends()) {
      if (to.timetable != t || to.station < 0) continue;
      for (int32_t c = ts.Head(round, to.station); c != kNoLabel; c = s_.Node(c).Next) {
        if (s_.At(c).ViaLevel != viaCount_) continue;
        Connection connection = Trace(c);
        if (connection.empty()) continue;
        if (s_.At(c).OriginDeparture >= endMarker_) connection.front().RemovalMark = 1;
        ConsolidateLegs(std::move(connection), list_);
      }
    }
  }
}

template <bool kBackward>
Connection EnginePass<kBackward>::Trace(int32_t from) {
  Connection legs;
  const int32_t origin = s_.At(from).OriginDeparture;
  for (int32_t c = from; c != kNoLabel; c = s_.At(c).Parent) {
    Label const& l = s_.At(c);
    // A label updated in place belongs to another journey now.
    if (l.OriginDeparture != origin) return {};
    if (l.Train >= 0) {
      ConnectionLeg leg;
      if (!(kBackward ? TraceLegBackward(l, leg) : TraceLeg(l, l.Station, leg))) return {};
      // Backward a label counts the via points from the To side: those
      // passed once the leg ends are the ones its boarding had not.
      const int parentLevel = l.Parent == kNoLabel ? 0 : s_.At(l.Parent).ViaLevel;
      if constexpr (kBackward) leg.ViaLevel = viaCount_ - parentLevel;
      if (l.ViaLevel > parentLevel) NoteViaStations(l, parentLevel, leg);
      legs.push_back(leg);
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
  const int32_t start = kBackward ? leg.ToStation : leg.FromStation;
  const int32_t end = kBackward ? leg.FromStation : leg.ToStation;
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
      if (kBackward ? leg.LastViaStation < 0 : leg.FirstViaStation < 0)
        (kBackward ? leg.LastViaStation : leg.FirstViaStation) = e;
      (kBackward ? leg.FirstViaStation : leg.LastViaStation) = e;
    }
    if (e == end) break;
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
    if (j + 1 < stops.count && stops.Station(j + 1) == stops.Station(j)) continue;
    board = j;
    break;
  }
  if (board < 0) return false;
  int32_t days = 0;
  int32_t alight = -1;
  for (int32_t j = board + 1; j < stops.count; ++j) {
    days += GetStopDayStep(t, stops, j);
    if (stops.Station(j) == l.BoardStation && stops.Station(j - 1) != stops.Station(j)) {
      alight = j;
      break;
    }
  }
  if (alight < 0) return false;
  const int32_t arrival = departure + days * 1440 + stops.Minute(alight) - stops.Minute(board);
  leg.FromStation = l.Station;
  leg.ToStation = l.BoardStation;
  leg.DepartureMinute = Mod1440(departure);
  leg.DepartureDay = Div1440(departure);
  // An arrival at midnight is minute 1440 of the day before, also on the
  // days before the search day a backward pass reaches.
  leg.ArrivalMinute = arrival != 0 ? Mod1440(arrival - 1) + 1 : 0;
  leg.ArrivalDay = arrival != 0 ? Div1440(arrival - 1) : 0;
  leg.BoardingDayOffset = offset;
  leg.Train = l.Train;
  leg.ViaLevel = l.ViaLevel;
  leg.Timetable = l.Timetable;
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
  leg.FromStation = l.BoardStation;
  leg.ToStation = toStation;
  leg.DepartureMinute = stops.Minute(board);
  leg.ArrivalMinute = arrivalMinute;
  leg.DepartureDay = day;
  leg.ArrivalDay = arrivalDay;
  leg.BoardingDayOffset = offset;
  leg.Train = l.Train;
  leg.ViaLevel = l.ViaLevel;
  leg.Timetable = l.Timetable;
  return true;
}

template class EnginePass<false>;
template class EnginePass<true>;

}  // namespace qo::engine
