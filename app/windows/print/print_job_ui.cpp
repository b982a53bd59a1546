/*
 * Gives a print job its window side: dialog, busy state, progress, status texts and the drawn
 * output. RunWindowPrintJob builds a WxPrintJobUi from the program's services and passes it to
 * RunPrintJob, which calls back through the IPrintJobUi methods. The methods accept a missing
 * frame and then leave out its status line. BeginBusy and EndBusy belong together, as do
 * StartProgress and EndProgress.
 */
#include "print_job_ui.h"

#include <wx/gauge.h>
#include <wx/print.h>
#include <wx/utils.h>

#include "print/print_engine.h"
#include "shell/string_table.h"
#include "windows/common/app_printer.h"
#include "windows/common/document_frame.h"
#include "windows/common/escape_watch.h"
#include "base/messages.h"
#include "windows/common/pane_status_bar.h"
#include "windows/common/program_print.h"
#include "windows/common/vemo_app.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

// Serves both as the number of the message and as the id of its text.
constexpr int kCannotStart = 309;

}  // namespace

void PrintThroughSystem(CPrintParam& engine, std::string const& title, std::string const& printer,
                        wxWindow* parent, IMessages& messages, PageAddition const& addition) {
  if (printer.empty()) {
    messages.Box(kNoPrinterMessage, std::string(LoadResString(kNoPrinterMessage)),
                 MessageIcon::kExclamation);
    return;
  }
  // Print is called below without its own dialog, so the name set here alone decides where the job
  // goes.
  wxPrintData data;
  data.SetPrinterName(U8(printer));
  wxPrintDialogData dialog_data(data);
  wxPrinter system(&dialog_data);
  JobPrintout printout(engine, title.empty() ? std::string("Vemo") : title, addition);
  // Print also returns false when the job was cancelled; the check of the last error keeps that
  // case from raising a message.
  if (!system.Print(parent, &printout, false) && wxPrinter::GetLastError() == wxPRINTER_ERROR)
    messages.Box(kCannotStart, FormatResString(kCannotStart, {printer, std::string()}),
                 MessageIcon::kExclamation);
}

WxPrintJobUi::WxPrintJobUi(DocumentFrame* frame, CPrintParam& engine, CConnDoc const* doc,
                           PrintDialogServices services)
    : frame_(frame), engine_(engine), doc_(doc), services_(std::move(services)) {}

WxPrintJobUi::~WxPrintJobUi() = default;

void WxPrintJobUi::Beep() {
  if (services_.messages) services_.messages->Beep();
}

bool WxPrintJobUi::ShowPrintDialog(PrintDialogFlags flags) {
  // The dialog works on the engine's settings by reference, so values stored with "Použít" remain
  // even when it ends with Storno and this returns false.
  CPrintDlg dialog(frame_, engine_.settings(), doc_, flags, services_);
  bool ok = dialog.ShowModal() == wxID_OK;
  // The window under the dialog is whole again before the job starts.
  if (frame_) frame_->Update();
  return ok;
}

// wxWidgets counts busy cursors, so each call needs its EndBusy or the wait cursor stays.
void WxPrintJobUi::BeginBusy() {
  wxBeginBusyCursor();
  escape_ = std::make_unique<EscapeWatch>();
}

void WxPrintJobUi::EndBusy() {
  escape_.reset();
  wxEndBusyCursor();
}

void WxPrintJobUi::StartProgress(int text_id, int range) {
  if (frame_ && frame_->panes())
    gauge_ = frame_->panes()->StartProgress(std::string(LoadResString(text_id)), range);
}

void WxPrintJobUi::SetProgress(int position) {
  // Positions past the range are dropped, as a wxGauge does not accept them: with a range of 10,
  // 11 changes nothing.
  if (gauge_ && position <= gauge_->GetRange()) gauge_->SetValue(position);
}

void WxPrintJobUi::EndProgress() {
  if (frame_ && frame_->panes()) frame_->panes()->EndProgress();
  // Later SetProgress calls then do nothing instead of reaching a gauge whose progress has ended.
  gauge_ = nullptr;
}

void WxPrintJobUi::ShowStatus(int text_id) {
  if (frame_ && frame_->panes())
    frame_->panes()->SetPane(0, std::string(LoadResString(text_id)), {});
}

void WxPrintJobUi::ShowIdleStatus() {
  if (frame_) frame_->ShowIdleStatus();
}

void WxPrintJobUi::PrintDrawn(CPrintParam& engine, std::string const& title) {
  std::string printer = services_.app_printer ? services_.app_printer() : std::string();
  if (services_.messages)
    PrintThroughSystem(engine, title, printer, frame_, *services_.messages, page_addition);
}

PrintDialogServices ProgramDialogServices() {
  PrintDialogServices services;
  services.messages = &App().messages();
  services.print_server = &App().print_server();
  services.app_printer = [] { return App().printer().Name(); };
  services.documents_folder = UserDocumentsFolder();
  services.print_setup = [](wxWindow* parent) {
    CPrinterSetupDlg dialog(parent, &App().print_server(), App().printer().Name());
    // The choice takes effect at once, and app_printer reads the new name at its next call. An
    // empty choice keeps the current printer.
    if (dialog.ShowModal() == wxID_OK && !dialog.printer().empty())
      App().printer().Choose(dialog.printer());
  };
  return services;
}

void RunWindowPrintJob(DocumentFrame* frame, PrintJobSource& source, PrintCommand command) {
  CPrintParam& engine = App().print_engine();
  // `ui` lives on the stack, so the job has to be finished with it when RunPrintJob returns.
  WxPrintJobUi ui(frame, engine, &source.doc(), ProgramDialogServices());
  RunPrintJob(engine, source, command, ui);
}

}  // namespace vemo
