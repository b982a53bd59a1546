#pragma once
// The place-selection dialogs on the screen: a mask, the virtual list of
// the chosen list's places and the chooser of the list; the Via variant
// adds the list of via or change places with its buttons. What they
// decide is PlaceSelection's and ViaSelection's (doc). Keys go
// through the dialog first: Ctrl+Page Up/Down switch the list, Up, Down
// and the page keys in the mask move in the list, F3 finds the next
// match, a character typed in the list starts a new mask.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "doc/place_dialog_model.h"
#include "report_list.h"

namespace vemo {

class CComboVL;

// The main list: the rows' names asked of the model for the rows on the
// screen only, kept while they are shown; bold rows connected with the
// other place; the kinds of transport after a name of a mixed list.
class PlaceListCtrl : public CListObj {
 public:
  PlaceListCtrl(wxWindow* parent, wxWindowID id, PlaceSelection& model);
  // A key from the mask, handled as if the list had it.
  void SendKey(int key, bool ctrl);
  void ForgetNames();

 protected:
  std::string_view OnGetItemText(int row, int column) const override;
  wxFont const* GetRowFont(int row) override;
  void DrawRow(wxDC& dc, int row, wxRect const& rect) override;

 private:
  PlaceSelection& model_;
  // Names by row, for the rows on the screen.
  mutable std::array<std::pair<int, std::string>, 256> names_;
};

class CSelObj : public wxDialog, public IPlaceDialogView {
 public:
  // `caption_id` is the caption's string id.
  CSelObj(wxWindow* parent, CConnDoc& doc, CGICache& cache, IMessages& messages, Place* result,
          int* list_id, Place const* other, bool direction, int caption_id);
  ~CSelObj() override;

  PlaceSelection& model() { return *model_; }
  wxTextCtrl* mask() const { return mask_; }
  PlaceListCtrl* list() const { return list_; }
  CComboVL* chooser() const { return chooser_; }
  std::string count_text() const;

  // IPlaceDialogView.
  void SetRowCount(int count) override;
  int GetSelectedRow() const override { return list_->GetSelectedItem(); }
  int GetTopRow() const override { return list_->GetTopItem(); }
  void SelectRow(int row, int offset, bool force) override;
  void DeselectRow() override { list_->DeselectItem(); }
  std::string GetMask() const override;
  void ShowMask(std::string const& text) override;
  void FocusMask() override;
  void EnableOk(bool enable) override;
  void RedrawRows() override;
  void SetCountText(std::string const& text) override;

 protected:
  // The Via dialog builds its own model and part.
  CSelObj(wxWindow* parent, int caption_id, std::unique_ptr<PlaceSelection> model);
  void Build();
  void Start();
  void Finish(int code);
  virtual void OnDoubleClick();
  virtual void OnOk();

  wxBoxSizer* main_column_ = nullptr;
  wxBoxSizer* body_ = nullptr;
  wxBoxSizer* buttons_ = nullptr;

 private:
  void OnCharHook(wxKeyEvent& event);
  void OnPlaceStations();

  std::unique_ptr<PlaceSelection> model_;
  int caption_id_;
  wxTextCtrl* mask_ = nullptr;
  PlaceListCtrl* list_ = nullptr;
  wxStaticText* chooser_label_ = nullptr;
  CComboVL* chooser_ = nullptr;
  wxStaticText* count_ = nullptr;
  wxButton* ok_ = nullptr;
  bool searching_ = true;
};

class CSelObjVia : public CSelObj {
 public:
  // `mode` 0 via places, 1 change places; `list_part_flag` whether the
  // list part was shown last, for every window.
  CSelObjVia(wxWindow* parent, CConnDoc& doc, CGICache& cache, IMessages& messages, Place* result,
             int* list_id, int mode, bool* list_part_flag);

  ViaSelection& via() { return static_cast<ViaSelection&>(model()); }
  CListCtr2* via_list() const { return via_list_; }
  wxButton* button(int id) const;

  // IPlaceDialogView.
  void SetViaRows(std::vector<std::string> const& names) override;
  int GetSelectedViaRow() const override { return via_list_->GetSelectedItem(); }
  void SelectViaRow(int row) override { via_list_->SelectItem(row, 1, false); }
  void EnableViaButtons(bool add_insert, bool clear) override;
  void ShowListPart(bool show) override;
  void SetCaption(std::string const& text) override;

 protected:
  void OnDoubleClick() override;
  void OnOk() override;

 private:
  wxBoxSizer* part_ = nullptr;
  CListCtr2* via_list_ = nullptr;
  wxRadioButton* via_mode_ = nullptr;
  wxRadioButton* change_mode_ = nullptr;
  wxButton* collapse_ = nullptr;
};

// Whether the via dialog showed its list part last, for every window.
bool& ViaListPartShown();

}  // namespace vemo
