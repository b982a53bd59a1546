// The print dialogs' decisions: what "Co tisknout" offers each window, the
// summary of "Jak tisknout", and what Apply stores.
#include "print/print_dialog_model.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

// Widths of a font whose every byte is 1 wide.
int Bytes(std::string const& text) { return static_cast<int>(text.size()); }

TEST(PrintDialogModel, WhatEachWindowOffers) {
  struct Case {
    PrintDialogFlags flags;
    bool owners, line_remarks;
    std::string shown, enabled;  // one character per part, in PrintPart order
  } cases[] = {
      // The connections: everything but the stop timetable's parts.
      {{false, false}, true, true, "1111111000", "1111111111"},
      // Without operators or line remarks in its timetables.
      {{false, false}, false, false, "1111111000", "1011011111"},
      // The board and the trains: no routing, no routes.
      {{true, false}, true, false, "0111101000", "1111011111"},
      // The stop timetable: its own three only.
      {{true, true}, false, false, "0000000111", "1111111111"},
  };
  for (Case const& c : cases) {
    PrintPartsLayout layout = LayOutPrintParts(c.flags, c.owners, c.line_remarks);
    std::string shown, enabled;
    for (int part = 0; part < kPartCount; ++part) {
      shown += layout.shown[part] ? '1' : '0';
      enabled += layout.enabled[part] ? '1' : '0';
    }
    EXPECT_EQ(shown, c.shown) << c.flags.without_routing << c.flags.stop_timetable;
    EXPECT_EQ(enabled, c.enabled) << c.flags.without_routing << c.flags.stop_timetable;
  }
}

TEST(PrintDialogModel, SummaryOfHowToPrint) {
  PrintSettings s;
  struct Case {
    int mode;
    std::string file, page_printer, app_printer, default_printer;
    int code;
    std::string line1, line2;
    bool auto_open, colours;
  } cases[] = {
      {kModeDrawn, "tisk.txt", "", "rawcap", "", 0, "Tiskárna: rawcap", "", false, true},
      {kModeDrawn, "tisk.txt", "", "", "", 0, "není výchozí tiskárna", "", false, true},
      // Character mode: the page's printer, else the default one.
      {kModeCharacter, "", "second", "rawcap", "rawcap", 1, "Tiskárna: second",
       "Kódování: Latin 2 (CP 852)", false, false},
      {kModeCharacter, "", "", "rawcap", "rawcap", 2, "Tiskárna: rawcap",
       "Kódování: bří. Kamenických (CP 895)", false, false},
      {kModeCharacter, "", "", "", "", 0, "není výchozí tiskárna", "Kódování: bez diakritiky",
       false, false},
      // A file: its type by the extension; colours only where the type has
      // them.
      {kModeFile, "/home/jan/spoj.HTM", "", "", "", 0, "Soubor: /home/jan/spoj.HTM",
       "Typ: dokument formátu HTML (*.htm)", true, true},
      {kModeFile, "spoj.rtf", "", "", "", 0, "Soubor: spoj.rtf",
       "Typ: dokument formátu RTF (*.rtf)", true, true},
      {kModeFile, "spoj.txt", "", "", "", 0, "Soubor: spoj.txt", "Typ: textový dokument (*.txt)",
       true, false},
      // Too long for the line: the end is kept, after "...".
      {kModeFile, "/home/jan/Dokumenty/jízdní řády/spojení.txt", "", "", "", 0,
       "Soubor: ...dní řády/spojení.txt", "Typ: textový dokument (*.txt)", true, false},
  };
  for (Case const& c : cases) {
    s.mode = c.mode;
    s.file = c.file;
    s.printer_name = c.page_printer;
    s.code = c.code;
    PrintHowSummary summary = SummarizePrintHow(s, c.app_printer, c.default_printer, Bytes, 35);
    EXPECT_EQ(summary.line1, c.line1) << c.mode << c.file;
    EXPECT_EQ(summary.line2, c.line2) << c.mode << c.file;
    EXPECT_EQ(summary.auto_open_shown, c.auto_open) << c.mode << c.file;
    EXPECT_EQ(summary.colours_shown, c.colours) << c.mode << c.file;
  }
  EXPECT_EQ(ShortenFront("abc", 2, Bytes), "...");
  EXPECT_EQ(PrintFileWildcard().substr(PrintFileWildcard().size() - 12), "*.htm;*.html");
}

TEST(PrintDialogModel, ApplyStoresOnlyWhatCanPrint) {
  PrintSettings working;
  working.mode = kModeDrawn;
  working.routes = true;
  working.language = 2;
  working.file = "out.rtf";
  working.tab = 1;

  // Printing needs a printer: nothing is stored without one.
  PrintSettings settings;
  EXPECT_FALSE(ApplyPrintDialog(working, "", &settings));
  EXPECT_FALSE(settings.modified);
  EXPECT_FALSE(settings.routes);
  working.mode = kModeCharacter;
  EXPECT_FALSE(ApplyPrintDialog(working, "", &settings));

  // A file needs none.
  working.mode = kModeFile;
  ASSERT_TRUE(ApplyPrintDialog(working, "", &settings));
  EXPECT_TRUE(settings.modified);
  EXPECT_TRUE(settings.routes);
  EXPECT_EQ(settings.language, 2);
  EXPECT_EQ(settings.mode, kModeFile);
  EXPECT_EQ(settings.tab, 1);
  EXPECT_EQ(settings.file_kind(), OutputKind::kRtf);

  working.mode = kModeDrawn;
  EXPECT_TRUE(ApplyPrintDialog(working, "rawcap", &settings));
  EXPECT_EQ(settings.mode, kModeDrawn);
}

}  // namespace
}  // namespace vemo
