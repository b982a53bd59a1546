/*
 * Works out what a change between two stations costs on foot. InternLinks gives a view of one
 * station's slice of the stored link arrays, which WalkingMinutes and MergeKeyNames scan.
 * LinkMinutes tries its sources in a fixed order and stops at the first that answers, ending with
 * a walk inside the second timetable. Nothing is kept between calls, but links between timetables
 * rest on the tables the re-index fills.
 */
#include "links/station_links.h"

#include "frame/error_codes.h"
#include "load/loaded_set.h"
#include "virtlists/virt_lists.h"

namespace qo {
namespace {

// The first walking link from `from` to `to` that is switched on.
int WalkingMinutes(TimetableRecord const& t, uint16_t from, uint16_t to, bool barrierFree) {
  const InternLinkRange links = InternLinks(t, from, barrierFree);
  // A switched-off link to the same target is passed over, so a later duplicate can still answer.
  // The result 0 stands both for a link of 0 minutes and for none.
  for (int32_t i = 0; i < links.count; ++i)
    if (links.Target(i) == to && links.Minutes(i) >= 0) return links.Minutes(i);
  return 0;
}

}  // namespace

InternLinkRange InternLinks(TimetableRecord const& t, uint16_t station, bool barrierFree) {
  if (t.TransferOffsets.empty()) return {};
  // Offsets hold one more entry than there are stations, so the next start closes the slice:
  // starts 4 and 7 give count 3, entries 4 to 6.
  const int32_t first = t.TransferOffsets[station];
  const int32_t count = t.TransferOffsets[station + 1] - first;
  bool const useBarrierFree = barrierFree && !t.BarrierFreeLinkMinutes.empty();
  // Links switched by QoEnableWalk live in a working copy, not the image.
  uint8_t const* plain = t.WalkMinutes.empty()
                             ? t.TransferValues.handle()
                             : reinterpret_cast<uint8_t const*>(t.WalkMinutes.data());
  uint8_t const* minutes = useBarrierFree ? t.BarrierFreeLinkMinutes.handle() : plain;
  if (count <= 0) return {};
  // Targets take two bytes and minutes one: for first = 4 the views start at bytes 8 and 4. They
  // own nothing and end with the record's arrays.
  return {t.TransferStations.handle() + 2 * first, minutes + first, count};
}

int32_t OwnLinkEntryCount(TimetableRecord const& t) {
  int32_t total = 0;
  for (LinkRecord const& record : t.LinkRecords) total += record.OwnStations.size();
  return total;
}

void ExternLinks(TimetableRecord const& t, uint16_t station, ExternLinkList& out) {
  out.timetables.clear();
  out.stations.clear();
  out.minutes.clear();
  CrossLinkTable const& links = t.SetWide.CrossLinks;
  if (links.Offsets.empty()) return;
  for (int32_t i = links.Offsets[station]; i < links.Offsets[station + 1]; ++i) {
    out.timetables.push_back(links.Timetables[static_cast<size_t>(i)]);
    out.stations.push_back(links.Stations[static_cast<size_t>(i)]);
    out.minutes.push_back(links.Values[static_cast<size_t>(i)]);
  }
}

// Works in one direction, p's merge keys against q's own keys, which is why LinkMinutes asks both
// ways round.
bool MergeKeyNames(TimetableRecord const& p, uint16_t x, TimetableRecord const& q, uint16_t y) {
  if (p.MergeKind == 0 || p.MergeKind != q.Kind || p.MergeArea != q.Area) return false;
  if (x >= p.StationCount || y >= q.StationCount || q.StationKeys.empty()) return false;
  if (p.MergeStationKeys.empty()) return false;
  int32_t key = p.MergeStationKeys[x];
  if (key == 0) {
    // A stop without a key of its own stands for the place of the stop it
    // shares a platform with.
    const InternLinkRange links = InternLinks(p, x, false);
    for (int32_t i = 0; i < links.count && key == 0; ++i)
      if (links.Minutes(i) == 0) key = p.MergeStationKeys[links.Target(i)];
  }
  // Key 0 matches nothing, so two stops without keys are not taken for one place.
  return key != 0 && key == q.StationKeys[y];
}

bool IsSamePlace(LoadedTimetables const& loaded, int timetableA, uint16_t stationA, int timetableB,
                 uint16_t stationB) {
  // Inside one timetable the ring is not asked: two different stops stay apart even when they
  // share a ring.
  if (timetableA == timetableB) return stationA == stationB;
  TimetableRecord const* a = loaded.At(timetableA);
  TimetableRecord const* b = loaded.At(timetableB);
  if (!a || !b) return false;
  std::vector<int32_t> const& numbersA = a->SetWide.SetStationNumbers;
  std::vector<int32_t> const& numbersB = b->SetWide.SetStationNumbers;
  if (stationA >= numbersA.size() || stationB >= numbersB.size()) return false;
  std::vector<int32_t> const& ring = loaded.Index.MergedStationRing;
  const int32_t start = numbersA[stationA], target = numbersB[stationB];
  int32_t at = start;
  // The ring closes on itself; the bound only guards against a broken one.
  for (size_t steps = 0; steps < ring.size(); ++steps) {
    // With a ring 2 to 5 to 9 to 2, start 2 and target 9 succeed at the second step; target 7
    // fails when the walk is back at 2.
    if (at < 0 || static_cast<size_t>(at) >= ring.size()) return false;
    at = ring[static_cast<size_t>(at)];
    if (at == target) return true;
    if (at == start) return false;
  }
  return false;
}

int LinkMinutes(LoadedTimetables const& loaded, int regionMode, int timetableA, uint16_t stationA,
                int timetableB, uint16_t stationB, bool barrierFree) {
  TimetableRecord const* a = loaded.At(timetableA);
  TimetableRecord const* b = loaded.At(timetableB);
  if (!a || !b) return 0;
  if (timetableA == timetableB) return WalkingMinutes(*a, stationA, stationB, barrierFree);

  if (IsSamePlace(loaded, timetableA, stationA, timetableB, stationB) ||
      MergeKeyNames(*a, stationA, *b, stationB) || MergeKeyNames(*b, stationB, *a, stationA))
    return 0;

  CrossLinkTable const& links = a->SetWide.CrossLinks;
  if (!links.Offsets.empty()) {
    for (int32_t i = links.Offsets[stationA]; i < links.Offsets[stationA + 1]; ++i) {
      if (links.Timetables[static_cast<size_t>(i)] == timetableB &&
          links.Stations[static_cast<size_t>(i)] == stationB)
        return links.Values[static_cast<size_t>(i)];
    }
  }

  // A's counterpart in B's timetable, then on foot there.
  int targetList = -1, error = 0;
  const int32_t counterpart = MapVirtListItem2(loaded, timetableA, -1, stationA, timetableB,
                                               regionMode, &targetList, &error);
  // A negative or too large position ends here, since InternLinks indexes its offsets without a
  // check of its own.
  if (counterpart < 0 || static_cast<uint32_t>(counterpart) >= b->StationCount) return 0;
  return WalkingMinutes(*b, static_cast<uint16_t>(counterpart), stationB, barrierFree);
}

int DefaultChangeMinutes(TimetableRecord const& t, uint16_t station, bool byHour, int minute,
                         int* out) {
  *out = 0;
  if (!t.DefaultChangeTimes.empty()) {
    *out = t.DefaultChangeTimes[station];
    return 0;
  }
  if (byHour && t.HourlyChangeTimes.size() == 24) {
    // Floor division: minute -30 lies in hour 23 of the day before, however
    // many days back it reaches.
    int hour = minute / 60;
    // Division rounds toward zero: -30 gives hour 0 with remainder -30, so the step down makes -1
    // and the wrap 23. Minute -60 has no remainder and is already -1.
    if (minute % 60 < 0) --hour;
    hour %= 24;
    if (hour < 0) hour += 24;
    *out = t.HourlyChangeTimes[hour];
    return 0;
  }
  return ErrNotSupported;
}

}  // namespace qo
