#pragma once
// A print job as a window runs it: the print dialog over the window, the
// wait cursor, the progress in its frame's status line, and drawn output
// through the system's printing (GTK, to a CUPS queue).
#include <memory>
#include <string>

#include "print/print_job.h"
#include "job_printout.h"
#include "print_dialogs.h"

class wxGauge;
class wxWindow;

namespace vemo {

class DocumentFrame;
class EscapeWatch;

// The open job's lines through the system's printing to `printer`; message
// 262 when there is none, 309 when the system refuses the job. Asking for
// the printer first matters: the system's printing waits without end for a
// print server that is not there.
void PrintThroughSystem(CPrintParam& engine, std::string const& title, std::string const& printer,
                        wxWindow* parent, IMessages& messages, PageAddition const& addition = {});

// While the job is busy (the wait cursor shows) Esc stops it.
//
// The map runs its job through one of these of its own: ShowPrintDialog
// overridden for its print dialog (frame() its parent, services() the
// messages, printer and printer setup), page_addition set to draw the map,
// and RunPrintJob(App().print_engine(), source, command, ui) with a source
// whose Job is always_drawn.
class WxPrintJobUi : public IPrintJobUi {
 public:
  // `doc` may be null; `frame` gives the dialog's parent and the status
  // line.
  WxPrintJobUi(DocumentFrame* frame, CPrintParam& engine, CConnDoc const* doc,
               PrintDialogServices services);
  ~WxPrintJobUi() override;

  void Beep() override;
  bool ShowPrintDialog(PrintDialogFlags flags) override;
  void BeginBusy() override;
  void EndBusy() override;
  void StartProgress(int text_id, int range) override;
  void SetProgress(int position) override;
  void EndProgress() override;
  void ShowStatus(int text_id) override;
  void ShowIdleStatus() override;
  void PrintDrawn(CPrintParam& engine, std::string const& title) override;

  // Drawn on every page of drawn output after its lines (the map).
  PageAddition page_addition;

 protected:
  DocumentFrame* frame() const { return frame_; }
  PrintDialogServices const& services() const { return services_; }

 private:
  DocumentFrame* frame_;
  CPrintParam& engine_;
  CConnDoc const* doc_;
  PrintDialogServices services_;
  wxGauge* gauge_ = nullptr;
  // Esc stops the job while it is busy.
  std::unique_ptr<EscapeWatch> escape_;
};

// The print dialogs' services as the program gives them: its messages,
// print server and printer.
PrintDialogServices ProgramDialogServices();

// What a window's print, export and copy commands call: the program's
// engine runs the window's job over the window's frame (the steps and the
// source's part in them: print/print_job.h). For example the connection
// window's copy: RunWindowPrintJob(frame, source, {true, false}).
void RunWindowPrintJob(DocumentFrame* frame, PrintJobSource& source, PrintCommand command);

}  // namespace vemo
