#pragma once
// The system's printers through the CUPS print server that the user's CUPS
// client settings name (CUPS_SERVER, client.conf). Every request gives up
// after a few seconds, so a server that is gone is reported to the user,
// never waited for.
#include <memory>

#include "print/print_output.h"

namespace vemo {

std::unique_ptr<IPrintServer> CreateCupsPrintServer();

}  // namespace vemo
