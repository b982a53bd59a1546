/*
 * Turns places into the parallel arrays the kernel searches by, and bit masks of service codes
 * into strings of letters. BuildPlaceRecords passes From, To and either the single Via or each
 * entry of the via list to AddPlaceRecord, whose index j tells the first entry from later ones.
 * ApplyFixedCodes works on its own.
 */
#include "search_inputs.h"

#include <string>

#include "base/object_stations.h"

namespace vemo {

void KernelPlaceSet::Clear() {
  timetables.clear();
  lists.clear();
  items.clear();
}

// The three arrays grow together; count() relies on their equal length.
void KernelPlaceSet::Add(int timetable, int list, int item) {
  timetables.push_back(timetable);
  lists.push_back(list);
  items.push_back(item);
}

void AddPlaceRecord(PlaceRecordSource const& source, Place const& place, KernelPlaceSet* set,
                    bool expand, int j) {
  // Emptied before the place is tested, so a missing place leaves an empty set and not the
  // previous search's records.
  if (j == 0) set->Clear();
  if (!IsPlace(place)) return;
  ObjectStationMemory const* memory = source.object_stations;
  bool remembered = memory && memory->Remembers(place);
  if (!remembered && !expand) {
    set->Add(place.timetable, place.list, place.item);
    return;
  }
  std::vector<ObjectStation> stations =
      ObjectStationMemory::StationsOf(*source.kernel, place, source.enable_mask);
  CObjCache const* choice = remembered ? memory->Find(place, stations) : nullptr;
  // Without a stored choice for these stations the place goes in whole, unless expansion was asked
  // for.
  if (!choice && !expand) {
    set->Add(place.timetable, place.list, place.item);
    return;
  }
  bool first = true;
  for (ObjectStation const& station : stations) {
    if (choice && choice->IsOff(station)) continue;
    int timetable = station.timetable;
    // Only the first station kept of a later via is marked. Vias with stations A, B and C, D mark
    // C alone; the rest are alternatives at the same point.
    if (first && j > 0 && source.via_type != 1) timetable |= KernelPlaceSet::kNewViaPoint;
    set->Add(timetable, -1, station.station);
    first = false;
  }
}

void BuildPlaceRecords(PlaceRecordSource const& source, Place const& from, Place const& to,
                       Place const& via, std::span<const Place> vias, bool expand,
                       KernelPlaceSet* from_set, KernelPlaceSet* to_set, KernelPlaceSet* via_set) {
  AddPlaceRecord(source, from, from_set, expand, 0);
  AddPlaceRecord(source, to, to_set, expand, 0);
  if (vias.empty()) {
    AddPlaceRecord(source, via, via_set, expand, 0);
    return;
  }
  for (size_t j = 0; j < vias.size(); ++j)
    AddPlaceRecord(source, vias[j], via_set, true, static_cast<int>(j));
}

void ApplyFixedCodes(IKernel& kernel, std::span<const int> filter_on,
                     std::span<const uint64_t> codes, bool on) {
  for (int t = static_cast<int>(filter_on.size()) - 1; t >= 0; --t) {
    // A timetable whose filter is off is left as it is, also when codes are being switched off.
    if (!filter_on[t]) continue;
    if (!on) {
      kernel.QoFCEnable(t, {});
      continue;
    }
    uint64_t chosen_bits = t < static_cast<int>(codes.size()) ? codes[t] : 0;
    std::string letters, chosen;
    int count = kernel.QoFCConn(t, &letters);
    // Bit j picks letter j: bits 101 with letters "ABC" give "AC". The limit of 64 keeps the shift
    // within the mask's width.
    for (int j = 0; j < count && j < 64 && j < static_cast<int>(letters.size()); ++j)
      if (chosen_bits >> j & 1) chosen += letters[j];
    kernel.QoFCEnable(t, chosen);
  }
}

}  // namespace vemo
