#pragma once
// The stations of a place on the screen, grouped by timetable with check
// boxes: which of them a search uses. What it decides is
// ObjectStationsChoice's (base/object_stations.h).
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/treelist.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "doc/conn_doc.h"

namespace vemo {

class CInfoObj : public wxDialog {
 public:
  CInfoObj(wxWindow* parent, CConnDoc& doc, Place place);

  ObjectStationsChoice* choice() const { return choice_.get(); }
  wxTreeListCtrl* tree() const { return tree_; }
  // The item of a group or a station.
  wxTreeListItem group_item(int group) const { return groups_[group]; }
  wxTreeListItem station_item(int k) const { return stations_[k]; }
  // A check box changed (the tree tells after the change).
  void OnItemChecked(wxTreeListItem item);
  std::string count_text() const;

 private:
  void ShowChecks();

  std::unique_ptr<ObjectStationsChoice> choice_;
  wxTreeListCtrl* tree_ = nullptr;
  wxStaticText* count_ = nullptr;
  std::vector<wxTreeListItem> groups_, stations_;
};

class CComboObj;

// The place of whichever of `inputs` has the keyboard focus; none (not
// IsPlace) when none of them has it or its place is empty.
Place FocusedPlace(std::initializer_list<CComboObj*> inputs);
// The stations of that place in the dialog, modally; nothing without one.
void ShowFocusedPlaceStations(wxWindow* parent, CConnDoc& doc,
                              std::initializer_list<CComboObj*> inputs);

}  // namespace vemo
