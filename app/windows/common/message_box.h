#pragma once
// The program's message boxes: its caption, the icon of the message's kind
// and the standard buttons in the program's language. wx's own box, since
// the GTK one shows no icon.
#include <string>

class wxWindow;

namespace vemo {

// `style` as wxMessageDialog takes it (buttons, icon, default button);
// returns the button's id.
int ShowMessageBox(wxWindow* parent, std::string const& text, long style);

}  // namespace vemo
