#pragma once
// The result pane of the arrivals/departures and trains windows: the
// window's own list (a board or the trains) top left, the route list top
// right and the remarks list along the bottom, between two splitter bars
// whose shares and the lists' column widths are kept per kind and area of
// timetable in the window's profile section.
#include <wx/panel.h>

#include "remarks_list.h"
#include "route_list.h"
#include "windows/common/small_controls.h"

namespace vemo {

class DocumentFrame;

// The title of a timetable window: its name (a board's places, a train),
// else the name of the timetable it shows; then its suffix, else its
// kind's.
void SetWindowTitle(DocumentFrame* frame, std::string const& name, std::string const& suffix);

class CTimetablePane : public wxPanel {
 public:
  // `section_id` is the window's profile section; the vertical bar keeps
  // `upper_v` of the pane after it (the trains window keeps room for the
  // route list).
  CTimetablePane(wxWindow* parent, CConnDoc& doc, int pane_kind, int section_id, int upper_v);

  // The window's own list, made by the window as a child of the pane.
  void SetSource(CListCtr2* source, int columns_id);
  CListCtr2* source() const { return source_; }
  CListRoute* route() const { return route_; }
  CListRem* remarks() const { return remarks_; }

  // Empties the followers and makes them forget what they showed.
  void ClearFollowers();
  // The followers refill from the next record even when it equals the one
  // they show: the source's rows were made anew (another day of a board).
  void ForgetFollowers();
  // Ratios and column widths into the profile, under the current kind.
  void SaveState();
  // After another timetable was chosen: columns and ratios of its kind.
  void OnTimetableChanged(int columns_id);

  int ratio_h() const { return ratio_h_; }
  int ratio_v() const { return ratio_v_; }

 private:
  void LoadRatios(bool keep_current);
  void LoadWidths();
  void LayOut();
  void UpdateTracks();
  std::string ValueName(char const* name) const;

  CConnDoc& doc_;
  int section_id_;
  CListCtr2* source_ = nullptr;
  int source_columns_ = 0;
  CListRoute* route_;
  CListRem* remarks_;
  CSplit* bar_h_;
  CSplit* bar_v_;
  int ratio_h_ = 6666, ratio_v_ = 5000;
  bool first_layout_ = true;
};

}  // namespace vemo
