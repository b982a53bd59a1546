#include "ui/app_printer.h"

#include <wx/printdlg.h>

#include "print/print_output.h"
#include "ui/wx_text.h"

namespace vemo {

std::string AppPrinter::Name() const {
  if (!chosen_.empty() || !print_server_) return chosen_;
  std::string name = print_server_->DefaultPrinter();
  if (name.empty()) {
    std::vector<std::string> printers = print_server_->ListPrinters();
    if (!printers.empty()) name = printers.front();
  }
  return name;
}

void AppPrinter::Setup(wxWindow* parent) {
  std::string printer = Name();
  // Without a printer the system's dialog would wait for a print server
  // that is not there.
  if (printer.empty()) return;
  data_.SetPrinterName(U8(printer));
  wxPrintDialogData dialog_data(data_);
  wxPrintDialog dialog(parent, &dialog_data);
  if (dialog.ShowModal() != wxID_OK) return;
  data_ = dialog.GetPrintDialogData().GetPrintData();
  if (!data_.GetPrinterName().empty()) chosen_ = FromWx(data_.GetPrinterName());
}

}  // namespace vemo
