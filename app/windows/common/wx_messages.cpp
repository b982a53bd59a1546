/*
 * Turns the program's message calls into wx boxes, bells and status texts, and the button pressed
 * back into a MessageAnswer. MainWindowMessages keeps no window of its own: it looks up the
 * application's top window at each box or status text.
 */
#include "wx_messages.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "shell/string_table.h"
#include "document_frame.h"
#include "message_box.h"
#include "pane_status_bar.h"
#include "wx_text.h"

namespace vemo {

MessageAnswer WxMessages::Box(int, std::string const& text, MessageIcon icon,
                              MessageButtons buttons) {
  long style = icon == MessageIcon::kStop          ? wxICON_ERROR
               : icon == MessageIcon::kExclamation ? wxICON_WARNING
                                                   : wxICON_INFORMATION;
  switch (buttons) {
    case MessageButtons::kOk:
      style |= wxOK;
      break;
    case MessageButtons::kOkCancel:
      style |= wxOK | wxCANCEL;
      break;
    case MessageButtons::kYesNo:
      style |= wxYES_NO;
      break;
    case MessageButtons::kYesNoCancel:
      style |= wxYES_NO | wxCANCEL;
      break;
  }
  switch (ShowMessageBox(parent_, text, style)) {
    case wxID_YES:
      return MessageAnswer::kYes;
    case wxID_NO:
      return MessageAnswer::kNo;
    case wxID_CANCEL:
      return MessageAnswer::kCancel;
    // OK ends here, and so does any result not listed above.
    default:
      return MessageAnswer::kOk;
  }
}

void WxMessages::Beep() { wxBell(); }

void WxMessages::Status(std::string const& text) {
  if (status_) status_(text);
}

MessageAnswer MainWindowMessages::Box(int id, std::string const& text, MessageIcon icon,
                                      MessageButtons buttons) {
  // A temporary WxMessages does the work, so both classes share one mapping of icons, buttons and
  // answers. It gets no status function because Box never uses one.
  return WxMessages(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, nullptr)
      .Box(id, text, icon, buttons);
}

void MainWindowMessages::Beep() { wxBell(); }

void MainWindowMessages::Status(std::string const& text) {
  // The cast gives null for a missing top window and for one that is no DocumentFrame; the text is
  // then dropped.
  auto* frame = dynamic_cast<DocumentFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
  if (frame && frame->panes()) frame->panes()->SetPane(0, text, {});
}

}  // namespace vemo
