/*
 * Holds the state of one connection search window: the timetables and train types that take part,
 * the From, To and via places, the date and time, and the connections found. The constructor fills
 * it from the kernel, the settings and the place histories, and later steps rely on the enable
 * mask set early there. Place records are built from the current places or from the last query's
 * snapshot. RebuildResults then starts a new list, or MergeResults adds to the present one. Both
 * load connections through FillConnection, and kept_from tells those of the current search handle
 * (0) from locked ones of earlier lists (above 0).
 */
#include "conn_doc.h"

#include <algorithm>

#include "shell/program_dates.h"
#include "shell/string_table.h"
#include "shell/text_formats.h"
#include "shell/timetable_kinds.h"

namespace vemo {
namespace {

// The stop-timetable window's parameter section: it works on a city
// timetable only.
constexpr int kZjrParameters = 4086;
constexpr int kFromValue = 4034, kToValue = 4035, kViaValue = 4036;
// Type-word bits: the running-day filter ("Active only") and the two that
// single-timetable documents keep (train variants).
constexpr unsigned kActiveOnlyBit = 1u << 29;
constexpr unsigned kVariantBits = (1u << 27) | (1u << 28);

int DayOf(Dmy const& dmy) { return DmyToDayNumber(dmy.day, dmy.month, dmy.year); }

}  // namespace

// Null and the object's own record are ignored. The old contents are freed before the copy, so
// copying the record onto itself would read what was just freed.
void ConnParms::CopyFrom(const CONNPARMS_REC* source) {
  if (!source || source == &rec_) return;
  kernel_->QoFreeConnectionParms(&rec_);
  kernel_->QoCopyConnectionParms(&rec_, source);
}

// The order matters: InitTimetableMask reads single_timetable_, the global lists and histories are
// resolved against the mask, and LoadGlobalLists(false) resets the three places that the histories
// then fill.
CConnDoc::CConnDoc(DocContext& context, int parameter_section_id, int history_section_id,
                   int date_section_id, int timetable)
    : context_(context),
      parameter_section_(parameter_section_id),
      history_section_(history_section_id),
      date_section_(date_section_id),
      parameters_(*context.kernel),
      from_history_(*context.kernel, context.profile, context.language_letter),
      to_history_(*context.kernel, context.profile, context.language_letter),
      via_history_(*context.kernel, context.profile, context.language_letter) {
  if (timetable == kCurrentTimetable) timetable = context_.current_timetable;
  // With these parameters a missing timetable or one of another kind is replaced by the first city
  // timetable. If there is none, the number stays -1 and the document is not a single-timetable
  // one.
  if (parameter_section_ == kZjrParameters && (timetable < 0 || Kind(timetable) != kKindCity)) {
    timetable = -1;
    for (int t = 0; t < TimetableCount() && timetable < 0; ++t)
      if (Kind(t) == kKindCity) timetable = t;
  }
  parameters_.CopyFrom(kernel().QoGetConnectionParms());
  single_timetable_ = timetable >= 0;
  InitTimetableMask(timetable);
  LoadGlobalLists(false);
  by_departure_ = true;
  time_ = context_.minutes_now ? context_.minutes_now() : MinutesNow();
  LoadDateSettings();
  LoadParameters();
  if (history_section_ != 0) {
    struct {
      CHistory* history;
      int value;
      Place* place;
      int* list_id;
    } const fields[] = {{&from_history_, kFromValue, &from_, &from_list_id_},
                        {&to_history_, kToValue, &to_, &to_list_id_},
                        {&via_history_, kViaValue, &via_, &via_list_id_}};
    // Value ID and mask come first, then GetFirst puts the history's first entry into the field.
    // Just the via history is passed the document, since its entries can be groups of places (see
    // AddPlacesToHistory).
    for (auto const& field : fields) {
      field.history->section_id = history_section_;
      field.history->value_id = field.value;
      field.history->Load(mask());
      field.history->GetFirst(field.place, field.list_id,
                              field.history == &via_history_ ? this : nullptr);
    }
  }
  expand_list_loaded_ = expand_list_;
  via_type_loaded_ = via_type_value_;
}

CConnDoc::~CConnDoc() {
  SaveSettings();
  if (handle_) kernel().QoSetConnHandle(&handle_);
  connections_.clear();
}

// A kind of 0 is taken as a kernel failure: QoError is called and the 0 is still returned, so
// callers must cope with it.
int CConnDoc::Kind(int timetable) const {
  int kind = kernel().QoTrCategory(timetable, nullptr);
  if (kind == 0) kernel().QoError();
  return kind;
}

int CConnDoc::Today() const { return context_.today ? context_.today() : TodayDayNumber(); }

// ---- Timetable choice ----

void CConnDoc::InitTimetableMask(int timetable) {
  size_t count = TimetableCount();
  // The per-timetable vectors get one entry for each timetable here, because other methods index
  // them by timetable number.
  enable_mask_.assign(count, 1);
  if (single_timetable_)
    for (size_t t = 0; t < count; ++t) enable_mask_[t] = static_cast<int>(t) == timetable;
  type_masks_.assign(count, kDefaultTypeMask);
  fixed_codes_on_.assign(count, 0);
  // Resized, not assigned: codes chosen earlier outlive a reset, while their switches in
  // fixed_codes_on_ go back to 0.
  fixed_codes_.resize(count, 0);
  direct_only_ = context_.direct_default;
  if (single_timetable_ && timetable >= 0 && timetable < static_cast<int>(count))
    SelectTimetable(timetable);
}

// Makes this the one enabled timetable and stores it in the context, where a document opened with
// kCurrentTimetable picks it up. A number out of range changes nothing.
void CConnDoc::SelectTimetable(int timetable) {
  if (timetable < 0 || timetable >= TimetableCount()) return;
  std::fill(enable_mask_.begin(), enable_mask_.end(), 0);
  enable_mask_[timetable] = 1;
  int area = 0;
  int kind = kernel().QoTrCategory(timetable, &area);
  // The comparison needs the previous timetable's values, so it runs before they are overwritten.
  // Two timetables of the same kind and area still count as changed when QoFCCount is above 0 for
  // just one of them.
  bool old_codes = current_timetable_ >= 0 && kernel().QoFCCount(current_timetable_) > 0;
  bool new_codes = kernel().QoFCCount(timetable) > 0;
  kind_changed_ = kind != current_kind_ || area != current_area_ || old_codes != new_codes;
  current_kind_ = kind;
  current_area_ = area;
  current_timetable_ = timetable;
  context_.current_timetable = timetable;
}

// Gives a number only when exactly one timetable is on: a mask of {0, 1, 0} gives 1, while {1, 1,
// 0} stops at the second hit with -1.
int CConnDoc::GetSingleTimetable() const {
  if (enable_mask_.empty()) return TimetableCount() == 1 ? 0 : -1;
  int single = -1;
  for (size_t t = 0; t < enable_mask_.size(); ++t) {
    if (!enable_mask_[t]) continue;
    if (single >= 0) return -1;
    single = static_cast<int>(t);
  }
  return single;
}

int CConnDoc::CountEnabledTimetables() const {
  if (enable_mask_.empty()) return TimetableCount();
  return static_cast<int>(
      std::count_if(enable_mask_.begin(), enable_mask_.end(), [](int on) { return on != 0; }));
}

// An empty mask means that every timetable takes part; GetSingleTimetable and
// CountEnabledTimetables read it the same way.
bool CConnDoc::IsEnabled(int timetable) const {
  if (timetable < 0 || timetable >= TimetableCount()) return false;
  return enable_mask_.empty() || enable_mask_[timetable] != 0;
}

// With no current timetable the default mask is used. The Active only setting clears its bit just
// in the returned copy, so the stored mask is as before once the setting is off again.
unsigned CConnDoc::GetTypeMask(bool apply) const {
  unsigned mask =
      current_timetable_ >= 0 && current_timetable_ < static_cast<int>(type_masks_.size())
          ? type_masks_[current_timetable_]
          : kDefaultTypeMask;
  if (apply && context_.ActiveOnly()) mask &= ~kActiveOnlyBit;
  return mask;
}

// The copies must be taken before ResetToDefaults, which overwrites both the enable mask and
// direct_only_.
void CConnDoc::SaveTimetableMask() {
  mask_aside_ = enable_mask_;
  direct_only_aside_ = direct_only_;
  has_mask_aside_ = true;
  ResetToDefaults();
}

// Works once for each save: the flag is dropped, so a second call cannot overwrite choices made in
// between.
void CConnDoc::RestoreTimetableMask() {
  if (!has_mask_aside_) return;
  enable_mask_ = mask_aside_;
  direct_only_ = direct_only_aside_;
  mask_aside_.clear();
  has_mask_aside_ = false;
}

void CConnDoc::ResetToDefaults() {
  // The argument is worked out from the old mask before the call rebuilds it, so a
  // single-timetable document keeps its timetable through the reset.
  InitTimetableMask(GetSingleTimetable());
  // The application's own parameters win over the kernel's; IsDefaultParameters compares with the
  // same source.
  parameters_.CopyFrom(context_.app_parameters ? context_.app_parameters
                                               : kernel().QoGetConnectionParms());
}

// True when nothing narrows the search: each timetable is judged by its type mask, then the fixed
// codes, and for several timetables also the change parameters.
bool CConnDoc::IsDefaultParameters() {
  // Bits outside these are not the user's choice of train types.
  unsigned compared = single_timetable_ ? kDefaultTypeMask : 0xE3FFFFFFu;
  for (int t = 0; t < TimetableCount(); ++t) {
    if (!IsEnabled(t)) {
      // With several timetables, one switched off is already a departure from the defaults. In a
      // single-timetable document the others are off by design and are skipped.
      if (!single_timetable_) return false;
      continue;
    }
    int types = kernel().QoTrTypeCount(t);
    // Shifting a 32-bit value by 32 is undefined, hence the separate case. With 5 types the result
    // is (1 << 5) - 1 = 31, bits 0 to 4.
    unsigned wanted = types >= 32 ? 0xFFFFFFFFu : (1u << types) - 1;
    if (single_timetable_) wanted |= kVariantBits;
    unsigned mask = t < static_cast<int>(type_masks_.size()) ? type_masks_[t] : kDefaultTypeMask;
    // Only missing bits count. With 0x1F wanted, a mask of 0x17 lacks bit 3 and is not the
    // default, while bits set beyond the wanted ones do not matter.
    if ((mask & wanted & compared) != (wanted & compared)) return false;
  }
  for (int on : fixed_codes_on_)
    if (on) return false;
  if (single_timetable_) return true;
  const CONNPARMS_REC* defaults =
      context_.app_parameters ? context_.app_parameters : kernel().QoGetConnectionParms();
  return kernel().QoParmsEqual(&parameters_.rec(), defaults);
}

void CConnDoc::SetTypeMask(int timetable, unsigned mask) {
  if (timetable >= 0 && timetable < static_cast<int>(type_masks_.size()))
    type_masks_[timetable] = mask;
}

void CConnDoc::SetFixedCodesOn(int timetable, bool on) {
  if (timetable >= 0 && timetable < static_cast<int>(fixed_codes_on_.size()))
    fixed_codes_on_[timetable] = on ? 1 : 0;
}

void CConnDoc::SetFixedCodes(int timetable, uint64_t codes) {
  if (timetable >= 0 && timetable < static_cast<int>(fixed_codes_.size()))
    fixed_codes_[timetable] = codes;
}

// Adds types to the current timetable's mask and tells whether that changed it. With a mask of
// 0x5, types 0x3 give 0x7 and true; types 0x4 are already there and give false.
bool CConnDoc::AllowTypes(unsigned types) {
  int t = current_timetable_;
  if (t < 0 || t >= static_cast<int>(type_masks_.size())) return false;
  if ((types & ~type_masks_[t]) == 0) return false;
  type_masks_[t] |= types;
  return true;
}

// Returns true only when the state really changed. Entries the mask does not have yet are added as
// enabled, in line with an empty mask meaning all on.
bool CConnDoc::SetTimetableEnabled(int timetable, bool on) {
  if (timetable < 0) return false;
  if (enable_mask_.size() <= static_cast<size_t>(timetable)) enable_mask_.resize(timetable + 1, 1);
  if ((enable_mask_[timetable] != 0) == on) return false;
  enable_mask_[timetable] = on ? 1 : 0;
  return true;
}

// Replaces the options as a whole. The vectors are taken unchecked, so a non-empty enable_mask
// needs an entry for each timetable: IsEnabled indexes it directly.
void CConnDoc::RestoreOptions(CONNPARMS_REC const& parameters,
                              std::vector<unsigned> const& type_masks,
                              std::vector<int> const& fixed_codes_on,
                              std::vector<uint64_t> const& fixed_codes,
                              std::vector<int> const& enable_mask, int direct_only) {
  parameters_.CopyFrom(&parameters);
  type_masks_ = type_masks;
  fixed_codes_on_ = fixed_codes_on;
  fixed_codes_ = fixed_codes;
  enable_mask_ = enable_mask;
  direct_only_ = direct_only;
}

void CConnDoc::SetChangeStations(std::span<const int> timetables, std::span<const int> stations) {
  // The two spans are read as pairs; whatever the longer one has beyond the shorter is dropped.
  // The list of each pair starts as -1.
  size_t count = std::min(timetables.size(), stations.size());
  change_timetables_.assign(timetables.begin(), timetables.begin() + count);
  change_items_.assign(stations.begin(), stations.begin() + count);
  change_lists_.assign(count, -1);
}

bool CConnDoc::HasRailTimetable() const {
  for (int t = 0; t < TimetableCount(); ++t)
    if (Kind(t) == kKindRail) return true;
  return false;
}

bool CConnDoc::HasCityTimetable() const { return CountCityTimetables() > 0; }

int CConnDoc::CountCityTimetables() const {
  int count = 0;
  for (int t = 0; t < TimetableCount(); ++t) count += Kind(t) == kKindCity;
  return count;
}

// With no timetables at all the loop finds nothing against it, so the final count test is what
// makes the answer false.
bool CConnDoc::IsAirOnly() const {
  int count = TimetableCount();
  for (int t = 0; t < count; ++t)
    if (Kind(t) != kKindAir) return false;
  return count > 0;
}

bool CConnDoc::IsPassViaSupported() const {
  for (int t = 0; t < TimetableCount(); ++t)
    if (kernel().QoPassViaSupported(t)) return true;
  return false;
}

bool CConnDoc::HasOwners() const {
  for (int t = 0; t < TimetableCount(); ++t)
    if (IsEnabled(t) && kernel().QoGetOwnersCount(t) > 0) return true;
  return false;
}

bool CConnDoc::HasLineRemarks() const {
  for (int t = 0; t < TimetableCount(); ++t)
    if (IsEnabled(t) && kernel().QoHasLineRem(t)) return true;
  return false;
}

// Compares each timetable with the first in both kind and area. A single-timetable document counts
// as alike whatever else is loaded.
bool CConnDoc::AllTimetablesAlike() const {
  int count = TimetableCount();
  if (single_timetable_ || count <= 1) return true;
  int area0 = 0;
  int kind0 = kernel().QoTrCategory(0, &area0);
  for (int t = 1; t < count; ++t) {
    int area = 0;
    if (kernel().QoTrCategory(t, &area) != kind0 || area != area0) return false;
  }
  return true;
}

// Tells whether the list occurs in enabled timetables of different kinds. Timetables without the
// list are passed over.
bool CConnDoc::IsVirtListMixed(int list_id) const {
  int seen = 0;
  for (int t = 0; t < TimetableCount(); ++t) {
    if (!IsEnabled(t)) continue;
    if (kernel().QoSearchVirtList(t, 0, list_id, {}) < 0) {
      kernel().QoError();
      continue;
    }
    int kind = Kind(t);
    // Kinds other than rail, bus and air do not count towards a mix: a list found in a rail and a
    // city timetable is not mixed, one in rail and bus is.
    if (kind != kKindRail && kind != kKindBus && kind != kKindAir) continue;
    if (seen && seen != kind) return true;
    seen = kind;
  }
  return false;
}

// The result is 0 both for differing kinds and for an empty span.
int CConnDoc::GetCommonCategory(std::span<const int> timetables) const {
  int common = 0;
  for (int t : timetables) {
    int kind = Kind(t);
    if (common && kind != common) return 0;
    common = kind;
  }
  return common;
}

// Gives the span the timetables cover together: the latest creation date, the earliest start and
// the latest end. A timetable without info is left out.
CConnDoc::TimetableDates CConnDoc::GetTimetableDates(std::span<const int> timetables) const {
  TimetableDates dates;
  int created = 0, from = 0, to = 0;
  for (int t : timetables) {
    auto info = kernel().QoQoInfo(t);
    if (!info) {
      kernel().QoError();
      continue;
    }
    int c = DayOf(info->created), f = DayOf(info->data_from), l = DayOf(info->data_to);
    if (c > created) created = c, dates.created = info->created;
    // A day number of 0 stands for no date. It must not win as the earliest start, and in `from`
    // it means that none has been found yet.
    if (f && (!from || f < from)) from = f, dates.data_from = info->data_from;
    if (l > to) to = l, dates.data_to = info->data_to;
  }
  return dates;
}

// ---- Places ----

void CConnDoc::SwapFromTo() {
  std::swap(from_, to_);
  // The list each place was chosen from moves along with it; the two histories stay with their
  // fields.
  std::swap(from_list_id_, to_list_id_);
}

Place const& CConnDoc::place(PlaceField field) const {
  return field == PlaceField::kFrom ? from_ : field == PlaceField::kTo ? to_ : via_;
}

int CConnDoc::list_id(PlaceField field) const {
  return field == PlaceField::kFrom ? from_list_id_
         : field == PlaceField::kTo ? to_list_id_
                                    : via_list_id_;
}

CHistory const& CConnDoc::history(PlaceField field) const {
  return field == PlaceField::kFrom ? from_history_
         : field == PlaceField::kTo ? to_history_
                                    : via_history_;
}

void CConnDoc::SetPlace(PlaceField field, Place const& place) {
  (field == PlaceField::kFrom ? from_ : field == PlaceField::kTo ? to_ : via_) = place;
}

void CConnDoc::SetListId(PlaceField field, int list_id) {
  (field == PlaceField::kFrom ? from_list_id_
   : field == PlaceField::kTo ? to_list_id_
                              : via_list_id_) = list_id;
}

// Only the item is reset, so timetable and list stay as they were. The via field also loses its
// list, which would otherwise still take precedence over the single place.
void CConnDoc::EmptyPlace(PlaceField field) {
  (field == PlaceField::kFrom ? from_ : field == PlaceField::kTo ? to_ : via_).item = -1;
  if (field == PlaceField::kVia) via_list_.clear();
}

void CConnDoc::AddToHistory(PlaceField field, Place const& place) {
  (field == PlaceField::kFrom ? from_history_
   : field == PlaceField::kTo ? to_history_
                              : via_history_)
      .AddPlace(place);
}

void CConnDoc::ResetFrom() {
  from_ = context_.best_preset ? context_.best_preset(*this) : kNoPlace;
}

// Acts only while both ends are empty, so a place already entered is never replaced. The list IDs
// go to a local and the fields keep theirs.
void CConnDoc::TakeFirstBoardPlaces() {
  if (IsPlace(from_) || IsPlace(to_)) return;
  int list = 0;
  from_history_.GetFirst(&from_, &list, nullptr);
  to_history_.GetFirst(&to_, &list, nullptr);
}

void CConnDoc::SetViaList(std::span<const Place> places) {
  // Places beyond kMaxVia are dropped from the end.
  via_list_.assign(places.begin(), places.begin() + std::min<size_t>(places.size(), kMaxVia));
}

// Moves a place to an enabled timetable. They are tried in ascending order, so an enabled one with
// a lower number can take the place over before its own timetable is reached; if its own comes
// first, nothing changes.
void CConnDoc::MapPlaceToEnabled(Place* place, int* list_id) const {
  if (!IsPlace(*place)) return;
  for (int t = 0; t < TimetableCount(); ++t) {
    if (!IsEnabled(t)) continue;
    if (t == place->timetable) return;
    int target = -2;
    int item = kernel().QoMapVirtListItem2(place->timetable, place->list, place->item, t, &target);
    if (item >= 0 && target >= 0) {
      *place = Place{static_cast<unsigned char>(t), static_cast<unsigned char>(target), item};
      return;
    }
    kernel().QoError();
  }
  // No enabled timetable has a counterpart: the place is emptied and its field falls back to the
  // default list. On success the list ID is left alone.
  place->item = -1;
  *list_id = current_global_list_;
}

// Reads the lists for the enabled timetables. With `keep` the places are carried over to them,
// otherwise the fields start afresh with the preset, if any, as From.
void CConnDoc::LoadGlobalLists(bool keep) {
  int default_type = 0;
  int count =
      kernel().QoGlobalLists(mask(), context_.language_letter, &global_lists_, &default_type);
  if (count <= 0) {
    kernel().QoError();
    global_lists_.clear();
  }
  // Has to be set before the places are mapped, since MapPlaceToEnabled falls back to it.
  current_global_list_ = global_lists_.empty() ? -1 : default_type;
  if (keep) {
    MapPlaceToEnabled(&from_, &from_list_id_);
    MapPlaceToEnabled(&to_, &to_list_id_);
    MapPlaceToEnabled(&via_, &via_list_id_);
    std::vector<Place> kept;
    // Works on copies: via places that cannot be mapped drop out, and the rest keep their order.
    for (Place place : via_list_) {
      int ignored = 0;
      MapPlaceToEnabled(&place, &ignored);
      if (IsPlace(place)) kept.push_back(place);
    }
    via_list_ = kept;
    return;
  }
  from_list_id_ = to_list_id_ = via_list_id_ = current_global_list_;
  from_ = to_ = via_ = kNoPlace;
  via_list_.clear();
  if (context_.best_preset) from_ = context_.best_preset(*this);
}

void CConnDoc::AddPlacesToHistory() {
  from_history_.AddPlace(from_);
  to_history_.AddPlace(to_);
  // Several via places go in as one group entry, so they can come back together.
  if (!via_list_.empty()) {
    via_history_.AddPlaceGroup(via_list_);
  } else {
    via_history_.AddPlace(via_);
  }
}

void CConnDoc::ReloadHistories() {
  from_history_.ResolveAll(mask());
  to_history_.ResolveAll(mask());
  via_history_.ResolveAll(mask());
}

// Unlike TakeFirstBoardPlaces this also needs an empty via place, and it takes over the list IDs.
void CConnDoc::TakeFirstHistoryEntries() {
  if (IsPlace(from_) || IsPlace(to_) || IsPlace(via_)) return;
  from_history_.GetFirst(&from_, &from_list_id_, nullptr);
  to_history_.GetFirst(&to_, &to_list_id_, nullptr);
  via_history_.GetFirst(&via_, &via_list_id_, this);
}

void CConnDoc::BuildPlaceRecord(Place const& place, KernelPlaceSet* set, bool expand, int j) {
  AddPlaceRecord(PlaceSource(), place, set, expand, j);
}

void CConnDoc::BuildPlaceRecordsOf(Place const& from_place, Place const& to_place,
                                   Place const& via_place, std::span<const Place> vias,
                                   bool expand) {
  vemo::BuildPlaceRecords(PlaceSource(), from_place, to_place, via_place, vias, expand, &from_set_,
                          &to_set_, &via_set_);
}

PlaceRecordSource CConnDoc::PlaceSource() const {
  return {&kernel(), context_.object_stations, mask(), via_type_value_};
}

void CConnDoc::BuildPlaceRecords(bool expand) {
  BuildPlaceRecordsOf(from_, to_, via_, via_list_, expand);
}

// Uses the places of the last SnapshotQuery, so edits made to the fields since then have no effect
// on these records.
void CConnDoc::BuildPlaceRecordsFromSnapshot(bool expand) {
  BuildPlaceRecordsOf(last_query_.from, last_query_.to, last_query_.via, last_query_.via_list,
                      expand);
}

// The via list takes precedence over the single place. Two names read "A; B" when via_type_value_
// is 1 and "A > B" otherwise; with neither, the text is empty.
std::string CConnDoc::FormatViaText() const {
  auto name = [&](Place const& place) {
    return kernel().QoItemName(place.timetable, place.list,
                               kernel().QoGetLangIndex(place.timetable, context_.language_letter),
                               place.item);
  };
  if (via_list_.empty()) return IsPlace(via_) ? name(via_) : std::string();
  std::string text;
  for (Place const& place : via_list_) {
    if (!text.empty()) text += via_type_value_ == 1 ? "; " : " > ";
    text += name(place);
  }
  return text;
}

// Returns one byte for each item of the target list. The span points into the document's cache and
// holds only until a later call refills it. It is empty unless exactly one timetable is enabled
// and the place is set.
std::span<const uint8_t> CConnDoc::LoadItemStations(Place const& place, bool from_place,
                                                    int target_list) {
  if (GetSingleTimetable() < 0 || !IsPlace(place)) return {};
  int t = place.timetable;
  unsigned type_mask = t < static_cast<int>(type_masks_.size()) ? type_masks_[t] : kDefaultTypeMask;
  if (context_.ActiveOnly()) type_mask &= ~kActiveOnlyBit;
  StationCache& cache = station_cache_;
  // The key covers every input of the kernel call and the Active only setting, so a change in one
  // of them leads to a new query.
  bool same = cache.timetable == t && cache.list == place.list && cache.item == place.item &&
              cache.from == from_place && cache.target == target_list &&
              cache.type_mask == type_mask && cache.active_only == context_.ActiveOnly();
  if (same) return cache.bytes;
  int count = 0;
  if (!kernel().QoVirtListInfo(t, target_list, 0, nullptr, &count, nullptr)) {
    kernel().QoError();
    return {};
  }
  // Has to run before the station query, whose result is to reflect the trains marked here.
  if (context_.ActiveOnly() && context_.mark_invalid_trains) context_.mark_invalid_trains(t);
  const uint8_t* bytes =
      from_place ? kernel().QoStationsFromVL(t, place.item, place.list, target_list, type_mask)
                 : kernel().QoStationsToVL(t, place.item, place.list, target_list, type_mask);
  if (!bytes) {
    kernel().QoError();
    // No place has timetable -1, so the next call cannot match this entry and asks the kernel
    // again.
    cache.timetable = -1;
    return {};
  }
  cache.timetable = t;
  cache.list = place.list;
  cache.item = place.item;
  cache.from = from_place;
  cache.target = target_list;
  cache.type_mask = type_mask;
  cache.active_only = context_.ActiveOnly();
  cache.bytes.assign(bytes, bytes + count);
  return cache.bytes;
}

// ---- Results ----

LastQuery CConnDoc::CurrentQuery() const {
  LastQuery query;
  query.from = from_;
  query.to = to_;
  query.via = via_;
  query.via_list = via_list_;
  query.by_departure = by_departure_;
  query.direct_only = direct_only_;
  query.time = time_;
  query.date = date_;
  query.day_type = day_type_;
  query.weekday_mask = weekday_mask_;
  query.day_type_mode = day_type_mode_;
  query.day = GetQueryDay();
  query.month = GetQueryMonth();
  query.year = GetQueryYear();
  return query;
}

void CConnDoc::SnapshotQuery() { last_query_ = CurrentQuery(); }

// Takes the other document's date fields, or with `result` those its last search ran with, then
// shifts them by `days`. Outside day type mode the day type is passed as -1.
void CConnDoc::CopyDateFrom(CConnDoc const& other, bool result, int days) {
  LastQuery const& last = other.last_query_;
  date_ = result ? last.date : other.date_;
  day_type_ = result ? last.day_type : other.day_type_;
  weekday_mask_ = result ? last.weekday_mask : other.weekday_mask_;
  day_type_mode_ = result ? last.day_type_mode : other.day_type_mode_;
  ShiftSearchDay(&date_, day_type_mode_ ? day_type_ : -1, &weekday_mask_, day_type_mode_, days);
}

// Loads or reloads a connection. `connection` is a position in the kernel's list when 0 or above,
// or a negated ID as KernelRef gives it. If the kernel call fails, `conn` is left untouched.
bool CConnDoc::FillConnection(CConn& conn, int connection) {
  CONNHEAD_REC head;
  std::vector<CONNLEG_REC> legs;
  if (!kernel().QoGetConnection(handle_, connection, &head, &legs)) {
    kernel().QoError();
    return false;
  }
  // Set before the legs are filled, because they are handed the connection and KernelRef reads its
  // ID from here.
  conn.head = head;
  // The same number of legs (a change moved to another station) keeps how
  // each leg is shown.
  if (conn.legs.size() != legs.size()) conn.legs.assign(legs.size(), CConnTr{});
  for (size_t k = 0; k < legs.size(); ++k) {
    conn.legs[k].leg = legs[k];
    conn.legs[k].FillFromKernel(*this, conn);
    // Marks of an earlier fare calculation must go before LoadFare prices the connection again.
    conn.legs[k].fare_marked = false;
  }
  conn.UpdateDerived();
  conn.LoadFare(0);
  return true;
}

namespace {

// Gives 0 when nothing was kept, so adding 1 always yields a group number not yet in use.
int NewestKept(std::vector<std::unique_ptr<CConn>> const& connections) {
  int newest = 0;
  for (auto const& conn : connections) newest = std::max(newest, conn->kept_from);
  return newest;
}

}  // namespace

// Starts the list for a new search: unlocked connections go, locked ones stay behind the new ones.
void CConnDoc::RebuildResults(std::string const& from_text, std::string const& to_text) {
  DeleteUnlockedConnections();
  // Locked connections of the last list share one new number, and older groups keep theirs. With
  // 2, 1 and 0 in the list, the 0 becomes 3.
  int kept = NewestKept(connections_) + 1;
  for (auto& conn : connections_)
    if (conn->kept_from == 0) conn->kept_from = kept;
  int found = kernel().QoGetConnCount(handle_);
  auto at = connections_.begin();
  for (int j = 0; j < found; ++j) {
    auto conn = std::make_unique<CConn>(*this);
    // Must come before FillConnection, as the legs take their dates from this context.
    conn->TakeDateContext();
    if (!FillConnection(*conn, j)) continue;
    conn->from_text = from_text;
    conn->to_text = to_text;
    // Inserting moves the elements, so the position is renewed each time. New connections thus
    // stand at the front in the kernel's order.
    at = connections_.insert(at, std::move(conn)) + 1;
  }
}

// Brings the list in step with the kernel after later or earlier connections were added, keeping
// the objects already there with their marks, locks and view.
void CConnDoc::MergeResults(std::string const& from_text, std::string const& to_text) {
  for (auto& conn : connections_) {
    conn->from_previous = true;
    conn->found_again = false;
  }
  int found = kernel().QoGetConnCount(handle_);
  size_t at = 0;
  for (int j = 0; j < found; ++j) {
    CONNHEAD_REC head;
    // The head is enough to match by ID; the legs are read later, and only for new connections.
    if (!kernel().QoGetConnection(handle_, j, &head, nullptr)) {
      kernel().QoError();
      continue;
    }
    // IDs are compared only within the current handle: a connection kept from an earlier list
    // could have the same number.
    auto same = std::find_if(connections_.begin(), connections_.end(), [&](auto const& conn) {
      return conn->kept_from == 0 && conn->head.id == head.id;
    });
    if (same != connections_.end()) {
      (*same)->found_again = true;
      // New connections go right behind the last one matched. With A and locked B in the window
      // and X, A, Y in the kernel, the list becomes X, A, Y, B; B is then marked as kept.
      at = static_cast<size_t>(same - connections_.begin()) + 1;
      continue;
    }
    auto conn = std::make_unique<CConn>(*this);
    conn->TakeDateContext();
    if (!FillConnection(*conn, -head.id)) continue;
    conn->from_text = from_text;
    conn->to_text = to_text;
    connections_.insert(connections_.begin() + static_cast<std::ptrdiff_t>(at++), std::move(conn));
  }
  // What the kernel no longer holds goes; a locked one stays, but as kept
  // from an earlier list, so that nothing asks the kernel about it again.
  int kept = NewestKept(connections_) + 1;
  // Runs backwards so that erasing does not shift the entries still to be visited. Connections
  // just inserted have from_previous false and are passed over.
  for (size_t i = connections_.size(); i-- > 0;) {
    CConn& conn = *connections_[i];
    if (!conn.from_previous || conn.found_again) continue;
    if (!conn.locked)
      connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(i));
    else if (conn.kept_from == 0)
      conn.kept_from = kept;
  }
}

// Moves the change before leg `leg` to another station and reloads the connection. Leg 0 has no
// change before it and is refused, as are connections kept from earlier lists.
bool CConnDoc::MoveChange(int index, int leg, int station) {
  if (index < 0 || index >= static_cast<int>(connections_.size()) || leg < 1) return false;
  CConn& conn = *connections_[index];
  if (conn.kept_from > 0 || leg >= static_cast<int>(conn.legs.size())) return false;
  // The kernel counts changes from 0, so the one before leg 1 is change 0.
  if (kernel().QoSetConnChangeStation(handle_, conn.KernelRef(), leg - 1, station) == 0) {
    kernel().QoError();
    return false;
  }
  return FillConnection(conn, conn.KernelRef());
}

void CConnDoc::DeleteConnection(int index) {
  if (index < 0 || index >= static_cast<int>(connections_.size())) return;
  // Only the connections of the current search are in the kernel's handle,
  // found there by their ID: the two lists need not be in step.
  if (connections_[index]->kept_from == 0)
    kernel().QoDeleteConnection(handle_, connections_[index]->KernelRef());
  connections_.erase(connections_.begin() + index);
}

MarkTexts CConnDoc::Marks() const {
  // Without settings the mode is the default of a fresh AppSettings.
  int mode = context_.settings ? context_.settings->marks_mode : AppSettings{}.marks_mode;
  return MarkTexts(kernel(), mode, context_.language_letter);
}

void CConnDoc::DeleteAllConnections() { connections_.clear(); }

void CConnDoc::DeleteUnlockedConnections() {
  // Goes backwards so that an erase leaves the indices still to come valid. The kernel is not
  // told, unlike in DeleteConnection.
  for (int i = static_cast<int>(connections_.size()) - 1; i >= 0; --i)
    if (!connections_[i]->locked) connections_.erase(connections_.begin() + i);
}

int CConnDoc::CountMarked() const {
  return static_cast<int>(std::count_if(connections_.begin(), connections_.end(),
                                        [](auto const& c) { return c->marked; }));
}

// Gives the title texts for the marked connections and the one at `index`. Two with the same From
// but To texts "B" and "C" give the From text as it is and "B*"; both are empty when none applies.
void CConnDoc::CollectTitleTexts(int index, std::string* from_text, std::string* to_text) const {
  from_text->clear();
  to_text->clear();
  bool found = false, from_differs = false, to_differs = false;
  for (int i = 0; i < static_cast<int>(connections_.size()); ++i) {
    CConn const& conn = *connections_[i];
    if (!conn.marked && i != index) continue;
    if (!found) {
      *from_text = conn.from_text;
      *to_text = conn.to_text;
      found = true;
      continue;
    }
    from_differs |= conn.from_text != *from_text;
    to_differs |= conn.to_text != *to_text;
  }
  // The asterisks are added after the loop, since the texts are still being compared with the
  // later connections there.
  if (from_differs) *from_text += '*';
  if (to_differs) *to_text += '*';
}

// Checks a change time against the minimum, which is itself allowed: with a minimum of 5, 5 passes
// and 4 does not. An invalid timetable is refused.
bool CConnDoc::IsChangeTimeAllowed(int timetable, int station, int minute, int value) {
  CONNPARMS_REC const& rec = parameters_.rec();
  if (timetable < 0 || timetable >= TimetableCount()) return false;
  // A timetable flagged for default times uses the kernel's minimum for this station and minute;
  // the others use their own fixed value. If there is no table of minimum times, any value passes.
  if (rec.default_min_times && rec.default_min_times[timetable])
    return value >= kernel().QoGetDefaultMinTimeExt(timetable, station, minute);
  return !rec.min_change_times || value >= rec.min_change_times[timetable];
}

// Hands the stored codes and their switches to the kernel; the document's own choice is not
// changed by `on`.
void CConnDoc::SetFixedCodes(bool on) {
  ApplyFixedCodes(kernel(), fixed_codes_on_, fixed_codes_, on);
}

}  // namespace vemo
