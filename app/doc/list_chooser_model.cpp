/*
 * Keeps which of the search state's global lists is chosen and answers questions about that list
 * by asking the kernel timetable by timetable. The selection is an index into a copy of the lists,
 * with -1 for none, and the questions turn it into a list id first. FillLists has to run before
 * the questions, as it stores the document they use.
 */
#include "list_chooser_model.h"

namespace vemo {

void ListChooserModel::FillLists(CConnDoc& doc) {
  doc_ = &doc;
  lists_ = doc.global_lists();
  selection_ = -1;
  // Selecting by id is silent towards selection_changed; only the widget hears of it.
  SelectVL(doc.current_global_list());
  if (shown_changed) shown_changed();
}

void ListChooserModel::SelectVL(int id) {
  for (int i = 0; i < count(); ++i) {
    if (lists_[i].id == id) {
      Select(i, false);
      return;
    }
  }
}

int ListChooserModel::GetSelectedVL() const {
  return selection_ >= 0 && selection_ < count() ? lists_[selection_].id : 0;
}

void ListChooserModel::Select(int index, bool notify) {
  selection_ = index;
  if (shown_changed) shown_changed();
  if (notify && selection_changed) selection_changed();
}

void ListChooserModel::Choose(int index) {
  if (index < 0 || index >= count()) return;
  Select(index, true);
}

bool ListChooserModel::SelectNext() {
  if (selection_ + 1 >= count()) return false;
  Select(selection_ + 1, true);
  return true;
}

bool ListChooserModel::SelectPrevious() {
  if (selection_ <= 0) return false;
  Select(selection_ - 1, true);
  return true;
}

int ListChooserModel::IsListInTimetable(int t) const {
  if (!doc_ || t < 0) return -1;
  int list = doc_->kernel().QoSearchVirtList(t, 0, GetSelectedVL(), {});
  if (list < 0) doc_->kernel().QoError();
  return list;
}

bool ListChooserModel::GetOnlyTimetable(int* t) const {
  *t = -1;
  if (!doc_) return false;
  for (int i = 0; i < doc_->kernel().QoQoCount(); ++i) {
    if (!doc_->IsEnabled(i) || IsListInTimetable(i) < 0) continue;
    // A second holder settles the answer: with timetables 0 and 2 holding the list, *t is 0 when i
    // reaches 2, and goes back to -1.
    if (*t >= 0) {
      *t = -1;
      return true;
    }
    *t = i;
  }
  return false;
}

bool ListChooserModel::IsListMixed() const {
  return doc_ && doc_->IsVirtListMixed(GetSelectedVL());
}

bool ListChooserModel::HasRegions() const {
  if (!doc_) return false;
  IKernel& kernel = doc_->kernel();
  for (int t = 0; t < kernel.QoQoCount(); ++t)
    if (doc_->IsEnabled(t) && IsListInTimetable(t) >= 0 && kernel.QoRegCount(t) >= 1) return true;
  return false;
}

}  // namespace vemo
