/*
 * Blocks until the dialog is answered and returns ShowModal's button id, such as wxID_YES, not
 * wxYES.
 */
#include "ui/message_box.h"

#include <wx/msgdlg.h>

#include "shell/string_table.h"
#include "ui/wx_text.h"

namespace vemo {

int ShowMessageBox(wxWindow* parent, std::string const& text, long style) {
  wxGenericMessageDialog dialog(parent, U8(text), U8(LoadResString(57344)), style);
  return dialog.ShowModal();
}

}  // namespace vemo
