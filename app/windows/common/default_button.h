#pragma once
// Enter in a field that keeps the key for itself (the report list, GTK's
// tree of check boxes) is the dialog's, as from any other field.

class wxWindow;

namespace vemo {

// Clicks the default button of the dialog `inside` sits in. False, and
// nothing clicked, outside a dialog or without an enabled default button.
bool ClickDefaultButton(wxWindow* inside);

}  // namespace vemo
