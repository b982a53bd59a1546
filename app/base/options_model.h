#pragma once
// What the option sheets decide without a window: the tab the page-switch
// keys go to, the tab a click on a status pane opens, the values of the
// pages' combo boxes (kept in their item texts) and the entry that shows a
// stored value, and the type mask the means page saves.
#include <array>
#include <span>
#include <string_view>

namespace vemo {

// The tab after (or, backward, before) `current` among `count`, around at
// either end.
int NextTab(int current, int count, bool backward);

// The connection sheet's tab for a status pane the user clicked: 45000 the
// parameters, 45002 and 45007 the further parameters, 45005 the means.
// Any other pane leaves `current`.
int TabForIndicator(int pane_id, int current);

// How an item text of a combo box gives its value.
enum class EntryRule {
  // The number at the start; a text that begins with "(" stands for -1.
  kNumber,
  // The number at the start, in minutes: hours ("1 hod") unless the text
  // says "min".
  kMinutes,
};
int EntryValue(std::string_view text, EntryRule rule);
// The entry whose value is nearest `value`, the first of equally near
// ones; -1 for no entries.
int NearestEntry(std::span<const std::string_view> entries, int value, EntryRule rule);

// The value lists of the connection pages' combo boxes.
// Parameters: the deviation in percent and in kilometres, the walking link
// (also in city transport) and the one at the start and end.
inline constexpr std::array<std::string_view, 9> kDeviationPercentEntries = {
    "0 %", "10 %", "25 %", "50 %", "75 %", "100 %", "150 %", "200 %", "250 %"};
inline constexpr std::array<std::string_view, 12> kDeviationKilometreEntries = {
    "0 km",  "1 km",  "3 km",   "5 km",   "10 km",  "25 km",
    "50 km", "75 km", "100 km", "200 km", "300 km", "500 km"};
inline constexpr std::array<std::string_view, 7> kWalkEntries = {
    "0 min", "5 min", "10 min", "20 min", "30 min", "45 min", "60 min"};
inline constexpr std::array<std::string_view, 8> kWalkEndEntries = {
    "(není)", "0 min", "5 min", "10 min", "20 min", "30 min", "45 min", "60 min"};
// Change times of one timetable: the longest and the shortest change, the
// penalty per change, and the penalty of a change between two train types.
inline constexpr std::array<std::string_view, 11> kMaxChangeEntries = {
    "10 min", "20 min", "30 min", "45 min", "1 hod", "2 hod",
    "4 hod",  "6 hod",  "8 hod",  "12 hod", "18 hod"};
inline constexpr std::array<std::string_view, 10> kMinChangeEntries = {
    "0 min", "1 min", "2 min", "3 min", "4 min", "5 min", "10 min", "20 min", "30 min", "1 hod"};
inline constexpr std::array<std::string_view, 7> kChangePenaltyEntries = {
    "0 min", "5 min", "10 min", "15 min", "30 min", "1 hod", "2 hod"};
inline constexpr std::array<std::string_view, 10> kPairPenaltyEntries = {
    "0 min", "1 min", "2 min", "3 min", "5 min", "7 min", "10 min", "15 min", "20 min", "30 min"};

// Type-word bits the means page looks after: the train variants and the
// direct coaches (which only a rail timetable's own windows choose), and
// the bit it never sets nor clears.
inline constexpr unsigned kTrainVariantsBit = 1u << 28;
inline constexpr unsigned kDirectCoachesBit = 1u << 27;
inline constexpr unsigned kKeptTypeBit = 1u << 26;

// The type mask the means page saves over `mask`: every bit set but the
// kept one, then bit i from type row i; a timetable that is not rail has
// variants and direct coaches, so has a rail timetable in the connection
// window; a rail timetable's own window takes them from its checks. With
// fewer than two rows the list cannot be changed: a single type stays
// allowed.
struct TypeMaskChoice {
  std::span<const bool> types;
  bool rail = false;
  bool single_document = false;
  bool variants = true, direct_coaches = true;
};
unsigned SaveTypeMask(unsigned mask, TypeMaskChoice const& choice);

}  // namespace vemo
