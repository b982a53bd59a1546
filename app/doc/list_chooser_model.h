#pragma once
// The chooser of the virtual list (the kind of place: towns, stops, ...)
// among the global lists a window's search state offers, as the pop-up and
// the place-selection dialog show it. An entry stands for a list id; the
// questions about the chosen list (which timetables hold it, whether it
// mixes kinds of transport, whether it has regions) go to the kernel.
#include <functional>
#include <vector>

#include "conn_doc.h"

namespace vemo {

class ListChooserModel {
 public:
  // The search state's lists, its current list chosen.
  void FillLists(CConnDoc& doc);
  std::vector<GlobalList> const& lists() const { return lists_; }
  int selection() const { return selection_; }
  int count() const { return static_cast<int>(lists_.size()); }

  // The first entry of the id; nothing when none has it.
  void SelectVL(int id);
  // The chosen list id; 0 when nothing is chosen.
  int GetSelectedVL() const;
  // The user chose entry `index`: SelectionChanged follows.
  void Choose(int index);
  // One entry on or back; nothing at the end (then false).
  bool SelectNext();
  bool SelectPrevious();

  // The chosen list's index in timetable t, or -1.
  int IsListInTimetable(int t) const;
  // True when two or more enabled timetables hold the chosen list (then
  // *t = -1); else *t is the one that does, or -1.
  bool GetOnlyTimetable(int* t) const;
  bool IsListMixed() const;
  // Whether an enabled timetable that holds the list has regions.
  bool HasRegions() const;

  // Called after the selection changed by SelectNext, SelectPrevious or
  // Choose (the pop-up's chooser searches again).
  std::function<void()> selection_changed;
  // Called whenever the selection or the entries changed, for the widget.
  std::function<void()> shown_changed;

 private:
  void Select(int index, bool notify);

  CConnDoc* doc_ = nullptr;
  std::vector<GlobalList> lists_;
  int selection_ = -1;
};

}  // namespace vemo
