#pragma once
// Printing the map: its dialog (the language of the printout and the
// printer), the job through the shared runner with the connection's
// heading, and the printout that draws the map below the heading, or on a
// page of its own when too little room is left.
#include <wx/dialog.h>

#include <string>

#include "map_view.h"
#include "print/print_job.h"
#include "windows/print/job_printout.h"
#include "windows/print/print_dialogs.h"

class wxChoice;
class wxTextCtrl;

namespace vemo {

class CPrintParam;
class DocumentFrame;
struct PrintSettings;

// "Tisk mapy": the language of the printout and the printer; OK without a
// printer tells so and stays open.
class CPrintDlgMap : public wxDialog {
 public:
  CPrintDlgMap(wxWindow* parent, PrintSettings& settings, PrintDialogServices services);
  wxChoice* language() const { return language_; }
  wxTextCtrl* printer() const { return printer_; }
  // Stores the choices; false (and the message) without a printer.
  bool Apply();

 private:
  void ShowPrinter();

  PrintSettings& settings_;
  PrintDialogServices services_;
  wxChoice* language_ = nullptr;
  wxTextCtrl* printer_ = nullptr;
  std::string printer_name_;
};

// The map's job: the connection's heading as document "C".
class MapPrintSource : public PrintJobSource {
 public:
  explicit MapPrintSource(CMapView& view) : view_(view) {}
  char letter() const override { return 'C'; }
  CConnDoc const& doc() const override;
  bool IsEmpty() const override { return !view_.model().geometry_ready(); }
  Job Prepare(CPrintParam const& engine) override;
  void Emit(CPrintParam& engine, std::function<void()> const& step) override;

 private:
  CMapView& view_;
};

// The map on the printed pages: after the last page's body, or on a page
// of its own when less than 20 mm are left there; its station labels in
// the engine's print language, the screen's view again after the page it
// draws on.
PageAddition MapPageAddition(CMapView& view, CPrintParam const& engine);

// Commands print and the toolbar's print: the map's dialog, then the job,
// with the program's engine and printer, or with those given.
void PrintMap(CMapView& view, DocumentFrame* frame);
void PrintMap(CMapView& view, DocumentFrame* frame, CPrintParam& engine,
              PrintDialogServices services);

}  // namespace vemo
