#include "ui/ui_test_support.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/toplevel.h>

#include <filesystem>

#include "ui/gtk_native.h"
#include "ui/wx_text.h"

namespace vemo::test {

bool WaitFor(std::function<bool()> const& done, std::chrono::seconds guard) {
  auto deadline = std::chrono::steady_clock::now() + guard;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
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

bool FocusForKeys(wxWindow* window) {
  auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
  if (!top) return false;
  if (!top->IsActive()) top->Raise();
  window->SetFocus();
  return WaitFor([&] { return top->IsActive() && wxWindow::FindFocus() == window; });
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
