#pragma once
// How far a journey may wander. Over the station graph: stations whose way
// from the start and on to the end is at most a detour longer than the
// shortest way. On the map: stations inside an ellipse around the straight
// line from start to end. Both work leg by leg of the request (From, each
// via point, To).
#include <cstdint>
#include <memory>

#include "search/search_params.h"
#include "search/search_run.h"

namespace qo {

struct SearchContext;

// The memory the corridor keeps from one search to the next (its
// shortest-way search and distances), held by the search context.
class CorridorScratch {
 public:
  CorridorScratch();
  ~CorridorScratch();
  struct Memory;

 private:
  friend bool BuildDistanceCorridor(SearchContext& context, SearchRun const& run,
                                    int32_t* shortest);
  std::unique_ptr<Memory> memory_;
};

// Sets the allowed marks (and, with changes, the alighting words) of every
// taking-part timetable from the distances over the station graph, which
// the caller cleared before. False when a point of the request has no
// station or no way joins two of them: then no corridor applies.
// *shortest gets the shortest distances of the legs added up, in metres.
bool BuildDistanceCorridor(SearchContext& context, SearchRun const& run, int32_t* shortest);

// Takes the alighting word away from every station with a map point that
// lies outside the ellipses of all legs; true when it took one away.
// Nothing changes when a point of the request has no map point, or when a
// leg is longer than a town's ways.
bool RestrictByCoordinates(SearchContext const& context, SearchRun const& run);

// The detour the settings allow on a way of `metres`: the percentage of it
// but at least 8 km (none at 0 percent), or the fixed metres.
int32_t AllowedDetour(ConnParms const& parms, int32_t metres);

}  // namespace qo
