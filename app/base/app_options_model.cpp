/*
 * Moves option values between their owners (the kernel, the settings, the timetables and the
 * profile) and plain page or row records that can be edited freely. Day-remark options are loaded
 * into a page and later applied, with the kernel read before and after to tell whether anything
 * really changed. Colour rows are built from the settings and timetables, may be reset, and are
 * then saved; a row finds its way back by its kind or its slot, so those two must survive editing.
 * The marks functions work on the settings alone.
 */
#include "app_options_model.h"

#include <algorithm>
#include <string>

#include "shell/profile.h"
#include "shell/string_table.h"

namespace vemo {
namespace {

constexpr int kColors = 4059;

// The application's colours: the row's kind, text, picture, profile value
// and default.
struct GlobalColour {
  int kind;
  int text_id;
  int image;
  int value_id;
  uint32_t AppSettings::*field;
  uint32_t fallback;
};
// Table order is also row order, and the kind is the key for GlobalOf, so it must stay unique.
constexpr GlobalColour kGlobalColours[] = {
    {5, 230, 5, 4060, &AppSettings::date_colour, 0x0000FF},
    {0, 240, 9, 4103, &AppSettings::opposite_route_colour, 0xFF0000},
    {100, 245, 9, 4107, &AppSettings::arrdep_colour, 0x808080},
    {6, 412, 9, 4115, &AppSettings::alt_line_colour, 0xEEEEEE},
};

// Gives a pointer into the constant table, or null for a kind it lacks, which callers must test.
GlobalColour const* GlobalOf(int kind) {
  for (GlobalColour const& colour : kGlobalColours)
    if (colour.kind == kind) return &colour;
  return nullptr;
}

}  // namespace

DateRemarkOptions ReadDateRemarkOptions(IKernel& kernel) {
  DateRemarkOptions options;
  kernel.QoGetDateRemOptions(&options.from_base_day, &options.limit, &options.max_days);
  return options;
}

DateRemarkPage DateRemarkPage::Load(DateRemarkOptions const& options) {
  DateRemarkPage page;
  page.from_choice = options.from_base_day ? 1 : 0;
  page.to_choice = options.limit ? 1 : 0;
  // A kernel value of 999 shows as 300; stored_days remembers the 999.
  page.days = std::clamp(options.max_days, kMinDays, kMaxDays);
  page.stored_days = options.max_days;
  return page;
}

bool DateRemarkPage::Apply(IKernel& kernel) const {
  DateRemarkOptions before = ReadDateRemarkOptions(kernel);
  // If the field still shows the clamped number, the stored one goes back: loaded 999, shown 300,
  // sent 999. A change to 299 sends 299.
  int max_days = days == std::clamp(stored_days, kMinDays, kMaxDays) ? stored_days : days;
  DateRemarkOptions chosen{from_choice, to_choice, max_days};
  if (chosen == before) return false;
  kernel.QoSetDateRemOptions(chosen.from_base_day, chosen.limit, chosen.max_days);
  // The kernel keeps a number it does not take: that is no change.
  return ReadDateRemarkOptions(kernel) != before;
}

std::vector<ColourItem> LoadColourItems(AppSettings const& settings,
                                        std::vector<TimetableSupport> const& supports,
                                        IKernel& kernel, char language_letter) {
  std::vector<ColourItem> items;
  for (GlobalColour const& colour : kGlobalColours)
    items.push_back({true, 0, colour.kind, 0, settings.*colour.field,
                     std::string(LoadResString(colour.text_id)), colour.image});
  for (TimetableSupport const& support : supports) {
    int timetable = support.timetable();
    // Language indexes belong to one timetable, so the letter is looked up again for each.
    int language = kernel.QoGetLangIndex(timetable, language_letter);
    auto const& types = support.train_types();
    for (size_t type = 0; type < types.size(); ++type) {
      int slot = types[type].slot;
      // Types without a slot get no row, and a slot already listed, even by an earlier timetable,
      // keeps its first row.
      if (slot <= 0 || std::any_of(items.begin(), items.end(), [slot](ColourItem const& item) {
            return !item.global && item.slot == slot;
          }))
        continue;
      std::string abbreviation, description;
      kernel.QoTrTypeInfo(timetable, language, static_cast<int>(type), &abbreviation, &description);
      items.push_back({false, timetable, static_cast<int>(type), slot,
                       support.Colour(static_cast<int>(type)),
                       description.empty() ? abbreviation : description, -1});
    }
  }
  return items;
}

void ResetColourItems(std::vector<ColourItem>& items,
                      std::vector<TimetableSupport> const& supports) {
  for (ColourItem& item : items) {
    if (item.global) {
      if (GlobalColour const* colour = GlobalOf(item.kind)) item.colour = colour->fallback;
      continue;
    }
    // In a slot row the kind is a type index, which means something only in the timetable that
    // named the row.
    for (TimetableSupport const& support : supports)
      if (support.timetable() == item.timetable) item.colour = support.DefaultColour(item.kind);
  }
}

void SaveColourItems(std::vector<ColourItem> const& items, AppSettings& settings,
                     std::vector<TimetableSupport>& supports, Profile* profile) {
  for (ColourItem const& item : items) {
    int value = static_cast<int>(item.colour);
    if (item.global) {
      GlobalColour const* colour = GlobalOf(item.kind);
      if (!colour) continue;
      settings.*colour->field = item.colour;
      if (profile) profile->WriteProfileIntIds(kColors, colour->value_id, value);
      continue;
    }
    // The row stands for the whole slot, so types that were skipped while loading are recoloured
    // here too.
    for (TimetableSupport& support : supports) {
      auto const& types = support.train_types();
      for (size_t type = 0; type < types.size(); ++type)
        if (types[type].slot == item.slot) support.SetColour(static_cast<int>(type), item.colour);
    }
    // Slot 12 is stored under the key "12".
    if (profile) profile->WriteProfileIntKeyText(kColors, std::to_string(item.slot), value);
  }
}

int DefaultMarksMode(AppSettings const& settings) { return settings.symbol_font ? 2 : 1; }

bool ApplyMarksChoice(AppSettings& settings, int mode) {
  // The symbol font mode is refused before anything is written, so a false result leaves the
  // settings untouched.
  if (mode == 2 && !settings.symbol_font) return false;
  if (mode == settings.marks_mode) return false;
  settings.marks_mode = mode;
  settings.remarks_changed = true;
  return true;
}

}  // namespace vemo
