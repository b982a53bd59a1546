#pragma once
// A place of a timetable window's form typed by its name, with the field's
// recent places to choose from: the name is looked up in the lists of the
// window's timetable when the form is taken.
#include <wx/combobox.h>

#include <string>

#include "conn/model/conn_doc.h"

namespace vemo {

class PlaceField : public wxComboBox {
 public:
  // `place` and `history` belong to the search state.
  PlaceField(wxWindow* parent, CConnDoc& doc, Place* place, CHistory* history);

  std::string GetText() const;
  // The place's name in the field.
  void ShowPlace();
  // The recent places in the drop-down.
  void ShowHistory();
  // The typed name into the place: empty is no place; a name no list of
  // the timetable holds is refused (false, the field focused).
  bool Resolve();

 private:
  std::string NameOf(Place const& place) const;

  CConnDoc& doc_;
  Place* place_;
  CHistory* history_;
};

}  // namespace vemo
