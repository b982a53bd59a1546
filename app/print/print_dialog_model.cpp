/*
 * Computes the dialogs' state from plain values and takes text widths through a callback, so it
 * needs no window. SummarizePrintHow reads a working copy of the settings and cuts a long file
 * name with ShortenFront; ApplyPrintDialog later copies that working copy field by field into the
 * real settings. PrintPartSetting ties the two dialog pages to the record by mapping a check box
 * to a reference to its field.
 */
#include "print/print_dialog_model.h"

#include "shell/string_table.h"
#include "shell/text_fields.h"

namespace vemo {
namespace {

constexpr int kPrinterLine = 256, kEncodingLine = 258, kFileTypes = 259, kFileLine = 260,
              kNoDefaultPrinter = 261, kTypeLine = 272;

}  // namespace

PrintPartsLayout LayOutPrintParts(PrintDialogFlags flags, bool has_owners, bool has_line_remarks) {
  PrintPartsLayout layout;
  layout.enabled.fill(true);
  for (int part = 0; part < kPartCount; ++part) {
    bool stop_timetable_part = part == kPartZjrRem1 || part == kPartZjrRem2 || part == kPartNoInt;
    // Shown where both sides agree: with stop_timetable false, kPartOwner compares false with
    // false and shows, while kPartNoInt compares false with true and is hidden.
    layout.shown[part] = flags.stop_timetable == stop_timetable_part;
  }
  if (!flags.stop_timetable && flags.without_routing)
    layout.shown[kPartFromTo] = layout.shown[kPartRoutes] = false;
  // In a stop timetable these two boxes are hidden, so their enabled state is left at true.
  if (!flags.stop_timetable) {
    layout.enabled[kPartOwner] = has_owners;
    layout.enabled[kPartLineRem] = has_line_remarks;
  }
  return layout;
}

bool& PrintPartSetting(PrintSettings& settings, PrintPart part) {
  switch (part) {
    case kPartFromTo:
      return settings.from_to;
    case kPartOwner:
      return settings.owner;
    case kPartDateRem:
      return settings.date_rem;
    case kPartInfoRem:
      return settings.info_rem;
    case kPartLineRem:
      return settings.line_rem;
    case kPartRoutes:
      return settings.routes;
    case kPartFixedCodes:
      return settings.fixed_codes;
    case kPartZjrRem1:
      return settings.zjr_rem1;
    case kPartZjrRem2:
      return settings.zjr_rem2;
    // kPartNoInt lands here, and so would a value outside the list such as kPartCount, because a
    // reference has to be returned.
    default:
      return settings.no_int;
  }
}

// Measures again after each character cut. With one unit per character and room 5, "abcdef" is
// tried as "...bcdef", "...cdef" and "...def" before "...ef" fits.
std::string ShortenFront(std::string const& text, int room,
                         std::function<int(std::string const&)> const& measure) {
  if (measure(text) <= room) return text;
  size_t start = 0;
  while (start < text.size()) {
    // One character: a lead byte and its continuation bytes.
    ++start;
    while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
    std::string shortened = "..." + text.substr(start);
    if (measure(shortened) <= room) return shortened;
  }
  // Reached when even the dots alone are wider than the room, which also covers a zero or negative
  // room.
  return "...";
}

std::string PrintFileWildcard() {
  std::string types(LoadResString(kFileTypes));
  // The size test keeps the subtraction from wrapping on a string shorter than two bytes; the loop
  // takes off repeated pairs too.
  while (types.size() >= 2 && types.compare(types.size() - 2, 2, "||") == 0)
    types.resize(types.size() - 2);
  return types;
}

PrintHowSummary SummarizePrintHow(PrintSettings const& working, std::string const& app_printer,
                                  std::string const& default_printer,
                                  std::function<int(std::string const&)> const& measure, int room) {
  PrintHowSummary summary;
  auto printer_line = [](std::string const& printer) {
    return printer.empty() ? std::string(LoadResString(kNoDefaultPrinter))
                           : FormatResString(kPrinterLine, {printer});
  };
  switch (working.mode) {
    case kModeCharacter: {
      summary.line1 =
          printer_line(working.printer_name.empty() ? default_printer : working.printer_name);
      std::string encoding = GetResStringField(kEncodings, working.code);
      // An encoding number without a text leaves the second line empty rather than showing a label
      // with nothing after it.
      if (!encoding.empty()) summary.line2 = FormatResString(kEncodingLine, {encoding});
      break;
    }
    case kModeFile: {
      // The format's own text takes its part of the line first.
      std::string format(LoadResString(kFileLine));
      // Filled with an empty name to measure the fixed text: if that takes 12 of a room of 40, the
      // file name may take 28.
      std::string bare = FormatText(format, {std::string()});
      std::string file = ShortenFront(working.file, room - measure(bare), measure);
      summary.line1 = FormatText(format, {file});
      int kind = static_cast<int>(working.file_kind());
      // The fields come in pairs for each type, hence the doubled index: kind 1 reads field 2.
      summary.line2 = FormatResString(kTypeLine, {GetResStringField(kFileTypes, 2 * kind)});
      summary.auto_open_shown = true;
      break;
    }
    default:
      summary.line1 = printer_line(app_printer);
      break;
  }
  summary.colours_shown = working.mode == kModeDrawn ||
                          (working.mode == kModeFile && working.file_kind() != OutputKind::kTxt);
  return summary;
}

bool ApplyPrintDialog(PrintSettings const& working, std::string const& app_printer,
                      PrintSettings* settings) {
  // Tested before the first assignment, so a refusal leaves the settings untouched. File output
  // passes without a printer.
  if (working.mode != kModeFile && app_printer.empty()) return false;
  settings->tab = working.tab;
  settings->hide_from_toolbar = working.hide_from_toolbar;
  // PrintPartSetting takes a non-const record, so the const working copy is copied once more to be
  // read through it.
  PrintSettings from = working;
  for (int part = 0; part < kPartCount; ++part)
    PrintPartSetting(*settings, static_cast<PrintPart>(part)) =
        PrintPartSetting(from, static_cast<PrintPart>(part));
  settings->language = working.language;
  settings->mode = working.mode;
  settings->printer_name = working.printer_name;
  settings->code = working.code;
  settings->form_feed = working.form_feed;
  settings->file = working.file;
  settings->auto_open = working.auto_open;
  settings->colors = working.colors;
  settings->modified = true;
  return true;
}

}  // namespace vemo
