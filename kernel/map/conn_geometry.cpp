/*
 * Turns the legs of a found connection into station point positions, map slots, map ids and map
 * names. ConnGis checks every leg's timetable, train and end stations before it resets the result,
 * so the later steps index records, maps and trains without testing again. It then collects each
 * leg's points, gives legs on one map a common slot, and fills ids and names per slot.
 * ConnMapRange goes through the same leg list but stops at the first leg on the wanted map.
 */
#include "map/conn_geometry.h"

#include <algorithm>

#include "core/string_pool.h"
#include "map/gis_points.h"
#include "trains/train_route.h"

namespace qo {
namespace {

constexpr int32_t kDay = 1440;

// The remainder keeps the sign of a negative minute, hence the added day: -10 becomes 1430, and
// 1450 becomes 10.
int32_t DayMinute(int32_t minute) { return ((minute % kDay) + kDay) % kDay; }

bool HasPoint(TimetableRecord const& t, int32_t station) {
  int32_t x, y;
  return GisStationPoint(t, station, &x, &y);
}

// The positions in the station point table of the stops from the boarding
// at `leg.From` on to the alighting at `leg.To`.
void LegPoints(TimetableRecord& t, MapLeg const& leg, std::vector<RouteRecord>& route,
               std::vector<int32_t>& points) {
  points.clear();
  BuildTrainRoute(t, static_cast<uint32_t>(leg.Train), route);
  size_t i = 0;
  // Station and departure minute must both match, because a train may call at one station twice.
  // When no stop matches, the point list stays empty.
  while (i < route.size() && !(route[i].Station == leg.From && route[i].Departure >= 0 &&
                               DayMinute(route[i].Departure) == DayMinute(leg.Departure)))
    ++i;
  const std::vector<int32_t>& index = t.Gis->StationPoint;
  for (; i < route.size(); ++i) {
    RouteRecord const& stop = route[i];
    // The table holds 1-based positions with 0 for no point, so stops without a point are left out
    // and a leg may have fewer points than stops.
    if (stop.Station < index.size() && index[stop.Station] > 0)
      points.push_back(index[stop.Station] - 1);
    // The departure is compared too, for a stop whose arrival does not give the leg's minute. The
    // test follows the push, so the alighting point is included.
    bool atEnd = stop.Station == leg.To &&
                 ((stop.Arrival >= 0 && DayMinute(stop.Arrival) == DayMinute(leg.Arrival)) ||
                  (stop.Departure >= 0 && DayMinute(stop.Departure) == DayMinute(leg.Arrival)));
    if (atEnd) break;
  }
}

// The map name in the language of `letter` (language 0 when the map has
// no such letter or no name in it).
std::string_view MapName(GisData const& gis, char letter) {
  size_t languages = std::min<size_t>(gis.LanguageCount, gis.MapNames.size());
  if (languages == 0) return {};
  size_t language = 0;
  for (size_t l = 0; l < languages; ++l)
    if (gis.Letters[l] == letter) {
      language = l;
      break;
    }
  std::string_view name =
      PoolString(gis.MapNames[language], static_cast<int32_t>(gis.NameIndex[language]));
  if (name.empty()) name = PoolString(gis.MapNames[0], static_cast<int32_t>(gis.NameIndex[0]));
  return name;
}

}  // namespace

int ConnGis(LoadedTimetables const& loaded, ConnectionLegs const& list, int32_t index,
            char language, ConnGisResult& out, int* error) {
  *error = 0;
  std::vector<MapLeg> legs;
  if (int e = list.Legs(index, legs); e != 0) {
    *error = e;
    return 0;
  }
  // The result's arrays hold kMaxMapLegs entries, so a longer list must be refused before they are
  // indexed by leg.
  if (legs.empty() || legs.size() > kMaxMapLegs) return 0;
  std::vector<TimetableRecord*> records;
  for (MapLeg const& leg : legs) {
    TimetableRecord* t = loaded.At(leg.Timetable);
    if (!t || !t->Gis || leg.Train < 0 || static_cast<uint32_t>(leg.Train) >= t->TrainCount)
      return 0;
    if (!HasPoint(*t, leg.From) || !HasPoint(*t, leg.To)) return 0;
    records.push_back(t);
  }

  out = ConnGisResult{};
  out.LegCount = static_cast<int32_t>(legs.size());
  std::vector<RouteRecord> route;
  for (size_t l = 0; l < legs.size(); ++l) {
    LegPoints(*records[l], legs[l], route, out.Points[l]);
    out.PointCounts[l] = static_cast<int32_t>(out.Points[l].size());
  }

  // Legs on one map (the same timetable, or timetables of one map id) share
  // a slot, named by the first such leg's timetable.
  std::vector<int32_t> distinct;
  for (size_t l = 0; l < legs.size(); ++l) {
    int32_t slot = legs[l].Timetable;
    bool shared = false;
    uint32_t mapId = records[l]->Gis->MapId;
    for (size_t e = 0; e < l && !shared; ++e) {
      // Map id 0 never joins two different timetables; such legs share a slot only when their
      // timetable is the same.
      if (legs[e].Timetable == legs[l].Timetable ||
          (mapId != 0 && records[e]->Gis->MapId == mapId)) {
        slot = out.Slots[e];
        shared = true;
      }
    }
    if (!shared) distinct.push_back(slot);
    out.Slots[l] = slot;
  }
  std::sort(distinct.begin(), distinct.end());
  out.MapCount = static_cast<int32_t>(distinct.size());
  for (size_t l = 0; l < legs.size(); ++l) {
    // Timetable indexes become dense slots in ascending order: legs on unrelated timetables 7, 3,
    // 7 give the list {3, 7} and slots 1, 0, 1. The search always succeeds, since a shared slot
    // was copied from a leg already listed.
    out.Slots[l] =
        distinct.size() < 2
            ? 0
            : static_cast<int32_t>(std::find(distinct.begin(), distinct.end(), out.Slots[l]) -
                                   distinct.begin());
  }

  for (size_t l = 0; l < legs.size(); ++l) {
    GisData const& gis = *records[l]->Gis;
    auto slot = static_cast<size_t>(out.Slots[l]);
    out.MapIds[slot] = gis.MapId;
    std::string_view name = MapName(gis, language);
    std::string& names = out.MapNames[slot];
    if (names.empty()) {
      // An empty name is found in any string, so it adds no stray separator.
      names = name;
    } else if (names.find(name) == std::string::npos) {
      names += ", ";
      names += name;
    }
  }
  return 1;
}

int ConnMapRange(LoadedTimetables const& loaded, ConnectionLegs const& list, int32_t index,
                 uint32_t mapId, std::array<int32_t, 4>& extent, int* error) {
  // Cleared before the list is asked, so every return of 0 leaves zeros.
  extent = {};
  *error = 0;
  std::vector<MapLeg> legs;
  if (int e = list.Legs(index, legs); e != 0) {
    *error = e;
    return 0;
  }
  for (MapLeg const& leg : legs) {
    TimetableRecord const* t = loaded.At(leg.Timetable);
    if (!t || !t->Gis || t->Gis->MapId != mapId) continue;
    extent = t->Gis->Extent;
    return 1;
  }
  return 0;
}

}  // namespace qo
