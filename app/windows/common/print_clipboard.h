#pragma once
// The system clipboard as the print engine's copy goes to it: plain text,
// its lines ending the way the desktop's programs expect.
#include "print/print_engine.h"

namespace vemo {

class WxClipboard : public IClipboard {
 public:
  ClipboardResult PutText(std::string const& utf8, std::string* error) override;
};

}  // namespace vemo
