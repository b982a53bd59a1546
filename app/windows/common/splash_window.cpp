/*
 * Shows a start-up window with a status line and a progress bar, in one of two forms chosen once
 * in the constructor. With a usable picture the window paints everything itself in OnPaint from
 * text_, position_ and line_. Otherwise BuildPlain fills it with child controls, and status_ and
 * bar_ are set. The methods that change the status or the bar test these pointers to serve both
 * forms, and Repaint brings the change to the screen.
 */
#include "splash_window.h"

#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>

#include "shell/about_links.h"
#include "shell/paths.h"
#include "shell/string_ids.h"
#include "shell/string_table.h"
#include "command_art.h"
#include "wx_text.h"

namespace vemo {
namespace {

// A picture is used only when it is smaller than the screen both ways.
bool FitsScreen(wxBitmap const& picture) {
  // Strictly smaller: on a screen 1920 wide a picture 1920 wide is refused.
  wxRect screen = wxDisplay(0u).GetGeometry();
  return picture.IsOk() && picture.GetWidth() < screen.width && picture.GetHeight() < screen.height;
}

// The splash file, read through wxImage so that a damaged or lying header
// is refused instead of trusted.
wxBitmap ReadSplashFile(std::string const& path) {
  if (path.empty() || IsDirectory(path)) return wxBitmap();
  // Keeps wxWidgets from reporting a load error to the user; the invalid bitmap returned tells the
  // caller to try something else.
  wxLogNull quiet;
  wxImage image;
  if (!image.LoadFile(U8(path), wxBITMAP_TYPE_BMP) || !image.IsOk()) return wxBitmap();
  return wxBitmap(image);
}

wxFont StatusFont() { return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT); }

}  // namespace

// An empty program_dir means the program's own directory, a negative display_depth the depth of
// the screen. The splash file is tried first, then SplashPicture. If neither is usable the
// constructor returns before OnPaint is bound, so OnPaint can count on a valid picture_.
SplashWindow::SplashWindow(std::string program_dir, int display_depth)
    : wxFrame(nullptr, wxID_ANY, U8(LoadResString(sid::kAppTitle)), wxDefaultPosition,
              wxDefaultSize, wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR | wxBORDER_NONE) {
  if (program_dir.empty()) program_dir = GetModuleDir();
  bool colour_depth_ok = AboutShowsLogo(display_depth >= 0 ? display_depth : wxDisplayDepth());
  description_ = ParseSplashDescription(std::string(LoadResString(sid::kSplashDescription)));
  if (colour_depth_ok) {
    picture_ = ReadSplashFile(FindFileNoCase(program_dir, description_.file));
    if (!FitsScreen(picture_)) picture_ = wxBitmap();
    if (!picture_.IsOk() && !LoadResString(sid::kSplashPicture).empty()) {
      picture_ = SplashPicture();
      if (!FitsScreen(picture_)) picture_ = wxBitmap();
    }
  }
  if (!picture_.IsOk()) {
    BuildPlain(colour_depth_ok);
    return;
  }
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetFont(StatusFont());
  // The font must be set by now, because the height of the status line is measured with it.
  line_ = LayoutSplashLine(description_, GetTextExtent(U8("X")).y);
  SetClientSize(picture_.GetWidth(), picture_.GetHeight());
  CentreOnScreen();
  Bind(wxEVT_PAINT, &SplashWindow::OnPaint, this);
}

void SplashWindow::BuildPlain(bool colour_depth_ok) {
  SetWindowStyleFlag(GetWindowStyleFlag() | wxBORDER_SIMPLE);
  auto* panel = new wxPanel(this);
  panel->SetBackgroundColour(*wxWHITE);
  auto* title = new wxStaticText(panel, wxID_ANY, U8(LoadResString(sid::kAppTitle)));
  wxFont big = title->GetFont();
  big.SetPointSize(big.GetPointSize() * 2);
  big.MakeBold();
  title->SetFont(big);
  auto* version =
      new wxStaticText(panel, wxID_ANY, U8(FormatResString(146, {std::string(VEMO_VERSION)})));
  // The logo needs colours; a poor screen gets the program's icon, enlarged.
  auto* picture = new wxStaticBitmap(
      panel, wxID_ANY, colour_depth_ok ? ProgramLogo() : FramedBigIcon(ProgramIcon(32), 2));
  // A long status is cut with an ellipsis instead of widening the label and pushing the bar aside.
  status_ = new wxStaticText(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                             wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
  // The range of 1000 matches the per mille that SetBarPosition clamps to.
  bar_ = new wxGauge(panel, wxID_ANY, 1000, wxDefaultPosition, wxSize(200, -1));
  bar_->Hide();

  auto* texts = new wxBoxSizer(wxVERTICAL);
  texts->Add(title, 0, wxBOTTOM, 8);
  texts->Add(version);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(picture, 0, wxRIGHT, 16);
  top->Add(texts, 1);
  auto* line = new wxBoxSizer(wxHORIZONTAL);
  line->Add(status_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  line->Add(bar_, 0, wxALIGN_CENTER_VERTICAL);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(top, 0, wxALL, 24);
  column->AddStretchSpacer();
  column->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 16);
  panel->SetSizer(column);
  SetClientSize(FromDIP(wxSize(480, 220)));
  CentreOnScreen();
}

void SplashWindow::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.DrawBitmap(picture_, 0, 0);
  wxColour colour(description_.red, description_.green, description_.blue);
  dc.SetFont(StatusFont());
  dc.SetTextForeground(colour);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  SplashRect const& t = line_.text;
  wxRect text(t.left, t.top, t.right - t.left, t.bottom - t.top);
  {
    // Long text is cut at its rectangle. The block ends the clipping, which would otherwise cut
    // the bar drawn below as well.
    wxDCClipper clip(dc, text);
    dc.DrawLabel(U8(text_), text,
                 wxALIGN_CENTER_VERTICAL | (left_aligned_ ? wxALIGN_LEFT : wxALIGN_CENTER));
  }
  if (bar_visible_) {
    SplashRect const& b = line_.bar;
    dc.SetPen(wxPen(colour));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(b.left, b.top, b.right - b.left, b.bottom - b.top);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(b.left, b.top, SplashBarFill(b, position_), b.bottom - b.top);
  }
}

void SplashWindow::SetStatus(std::string const& text, bool left_aligned) {
  text_ = text;
  left_aligned_ = left_aligned;
  // SetLabelText shows an ampersand in the status as it is, where SetLabel would take it for a
  // mnemonic.
  if (status_) status_->SetLabelText(U8(text));
  Repaint();
}

void SplashWindow::ShowBar(bool shown) {
  position_ = 0;
  if (bar_) {
    if (bar_->IsShown() == shown) return;
    bar_->SetValue(0);
    bar_->Show(shown);
    Layout();
  } else {
    // On a picture the bar appears only when the layout found it possible, whatever the caller
    // asks.
    bar_visible_ = shown && line_.bar_possible;
  }
  Repaint();
}

void SplashWindow::SetBarPosition(int per_mille) {
  // Out-of-range values are pulled in: 1200 becomes 1000 and -5 becomes 0. The value is kept even
  // while a picture shows no bar, but then nothing is repainted.
  position_ = std::clamp(per_mille, 0, 1000);
  if (bar_) bar_->SetValue(position_);
  if (bar_ || bar_visible_) Repaint();
}

bool SplashWindow::bar_shown() const { return bar_ ? bar_->IsShown() : bar_visible_; }
int SplashWindow::bar_position() const { return position_; }

// Start-up runs before the event loop; the splash is painted at once, the
// picture with the new text, so that no text stands over an old one.
void SplashWindow::Repaint() {
  // With a picture the background is not erased first: the picture covers the whole client area,
  // and erasing would only flicker.
  Refresh(!picture_.IsOk());
  Update();
}

}  // namespace vemo
