/*
 * Three option dialogs that share one frame of buttons and hold the user's choices until OK.
 * COptions7 moves the date remark options between the kernel and its controls by way of a
 * DateRemarkPage. COptions8 works on a list of colour items that it loads when built and saves on
 * OK. CMarks picks one of three modes. The defaults button refills the open dialog, which then
 * still waits for OK or Storno.
 */
#include "app_options.h"

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/icon.h>
#include <wx/imaglist.h>
#include <wx/listbase.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>

#include <algorithm>

#include "shell/command_ids.h"
#include "command_art.h"
#include "list_images.h"
#include "small_controls.h"
#include "wx_text.h"

namespace vemo {
namespace {

constexpr int kDefaultsId = 1042;

void SetCommandIcon(wxDialog* dialog, int command) {
  // SetIcon takes no bitmap, so the command's picture is converted first.
  wxIcon icon;
  icon.CopyFromBitmap(CommandBitmap(command));
  dialog->SetIcon(icon);
}

// OK, "Výchozí" and "Storno" under the dialog's content.
void FinishDialog(wxDialog* dialog, wxSizer* content, std::function<void()> ok,
                  std::function<void()> defaults) {
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok_button = new wxButton(dialog, wxID_OK, U8("OK"));
  auto* defaults_button = new wxButton(dialog, kDefaultsId, U8("&Výchozí"));
  auto* cancel = new wxButton(dialog, wxID_CANCEL, U8("Storno"));
  buttons->AddStretchSpacer();
  for (wxButton* button : {ok_button, defaults_button, cancel}) buttons->Add(button, 0, wxLEFT, 6);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(content, 1, wxEXPAND | wxALL, 8);
  column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  // Fits the dialog to its content, so callers must have filled the content sizer before they call
  // FinishDialog.
  dialog->SetSizerAndFit(column);
  ok_button->SetDefault();
  // The event is not skipped, so wxDialog's own handling of wxID_OK does not run and ok() has to
  // end the dialog itself. Storno has no handler here and is closed by wxDialog.
  ok_button->Bind(wxEVT_BUTTON, [ok](wxCommandEvent&) { ok(); });
  defaults_button->Bind(wxEVT_BUTTON, [defaults](wxCommandEvent&) { defaults(); });
}

// A button with wxRB_GROUP starts a group and the ones created after it join, up to the next such
// button. The buttons of a group must therefore be created one after another, the first with
// `first` set.
wxRadioButton* Radio(wxWindow* parent, int id, const char* label, bool first) {
  return new wxRadioButton(parent, id, U8(label), wxDefaultPosition, wxDefaultSize,
                           first ? wxRB_GROUP : 0);
}

}  // namespace

// ---- COptions7 ----

COptions7::COptions7(wxWindow* parent, IKernel& kernel, AppSettings& settings,
                     std::function<void()> beep)
    : wxDialog(parent, wxID_ANY, U8("Datumové poznámky")), kernel_(kernel), settings_(settings) {
  auto* from = new wxStaticBoxSizer(wxVERTICAL, this, U8("Vypisovat omezení od"));
  from_[0] = Radio(from->GetStaticBox(), 1052, "&od začátku platnosti JŘ", true);
  from_[1] = Radio(from->GetStaticBox(), 1053, "j&en ty, která teprve nastanou", false);
  for (wxRadioButton* radio : from_) from->Add(radio, 0, wxALL, 3);
  auto* to = new wxStaticBoxSizer(wxVERTICAL, this, U8("Vypisovat omezení do"));
  wxWindow* box = to->GetStaticBox();
  to_[0] = Radio(box, 1054, "&do konce platnosti JŘ", true);
  to_[1] = Radio(box, 1073, "na o&bdobí (dny):", false);
  days_ = new CEditNum(box, 1047, std::move(beep));
  // Wide enough for four digits and 16 pixels more.
  days_->SetMinSize(wxSize(days_->GetTextExtent(U8("0000")).x + 16, -1));
  spin_ = new wxSpinButton(box, 1057, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  days_->SetRange(spin_, DateRemarkPage::kMinDays, DateRemarkPage::kMaxDays);
  auto* days_row = new wxBoxSizer(wxHORIZONTAL);
  days_row->Add(to_[1], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  days_row->Add(days_, 0, wxALIGN_CENTER_VERTICAL);
  days_row->Add(spin_, 0, wxALIGN_CENTER_VERTICAL);
  to->Add(to_[0], 0, wxALL, 3);
  to->Add(days_row, 0, wxALL, 3);
  for (wxRadioButton* radio : to_)
    radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { EnableDays(); });
  auto* content = new wxBoxSizer(wxVERTICAL);
  content->Add(from, 0, wxEXPAND | wxBOTTOM, 6);
  content->Add(to, 0, wxEXPAND);
  FinishDialog(
      this, content, [this] { OnOK(); }, [this] { OnDefault(); });
  // Comes after the controls are made, because ShowPage writes into them.
  ShowPage(DateRemarkPage::Load(ReadDateRemarkOptions(kernel_)));
  SetCommandIcon(this, cmd::kDateRemarkOptions);
}

void COptions7::ShowPage(DateRemarkPage const& page) {
  // Has no control of its own; kept so that OnOK can put it back into the page it applies.
  stored_days_ = page.stored_days;
  // A choice of 0 turns on the first button, and each other value the second.
  from_[page.from_choice ? 1 : 0]->SetValue(true);
  to_[page.to_choice ? 1 : 0]->SetValue(true);
  days_->SetNumber(page.days);
  // Setting a radio button from code sends no radio event, so the day field must be brought into
  // line here.
  EnableDays();
}

void COptions7::EnableDays() {
  bool limited = to_[1]->GetValue();
  days_->Enable(limited);
  spin_->Enable(limited);
}

void COptions7::OnDefault() {
  auto const& defaults = settings_.date_remark_defaults;
  // Goes through the same Load as the kernel's options do in the constructor. The kernel keeps its
  // old options until OK.
  ShowPage(DateRemarkPage::Load({defaults[0], defaults[1], defaults[2]}));
}

void COptions7::OnOK() {
  // GTK may tell the field's loss of the focus only after this click.
  days_->Commit();
  DateRemarkPage page;
  page.from_choice = from_[1]->GetValue() ? 1 : 0;
  page.to_choice = to_[1]->GetValue() ? 1 : 0;
  // Read even when the field is disabled, and held to the allowed range before it leaves the
  // dialog.
  page.days = std::clamp(days_->GetNumber(), DateRemarkPage::kMinDays, DateRemarkPage::kMaxDays);
  page.stored_days = stored_days_;
  // The flags are set only when Apply returns true. remarks_changed is what makes VemoApp::OnExit
  // save the remark options, so it must not be lost here.
  if (page.Apply(kernel_)) {
    changed_ = true;
    settings_.remarks_changed = true;
  }
  // EndDialog merely hides a dialog that is not modal, so the code is set separately to be right
  // in that case too.
  SetReturnCode(wxID_OK);
  EndDialog(wxID_OK);
}

// ---- COptions8 ----

wxColour CColourList::GetRowTextColour(int row) {
  // The colour is a number in the order blue, green, red from the high byte down, as wxColour
  // takes it: 0x0000FF is pure red.
  return row >= 0 && row < static_cast<int>(items_.size())
             ? wxColour(static_cast<unsigned long>(items_[row].colour))
             : wxNullColour;
}

COptions8::COptions8(wxWindow* parent, IKernel& kernel, AppSettings& settings,
                     std::vector<TimetableSupport>& supports, Profile* profile,
                     char language_letter)
    : wxDialog(parent, wxID_ANY, U8("Barvy")),
      settings_(settings),
      supports_(supports),
      profile_(profile),
      items_(LoadColourItems(settings, supports, kernel, language_letter)) {
  list_ = new CColourList(this, 1064, items_);
  list_->SetColumns("<!");
  list_->SetMinSize(wxSize(320, 200));
  auto* set = new wxButton(this, 1065, U8("&Nastavit ..."));
  swatch_ = new CColorSt(this, 1089);
  swatch_->SetMinSize(wxSize(60, 24));
  auto* side = new wxBoxSizer(wxVERTICAL);
  side->Add(set, 0, wxEXPAND | wxBOTTOM, 8);
  side->Add(swatch_, 0, wxEXPAND);
  auto* content = new wxBoxSizer(wxHORIZONTAL);
  content->Add(list_, 1, wxEXPAND | wxRIGHT, 8);
  content->Add(side);

  // The global rows' small pictures, the slot rows' train-type pictures.
  images_ = std::make_unique<wxImageList>(16, 16, true);
  wxImageList* small = SmallImageList();
  for (ColourItem const& item : items_) {
    // Stays invalid when neither case below finds a picture, which leaves the row without one.
    wxBitmap picture;
    if (item.global && small && item.image >= 0 && item.image < small->GetImageCount())
      picture = small->GetBitmap(item.image);
    // The item's timetable is an index into supports_ and its kind an index into that timetable's
    // train types. Both are checked against the sizes: with two timetables, an item for index 2
    // gets no picture.
    if (!item.global && item.timetable < static_cast<int>(supports_.size())) {
      TimetableSupport const& support = supports_[item.timetable];
      if (item.kind < static_cast<int>(support.train_types().size())) {
        auto icon = support.bundle().icons.find(support.train_types()[item.kind].icon);
        if (icon != support.bundle().icons.end()) picture = BundleBitmap(icon->second, 16);
      }
    }
    // Only real pictures are added, so image and row numbers can differ: if row 0 has none, it
    // gets -1 and row 1 gets image 0.
    int image = picture.IsOk() ? images_->Add(picture) : -1;
    // Rows go in in the order of items_, so a row number is also an index into items_. The methods
    // below rely on this; sorting the list alone would make them change the wrong colour.
    list_->InsertItem(list_->GetItemCount(), item.text, image);
  }
  list_->SetImageList(images_.get());
  FinishDialog(
      this, content, [this] { OnOK(); }, [this] { OnDefaults(); });
  if (!items_.empty()) list_->SelectItem(0, 0, false);
  // The selection handlers are bound only further down, so the first swatch is set by hand.
  ShowSwatch();
  SetCommandIcon(this, cmd::kColourOptions);
  // OnSetColor asks through this function object, so another chooser can be put in its place; it
  // must return nullopt for no choice.
  choose_colour = [this](uint32_t initial) { return ChooseWithDialog(initial); };

  set->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetColor(); });
  list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnSetColor(); });
  list_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { ShowSwatch(); });
  list_->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { ShowSwatch(); });
}

// Defined here, where wxImageList is a complete type, as deleting images_ requires.
COptions8::~COptions8() = default;

void COptions8::ShowSwatch() {
  // With no usable row selected, the swatch takes the colour of a button's face and so seems
  // empty.
  int row = list_->GetSelectedItem();
  if (row >= 0 && row < static_cast<int>(items_.size()))
    swatch_->SetColor(items_[row].colour);
  else
    swatch_->SetColor(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE).GetRGB());
}

void COptions8::OnSetColor() {
  int row = list_->GetSelectedItem();
  if (row < 0 || row >= static_cast<int>(items_.size())) return;
  std::optional<uint32_t> chosen = choose_colour(items_[row].colour);
  // A cancelled choice leaves the item as it was.
  if (!chosen) return;
  // Changes only the dialog's own item; the settings get it when OnOK saves.
  items_[row].colour = *chosen;
  list_->Refresh();
  ShowSwatch();
}

std::optional<uint32_t> COptions8::ChooseWithDialog(uint32_t initial) {
  wxColourData data;
  // The chooser opens on the present colour. GetRGB below gives back the same number form, so a
  // colour confirmed unchanged keeps its value.
  data.SetColour(wxColour(static_cast<unsigned long>(initial)));
  wxColourDialog dialog(this, &data);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return dialog.GetColourData().GetColour().GetRGB();
}

void COptions8::OnDefaults() {
  // The items are reset in place, so rows and selection stay; only the colours on screen have to
  // be drawn again.
  ResetColourItems(items_, supports_);
  list_->Refresh();
  ShowSwatch();
}

void COptions8::OnOK() {
  // Takes the edited items out of the dialog, to the settings, the timetables' supports and the
  // profile.
  SaveColourItems(items_, settings_, supports_, profile_);
  SetReturnCode(wxID_OK);
  EndDialog(wxID_OK);
}

// ---- CMarks ----

CMarks::CMarks(wxWindow* parent, AppSettings& settings)
    : wxDialog(parent, wxID_ANY, U8("Značky")), settings_(settings) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, U8("Formátování značek"));
  const char* const labels[] = {"&neprovádět", "&tučně", "&písmo Timetable"};
  // The loop index is the mode number as well as the place in modes_: mode 1 is modes_[1], with id
  // 1081. Reordering the labels would change what a stored mode means.
  for (int i = 0; i < 3; ++i) {
    modes_[i] = Radio(group->GetStaticBox(), 1080 + i, labels[i], i == 0);
    group->Add(modes_[i], 0, wxALL, 3);
  }
  // Symbols need the font.
  modes_[2]->Enable(settings.symbol_font);
  // A stored mode outside 0 to 2 would index past the array: 7 selects the last button, -1 the
  // first.
  modes_[std::clamp(settings.marks_mode, 0, 2)]->SetValue(true);
  auto* content = new wxBoxSizer(wxVERTICAL);
  content->Add(group, 1, wxEXPAND);
  FinishDialog(
      this, content, [this] { OnOK(); }, [this] { OnDefault(); });
  SetCommandIcon(this, cmd::kMarksOptions);
}

// The result is used as an index unchecked, so DefaultMarksMode must return 0, 1 or 2.
void CMarks::OnDefault() { modes_[DefaultMarksMode(settings_)]->SetValue(true); }

void CMarks::OnOK() {
  // Remains 0, the first button's mode, if no button is on.
  int mode = 0;
  for (int i = 0; i < 3; ++i)
    if (modes_[i]->GetValue()) mode = i;
  // The dialog has the settings but no kernel, so it cannot pass a new mode on to the kernel
  // itself; at start-up, AppSettings::ApplyMarksMode does that.
  changed_ = ApplyMarksChoice(settings_, mode);
  SetReturnCode(wxID_OK);
  EndDialog(wxID_OK);
}

}  // namespace vemo
