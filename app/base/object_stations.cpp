/*
 * Keeps, per place, the pairs of timetable and station switched off, and turns them into 0/1 flags
 * running parallel to a station list and back. The dialog model loads stations and flags once when
 * constructed, edits only its own flags, and hands them to the memory on confirmation, so dropping
 * the dialog changes nothing remembered. Lookups depend on the pairs being sorted, which storing
 * ensures. The model holds the memory by reference, so the memory must outlive it.
 */
#include "object_stations.h"

#include <algorithm>

#include "shell/string_table.h"
#include "shell/text_formats.h"

namespace vemo {

// The binary search compares timetable first, then station, so it is only right while the list is
// sorted that way.
bool CObjCache::IsOff(ObjectStation const& station) const {
  return std::binary_search(switched_off.begin(), switched_off.end(),
                            std::pair{station.timetable, station.station});
}

std::vector<int> CObjCache::FlagsFor(std::span<const ObjectStation> stations) const {
  std::vector<int> flags;
  flags.reserve(stations.size());
  for (ObjectStation const& station : stations) flags.push_back(IsOff(station) ? 0 : 1);
  return flags;
}

int CObjCache::GetEnabledCount(std::span<const int> flags) {
  return static_cast<int>(std::count_if(flags.begin(), flags.end(), [](int f) { return f != 0; }));
}

std::vector<ObjectStation> ObjectStationMemory::StationsOf(IKernel& kernel, Place place,
                                                           const int* mask) {
  std::vector<ObjectStation> stations;
  if (!IsPlace(place)) return stations;
  // A result of zero or less means no stations, so whatever the call may have put in the list is
  // dropped.
  if (kernel.QoObjectStations(place.timetable, place.list, place.item, mask, &stations) <= 0) {
    kernel.QoError();
    stations.clear();
  }
  return stations;
}

CObjCache const* ObjectStationMemory::Find(Place place,
                                           std::span<const ObjectStation> stations) const {
  for (CObjCache const& record : records_) {
    if (!SamePlace(record.place, place)) continue;
    int on = CObjCache::GetEnabledCount(record.FlagsFor(stations));
    // Of three stations, one or two left on make the record apply; none or three give null, and
    // FlagsFor then answers all on.
    return on > 0 && on < static_cast<int>(stations.size()) ? &record : nullptr;
  }
  return nullptr;
}

bool ObjectStationMemory::Remembers(Place place) const {
  return std::any_of(records_.begin(), records_.end(),
                     [&](CObjCache const& r) { return SamePlace(r.place, place); });
}

std::vector<int> ObjectStationMemory::FlagsFor(Place place,
                                               std::span<const ObjectStation> stations) const {
  CObjCache const* record = Find(place, stations);
  return record ? record->FlagsFor(stations) : std::vector<int>(stations.size(), 1);
}

void ObjectStationMemory::Store(Place place, std::span<const ObjectStation> stations,
                                std::span<const int> flags) {
  // With every flag off, or no flags, the call changes nothing and an earlier record stays.
  if (CObjCache::GetEnabledCount(flags) == 0) return;
  auto found = std::find_if(records_.begin(), records_.end(),
                            [&](CObjCache const& r) { return SamePlace(r.place, place); });
  CObjCache record;
  record.place = place;
  if (found != records_.end()) {
    // What was switched off in timetables not shown now stays off.
    for (auto const& pair : found->switched_off) {
      bool shown = std::any_of(stations.begin(), stations.end(), [&](ObjectStation const& s) {
        return s.timetable == pair.first && s.station == pair.second;
      });
      // With (1, 5) and (2, 7) remembered and only station 5 of timetable 1 shown, now on, just
      // (2, 7) is carried over.
      if (!shown) record.switched_off.push_back(pair);
    }
  }
  // A shown station beyond the end of the flags counts as on: its old pair was not carried over,
  // and none is added here.
  for (size_t k = 0; k < stations.size() && k < flags.size(); ++k)
    if (!flags[k]) record.switched_off.emplace_back(stations[k].timetable, stations[k].station);
  // Kept pairs come before new ones, so the list must be sorted again, both for unique, which
  // removes only adjacent duplicates, and for IsOff.
  std::sort(record.switched_off.begin(), record.switched_off.end());
  record.switched_off.erase(std::unique(record.switched_off.begin(), record.switched_off.end()),
                            record.switched_off.end());
  if (found != records_.end()) {
    if (record.switched_off.empty()) {
      records_.erase(found);
    } else {
      found->Assign(record);
    }
  } else if (!record.switched_off.empty()) {
    records_.push_back(std::move(record));
  }
}

ObjectStationsChoice::ObjectStationsChoice(IKernel& kernel, ObjectStationMemory& memory,
                                           Place place, const int* mask, char letter)
    : memory_(memory), place_(place) {
  if (IsPlace(place)) {
    int language = kernel.QoGetLangIndex(place.timetable, letter);
    kernel.QoVirtListInfo(place.timetable, place.list, language, nullptr, nullptr, &list_name_);
    item_name_ = kernel.QoItemName(place.timetable, place.list, language, place.item);
    kernel.QoError();
  }
  stations_ = ObjectStationMemory::StationsOf(kernel, place, mask);
  flags_ = memory_.FlagsFor(place, stations_);
  for (size_t k = 0; k < stations_.size(); ++k) {
    ObjectStation const& station = stations_[k];
    std::string text = GetDisplayStationName(kernel, station.timetable, station.station);
    if (station.minutes != 0)
      text += " (" + FormatDuration(station.minutes, false, LanguageIndexOf(letter)) + ")";
    texts_.push_back(std::move(text));
    // A group is a run of equal timetables: 1, 1, 2 gives groups with first 0, count 2 and first
    // 2, count 1. Should a timetable come back after another, it would get a second group.
    if (groups_.empty() || groups_.back().timetable != station.timetable) {
      Group group;
      group.timetable = station.timetable;
      group.first = static_cast<int>(k);
      if (auto info = kernel.QoQoInfo(station.timetable)) {
        int language = kernel.QoGetLangIndex(station.timetable, letter);
        if (language >= 0 && language < static_cast<int>(info->names.size()))
          group.name = info->names[language];
      }
      groups_.push_back(std::move(group));
    }
    ++groups_.back().count;
  }
  kernel.QoError();
  UpdateGroups();
}

void ObjectStationsChoice::UpdateGroups() {
  // Groups cover flags_ without gaps or overlap, so each range stays inside it.
  for (Group& group : groups_)
    group.checked = CObjCache::GetEnabledCount(
                        std::span<const int>(flags_).subspan(group.first, group.count)) > 0;
}

void ObjectStationsChoice::SetGroup(int group, bool checked) {
  if (group < 0 || group >= static_cast<int>(groups_.size())) return;
  Group const& g = groups_[group];
  std::fill_n(flags_.begin() + g.first, g.count, checked ? 1 : 0);
  UpdateGroups();
}

void ObjectStationsChoice::SetStation(int k, bool checked) {
  if (k < 0 || k >= static_cast<int>(flags_.size())) return;
  flags_[k] = checked ? 1 : 0;
  UpdateGroups();
}

std::string ObjectStationsChoice::CountText() const {
  return std::to_string(stations_.size()) + " (" +
         std::to_string(CObjCache::GetEnabledCount(flags_)) + ")";
}

bool ObjectStationsChoice::Confirm() {
  if (!CanConfirm()) return false;
  memory_.Store(place_, stations_, flags_);
  return true;
}

}  // namespace vemo
