/*
 * Arranges a source list, its route and remarks lists and two splitter bars from two ratios.
 * SetSource completes the pane; until then layout, tracks and saving do nothing. A resize or a
 * moved bar leads to LayOut, which places the children and then renews the tracks of the bars.
 * Ratios and column widths are read and written under names built from the document's current kind
 * and area, so the moment of a load or save decides which timetable kind it concerns.
 */
#include "timetable_pane.h"

#include "doc/conn_options.h"
#include "doc/search_run.h"
#include "shell/profile.h"
#include "shell/string_table.h"
#include "models/timetable/pane_layout.h"
#include "windows/common/document_frame.h"
#include "windows/common/vemo_app.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

// Null when the running application is not a VemoApp; callers then keep their defaults or save
// nothing.
Profile* AppProfile() {
  VemoApp* app = dynamic_cast<VemoApp*>(wxTheApp);
  return app ? &app->profile() : nullptr;
}

// Turns edges into position and size: left 40 and right 100 give a width of 60. In a pane too
// small for its parts the edges may cross, and the size is then held at 0.
wxRect ToWx(PaneRect const& r) {
  return wxRect(r.left, r.top, std::max(r.right - r.left, 0), std::max(r.bottom - r.top, 0));
}

// Leaves a window already in place alone, which spares it a size event and a repaint.
void MoveTo(wxWindow* window, PaneRect const& rect) {
  wxRect target = ToWx(rect);
  if (window->GetRect() != target) window->SetSize(target);
}

}  // namespace

void SetWindowTitle(DocumentFrame* frame, std::string const& name, std::string const& suffix) {
  // Without a board or train of its own the window says which timetable it
  // works on: several may be loaded, and it opens on any of them.
  std::string title = name;
  if (title.empty()) {
    if (CConnDoc* doc = frame->search_state())
      title =
          TimetableName(doc->kernel(), doc->current_timetable(), doc->context().language_letter);
  }
  // Reached when the frame has no document or its timetable gives an empty name.
  if (title.empty()) title = LoadResString(57344);
  // The numeric value of the window kind serves as the string id of its default suffix, so the two
  // have to stay in step.
  title += suffix.empty() ? std::string(LoadResString(static_cast<int>(frame->kind()))) : suffix;
  // The title is set only when it differs, so frequent calls cause no needless redrawing of the
  // caption.
  if (FromWx(frame->GetTitle()) != title) frame->SetTitle(U8(title));
}

CTimetablePane::CTimetablePane(wxWindow* parent, CConnDoc& doc, int pane_kind, int section_id,
                               int upper_v)
    : wxPanel(parent, wxID_ANY), doc_(doc), section_id_(section_id) {
  // The lists and bars are children of the panel, which destroys them; the pointers kept here do
  // not own them.
  route_ = new CListRoute(this, doc_, pane_kind);
  remarks_ = new CListRem(this, doc_, pane_kind);
  route_->SetupList();
  remarks_->SetupList();
  // While a connection search holds the kernel the followers ask again
  // later.
  for (FollowerList* list : std::initializer_list<FollowerList*>{route_, remarks_})
    list->follower().set_busy([] { return SearchGate::Instance().pending() > 0; });
  bar_h_ = new CSplit(true);
  bar_h_->Create(this, wxID_ANY);
  bar_h_->SetRange(3333, 0);
  bar_v_ = new CSplit(false);
  bar_v_->Create(this, wxID_ANY);
  bar_v_->SetRange(1666, upper_v);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    LayOut();
  });
  // The window may have moved since the last layout.
  for (CSplit* bar : {bar_h_, bar_v_})
    bar->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
      // The tracks are renewed before Skip passes the click on to the bar, so that the drag starts
      // with the current limits.
      UpdateTracks();
      event.Skip();
    });
  Bind(EVT_SPLIT_MOVED, [this](wxCommandEvent& event) {
    // The sender tells which ratio the event carries. An unchanged value ends here, without a new
    // layout.
    int& ratio = event.GetEventObject() == bar_h_ ? ratio_h_ : ratio_v_;
    if (ratio == event.GetInt()) return;
    ratio = event.GetInt();
    LayOut();
  });
}

// To be called before the pane can show anything. The source and its column id are stored first,
// because LoadRatios derives the default vertical share from that id and LayOut returns at once
// without a source.
void CTimetablePane::SetSource(CListCtr2* source, int columns_id) {
  source_ = source;
  source_columns_ = columns_id;
  source_->AddFollower(route_);
  source_->AddFollower(remarks_);
  route_->SetPaneLists(source_, remarks_);
  remarks_->SetPaneLists(source_, route_);
  LoadRatios(false);
  LayOut();
}

std::string CTimetablePane::ValueName(char const* name) const {
  return PaneValueName(name, doc_.current_kind(), doc_.current_area());
}

// The flag chooses what stands in for a missing vertical share: the present one, or one computed
// from the column specifications. The horizontal share falls back to its present value in both
// cases, so with nothing stored it starts at 6666.
void CTimetablePane::LoadRatios(bool keep_current) {
  std::string section(LoadResString(section_id_));
  int split_v =
      keep_current
          ? ratio_v_
          : DefaultSplitV(std::string(LoadResString(source_columns_)),
                          std::string(LoadResString(RouteColumnSpecId(doc_.current_kind()))));
  Profile* profile = AppProfile();
  ratio_h_ = profile ? profile->GetInt(section, ValueName("SplitH"), ratio_h_) : ratio_h_;
  ratio_v_ = profile ? profile->GetInt(section, ValueName("SplitV"), split_v) : split_v;
}

// A list without stored widths fits its columns to its client area, so the lists need their real
// size before this runs.
void CTimetablePane::LoadWidths() {
  Profile* profile = AppProfile();
  if (!profile || !source_) return;
  if (!source_->LoadColumnWidths(*profile, section_id_, ValueName("Header")))
    source_->FitColumnsToClient();
  if (!route_->LoadColumnWidths(*profile, section_id_, ValueName("Route")))
    route_->FitColumnsToClient();
}

void CTimetablePane::LayOut() {
  if (!source_) return;
  wxSize size = GetClientSize();
  PaneRects rects =
      LayOutPane(size.x, size.y, ratio_h_, ratio_v_, CSplit::kBarWidth, CSplit::kBarWidth);
  MoveTo(source_, rects.source);
  MoveTo(route_, rects.route);
  MoveTo(remarks_, rects.remarks);
  MoveTo(bar_h_, rects.bar_h);
  MoveTo(bar_v_, rects.bar_v);
  // A new panel may be laid out before it has any area, and fitting columns to that would spoil
  // them, so the widths wait for the first real size. The flag falls first so that a layout set
  // off by LoadWidths cannot load them again.
  if (first_layout_ && size.x > 0 && size.y > 0) {
    first_layout_ = false;
    LoadWidths();
  }
  UpdateTracks();
}

void CTimetablePane::UpdateTracks() {
  // In screen coordinates, which only a window on the screen has.
  if (!source_ || !IsShownOnScreen()) return;
  // The horizontal bar may travel from the top of the source to the bottom of the remarks, the
  // vertical one from the left of the source to the right of the route.
  wxRect source = source_->GetRect(), route = route_->GetRect(), remarks = remarks_->GetRect();
  wxPoint origin = ClientToScreen(source.GetTopLeft());
  // The bars move within the lists on both sides of them.
  bar_h_->SetTrack(wxRect(origin, ClientToScreen(remarks.GetBottomRight())));
  bar_v_->SetTrack(wxRect(origin, ClientToScreen(route.GetBottomRight())));
}

void CTimetablePane::ClearFollowers() {
  route_->DeleteAllItems();
  // Without this the route list would take the next record for the one it already shows and stay
  // empty if the same train came again.
  route_->follower().Forget();
  remarks_->DeleteAllRows();
}

// The rows stay on show until the next record arrives, so the lists do not flash empty.
void CTimetablePane::ForgetFollowers() {
  route_->follower().Forget();
  remarks_->follower().Forget();
}

// Writes under the kind and area current at the call, so the state of a timetable has to be saved
// before the document moves to one of another kind.
void CTimetablePane::SaveState() {
  Profile* profile = AppProfile();
  if (!profile || !source_) return;
  std::string section(LoadResString(section_id_));
  profile->WriteInt(section, ValueName("SplitH"), ratio_h_);
  profile->WriteInt(section, ValueName("SplitV"), ratio_v_);
  source_->SaveColumnWidths(*profile, section_id_, ValueName("Header"));
  route_->SaveColumnWidths(*profile, section_id_, ValueName("Route"));
}

void CTimetablePane::OnTimetableChanged(int columns_id) {
  ClearFollowers();
  // Within one kind the columns and shares stay valid, and emptying the followers is enough.
  if (!doc_.kind_changed()) return;
  // The view has set its list's columns up for the timetable, the marks
  // column only where it has marks.
  source_columns_ = columns_id;
  // The new columns have to exist before LoadWidths applies widths to them. The shares are loaded
  // with the present ones as defaults, so the bars stay put when nothing is stored for the new
  // kind.
  route_->LoadColumns();
  LoadRatios(true);
  LoadWidths();
  LayOut();
}

}  // namespace vemo
