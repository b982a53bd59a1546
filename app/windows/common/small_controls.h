#pragma once
// Small controls used across the windows: the splitter bar of the result
// panes, the date/time and number fields, the file dialog whose name
// follows the chosen type, and four statics (an enlarged icon, a colour, a
// text drawn whole, a picture). What they decide lives in
// base/small_controls_model.h.
#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/filedlg.h>
#include <wx/icon.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <functional>

#include "base/small_controls_model.h"

namespace vemo {

// Sent by CSplit to its parent when a drag ends: GetInt() is the position
// in 1/10000 of the stretch, the event object the splitter.
wxDECLARE_EVENT(EVT_SPLIT_MOVED, wxCommandEvent);
// Posted by CEditDbl to its parent on a double-click: GetId() is the
// field's id, the event object the field.
wxDECLARE_EVENT(EVT_EDIT_DBLCLK, wxCommandEvent);

// The bar between two panes. Its position is a share of the stretch the
// pane gives it, so that a pane keeps its proportions when it is resized
// (wxSplitterWindow keeps pixels). While it is dragged a grey line follows
// the mouse within the margins.
class CSplit : public wxWindow {
 public:
  static constexpr int kBarWidth = 3;

  // vertical: the bar moves up and down (the position is y); else left and
  // right (x).
  explicit CSplit(bool vertical) : vertical_(vertical) {}
  bool Create(wxWindow* parent, wxWindowID id);
  ~CSplit() override;

  // The margins, in 1/10000 of the stretch, the bar keeps before and after
  // it.
  void SetRange(int lower_margin, int upper_margin);
  // The stretch the bar moves in, in screen coordinates, as the pane lays
  // out its sides (from the top-left of one to the bottom-right of the
  // other). Drags are ignored until it is set.
  void SetTrack(wxRect const& screen);
  SplitTrack const& track() const { return track_; }
  bool dragging() const { return dragging_; }

 private:
  int Along(wxPoint const& screen) const { return vertical_ ? screen.y : screen.x; }
  void ShowLine(int position);
  void EndDrag();
  void OnLeftDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);

  bool vertical_;
  bool dragging_ = false;
  int last_ = 0;  // the clamped position of the line shown
  wxRect screen_;
  SplitTrack track_;
  wxWeakRef<wxWindow> line_;  // the drag line, a grey child of the parent
};

// A date or time field: takes the characters of a date or a time, and
// tells its parent of a double-click (which puts in today or now).
class CEditDbl : public wxTextCtrl {
 public:
  CEditDbl(wxWindow* parent, wxWindowID id, wxString const& value = wxString(),
           wxSize size = wxDefaultSize, long style = 0);

 private:
  void OnChar(wxKeyEvent& event);
  void OnDoubleClick(wxMouseEvent& event);
};

// A number field with up and down buttons and a range. Leaving it with a
// number outside the range beeps and brings back the number it had when it
// got the focus; a sheet commits it with Commit before it reads it, since
// GTK may deliver the focus change after the click on OK.
class CEditNum : public wxTextCtrl {
 public:
  CEditNum(wxWindow* parent, wxWindowID id, std::function<void()> beep = {});

  // The range; with a buddy its buttons step within it.
  void SetRange(wxSpinButton* buddy, int minimum, int maximum);
  // Writes the number only when it is within the range.
  void SetNumber(int value);
  // The number at the start of the text, 0 when there is none.
  int GetNumber() const;
  // The check of leaving the field; false when it refused the number.
  bool Commit();

 private:
  void OnChar(wxKeyEvent& event);
  void OnSetFocus(wxFocusEvent& event);
  void OnKillFocus(wxFocusEvent& event);
  void OnSpin(wxSpinEvent& event);

  NumEditModel model_;
  wxSpinButton* buddy_ = nullptr;
  std::function<void()> beep_;
};

// The dialog of an output file. While it is open a type chosen gives the
// name its extension and a typed extension of a known type chooses the
// type (GTK tells neither, so the dialog looks as the user works); the
// file written keeps a typed extension of a known type, and the question
// whether to replace a file asks about the file really written.
class CFileDlg {
 public:
  // `kind` is the type chosen first (0 TXT, 1 RTF, 2 HTM, 3 WIN); the
  // wildcard lists the types in that order.
  CFileDlg(int kind, wxWindow* parent, wxString const& message, wxString const& file_name,
           wxString const& wildcard, long style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  int ShowModal();
  // The file to write.
  wxString GetPath() const;
  // Its type.
  int kind() const;
  wxFileDialog& dialog() { return dialog_; }

 private:
  void FollowType();

  wxWindow* parent_;
  bool ask_overwrite_;
  wxFileDialog dialog_;
  wxTimer follow_;
  int last_kind_ = 0;
  std::string path_;
};

// An icon enlarged by a factor, optionally in a frame with a shadow to the
// right and below.
class CBigIcon : public wxWindow {
 public:
  CBigIcon(wxWindow* parent, wxWindowID id, int factor, bool framed);
  void SetIcon(wxIcon const& icon);
  // Sizes the control to the enlarged icon (at its own size when the
  // control is too small), centred in its old place as asked.
  void SizeToContent(bool centre_x, bool centre_y);
  int factor() const { return factor_; }

 private:
  void OnPaint(wxPaintEvent& event);

  wxIcon icon_;
  int factor_;
  bool framed_;
};

// A field of one colour.
class CColorSt : public wxWindow {
 public:
  CColorSt(wxWindow* parent, wxWindowID id);
  // The colour as the profile keeps it, 0x00BBGGRR.
  void SetColor(uint32_t colorref);
  wxColour colour() const { return colour_; }

 private:
  void OnPaint(wxPaintEvent& event);
  wxColour colour_{0, 0, 0};
};

// Its label drawn from the top-left corner, broken only at the text's own
// line ends, in the font the dialog gives it.
class PBigTextStatic : public wxWindow {
 public:
  PBigTextStatic(wxWindow* parent, wxWindowID id, wxString const& text);
  void SetText(wxString const& text);
  wxString const& text() const { return text_; }

 private:
  void OnPaint(wxPaintEvent& event);
  wxString text_;
};

// A picture drawn from the top-left corner, cut to the control.
class CStaticBmp : public wxWindow {
 public:
  CStaticBmp(wxWindow* parent, wxWindowID id);
  void SetPicture(wxBitmap const& bitmap);

 private:
  void OnPaint(wxPaintEvent& event);
  wxBitmap bitmap_;
};

}  // namespace vemo
