/*
 * Shows one modal message under the application title and returns only when the user has answered
 * it.
 */
#include "message_box.h"

#include <wx/msgdlg.h>

#include "shell/string_ids.h"
#include "shell/string_table.h"
#include "wx_text.h"

namespace vemo {

int ShowMessageBox(wxWindow* parent, std::string const& text, long style) {
  wxGenericMessageDialog dialog(parent, U8(text), U8(LoadResString(sid::kAppTitle)), style);
  return dialog.ShowModal();
}

}  // namespace vemo
