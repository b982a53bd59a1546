// The route and remarks lists following a list of trains, on the real
// kernel and the fixture timetables.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "doc/conn_doc.h"
#include "fixtures/fixture_timetables.h"
#include "shell/selection.h"
#include "windows/timetable/remarks_list.h"
#include "windows/timetable/route_list.h"
#include "windows/common/app_events.h"
#include "base/bound_kernel.h"
#include "ui/ui_test_support.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

// A source as the trains list is one: its record names the selected train.
class TrainsSource : public CListCtr2 {
 public:
  TrainsSource(wxWindow* parent, int timetable) : CListCtr2(parent), timetable_(timetable) {}
  std::vector<int> trains;
  void GetSelTrain(CSelTrainRec* record) override {
    *record = CSelTrainRec{};
    int row = GetSelectedItem();
    if (row < 0) return;
    record->valid = 1;
    record->timetable = timetable_;
    record->train = record->shown_train = trains[row];
    record->station = record->second_station = -1;
  }

 private:
  int timetable_;
};

class FollowSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::FixtureFiles files = test::WriteFixtureTimetables(dir_);
    test::LoadFixtureTimetables({files.rail, files.city});
    rail_ = test::FixtureIndex(1);
    ASSERT_GE(rail_, 0);
    context_.kernel = &kernel_;
    context_.settings = &settings_;
    doc_ = std::make_unique<CConnDoc>(context_, 0, 0, 0, rail_);
  }
  void TearDown() override {
    if (frame_) frame_->Destroy();
    test::WaitForWindows();
    test::CloseAllTimetables();
  }

  test::TempDir dir_;
  BoundKernel kernel_{test::RealKernel()};
  AppSettings settings_;
  DocContext context_;
  std::unique_ptr<CConnDoc> doc_;
  int rail_ = -1;
  wxFrame* frame_ = nullptr;
};

TEST_F(FollowSelectionTest, AFollowerRefillsOncePerChangedSelection) {
  frame_ = new wxFrame(nullptr, wxID_ANY, U8("Trains"));
  auto* source = new TrainsSource(frame_, rail_);
  auto* route = new CListRoute(frame_, *doc_, CListRoute::kTrainsPane);
  auto* remarks = new CListRem(frame_, *doc_, CListRem::kTrainsPane);
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  for (CListCtr2* list : std::initializer_list<CListCtr2*>{source, route, remarks})
    sizer->Add(list, 1, wxEXPAND);
  frame_->SetSizer(sizer);
  source->SetColumns("<! Vlak______");
  route->SetupList();
  remarks->SetupList();
  EXPECT_EQ(route->GetColumnCount(), 6);
  source->AddFollower(route);
  source->AddFollower(remarks);
  route->SetPaneLists(source, remarks);
  remarks->SetPaneLists(source, route);
  std::string number, type;
  for (int train = 0; kernel_.QoTrainStationInfoExt(rail_, 0, train, -1, -1, -1, &number, nullptr,
                                                    &type, nullptr, nullptr);
       ++train) {
    source->trains.push_back(train);
    source->InsertItem(train, type + " " + number);
  }
  kernel_.QoError();
  ASSERT_GT(source->GetItemCount(), 4);
  frame_->SetClientSize(900, 300);
  frame_->Show();
  ASSERT_TRUE(test::WaitForWindows());

  auto refills = [&] {
    return std::to_string(route->follower().refills()) + "/" +
           std::to_string(remarks->follower().refills());
  };
  source->SelectItem(0, 0, false);
  ASSERT_TRUE(test::WaitFor([&] { return refills() == "1/1"; })) << refills();
  EXPECT_EQ(route->GetItemCount(), 3);
  EXPECT_EQ(route->GetItemText(0, 0), "Ashford  Bike");
  EXPECT_EQ(route->GetItemText(1, 1), "X");
  // The heading, wrapped in the narrow column, then the line.
  ASSERT_GT(remarks->GetItemCount(), 2);
  EXPECT_EQ(remarks->GetItemImage(0), 4);
  int line = 1;
  while (line < remarks->GetItemCount() && (remarks->GetItemData(line) & kRowContinuation)) ++line;
  EXPECT_EQ(remarks->GetItemText(line, 0), "S1 Ashford - Carlton");
  EXPECT_EQ(remarks->GetItemImage(line), 3);

  // The same train again: both fetch their record and keep what they show.
  source->SelectItem(0, 0, true);
  ASSERT_TRUE(test::WaitFor(
      [&] { return route->follower().fetches() == 2 && remarks->follower().fetches() == 2; }));
  EXPECT_EQ(refills(), "1/1");

  // A run of changes: one refill each, for the last train.
  for (int row : {1, 2, 3}) source->SelectItem(row, 0, false);
  ASSERT_TRUE(test::WaitFor([&] { return refills() == "2/2"; })) << refills();
  EXPECT_EQ(route->follower().fetches(), 3);
  EXPECT_EQ(route->follower().shown().train, source->trains[3]);

  // What the route list answers the application's question for the
  // selection: the selected stop of the shown train.
  route->SelectItem(1, 0, false);
  SelectedObject selected;
  wxCommandEvent ask(EVT_GET_SELECTED_OBJECT);
  ask.SetClientData(&selected);
  route->GetEventHandler()->ProcessEvent(ask);
  EXPECT_EQ(selected.found, 1);
  EXPECT_EQ(selected.station, route->route()[1].station);
  EXPECT_EQ(selected.train, source->trains[3]);

  // Changed remark options refill both though the train is the same.
  for (CListCtr2* list : std::initializer_list<CListCtr2*>{route, remarks}) {
    wxCommandEvent changed(EVT_REMARKS_CHANGED);
    list->GetEventHandler()->ProcessEvent(changed);
  }
  EXPECT_EQ(refills(), "3/3");

  // The keys of the trains pane: Left back to the trains, Right from the
  // route into the remarks, which select their first row.
  frame_->Raise();
  route->FocusList();
  ASSERT_TRUE(test::WaitFor([&] { return route->HasListFocus(); }));
  wxKeyEvent right(wxEVT_KEY_DOWN);
  right.m_keyCode = WXK_RIGHT;
  wxWindow::FindFocus()->GetEventHandler()->ProcessEvent(right);
  ASSERT_TRUE(test::WaitFor([&] { return remarks->HasListFocus(); }));
  EXPECT_EQ(remarks->GetSelectedItem(), 0);
}

}  // namespace
}  // namespace vemo
