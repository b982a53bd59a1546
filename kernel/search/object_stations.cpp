/*
 * Turns places (single stations, list items, pass-through keys) into one flat list of stations
 * with their timetable and extra minutes. Whatever way a station is reached, it enters through the
 * same adding step, which leaves out excluded timetables and keeps one entry per station with its
 * fewest minutes. A full expansion takes the entries first, then the walking links, then the
 * stations of the same key group, each step building on the list so far. The plain lookup of one
 * object sets the timetables' type masks from the caller's selection and expands just that entry.
 */
#include "search/object_stations.h"

#include <algorithm>

#include "frame/error_codes.h"
#include "load/loaded_set.h"
#include "calendars/day_type_state.h"
#include "links/station_links.h"
#include "load/timetable_record.h"
#include "stations/station_names.h"
#include "trains/train_checks.h"
#include "virtlists/virt_lists.h"

namespace qo {
namespace {

constexpr uint16_t kNotAMember = 0x1000;    // station type bit: left out of town items
constexpr uint16_t kAlwaysMember = 0x0800;  // station type bit: taken beyond the member limit

// Members of an item taken with the member limit on.
int GroupStationLimit(VirtListRecord const& l) {
  int kind = ListKind(l);
  return kind == kListKindTowns || kind == kListKindStops ? 15 : 1000;
}

// Holds references to the loaded set and the caller's list, so both must outlive it. The list is
// emptied once, on construction; entries added afterwards share it and merge.
class Expansion {
 public:
  Expansion(LoadedTimetables const& loaded, std::vector<PlaceStation>& out,
            ExpansionOptions const& options = {})
      : loaded_(loaded), out_(out), options_(options) {
    out_.clear();
  }

  // A negative station is a pass-through key, not an index, so it skips the barrier-free test. A
  // repeat keeps its place in the list and the smaller minutes: 7, then 4, then 9 leaves 4.
  void Add(int32_t timetable, int32_t station, int32_t minutes) {
    TimetableRecord const* t = loaded_.At(timetable);
    if (!t || DayTypesOf(*t).Filter.TypeMask == kIncludeNone) return;
    if (options_.lowFloor && station >= 0 && t->HasStationTypeBit10 &&
        !IsStationBarrierFree(*t, static_cast<uint16_t>(station)))
      return;
    for (PlaceStation& known : out_) {
      if (known.timetable == timetable && known.station == station) {
        known.minutes = std::min(known.minutes, minutes);
        return;
      }
    }
    out_.push_back({timetable, station, minutes});
  }

  // The station and the stations that are the same place elsewhere in the
  // set (the ring of same-key stations).
  void AddWithEquivalents(int32_t timetable, uint16_t station, int32_t minutes) {
    Add(timetable, station, minutes);
    TimetableRecord const* t = loaded_.At(timetable);
    SetIndex const& index = loaded_.Index;
    if (!t || station >= t->SetWide.SetStationNumbers.size()) return;
    const int32_t start = t->SetWide.SetStationNumbers[station];
    int32_t at = start;
    // The ring is followed until it returns to its start: 5 to 9 to 2 to 5 adds 9 and 2. The step
    // limit ends the walk even where the links circle without meeting the start again.
    for (size_t steps = 0; steps < index.MergedStationRing.size(); ++steps) {
      if (at < 0 || static_cast<size_t>(at) >= index.MergedStationRing.size()) return;
      at = index.MergedStationRing[static_cast<size_t>(at)];
      if (at < 0 || at == start || static_cast<size_t>(at) >= index.StationIndex.size()) return;
      Add(index.StationTimetable[static_cast<size_t>(at)],
          index.StationIndex[static_cast<size_t>(at)], minutes);
    }
  }

  // The timetable, list and item must be valid, as they are used as indexes untested. If the
  // item's own timetable is excluded, its stations are dropped in Add, but its counterparts
  // elsewhere are still looked up.
  void AddItem(int32_t timetable, int32_t list, int32_t item, int32_t minutes, bool mapOthers) {
    TimetableRecord& t = *loaded_.At(timetable);
    VirtListRecord const& l = t.VirtLists[static_cast<size_t>(list)];
    if (!l.ItemStationRanges.empty()) {
      int taken = 0;
      const int limit = GroupStationLimit(l);
      for (int32_t k = l.ItemStationRanges[item]; k < l.ItemStationRanges[item + 1]; ++k) {
        const uint16_t station = l.ItemStations[k];
        const uint16_t type = t.StationTypes.empty() ? 0 : t.StationTypes[station];
        if (ListKind(l) == kListKindTowns && (type & kNotAMember)) continue;
        // Goes on past the limit instead of stopping, because a later member may carry the
        // always-taken bit. Such members count too: a town with 15 taken accepts only those from
        // there on.
        if (options_.memberLimit && taken >= limit && !(type & kAlwaysMember)) continue;
        ++taken;
        Add(timetable, station, minutes + (l.ItemStationBytes.empty() ? 0 : l.ItemStationBytes[k]));
      }
    } else if (!l.ItemStation.empty()) {
      AddWithEquivalents(timetable, l.ItemStation[item], minutes);
    }
    if (!mapOthers || loaded_.Count() < 2 || l.Type == 0) return;
    // The item's counterparts in the other timetables, found (by key, links
    // or name) with names shown with their whole region.
    for (int other = 0; other < loaded_.Count(); ++other) {
      if (other == timetable || DayTypesOf(*loaded_.At(other)).Filter.TypeMask == kIncludeNone)
        continue;
      // A list number of 0 or more means the result is an item of that list; a negative one means
      // it is a station number.
      int otherList = -2, error = 0;
      const int32_t otherItem = MapVirtListItem2(loaded_, timetable, list, item, other,
                                                 NameModeWholeRegion, &otherList, &error);
      TimetableRecord const& there = *loaded_.At(other);
      if (otherItem < 0) continue;
      if (otherList >= 0 && static_cast<size_t>(otherList) < there.VirtLists.size() &&
          otherItem < there.VirtLists[static_cast<size_t>(otherList)].ItemCount)
        AddItem(other, otherList, otherItem, minutes, false);
      else if (otherList < 0 && static_cast<uint32_t>(otherItem) < there.StationCount)
        AddWithEquivalents(other, static_cast<uint16_t>(otherItem), minutes);
    }
  }

  void AddEntry(PlaceEntry const& e) {
    // The key is stored negated, 8001 as -8001, so that later steps can tell it from a station
    // number and pass over it.
    if (e.list == kPlacePassThrough)
      Add(e.timetable, -e.item, e.minutes);
    else if (e.list < 0)
      AddWithEquivalents(e.timetable, static_cast<uint16_t>(e.item), e.minutes);
    else
      AddItem(e.timetable, e.list, e.item, e.minutes, true);
  }

  // Stations one walking link away within the limit, links into other
  // timetables included.
  void AddWalks() {
    if (options_.walkingLimit < 0) return;
    // The size is fixed before the loop, so stations added by a walk are not walked from in turn.
    const size_t found = out_.size();
    ExternLinkList extern_;
    for (size_t i = 0; i < found; ++i) {
      // A copy, because Add may grow the list and move its elements.
      const PlaceStation at = out_[i];
      if (at.station < 0) continue;
      TimetableRecord const& t = *loaded_.At(at.timetable);
      const uint16_t station = static_cast<uint16_t>(at.station);
      const InternLinkRange links = InternLinks(t, station, options_.lowFloor);
      // With low floor asked for, links inside the timetable are followed only where it has
      // barrier-free minutes.
      if (!options_.lowFloor || !t.BarrierFreeLinkMinutes.empty() || links.count == 0) {
        for (int32_t k = 0; k < links.count; ++k) {
          const int8_t m = links.Minutes(k);
          // A negative time rules the link out. A station at 4 minutes with a link of 3 puts the
          // target at 7; the limit applies to the link alone, not to the sum.
          if (m >= 0 && m <= options_.walkingLimit)
            Add(at.timetable, links.Target(k), at.minutes + m);
        }
      }
      ExternLinks(t, station, extern_);
      for (size_t k = 0; k < extern_.stations.size(); ++k) {
        const int8_t m = extern_.minutes[k];
        if (m >= 0 && m <= options_.walkingLimit)
          Add(extern_.timetables[k], extern_.stations[k], at.minutes + m);
      }
    }
  }

  // City stations whose key lies in the same group of 10000.
  void AddSameGroup() {
    if (!options_.sameGroup) return;
    const size_t found = out_.size();
    for (size_t i = 0; i < found; ++i) {
      const PlaceStation at = out_[i];
      TimetableRecord const& t = *loaded_.At(at.timetable);
      if (at.station < 0 || t.Kind != 3 || t.StationKeys.empty()) continue;
      // Integer division drops the last four digits: keys 8012345 and 8019999 both give 801, while
      // 8020000 gives 802.
      const int32_t group = t.StationKeys[at.station] / 10000;
      for (uint32_t s = 0; s < t.StationCount; ++s)
        if (static_cast<int32_t>(s) != at.station &&
            t.StationKeys[static_cast<int32_t>(s)] / 10000 == group)
          Add(at.timetable, static_cast<int32_t>(s), 0);
    }
  }

 private:
  LoadedTimetables const& loaded_;
  std::vector<PlaceStation>& out_;
  ExpansionOptions options_;
};

}  // namespace

// The same-group step comes last, so it also widens stations that were reached only by walking.
void ExpandPlaceStations(LoadedTimetables const& loaded, PlaceEntry const* entries, size_t count,
                         ExpansionOptions const& options, std::vector<PlaceStation>& out) {
  Expansion expansion(loaded, out, options);
  for (size_t i = 0; i < count; ++i) expansion.AddEntry(entries[i]);
  expansion.AddWalks();
  expansion.AddSameGroup();
}

int CheckPassThroughPlace(LoadedTimetables const& loaded, int timetable, int key) {
  if (!loaded.At(timetable)) return ErrTimetableIndex;
  // Zero is refused because its negation is again 0, which would read as an ordinary station
  // number.
  return key > 0 ? 0 : ErrStationIndex;
}

// A refused place returns before the masks are touched, with the list empty. Otherwise the masks
// are overwritten for the whole set and stay so after the call; a null selection includes all
// timetables.
int ObjectStations(LoadedTimetables const& loaded, int timetable, int list, int item,
                   int const* selection, std::vector<PlaceStation>& out) {
  out.clear();
  if (int error = list == kPlacePassThrough ? CheckPassThroughPlace(loaded, timetable, item)
                                            : CheckSearchPlace(loaded, timetable, list, item))
    return error;
  for (int i = 0; i < loaded.Count(); ++i) {
    DayTypesOf(*loaded.At(i)).Filter.TypeMask =
        !selection || selection[i] != 0 ? kIncludeAll : kIncludeNone;
  }

  Expansion expansion(loaded, out);
  expansion.AddEntry({timetable, list, item, 0});
  // Groups the stations by timetable; being stable, the sort keeps the order in which they were
  // found within each.
  std::stable_sort(out.begin(), out.end(), [](PlaceStation const& a, PlaceStation const& b) {
    return a.timetable < b.timetable;
  });
  return 0;
}

}  // namespace qo
