#pragma once
// The QMap path network: the stations nearest to a map point along the
// paths, and the path to one station. Station nodes end a path; the search
// enters the network on the path edge nearest to the point.
#include <cstdint>
#include <vector>

#include "load/timetable_record.h"

namespace qo {

// Whether the timetable's QMap data carries the path network.
inline bool HasQMapNetwork(QMapData const& q) { return !q.Nodes.empty(); }

// How the network is entered: a path edge nearer than `edgeLimit`, from a
// path node within `boxHalf` (in x + y) of the point.
struct QMapEntry {
  double x = 0, y = 0;
  double edgeLimit = 0;
  double boxHalf = 0;
};

// What the network queries keep between calls, so that a query allocates
// nothing once the arrays have the network's size: per node its distance,
// predecessor and state in the work list, the nodes a run touched (only
// those are reset), and the lists a query builds.
struct QMapNetworkScratch {
  std::vector<int32_t> Distance, Predecessor, Touched, ReachedStations;
  std::vector<uint8_t> Queued;  // 0 never, 1 in the list, 2 seen
  std::vector<int32_t> Ring;    // the work list, Count nodes from Head on
  size_t Head = 0, Count = 0;
  int32_t Target = -1;  // the node a path query asks for, -1 none
  std::vector<int32_t> Near, Chain;
};

struct QMapNearStation {
  int32_t station = 0;
  int32_t distance = 0;
};

// The stations reached within `reach` along the network, nearest first:
// at most `maxCount` (below 1: 10, above 1000: 1000), each valid on `date`,
// no key twice in a row, with `oneGroup` all of the first one's key group.
void QMapNearStations(TimetableRecord const& t, QMapData const& q, QMapEntry const& entry,
                      int32_t date, double reach, int maxCount, bool oneGroup,
                      QMapNetworkScratch& scratch, std::vector<QMapNearStation>& out);

// The path from the point to `station`'s node on `date`: the entry point,
// then the nodes up to the station's. False (nothing) when it cannot be
// reached; `*distance` its length along the network.
bool QMapStationPath(QMapData const& q, QMapEntry const& entry, int32_t station, int32_t date,
                     QMapNetworkScratch& scratch, std::vector<double>& x, std::vector<double>& y,
                     int32_t* distance);

}  // namespace qo
