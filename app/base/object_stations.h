#pragma once
// Which stations of a place that stands for several (a town, an object)
// the user switched off, remembered for the rest of the run, and the model
// of the dialog that edits it: the place's stations grouped by timetable,
// with check boxes.
//
// A choice is kept as the (timetable, station) pairs switched off, not by
// position: with another set of enabled timetables the place has other
// stations, and only those the user switched off stay off.
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "kernel.h"

namespace vemo {

// One remembered choice.
struct CObjCache {
  Place place = kNoPlace;
  // (timetable, station) of each station switched off, sorted.
  std::vector<std::pair<int, int>> switched_off;

  bool IsOff(ObjectStation const& station) const;
  // 1 for each of the stations that is on, 0 for one switched off.
  std::vector<int> FlagsFor(std::span<const ObjectStation> stations) const;
  void Assign(CObjCache const& from) { *this = from; }
  static int GetEnabledCount(std::span<const int> flags);
};

class ObjectStationMemory {
 public:
  // The place's stations over the timetables of the mask (nullptr: all).
  static std::vector<ObjectStation> StationsOf(IKernel& kernel, Place place, const int* mask);

  // The remembered choice of the place when it applies to these stations:
  // it switches at least one of them off, and not all of them (a choice
  // that would leave the place without stations does not apply).
  CObjCache const* Find(Place place, std::span<const ObjectStation> stations) const;
  CObjCache const* Find(IKernel& kernel, Place place, const int* mask) const {
    return Find(place, StationsOf(kernel, place, mask));
  }
  // Whether anything is remembered of the place (a cheap test before its
  // stations are asked for).
  bool Remembers(Place place) const;
  // The flags of the stations: the remembered choice, or all on.
  std::vector<int> FlagsFor(Place place, std::span<const ObjectStation> stations) const;

  // Stores the flags the user gave the stations shown (at least one on).
  // Stations of the place that were not shown keep what was remembered of
  // them; a place left with nothing switched off is forgotten.
  void Store(Place place, std::span<const ObjectStation> stations, std::span<const int> flags);

  std::vector<CObjCache> const& records() const { return records_; }

 private:
  std::vector<CObjCache> records_;
};

// The object-stations dialog without its window: one group per timetable
// in the order the kernel gives the stations, a group checked while any of
// its stations is; OK only with at least one station on.
class ObjectStationsChoice {
 public:
  struct Group {
    int timetable = 0;
    std::string name;          // the timetable's name in the program's language
    int first = 0, count = 0;  // its stations
    bool checked = false;
  };

  // `letter` is the program's language.
  ObjectStationsChoice(IKernel& kernel, ObjectStationMemory& memory, Place place, const int* mask,
                       char letter);

  std::string const& list_name() const { return list_name_; }
  std::string const& item_name() const { return item_name_; }
  std::vector<Group> const& groups() const { return groups_; }
  std::vector<ObjectStation> const& stations() const { return stations_; }
  std::vector<int> const& flags() const { return flags_; }
  // The station's line: its name, and " (" duration ")" when reaching it
  // within the place takes minutes.
  std::string const& station_text(int k) const { return texts_[k]; }

  // A group's check box sets every station of it; a station's sets the
  // station and its group follows.
  void SetGroup(int group, bool checked);
  void SetStation(int k, bool checked);
  // "%d (%d)": the stations, those on.
  std::string CountText() const;
  bool CanConfirm() const { return CObjCache::GetEnabledCount(flags_) > 0; }
  // OK: false (nothing stored) when every station is off.
  bool Confirm();

 private:
  void UpdateGroups();

  ObjectStationMemory& memory_;
  Place place_;
  std::string list_name_, item_name_;
  std::vector<ObjectStation> stations_;
  std::vector<int> flags_;
  std::vector<std::string> texts_;
  std::vector<Group> groups_;
};

}  // namespace vemo
