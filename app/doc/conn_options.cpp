/*
 * Moves the options of a connection search between the document and the pages of its option
 * sheets. Load copies the document's values into a page, Validate gives 0 or the number of a
 * message, and Save writes the page back. Values of the parameter record go through
 * ChangeParameters, which edits a copy and hands it over whole; type masks, fixed codes and
 * enabled timetables have setters of their own in the document. ConnDocCopy and
 * TimetableEntriesCopy keep earlier values for putting back, and ApplyParameters passes the
 * document's record to the kernel.
 */
#include "conn_options.h"

#include <algorithm>

#include "shell/text_formats.h"
#include "shell/timetable_kinds.h"

namespace vemo {
namespace {

// The application's parameters, every document's defaults.
const CONNPARMS_REC& DefaultRecord(CConnDoc& doc) {
  // The record of the context wins; the kernel's own is used where the context has none.
  const CONNPARMS_REC* app = doc.context().app_parameters;
  return app ? *app : *doc.kernel().QoGetConnectionParms();
}

NumberValue Number(int value, int minimum, int maximum) {
  // std::clamp needs a lower bound no greater than the upper one, which the inner max ensures when
  // the limits cross: Number(5, 3, 1) clamps between 3 and 3 and gives 3.
  return {std::clamp(value, minimum, std::max(minimum, maximum)), minimum, maximum};
}

template <size_t N>
int Nearest(std::array<std::string_view, N> const& entries, int value, EntryRule rule) {
  return NearestEntry(entries, value, rule);
}

// The value of a selected entry, or `stored` without a selection.
template <size_t N>
int Selected(std::array<std::string_view, N> const& entries, int index, int stored,
             EntryRule rule) {
  return index >= 0 && index < static_cast<int>(N) ? EntryValue(entries[index], rule) : stored;
}

// An entry of a per-timetable array, null when the record has none.
int* Entry(int* array, int timetable) { return array ? array + timetable : nullptr; }

std::string TypeName(CConnDoc& doc, int timetable, int type, int language) {
  std::string abbreviation, description;
  doc.kernel().QoTrTypeInfo(timetable, language, type, &abbreviation, &description);
  // The abbreviation stands in for a type without a description.
  return description.empty() ? abbreviation : description;
}

}  // namespace

std::string TimetableName(IKernel& kernel, int timetable, char language_letter) {
  auto info = kernel.QoQoInfo(timetable);
  if (!info) {
    kernel.QoError();
    return {};
  }
  // An unknown language comes back negative and is taken as index 0, so that the cast cannot turn
  // it into a huge number. An index past the names falls back to the first one: index 2 with two
  // names shows names[0].
  size_t language =
      static_cast<size_t>(std::max(kernel.QoGetLangIndex(timetable, language_letter), 0));
  if (language < info->names.size()) return info->names[language];
  return info->names.empty() ? std::string() : info->names[0];
}

// ---- "Spojení" ----

ConnectionPage ConnectionPage::Load(CConnDoc& doc) {
  CONNPARMS_REC const& rec = doc.parameters().rec();
  ConnectionPage page;
  page.direct_only = doc.direct_only() ? 1 : 0;
  page.stops_in_via = rec.stops_in_via != 0;
  page.beds = rec.use_beds;
  page.prefer_trains = rec.prefer_trains != 0;
  page.auto_strategy = rec.auto_strategy != 0;
  page.low_floor = rec.low_floor_only != 0;
  // Without this support the box is shown checked and disabled. That is display only: Save sees
  // via_enabled false and writes the default instead of the shown value.
  if (!doc.IsPassViaSupported()) {
    page.stops_in_via = true;
    page.via_enabled = false;
  }
  page.beds_shown = doc.HasRailTimetable();
  int offered = 0;
  doc.kernel().QoGetPrefereTrains(&offered);
  page.preference_shown = offered != 0;
  // Works like the box above: the page shows it off and disabled, and Save stores the default.
  if (!doc.kernel().QoLowDeckConnAvail()) {
    page.low_floor = false;
    page.low_floor_enabled = false;
  }
  return page;
}

void ConnectionPage::Save(CConnDoc& doc) const {
  // The defaults serve the options whose control was hidden or disabled on the page. The beds need
  // no such case, since Load took them from the record whether shown or not.
  CONNPARMS_REC const& defaults = DefaultRecord(doc);
  doc.SetDirectOnly(direct_only);
  ChangeParameters(doc, [&](CONNPARMS_REC& rec) {
    rec.use_beds = beds;
    rec.auto_strategy = auto_strategy;
    rec.stops_in_via = via_enabled ? stops_in_via : defaults.stops_in_via;
    rec.prefer_trains = preference_shown ? prefer_trains : defaults.prefer_trains;
    rec.low_floor_only = low_floor_enabled ? low_floor : defaults.low_floor_only;
  });
}

// ---- "Parametry" ----

ParametersPage ParametersPage::Load(CConnDoc& doc) {
  CONNPARMS_REC const& rec = doc.parameters().rec();
  CONNPARMSLIMITS_REC limits = doc.kernel().QoGetConnectionParmsLimits();
  ParametersPage page;
  // A stored value outside a field's range is shown at the nearer end, so
  // that what OK saves is what the field showed.
  page.max_changes = Number(rec.max_changes, limits.max_changes_low, limits.max_changes_high);
  // The record counts in units 60 times smaller than the field, and the division drops the rest:
  // 90 shows as 1 and is saved as 60. Changes are capped at 12 even where the kernel allows more,
  // so a limit of 1440 gives 12 here and 24 for the direct interval.
  page.interval_changes = Number(rec.window_changes / 60, limits.window_low / 60,
                                 std::min(limits.window_high / 60, 12));
  page.retries_changes = Number(rec.retries_changes, 0, limits.retries_high);
  page.interval_direct =
      Number(rec.window_direct / 60, limits.window_low / 60, limits.window_high / 60);
  page.retries_direct = Number(rec.retries_direct, 0, limits.retries_high);
  page.deviation_percent =
      Nearest(kDeviationPercentEntries, rec.delta_max_percent, EntryRule::kNumber);
  page.deviation_kilometres =
      Nearest(kDeviationKilometreEntries, rec.delta_max_metres / 1000, EntryRule::kNumber);
  page.walk = Nearest(kWalkEntries, rec.arc_length, EntryRule::kNumber);
  page.walk_city = Nearest(kWalkEntries, rec.arc_length_city, EntryRule::kNumber);
  page.walk_ends = Nearest(kWalkEndEntries, rec.arc_length_from, EntryRule::kNumber);
  page.same_name_walks = rec.limit_walk_arcs != 0;
  page.deviation_kind = rec.delta_max_type;
  // One timetable with distances is enough to enable the deviation; a timetable without info is
  // passed over.
  page.deviation_enabled = false;
  for (int t = 0; t < doc.kernel().QoQoCount(); ++t) {
    auto info = doc.kernel().QoQoInfo(t);
    if (info && info->has_distances) page.deviation_enabled = true;
  }
  page.walk_city_shown = doc.kernel().QoHasLinkedCity() != 0;
  return page;
}

void ParametersPage::Save(CConnDoc& doc) const {
  ChangeParameters(doc, [&](CONNPARMS_REC& rec) {
    rec.max_changes = max_changes.value;
    rec.window_changes = interval_changes.value * 60;
    rec.retries_changes = retries_changes.value;
    rec.window_direct = interval_direct.value * 60;
    rec.retries_direct = retries_direct.value;
    rec.delta_max_percent = Selected(kDeviationPercentEntries, deviation_percent,
                                     rec.delta_max_percent, EntryRule::kNumber);
    // Selected falls back to 0 here, so without this check a field with no selection would store 0
    // metres. Skipping it keeps the stored metres exactly, with no rounding to kilometres.
    if (deviation_kilometres >= 0)
      rec.delta_max_metres =
          Selected(kDeviationKilometreEntries, deviation_kilometres, 0, EntryRule::kNumber) * 1000;
    rec.arc_length = Selected(kWalkEntries, walk, rec.arc_length, EntryRule::kNumber);
    rec.arc_length_city =
        Selected(kWalkEntries, walk_city, rec.arc_length_city, EntryRule::kNumber);
    // One field serves both ends of the journey. Load shows the value of arc_length_from, and a
    // selection writes it to both; without one the two stay as they are, even if they differ.
    if (walk_ends >= 0)
      rec.arc_length_from = rec.arc_length_to =
          Selected(kWalkEndEntries, walk_ends, rec.arc_length_from, EntryRule::kNumber);
    rec.limit_walk_arcs = same_name_walks;
    rec.delta_max_type = deviation_kind;
  });
}

// ---- "Další parametry" ----

ChangeTimesPage ChangeTimesPage::Load(CConnDoc& doc, int timetable) {
  CONNPARMS_REC const& rec = doc.parameters().rec();
  IKernel& kernel = doc.kernel();
  ChangeTimesPage page;
  page.timetable = timetable;
  // The record may lack any of these arrays. Its field then keeps the page's initial value, and
  // Save skips it too.
  if (int* max = Entry(rec.max_change_times, timetable))
    page.max_change = Nearest(kMaxChangeEntries, *max, EntryRule::kMinutes);
  if (int* min = Entry(rec.min_change_times, timetable))
    page.min_change = Nearest(kMinChangeEntries, *min, EntryRule::kMinutes);
  if (int* penalty = Entry(rec.change_penalties, timetable))
    page.penalty = Nearest(kChangePenaltyEntries, *penalty, EntryRule::kMinutes);
  int* standard = Entry(rec.default_min_times, timetable);
  // The box is the reverse of the stored number: 0 checks it, anything else or a missing array
  // leaves it unchecked. Save turns it round again.
  page.set_minimum = standard && *standard == 0 ? 1 : 0;
  auto info = kernel.QoQoInfo(timetable);
  if (!info) kernel.QoError();
  page.standard_enabled = info && info->has_change_times;
  // The table takes the kernel's support, the array of tables and this timetable's own table. Save
  // depends on this flag as well and looks at the pointers again.
  page.penalty_table = kernel.QoChangeTypePenalSupported(timetable) != 0 && rec.penalty_tables &&
                       rec.penalty_tables[timetable];
  if (!page.penalty_table) return page;
  int n = std::max(kernel.QoTrTypeCount(timetable), 0);
  int language = kernel.QoGetLangIndex(timetable, doc.context().language_letter);
  page.type_count = n;
  for (int type = 0; type < n; ++type)
    page.type_names.push_back(TypeName(doc, timetable, type, language));
  // The square table is laid out row by row: with three types, the change from type 1 to type 2
  // lands at index 1 * 3 + 2 = 5. Save counts on this order.
  unsigned char** rows = rec.penalty_tables[timetable];
  for (int from = 0; from < n; ++from)
    for (int to = 0; to < n; ++to) page.pair_penalties.push_back(rows[from][to]);
  return page;
}

// Compares what Save would store: the selected entries, or the stored values where nothing is
// selected, or 0 without an array. A maximum of 10 against a minimum of 15 gives the message,
// while equal times pass.
int ChangeTimesPage::Validate(CConnDoc const& doc) const {
  CONNPARMS_REC const& rec = doc.parameters().rec();
  int* stored_max = Entry(rec.max_change_times, timetable);
  int* stored_min = Entry(rec.min_change_times, timetable);
  int max =
      Selected(kMaxChangeEntries, max_change, stored_max ? *stored_max : 0, EntryRule::kMinutes);
  int min =
      Selected(kMinChangeEntries, min_change, stored_min ? *stored_min : 0, EntryRule::kMinutes);
  return max < min ? kMsgMinAboveMax : 0;
}

void ChangeTimesPage::Save(CConnDoc& doc) const {
  ChangeParameters(doc, [&](CONNPARMS_REC& rec) {
    if (int* max = Entry(rec.max_change_times, timetable); max && max_change >= 0)
      *max = Selected(kMaxChangeEntries, max_change, *max, EntryRule::kMinutes);
    if (int* min = Entry(rec.min_change_times, timetable); min && min_change >= 0)
      *min = Selected(kMinChangeEntries, min_change, *min, EntryRule::kMinutes);
    if (int* value = Entry(rec.change_penalties, timetable); value && penalty >= 0)
      *value = Selected(kChangePenaltyEntries, penalty, *value, EntryRule::kMinutes);
    if (int* standard = Entry(rec.default_min_times, timetable)) *standard = set_minimum == 0;
    // This leaves the lambda alone; the times written above are still handed to the document by
    // ChangeParameters.
    if (!penalty_table || !rec.penalty_tables || !rec.penalty_tables[timetable]) return;
    unsigned char** rows = rec.penalty_tables[timetable];
    // Undoes the layout of Load: with three types, index 5 goes to row 5 / 3 = 1, column 5 % 3 =
    // 2. Cells hold one byte, so 300 is stored as 255 and does not wrap to 44. An empty list skips
    // the loop, and with it the division by type_count.
    for (size_t r = 0; r < pair_penalties.size(); ++r)
      rows[r / type_count][r % type_count] =
          static_cast<unsigned char>(std::clamp(pair_penalties[r], 0, 255));
  });
}

std::string ChangeTimesPage::PenaltyText(int minutes) { return FormatDuration(minutes, true, 0); }

// ---- "Prostředky" ----

MeansPage MeansPage::Load(CConnDoc& doc, int timetable) {
  IKernel& kernel = doc.kernel();
  MeansPage page;
  page.timetable = timetable;
  page.rail = kernel.QoTrCategory(timetable, nullptr) == kKindRail;
  page.single_document = doc.single_timetable();
  std::string letters;
  page.codes_offered = !doc.single_timetable() && kernel.QoFCConn(timetable, &letters) > 0;
  // The three arrays are indexed alike but sized separately, so the timetable must lie within
  // each. Otherwise the page shows the default mask and no chosen codes.
  bool in_arrays = timetable >= 0 && timetable < static_cast<int>(doc.type_masks().size()) &&
                   timetable < static_cast<int>(doc.fixed_codes_on().size()) &&
                   timetable < static_cast<int>(doc.fixed_codes().size());
  // Loading changes the document here: a timetable that offers no codes has its code filter
  // switched off.
  if (!page.codes_offered && in_arrays) doc.SetFixedCodesOn(timetable, false);
  kernel.QoError();
  unsigned mask = in_arrays ? doc.type_masks()[timetable] : CConnDoc::kDefaultTypeMask;
  int language = kernel.QoGetLangIndex(timetable, doc.context().language_letter);
  int n = std::max(kernel.QoTrTypeCount(timetable), 0);
  for (int type = 0; type < n; ++type) {
    page.type_names.push_back(TypeName(doc, timetable, type, language));
    // Bit i of the mask stands for type i, so a mask of 5 checks types 0 and 2. The test for 32
    // comes first because a shift by the full width is undefined; later types show unchecked.
    page.types.push_back(type < 32 && (mask >> type) & 1u);
  }
  page.variants = (mask & kTrainVariantsBit) != 0;
  page.direct_coaches = (mask & kDirectCoachesBit) != 0;
  if (!page.codes_offered) return page;
  page.code_filter = in_arrays && doc.fixed_codes_on()[timetable] != 0;
  uint64_t codes = in_arrays ? doc.fixed_codes()[timetable] : 0;
  for (size_t i = 0; i < letters.size(); ++i) {
    // A letter that names a code of the timetable shows the code's name;
    // any other shows itself.
    std::string name;
    if (!kernel.QoFCValueExt(timetable, -1, static_cast<unsigned char>(letters[i]), language, &name,
                             nullptr, nullptr) ||
        name.empty()) {
      kernel.QoError();
      name = letters.substr(i, 1);
    }
    page.code_names.push_back(name);
    // A code's bit is its position among the letters, not the letter itself. Save goes by the same
    // positions.
    page.codes.push_back(i < 64 && (codes >> i) & 1u);
  }
  return page;
}

int MeansPage::Validate() const {
  // Codes are checked before types, so their message wins when both lists are unchecked. An empty
  // list counts as nothing chosen.
  if (codes_offered && code_filter && std::none_of(codes.begin(), codes.end(), std::identity()))
    return kMsgNoFixedCode;
  // A list the user cannot change is taken as it is.
  if (TypesChangeable() && std::none_of(types.begin(), types.end(), std::identity()))
    return kMsgNoMeans;
  return 0;
}

void MeansPage::Save(CConnDoc& doc) const {
  if (timetable < 0 || timetable >= static_cast<int>(doc.type_masks().size())) return;
  // The span needs bools that lie side by side in memory, which a plain array gives. Rows past the
  // 32nd have no bit and are left out.
  bool chosen[32] = {};
  size_t rows = std::min<size_t>(types.size(), 32);
  for (size_t i = 0; i < rows; ++i) chosen[i] = types[i];
  TypeMaskChoice choice{std::span<const bool>(chosen, rows), rail, single_document, variants,
                        direct_coaches};
  // The stored mask goes in beside the choice, so this has to read it before SetTypeMask replaces
  // it.
  doc.SetTypeMask(timetable, SaveTypeMask(doc.type_masks()[timetable], choice));
  if (!codes_offered) return;
  doc.SetFixedCodesOn(timetable, code_filter);
  if (timetable >= static_cast<int>(doc.fixed_codes().size())) return;
  // Starts from the stored mask, so that bits beyond the offered codes survive: 1010 in binary
  // with the first code on and the second off becomes 1001.
  uint64_t mask = doc.fixed_codes()[timetable];
  for (size_t i = 0; i < codes.size() && i < 64; ++i) {
    uint64_t bit = uint64_t{1} << i;
    mask = codes[i] ? mask | bit : mask & ~bit;
  }
  doc.SetFixedCodes(timetable, mask);
}

// ---- "Jízdní řády" ----

TimetablesPage TimetablesPage::Load(CConnDoc& doc) {
  TimetablesPage page;
  page.single_document = doc.single_timetable();
  int count = doc.kernel().QoQoCount();
  for (int t = 0; t < count; ++t) {
    page.names.push_back(TimetableName(doc.kernel(), t, doc.context().language_letter));
    page.checked.push_back(doc.IsEnabled(t));
  }
  // With several timetables this is just the starting row, or -1 for an empty list; with a single
  // one it is the choice itself, which Validate and Save read.
  page.selected = page.single_document ? doc.current_timetable() : (count > 0 ? 0 : -1);
  return page;
}

int TimetablesPage::Validate() const {
  if (single_document) return selected >= 0 ? 0 : kMsgChooseTimetable;
  return std::any_of(checked.begin(), checked.end(), std::identity()) ? 0 : kMsgNoTimetable;
}

bool TimetablesPage::Save(CConnDoc& doc) const {
  if (single_document) {
    // Choosing the current timetable again is no change, and the document is left alone.
    if (selected < 0 || selected == doc.current_timetable()) return false;
    doc.SelectTimetable(selected);
    return true;
  }
  // The |= evaluates its right side on each turn, so the later timetables are set too once one has
  // changed; a short-circuiting || would stop there.
  bool changed = false;
  for (size_t t = 0; t < checked.size(); ++t)
    changed |= doc.SetTimetableEnabled(static_cast<int>(t), checked[t]);
  return changed;
}

// ---- The sheets ----

ConnDocCopy::ConnDocCopy(CConnDoc const& doc)
    : parameters_(doc.kernel()),
      type_masks_(doc.type_masks()),
      fixed_codes_on_(doc.fixed_codes_on()),
      fixed_codes_(doc.fixed_codes()),
      enable_mask_(doc.enable_mask()),
      direct_only_(doc.direct_only()) {
  parameters_.CopyFrom(&doc.parameters().rec());
}

void ConnDocCopy::Restore(CConnDoc& doc) const {
  doc.RestoreOptions(parameters_.rec(), type_masks_, fixed_codes_on_, fixed_codes_, enable_mask_,
                     direct_only_);
}

TimetableEntriesCopy::TimetableEntriesCopy(CConnDoc const& doc, int timetable)
    : timetable_(timetable) {
  if (timetable < 0) return;
  size_t t = static_cast<size_t>(timetable);
  // The assignment inside the condition is meant: each flag remembers whether its array had an
  // entry for the timetable. Restore then writes back just those, since the arrays can differ in
  // length.
  if ((has_type_mask_ = t < doc.type_masks().size())) type_mask_ = doc.type_masks()[t];
  if ((has_code_filter_ = t < doc.fixed_codes_on().size())) code_filter_ = doc.fixed_codes_on()[t];
  if ((has_codes_ = t < doc.fixed_codes().size())) codes_ = doc.fixed_codes()[t];
}

void TimetableEntriesCopy::Restore(CConnDoc& doc) const {
  if (has_type_mask_) doc.SetTypeMask(timetable_, type_mask_);
  if (has_code_filter_) doc.SetFixedCodesOn(timetable_, code_filter_ != 0);
  if (has_codes_) doc.SetFixedCodes(timetable_, codes_);
}

// The callback runs between saving and restoring the timetable mask, so which timetables are
// enabled comes out as it went in, while other options it sets stay set.
void ShowDefaults(CConnDoc& doc, std::function<void()> const& load_pages) {
  doc.SaveTimetableMask();
  load_pages();
  doc.RestoreTimetableMask();
}

// Shows the defaults for one timetable without losing the options of the others. The order
// matters: the old state is copied first, the timetable's new entries are picked up after the
// pages have loaded, and they go back last, because the full restore would overwrite them. The
// parameter record returns to its old values, as the entries cover the type mask, the code filter
// and the codes alone.
void ShowTimetableDefaults(CConnDoc& doc, int timetable, std::function<void()> const& load_pages) {
  ConnDocCopy kept(doc);
  ShowDefaults(doc, load_pages);
  // Its own entries keep the defaults until OK or Cancel.
  TimetableEntriesCopy defaults(doc, timetable);
  kept.Restore(doc);
  defaults.Restore(doc);
}

// The callback gets a copy filled with the present values, so fields it does not touch keep
// theirs. The document takes the result in one step, after the callback has returned.
void ChangeParameters(CConnDoc& doc, std::function<void(CONNPARMS_REC&)> const& change) {
  ConnParms changed(doc.kernel());
  changed.CopyFrom(&doc.parameters().rec());
  change(changed.rec());
  doc.SetParameters(changed.rec());
}

// Returns 0 when the kernel accepts the record and its error number otherwise. The settings are
// marked as changed in both cases.
int ApplyParameters(CConnDoc& doc) {
  int error = 0;
  if (doc.kernel().QoSetConnectionParms(&doc.parameters().rec()) != 0)
    error = doc.kernel().QoError();
  doc.MarkSettingsChanged();
  return error;
}

}  // namespace vemo
