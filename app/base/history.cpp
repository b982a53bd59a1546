/*
 * Keeps a list of used places as flat records, in which a group is a head record followed by its
 * continuations. Load parses the profile text and resolves each record against the loaded
 * timetables; adding a place fills a record from the kernel, moves or inserts the entry at the
 * front and trims the end. Unresolved records stay in the list, so another mask can find them
 * again. Changes only set a flag, and the text is written by Save, at the latest in the
 * destructor, so the profile must outlive the history.
 */
#include "history.h"

#include <wx/string.h>

#include <cstdlib>

#include "shell/profile.h"
#include "shell/text_fields.h"

namespace vemo {
namespace {

// The data language list names are kept in, so that they read the same
// whatever language the program runs in.
constexpr char kListLanguage = 'E';
// Names are kept with the whole region, so that equal names of places in
// different regions stay apart.
constexpr int kWholeRegion = 1;

// Must match the fields FormatHistoryString writes and the indices ParseHistoryString reads.
constexpr int kFieldsPerRecord = 6;

bool EqualNoCase(std::string const& a, std::string const& b) {
  return wxString::FromUTF8(a).CmpNoCase(wxString::FromUTF8(b)) == 0;
}

// Reads leading digits only: "12x" gives 12, and "" gives 0.
int ReadInt(std::string const& text) {
  return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace

// Tries the enabled timetables in order and stops at the first that holds both the list and the
// item. A record without a category is left untouched, its place included.
void CHistoryRec::Resolve(IKernel& kernel, const int* mask, char letter) {
  if (category <= 0) return;
  place.item = -1;
  int count = kernel.QoQoCount();
  for (int t = 0; t < count; ++t) {
    if (mask && !mask[t]) continue;
    int area_of_t = 0;
    // List id 1002 leaves 2 and so fits a timetable of any kind; 1005 leaves 5 and needs the
    // recorded category and area.
    int kind = kernel.QoTrCategory(t, &area_of_t);
    // Lists of towns and stops mean the same in every kind of timetable.
    bool fits = list_id % 1000 < 3 || (kind == category && area_of_t == area);
    if (!fits) continue;
    int list =
        kernel.QoSearchVirtList(t, kernel.QoGetLangIndex(t, kListLanguage), list_id, list_name);
    if (list < 0) {
      // A miss is expected here; reading the error clears it, so it does not surface after a later
      // call.
      kernel.QoError();
      continue;
    }
    int item = -1;
    {
      // The name was stored with the whole region, so the search has to run in that mode too. The
      // block restores the caller's mode before the loop goes on.
      RegionModeScope whole(kernel, kWholeRegion);
      item =
          kernel.QoSearchStation2(t, list, kernel.QoGetLangIndex(t, letter), item_key, item_name);
    }
    if (item < 0) {
      kernel.QoError();
      continue;
    }
    place = Place{static_cast<unsigned char>(t), static_cast<unsigned char>(list), item};
    if (list_id == 0) kernel.QoVirtListInfo(t, list, 0, &list_id, nullptr, nullptr);
    // A town or stop may turn up in another kind of timetable than the recorded one; the record
    // then takes over that timetable's category and area.
    category = kind;
    area = area_of_t;
    return;
  }
}

// Needs a resolved place. If the list's info cannot be read, the list id and name keep their
// former values.
void CHistoryRec::FillNames(IKernel& kernel, char letter) {
  if (place.item == -1) return;
  int t = place.timetable, list = place.list;
  category = kernel.QoTrCategory(t, &area);
  int type = 0;
  std::string name;
  if (kernel.QoVirtListInfo(t, list, kernel.QoGetLangIndex(t, kListLanguage), &type, nullptr,
                            &name)) {
    list_id = type;
    list_name = name;
  }
  item_key = kernel.QoVirtListItemKey(t, list, place.item);
  RegionModeScope whole(kernel, kWholeRegion);
  item_name = kernel.QoItemName(t, list, kernel.QoGetLangIndex(t, letter), place.item);
  kernel.QoError();
}

// If either record has a list id, the ids alone decide, so 5 and 0 differ; list names count only
// when both ids are 0. Equal non-zero item keys settle the match, and otherwise the item names are
// compared without regard to case.
bool CHistoryRec::IsSame(CHistoryRec const& other) const {
  if (category != other.category || area != other.area) return false;
  if (list_id != 0 || other.list_id != 0) {
    if (list_id != other.list_id) return false;
  } else if (!EqualNoCase(list_name, other.list_name)) {
    return false;
  }
  if (continuation != other.continuation) return false;
  if ((item_key != 0 || other.item_key != 0) && item_key == other.item_key) return true;
  return EqualNoCase(item_name, other.item_name);
}

// A used field with one record of category 1, area 0, list "Stops" with id 2, item "Brno" with key
// 15 gives "0|1|0|Stops|2|Brno|15". A second place of the group would follow as "|*1|0|" and so
// on.
std::string FormatHistoryString(bool field_left_empty, std::vector<CHistoryRec> const& records) {
  std::string text = field_left_empty ? "1" : "0";
  for (CHistoryRec const& rec : records) {
    text += '|';
    if (rec.continuation) text += '*';
    text += std::to_string(rec.category) + '|' + std::to_string(rec.area) + '|' + rec.list_name +
            '|' + std::to_string(rec.list_id) + '|' + rec.item_name + '|' +
            std::to_string(rec.item_key);
  }
  return text;
}

// An empty text returns false and leaves the flag as it was, but the records are cleared in every
// case.
bool ParseHistoryString(std::string_view text, bool* field_left_empty,
                        std::vector<CHistoryRec>* records) {
  records->clear();
  if (text.empty()) return false;
  size_t position = 0;
  *field_left_empty = ReadInt(NextField(text, &position)) != 0;
  int entries = 0;
  while (position < text.size()) {
    std::string fields[kFieldsPerRecord];
    int read = 0;
    for (; read < kFieldsPerRecord && position < text.size(); ++read)
      fields[read] = NextField(text, &position);
    // A string cut inside its last record.
    if (read < kFieldsPerRecord) break;
    CHistoryRec rec;
    if (!fields[0].empty() && fields[0][0] == '*') {
      rec.continuation = 1;
      fields[0].erase(0, 1);
    }
    if (rec.continuation && records->empty()) continue;
    // Only heads are counted, so a group of five places uses up one of the 20 entries. The 21st
    // head ends the parse, and its continuations go with it.
    if (!rec.continuation && ++entries > CHistory::kMaxEntries) break;
    rec.category = ReadInt(fields[0]);
    rec.area = ReadInt(fields[1]);
    rec.list_name = fields[2];
    rec.list_id = ReadInt(fields[3]);
    rec.item_name = fields[4];
    rec.item_key = ReadInt(fields[5]);
    records->push_back(std::move(rec));
  }
  return true;
}

CHistory::~CHistory() {
  if (changed_) Save();
}

// Parses into locals first, so a missing profile value leaves the present records and flag alone.
void CHistory::Load(const int* mask) {
  if (!profile_ || section_id == 0) return;
  std::string text = profile_->GetProfileStringIds(section_id, value_id, "");
  bool left_empty = field_left_empty_;
  std::vector<CHistoryRec> records;
  if (!ParseHistoryString(text, &left_empty, &records)) return;
  field_left_empty_ = left_empty;
  records_ = std::move(records);
  ResolveAll(mask);
}

void CHistory::Save() {
  if (profile_ && section_id != 0)
    profile_->WriteProfileStringIds(section_id, value_id,
                                    FormatHistoryString(field_left_empty_, records_));
  changed_ = false;
}

// Does not set the changed flag, even where Resolve updates a record's category, area or list id.
void CHistory::ResolveAll(const int* mask) {
  for (CHistoryRec& rec : records_) rec.Resolve(kernel_, mask, letter_);
}

// `index` must be a head for the result to be the whole entry: with a head, two continuations and
// another head, index 0 gives 3 and index 3 gives 1.
int CHistory::EntrySize(int index) const {
  int end = index + 1;
  while (end < record_count() && records_[end].continuation) ++end;
  return end - index;
}

void CHistory::Trim() {
  int entries = 0;
  for (int i = 0; i < record_count(); ++i) {
    if (records_[i].continuation) continue;
    if (++entries > kMaxEntries) {
      // `i` is the head of the 21st entry, so the cut never splits a group.
      records_.resize(i);
      return;
    }
  }
}

void CHistory::SetLeftEmpty(bool empty) {
  if (field_left_empty_ != empty) changed_ = true;
  field_left_empty_ = empty;
}

bool CHistory::GetFirst(Place* place, int* list_id, MultiPlaceOwner* owner) {
  if (field_left_empty_) {
    // A new history counts as left empty but has no records; the caller's place is then kept.
    if (!records_.empty()) place->item = -1;
    return false;
  }
  for (int i = 0; i < record_count(); i += EntrySize(i)) {
    if (!IsEntryResolved(i)) continue;
    *place = records_[i].place;
    *list_id = records_[i].list_id;
    int size = EntrySize(i);
    // A single place leaves the owner's via list as it is.
    if (owner && size > 1) {
      std::vector<Place> group;
      for (int k = 0; k < size; ++k) group.push_back(records_[i + k].place);
      owner->SetViaList(group);
    }
    return true;
  }
  return false;
}

bool CHistory::AddPlace(Place place) { return AddPlaceGroup(std::span<const Place>(&place, 1)); }

// One empty place refuses the whole group. The left-empty flag is updated before the search for
// duplicates, so it can change, and be saved, even when the result is false.
bool CHistory::AddPlaceGroup(std::span<const Place> places) {
  if (places.empty()) return false;
  for (Place const& place : places) {
    if (place.item < 0) {
      SetLeftEmpty(true);
      return false;
    }
  }
  SetLeftEmpty(false);
  std::vector<CHistoryRec> added(places.size());
  for (size_t k = 0; k < places.size(); ++k) {
    added[k].place = places[k];
    added[k].continuation = k > 0 ? 1 : 0;
    added[k].FillNames(kernel_, letter_);
  }
  int n = static_cast<int>(added.size());
  // The same entry further down moves to the front; a single place inside
  // a group stays where it is.
  for (int i = 0; i + n <= record_count(); i += EntrySize(i)) {
    // Steps from head to head and compares entries of equal size only, so places must match in
    // number and order.
    if (EntrySize(i) != n) continue;
    bool same = true;
    for (int k = 0; k < n && same; ++k) same = records_[i + k].IsSame(added[k]);
    if (!same) continue;
    if (i == 0) return false;
    records_.erase(records_.begin() + i, records_.begin() + i + n);
    break;
  }
  records_.insert(records_.begin(), added.begin(), added.end());
  // Runs after the insertion: with 20 entries and a new one in front, the oldest is dropped.
  Trim();
  changed_ = true;
  return true;
}

bool CHistory::IsEntryResolved(int index) const {
  if (index < 0 || index >= record_count()) return false;
  int size = EntrySize(index);
  for (int k = 0; k < size; ++k)
    if (records_[index + k].place.item == -1) return false;
  return true;
}

// Names are read in the region mode now set, not in the whole-region mode of the stored names.
// Without an owner the separator is "; ".
std::string CHistory::GetEntryText(int index, MultiPlaceOwner const* owner) const {
  if (!IsEntryResolved(index)) return {};
  std::string separator = owner && owner->via_type() == 0 ? " > " : "; ";
  std::string text;
  int size = EntrySize(index);
  for (int k = 0; k < size; ++k) {
    Place const& place = records_[index + k].place;
    if (k > 0) text += separator;
    text += kernel_.QoItemName(place.timetable, place.list,
                               kernel_.QoGetLangIndex(place.timetable, letter_), place.item);
  }
  return text;
}

}  // namespace vemo
