#pragma once
// The places a place field (From, To, Via) was used with, newest first, at
// most 20 entries, and whether the field was last left empty. A place
// reference holds only for the timetables loaded now, so each place is kept
// by what survives a change of the data (the timetable's category and
// area, the list's id and name, the item's key and name) and found again
// after loading and whenever the choice of timetables changes. A Via entry
// may be a group: the via places of one search, kept together.
//
// In the profile a history is one text: the field-left-empty flag, then
// per record "|" and "[*]category|area|list name|list id|item name|item
// key" ("*" for a record that continues the entry before it).
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kernel.h"

namespace vemo {

class Profile;

// The window state that holds several places in one field: it chooses how
// a group reads and takes a group's places as its via list.
class MultiPlaceOwner {
 public:
  virtual ~MultiPlaceOwner() = default;
  // 0: Via places are passed through, 1: they are change stations.
  virtual int via_type() const = 0;
  virtual void SetViaList(std::span<const Place> places) = 0;
};

// One place of an entry.
struct CHistoryRec {
  Place place = kNoPlace;  // item -1: not found in the loaded timetables
  int category = 0;        // the timetable's kind; 0: none recorded
  int area = 0;
  std::string list_name;  // in the timetable's English data language
  int list_id = 0;        // 0: none recorded
  std::string item_name;  // in the program's language, with the whole region
  int item_key = 0;       // 0: none
  int continuation = 0;   // 1: continues the entry begun before it

  // Finds the place again in the timetables the mask enables (nullptr:
  // all); `letter` is the program's language, the one the name was
  // written in.
  void Resolve(IKernel& kernel, const int* mask, char letter);
  // Fills what is kept of a resolved place from the kernel.
  void FillNames(IKernel& kernel, char letter);
  // The same place in the same position of an entry.
  bool IsSame(CHistoryRec const& other) const;
};

// The profile text of a history and back. Parsing keeps what is sound: a
// record cut short is dropped, a continuation with no entry to continue is
// dropped, entries past the 20th are dropped; fields that are no numbers
// read 0.
std::string FormatHistoryString(bool field_left_empty, std::vector<CHistoryRec> const& records);
bool ParseHistoryString(std::string_view text, bool* field_left_empty,
                        std::vector<CHistoryRec>* records);

class CHistory {
 public:
  static constexpr int kMaxEntries = 20;

  // `profile` may be null (nothing is read or written).
  CHistory(IKernel& kernel, Profile* profile, char language_letter)
      : kernel_(kernel), profile_(profile), letter_(language_letter) {}
  virtual ~CHistory();
  CHistory(CHistory const&) = delete;
  CHistory& operator=(CHistory const&) = delete;

  // String ids of the profile section and value; 0: not stored.
  int section_id = 0;
  int value_id = 0;

  // Reads the profile text and resolves every record.
  void Load(const int* mask);
  // Writes the profile text; clears `changed`.
  void Save();
  void ResolveAll(const int* mask);

  // The place to put into the field when a window opens; a group fills the
  // owner's via list. False when the field was left empty (the place's
  // item becomes -1) or no entry resolves (the place is left as it was).
  bool GetFirst(Place* place, int* list_id, MultiPlaceOwner* owner);
  // Put a place, or the places of a via group, in front; false when
  // nothing moved (already first, or a place is empty: then the field
  // counts as left empty).
  bool AddPlace(Place place);
  bool AddPlaceGroup(std::span<const Place> places);

  // For the drop-down list of the field: entries by their first record.
  bool IsEntryResolved(int index) const;
  // The entry's names; empty when one of its places is unresolved.
  std::string GetEntryText(int index, MultiPlaceOwner const* owner) const;
  int record_count() const { return static_cast<int>(records_.size()); }
  std::vector<CHistoryRec> const& records() const { return records_; }

  bool changed() const { return changed_; }
  bool field_left_empty() const { return field_left_empty_; }

 private:
  // The number of records of the entry that starts at `index`.
  int EntrySize(int index) const;
  void Trim();
  // The field was used empty (true) or with a place.
  void SetLeftEmpty(bool empty);

  IKernel& kernel_;
  Profile* profile_;
  char letter_;
  std::vector<CHistoryRec> records_;
  bool changed_ = false;
  bool field_left_empty_ = true;
};

}  // namespace vemo
