/*
 * Presses the enabled default button of the enclosing dialog by a button event handled at once, so
 * its handlers have run before true comes back.
 */
#include "default_button.h"

#include <wx/button.h>
#include <wx/dialog.h>

namespace vemo {

bool ClickDefaultButton(wxWindow* inside) {
  auto* dialog = dynamic_cast<wxDialog*>(wxGetTopLevelParent(inside));
  auto* button = dialog ? dynamic_cast<wxButton*>(dialog->GetDefaultItem()) : nullptr;
  if (!button || !button->IsEnabled()) return false;
  wxCommandEvent click(wxEVT_BUTTON, button->GetId());
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
  return true;
}

}  // namespace vemo
