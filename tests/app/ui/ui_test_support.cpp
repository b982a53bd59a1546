#include "ui/ui_test_support.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/toplevel.h>

#include <filesystem>

#include "windows/common/gtk_native.h"
#include "windows/common/report_list.h"
#include "windows/common/wx_text.h"

namespace vemo::test {

bool WaitFor(std::function<bool()> const& done) {
  while (!done()) {
    if (std::chrono::steady_clock::now() > Deadline()) return false;
    // Sleeps until the next event (or a short while, for conditions that
    // are no event of this process, such as a file another one writes).
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->DispatchTimeout(50);
    wxTheApp->Yield(true);
    wxTheApp->ProcessIdle();
  }
  return true;
}

bool WaitForWindows() {
  return WaitFor([] {
    if (wxTheApp->HasPendingEvents()) return false;
    for (wxWindow* window : wxTopLevelWindows) {
      if (wxTheApp->IsScheduledForDestruction(window)) return false;
      if (window->IsShown() && !IsMapped(window)) return false;
    }
    return true;
  });
}

namespace {

// Raises the window's top-level window, gives the focus, and waits until
// both the program and the window manager agree where it is.
bool FocusAndWait(wxWindow* window, std::function<void()> const& focus,
                  std::function<bool()> const& focused) {
  auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
  if (!top) return false;
  if (!top->IsActive()) top->Raise();
  focus();
  return WaitFor([&] { return top->IsActive() && focused(); });
}

}  // namespace

bool FocusForKeys(wxWindow* window) {
  return FocusAndWait(
      window, [&] { window->SetFocus(); }, [&] { return wxWindow::FindFocus() == window; });
}

bool FocusForKeys(CListCtr2* list) {
  return FocusAndWait(
      list, [&] { list->FocusList(); }, [&] { return list->HasListFocus(); });
}

bool ActivateForInput(wxWindow* window) {
  return FocusAndWait(
      window, [] {}, [] { return true; });
}

std::string SaveScreenshot(wxWindow* window, std::string const& name) {
  wxRect area = window->GetScreenRect();
  wxBitmap shot(area.width, area.height);
  {
    wxMemoryDC memory(shot);
    wxScreenDC screen;
    memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
  }
  wxInitAllImageHandlers();
  std::filesystem::create_directories(VEMO_SCREENSHOT_DIR);
  std::string path = std::string(VEMO_SCREENSHOT_DIR) + "/" + name;
  if (!shot.SaveFile(U8(path), wxBITMAP_TYPE_PNG) || !std::filesystem::exists(path)) return {};
  return path;
}

}  // namespace vemo::test
