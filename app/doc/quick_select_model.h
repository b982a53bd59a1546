#pragma once
// The quick-selection pop-up of a search window without its window: nine
// numbered slots that show the presets while the bound input's text is
// empty, and otherwise the hits of the kernel's global search for the
// text in the chosen list, nine to a page. One pop-up serves every place
// input of its window. Its slots take a place into the input, store the
// input's place as a preset and clear presets.
//
// Every keystroke runs one search, which fetches at most nine hits (and
// two more for the continued-typing test); further hits are fetched only
// on Page Down, and pages seen are kept rather than searched again.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "conn_doc.h"
#include "list_chooser_model.h"
#include "base/messages.h"

namespace vemo {

class PlaceInput;

// What a slot shows, made when it takes its place (never while it paints).
struct QuickSlot {
  Place place = kNoPlace;
  // "&n." or "&n. name " ("&" marks the underlined digit).
  std::string text;
  // Bit 1 << category of each kind of timetable that holds the place, when
  // its list mixes kinds; 0: no marks.
  unsigned categories = 0;
};

// Where the slots stand in a pop-up of that width: three columns of three,
// `margin` the left edge of the first.
struct QuickSlotColumns {
  int column_width = 0;
  int x[9] = {};
};
QuickSlotColumns LayOutQuickSlots(int width, int margin);

class QuickSelectModel {
 public:
  static constexpr int kSlots = 9;

  QuickSelectModel(CConnDoc& doc, IMessages& messages);
  QuickSelectModel(QuickSelectModel const&) = delete;
  QuickSelectModel& operator=(QuickSelectModel const&) = delete;

  CConnDoc& doc() const { return doc_; }
  IMessages& messages() const { return messages_; }
  ListChooserModel& chooser() { return chooser_; }
  // Fills the chooser from the search state (its lists may have changed
  // with its timetables); the search text goes, the presets are shown.
  void UpdateListChooser();
  bool chooser_enabled() const { return chooser_.count() > 1; }

  // An input took (show) or lost (hide) the focus; nullptr for the
  // chooser, which keeps the input bound. Focus moving between the inputs
  // never hides the pop-up: the view's show timer overtakes its hide timer.
  void BindInput(bool show, PlaceInput* input);
  PlaceInput* bound() const { return bound_; }
  // The bound input's place list becomes the chosen list.
  void SyncListChooser();

  void SetSearchText(std::string text);
  std::string const& search_text() const { return search_text_; }
  void NextPage();
  void PrevPage();
  int page_start() const { return page_start_; }
  // Slot n into the bound input, or (store) the input's place as preset n.
  void UseSlot(int n, bool store);
  // The chooser's list changed.
  void Refresh();
  void ShowPresets();
  // Removes the preset of slot n, with its items of the same name in other
  // kinds of timetable.
  void ClearSlotPreset(int n);
  // The presets changed in another window.
  void OnPresetsChanged();

  // The slot menu of slot n: its texts, empty for an item left out.
  struct SlotMenu {
    std::string store_text;  // 32846
    std::string clear_text;  // 32847
  };
  SlotMenu MenuOf(int n);
  // The menu's commands, on the slot whose menu was opened last.
  void OnStorePreset();
  void OnClearPreset();

  QuickSlot const& slot(int n) const { return slots_[n]; }

  // The slots changed (the view repaints them).
  std::function<void()> slots_changed;
  // The pop-up is to show or hide (the view's timers).
  std::function<void(bool show)> visibility_requested;

 private:
  IKernel& kernel() const { return doc_.kernel(); }
  CPresets* presets() const { return doc_.context().presets; }
  int Language(int timetable) const;
  std::string ItemName(Place place) const;
  void ClearSlots();
  void FillPresets();
  void UpdateSlots();
  unsigned CategoriesOf(Place place) const;
  // Starts the search for the text in the chosen list.
  bool StartSearch(std::string const& text);

  CConnDoc& doc_;
  IMessages& messages_;
  ListChooserModel chooser_;
  PlaceInput* bound_ = nullptr;
  std::array<Place, kSlots> places_{};
  std::array<QuickSlot, kSlots> slots_{};
  std::string search_text_, pending_;
  std::vector<Place> kept_;
  int page_start_ = 0;
  int menu_slot_ = 0;
};

}  // namespace vemo
