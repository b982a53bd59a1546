#pragma once
// Ctrl+I pressed in a place input: the stations dialog it shows, answered
// at once.
#include <wx/uiaction.h>

#include <string>

#include "windows/common/object_stations_dialog.h"
#include "ui/ui_test_support.h"

namespace vemo::test {

// The place the stations dialog showed (empty when none came).
inline std::string PlaceStationsOnCtrlI(wxWindow* input) {
  if (!FocusForKeys(input)) return {};
  std::string shown;
  expected_modal = [&](wxDialog* dialog) {
    if (auto* stations = dynamic_cast<CInfoObj*>(dialog)) shown = stations->choice()->item_name();
    return static_cast<int>(wxID_CANCEL);
  };
  wxUIActionSimulator keys;
  keys.Char('i', wxMOD_CONTROL);
  WaitFor([&] { return !shown.empty(); });
  expected_modal = nullptr;
  return shown;
}

}  // namespace vemo::test
