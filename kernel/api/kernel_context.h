#pragma once
// The kernel's state in one object: what is loaded, the choices that stay
// for the life of the process, and the scratch and result buffers the
// exports reuse between calls. Only api/ holds the one instance; the
// folders below get the part they need as a parameter and reach no
// process-wide object of their own, and no export keeps a static of its
// own (the layering check refuses one).
#include "api/export_buffers.h"
#include "api/handle_check.h"
#include "boards/local_train.h"
#include "calendars/train_groups.h"
#include "dayremarks/day_remark_text.h"
#include "fares/fare_engine.h"
#include "lines/qmap_lines.h"
#include "load/loaded_set.h"
#include "map/map_scratch.h"
#include "search/search_context.h"

namespace qo {

struct KernelContext {
  // Takes the library's directory (see LibraryDirectory).
  KernelContext();

  LoadedTimetables Loaded;
  // The name mode (NameMode, stations/station_names.h) of the names the
  // exports show, as QoSetRegMode chose it.
  int RegionMode = 0;
  // The search handles the callers hold.
  api::HandleRegistry Handles;
  // The day remarks' options, the remark marker pairs and the train
  // remarks made so far.
  DayRemarkState DayRemarks;
  // The week mode and the inclusion settings that QoZJRSetWeekMode and
  // QoSetExtactInclusion set, read by the line, stop-timetable and QMap
  // line exports.
  LineSettings LineOptions;
  // Scratch kept between calls so that an export does not allocate.
  LocalTrainScratch LocalTrain;
  TrainRoutes Routes;
  // The map's network searches and its PROJ context.
  MapScratch Map;
  // The line queries over the QMap network.
  QMapLinesScratch Lines;
  // The fare tables the price exports hand out, and the engine's scratch.
  FareWork Fares;
  // The connection search over the loaded set: its settings, run, handle,
  // progress and memory.
  SearchContext Search{Loaded};
  // What every other export hands out, the scratch it reuses and what one
  // call leaves for another (api/export_buffers.h).
  api::ExportBuffers Buffers;
};

// The process's context, shared by the exports as the statics it replaces
// were.
KernelContext& Kernel();

}  // namespace qo
