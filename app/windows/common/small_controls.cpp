/*
 * Turns mouse, key, focus and timer events into splitter positions, checked numbers and file
 * names, and paints a few simple statics. The handlers keep the window state and leave the
 * decisions to the model: SplitTrack clamps a drag, NumEditModel holds the number to come back to,
 * and free functions judge characters and file names. CSplit needs SetTrack before it can be
 * dragged, and a CFileDlg path counts only after ShowModal returns wxID_OK. In the statics a
 * setter stores the value and calls Refresh, and the paint handler draws what is stored.
 */
#include "small_controls.h"

#include <wx/dcclient.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <string>

#include "shell/string_table.h"
#include "gtk_native.h"
#include "message_box.h"
#include "wx_text.h"

namespace vemo {

wxDEFINE_EVENT(EVT_SPLIT_MOVED, wxCommandEvent);
wxDEFINE_EVENT(EVT_EDIT_DBLCLK, wxCommandEvent);

// ---- CSplit ----

bool CSplit::Create(wxWindow* parent, wxWindowID id) {
  if (!wxWindow::Create(parent, id, wxPoint(0, 0), wxSize(10, 10), wxBORDER_NONE)) return false;
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  SetCursor(wxCursor(vertical_ ? wxCURSOR_SIZENS : wxCURSOR_SIZEWE));
  Bind(wxEVT_LEFT_DOWN, &CSplit::OnLeftDown, this);
  Bind(wxEVT_MOTION, &CSplit::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &CSplit::OnLeftUp, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CSplit::OnCaptureLost, this);
  return true;
}

CSplit::~CSplit() {
  // A window must not be destroyed while it holds the mouse, so a bar deleted in mid-drag lets go
  // first.
  if (HasCapture()) ReleaseMouse();
}

void CSplit::SetRange(int lower_margin, int upper_margin) {
  track_.lower_margin = lower_margin;
  track_.upper_margin = upper_margin;
}

void CSplit::SetTrack(wxRect const& screen) {
  screen_ = screen;
  // track_ gets only the axis the bar moves along; ShowLine takes the length of the line from
  // screen_. With y 100 and height 400 a vertical track runs from 100 to 500.
  track_.start = vertical_ ? screen.y : screen.x;
  track_.end = vertical_ ? screen.y + screen.height : screen.x + screen.width;
}

void CSplit::ShowLine(int position) {
  wxWindow* parent = GetParent();
  // Made anew for each drag, so that it lies above the panes.
  if (!line_) {
    line_ = new wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(1, 1), wxBORDER_NONE);
    line_->SetBackgroundColour(wxColour(127, 127, 127));
  }
  // With kBarWidth 3 the offset is 3 / 2 - 1 = 0, so the line covers the position itself and the
  // two pixels after it.
  int at = position - (kBarWidth / 2 - 1);
  wxRect line = vertical_ ? wxRect(screen_.x, at, screen_.width, kBarWidth)
                          : wxRect(at, screen_.y, kBarWidth, screen_.height);
  line.SetPosition(parent->ScreenToClient(line.GetPosition()));
  line_->SetSize(line);
  line_->Show();
}

void CSplit::EndDrag() {
  if (line_) line_->Destroy();
  line_ = nullptr;
  if (HasCapture()) ReleaseMouse();
  dragging_ = false;
}

void CSplit::OnLeftDown(wxMouseEvent& event) {
  event.Skip();
  // Until the pane has laid out its sides there is nothing to drag in.
  if (!track_.HasRange() || dragging_) return;
  dragging_ = true;
  CaptureMouse();
  last_ = track_.Clamp(Along(ClientToScreen(event.GetPosition())));
  ShowLine(last_);
}

void CSplit::OnMotion(wxMouseEvent& event) {
  event.Skip();
  if (!dragging_) return;
  int position = track_.Clamp(Along(ClientToScreen(event.GetPosition())));
  // Beyond a margin the clamped value stays the same, so the line is not laid out again.
  if (position == last_) return;
  last_ = position;
  ShowLine(position);
}

void CSplit::OnLeftUp(wxMouseEvent& event) {
  event.Skip();
  if (!dragging_) return;
  // The ratio comes from the release point, not from last_. EndDrag runs before the event, so a
  // handler finds the line gone and dragging() false.
  int ratio = track_.Ratio(Along(ClientToScreen(event.GetPosition())));
  EndDrag();
  wxCommandEvent moved(EVT_SPLIT_MOVED, GetId());
  moved.SetEventObject(this);
  moved.SetInt(ratio);
  ProcessWindowEvent(moved);
}

// wxWidgets requires this handler of a window that captures the mouse. The capture is already gone
// here, so unlike in EndDrag nothing is released.
void CSplit::OnCaptureLost(wxMouseCaptureLostEvent&) {
  // Another window took the mouse: the drag ends where it was, unreported.
  if (line_) line_->Destroy();
  line_ = nullptr;
  dragging_ = false;
}

// ---- CEditDbl ----

CEditDbl::CEditDbl(wxWindow* parent, wxWindowID id, wxString const& value, wxSize size, long style)
    : wxTextCtrl(parent, id, value, wxDefaultPosition, size, style) {
  Bind(wxEVT_CHAR, &CEditDbl::OnChar, this);
  Bind(wxEVT_LEFT_DCLICK, &CEditDbl::OnDoubleClick, this);
}

namespace {

// A typed character, or 0 for a key that types none (arrows and the like).
int TypedCharacter(wxKeyEvent const& event) {
  wxChar ch = event.GetUnicodeKey();
  return ch == WXK_NONE ? 0 : static_cast<int>(ch);
}

}  // namespace

void CEditDbl::OnChar(wxKeyEvent& event) {
  // Skip lets the text control insert the character; a key that is not skipped is swallowed.
  if (DateTimeFieldTakes(TypedCharacter(event))) event.Skip();
}

void CEditDbl::OnDoubleClick(wxMouseEvent& event) {
  event.Skip();
  // Queued, so the parent's handler runs after the control has dealt with the double-click itself.
  // The event must come from new, since wxQueueEvent takes ownership of it.
  auto* notice = new wxCommandEvent(EVT_EDIT_DBLCLK, GetId());
  notice->SetEventObject(this);
  wxQueueEvent(GetParent()->GetEventHandler(), notice);
}

// ---- CEditNum ----

CEditNum::CEditNum(wxWindow* parent, wxWindowID id, std::function<void()> beep)
    : wxTextCtrl(parent, id, wxString()), beep_(std::move(beep)) {
  // Commit calls beep_ without a test, and calling an empty std::function throws.
  if (!beep_) beep_ = [] { wxBell(); };
  Bind(wxEVT_CHAR, &CEditNum::OnChar, this);
  Bind(wxEVT_SET_FOCUS, &CEditNum::OnSetFocus, this);
  Bind(wxEVT_KILL_FOCUS, &CEditNum::OnKillFocus, this);
}

// Call it before SetNumber, which drops numbers outside the range. The buddy may be null;
// otherwise it is not owned and must live as long as SetNumber may write to it.
void CEditNum::SetRange(wxSpinButton* buddy, int minimum, int maximum) {
  model_.SetRange(minimum, maximum);
  buddy_ = buddy;
  if (!buddy_) return;
  buddy_->SetRange(minimum, maximum);
  buddy_->Bind(wxEVT_SPIN, &CEditNum::OnSpin, this);
}

void CEditNum::SetNumber(int value) {
  if (!model_.InRange(value)) return;
  // A number the program writes is one to come back to, also before the
  // field first had the focus.
  model_.Focused(value);
  ChangeValue(U8(std::to_string(value)));
  if (buddy_) buddy_->SetValue(value);
}

int CEditNum::GetNumber() const { return LeadingNumber(FromWx(wxTextCtrl::GetValue())); }

// In a field of 1 to 99 that got the focus with 5, typing 150 makes Leave refuse and give back 5;
// SetNumber then writes 5 to the text and the buddy. A second Commit, such as the one on losing
// the focus, finds 5 and passes without a beep.
bool CEditNum::Commit() {
  bool refused = false;
  int value = model_.Leave(GetNumber(), &refused);
  if (!refused) return true;
  beep_();
  SetNumber(value);
  return false;
}

void CEditNum::OnChar(wxKeyEvent& event) {
  if (NumberFieldTakes(TypedCharacter(event))) event.Skip();
}

void CEditNum::OnSetFocus(wxFocusEvent& event) {
  event.Skip();
  model_.Focused(GetNumber());
}

void CEditNum::OnKillFocus(wxFocusEvent& event) {
  event.Skip();
  Commit();
}

void CEditNum::OnSpin(wxSpinEvent& event) { SetNumber(event.GetPosition()); }

// ---- CFileDlg ----

CFileDlg::CFileDlg(int kind, wxWindow* parent, wxString const& message, wxString const& file_name,
                   wxString const& wildcard, long style)
    : parent_(parent),
      ask_overwrite_((style & wxFD_OVERWRITE_PROMPT) != 0),
      // GTK would ask about the name typed, which is not always the file
      // written: the dialog asks itself.
      dialog_(parent, message, wxString(), U8(FileNameForKind(FromWx(file_name), kind)), wildcard,
              style & ~wxFD_OVERWRITE_PROMPT),
      follow_(&dialog_) {
  dialog_.SetFilterIndex(kind);
  last_kind_ = kind;
  // The dialog owns the timer, so the ticks arrive there. dialog_ is declared before follow_, so
  // the timer is destroyed first.
  dialog_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { FollowType(); });
}

// Runs at each tick of follow_. last_kind_, the type after the previous tick, lets the model tell
// a newly chosen type from a typed extension. Only differences are written back, so an idle tick
// leaves the name field alone.
void CFileDlg::FollowType() {
  std::optional<std::string> name = FileChooserName(&dialog_);
  if (!name) return;
  FileTypeStep step = FollowFileType(*name, dialog_.GetFilterIndex(), last_kind_);
  if (step.kind != dialog_.GetFilterIndex()) dialog_.SetFilterIndex(step.kind);
  if (step.name != *name) SetFileChooserName(&dialog_, step.name);
  last_kind_ = step.kind;
}

int CFileDlg::ShowModal() {
  // Each turn shows the dialog once. The final path is worked out before the existence test, so
  // the question names the file to be written. Any answer but Yes puts that path back and shows
  // the dialog again.
  for (;;) {
    follow_.Start(150);
    int result = dialog_.ShowModal();
    follow_.Stop();
    if (result != wxID_OK) return result;
    path_ = FileNameForKind(FromWx(dialog_.GetPath()), dialog_.GetFilterIndex());
    if (!ask_overwrite_ || !wxFileExists(U8(path_))) return result;
    std::string question = FormatText("Soubor %s již existuje.\nChcete ho nahradit?", {path_});
    if (ShowMessageBox(parent_, question, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION) == wxID_YES)
      return result;
    dialog_.SetPath(U8(path_));
  }
}

wxString CFileDlg::GetPath() const { return U8(path_); }

int CFileDlg::kind() const {
  int kind = FileKindOfName(path_);
  return kind >= 0 ? kind : dialog_.GetFilterIndex();
}

// ---- CBigIcon ----

CBigIcon::CBigIcon(wxWindow* parent, wxWindowID id, int factor, bool framed)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      factor_(factor),
      framed_(framed) {
  Bind(wxEVT_PAINT, &CBigIcon::OnPaint, this);
}

void CBigIcon::SetIcon(wxIcon const& icon) {
  icon_ = icon;
  Refresh();
}

void CBigIcon::SizeToContent(bool centre_x, bool centre_y) {
  int width = icon_.IsOk() ? icon_.GetWidth() : wxSystemSettings::GetMetric(wxSYS_ICON_X, this);
  int height = icon_.IsOk() ? icon_.GetHeight() : wxSystemSettings::GetMetric(wxSYS_ICON_Y, this);
  wxSize client = GetClientSize();
  BigIconLayout layout =
      LayOutBigIcon(width, height, factor_, client.x, client.y, centre_x, centre_y);
  // The layout may settle on another factor than the one asked for; factor() reports it from then
  // on.
  factor_ = layout.factor;
  if (centre_x || centre_y) Move(GetPosition() + wxPoint(layout.dx, layout.dy));
  SetSize(layout.width, layout.height);
}

void CBigIcon::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  if (!icon_.IsOk()) return;
  wxSize size = GetClientSize();
  if (framed_) {
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, size.x - 4, size.y - 4);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxGREY_BRUSH);
    dc.DrawRectangle(size.x - 4, 4, 4, size.y - 4);
    dc.DrawRectangle(4, size.y - 4, size.x - 4, 4);
  }
  // Eight pixels of each side are kept from the picture, framed or not. A client width of 72 gives
  // a frame of 68, a shadow in the last 4 and a picture of 64 starting at 2. At 8 or less Rescale
  // would get no valid size.
  if (size.x <= 8 || size.y <= 8) return;
  wxBitmap bitmap;
  bitmap.CopyFromIcon(icon_);
  wxImage image = bitmap.ConvertToImage();
  // Enlarged pixel by pixel, as the icon's own picture.
  image.Rescale(size.x - 8, size.y - 8, wxIMAGE_QUALITY_NEAREST);
  dc.DrawBitmap(wxBitmap(image), 2, 2, true);
}

// ---- CColorSt ----

CColorSt::CColorSt(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE) {
  Bind(wxEVT_PAINT, &CColorSt::OnPaint, this);
}

void CColorSt::SetColor(uint32_t colorref) {
  // Red is the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
  colour_ = wxColour(colorref & 0xFF, colorref >> 8 & 0xFF, colorref >> 16 & 0xFF);
  Refresh(true);
}

void CColorSt::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(colour_));
  dc.DrawRectangle(GetClientSize());
}

// ---- PBigTextStatic ----

PBigTextStatic::PBigTextStatic(wxWindow* parent, wxWindowID id, wxString const& text)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), text_(text) {
  Bind(wxEVT_PAINT, &PBigTextStatic::OnPaint, this);
}

void PBigTextStatic::SetText(wxString const& text) {
  text_ = text;
  Refresh();
}

void PBigTextStatic::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  dc.SetFont(GetFont());
  dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.DrawText(text_, 0, 0);
}

// ---- CStaticBmp ----

CStaticBmp::CStaticBmp(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE) {
  Bind(wxEVT_PAINT, &CStaticBmp::OnPaint, this);
}

void CStaticBmp::SetPicture(wxBitmap const& bitmap) {
  bitmap_ = bitmap;
  Refresh();
}

void CStaticBmp::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  // Until SetPicture has supplied a valid bitmap there is nothing that may be drawn.
  if (bitmap_.IsOk()) dc.DrawBitmap(bitmap_, 0, 0);
}

}  // namespace vemo
