/*
 * Carries the program's messages over to wx. Box turns the icon and the button set into style
 * flags, shows the box over parent_ and turns the wx id that comes back into an answer. Status
 * text goes to a callback and is dropped when none is set.
 */
#include "ui/wx_messages.h"

#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "shell/string_table.h"
#include "ui/wx_text.h"
#include "ui/message_box.h"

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
    // wxID_OK ends up here, as does each id other than the three above.
    default:
      return MessageAnswer::kOk;
  }
}

void WxMessages::Beep() { wxBell(); }

void WxMessages::Status(std::string const& text) {
  if (status_) status_(text);
}

}  // namespace vemo
