#pragma once
// What the print dialogs decide, without a display: which parts of the
// "Co tisknout" page a window offers, the summary lines of the "Jak
// tisknout" page, and what "Použít" and OK store. The dialogs edit a
// working copy of the settings; nothing reaches the engine before that.
#include <array>
#include <functional>
#include <string>

#include "print/print_job.h"
#include "print/print_settings.h"

namespace vemo {

// The check boxes of "Co tisknout" (the language always shows).
enum PrintPart {
  kPartFromTo,
  kPartOwner,
  kPartDateRem,
  kPartInfoRem,
  kPartLineRem,
  kPartRoutes,
  kPartFixedCodes,
  kPartZjrRem1,
  kPartZjrRem2,
  kPartNoInt,
  kPartCount
};

struct PrintPartsLayout {
  std::array<bool, kPartCount> shown{}, enabled{};
};
// The stop timetable shows only its own three; the board and the trains
// have no routing and routes; the operator and line remarks are disabled
// where no timetable of the window carries them.
PrintPartsLayout LayOutPrintParts(PrintDialogFlags flags, bool has_owners, bool has_line_remarks);
// The setting of a check box in a settings record.
bool& PrintPartSetting(PrintSettings& settings, PrintPart part);

// The two summary lines of "Jak tisknout" and which of its check boxes
// show.
struct PrintHowSummary {
  std::string line1, line2;
  bool auto_open_shown = false;
  bool colours_shown = false;
};
// `app_printer`: the printer drawn output goes to; `default_printer` the
// one character mode uses while the page names none. `measure` gives a
// text's width in the page's font and `room` the width of the summary
// line: a file name too long for it loses its beginning to "...".
PrintHowSummary SummarizePrintHow(PrintSettings const& working, std::string const& app_printer,
                                  std::string const& default_printer,
                                  std::function<int(std::string const&)> const& measure, int room);

// Removes characters (not bytes) from the front of `text` until "..." and
// the rest fit `room`; the text as it is when it fits.
std::string ShortenFront(std::string const& text, int room,
                         std::function<int(std::string const&)> const& measure);

// The file types of the file dialog: string 259 without its closing "||".
std::string PrintFileWildcard();

// "Použít" and OK: false (nothing stored) when the output needs a printer
// and the program has none; else the dialog's values go into `settings`,
// marked modified.
bool ApplyPrintDialog(PrintSettings const& working, std::string const& app_printer,
                      PrintSettings* settings);

// The string ids of the dialogs' texts.
inline constexpr int kWhatToPrintCaption = 252, kHowToPrintCaption = 253, kEncodings = 255,
                     kNoPrinterMessage = 262;

}  // namespace vemo
