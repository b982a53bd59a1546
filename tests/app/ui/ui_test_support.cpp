#include "ui/ui_test_support.h"

#include <wx/evtloop.h>
#include <wx/toplevel.h>

#include "ui/gtk_native.h"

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

}  // namespace vemo::test
