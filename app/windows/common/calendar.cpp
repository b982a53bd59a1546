/*
 * Runs the small calendar window: a month grid on one tab, kinds of days on the other. Neither
 * page keeps a date of its own: clicks and keys go through the model into the document's state,
 * and the grid is painted from the model again. Changes end in UpdateCaption, which rewrites the
 * title and queues EVT_DATE_CHANGED to the owner; accepting queues EVT_DATE_DONE and hides the
 * window. In the other direction the owner posts EVT_DATE_SYNC, and OnSync brings tab and controls
 * in line with the state.
 */
#include "calendar.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/icon.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "shell/command_ids.h"
#include "shell/profile.h"
#include "shell/string_table.h"
#include "command_art.h"
#include "gtk_native.h"
#include "wx_text.h"

wxDEFINE_EVENT(vemo::EVT_DATE_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(vemo::EVT_DATE_DONE, wxCommandEvent);
wxDEFINE_EVENT(vemo::EVT_DATE_SYNC, wxCommandEvent);

namespace vemo {
namespace {

constexpr int kWindowPosition = 4013, kVisible = 4016;
// What "Visible" holds for a shown window (the style bit it once was).
constexpr int kVisibleValue = 268435456;
// These give only the size the grid asks for, 7 * 28 + 2 by 6 * 20 + 2, that is 198 by 122;
// drawing and hit tests use Cell(), which divides the real client size.
constexpr int kCellWidth = 28, kCellHeight = 20;

// Week-day names from Monday.
const char* const kDayLabels[] = {"Po", "Út", "St", "Čt", "Pá", "So", "Ne"};
// The index is also the bit in the week-day mask and the offset from kMondayId, so the order must
// stay Monday to Sunday.
const char* const kDayNames[] = {"Pondělí", "Úterý",  "Středa", "Čtvrtek",
                                 "Pátek",   "Sobota", "Neděle"};

}  // namespace

// ---- CDateLB ----

CDateLB::CDateLB(wxWindow* parent, wxWindowID id, CDateFr* frame)
    : wxWindow(
          parent, id, wxDefaultPosition,
          wxSize(CalendarGrid::kColumns * kCellWidth + 2, CalendarGrid::kRows * kCellHeight + 2),
          wxBORDER_SIMPLE | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
      frame_(frame) {
  // wxAutoBufferedPaintDC in OnPaint needs this background style.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CDateLB::OnPaint, this);
  Bind(wxEVT_KEY_DOWN, &CDateLB::OnKeyDown, this);
  Bind(wxEVT_LEFT_DOWN, &CDateLB::OnLeftDown, this);
  Bind(wxEVT_LEFT_DCLICK, &CDateLB::OnLeftDClick, this);
  // The focus rectangle is drawn only while the grid has the focus, so gaining or losing it needs
  // a repaint.
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    Refresh();
    event.Skip();
  });
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
    Refresh();
    event.Skip();
  });
  // The colours are read as each paint needs them.
  Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
    Refresh();
    event.Skip();
  });
}

// At least 1 each way, since ItemAt divides by it even when the window has shrunk to nothing.
wxSize CDateLB::Cell() const {
  wxSize client = GetClientSize();
  return wxSize(std::max(client.x / CalendarGrid::kColumns, 1),
                std::max(client.y / CalendarGrid::kRows, 1));
}

// Items run down the columns, not along the rows: with 6 rows, item 8 is in column 8 / 6 = 1 and
// row 8 % 6 = 2.
wxRect CDateLB::ItemRect(int item) const {
  wxSize cell = Cell();
  return wxRect((item / CalendarGrid::kRows) * cell.x, (item % CalendarGrid::kRows) * cell.y,
                cell.x, cell.y);
}

int CDateLB::ItemAt(wxPoint point) const {
  wxSize cell = Cell();
  int column = point.x / cell.x, row = point.y / cell.y;
  // The sign is tested on the point itself, because division rounds towards zero and -5 / 28 would
  // pass as column 0. Pixels left over at the right or bottom give a column or row past the end
  // and so no item.
  if (point.x < 0 || point.y < 0 || column >= CalendarGrid::kColumns || row >= CalendarGrid::kRows)
    return -1;
  return column * CalendarGrid::kRows + row;
}

// The keys, the mouse, the month buttons and OnSync all change the date here, so that the model,
// the picture and the owner stay in step. The model comes first, since the caption is made from
// the state it writes.
void CDateLB::SetDate(int day) {
  // A new month draws every cell, a day of the same month two of them:
  // the grid is small, so both draw it whole.
  frame_->model().SetDate(day);
  Refresh(false);
  frame_->UpdateCaption();
}

void CDateLB::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  CalendarModel& model = frame_->model();
  wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
  wxColour grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
  wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
  wxColour highlight_text = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
  wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
  dc.SetBackground(wxBrush(window));
  dc.Clear();
  dc.SetFont(GetFont());
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  int selected = model.SelectedItem();
  for (int item = 0; item < CalendarGrid::kItems; ++item) {
    wxRect rect = ItemRect(item);
    CalendarModel::Cell cell = model.GetItemDay(item);
    bool is_selected = item == selected;
    dc.SetPen(wxPen(window));
    dc.SetBrush(wxBrush(is_selected ? highlight : window));
    dc.DrawRectangle(rect);
    // Grey wins over the selection's text colour: a selected cell outside the month keeps grey
    // text on the highlight.
    dc.SetTextForeground(cell.outside ? grey : is_selected ? highlight_text : text);
    dc.DrawLabel(U8(std::to_string(cell.day_of_month)), rect, wxALIGN_CENTER);
    if (is_selected && HasFocus())
      wxRendererNative::Get().DrawFocusRect(this, dc, rect.Deflate(2), 0);
  }
}

void CDateLB::OnKeyDown(wxKeyEvent& event) {
  using Key = CalendarModel::Key;
  Key key;
  switch (event.GetKeyCode()) {
    case WXK_LEFT:
      key = Key::kLeft;
      break;
    case WXK_RIGHT:
      key = Key::kRight;
      break;
    case WXK_UP:
      key = Key::kUp;
      break;
    case WXK_DOWN:
      key = Key::kDown;
      break;
    case WXK_HOME:
      key = Key::kHome;
      break;
    case WXK_END:
      key = Key::kEnd;
      break;
    case WXK_PAGEUP:
      key = Key::kPageUp;
      break;
    case WXK_PAGEDOWN:
      key = Key::kPageDown;
      break;
    default:
      // Other keys are passed on so that the usual keyboard handling still gets them.
      event.Skip();
      return;
  }
  SetDate(frame_->model().DayForKey(key));
}

void CDateLB::OnLeftDown(wxMouseEvent& event) {
  // The event is not skipped, so the grid has to take the focus itself. A click on the day already
  // selected changes nothing and sends the owner no event.
  SetFocus();
  int item = ItemAt(event.GetPosition());
  // A grey cell's day is clamped into the validity like any other.
  if (item >= 0 && item != frame_->model().SelectedItem())
    SetDate(frame_->model().grid().DayOf(item));
}

void CDateLB::OnLeftDClick(wxMouseEvent& event) {
  // The day under the pointer is chosen before accepting, so a change is queued ahead of
  // EVT_DATE_DONE.
  OnLeftDown(event);
  frame_->OnOK();
}

// ---- CDateCl ----

CDateCl::CDateCl(wxWindow* parent, CDateFr* frame) : COptionsTab(parent, 158), frame_(frame) {
  auto* previous = new wxButton(this, kPreviousMonthId, U8("<<"), wxDefaultPosition, wxDefaultSize,
                                wxBU_EXACTFIT);
  auto* today = new wxButton(this, kTodayId, U8("D&nes"));
  auto* next =
      new wxButton(this, kNextMonthId, U8(">>"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(previous);
  buttons->AddStretchSpacer();
  buttons->Add(today);
  buttons->AddStretchSpacer();
  buttons->Add(next);
  // Made before the labels, which take their width from it, and before the button handlers, which
  // use it.
  grid_ = new CDateLB(this, kGridId, frame);
  // The week days over the grid's columns, from the first week day.
  auto* labels = new wxGridSizer(1, CalendarGrid::kColumns, 0, 0);
  // A first week day of 1 gives (1 + 0 + 6) % 7 = 0, "Po", over the first column; 0 gives 6, "Ne".
  int first = frame->doc().first_weekday();
  for (int column = 0; column < CalendarGrid::kColumns; ++column)
    labels->Add(new wxStaticText(this, wxID_ANY, U8(kDayLabels[(first + column + 6) % 7])), 0,
                wxALIGN_CENTER);
  labels->SetMinSize(wxSize(grid_->GetSize().x, -1));
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(buttons, 0, wxEXPAND | wxALL, 4);
  column->Add(labels, 0, wxLEFT | wxRIGHT, 4);
  column->Add(grid_, 0, wxLEFT | wxRIGHT | wxBOTTOM, 4);
  SetSizer(column);

  previous->Bind(wxEVT_BUTTON,
                 [this](wxCommandEvent&) { grid_->SetDate(frame_->model().PreviousMonth()); });
  next->Bind(wxEVT_BUTTON,
             [this](wxCommandEvent&) { grid_->SetDate(frame_->model().NextMonth()); });
  today->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { grid_->SetDate(frame_->doc().Today()); });
}

// ---- CDateSp ----

CDateSp::CDateSp(wxWindow* parent, CDateFr* frame) : COptionsTab(parent, 159), frame_(frame) {
  const char* const labels[] = {"&Pracovní dny", "&Svátky", "&Dny v týdnu:", "(bez &omezení)"};
  const int ids[] = {kWorkingDaysId, kHolidaysId, kWeekdaysId, kNoRestrictionId};
  auto* column = new wxBoxSizer(wxVERTICAL);
  // The radio's index is the day type handed to the model, so the order of labels and ids matters.
  for (int i = 0; i < 4; ++i) {
    radios_[i] = new wxRadioButton(this, ids[i], U8(labels[i]), wxDefaultPosition, wxDefaultSize,
                                   i == 0 ? wxRB_GROUP : 0);
    radios_[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { SetDayType(i); });
    column->Add(radios_[i], 0, wxALL, 3);
    // The seven check boxes belong right under the third radio, "Dny v týdnu:".
    if (i != 2) continue;
    auto* days = new wxBoxSizer(wxVERTICAL);
    for (int day = 0; day < 7; ++day) {
      weekdays_[day] = new wxCheckBox(this, kMondayId + day, U8(kDayNames[day]));
      weekdays_[day]->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SaveWeekdays(); });
      days->Add(weekdays_[day], 0, wxTOP, 1);
    }
    column->Add(days, 0, wxLEFT, 24);
  }
  SetSizer(column);
  // Both calls already reach through the frame to its model, and SetDayType sets the frame's title
  // and queues an event to the owner, so the model must exist before this page is made.
  ShowWeekdays();
  SetDayType(std::clamp(frame->doc().day_type(), 0, 3));
  // A double-click anywhere on the page accepts.
  std::function<void(wxWindow*)> bind = [&](wxWindow* window) {
    // Mouse events do not travel from a child to its parent, so each control gets its own handler.
    window->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) { frame_->OnOK(); });
    for (wxWindow* child : window->GetChildren()) bind(child);
  };
  bind(this);
}

// Bit 0 is Monday: a mask of 31 ticks Monday to Friday. SetValue sends no check box event, so this
// does not run SaveWeekdays.
void CDateSp::ShowWeekdays() {
  for (int day = 0; day < 7; ++day)
    weekdays_[day]->SetValue((frame_->doc().weekday_mask() >> day) & 1);
}

// Serves the radio handlers, the constructor and OnSync. Setting the radio from code sends no
// event, so it does not call itself again. A type outside 0 to 3 is clamped, for example 5 to 3.
void CDateSp::SetDayType(int day_type) {
  day_type = std::clamp(day_type, 0, 3);
  radios_[day_type]->SetValue(true);
  frame_->model().SetDayType(day_type);
  // The boxes are read back after the model has taken the type, so they show the mask the state
  // holds by then.
  ShowWeekdays();
  for (wxCheckBox* box : weekdays_) box->Enable(frame_->model().WeekdaysEnabled());
  frame_->UpdateCaption();
}

// Writes all seven boxes, then gives the model the type of the checked radio again, so mask and
// type both match the page before the owner is told.
void CDateSp::SaveWeekdays() {
  for (int day = 0; day < 7; ++day) frame_->model().SetWeekday(day, weekdays_[day]->GetValue());
  for (int i = 0; i < 4; ++i)
    if (radios_[i]->GetValue()) frame_->model().SetDayType(i);
  frame_->UpdateCaption();
}

void CDateSp::FocusDayType() {
  int day_type = frame_->doc().day_type();
  // A type outside 1 to 3 puts the focus on the first radio, so the index stays in range.
  radios_[day_type >= 1 && day_type <= 3 ? day_type : 0]->SetFocus();
}

// ---- CDateFr ----

CDateFr::CDateFr(CConnDoc& doc, int section_id, wxWindow* owner, bool date_only)
    : wxDialog(owner, 101, U8("Kalendář"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      model_(doc),
      section_id_(section_id),
      owner_(owner) {
  tabs_ = new wxNotebook(this, kDateTabsId);
  date_page_ = new CDateCl(tabs_, this);
  tabs_->AddPage(date_page_, U8(date_page_->GetCaption()));
  if (!date_only) {
    day_page_ = new CDateSp(tabs_, this);
    tabs_->AddPage(day_page_, U8(day_page_->GetCaption()));
  }
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(tabs_, 1, wxEXPAND | wxALL, 5);
  SetSizerAndFit(column);

  // Without the "Den" page the state must not stay in day-type mode, as no tab would show it.
  if (date_only) doc.SetDayTypeMode(false);
  model_.SetDate(doc.date());
  // ChangeSelection sends no page event, and the handler is bound only further down, so
  // ShowSelectedPage is called directly.
  if (doc.day_type_mode() && day_page_) tabs_->ChangeSelection(1);
  ShowSelectedPage();
  wxIcon icon;
  icon.CopyFromBitmap(CommandBitmap(cmd::kCalendar));
  SetIcon(icon);
  RestorePlacement();

  tabs_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
    event.Skip();
    ShowSelectedPage();
  });
  Bind(wxEVT_CHAR_HOOK, &CDateFr::OnCharHook, this);
  Bind(EVT_DATE_SYNC, &CDateFr::OnSync, this);
  // The view owns the window: closing it hides it.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    // A close that cannot be refused is left to the default handling; only an ordinary one is
    // turned into hiding.
    if (!event.CanVeto()) {
      event.Skip();
      return;
    }
    event.Veto();
    Hide();
  });
  // Comes last, so that a window shown at once already has its place and handlers.
  Profile* profile = doc.context().profile;
  if (profile && profile->GetProfileIntIds(section_id_, kVisible, 0) != 0) Show();
}

void CDateFr::RestorePlacement() {
  Profile* profile = doc().context().profile;
  std::optional<WindowPlacement> placement;
  if (profile)
    placement = ParsePlacement(profile->GetProfileStringIds(section_id_, kWindowPosition, ""));
  wxRect area = wxDisplay(0u).GetClientArea();
  wxSize size = GetSize();
  // With nothing stored, the window goes to the top right corner, 2 pixels from the edges: an area
  // 1920 wide from 0 and a window of 220 give x = 1919 + 1 - 220 - 2 = 1698.
  wxPoint place(area.GetRight() + 1 - size.x - 2, area.GetTop() + 2);
  if (placement) {
    // Its own size, at the stored place, kept on a display that is there.
    wxPoint stored(placement->left, placement->top);
    int display = wxDisplay::GetFromPoint(stored);
    // If no display holds the stored point, the first display's area stays in use and the clamp
    // below pulls the window into it.
    if (display != wxNOT_FOUND) area = wxDisplay(static_cast<unsigned>(display)).GetClientArea();
    // The inner max keeps the upper limit from dropping below the lower one when the window is
    // wider than the area, which std::clamp does not allow. On an area from 0 to 1919, a stored x
    // of 1900 with width 220 becomes 1700.
    place.x = std::clamp(stored.x, area.GetLeft(),
                         std::max(area.GetLeft(), area.GetRight() + 1 - size.x));
    place.y =
        std::clamp(stored.y, area.GetTop(), std::max(area.GetTop(), area.GetBottom() + 1 - size.y));
  }
  Move(place);
  Bind(wxEVT_SHOW, [this, place](wxShowEvent& event) {
    event.Skip();
    if (event.IsShown()) KeepFirstPlace(this, place);
  });
}

// Hiding the window stores nothing, so this has to be called while it still exists and still has
// the visibility to be remembered. RestorePlacement takes only left and top from the record.
void CDateFr::SaveWindowState() {
  Profile* profile = doc().context().profile;
  if (!profile) return;
  wxRect rect = GetRect();
  WindowPlacement placement;
  placement.min_x = placement.min_y = placement.max_x = placement.max_y = -1;
  placement.left = rect.GetLeft();
  placement.top = rect.GetTop();
  placement.right = rect.GetRight() + 1;
  placement.bottom = rect.GetBottom() + 1;
  profile->WriteProfileStringIds(section_id_, kWindowPosition, FormatPlacement(placement));
  profile->WriteProfileIntIds(section_id_, kVisible, IsShown() ? kVisibleValue : 0);
}

void CDateFr::Post(wxEventType type) {
  // The queue takes over the event and delivers it later, so the owner acts after the current
  // handler has returned. The owner must outlive this window; a null owner is simply not told.
  if (owner_) owner_->GetEventHandler()->QueueEvent(new wxCommandEvent(type));
}

// The event goes out even when the date is the same, as after a tab change or OnSync. An owner
// that answered each one with EVT_DATE_SYNC would keep both sides going for ever.
void CDateFr::UpdateCaption() {
  SetTitle(U8(" " + doc().FormatDateText(0, false)));
  Post(EVT_DATE_CHANGED);
}

// Selecting a tab is itself a change of the state: it sets the mode, and the caption is formatted
// only after that.
void CDateFr::ShowSelectedPage() {
  if (tabs_->GetSelection() == 1 && day_page_) {
    doc().SetDayTypeMode(true);
    day_page_->FocusDayType();
  } else {
    doc().SetDayTypeMode(false);
    date_page_->grid()->SetFocus();
  }
  UpdateCaption();
}

void CDateFr::OnCharHook(wxKeyEvent& event) {
  int key = event.GetKeyCode();
  bool switch_key = key == WXK_TAB || key == WXK_PAGEUP || key == WXK_PAGEDOWN;
  // The hook sees keys before the focused control, so Ctrl+PageUp turns the tab and not the grid's
  // month. All three keys go forward and wrap: of two tabs, 1 leads to (1 + 1) % 2 = 0.
  if (event.ControlDown() && switch_key) {
    int count = static_cast<int>(tabs_->GetPageCount());
    tabs_->ChangeSelection(static_cast<size_t>((tabs_->GetSelection() + 1) % count));
    ShowSelectedPage();
    return;
  }
  // Escape hides without EVT_DATE_DONE but undoes nothing; what was chosen is already in the
  // state.
  if (key == WXK_ESCAPE) {
    Hide();
    return;
  }
  // Enter accepts, unless it presses a button.
  if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers() &&
      !dynamic_cast<wxButton*>(FindFocus())) {
    OnOK();
    return;
  }
  event.Skip();
}

void CDateFr::OnSync(wxCommandEvent&) {
  // Input stays blocked until Enable at the end, so a return added in between would leave the
  // window dead.
  Disable();
  CConnDoc& state = doc();
  if (state.day_type_mode() && day_page_) {
    if (tabs_->GetSelection() == 1)
      day_page_->FocusDayType();
    else {
      tabs_->ChangeSelection(1);
      ShowSelectedPage();
    }
    // Brings the radio, the boxes and the caption to the state's day type, also when the tab was
    // already the right one.
    day_page_->SetDayType(state.day_type());
  } else {
    if (tabs_->GetSelection() != 0) {
      tabs_->ChangeSelection(0);
      ShowSelectedPage();
    }
    // The date from outside passes through the model's clamp and is written back, so the state may
    // end up with a different day.
    date_page_->grid()->SetDate(state.date());
  }
  Enable();
}

void CDateFr::OnOK() {
  // The event is only queued here, so the owner handles it once the window is hidden.
  Post(EVT_DATE_DONE);
  Hide();
}

}  // namespace vemo
