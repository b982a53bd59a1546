#include "print_clipboard.h"

#include <wx/clipbrd.h>

#include "wx_text.h"

namespace vemo {

ClipboardResult WxClipboard::PutText(std::string const& utf8, std::string* error) {
  // The engine ends lines with CR LF; here the desktop's programs expect LF.
  std::string text;
  text.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i)
    if (!(utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')) text += utf8[i];
  wxClipboardLocker locker(wxTheClipboard);
  if (!locker) {
    error->clear();
    return ClipboardResult::kCannotOpen;
  }
  if (!wxTheClipboard->SetData(new wxTextDataObject(U8(text)))) {
    error->clear();
    return ClipboardResult::kCannotWrite;
  }
  return ClipboardResult::kDone;
}

}  // namespace vemo
