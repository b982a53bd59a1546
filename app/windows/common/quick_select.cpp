/*
 * Turns timers, clicks and menu commands of the pop-up into calls on its model, and shows what the
 * model reports back through slots_changed and visibility_requested. Showing and hiding are
 * delayed by two one-shot timers, of which at most one runs. A change of presets travels from
 * BroadcastPresetsChanged down through the frames to each panel, whose model then takes it up. The
 * slot windows only paint the QuickSlot last given to them.
 */
#include "quick_select.h"

#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "app_events.h"
#include "place_input.h"
#include "presets_dialog.h"
#include "shell/command_ids.h"
#include "command_art.h"
#include "wx_text.h"

namespace vemo {

wxDEFINE_EVENT(EVT_PRESETS_CHANGED, wxCommandEvent);

namespace {

constexpr int kMargin = 6;
// The pop-up shows (or hides) this long after the focus came (or left), so
// that focus moving between two inputs never hides it.
constexpr int kDelayMs = 100;
constexpr int kShowTimer = 2, kHideTimer = 1;
constexpr int kChooserId = 1019;
// Indexed by slot number less one. The ids have a gap after 1014, so they cannot be computed from
// the number: slot 7 is 1016.
constexpr int kFirstSlotIds[] = {1009, 1010, 1011, 1012, 1013, 1014, 1016, 1017, 1018};

// One picture per kind of transport: rail, bus, city, air.
struct Mark {
  unsigned colour;
  const char* letter;
};
// Indexed by category less one, so the order must follow the category numbers 1 to 4.
constexpr Mark kMarks[] = {{0x1F6FB2, "V"}, {0xD35400, "A"}, {0x27AE60, "M"}, {0x7F8C8D, "L"}};

}  // namespace

// Starts from the frames alone; other top-level windows, such as dialogs, are passed over as
// starting points.
void BroadcastPresetsChanged() {
  for (wxWindow* window : wxTopLevelWindows)
    if (dynamic_cast<wxFrame*>(window))
      SendToDescendants(window, wxCommandEvent(EVT_PRESETS_CHANGED));
}

// Bit n of categories stands for category n, and bit 0 has no picture. Each picture is a square of
// the height plus a gap of 2: bits 1 and 2 at height 16 give 18 + 18 = 36. DrawCategoryMarks must
// advance by the same step.
int CategoryMarksWidth(unsigned categories, int height) {
  int width = 0;
  for (int category = 1; category <= 4; ++category)
    if (categories & (1u << category)) width += height + 2;
  return width;
}

void DrawCategoryMarks(wxDC& dc, unsigned categories, int x, int y, int height) {
  for (int category = 1; category <= 4; ++category) {
    if (!(categories & (1u << category))) continue;
    Mark const& mark = kMarks[category - 1];
    dc.DrawBitmap(LetterTile(mark.colour, mark.letter, height), x, y, true);
    x += height + 2;
  }
}

// ---- CStaticCl ----

CStaticCl::CStaticCl(CPanel* panel, int number)
    : wxWindow(panel, kFirstSlotIds[number - 1]), panel_(panel), number_(number) {
  // The buffered paint DC in OnPaint requires this style.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // Until the model first fills the slot it shows its bare number, "&3." for the third.
  shown_.text = "&" + std::to_string(number) + ".";
  Bind(wxEVT_PAINT, &CStaticCl::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
    event.Skip();
    panel_->OnSlotClick(number_ - 1, event.ShiftDown() || event.ControlDown());
  });
  Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) {
    event.Skip();
    // The panel opens the menu, so the point is converted from the slot's coordinates to the
    // panel's.
    panel_->OnSlotRightClick(number_ - 1, event.ShiftDown() || event.ControlDown(),
                             panel_->ScreenToClient(ClientToScreen(event.GetPosition())));
  });
}

void CStaticCl::Show(QuickSlot const& slot) {
  shown_ = slot;
  Refresh();
}

void CStaticCl::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  wxSize size = GetClientSize();
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.Clear();
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
  // The "&" marks the digit to underline; the DC draws it as a character,
  // so it goes and the digit's index is passed instead.
  wxString text = U8(shown_.text);
  int underlined = text.Find('&');
  if (underlined != wxNOT_FOUND) text.Remove(underlined, 1);
  dc.DrawLabel(text, wxRect(0, 0, size.x, size.y), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL,
               underlined);
  if (shown_.categories) {
    int height = dc.GetCharHeight();
    DrawCategoryMarks(dc, shown_.categories, dc.GetTextExtent(text).x, (size.y - height) / 2,
                      height);
  }
}

// ---- CPanel ----

CPanel::CPanel(wxWindow* parent, CConnDoc& doc, IMessages& messages, CGICache& global_index)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE),
      model_(doc, messages),
      global_index_(global_index),
      show_timer_(this, kShowTimer),
      hide_timer_(this, kHideTimer) {
  Hide();
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  label_ = new wxStaticText(this, 1071, U8("Sez&nam:"));
  chooser_ = new CComboPan(this, kChooserId, model_.chooser());
  for (int n = 0; n < QuickSelectModel::kSlots; ++n) slots_[n] = new CStaticCl(this, n + 1);
  // Set once the slot windows exist, because ShowSlots goes through all of them without a null
  // test.
  model_.slots_changed = [this] { ShowSlots(); };
  model_.visibility_requested = [this](bool show) { OnVisibility(show); };
  Bind(
      wxEVT_TIMER,
      [this](wxTimerEvent&) {
        Show();
        Raise();
      },
      kShowTimer);
  Bind(
      wxEVT_TIMER,
      [this](wxTimerEvent&) {
        // A timer that fires while the pop-up is already hidden does not count.
        if (IsShown()) ++times_hidden_;
        Hide();
      },
      kHideTimer);
  Bind(EVT_PRESETS_CHANGED, [this](wxCommandEvent&) { model_.OnPresetsChanged(); });
  Bind(wxEVT_MENU, &CPanel::OnMenuCommand, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent&) { LayOut(); });
  UpdateListChooser();
  int row = GetCharHeight() + 8;
  int chooser_height = chooser_->GetBestSize().y;
  SetSize(wxSize(480, kMargin * 4 + chooser_height + 3 * row));
  LayOut();
}

CPanel::~CPanel() {
  // The children use the model: they go first.
  show_timer_.Stop();
  hide_timer_.Stop();
  // The base class would destroy the children only after model_ is gone, and the chooser holds a
  // reference into it.
  DestroyChildren();
}

void CPanel::UpdateListChooser() {
  model_.UpdateListChooser();
  bool several = model_.chooser_enabled();
  chooser_->Enable(several);
  // The label only when there is more than one list to choose from.
  label_->Show(model_.doc().global_lists().size() > 1);
  label_->Enable(several);
  // The label takes room only while shown, so the chooser has to move when it comes or goes.
  LayOut();
}

void CPanel::Reposition(int left, int top, int right) {
  SetSize(left, top, right - left, GetSize().y);
  LayOut();
}

void CPanel::LayOut() {
  if (!chooser_) return;
  wxSize client = GetClientSize();
  int x = kMargin;
  if (label_->IsShown()) {
    wxSize label = label_->GetBestSize();
    int chooser_height = chooser_->GetBestSize().y;
    label_->SetSize(x, kMargin + (chooser_height - label.y) / 2, label.x, label.y);
    x += label.x + kMargin;
  }
  wxSize chooser = chooser_->GetBestSize();
  chooser_->SetSize(x, kMargin, std::max(chooser.x, 160), chooser.y);
  int top = kMargin * 2 + chooser.y;
  // Not yet given its size.
  if (client.y < top + kMargin) return;
  // What the chooser and margins leave is split into three equal rows. Slots run down a column
  // first, n % 3 being the row: index 3 is in the top row, index 4 in the middle one.
  int row = (client.y - top - kMargin) / 3;
  QuickSlotColumns columns = LayOutQuickSlots(client.x, kMargin);
  for (int n = 0; n < QuickSelectModel::kSlots; ++n)
    slots_[n]->SetSize(columns.x[n], top + (n % 3) * row, std::max(columns.column_width, 0), row);
}

void CPanel::ShowSlots() {
  for (int n = 0; n < QuickSelectModel::kSlots; ++n) slots_[n]->Show(model_.slot(n));
}

// The last request wins. If the focus leaves one input at 0 ms and reaches the next at 20 ms, the
// hide due at 100 ms is stopped and only the show fires, at 120 ms. Without stopping the opposite
// timer both would fire.
void CPanel::OnVisibility(bool show) {
  (show ? hide_timer_ : show_timer_).Stop();
  (show ? show_timer_ : hide_timer_).StartOnce(kDelayMs);
}

void CPanel::OnSlotClick(int n, bool store) { model_.UseSlot(n, store); }

// With Shift or Ctrl the preset is cleared at once and no menu opens.
void CPanel::OnSlotRightClick(int n, bool clear, wxPoint point) {
  if (clear) {
    model_.ClearSlotPreset(n);
    return;
  }
  QuickSelectModel::SlotMenu texts = model_.MenuOf(n);
  wxMenu menu;
  // An empty text means that the command does not apply to the slot, so its entry is left out; the
  // separator comes only when an entry stands above it.
  if (!texts.store_text.empty()) menu.Append(cmd::ToWxId(cmd::kStorePreset), U8(texts.store_text));
  if (!texts.clear_text.empty()) menu.Append(cmd::ToWxId(cmd::kClearPreset), U8(texts.clear_text));
  if (menu.GetMenuItemCount() > 0) menu.AppendSeparator();
  menu.Append(cmd::ToWxId(cmd::kPresets), U8("Předv&olby ...\tF10"));
  PopupSlotMenu(menu, point);
}

// PopupMenu returns after the menu has closed, so a menu on the caller's stack lives long enough.
void CPanel::PopupSlotMenu(wxMenu& menu, wxPoint point) { PopupMenu(&menu, point); }

void CPanel::OnMenuCommand(wxCommandEvent& event) {
  switch (cmd::FromWxId(event.GetId())) {
    case cmd::kStorePreset:
      // The command carries no slot number; when it comes from the slot menu, MenuOf was the call
      // that gave the slot to the model.
      model_.OnStorePreset();
      return;
    case cmd::kClearPreset:
      model_.OnClearPreset();
      return;
    case cmd::kPresets:
      ShowPresetsDialog(this, model_.doc(), global_index_, model_.messages());
      return;
    default:
      // Commands that are not the slot menu's go on to the parents.
      event.Skip();
  }
}

}  // namespace vemo
