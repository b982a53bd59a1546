#pragma once
// The program's printer: where drawn output goes.
#include <wx/cmndata.h>

#include <string>
#include <utility>

class wxWindow;

namespace vemo {

class IPrintServer;

// The printer drawn output goes to: the one chosen in the printer setup,
// else the print server's default queue, else its first one; empty when
// the server has none (or cannot be reached).
class AppPrinter {
 public:
  explicit AppPrinter(IPrintServer* print_server) : print_server_(print_server) {}
  std::string Name() const;
  // The system's printer setup; a printer chosen there stays the program's.
  void Setup(wxWindow* parent);
  void Choose(std::string printer) { chosen_ = std::move(printer); }

 private:
  IPrintServer* print_server_;
  std::string chosen_;
  wxPrintData data_;
};

}  // namespace vemo
