#pragma once
// The presets dialog: the nine presets as the window's timetables show
// them, each changed through the place-selection dialog or cleared, and
// written back on OK, after which every pop-up of every window shows them.
#include <wx/button.h>
#include <wx/dialog.h>

#include "doc/presets_dialog_model.h"
#include "base/global_index_cache.h"
#include "base/messages.h"
#include "report_list.h"

namespace vemo {

class CPresetsD : public wxDialog {
 public:
  CPresetsD(wxWindow* parent, CConnDoc& doc, CGICache& cache, IMessages& messages);

  PresetsChoice& choice() { return choice_; }
  CListCtr2* list() const { return list_; }
  wxButton* add_button() const { return add_; }
  wxButton* delete_button() const { return delete_; }

  void OnAdd();
  void OnDelete();

 private:
  void OnItemChanged();
  void ShowRow(int row);

  CConnDoc& doc_;
  CGICache& cache_;
  IMessages& messages_;
  PresetsChoice choice_;
  CListCtr2* list_ = nullptr;
  wxButton* add_ = nullptr;
  wxButton* delete_ = nullptr;
};

// The dialog for the search state of a window (command 32812).
void ShowPresetsDialog(wxWindow* parent, CConnDoc& doc, CGICache& cache, IMessages& messages);

}  // namespace vemo
