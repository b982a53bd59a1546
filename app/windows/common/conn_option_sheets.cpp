/*
 * Builds the tabbed option sheets for connection searches and the pages in them. A page loads a
 * page_ model from the CConnDoc, shows it in its controls, and on saving reads the controls back
 * into page_ and writes that to the document. Some pages also validate the model first, through
 * the sheet's Accept. Depending on QoQoCount(), the main sheet either holds the pages of timetable
 * 0 itself or a list of timetables from which COptions6 opens with the same two pages for one of
 * them. The sheets take a copy of the state in kept_ when they are built, and Cancel restores the
 * document from it.
 */
#include "conn_option_sheets.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/imaglist.h>
#include <wx/listbase.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>

#include "shell/string_table.h"
#include "command_art.h"
#include "small_controls.h"
#include "wx_text.h"

namespace vemo {
namespace {

constexpr int kPairColumns = 1017;

// Controls for the group must be created with the sizer's GetStaticBox() as parent, as the pages
// below do, and then added to the returned sizer.
wxStaticBoxSizer* Group(wxWindow* parent, wxWindowID id, const char* label) {
  return new wxStaticBoxSizer(new wxStaticBox(parent, id, U8(label)), wxVERTICAL);
}

// Entries are appended in table order, so a selection index is also the index into the table.
// OnPairPenaltyChosen relies on this.
wxChoice* Choice(wxWindow* parent, wxWindowID id, std::span<const std::string_view> entries) {
  auto* choice = new wxChoice(parent, id);
  for (std::string_view entry : entries) choice->Append(U8(entry));
  return choice;
}

// A choice's selection, -1 for none.
int SelectionOf(wxChoice* choice) {
  int selection = choice->GetSelection();
  return selection == wxNOT_FOUND ? -1 : selection;
}

// An index outside the list clears the selection, which SelectionOf then reports as -1.
void Select(wxChoice* choice, int index) {
  if (index >= 0 && index < static_cast<int>(choice->GetCount()))
    choice->SetSelection(index);
  else
    choice->SetSelection(wxNOT_FOUND);
}

// 0xFFFFFFFF stands for no colour of its own and gives the null colour. Other values carry red in
// the lowest byte, so 0x0000FF is red, unlike the 0xRRGGBB colours of the command tiles.
wxColour ColourOf(uint32_t colorref) {
  return colorref == 0xFFFFFFFF ? wxNullColour : wxColour(static_cast<unsigned long>(colorref));
}

// The beeps of a sheet's number fields go through its message service.
std::function<void()> SheetBeep(COptions* sheet) {
  // The lambda keeps the bare sheet pointer, so the sheet must outlive the fields that hold it.
  // The message service is looked up at each beep, with the system bell in its place when there is
  // none.
  return [sheet] {
    if (sheet->services().messages)
      sheet->services().messages->Beep();
    else
      wxBell();
  };
}

// Null when the services carry no supports or the index is out of range, so callers must test the
// result. The pointer refers into the services' own list.
TimetableSupport const* SupportOf(COptions* sheet, int timetable) {
  auto const* supports = sheet->services().supports;
  if (!supports || timetable < 0 || timetable >= static_cast<int>(supports->size())) return nullptr;
  return &(*supports)[timetable];
}

// The colours of a timetable's train types.
std::vector<uint32_t> TypeColours(COptions* sheet, int timetable, int count) {
  // The result has one entry per type even without a support, filled with the "no colour" value,
  // so callers can index it by type. A negative count gives an empty list.
  std::vector<uint32_t> colours(std::max(count, 0), 0xFFFFFFFF);
  if (TimetableSupport const* support = SupportOf(sheet, timetable))
    for (int type = 0; type < count; ++type) colours[type] = support->Colour(type);
  return colours;
}

}  // namespace

// ---- COptions1 ----

COptions1::COptions1(CConnDoc& doc, COptions* sheet) : COptionsTab(sheet->tabs(), 166), doc_(doc) {
  // wxRB_GROUP starts a new radio group and the next button without it joins, so these two exclude
  // each other but not the beds buttons further down.
  changes_ = new wxRadioButton(this, 1044, U8("spojení &i s přestupy"), wxDefaultPosition,
                               wxDefaultSize, wxRB_GROUP);
  direct_ = new wxRadioButton(this, 1045, U8("jen &přímá spojení"));
  auto* via = Group(this, 1070, "Přes");
  via_box_ = via->GetStaticBox();
  stops_in_via_ = new wxCheckBox(via_box_, 1046, U8("spojení &zastavuje v Přes"));
  via->Add(stops_in_via_, 0, wxALL, 4);
  auto* beds = Group(this, 1090, "Lůžka / lehátka");
  beds_box_ = beds->GetStaticBox();
  const char* const bed_labels[] = {"&bez omezení", "po&užít", "&nepoužívat"};
  auto* bed_row = new wxBoxSizer(wxHORIZONTAL);
  for (int i = 0; i < 3; ++i) {
    // The loop index is the value stored in page_.beds, so the order of the labels must not
    // change. The first button opens a group of its own.
    beds_[i] = new wxRadioButton(beds_box_, 1052 + i, U8(bed_labels[i]), wxDefaultPosition,
                                 wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
    bed_row->Add(beds_[i], 0, wxALL, 4);
  }
  beds->Add(bed_row);
  auto* preference = Group(this, 1071, "Preference");
  preference_box_ = preference->GetStaticBox();
  prefer_ = new wxCheckBox(preference_box_, 1047, U8("&dát přednost vlakům před autobusy"));
  preference->Add(prefer_, 0, wxALL, 4);
  auto_strategy_ = new wxCheckBox(this, 1048, U8("&automaticky vybrat jednu strategii"));
  low_floor_ = new wxCheckBox(this, 1049, U8("&jen nízkopodlažní spoje (jen MHD, dle JŘ)"));

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(changes_, 0, wxALL, 4);
  column->Add(direct_, 0, wxLEFT | wxRIGHT | wxBOTTOM, 4);
  for (wxSizer* group : std::initializer_list<wxSizer*>{via, beds, preference})
    column->Add(group, 0, wxEXPAND | wxALL, 4);
  column->Add(auto_strategy_, 0, wxALL, 4);
  column->Add(low_floor_, 0, wxALL, 4);
  SetSizer(column);
  // LoadData sets every control made above and lays the page out, so it has to come after the
  // controls and the sizer.
  LoadData();
}

// Reads the document anew, so it also serves to refresh the page after the settings were changed
// elsewhere. The closing Layout closes the gaps left by hidden groups.
void COptions1::LoadData() {
  page_ = ConnectionPage::Load(doc_);
  (page_.direct_only ? direct_ : changes_)->SetValue(true);
  stops_in_via_->SetValue(page_.stops_in_via);
  via_box_->Enable(page_.via_enabled);
  stops_in_via_->Enable(page_.via_enabled);
  // The clamp keeps the index inside the three buttons: a stored 5 would turn on the last one, a
  // -1 the first.
  beds_[std::clamp(page_.beds, 0, 2)]->SetValue(true);
  beds_box_->Show(page_.beds_shown);
  for (wxRadioButton* radio : beds_) radio->Show(page_.beds_shown);
  preference_box_->Show(page_.preference_shown);
  prefer_->Show(page_.preference_shown);
  prefer_->SetValue(page_.prefer_trains);
  auto_strategy_->SetValue(page_.auto_strategy);
  low_floor_->SetValue(page_.low_floor);
  low_floor_->Enable(page_.low_floor_enabled);
  Layout();
}

// Only the values shown in controls are overwritten; the rest of page_ stays as LoadData read it
// and goes back with it. If no beds button is on, the loaded value stays.
void COptions1::SaveData() {
  page_.direct_only = direct_->GetValue() ? 1 : 0;
  page_.stops_in_via = stops_in_via_->GetValue();
  for (int i = 0; i < 3; ++i)
    if (beds_[i]->GetValue()) page_.beds = i;
  page_.prefer_trains = prefer_->GetValue();
  page_.auto_strategy = auto_strategy_->GetValue();
  page_.low_floor = low_floor_->GetValue();
  page_.Save(doc_);
}

// ---- COptions2 ----

COptions2::COptions2(CConnDoc& doc, COptions* sheet) : COptionsTab(sheet->tabs(), 167), doc_(doc) {
  // Makes one labelled number field with its spin button and records both in fields_ with a
  // pointer to the page member they edit. LoadData and SaveData loop over fields_, so a new number
  // needs just another call here.
  auto number = [&](wxWindow* parent, wxFlexGridSizer* grid, const char* label, int id, int spin_id,
                    NumberValue ParametersPage::*value) {
    grid->Add(new wxStaticText(parent, wxID_ANY, U8(label)), 0, wxALIGN_CENTER_VERTICAL);
    auto* edit = new CEditNum(parent, id, SheetBeep(sheet));
    // Wide enough for four digits plus 16 pixels for the borders.
    edit->SetMinSize(wxSize(edit->GetTextExtent(U8("0000")).x + 16, -1));
    auto* spin = new wxSpinButton(parent, spin_id, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(row);
    fields_.push_back({edit, spin, value});
  };
  // The caller makes the label, so that it can keep a pointer to it where the label has to be
  // hidden later.
  auto choice = [&](wxWindow* parent, wxFlexGridSizer* grid, wxStaticText* label, int id,
                    std::span<const std::string_view> entries) {
    grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    wxChoice* box = Choice(parent, id, entries);
    grid->Add(box);
    return box;
  };

  auto* changes = Group(this, wxID_ANY, "Spojení s přestupy");
  wxWindow* box = changes->GetStaticBox();
  auto* grid = new wxFlexGridSizer(2, wxSize(8, 4));
  number(box, grid, "M&ax. počet přestupů:", 1047, 1057, &ParametersPage::max_changes);
  number(box, grid, "&Interval pro hledání (hod):", 1048, 1058, &ParametersPage::interval_changes);
  number(box, grid, "&Počet opakování:", 1051, 1059, &ParametersPage::retries_changes);
  walk_ = choice(box, grid, new wxStaticText(box, wxID_ANY, U8("&Max. délka přesunu:")), 1020,
                 kWalkEntries);
  // Kept in a member because LoadData shows or hides it together with its choice.
  walk_city_label_ = new wxStaticText(box, 1124, U8("Max. délka přesunu, je-li MH&D:"));
  walk_city_ = choice(box, grid, walk_city_label_, 1021, kWalkEntries);
  walk_ends_ = choice(box, grid, new wxStaticText(box, wxID_ANY, U8("Max. přesun na zač./&konci:")),
                      1022, kWalkEndEntries);
  changes->Add(grid, 0, wxALL, 4);
  same_name_ = new wxCheckBox(box, 1141, U8("jen přesuny mezi zastávkami &stejného jména"));
  changes->Add(same_name_, 0, wxALL, 4);

  auto* direct = Group(this, wxID_ANY, "Přímá spojení");
  box = direct->GetStaticBox();
  grid = new wxFlexGridSizer(2, wxSize(8, 4));
  number(box, grid, "Interval pro &hledání (hod):", 1050, 1060, &ParametersPage::interval_direct);
  number(box, grid, "Počet &opakování:", 1049, 1061, &ParametersPage::retries_direct);
  direct->Add(grid, 0, wxALL, 4);

  auto* deviation = Group(this, 1117, "Max. odchylka od nejkratší cesty");
  deviation_box_ = deviation->GetStaticBox();
  // Both choices must exist before the loop below, which places them beside their radio buttons
  // through the beside array.
  percent_ = Choice(deviation_box_, 1019, kDeviationPercentEntries);
  kilometres_ = Choice(deviation_box_, 1066, kDeviationKilometreEntries);
  const char* const kinds[] = {"&bez omezení", "v p&rocentech", "v &kilometrech"};
  // Indexed by the deviation kind: 0 has no choice beside it, 1 has the percentages, 2 the
  // kilometres.
  wxChoice* const beside[] = {nullptr, percent_, kilometres_};
  grid = new wxFlexGridSizer(2, wxSize(8, 4));
  for (int i = 0; i < 3; ++i) {
    deviation_[i] = new wxRadioButton(deviation_box_, 1052 + i, U8(kinds[i]), wxDefaultPosition,
                                      wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
    deviation_[i]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { EnableDeviation(); });
    grid->Add(deviation_[i], 0, wxALIGN_CENTER_VERTICAL);
    // The grid fills row by row in two columns. Without the empty spacer for kind 0, the next
    // radio button would land in the second column.
    if (beside[i])
      grid->Add(beside[i]);
    else
      grid->AddSpacer(0);
  }
  deviation->Add(grid, 0, wxALL, 4);

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(changes, 0, wxEXPAND | wxALL, 4);
  column->Add(direct, 0, wxEXPAND | wxALL, 4);
  column->Add(deviation, 0, wxEXPAND | wxALL, 4);
  SetSizer(column);
  LoadData();
}

// The index of the button that is on, used as the stored deviation kind; 0, no limit, if none is
// on.
int COptions2::DeviationKind() const {
  for (int i = 0; i < 3; ++i)
    if (deviation_[i]->GetValue()) return i;
  return 0;
}

// Leaves enabled just the choice that belongs to the chosen kind; with kind 0 both are disabled.
void COptions2::EnableDeviation() {
  int kind = DeviationKind();
  percent_->Enable(kind == 1);
  kilometres_->Enable(kind == 2);
}

void COptions2::LoadData() {
  page_ = ParametersPage::Load(doc_);
  for (Field const& field : fields_) {
    // field.value is a pointer to member, so this picks the number in page_ that the field edits.
    NumberValue const& value = page_.*field.value;
    // The range is set before the number, so that the field and its spin button already have their
    // limits when the value arrives.
    field.edit->SetRange(field.spin, value.minimum, value.maximum);
    field.edit->SetNumber(value.value);
  }
  Select(percent_, page_.deviation_percent);
  Select(kilometres_, page_.deviation_kilometres);
  Select(walk_, page_.walk);
  Select(walk_city_, page_.walk_city);
  Select(walk_ends_, page_.walk_ends);
  same_name_->SetValue(page_.same_name_walks);
  deviation_[std::clamp(page_.deviation_kind, 0, 2)]->SetValue(true);
  deviation_box_->Enable(page_.deviation_enabled);
  for (wxRadioButton* radio : deviation_) radio->Enable(page_.deviation_enabled);
  walk_city_label_->Show(page_.walk_city_shown);
  walk_city_->Show(page_.walk_city_shown);
  // Must follow the setting of the radio buttons above, because it reads which one is on.
  EnableDeviation();
  Layout();
}

void COptions2::SaveData() {
  for (Field const& field : fields_) {
    NumberValue& value = page_.*field.value;
    // A number typed outside the range is pulled to the nearer limit instead of being refused:
    // with a range of 1 to 10, a typed 25 is saved as 10.
    value.value = std::clamp(field.edit->GetNumber(), value.minimum, value.maximum);
  }
  // A choice without a selection is stored as -1, which Select shows as empty again on the next
  // load.
  page_.deviation_percent = SelectionOf(percent_);
  page_.deviation_kilometres = SelectionOf(kilometres_);
  page_.walk = SelectionOf(walk_);
  page_.walk_city = SelectionOf(walk_city_);
  page_.walk_ends = SelectionOf(walk_ends_);
  page_.same_name_walks = same_name_->GetValue();
  page_.deviation_kind = DeviationKind();
  page_.Save(doc_);
}

// ---- COptions3 ----

void CPairList::SetTypeColours(std::vector<uint32_t> colours, int type_count) {
  // Colours and count belong together: GetCellTextColour uses the count to work out a row's two
  // types and the colours to paint them.
  colours_ = std::move(colours);
  type_count_ = type_count;
}

wxColour CPairList::GetCellTextColour(int row, int column) {
  // Guards the division below, and leaves the penalty column in the default colour.
  if (type_count_ <= 0 || column > 1) return wxNullColour;
  // Rows run through the pairs with the second type changing fastest. With 4 types, row 6 is the
  // pair 1 and 2: 6 / 4 = 1 for column 0 and 6 % 4 = 2 for column 1.
  size_t type = column == 0 ? row / type_count_ : row % type_count_;
  return type < colours_.size() ? ColourOf(colours_[type]) : wxNullColour;
}

// Gives the keyboard a starting row when the list gets the focus with nothing selected; an
// existing selection is left alone.
void CPairList::OnListFocused() {
  if (GetSelectedItem() < 0 && GetItemCount() > 0) SelectItem(0, 0, false);
}

COptions3::COptions3(int timetable, CConnDoc& doc, COptions* sheet)
    : COptionsTab(sheet->tabs(), 168), timetable_(timetable), doc_(doc), sheet_(sheet) {
  auto* group = Group(this, wxID_ANY, "Spojení s přestupy");
  wxWindow* box = group->GetStaticBox();
  auto* grid = new wxFlexGridSizer(2, wxSize(8, 4));
  grid->Add(new wxStaticText(box, wxID_ANY, U8("M&ax. čas na přestup:")), 0,
            wxALIGN_CENTER_VERTICAL);
  max_change_ = Choice(box, 1019, kMaxChangeEntries);
  grid->Add(max_change_);
  grid->Add(new wxStaticText(box, wxID_ANY, U8("Min. čas na přestup:")), 0,
            wxALIGN_CENTER_VERTICAL);
  standard_ = new wxRadioButton(box, 1052, U8("používat &standardní přestupní doby"),
                                wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  grid->Add(standard_);
  // Fills the label column, so that the second radio button stands under the first.
  grid->AddSpacer(0);
  set_minimum_ = new wxRadioButton(box, 1053, U8("&nastavit"));
  min_change_ = Choice(box, 1066, kMinChangeEntries);
  auto* set_row = new wxBoxSizer(wxHORIZONTAL);
  set_row->Add(set_minimum_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  set_row->Add(min_change_);
  grid->Add(set_row);
  grid->Add(new wxStaticText(box, wxID_ANY, U8("&Penalizace za přestup:")), 0,
            wxALIGN_CENTER_VERTICAL);
  penalty_ = Choice(box, 1068, kChangePenaltyEntries);
  grid->Add(penalty_);
  group->Add(grid, 0, wxALL, 4);
  pairs_label_ = new wxStaticText(box, 1091, U8("&Indiv. čas  na přestup:"));
  group->Add(pairs_label_, 0, wxLEFT | wxTOP, 4);
  pairs_ = new CPairList(box, 1064);
  pairs_->SetMinSize(wxSize(360, 140));
  group->Add(pairs_, 1, wxEXPAND | wxALL, 4);
  pair_penalty_ = Choice(box, 1070, kPairPenaltyEntries);
  group->Add(pair_penalty_, 0, wxLEFT | wxBOTTOM, 4);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(group, 1, wxEXPAND | wxALL, 4);
  SetSizer(column);

  // Bound to both buttons, so the list of minimum times follows the choice whichever of them is
  // clicked.
  for (wxRadioButton* radio : {standard_, set_minimum_})
    radio->Bind(wxEVT_RADIOBUTTON,
                [this](wxCommandEvent&) { min_change_->Enable(set_minimum_->GetValue()); });
  pairs_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { OnPairSelected(); });
  // Deselection is handled too, so that the penalty choice is disabled when no pair is left
  // selected.
  pairs_->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { OnPairSelected(); });
  pair_penalty_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnPairPenaltyChosen(); });
  LoadData();
}

void COptions3::LoadData() {
  page_ = ChangeTimesPage::Load(doc_, timetable_);
  Select(max_change_, page_.max_change);
  Select(min_change_, page_.min_change);
  Select(penalty_, page_.penalty);
  (page_.set_minimum ? set_minimum_ : standard_)->SetValue(true);
  standard_->Enable(page_.standard_enabled);
  min_change_->Enable(page_.set_minimum == 1);
  // The label, the list and its choice appear together, and only when the page has a penalty
  // table. The list is not filled otherwise.
  for (wxWindow* window : std::initializer_list<wxWindow*>{pairs_label_, pairs_, pair_penalty_})
    window->Show(page_.penalty_table);
  if (page_.penalty_table) {
    pairs_->DeleteAllItems();
    // LoadData can run again on the same page, for instance after the defaults were restored; the
    // columns must not be added a second time.
    if (pairs_->GetColumnCount() == 0) pairs_->LoadColumns(kPairColumns);
    int n = page_.type_count;
    pairs_->SetTypeColours(TypeColours(sheet_, timetable_, n), n);
    // One row per ordered pair of types, n * n in all: with 3 types there are 9 rows, and row 5
    // pairs type 1 with type 2. ReadControls and the cell colours depend on this order.
    for (int r = 0; r < n * n; ++r) {
      int value = page_.pair_penalties[r];
      // The penalty is kept as the row's item data, which is the working copy until ReadControls
      // collects it. The cast to unsigned is undone by a cast to int on reading.
      int row = pairs_->InsertItem(r, page_.type_names[r / n], -1, static_cast<uint32_t>(value));
      pairs_->SetItemText(row, 1, page_.type_names[r % n]);
      pairs_->SetItemText(row, 2, ChangeTimesPage::PenaltyText(value));
    }
    // Refilling dropped the selection, so the penalty choice has to be brought into line with the
    // list.
    OnPairSelected();
  }
  Layout();
}

// Shows the entry nearest to the row's penalty. Setting the selection from code sends no choice
// event, so a penalty that lies between two entries keeps its exact value until the user picks
// one.
void COptions3::OnPairSelected() {
  int row = pairs_->GetSelectedItem();
  pair_penalty_->Enable(row >= 0);
  if (row < 0) return;
  Select(pair_penalty_,
         NearestEntry(kPairPenaltyEntries, static_cast<int>(pairs_->GetItemData(row)),
                      EntryRule::kMinutes));
}

// Writes the chosen entry's value into the selected row, both as item data for saving and as text
// for display. Nothing reaches page_ before ReadControls.
void COptions3::OnPairPenaltyChosen() {
  int row = pairs_->GetSelectedItem();
  int entry = SelectionOf(pair_penalty_);
  if (row < 0 || entry < 0) return;
  int value = EntryValue(kPairPenaltyEntries[entry], EntryRule::kMinutes);
  pairs_->SetItemData(row, static_cast<uint32_t>(value));
  pairs_->SetItemText(row, 2, ChangeTimesPage::PenaltyText(value));
}

void COptions3::ReadControls() {
  page_.max_change = SelectionOf(max_change_);
  page_.min_change = SelectionOf(min_change_);
  page_.penalty = SelectionOf(penalty_);
  page_.set_minimum = set_minimum_->GetValue() ? 1 : 0;
  // Without a table the list was never filled for this page, so there are no penalties to collect.
  if (!page_.penalty_table) return;
  // Bounded by both the list and the vector, so that a difference in length cannot write past the
  // end.
  for (int r = 0; r < pairs_->GetItemCount() && r < static_cast<int>(page_.pair_penalties.size());
       ++r)
    page_.pair_penalties[r] = static_cast<int>(pairs_->GetItemData(r));
}

// Takes the controls into page_ first, so that the check sees what is on the screen and not what
// was loaded.
bool COptions3::Validate() {
  ReadControls();
  // Its message shows over whichever page is in front.
  return sheet_->Accept(this, page_.Validate(doc_), false);
}

// Reads the controls again, so saving does not depend on an earlier call of Validate.
void COptions3::SaveData() {
  ReadControls();
  page_.Save(doc_);
}

// ---- COptions4 ----

wxColour CTypeList::GetRowTextColour(int row) {
  // Row and type have the same index. Rows beyond the colours fall back to the default colour.
  return row >= 0 && row < static_cast<int>(colours_.size()) ? ColourOf(colours_[row])
                                                             : wxNullColour;
}

COptions4::COptions4(int timetable, CConnDoc& doc, COptions* sheet)
    : COptionsTab(sheet->tabs(), 169), timetable_(timetable), doc_(doc), sheet_(sheet) {
  // Loaded here, ahead of the controls, because page_ decides below which of them are shown.
  page_ = MeansPage::Load(doc_, timetable_);
  types_ = new CTypeList(this, 1064);
  types_->SetColumns("<!");
  types_->SetMinSize(wxSize(300, 160));
  all_ = new wxButton(this, 1065, U8("Vše&chny"));
  none_ = new wxButton(this, 1069, U8("Žád&ný"));
  filter_ = new wxCheckBox(this, 1141, U8("pouze vlaky s příznaky:"));
  codes_ = new CListCtr2(this, 1066, CListCtr2::kCheckBoxes);
  codes_->SetColumns("<!");
  codes_->SetMinSize(wxSize(300, 90));
  variants_ = new wxCheckBox(this, 1106, U8("v&arianty vlaků"));
  direct_coaches_ = new wxCheckBox(this, 1107, U8("přímé &vozy"));

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(all_, 0, wxRIGHT, 6);
  buttons->Add(none_);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticText(this, wxID_ANY, U8("&Prostředky:")), 0, wxLEFT | wxTOP, 4);
  column->Add(types_, 1, wxEXPAND | wxALL, 4);
  column->Add(buttons, 0, wxALL, 4);
  column->Add(variants_, 0, wxALL, 4);
  column->Add(direct_coaches_, 0, wxALL, 4);
  column->Add(filter_, 0, wxALL, 4);
  column->Add(codes_, 0, wxEXPAND | wxALL, 4);
  SetSizer(column);

  // A rail timetable's own window chooses variants and direct coaches; the
  // connection window may ask for fixed codes.
  variants_->Show(page_.ShowsVariants());
  // Visibility of the variants, coaches and code controls is settled here once; LoadData refreshes
  // their values without showing or hiding them.
  direct_coaches_->Show(page_.ShowsVariants());
  filter_->Show(page_.codes_offered);
  codes_->Show(page_.codes_offered);

  // Train-type pictures from the timetable's bundle; a type without one
  // shows none.
  images_ = std::make_unique<wxImageList>(16, 16, true);
  if (TimetableSupport const* support = SupportOf(sheet, timetable)) {
    for (TrainTypeResource const& type : support->train_types()) {
      // type.icon is a key into the bundle's icons, whose value is the path of the PNG.
      auto icon = support->bundle().icons.find(type.icon);
      wxBitmap picture =
          icon == support->bundle().icons.end() ? wxBitmap() : BundleBitmap(icon->second, 16);
      // One entry per train type, even without a picture, so that the index stays the type's. If
      // the second of three types has none, the entries are 0, -1 and 1.
      type_images_.push_back(picture.IsOk() ? images_->Add(picture) : -1);
    }
  }
  // The page keeps ownership of the image list through images_; the type list gets a bare pointer.
  if (images_->GetImageCount() > 0) types_->SetImageList(images_.get());

  all_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    for (int row = 0; row < types_->GetItemCount(); ++row) types_->CheckItem(row, true);
  });
  none_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    for (int row = 0; row < types_->GetItemCount(); ++row) types_->CheckItem(row, false);
  });
  filter_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { codes_->Enable(filter_->GetValue()); });
  // The two fill steps are called directly and not through LoadData, since page_ was already
  // loaded at the top.
  FillTypes();
  FillCodes();
}

// Rebuilds the type rows from page_ in type order, which ReadControls needs to match rows to
// types. It does not read the document, so page_ must be current.
void COptions4::FillTypes() {
  types_->DeleteAllItems();
  types_->SetColours(TypeColours(sheet_, timetable_, static_cast<int>(page_.type_names.size())));
  for (size_t i = 0; i < page_.type_names.size(); ++i) {
    // There may be fewer pictures than types, or none without a support; the remaining rows get -1
    // for no picture.
    int picture = i < type_images_.size() ? type_images_[i] : -1;
    int row = types_->InsertItem(static_cast<int>(i), page_.type_names[i], picture);
    types_->CheckItem(row, page_.types[i]);
  }
  if (types_->GetItemCount() > 0) types_->SelectItem(0, 0, false);
  // Where the types may not be changed, the list stays visible but disabled, and the two buttons
  // that would alter its checks are hidden.
  bool changeable = page_.TypesChangeable();
  types_->Enable(changeable);
  all_->Show(changeable);
  none_->Show(changeable);
  variants_->SetValue(page_.variants);
  direct_coaches_->SetValue(page_.direct_coaches);
  Layout();
}

// Does nothing unless codes are offered, in which case the list is rebuilt and enabled according
// to the filter check box.
void COptions4::FillCodes() {
  if (!page_.codes_offered) return;
  filter_->SetValue(page_.code_filter);
  codes_->DeleteAllItems();
  for (size_t i = 0; i < page_.code_names.size(); ++i) {
    int row = codes_->InsertItem(static_cast<int>(i), page_.code_names[i]);
    codes_->CheckItem(row, page_.codes[i]);
  }
  if (codes_->GetItemCount() > 0) codes_->SelectItem(0, 0, false);
  codes_->Enable(page_.code_filter);
}

void COptions4::LoadData() {
  page_ = MeansPage::Load(doc_, timetable_);
  FillTypes();
  FillCodes();
}

// Copies the checks back by row number. When no codes are offered, the filter and codes in page_
// keep their loaded values, since the hidden controls were never filled.
void COptions4::ReadControls() {
  for (int row = 0; row < types_->GetItemCount() && row < static_cast<int>(page_.types.size());
       ++row)
    page_.types[row] = types_->IsItemChecked(row);
  page_.variants = variants_->GetValue();
  page_.direct_coaches = direct_coaches_->GetValue();
  if (!page_.codes_offered) return;
  page_.code_filter = filter_->GetValue();
  for (int row = 0; row < codes_->GetItemCount() && row < static_cast<int>(page_.codes.size());
       ++row)
    page_.codes[row] = codes_->IsItemChecked(row);
}

bool COptions4::Validate() {
  ReadControls();
  return sheet_->Accept(this, page_.Validate(), true);
}

void COptions4::SaveData() {
  ReadControls();
  page_.Save(doc_);
}

// ---- COptions5 ----

COptions5::COptions5(CConnDoc& doc, COptions* sheet, bool* timetables_changed)
    : COptionsTab(sheet->tabs(), 170),
      doc_(doc),
      sheet_(sheet),
      timetables_changed_(timetables_changed) {
  // With a single-timetable document the choice is the highlighted row, so the list has no check
  // boxes; otherwise several timetables can be checked. The selection stays visible without focus
  // in both cases, because the buttons act on it.
  list_ = new CListCtr2(this, 1064,
                        doc.single_timetable()
                            ? CListCtr2::kShowSelectionAlways
                            : CListCtr2::kCheckBoxes | CListCtr2::kShowSelectionAlways);
  list_->SetColumns("<!");
  list_->SetMinSize(wxSize(320, 180));
  all_ = new wxButton(this, 1065, U8("Vše&chny"));
  settings_ = new wxButton(this, 1069, U8("&Nastavit ..."));
  info_ = new wxButton(this, 1074, U8("&Informace ..."));
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  for (wxButton* button : {all_, settings_, info_}) buttons->Add(button, 0, wxEXPAND | wxBOTTOM, 6);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(list_, 1, wxEXPAND | wxRIGHT, 8);
  row->Add(buttons);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticText(this, wxID_ANY, U8("Vý&běr:")), 0, wxLEFT | wxTOP, 4);
  column->Add(row, 1, wxEXPAND | wxALL, 4);
  SetSizer(column);
  // Checking everything makes no sense where the highlighted row is the choice.
  all_->Show(!doc.single_timetable());

  images_ = std::make_unique<wxImageList>(16, 16, true);
  if (auto const* supports = sheet->services().supports) {
    for (TimetableSupport const& support : *supports) {
      auto icon = support.bundle().icons.find(1);
      // TimetableBitmap supplies a default picture when there is no path or the file cannot be
      // read, so each support adds one image and the image index stays equal to the timetable's
      // row.
      images_->Add(
          TimetableBitmap(icon == support.bundle().icons.end() ? std::string() : icon->second));
    }
    list_->SetImageList(images_.get());
  }

  all_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    for (int row = 0; row < list_->GetItemCount(); ++row) list_->CheckItem(row, true);
  });
  settings_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSettings(); });
  list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnSettings(); });
  info_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    int row = list_->GetSelectedItem();
    // The callback is optional; without it the button does nothing.
    if (row >= 0 && sheet_->services().show_timetable_info)
      sheet_->services().show_timetable_info(row);
  });
  list_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { EnableButtons(); });
  list_->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { EnableButtons(); });
  LoadData();
}

// Both buttons act on the selected timetable, so they are disabled while there is none.
void COptions5::EnableButtons() {
  bool selected = list_->GetSelectedItem() >= 0;
  settings_->Enable(selected);
  info_->Enable(selected);
}

void COptions5::LoadData() {
  page_ = TimetablesPage::Load(doc_);
  list_->DeleteAllItems();
  bool images = sheet_->services().supports != nullptr;
  for (size_t t = 0; t < page_.names.size(); ++t) {
    // The row number doubles as the image index. Without supports the image list is empty, so -1
    // is passed.
    int row = list_->InsertItem(static_cast<int>(t), page_.names[t], images ? int(t) : -1);
    if (!page_.single_document) list_->CheckItem(row, page_.checked[t]);
  }
  if (page_.selected >= 0 && page_.selected < list_->GetItemCount())
    list_->SelectItem(page_.selected, 0, false);
  EnableButtons();
}

void COptions5::ReadControls() {
  page_.selected = list_->GetSelectedItem();
  for (int row = 0; row < list_->GetItemCount() && row < static_cast<int>(page_.checked.size());
       ++row)
    page_.checked[row] = page_.single_document ? row == page_.selected : list_->IsItemChecked(row);
}

bool COptions5::Validate() {
  ReadControls();
  return sheet_->Accept(this, page_.Validate(), true);
}

void COptions5::SaveData() {
  ReadControls();
  // Save reports whether the choice changed. The result goes to the flag handed to the
  // constructor, which may be null, and it overwrites whatever the flag held.
  bool changed = page_.Save(doc_);
  if (timetables_changed_) *timetables_changed_ = changed;
}

void COptions5::OnSettings() {
  int row = list_->GetSelectedItem();
  // Double-clicking a row leads here too, so the missing selection and the single-timetable
  // document are both ruled out before the sheet opens.
  if (row < 0 || doc_.single_timetable()) return;
  // The nested sheet edits the same document and has this page as parent. ShowModal returns only
  // after it is closed, so a local object is enough.
  COptions6 sheet(row, doc_, this, sheet_->services());
  sheet.ShowModal();
}

// ---- The sheets ----

namespace {
// The tab last used, one for each kind of sheet. They live at file level because the sheet objects
// are gone between two openings, and COptions receives their addresses.
int conn_last_tab = 0;
int timetable_last_tab = 0;
int single_last_tab = 0;
}  // namespace

// kept_ is built from the document before the first page is added, so it holds the state from
// before anything was edited.
COptionsConn::COptionsConn(CConnDoc& doc, wxWindow* parent, SheetServices services)
    : COptions(parent, &conn_last_tab, &doc, true, std::move(services)), kept_(doc) {
  AddPage(new COptions1(doc, this));
  AddPage(new COptions2(doc, this));
  // With fewer than two there is nothing to choose from, so the pages for timetable 0 stand
  // directly in this sheet. Otherwise the list page takes their place and opens them per
  // timetable.
  if (doc.kernel().QoQoCount() < 2) {
    AddPage(new COptions3(0, doc, this));
    AddPage(new COptions4(0, doc, this));
  } else {
    AddPage(new COptions5(doc, this, &timetables_changed_));
  }
  // Comes after the last AddPage, as in the other sheets.
  FinishPages();
}

COptionsConn::~COptionsConn() = default;

int* COptionsConn::GetLastTab() { return &conn_last_tab; }

// Changes the remembered tab before the sheet is opened, so that it can start on the page
// belonging to the pane. The pane id is returned unchanged.
int COptionsConn::SetTabForIndicator(int pane_id) {
  conn_last_tab = TabForIndicator(pane_id, conn_last_tab);
  return pane_id;
}

// Hands the document's parameters on through ApplyParameters. The resulting code is passed to
// ReportKernelError, in the document's language, only when there is a message service.
void COptionsConn::OnApply() {
  CConnDoc& state = *doc();
  int error = ApplyParameters(state);
  if (services().messages)
    ReportKernelError(*services().messages, state.kernel(), error, state.context().language_letter);
}

// Puts the document back before the base class handles the cancel, which undoes what pages have
// already saved into it.
void COptionsConn::OnCancel() {
  kept_.Restore(*doc());
  COptions::OnCancel();
}

// The settings sheet of one timetable, with the two pages that COptionsConn shows itself when
// there is no list. Its copy in kept_ is made for this timetable, and the timetable's name is the
// title.
COptions6::COptions6(int timetable, CConnDoc& doc, wxWindow* parent, SheetServices services)
    : COptions(parent, &timetable_last_tab, &doc, false, std::move(services)),
      timetable_(timetable),
      kept_(doc, timetable) {
  AddPage(new COptions3(timetable, doc, this));
  AddPage(new COptions4(timetable, doc, this));
  SetTitle(U8(TimetableName(doc.kernel(), timetable, doc.context().language_letter)));
  FinishPages();
}

int* COptions6::GetLastTab() { return &timetable_last_tab; }

void COptions6::OnDefaults() {
  // The pages hold their own copies of the settings, so they are reloaded through the callback;
  // otherwise a later save would write the old values back.
  ShowTimetableDefaults(*doc(), timetable_, [this] { LoadAllPages(); });
}

void COptions6::OnCancel() {
  kept_.Restore(*doc());
  COptions::OnCancel();
}

// A sheet with the means page alone, for the document's current timetable. The caption comes from
// the string table, and the button for defaults is hidden.
COptionsQoSingle::COptionsQoSingle(CConnDoc& doc, wxWindow* parent, int caption_id,
                                   SheetServices services)
    : COptions(parent, &single_last_tab, &doc, true, std::move(services)),
      kept_(doc, doc.current_timetable()) {
  SetTitle(U8(LoadResString(caption_id)));
  HideDefaultButton();
  AddPage(new COptions4(doc.current_timetable(), doc, this));
  FinishPages();
}

void COptionsQoSingle::OnCancel() {
  // The page may have turned the timetable's code filter off in passing.
  kept_.Restore(*doc());
  COptions::OnCancel();
}

}  // namespace vemo
