/*
 * Passes start-up's texts and progress on to the splash, dropping them when none is set, and puts
 * its messages and questions in modal boxes without a parent window. The message ids are not used
 * here.
 */
#include "wx_load_ui.h"

#include <wx/msgdlg.h>

#include "shell/string_table.h"
#include "shell/text_formats.h"
#include "splash_window.h"
#include "timetable_dialogs.h"
#include "wx_text.h"
#include "message_box.h"

namespace vemo {
void WxLoadUi::SplashText(std::string const& text) {
  if (splash_) splash_->SetStatus(text);
}

void WxLoadUi::ShowProgressBar(bool shown) {
  if (splash_) splash_->ShowBar(shown);
}

void WxLoadUi::SetProgress(int value) {
  if (splash_) splash_->SetBarPosition(value);
}

void WxLoadUi::ShowMessage(int, std::string const& text, MessageIcon icon) {
  long style = wxOK | wxSTAY_ON_TOP;
  style |= icon == MessageIcon::kStop          ? wxICON_ERROR
           : icon == MessageIcon::kExclamation ? wxICON_WARNING
                                               : wxICON_INFORMATION;
  ShowMessageBox(nullptr, text, style);
}

bool WxLoadUi::AskYesNo(int, std::string const& text) {
  // Just wxID_YES counts as yes; every other result is a no, which is also the default button.
  return ShowMessageBox(nullptr, text, wxYES_NO | wxNO_DEFAULT | wxICON_WARNING | wxSTAY_ON_TOP) ==
         wxID_YES;
}

std::optional<std::vector<int>> WxLoadUi::ChooseTimetables(
    std::vector<TimetableFileEntry> const& entries) {
  TimetableChoiceDialog dialog(nullptr, entries);
  bool chosen = dialog.ShowModal() == wxID_OK;
  // The dialog covered the splash.
  if (splash_) splash_->Update();
  // Gives the caller a way to tell a dialog left without OK from a confirmed list.
  if (!chosen) return std::nullopt;
  return dialog.chosen();
}

}  // namespace vemo
