/*
 * Shows a link and opens its target on a click. url_ keeps the address as given, even an empty
 * one, while the wx control gets the label in its place. A click runs Open, which asks Target what
 * to open and hands an error text to show_error.
 */
#include "link_button.h"

#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "shell/string_table.h"
#include "shell_open.h"
#include "wx_text.h"
#include "message_box.h"

namespace vemo {

LinkButton::LinkButton(wxWindow* parent, std::string const& label, std::string const& url)
    : wxGenericHyperlinkCtrl(parent, wxID_ANY, U8(label), U8(url.empty() ? label : url),
                             wxDefaultPosition, wxDefaultSize, wxHL_ALIGN_LEFT | wxNO_BORDER),
      url_(url) {
  wxColour link = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
  SetNormalColour(link);
  // A link followed once looks like any other: the program keeps no history.
  SetVisitedColour(link);
  SetHoverColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HOTLIGHT));
  show_error = [this](std::string const& text) {
    ShowMessageBox(this, text, wxOK | wxICON_WARNING);
  };
  // Opened here instead of wx's default, which would not report a failure.
  Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) { Open(); });
}

void LinkButton::SetURL(std::string const& url) {
  url_ = url;
  // The base class keeps the label as it is at this call; Target reads it afresh each time.
  wxGenericHyperlinkCtrl::SetURL(U8(url.empty() ? FromWx(GetLabel()) : url));
}

void LinkButton::SetTooltip(std::string const& text) {
  if (text.empty())
    UnsetToolTip();
  else
    SetToolTip(U8(text));
}

void LinkButton::SizeToContent(bool centre_vertically, bool centre_horizontally) {
  wxRect old = GetRect();
  wxSize size = GetBestSize();
  wxPoint position = old.GetPosition();
  // Half the difference goes to each side: a width going from 100 to 60 moves the link 20 to the
  // right, and a wider text moves it left.
  if (centre_horizontally) position.x += (old.width - size.x) / 2;
  if (centre_vertically) position.y += (old.height - size.y) / 2;
  SetSize(position.x, position.y, size.x, size.y);
}

std::string LinkButton::Target() const { return url_.empty() ? FromWx(GetLabel()) : url_; }

void LinkButton::Open() {
  wxBusyCursor wait;
  std::string target = Target();
  // With an empty show_error a failure passes silently.
  if (auto error = ShellOpen(target, 374); error && show_error) show_error(*error);
}

}  // namespace vemo
