#pragma once
// The connection options of a window's search state: five pages ("Spojení",
// "Parametry", "Další parametry" and "Prostředky" of one timetable,
// "Jízdní řády") and the three sheets that hold them: all settings of a
// connection window (COptionsConn), the settings of one timetable
// (COptions6), and the means of a timetable window's timetable
// (COptionsQoSingle). What the pages show, refuse and save is in
// doc/conn_options.h; the pages only show it.
#include <memory>

#include "doc/conn_options.h"
#include "options_sheet.h"
#include "report_list.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxImageList;
class wxRadioButton;
class wxSpinButton;
class wxStaticBox;
class wxStaticText;

namespace vemo {

class CEditNum;

// "Spojení" (kind of connection, stops in Via, beds, preference, strategy,
// low floor).
class COptions1 : public COptionsTab {
 public:
  COptions1(CConnDoc& doc, COptions* sheet);
  void LoadData() override;
  void SaveData() override;

 private:
  CConnDoc& doc_;
  ConnectionPage page_;
  wxRadioButton *changes_, *direct_;
  wxStaticBox *via_box_, *beds_box_, *preference_box_;
  wxCheckBox *stops_in_via_, *prefer_, *auto_strategy_, *low_floor_;
  wxRadioButton* beds_[3];
};

// "Parametry" (changes, intervals and retries, walking links, deviation).
class COptions2 : public COptionsTab {
 public:
  COptions2(CConnDoc& doc, COptions* sheet);
  void LoadData() override;
  void SaveData() override;

 private:
  void EnableDeviation();
  int DeviationKind() const;

  CConnDoc& doc_;
  ParametersPage page_;
  struct Field {
    CEditNum* edit;
    wxSpinButton* spin;
    NumberValue ParametersPage::*value;
  };
  std::vector<Field> fields_;
  wxChoice *percent_, *kilometres_, *walk_, *walk_city_, *walk_ends_;
  wxStaticText* walk_city_label_;
  wxCheckBox* same_name_;
  wxStaticBox* deviation_box_;
  wxRadioButton* deviation_[3];
};

// The pair list of "Další parametry": each type's name in its colour.
class CPairList : public CListCtr2 {
 public:
  CPairList(wxWindow* parent, wxWindowID id) : CListCtr2(parent, id, kShowSelectionAlways) {}
  // The colours of the timetable's train types (0x00BBGGRR, 0xFFFFFFFF
  // none) and their number.
  void SetTypeColours(std::vector<uint32_t> colours, int type_count);

 protected:
  wxColour GetCellTextColour(int row, int column) override;
  void OnListFocused() override;

 private:
  std::vector<uint32_t> colours_;
  int type_count_ = 0;
};

// "Další parametry" of one timetable (change times and penalties).
class COptions3 : public COptionsTab {
 public:
  COptions3(int timetable, CConnDoc& doc, COptions* sheet);
  void LoadData() override;
  void SaveData() override;
  bool Validate() override;
  CPairList* pair_list() const { return pairs_; }

 private:
  void ReadControls();
  void OnPairSelected();
  void OnPairPenaltyChosen();

  int timetable_;
  CConnDoc& doc_;
  COptions* sheet_;
  ChangeTimesPage page_;
  wxChoice *max_change_, *min_change_, *penalty_, *pair_penalty_;
  wxRadioButton *standard_, *set_minimum_;
  wxStaticText* pairs_label_;
  CPairList* pairs_;
};

// A list of train types with their colours and pictures.
class CTypeList : public CListCtr2 {
 public:
  CTypeList(wxWindow* parent, wxWindowID id) : CListCtr2(parent, id, kCheckBoxes) {}
  void SetColours(std::vector<uint32_t> colours) { colours_ = std::move(colours); }

 protected:
  wxColour GetRowTextColour(int row) override;

 private:
  std::vector<uint32_t> colours_;
};

// "Prostředky" of one timetable (train types, variants, direct coaches,
// fixed service codes).
class COptions4 : public COptionsTab {
 public:
  COptions4(int timetable, CConnDoc& doc, COptions* sheet);
  void LoadData() override;
  void SaveData() override;
  bool Validate() override;
  CTypeList* type_list() const { return types_; }
  CListCtr2* code_list() const { return codes_; }

 private:
  void FillTypes();
  void FillCodes();
  void ReadControls();

  int timetable_;
  CConnDoc& doc_;
  COptions* sheet_;
  MeansPage page_;
  CTypeList* types_;
  CListCtr2* codes_;
  wxButton *all_, *none_;
  wxCheckBox *filter_, *variants_, *direct_coaches_;
  std::unique_ptr<wxImageList> images_;
  std::vector<int> type_images_;  // per type its picture, -1 none
};

// "Jízdní řády" (which timetables take part).
class COptions5 : public COptionsTab {
 public:
  COptions5(CConnDoc& doc, COptions* sheet, bool* timetables_changed);
  void LoadData() override;
  void SaveData() override;
  bool Validate() override;
  CListCtr2* timetable_list() const { return list_; }
  // "Nastavit ...": the sheet of the selected timetable.
  void OnSettings();

 private:
  void ReadControls();
  void EnableButtons();

  CConnDoc& doc_;
  COptions* sheet_;
  bool* timetables_changed_;
  TimetablesPage page_;
  CListCtr2* list_;
  wxButton *all_, *settings_, *info_;
  std::unique_ptr<wxImageList> images_;
};

// All settings of a connection window: four pages with one timetable
// loaded, three with several.
class COptionsConn : public COptions {
 public:
  COptionsConn(CConnDoc& doc, wxWindow* parent, SheetServices services);
  ~COptionsConn() override;
  static int* GetLastTab();
  // The tab the next sheet opens at for a status pane the user clicked;
  // returns the pane.
  static int SetTabForIndicator(int pane_id);
  bool timetables_changed() const { return timetables_changed_; }

  void OnCancel() override;

 protected:
  void OnApply() override;

 private:
  bool timetables_changed_ = false;
  ConnDocCopy kept_;
};

// The settings of one timetable; its defaults touch only that timetable.
class COptions6 : public COptions {
 public:
  COptions6(int timetable, CConnDoc& doc, wxWindow* parent, SheetServices services);
  static int* GetLastTab();

  void OnDefaults() override;
  void OnCancel() override;

 private:
  int timetable_;
  TimetableEntriesCopy kept_;
};

// The means of the window's timetable, for the timetable windows; no
// defaults.
class COptionsQoSingle : public COptions {
 public:
  COptionsQoSingle(CConnDoc& doc, wxWindow* parent, int caption_id, SheetServices services);

  void OnCancel() override;

 private:
  TimetableEntriesCopy kept_;
};

}  // namespace vemo
