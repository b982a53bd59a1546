#pragma once
// The nine numbered presets of places that the quick-selection pop-up of
// every search window shows while its text is empty. A preset holds one
// place per kind of timetable (category and area), so that preset 3 can be
// the same town in a rail and in a bus timetable; a window shows the newest
// item among the timetables it enables. One object for the whole program:
// loaded after the timetables, saved at exit.
//
// In the profile each (preset, category, area) has a section
// "Presets\n\category\area" with "List ID", "List name" (in the English
// data language), "Iitem ID " (with its trailing blank), "Item name" (in
// the program's language, with the whole region) and "Priority".
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "kernel.h"

namespace vemo {

class Profile;

// One item of a preset. The priority is when it was stored, in seconds
// since 1970: newer wins, and 0 or less is never offered. It is kept in 64
// bits, so that stores after 2038 still count as newer.
struct tagPRESET_REC {
  Place place = kNoPlace;
  int64_t priority = 0;
  bool operator==(tagPRESET_REC const& other) const {
    return SamePlace(place, other.place) && priority == other.priority;
  }
};

class CPresets {
 public:
  static constexpr int kCount = 9;

  // `profile` may be null (nothing is read or written); `clock` gives the
  // seconds since 1970 (default: the system clock).
  CPresets(IKernel& kernel, Profile* profile, char language_letter,
           std::function<int64_t()> clock = {});
  CPresets(CPresets const&) = delete;
  CPresets& operator=(CPresets const&) = delete;

  // The newest item of preset n (0..8) among the timetables of the mask
  // (nullptr: all); kNoPlace when there is none.
  Place GetBest(int n, const int* mask) const;
  // Puts the item in the place of the first one of the same kind of
  // timetable that is not newer; else appends it.
  void AddItem(int n, Place place, int64_t priority);
  // The user's choice (priority 0: now), also in every timetable of
  // another category that holds the same list id and item key.
  void StoreItem(int n, Place place, int64_t priority);
  // Removes the item of that exact place, and its section at once.
  void RemoveItem(int n, Place place);
  // Reads the presets of the loaded timetables.
  void Load();
  // Writes them when changed.
  void Save();

  std::vector<tagPRESET_REC> const& items(int n) const { return presets_[n]; }
  bool changed() const { return changed_; }

 private:
  std::string Section(int n, int category, int area) const;
  // One section's item for timetable t (category and area of the section);
  // `second_run`: the section of the other road category, which gives
  // only towns and stops.
  void LoadSection(int t, int n, int category, int area, bool second_run);
  int64_t Now() const;

  IKernel& kernel_;
  Profile* profile_;
  char letter_;
  std::function<int64_t()> clock_;
  std::array<std::vector<tagPRESET_REC>, kCount> presets_;
  bool changed_ = false;
};

}  // namespace vemo
