#pragma once
// The program-wide option dialogs without their windows: how the running
// days of trains are worded (the kernel keeps those options), the display
// colours with the colours of the train types' colour slots, and how
// marked parts of remarks are formatted.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/app_settings.h"
#include "shell/timetable_support.h"
#include "kernel.h"

namespace vemo {

class Profile;

// The three day-remark options as the kernel keeps them.
struct DateRemarkOptions {
  int from_base_day = 0;  // 1: only restrictions still to come
  int limit = 0;          // 1: only for a number of days
  int max_days = 0;
  bool operator==(DateRemarkOptions const&) const = default;
};
DateRemarkOptions ReadDateRemarkOptions(IKernel& kernel);

// "Datumové poznámky": the two choices and the days.
struct DateRemarkPage {
  // The field offers 0..300 days; the kernel takes 1..999 and keeps its
  // number for a 0, taking the two choices alone.
  static constexpr int kMinDays = 0, kMaxDays = 300;
  int from_choice = 0, to_choice = 0;
  int days = kMinDays;  // within the field's range
  // The number it was loaded from, which stays when the field still shows
  // it (the kernel starts with none).
  int stored_days = 0;

  // From the kernel, or (defaults) from the application's defaults.
  static DateRemarkPage Load(DateRemarkOptions const& options);
  // Hands the options to the kernel when they differ from its own; true
  // when the kernel's options changed by it.
  bool Apply(IKernel& kernel) const;
};

// One row of the colours dialog: a colour of the application, or the
// colour of a colour slot of train types (named after the first type that
// uses it).
struct ColourItem {
  bool global = true;
  int timetable = 0;    // slot rows: the timetable of the type that names the row
  int kind = 0;         // global rows 5, 0, 100, 6; slot rows the type
  int slot = 0;         // slot rows: above 0
  uint32_t colour = 0;  // 0x00BBGGRR
  std::string text;
  int image = -1;  // global rows: the small picture of the row
};

// The rows: the four colours of the application, then each colour slot of
// the loaded timetables' train types once.
std::vector<ColourItem> LoadColourItems(AppSettings const& settings,
                                        std::vector<TimetableSupport> const& supports,
                                        IKernel& kernel, char language_letter);
// "Výchozí": every row its default colour.
void ResetColourItems(std::vector<ColourItem>& items,
                      std::vector<TimetableSupport> const& supports);
// OK: the application's colours, every train type of a row's slot in every
// timetable, and the profile's section "Colors" (a slot by its number).
void SaveColourItems(std::vector<ColourItem> const& items, AppSettings& settings,
                     std::vector<TimetableSupport>& supports, Profile* profile);

// "Značky": the marks mode (0 none, 1 bold, 2 the symbol font, which needs
// the font installed).
int DefaultMarksMode(AppSettings const& settings);
// True when the mode changed; the remark settings are then saved at exit.
bool ApplyMarksChoice(AppSettings& settings, int mode);

}  // namespace vemo
