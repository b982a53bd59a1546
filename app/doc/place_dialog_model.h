#pragma once
// The place-selection dialogs without their windows: a place picked from a
// whole virtual list (a mask searched as the user types, F3 for the next
// match, a chooser of the list), and the Via variant that also builds a
// list of up to 15 via or change places.
//
// The list shows either one list of one timetable (row i is item i), or,
// when several enabled timetables hold the chosen list, their merged
// name-ordered index from the cache (row i is entry i, with the kinds of
// transport that hold it). It is virtual: the rows' names are asked for
// only for the rows on the screen, and never copied as a whole.
#include <span>
#include <string>
#include <vector>

#include "conn_doc.h"
#include "list_chooser_model.h"
#include "base/global_index_cache.h"
#include "base/messages.h"

namespace vemo {

// What the model asks of the dialog on the screen.
class IPlaceDialogView {
 public:
  virtual ~IPlaceDialogView() = default;
  // A new list: the rows, none selected.
  virtual void SetRowCount(int count) = 0;
  virtual int GetSelectedRow() const = 0;
  virtual int GetTopRow() const = 0;
  // Selects the row; puts it `offset` rows below the top when it is off
  // the page, or always when forced.
  virtual void SelectRow(int row, int offset, bool force) = 0;
  virtual void DeselectRow() = 0;
  virtual std::string GetMask() const = 0;
  // Shows the text without searching it, whole text selected.
  virtual void ShowMask(std::string const& text) = 0;
  virtual void FocusMask() = 0;
  virtual void EnableOk(bool enable) = 0;
  // The row names changed (the region display mode).
  virtual void RedrawRows() = 0;
  virtual void SetCountText(std::string const& text) = 0;

  // The Via variant's part.
  virtual void SetViaRows(std::vector<std::string> const& /*names*/) {}
  virtual int GetSelectedViaRow() const { return -1; }
  virtual void SelectViaRow(int /*row*/) {}
  virtual void EnableViaButtons(bool /*add_insert*/, bool /*clear*/) {}
  virtual void ShowListPart(bool /*show*/) {}
  virtual void SetCaption(std::string const& /*text*/) {}
};

class PlaceSelection {
 public:
  // `result` and `list_id` are written on OK only; `other` is the place of
  // the opposite field (nullptr for none), `direction` false when From is
  // chosen: the items connected with it are drawn bold.
  PlaceSelection(CConnDoc& doc, CGICache& cache, IMessages& messages, Place* result, int* list_id,
                 Place const* other, bool direction);
  virtual ~PlaceSelection() = default;
  PlaceSelection(PlaceSelection const&) = delete;
  PlaceSelection& operator=(PlaceSelection const&) = delete;

  // The chooser filled, the list filled, the result's place selected.
  virtual void Init(IPlaceDialogView* view);
  ListChooserModel& chooser() { return chooser_; }
  CConnDoc& doc() const { return doc_; }

  // ---- The rows ----
  int row_count() const { return row_count_; }
  bool global_mode() const { return global_; }
  Place PlaceOf(int row) const;
  // The row's name as the kernel shows it now.
  std::string RowText(int row) const;
  // Connected with the other place (single-timetable lists only).
  bool IsRowReachable(int row) const;
  // Bit 1 << category per kind of transport holding it, when the list is
  // merged from mixed kinds and marks are shown; else 0.
  unsigned RowCategories(int row) const;
  bool show_marks() const { return show_marks_; }
  Place working_place() const { return working_; }

  // ---- From the view ----
  void OnItemChanged(int row);
  void OnMaskUpdate();
  // F3: the next match of the mask; false when there is none.
  bool FindNext();
  // The chooser changed the list: the same place stays selected at the
  // same height when the new list has it.
  void OnListChange();
  // Ctrl+O.
  void OnToggleDistricts();
  // OK: false (with a beep) without a selected row.
  virtual bool OnOk();

 protected:
  IKernel& kernel() const { return doc_.kernel(); }
  int Language(int timetable) const;
  void FillList();
  // Selects the working place's row, `offset` rows below the top.
  void SelectPlace(int offset, bool force = false);
  void TakeSelection();
  void MapPlaceToList(Place kept);
  bool StartSearch(std::string const& mask);
  void UpdateCountText();

  CConnDoc& doc_;
  CGICache& cache_;
  IMessages& messages_;
  Place* result_;
  int* list_id_;
  Place const* other_;
  bool direction_;
  IPlaceDialogView* view_ = nullptr;
  ListChooserModel chooser_;
  Place working_;
  bool sync_ = true;
  bool global_ = false;
  int single_ = -1;
  int row_count_ = 0;
  std::span<const Place> entries_;
  std::span<const uint8_t> categories_;
  std::span<const uint8_t> reach_;
  bool show_marks_ = false;
  // The running search belongs to another list or mask (or none runs): F3
  // starts it again for the list and mask shown.
  bool search_stale_ = true;
};

class ViaSelection : public PlaceSelection {
 public:
  static constexpr int kMaxPlaces = CConnDoc::kMaxVia;

  // `mode` 0: via places, 1: change places. `list_part_flag`: whether the
  // list part was shown last, for every window.
  ViaSelection(CConnDoc& doc, CGICache& cache, IMessages& messages, Place* result, int* list_id,
               int mode, bool* list_part_flag);

  void Init(IPlaceDialogView* view) override;
  std::vector<Place> const& places() const { return places_; }
  std::vector<std::string> const& names() const { return names_; }
  int mode() const { return mode_; }
  bool list_part_shown() const { return list_part_shown_; }

  void ShowListPart(bool show);
  void OnCollapse() { ShowListPart(!list_part_shown_); }
  void OnAdd();
  void OnInsert();
  void OnClearAll();
  // A double click in the main list.
  void OnDoubleClick();
  // Delete in the via list.
  void OnDelete();
  void SetMode(int mode);
  bool OnOk() override;

 private:
  void UpdateButtons();
  // The selected row's place and name; false (with a beep) when none is
  // selected or the list is full.
  bool TakeForList(std::string* name);
  void Insert(int at, std::string const& name);

  bool* list_part_flag_;
  int mode_;
  bool list_part_shown_ = false;
  std::vector<Place> places_;
  std::vector<std::string> names_;
};

}  // namespace vemo
