/*
 * Works the name out anew on every call until a printer is chosen, so a changed server default
 * shows at once.
 */
#include "ui/app_printer.h"

#include "print/print_output.h"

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

}  // namespace vemo
