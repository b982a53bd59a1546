#pragma once
// One found connection as its window keeps it. What the search state reads
// of it lives here; its legs, rows and fare are built on top.
#include <string>

namespace vemo {

class CConn {
 public:
  virtual ~CConn() = default;

  // 0 for a connection of the window's current search handle; above 0 for
  // one kept from an earlier list (the number of searches since).
  int kept_from = 0;
  // Kept over later searches (the lock of the result list).
  bool locked = false;
  // Marked for print.
  bool marked = false;
  // The From and To texts the window title shows for it.
  std::string from_text, to_text;
};

}  // namespace vemo
