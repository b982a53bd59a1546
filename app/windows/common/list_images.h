#pragma once
// The small pictures the lists show before their rows, in one image list
// for the whole program, by the index each list uses: 1 running days, 2 a
// remark, 3 a line or carrier, 4 a train's route, 6 the print mark, 9 a
// reservation that is possible, 10 a lock, 11 the lock of a kept
// connection, 12 a reservation that is required. Other indexes are empty.
#include <wx/imaglist.h>

namespace vemo {

wxImageList* SmallImageList();

}  // namespace vemo
