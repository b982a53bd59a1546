// Map exports over a found connection: its geometry on the GIS maps, the
// extent of one of its maps, and the town labels around it. They read the
// search handle and hand its legs down to the map layer.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Qo.h"
#include "api/search_instance.h"
#include "api/export_support.h"
#include "api/handle_check.h"
#include "api/kernel_context.h"
#include "map/conn_geometry.h"
#include "map/gis_towns.h"
#include "search/search_handle.h"

using namespace qo;

namespace {

// The connections of a search handle as the map layer reads them.
class HandleLegs : public ConnectionLegs {
 public:
  // Settles which handle is meant. A stale current handle is released first; an unknown handle
  // leaves handle_ null, which Legs reports later; a null argument that passes the check stands
  // for the search's current handle.
  explicit HandleLegs(void* handle) {
    ReleaseStaleCurrentHandle(TheSearch());
    if (!api::KnownHandle(handle)) return;
    handle_ = handle ? static_cast<SearchHandle const*>(handle) : &TheSearch().Handle;
  }
  // Gives errors back as codes and does not set them, so that the map layer can pass them up
  // through the export's `error` variable.
  int Legs(int32_t index, std::vector<MapLeg>& legs) const override {
    // The staleness test is repeated on each call, and it covers the null left by the constructor,
    // so both cases give the same error.
    if (!handle_ || IsStaleHandle(TheSearch(), *handle_)) return ErrConnListReleased;
    // With 3 connections the indexes 0 to 2 are valid; -1 and 3 are refused.
    if (index < 0 || static_cast<size_t>(index) >= handle_->Connections.size())
      return ErrIndexOutOfRange;
    // Cleared only after the checks, so on an error the caller's vector is unchanged.
    legs.clear();
    // value() unwraps the search's typed numbers into the plain integers of the map layer, which
    // thus needs no search types.
    for (ConnectionLeg const& leg : handle_->Connections[static_cast<size_t>(index)])
      legs.push_back({leg.Timetable.value(), leg.Train.value(), leg.FromStation.value(),
                      leg.ToStation.value(), leg.DepartureMinute, leg.ArrivalMinute});
    return 0;
  }

 private:
  // Not owned: it points at the caller's handle or at the one inside the search, and must not
  // outlive either.
  SearchHandle const* handle_ = nullptr;
};

// Writes an output the caller asked for. T is deduced from both arguments and must agree exactly,
// hence the casts at the calls.
template <class T>
void Put(T* out, T value) {
  if (out) *out = value;
}

}  // namespace

extern "C" {

QO_API int QoGetConnGIS(void* handle, int connection, int language, int* map_count, int* leg_count,
                        const int** point_counts, const int** slots, const int* const** point_lists,
                        const unsigned int** map_ids, const char* const** map_names) {
  return api::GuardedExport(0, [&] {
    // The caller reads these until the next call.
    api::ConnGisOut& out = Kernel().Buffers.MapConnections.GetConnGIS;
    // Short names for the parts of the kernel's buffer. The pointer arrays `lists` and `names`
    // have to live there too, because the caller receives their addresses.
    ConnGisResult& result = out.result;
    std::array<const int*, kMaxMapLegs>& lists = out.lists;
    std::array<std::vector<char>, kMaxMapLegs>& nameBuffers = out.nameBuffers;
    std::array<const char*, kMaxMapLegs>& names = out.names;
    int error = 0;
    // The temporary HandleLegs lives until the end of this full expression, long enough for
    // ConnGis to read legs through it.
    int found = ConnGis(Kernel().Loaded, HandleLegs(handle), connection,
                        static_cast<char>(language), result, &error);
    // An error is recorded on its own account; whether the outputs are written depends on `found`
    // alone.
    if (error) SetKernelError(error);
    if (!found) return 0;
    // Runs over all kMaxMapLegs slots and not just the used ones, so no pointer of an earlier call
    // survives. With MapCount 2, names[0] and names[1] are set and the rest are null.
    for (size_t l = 0; l < kMaxMapLegs; ++l) {
      lists[l] = result.Points[l].empty() ? nullptr : result.Points[l].data();
      names[l] = l < static_cast<size_t>(result.MapCount)
                     ? api::ConvertOut(result.MapNames[l], nameBuffers[l])
                     : nullptr;
    }
    Put(map_count, static_cast<int>(result.MapCount));
    Put(leg_count, static_cast<int>(result.LegCount));
    Put(point_counts, static_cast<const int*>(result.PointCounts.data()));
    Put(slots, static_cast<const int*>(result.Slots.data()));
    Put(point_lists, static_cast<const int* const*>(lists.data()));
    Put(map_ids, static_cast<const unsigned int*>(result.MapIds.data()));
    Put(map_names, static_cast<const char* const*>(names.data()));
    return 1;
  });
}

QO_API int QoGetConnMapRange(void* handle, int connection, unsigned int map_id, int* min_x,
                             int* max_x, int* min_y, int* max_y) {
  return api::GuardedExport(0, [&] {
    // Ordered min x, max x, min y, max y. It starts as zeros and is handed out even when nothing
    // was found, so the result has to be tested before the extent is used.
    std::array<int32_t, 4> extent{};
    int error = 0;
    int found =
        ConnMapRange(Kernel().Loaded, HandleLegs(handle), connection, map_id, extent, &error);
    if (error) SetKernelError(error);
    Put(min_x, static_cast<int>(extent[0]));
    Put(max_x, static_cast<int>(extent[1]));
    Put(min_y, static_cast<int>(extent[2]));
    Put(max_y, static_cast<int>(extent[3]));
    return found;
  });
}

QO_API int QoGetTownsGIS(void* handle, int connection, unsigned int map_id, unsigned int type_mask,
                         int with_connection, int min_x, int max_x, int min_y, int max_y,
                         const unsigned int** type_words, const char* const** names, const int** xs,
                         const int** ys) {
  return api::GuardedExport(0, [&] {
    api::TownsOut& out = Kernel().Buffers.MapConnections.GetTownsGIS;
    std::vector<TownLabel>& towns = out.towns;
    std::vector<unsigned int>& types = out.types;
    std::vector<std::vector<char>>& nameBuffers = out.nameBuffers;
    std::vector<const char*>& nameOut = out.names;
    std::vector<int>& xOut = out.xs;
    std::vector<int>& yOut = out.ys;
    // The buffer still holds the last call's towns.
    towns.clear();
    // A named object, because the query keeps its address and TownsGis reads through it. It is
    // built even when with_connection is 0, and then stays unused.
    HandleLegs legs(handle);
    TownQuery q{map_id,    type_mask, min_x, max_x, min_y, max_y, with_connection ? &legs : nullptr,
                connection};
    // No early return: whatever towns were collected are still handed out, and their number is the
    // result.
    if (int error = TownsGis(Kernel().Loaded, q, towns); error != 0) SetKernelError(error);
    types.resize(towns.size());
    // Sized once before the loop. nameOut keeps pointers into these buffers, so they must not be
    // resized while it is being filled.
    nameBuffers.resize(towns.size());
    nameOut.resize(towns.size());
    xOut.resize(towns.size());
    yOut.resize(towns.size());
    for (size_t i = 0; i < towns.size(); ++i) {
      types[i] = towns[i].TypeWord;
      nameOut[i] = api::ConvertOut(towns[i].Name, nameBuffers[i]);
      xOut[i] = towns[i].X;
      yOut[i] = towns[i].Y;
    }
    // With no towns these pointers lead to no elements, so the caller must go by the count.
    Put(type_words, static_cast<const unsigned int*>(types.data()));
    Put(names, static_cast<const char* const*>(nameOut.data()));
    Put(xs, static_cast<const int*>(xOut.data()));
    Put(ys, static_cast<const int*>(yOut.data()));
    return static_cast<int>(towns.size());
  });
}

}  // extern "C"
