/*
 * Keeps timestamped places for each preset number and picks the one with the highest timestamp on
 * request. StoreItem is the way in for both the user's choice and the places LoadSection reads
 * from the profile: it hands each place to AddItem, which replaces or appends, and copies it into
 * timetables of other categories. Section builds the key that loading, saving and removing share.
 * StoreItem sets changed_, Load and Save clear it, and Save does nothing while it is clear.
 */
#include "presets.h"

#include <ctime>
#include <string>

#include "shell/profile.h"
#include "shell/string_table.h"

namespace vemo {
namespace {

// String table ids. The profile's SecText calls take the id itself, while the 64-bit calls take a
// text, so kPriority goes through Name first.
constexpr int kSectionFormat = 4002, kPriority = 4003, kListId = 4005, kItemKey = 4006,
              kItemName = 4007, kListName = 4008;
// List names are kept in the English data language, so that they read the
// same whatever language the program runs in; item names in the program's
// language with the whole region, so that equal names of places in
// different regions stay apart.
constexpr char kListLanguage = 'E';
constexpr int kWholeRegion = 1;
constexpr int kRail = 1, kBus = 2;

std::string Name(int id) { return std::string(LoadResString(id)); }

}  // namespace

CPresets::CPresets(IKernel& kernel, Profile* profile, char language_letter,
                   std::function<int64_t()> clock)
    : kernel_(kernel), profile_(profile), letter_(language_letter), clock_(std::move(clock)) {}

int64_t CPresets::Now() const {
  return clock_ ? clock_() : static_cast<int64_t>(std::time(nullptr));
}

// Presets count from 0 in the code and from 1 in the section: n = 2, category 1 and area 0 give
// the values 3, 1 and 0. Changing this form would leave sections already stored unread.
std::string CPresets::Section(int n, int category, int area) const {
  return FormatResString(kSectionFormat, {int64_t{n + 1}, int64_t{category}, int64_t{area}});
}

// The comparison is strict and top starts at 0, so of two equal priorities the earlier item wins
// and 0 never does. The mask is indexed by timetable number and needs an entry for each timetable
// held here.
Place CPresets::GetBest(int n, const int* mask) const {
  Place best = kNoPlace;
  int64_t top = 0;
  for (tagPRESET_REC const& item : presets_[n]) {
    if (mask && !mask[item.place.timetable]) continue;
    if (item.priority > top) {
      best = item.place;
      top = item.priority;
    }
  }
  return best;
}

void CPresets::AddItem(int n, Place place, int64_t priority) {
  int area = 0;
  int category = kernel_.QoTrCategory(place.timetable, &area);
  for (tagPRESET_REC& item : presets_[n]) {
    int item_area = 0;
    if (kernel_.QoTrCategory(item.place.timetable, &item_area) != category || item_area != area)
      continue;
    // Equal counts as replaceable, so a copy that Load meets again with the same timestamp takes
    // the place of its twin instead of piling up. With 100 stored, adding 100 replaces it and
    // adding 50 goes on to the next item or is appended.
    if (item.priority <= priority) {
      item = {place, priority};
      return;
    }
  }
  presets_[n].push_back({place, priority});
}

void CPresets::StoreItem(int n, Place place, int64_t priority) {
  changed_ = true;
  // Settled once, before the copying, so that the item and its copies in other timetables carry
  // the same timestamp.
  if (priority == 0) priority = Now();
  AddItem(n, place, priority);
  int id = 0;
  if (!kernel_.QoVirtListInfo(place.timetable, place.list, 0, &id, nullptr, nullptr)) {
    kernel_.QoError();
    return;
  }
  int key = kernel_.QoVirtListItemKey(place.timetable, place.list, place.item);
  // The list id and item key are all that identifies the place in another timetable; with either
  // at 0 the item stays in its own one.
  if (id == 0 || key == 0) return;
  int category = kernel_.QoTrCategory(place.timetable, nullptr);
  for (int t = 0; t < kernel_.QoQoCount(); ++t) {
    if (t == place.timetable || kernel_.QoTrCategory(t, nullptr) == category) continue;
    int list = kernel_.QoSearchVirtList(t, 0, id, {});
    int item = list >= 0 ? kernel_.QoSearchKey(t, list, key) : -1;
    if (item < 0) {
      kernel_.QoError();
      continue;
    }
    // The casts keep the low 8 bits, so timetable and list indexes must stay below 256.
    AddItem(n, Place{static_cast<unsigned char>(t), static_cast<unsigned char>(list), item},
            priority);
  }
}

void CPresets::RemoveItem(int n, Place place) {
  auto& items = presets_[n];
  for (auto it = items.begin(); it != items.end(); ++it) {
    if (!SamePlace(it->place, place)) continue;
    int area = 0;
    int category = kernel_.QoTrCategory(place.timetable, &area);
    // The stored section goes at once, so the removal needs no later Save and changed_ is left as
    // it is.
    if (profile_) profile_->DeleteProfileKey(Section(n, category, area));
    items.erase(it);
    return;
  }
}

void CPresets::LoadSection(int t, int n, int category, int area, bool second_run) {
  std::string section = Section(n, category, area);
  if (!profile_->ProfileKeyExists(section)) return;
  // A missing id reads as -1, which ends the load of this section just as a missing section does.
  int list_id = profile_->GetProfileIntSecText(section, kListId, -1);
  if (list_id < 0 || (second_run && list_id != 1 && list_id != 2)) return;
  std::string list_name = profile_->GetProfileStringSecText(section, kListName, "");
  int key = profile_->GetProfileIntSecText(section, kItemKey, 0);
  std::string item_name = profile_->GetProfileStringSecText(section, kItemName, "");
  int64_t priority = profile_->GetInt64(section, Name(kPriority), 0);
  int list =
      kernel_.QoSearchVirtList(t, kernel_.QoGetLangIndex(t, kListLanguage), list_id, list_name);
  if (list < 0) {
    kernel_.QoError();
    return;
  }
  int item = -1;
  {
    // The name was written in the program's language: it is found in it.
    RegionModeScope whole(kernel_, kWholeRegion);
    // Save writes the name with the same letter_ and region mode; the two places must change
    // together, or stored names are no longer found.
    item = kernel_.QoSearchStation2(t, list, kernel_.QoGetLangIndex(t, letter_), key, item_name);
  }
  if (item < 0) {
    kernel_.QoError();
    return;
  }
  // Storing with the saved priority keeps the item's age.
  StoreItem(n, Place{static_cast<unsigned char>(t), static_cast<unsigned char>(list), item},
            priority);
}

void CPresets::Load() {
  for (auto& items : presets_) items.clear();
  if (profile_) {
    for (int t = 0; t < kernel_.QoQoCount(); ++t) {
      int area = 0;
      int category = kernel_.QoTrCategory(t, &area);
      for (int n = 0; n < kCount; ++n) {
        LoadSection(t, n, category, area, false);
        // Towns and stops of the other road category stand for the same
        // places in rail and bus timetables.
        if (category == kRail) LoadSection(t, n, kBus, area, true);
        if (category == kBus) LoadSection(t, n, kRail, area, true);
      }
    }
  }
  // StoreItem has set the flag for the loaded items, so it is cleared last; otherwise the next
  // Save would rewrite what was just read.
  changed_ = false;
}

void CPresets::Save() {
  if (!changed_) return;
  if (profile_) {
    for (int n = 0; n < kCount; ++n) {
      for (tagPRESET_REC const& item : presets_[n]) {
        int t = item.place.timetable;
        int area = 0;
        int category = kernel_.QoTrCategory(t, &area);
        std::string section = Section(n, category, area);
        // The section is this item's alone now: values an earlier item
        // left in it (a key, a list id) would find another place at the
        // next start.
        profile_->DeleteProfileKey(section);
        int id = 0;
        std::string list_name;
        if (!kernel_.QoVirtListInfo(t, item.place.list, kernel_.QoGetLangIndex(t, kListLanguage),
                                    &id, nullptr, &list_name))
          kernel_.QoError();
        if (id != 0) profile_->WriteProfileIntSecText(section, kListId, id);
        profile_->WriteProfileStringSecText(section, kListName, list_name);
        int key = kernel_.QoVirtListItemKey(t, item.place.list, item.place.item);
        // A key left out is read back as 0, and the search then has the name to go by.
        if (key != 0) profile_->WriteProfileIntSecText(section, kItemKey, key);
        std::string name;
        {
          RegionModeScope whole(kernel_, kWholeRegion);
          name = kernel_.QoItemName(t, item.place.list, kernel_.QoGetLangIndex(t, letter_),
                                    item.place.item);
        }
        kernel_.QoError();
        profile_->WriteProfileStringSecText(section, kItemName, name);
        profile_->WriteInt64(section, Name(kPriority), item.priority);
      }
    }
  }
  changed_ = false;
}

}  // namespace vemo
