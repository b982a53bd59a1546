// The map as the connection window opens it: in the program with the
// mapped fixtures, the map command shows the selected connection, the map
// follows the result list, a deleted row leaves it waiting for the next
// selection, a second command brings the same map back, and closing the
// connection window closes its map.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <stdlib.h>

#include "windows/conn/conn_list.h"
#include "windows/conn/conn_window.h"
#include "map/map_fixture.h"
#include "windows/map/map_frame.h"
#include "shell/command_ids.h"
#include "ui/ui_test_support.h"
#include "windows/common/vemo_app.h"
#include "fixtures/doc_results.h"

namespace vemo {
namespace {

class MapInConnectionWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    RegisterConnectionWindow();
  }
  void TearDown() override {
    App().CloseAllFrames();
    test::WaitForWindows();
    SetFrameMaker(WindowKind::kConnections, nullptr);
    void* kernel = dlopen("libQo.so", RTLD_NOW | RTLD_NOLOAD);
    if (kernel) {
      reinterpret_cast<void (*)()>(dlsym(kernel, "QoCloseData"))();
      dlclose(kernel);
    }
  }
  test::TempDir config_, data_;
};

void Command(wxWindow* window, int command) {
  wxCommandEvent event(wxEVT_MENU, cmd::ToWxId(command));
  event.SetEventObject(window);
  window->GetEventHandler()->ProcessEvent(event);
}

TEST_F(MapInConnectionWindowTest, TheMapOfTheResultList) {
  test::FixtureFiles files = test::WriteMappedTimetables(data_);
  ASSERT_TRUE(App().Start({"/W:C", files.rail, files.city}));
  ASSERT_TRUE(test::WaitForWindows());
  auto* frame = dynamic_cast<CConnFrame*>(App().Frames().at(0));
  ASSERT_NE(frame, nullptr);
  CConnView* view = frame->view();
  CConnDoc& doc = view->doc();

  // Connections from Castle Street as a search leaves them in the list.
  IKernel& kernel = doc.kernel();
  int city = test::FixtureIndex(3), rail = test::FixtureIndex(1);
  doc.SetDate(test::FixtureDay());
  doc.SetTime(7 * 60 + 25);
  doc.SnapshotQuery();
  int from = test::FixtureStation(kernel, city, "Castle Street");
  int to = test::FixtureStation(kernel, rail, "Dover Priory");
  int list = -1, count = 0;
  test::DocResults::OnHandle(doc, kernel, [&] {
    kernel.QoConnection(&from, &list, &city, 1, &to, &list, &rail, 1, nullptr, nullptr, nullptr, 0,
                        doc.time(), doc.GetQueryDay(), doc.GetQueryMonth(), doc.GetQueryYear(), 1,
                        1, nullptr, &count);
  });
  ASSERT_GE(count, 3);
  doc.RebuildResults("Castle Street", "Dover Priory");
  view->list()->Fill(-1, 1, false);
  ASSERT_EQ(view->list()->GetSelectedConnection(), 0);
  // The connection lies on the maps: its menu offers the map.
  std::unique_ptr<wxMenu> menu = view->list()->GetContextMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(menu->FindItem(cmd::ToWxId(cmd::conn::kMap)), nullptr);

  Command(view, cmd::conn::kMap);
  CMapFrm* map = view->map();
  ASSERT_NE(map, nullptr);
  ASSERT_TRUE(test::WaitForWindows());
  EXPECT_EQ(map->view()->model().connection(), 0);
  EXPECT_TRUE(map->view()->model().geometry_ready());

  // The map follows the list's selection.
  view->list()->SelectNextConnection();
  EXPECT_TRUE(test::WaitFor([&] { return map->view()->model().connection() == 1; }));
  // The map's next moves the list's selection along.
  Command(map->view(), cmd::kNextConnection);
  EXPECT_EQ(map->view()->model().connection(), 2);
  EXPECT_EQ(view->list()->GetSelectedConnection(), 2);

  // A deleted row: the map shows the connection selected after it, even at
  // the same index.
  int id = doc.connections()[2]->head.id;
  Command(view, cmd::conn::kDelete);
  EXPECT_TRUE(test::WaitFor([&] {
    int shown = map->view()->model().connection();
    return shown >= 0 && map->view()->model().geometry_ready() &&
           doc.connections()[static_cast<size_t>(shown)]->head.id != id;
  }));

  // A second map command brings the same window back.
  Command(view, cmd::conn::kMap);
  EXPECT_EQ(view->map(), map);
  EXPECT_EQ(CMapFrm::Count(), 1);

  // The connection window takes its map with it.
  frame->Close(true);
  EXPECT_TRUE(test::WaitFor([] { return CMapFrm::Count() == 0; }));
}

}  // namespace
}  // namespace vemo
