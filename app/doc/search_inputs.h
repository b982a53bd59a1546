#pragma once
// What a search hands the kernel beside its request, made the same way
// for a window's own lists and for the search worker: the places as the
// kernel's records, the fixed service codes, and the type masks of the
// timetables taking part. Each calls the kernel, so it runs where the
// kernel may be called (the search worker: with the gate held).
#include <cstdint>
#include <span>
#include <vector>

#include "base/kernel.h"

namespace vemo {

class ObjectStationMemory;

// From, To or Via as handed to the kernel: per entry a timetable, a list
// (-1: the item is a station) and an item. A timetable value with bit 31
// starts a new via point.
struct KernelPlaceSet {
  static constexpr int kNewViaPoint = static_cast<int>(0x80000000u);
  std::vector<int> timetables, lists, items;
  int count() const { return static_cast<int>(items.size()); }
  void Clear();
  void Add(int timetable, int list, int item);
};

// What decides how a place becomes kernel records.
struct PlaceRecordSource {
  IKernel* kernel = nullptr;
  // The stations the user switched off (null: none remembered).
  ObjectStationMemory const* object_stations = nullptr;
  // The timetables taking part, one int each (null: all).
  const int* enable_mask = nullptr;
  // 1: the vias are change places, searched as one point.
  int via_type = 0;
};

// Adds `place` to `set` (entry `j` of a via list; 0 empties the set
// first): as it is, or, when expanded or some of its stations are switched
// off, as the stations it stands for.
void AddPlaceRecord(PlaceRecordSource const& source, Place const& place, KernelPlaceSet* set,
                    bool expand, int j);

// From, To and Via (or the via list, each of its places expanded) into
// their sets.
void BuildPlaceRecords(PlaceRecordSource const& source, Place const& from, Place const& to,
                       Place const& via, std::span<const Place> vias, bool expand,
                       KernelPlaceSet* from_set, KernelPlaceSet* to_set, KernelPlaceSet* via_set);

// Switches the chosen fixed service codes of each timetable on (or every
// code off again). Per timetable: whether the filter is on, and a bit per
// code of the timetable's letters.
void ApplyFixedCodes(IKernel& kernel, std::span<const int> filter_on,
                     std::span<const uint64_t> codes, bool on);

}  // namespace vemo
