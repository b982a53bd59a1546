#pragma once
// What the map's queries keep between calls: the kernel context holds one
// and hands each query the part it needs.
#include "map/coor_transform.h"
#include "map/qmap_network.h"

namespace qo {

struct MapScratch {
  MapScratch() = default;
  MapScratch(MapScratch const&) = delete;
  MapScratch& operator=(MapScratch const&) = delete;

  QMapNetworkScratch Network;

  // Made on first use and never freed. The context is destroyed at exit
  // after PROJ's own statics (PROJ was loaded later, so its destructors
  // run first), and releasing PROJ objects then is not safe; kept, they
  // stay reachable through this pointer.
  ProjSession& Proj() {
    if (!proj_) proj_ = new ProjSession;
    return *proj_;
  }

 private:
  ProjSession* proj_ = nullptr;
};

}  // namespace qo
