#pragma once
// The program's printer: where drawn output goes.
#include <string>
#include <utility>

namespace vemo {

class IPrintServer;

// The printer drawn output goes to: the one chosen in the printer setup
// while the print server still has it, else the server's default queue,
// else its first one; empty when the server has none (or cannot be
// reached).
class AppPrinter {
 public:
  explicit AppPrinter(IPrintServer* print_server) : print_server_(print_server) {}
  std::string Name() const;
  // A printer chosen in the printer setup stays the program's while the
  // server has it.
  void Choose(std::string printer) { chosen_ = std::move(printer); }

 private:
  IPrintServer* print_server_;
  std::string chosen_;
};

}  // namespace vemo
