#pragma once
// The quick-selection pop-up of a search window on the screen: nine slots
// in three columns and the chooser of the list, shown shortly after a
// place input takes the focus and hidden shortly after the focus leaves
// the inputs. What it shows and does is QuickSelectModel's.
#include <wx/event.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <array>
#include <memory>

#include "doc/quick_select_model.h"
#include "base/global_index_cache.h"

namespace vemo {

class CComboPan;
class CPanel;

// The presets changed: sent to every window of every frame, so that every
// pop-up shows them again.
wxDECLARE_EVENT(EVT_PRESETS_CHANGED, wxCommandEvent);
void BroadcastPresetsChanged();

// The pictures of the kinds of transport a place exists in, drawn after
// its name where a list mixes them.
void DrawCategoryMarks(wxDC& dc, unsigned categories, int x, int y, int height);
int CategoryMarksWidth(unsigned categories, int height);

// One numbered slot.
class CStaticCl : public wxWindow {
 public:
  CStaticCl(CPanel* panel, int number);
  int number() const { return number_; }
  // What it shows now.
  void Show(QuickSlot const& slot);
  QuickSlot const& shown() const { return shown_; }

 private:
  void OnPaint(wxPaintEvent& event);

  CPanel* panel_;
  int number_;
  QuickSlot shown_;
};

class CPanel : public wxPanel {
 public:
  // With a label before the chooser when the search state offers two or
  // more lists.
  CPanel(wxWindow* parent, CConnDoc& doc, IMessages& messages, CGICache& global_index);
  ~CPanel() override;

  QuickSelectModel& model() { return model_; }
  CComboPan* chooser() const { return chooser_; }
  CStaticCl* slot_window(int n) const { return slots_[n]; }
  CGICache& global_index() const { return global_index_; }

  // The search state's lists changed (its timetables did): the chooser
  // offers them anew, and the search text goes.
  void UpdateListChooser();
  // The view's layout: the pop-up's left, top and right; it keeps its
  // height.
  void Reposition(int left, int top, int right);

  // The slot was clicked (store: with Shift or Ctrl held).
  void OnSlotClick(int n, bool store);
  void OnSlotRightClick(int n, bool clear, wxPoint point);
  // How many times it was hidden, for a test that focus moving between
  // the inputs keeps it up.
  int times_hidden() const { return times_hidden_; }
  bool timers_idle() const { return !show_timer_.IsRunning() && !hide_timer_.IsRunning(); }

 protected:
  // Shows the slot menu; a test takes it instead.
  virtual void PopupSlotMenu(wxMenu& menu, wxPoint point);

 private:
  void LayOut();
  void ShowSlots();
  void OnVisibility(bool show);
  void OnMenuCommand(wxCommandEvent& event);

  QuickSelectModel model_;
  CGICache& global_index_;
  wxStaticText* label_ = nullptr;
  CComboPan* chooser_ = nullptr;
  std::array<CStaticCl*, QuickSelectModel::kSlots> slots_{};
  wxTimer show_timer_, hide_timer_;
  int times_hidden_ = 0;
};

}  // namespace vemo
