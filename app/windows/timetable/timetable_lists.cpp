/*
 * Shows the rows made by the board and train models as virtual lists and turns keys, clicks and
 * searches into selections. A fill sets the item count from the rows and then selects one.
 * Painting reads the cells of the rows by index, while tooltips and menus ask the kernel through
 * the document's mark texts. The models own the texts, so an option change has to remake or forget
 * them before the repaint. Train numbers and row numbers use -1 for none, and lookups that fail
 * leave the selection where it is.
 */
#include "timetable_lists.h"

#include <wx/toplevel.h>

#include "doc/search_run.h"
#include "shell/command_ids.h"
#include "shell/frame_menus.h"
#include "shell/string_table.h"
#include "shell/text_fields.h"
#include "windows/common/app_events.h"
#include "windows/common/document_frame.h"
#include "windows/common/vemo_app.h"

namespace vemo {
namespace {

VemoApp* Program() { return dynamic_cast<VemoApp*>(wxTheApp); }

// The kernel answers one thread at a time: while a connection search holds
// it, no tooltip and no row text asks it.
bool KernelBusy() { return SearchGate::Instance().pending() > 0; }

// Tells whether a marks text needs styled drawing: both braces have to occur, in whatever order,
// so a text with a lone brace is drawn plain.
bool HasSymbols(std::string const& text) {
  return text.find('{') != std::string::npos && text.find('}') != std::string::npos;
}

}  // namespace

// ---- CTrainSourceList ----

CTrainSourceList::CTrainSourceList(wxWindow* parent, CConnDoc& doc)
    : CListCtr2(parent, wxID_ANY, kVirtual | kShowSelectionAlways), doc_(doc) {
  // The rows keep texts made when they were filled; they follow the new
  // options only when made anew.
  Bind(EVT_REMARKS_CHANGED, [this](wxCommandEvent& event) {
    // Skip lets further handlers of the event run. The texts have to be dropped before Refresh, or
    // the repaint would show the old ones.
    event.Skip();
    RemakeTexts();
    Refresh();
  });
  // The type colours are looked up when a row asks for them, so new colours need no new texts. The
  // stripe colour is handed to the list, so it has to be set again.
  Bind(EVT_COLORS_CHANGED, [this](wxCommandEvent&) {
    if (doc_.context().settings) SetAltLineColour(doc_.context().settings->alt_line_colour);
    Refresh();
  });
}

// The titles are one string parted by '|', with the marks column last: without marks "A|B|C"
// becomes "A|B". When there is no '|', rfind gives npos and the min turns it into the length, so
// that erase removes nothing instead of throwing.
void CTrainSourceList::SetupColumns(int titles_id, bool with_marks) {
  std::string titles(LoadResString(titles_id));
  if (!with_marks) titles.erase(std::min(titles.rfind('|'), titles.size()));
  SetColumns(titles);
}

void CTrainSourceList::OnKeyDown(wxKeyEvent& event) {
  int key = event.GetKeyCode();
  if (key == WXK_LEFT && (remarks_ || route_)) {
    // With an empty remarks list and no route the target is null; the key is then used up without
    // moving the focus.
    CListCtr2* target = remarks_ && remarks_->GetItemCount() > 0 ? remarks_ : route_;
    if (target) target->FocusList();
    return;
  }
  if (key == WXK_RIGHT && route_) {
    route_->FocusList();
    return;
  }
  // Keys that make no character give 0 here and fail the test with the space and the control
  // characters. Ctrl and Alt combinations go on to the base class, as does typing into an empty
  // list.
  wxChar typed = event.GetUnicodeKey();
  if (typed > ' ' && typed != WXK_DELETE && !event.ControlDown() && !event.AltDown() &&
      GetItemCount() > 0 && on_typed) {
    wxString text(typed);
    // A key-down event reports letters in upper case whether or not Shift is held, so the case is
    // restored here.
    if (!event.ShiftDown()) text.MakeLower();
    on_typed(text);
    return;
  }
  CListCtr2::OnKeyDown(event);
}

// Gives the null colour when there is no program object or an index lies outside its range, so
// callers may pass -1.
wxColour CTrainSourceList::TypeColour(int timetable, int type_index) const {
  VemoApp* app = Program();
  if (!app || type_index < 0 || timetable < 0 ||
      timetable >= static_cast<int>(app->supports().size()))
    return wxNullColour;
  uint32_t colour = app->supports()[timetable].Colour(type_index);
  // All bits set marks a type without a colour. Otherwise the lowest byte is red: 0x00FF8040 gives
  // red 64, green 128, blue 255.
  if (colour == 0xFFFFFFFF) return wxNullColour;
  return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// The caller owns the menu. The formation item still carries its %s here, and both lists hand the
// finished menu to FitInfoPageItems with the selected train.
std::unique_ptr<wxMenu> CTrainSourceList::RowMenu(
    std::vector<std::pair<int, std::string>> const& first, bool lines) {
  std::vector<MenuItem> items;
  for (auto const& [command, text] : first)
    items.push_back({ItemType::kCommand, command, text, {}});
  items.push_back({ItemType::kCommand, cmd::kTrainFormation, "Řazení vlaku %s", {}});
  items.push_back({ItemType::kSeparator, 0, "", {}});
  items.push_back({ItemType::kCommand, cmd::kPrint, "&Tisk ...\tCtrl+P", {}});
  items.push_back({ItemType::kCommand, cmd::kCopy, "K&opírovat", {}});
  items.push_back({ItemType::kSeparator, 0, "", {}});
  items.push_back({ItemType::kCommand, cmd::kFind, "&Hledat ...\tCtrl+F", {}});
  items.push_back({ItemType::kCommand, cmd::kFindNext, "Hledat &další \tF3", {}});
  if (lines) {
    items.push_back({ItemType::kCommand, cmd::kPreviousLine, "&Předchozí linka\tCtrl+nahoru", {}});
    items.push_back({ItemType::kCommand, cmd::kNextLine, "&Další linka\tCtrl+dolů", {}});
  }
  items.push_back({ItemType::kSeparator, 0, "", {}});
  items.push_back({ItemType::kCommand, cmd::kOptions, "&Možnosti ...\tF9", {}});
  return std::unique_ptr<wxMenu>(MakeMenu(items, {}));
}

// ---- CListAD ----

CListAD::CListAD(wxWindow* parent, CConnDoc& doc, ArrDepModel& model)
    : CTrainSourceList(parent, doc), model_(model) {}

void CListAD::Fill() {
  int keep = GetSelectedTrain();
  // The model replaced its rows before the list hears of them, so that no
  // row the new count admits is read from the old ones.
  SetItemCount(model_.rows().count());
  // An empty board has no row to select, so the focus stays where it is.
  if (model_.rows().count() == 0) {
    Refresh();
    return;
  }
  int row = keep >= 0 ? model_.rows().FirstRowOf(keep) : -1;
  // The focus is taken only in the active window; a board refilled in the background must not pull
  // the keyboard away from the window being used.
  if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(this));
      top && top->IsActive())
    SetFocus();
  SelectItem(row >= 0 ? row : 0, 0, true);
  Refresh();
}

void CListAD::Empty() {
  SetItemCount(0);
  Refresh();
}

// The range test matters between the model's replacing of its rows and SetItemCount, when the list
// may still have a row selected that the new rows lack.
int CListAD::GetSelectedTrain() const {
  int row = GetSelectedItem();
  return row >= 0 && row < model_.rows().count() ? model_.rows().train(row) : -1;
}

// A train can have several rows on a board: this takes the last, whereas Fill goes to the first.
bool CListAD::SelectTrain(int train) {
  int row = model_.rows().LastRowOf(train);
  if (row < 0) return false;
  SelectItem(row, 0, false);
  return true;
}

// The search begins at `start` itself, so a search for the next hit passes the row after the
// selected one. Focus and selection move only on a hit.
bool CListAD::FindFrom(int start, std::string const& mask) {
  int row = model_.rows().Find(doc_.kernel(), doc_, start, mask);
  if (row < 0) return false;
  SetFocus();
  SelectItem(row, 0, false);
  return true;
}

void CListAD::GetSelTrain(CSelTrainRec* record) {
  *record = model_.rows().SelTrain(GetSelectedItem());
}

// The view points into the row's own cell and holds only until the model replaces the rows. A row
// or column out of range gives an empty text.
std::string_view CListAD::OnGetItemText(int row, int column) const {
  BoardRows const& rows = model_.rows();
  if (row < 0 || row >= rows.count() || column < 0 || column >= kBoardColumns) return {};
  return rows.row(row).cells[column];
}

bool CListAD::IsStyledRow(int row) {
  return row >= 0 && row < model_.rows().count() && HasSymbols(model_.rows().row(row).cells[4]);
}

wxColour CListAD::GetRowTextColour(int row) {
  if (row < 0 || row >= model_.rows().count()) return wxNullColour;
  return TypeColour(model_.rows().timetable(), model_.rows().row(row).type_index);
}

// Column 2 explains the train type and column 4 the marks. The range test comes first because the
// record is read by the same row number.
std::string CListAD::GetCellTooltip(int row, int column) {
  BoardRows const& rows = model_.rows();
  if (row < 0 || row >= rows.count() || (column != 2 && column != 4) || KernelBusy()) return {};
  MarkTexts marks = doc_.Marks();
  ARRDEP_REC const& entry = rows.records()[row];
  if (column == 2)
    return marks.FormatTrainTypeText(rows.timetable(), entry.train, entry.station, false, -1);
  // A board row is one train at one station, so the marks are asked with the row's own pair and
  // first day; the train list passes -1, -1 and 0 instead.
  int first = 0, second = 0;
  rows.TravelPair(row, &first, &second);
  return marks.GetTrainMarksText(rows.timetable(), doc_.context().language_letter, entry.train,
                                 first, second, rows.FirstDay(row), "", "", "\r\n", false);
}

std::unique_ptr<wxMenu> CListAD::GetContextMenu() {
  int row = GetSelectedItem();
  BoardRows const& rows = model_.rows();
  if (row < 0 || row >= rows.count()) return nullptr;
  ARRDEP_REC const& entry = rows.records()[row];
  int first = 0, second = 0;
  rows.TravelPair(row, &first, &second);
  // A negative language index becomes 0, so that the title is always asked with an index that is
  // not negative.
  int language =
      std::max(doc_.kernel().QoGetLangIndex(rows.timetable(), doc_.context().language_letter), 0);
  std::string title = doc_.Marks().FormatTrainTitle(rows.timetable(), language, entry.train,
                                                    entry.station, first, second);
  // The title is data, and an ampersand in it would otherwise be taken for the mark of a menu
  // shortcut letter.
  std::unique_ptr<wxMenu> menu = RowMenu({{cmd::kShowTrain, EscapeMnemonics(title)}}, false);
  // In day-type mode there is no single date to pass on, so the date is 0.
  FitInfoPageItems(menu.get(), rows.timetable(), entry.train, entry.station,
                   doc_.day_type_mode() ? 0 : doc_.date());
  return menu;
}

// ---- CListTrains ----

CListTrains::CListTrains(wxWindow* parent, CConnDoc& doc) : CTrainSourceList(parent, doc) {
  // The rows get the same busy test as the tooltips, since they too make texts with the kernel.
  rows_.set_busy(KernelBusy);
}

bool CListTrains::Fill() {
  // The selected train is read before rows_.Fill, which replaces the rows that the lookup goes
  // through. Fill gets it as the train to keep and returns the row to select.
  int keep = GetSelectedTrain();
  int row = rows_.Fill(doc_, keep);
  SetItemCount(rows_.count());
  if (rows_.count() == 0) {
    Refresh();
    return false;
  }
  if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(this));
      top && top->IsActive())
    SetFocus();
  SelectItem(row, 0, true);
  Refresh();
  return true;
}

bool CListTrains::SelectTrain(int train) {
  int row = rows_.RowOf(train);
  if (row < 0) return false;
  SelectItem(row, 0, false);
  return true;
}

bool CListTrains::FindFrom(int start, std::string const& mask) {
  int row = rows_.Find(start, mask);
  if (row < 0) return false;
  SetFocus();
  SelectItem(row, 0, false);
  return true;
}

// The search starts from the selected row, and a negative answer leaves the selection as it was.
bool CListTrains::JumpLine(bool forward) {
  int row = rows_.JumpLine(GetSelectedItem(), forward);
  if (row < 0) return false;
  SelectItem(row, 0, false);
  return true;
}

void CListTrains::GetSelTrain(CSelTrainRec* record) { *record = rows_.SelTrain(GetSelectedItem()); }

std::string_view CListTrains::OnGetItemText(int row, int column) const {
  if (row < 0 || row >= rows_.count() || column < 0 || column >= kTrainsColumns) return {};
  return rows_.row(row).cells[column];
}

// The columns lie one to the left of the board's: marks in 3 instead of 4, the type in 1 instead
// of 2.
bool CListTrains::IsStyledRow(int row) { return HasSymbols(rows_.row(row).cells[3]); }

wxColour CListTrains::GetRowTextColour(int row) {
  return TypeColour(rows_.timetable(), rows_.row(row).type_index);
}

std::string CListTrains::GetCellTooltip(int row, int column) {
  int train = rows_.TrainOf(row);
  if (train < 0 || (column != 1 && column != 3) || KernelBusy()) return {};
  MarkTexts marks = doc_.Marks();
  if (column == 1) return marks.GetTrainTypeText(rows_.timetable(), train, false, -1);
  // A row here is a whole train, without a station or day, hence -1 for both ends and 0 for the
  // day.
  return marks.GetTrainMarksText(rows_.timetable(), doc_.context().language_letter, train, -1, -1,
                                 0, "", "", "\r\n", false);
}

std::unique_ptr<wxMenu> CListTrains::GetContextMenu() {
  int train = GetSelectedTrain();
  if (train < 0) return nullptr;
  // Jumping between lines is offered for kinds 2 and 3; other kinds get the menu without those two
  // items.
  bool lines = rows_.kind() == 2 || rows_.kind() == 3;
  std::unique_ptr<wxMenu> menu = RowMenu({}, lines);
  FitInfoPageItems(menu.get(), rows_.timetable(), train, -1, 0);
  return menu;
}

}  // namespace vemo
