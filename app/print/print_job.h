#pragma once
// The one way a window prints, exports or copies its content. The window
// supplies a PrintJobSource (its document letter, search state, and the
// sections of its items); RunPrintJob takes the steps every window shares:
// the beep for an empty list, the print dialog, the job, the progress in
// the status line, and the output to a printer, a file, the clipboard or
// the system's printing (drawn).
//
// A window's commands call RunWindowPrintJob (windows/print/print_job_ui.h)
// with the window's frame, its source and how the command came:
//   cmd::kPrint              {false, false}  the dialog always shows
//   cmd::kPrintFromToolbar   {false, true}   the dialog unless "Hide from
//                                            toolbar" is set
//   cmd::kCopy               {true, false}   no dialog; TXT to the clipboard
// Export is a print whose dialog chose "tisk do souboru"; the window does
// nothing of its own for it.
//
// The steps, and what the source does in them:
//   1. IsEmpty(): nothing to print (no marked and no selected item): a
//      beep and nothing more.
//   2. The print dialog, offering the parts dialog_flags() asks for; Cancel
//      ends the command. The window under it is repainted.
//   3. Prepare(engine): the window collects its job from the settings the
//      dialog left (engine.settings(): parts, "Language", "Colors"): the
//      timetables involved, each once; its own level numbers as bits
//      (MakeCategoryBit(n) of each, or-ed: the connection window 1 or 2
//      (by date or day type), 3 or 4 (some distance or none), 5 or 6 (some
//      fare or none)); the title (the board's date text, or empty); the
//      number of progress steps Emit will take.
//   4. The engine's StartJob with letter() and doc(); when it fails the
//      user has been told why and the command ends.
//   5. The wait cursor, Esc watched, "Příprava dat k tisku:" with a
//      progress bar; Emit(engine, step): EmitHeader (the trains window:
//      EmitTrainListHeader) first, then per item its sections with
//      EmitSection into PrintTarget::kBody (arguments: UTF-8 texts,
//      int64_t numbers, RawText markup), separators between items
//      (EmitConnSep, section kTrainSep), remarks with EmitRemark; step()
//      once per progress step. Emit returns early once engine.aborted()
//      (Esc; the engine polls for it at every line).
//   6. Unless aborted: the lines to the clipboard, to the file or raw
//      printer, or drawn through the system's printing to the program's
//      printer; then the idle status.
//   7. EndJob and the normal cursor. The engine's lines are gone then.
//
// The map always prints drawn (Job::always_drawn) with a print dialog of
// its own and draws itself on each page after the body: it gives
// RunPrintJob a WxPrintJobUi whose ShowPrintDialog it overrides and whose
// page_addition draws the map (windows/print/job_printout.h).
#include <functional>
#include <string>
#include <vector>

namespace vemo {

class CConnDoc;
class CPrintParam;

// Which parts of the print dialog's first page a window offers.
struct PrintDialogFlags {
  bool without_routing = false;  // the board and the trains
  bool stop_timetable = false;   // the stop timetable
};

class PrintJobSource {
 public:
  virtual ~PrintJobSource() = default;
  // "A" board, "C" connections and the map, "T" trains, "Z" stop timetable.
  virtual char letter() const = 0;
  virtual CConnDoc const& doc() const = 0;
  virtual PrintDialogFlags dialog_flags() const { return {}; }
  // Nothing to print: the command only beeps.
  virtual bool IsEmpty() const = 0;

  struct Job {
    std::vector<int> timetables;
    int level_bits = 0;  // the window's own level numbers, as bits
    std::string title;
    int steps = 0;  // of the progress while the sections are emitted
    // "Mode" is drawn output for this job whatever the settings say, and
    // as it was again after the job (the map).
    bool always_drawn = false;
  };
  // After the print dialog, whose settings it may read.
  virtual Job Prepare(CPrintParam const& engine) = 0;
  // The header and every item's sections, calling `step` as it goes; it
  // may stop early once the engine's job is aborted.
  virtual void Emit(CPrintParam& engine, std::function<void()> const& step) = 0;
};

// How the command came.
struct PrintCommand {
  bool to_clipboard = false;
  // The toolbar's button: the print dialog may be set to stay away.
  bool from_toolbar = false;
};

// What a running job shows of itself.
class IPrintJobUi {
 public:
  virtual ~IPrintJobUi() = default;
  virtual void Beep() = 0;
  // False when the user cancelled.
  virtual bool ShowPrintDialog(PrintDialogFlags flags) = 0;
  // The wait cursor.
  virtual void BeginBusy() = 0;
  virtual void EndBusy() = 0;
  // A text (by string id) in the status line with a progress bar beside it.
  virtual void StartProgress(int text_id, int range) = 0;
  virtual void SetProgress(int position) = 0;
  virtual void EndProgress() = 0;
  // A text (by string id) in the status line, and the line back at rest.
  virtual void ShowStatus(int text_id) = 0;
  virtual void ShowIdleStatus() = 0;
  // The open job's lines through the system's printing.
  virtual void PrintDrawn(CPrintParam& engine, std::string const& title) = 0;
};

// Status texts of a job's steps.
inline constexpr int kPreparingText = 268, kPrintingText = 270, kCopyingText = 271;

void RunPrintJob(CPrintParam& engine, PrintJobSource& source, PrintCommand command,
                 IPrintJobUi& ui);

}  // namespace vemo
