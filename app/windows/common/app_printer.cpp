#include "app_printer.h"

#include <algorithm>

#include "print/print_output.h"

namespace vemo {

std::string AppPrinter::Name() const {
  if (!print_server_) return chosen_;
  // The server is asked every time, also for the chosen printer: GTK's
  // printing waits without end for a queue or a server that is gone.
  std::vector<std::string> printers = print_server_->ListPrinters();
  if (printers.empty()) return {};
  if (!chosen_.empty() && std::find(printers.begin(), printers.end(), chosen_) != printers.end())
    return chosen_;
  std::string name = print_server_->DefaultPrinter();
  return name.empty() ? printers.front() : name;
}

}  // namespace vemo
