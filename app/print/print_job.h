#pragma once
// The one way a window prints, exports or copies its content. The window
// supplies a PrintJobSource (its document letter, search state, and the
// sections of its items); RunPrintJob takes the steps every window shares:
// the beep for an empty list, the print dialog, the job, the progress in
// the status line, and the output to a printer, a file, the clipboard or
// the system's printing (drawn).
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
