/*
 * Turns typed text into a place record and a record back into its name, asking the kernel both
 * ways. The constructor fills the drop-down, ShowPlace writes the record's name, and Resolve
 * writes the record from the text, so Resolve must succeed before the record is relied on. The
 * record and the history are held by pointer and must outlive their use here.
 */
#include "timetable/place_field.h"

#include "ui/wx_text.h"

namespace vemo {

PlaceField::PlaceField(wxWindow* parent, CConnDoc& doc, Place* place, CHistory* history)
    : wxComboBox(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(200, -1)),
      doc_(doc),
      place_(place),
      history_(history) {
  ShowHistory();
}

std::string PlaceField::GetText() const { return FromWx(GetValue()); }

std::string PlaceField::NameOf(Place const& place) const {
  if (!IsPlace(place)) return {};
  IKernel& kernel = doc_.kernel();
  int language =
      std::max(kernel.QoGetLangIndex(place.timetable, doc_.context().language_letter), 0);
  std::string name = kernel.QoItemName(place.timetable, place.list, language, place.item);
  kernel.QoError();
  return name;
}

void PlaceField::ShowPlace() { ChangeValue(U8(NameOf(*place_))); }

void PlaceField::ShowHistory() {
  // Clear drops the typed text along with the items, so the text is kept here and put back by
  // ChangeValue, which sends no text event.
  wxString text = GetValue();
  Clear();
  for (int i = 0; i < history_->record_count(); ++i) {
    std::string entry = history_->GetEntryText(i, nullptr);
    if (!entry.empty() && FindString(U8(entry), true) == wxNOT_FOUND) Append(U8(entry));
  }
  ChangeValue(text);
}

bool PlaceField::Resolve() {
  std::string text = GetText();
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.empty()) {
    place_->item = -1;
    return true;
  }
  // An unchanged name keeps its record. A new search could land on another list that holds the
  // same name, or on the current timetable instead of the record's own.
  if (IsPlace(*place_) && NameOf(*place_) == text) return true;
  IKernel& kernel = doc_.kernel();
  int t = doc_.current_timetable;
  int language = std::max(kernel.QoGetLangIndex(t, doc_.context().language_letter), 0);
  // The first list with a match wins, and the loop ends early when the kernel has no further list.
  // 255 is the highest number the eight-bit cast below can keep.
  for (int list = 0; list < 256; ++list) {
    int count = 0;
    if (!kernel.QoVirtListInfo(t, list, language, nullptr, &count, nullptr)) break;
    int item = kernel.QoSearchStation2(t, list, language, 0, text);
    if (item >= 0) {
      *place_ = Place{static_cast<uint8_t>(t), static_cast<uint8_t>(list), item};
      kernel.QoError();
      return true;
    }
  }
  kernel.QoError();
  SetFocus();
  SelectAll();
  return false;
}

}  // namespace vemo
