// Board exports: arrivals and departures of a station, of sets of stations
// and of places of the virtual lists.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "Qo.h"
#include "api/export_support.h"
#include "api/kernel_context.h"
#include "boards/board2.h"
#include "boards/board_core.h"
#include "boards/board_filters.h"
#include "boards/local_train.h"
#include "boards/reachable_stations.h"
#include "boards/station_lines.h"
#include "boards/station_sets.h"
#include "virtlists/virt_lists.h"
#include "load/timetable_record.h"

using namespace qo;

// Answers timetable board queries for C callers. A typical export checks the timetable and its
// arguments, turns the two masks into a filter, lets a collector fill a vector, and returns the
// entry count with a pointer to the vector's memory. The vectors live in the kernel's shared
// buffers, one per export, so a handed-out pointer holds until the same export fills its vector
// again. QoArrDepDate and QoArrDepReduce take such a board back and point the caller to a narrowed
// copy. Failures go to the last error and give 0 or null. The asserts here back the casts from
// internal entries to public records.
static_assert(sizeof(ARRDEP_REC) == sizeof(BoardEntry));
static_assert(offsetof(ARRDEP_REC, train) == offsetof(BoardEntry, train));
static_assert(offsetof(ARRDEP_REC, day_offset) == offsetof(BoardEntry, dayOffset));

// Whole arrays of these types are handed out by pointer cast, so equal sizes keep the stride the
// same and entry i is found at i times the size on both sides. Size says nothing of field order: a
// field moved in one type must be moved in the other as well.
static_assert(sizeof(ARRDEP_EXT_REC) == sizeof(MergedBoardEntry));
static_assert(sizeof(DEPLINE_REC) == sizeof(LineTrip));
static_assert(offsetof(DEPLINE_REC, minute) == offsetof(LineTrip, minute));

static_assert(sizeof(STLINE_REC) == sizeof(StationLine));
// The literal 52 pins the size itself. Without it, a field added to both types alike would pass
// the comparison and still shift each entry for callers built against the old layout.
static_assert(sizeof(ARRDEP2_REC) == 52 && sizeof(ARRDEP2_REC) == sizeof(Board2Entry));
static_assert(sizeof(ROUTE2_REC) == sizeof(RouteRecord));

namespace {

// Returns a reference to the kernel's own set, not a copy, which is why results outlive the call
// that made them.
api::BoardBuffers& Buffers() { return Kernel().Buffers.Boards; }

// Hands a board to the caller: the export's own array and the count.
int HandOut(std::vector<BoardEntry>& board, ARRDEP_REC** out) {
  // A caller that wants just the count may pass null. For an empty board the pointer is not
  // meaningful; the returned count of 0 decides.
  if (out) *out = reinterpret_cast<ARRDEP_REC*>(board.data());
  return static_cast<int>(board.size());
}

// The boards of station sets and of list places: the masks become the
// filter, the core fills the export's own board, an error is the last error.
template <class Collect>
int FilteredBoard(int timetable, unsigned int mask1, unsigned int mask2,
                  std::vector<BoardEntry>& board, ARRDEP_REC** out, Collect collect) {
  // The lambda returns 0 for a refused timetable and for a collector error, and in both cases
  // `out` is not written, so a caller must look at the count before using the pointer.
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return 0;
    // The filter is built from this timetable's record, so it fits no other timetable and is made
    // afresh for each call.
    const BoardFilter filter = MakeBoardFilter(*t, mask1, mask2);
    // A nonzero result of `collect` is an error code, 0 means the board is filled. HandOut is
    // reached on success only.
    if (int error = collect(*t, filter)) {
      SetKernelError(error);
      return 0;
    }
    return HandOut(board, out);
  });
}

// One byte per station of the timetable: reached from `station` (from) or
// reaching it (to). Each export passes its own result buffer.
unsigned char* ReachableStations(int timetable, int station, bool from, unsigned int mask1,
                                 unsigned int mask2, std::vector<uint8_t>& marks) {
  return api::GuardedExport<unsigned char*>(nullptr, [&]() -> unsigned char* {
    TimetableRecord* t = api::CheckTimetable(timetable);
    // The station is checked before it is narrowed to 16 bits below. Unchecked, 65541 would turn
    // into station 5 and give a plausible but wrong answer.
    if (!t || !api::CheckStation(*t, station)) return nullptr;
    // Assigning both resizes and zeroes the vector, so no marks stay from an earlier call, perhaps
    // for a timetable with more stations.
    marks.assign(t->StationCount, 0);
    MarkReachableStations(*t, static_cast<uint16_t>(station), from, mask1, mask2, marks);
    return marks.data();
  });
}

}  // namespace

extern "C" {

// Lists the trains between stations `a` and `b`, as departures or as arrivals. This export does
// not go through FilteredBoard, because it has its own request check and the case of equal
// stations ahead of the filter.
QO_API int QoArrDep(int timetable, int a, int b, int departures, unsigned int mask1,
                    unsigned int mask2, ARRDEP_REC** out) {
  std::vector<BoardEntry>& board = Buffers().ArrDep;
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return 0;
    // Runs before the comparison of `a` and `b`, so a request it rejects is reported as an error
    // even when both stations are the same, and not passed off as an empty board.
    if (int error = CheckBoardRequest(*t, a, b, departures != 0)) {
      SetKernelError(error);
      return 0;
    }
    if (a == b) return 0;  // nothing to list; the caller's pointer stays as it was
    BoardFilter filter = MakeBoardFilter(*t, mask1, mask2);
    if (int error = CollectBoard(*t, a, b, departures != 0, filter, false, board)) {
      SetKernelError(error);
      return 0;
    }
    return HandOut(board, out);
  });
}

// Takes two sets of stations as arrays with counts. The work area SetWork is shared with
// QoArrDepVL, but the result has its own vector, so a board from one of the two stays readable
// after a call of the other.
QO_API int QoArrDepExt(int timetable, const int* from, int fromCount, const int* to, int toCount,
                       int departures, unsigned int mask1, unsigned int mask2, ARRDEP_REC** out) {
  std::vector<BoardEntry>& board = Buffers().ArrDepExt;
  return FilteredBoard(timetable, mask1, mask2, board, out,
                       [&](TimetableRecord& t, BoardFilter const& filter) {
                         return CollectBoardExt(t, from, fromCount, to, toCount, departures != 0,
                                                filter, Buffers().SetWork, board);
                       });
}

// Names each end by an item of a virtual list instead of by station numbers. Whether item and list
// exist is left to CollectBoardVL, whose error code FilteredBoard stores.
QO_API int QoArrDepVL(int timetable, int fromItem, int fromList, int toItem, int toList,
                      int departures, unsigned int mask1, unsigned int mask2, ARRDEP_REC** out) {
  std::vector<BoardEntry>& board = Buffers().ArrDepVL;
  return FilteredBoard(timetable, mask1, mask2, board, out,
                       [&](TimetableRecord& t, BoardFilter const& filter) {
                         return CollectBoardVL(t, fromItem, fromList, toItem, toList,
                                               departures != 0, filter, Buffers().SetWork, board);
                       });
}

// `entries` is both input and output: on entry it points to `count` board entries, on return to
// the ones kept for the date. The caller vouches for `count`. The kept entries go into a separate
// vector, so a board from QoArrDep itself is not overwritten.
QO_API int QoArrDepDate(int timetable, int departures, int day, int month, int year, int count,
                        ARRDEP_REC** entries) {
  std::vector<BoardEntry>& kept = Buffers().ArrDepDate;
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !entries) return 0;
    const BoardEntry* in = reinterpret_cast<const BoardEntry*>(*entries);
    // A null array is passed on with a count of 0, whatever `count` says, so no entry is read
    // through it.
    int error = KeepBoardDate(*t, departures != 0, day, month, year, in, in ? count : 0,
                              Kernel().Routes, kept);
    // An error is stored but does not end the call: whatever `kept` holds then is handed out, and
    // the caller has to read the error code to tell the cases apart.
    if (error) SetKernelError(error);
    return HandOut(kept, entries);
  });
}

// Narrows a board with regard to the stations of one list item. The result takes one of three
// forms: 0 with nothing changed for bad arguments, `count` with the caller's pointer untouched
// where there is nothing to reduce, or a new count with the pointer moved to the kept entries.
QO_API int QoArrDepReduce(int timetable, int departures, int list, int item, int count,
                          ARRDEP_REC** entries) {
  std::vector<BoardEntry>& kept = Buffers().ArrDepReduce;
  std::vector<uint8_t>& group = Buffers().ArrDepReduceGroup;
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !entries || !*entries) return 0;
    // Only a list number past the end is an error. With 3 lists, 3 sets ErrVirtListIndex, while -1
    // passes here and returns the board unchanged at the next test.
    if (list >= 0 && static_cast<uint32_t>(list) >= t->VirtLists.size()) {
      SetKernelError(ErrVirtListIndex);
      return 0;
    }
    // The order matters: `list` must be known to be non-negative before CandidateCount and the
    // index into VirtLists use it.
    if (list < 0 || item < 0 || item >= CandidateCount(*t, list)) return count;
    const uint8_t* members = nullptr;
    const uint8_t* bytes = nullptr;
    int32_t n = ItemStations(t->VirtLists[static_cast<size_t>(list)], item, &members, &bytes);
    // A place of fewer than two stations has no second station to reduce against, so the board
    // goes back as it came.
    if (n < 2) return count;
    ReduceBoardToPlace(*t, departures != 0, members, n,
                       reinterpret_cast<const BoardEntry*>(*entries), count, group, kept);
    return HandOut(kept, entries);
  });
}

// Lists line trips for a train and a date. The collector gets the timetable's number beside its
// record, and the shared route store as its working state.
QO_API int QoDepLine(int timetable, int train, int day, int month, int year, DEPLINE_REC** out) {
  std::vector<LineTrip>& trips = Buffers().DepLine;
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !api::CheckTrain(*t, train)) return 0;
    // The error is recorded without a return: the trips gathered so far are still handed out with
    // their count, so a nonzero count does not prove success.
    if (int error = CollectLineTrips(*t, timetable, static_cast<uint32_t>(train), day, month, year,
                                     Kernel().Routes, trips))
      SetKernelError(error);
    if (out) *out = reinterpret_cast<DEPLINE_REC*>(trips.data());
    return static_cast<int>(trips.size());
  });
}

// Merges boards whose two ends may lie in different timetables. No single timetable is checked
// here; the whole loaded set goes to CollectMergedBoard, and its error code covers the request.
// The masks are arrays and not two numbers as in the other boards.
QO_API int QoArrDepVLExt(int fromTimetable, int fromItem, int fromList, int toTimetable, int toItem,
                         int toList, int departures, const unsigned int* masks1,
                         const unsigned int* masks2, int reduce, int day, int month, int year,
                         ARRDEP_EXT_REC** out) {
  std::vector<MergedBoardEntry>& board = Buffers().ArrDepVLExt;
  MergedBoardWork& work = Buffers().ArrDepVLExtWork;
  TakeKernelError();  // the merged board starts from a clear error code
  return api::GuardedExport<int>(0, [&] {
    MergedBoardRequest request;
    request.fromTimetable = fromTimetable;
    request.fromItem = fromItem;
    request.fromList = fromList;
    request.toTimetable = toTimetable;
    request.toItem = toItem;
    request.toList = toList;
    request.departures = departures != 0;
    request.masks1 = masks1;
    request.masks2 = masks2;
    request.reduce = reduce != 0;
    request.day = day;
    request.month = month;
    request.year = year;
    // The region mode is a kernel setting and no argument, so the same call can give another board
    // after the setting changes.
    request.regionMode = Kernel().RegionMode;
    if (int error = CollectMergedBoard(Kernel().Loaded, request, work, board)) {
      SetKernelError(error);
      return 0;
    }
    if (out) *out = reinterpret_cast<ARRDEP_EXT_REC*>(board.data());
    return static_cast<int>(board.size());
  });
}

// Failures return different values: -1 for a bad timetable or train, the given train itself for a
// station past the end. A caller can therefore use any non-negative result as a train number.
QO_API int QoLocalTrain(int timetable, int train, int station, int day, int month, int year,
                        int departure) {
  return api::GuardedExport<int>(-1, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !api::CheckTrain(*t, train)) return -1;
    // Widening to 64 bits keeps a negative station negative. Compared as unsigned, -1 would become
    // 4294967295 and be refused here, while now it goes on to FindLocalTrain.
    if (station >= static_cast<int64_t>(t->StationCount)) {
      SetKernelError(ErrStationIndex);
      return train;
    }
    int error = 0;
    int32_t shown =
        FindLocalTrain(*t, static_cast<uint32_t>(train), station, RunDay{day, month, year},
                       departure != 0, Kernel().LocalTrain, &error);
    // The error is stored beside the result, and `shown` is returned in either case.
    if (error) SetKernelError(error);
    return static_cast<int>(shown);
  });
}

// Has a buffer apart from QoStationsTo, so a caller can hold both answers at once, for instance to
// intersect them.
QO_API unsigned char* QoStationsFrom(int timetable, int station, unsigned int mask1,
                                     unsigned int mask2) {
  return ReachableStations(timetable, station, true, mask1, mask2, Buffers().StationsFrom);
}

QO_API unsigned char* QoStationsTo(int timetable, int station, unsigned int mask1,
                                   unsigned int mask2) {
  return ReachableStations(timetable, station, false, mask1, mask2, Buffers().StationsTo);
}

QO_API int QoStLines(int timetable, int station, int departures, int arrivals, unsigned int mask1,
                     unsigned int mask2, STLINE_REC** out) {
  std::vector<StationLine>& lines = Buffers().StLines;
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !api::CheckStation(*t, station)) return 0;
    // With neither direction asked for there is nothing to collect, which counts as a wrong call
    // and not as an empty result.
    if (!departures && !arrivals) {
      SetKernelError(ErrParameters);
      return 0;
    }
    // Cleared after the checks, so a refused call leaves the lines of the previous one in place.
    lines.clear();
    BoardFilter filter = MakeBoardFilter(*t, mask1, mask2);
    CollectStationLines(*t, static_cast<uint16_t>(station), departures != 0, arrivals != 0, filter,
                        lines);
    if (out) {
      // Sorting is done only when the lines are handed out, as the count does not depend on order.
      // Entries of the same train compare equal, and std::sort does not fix their order among
      // themselves.
      std::sort(lines.begin(), lines.end(),
                [](const StationLine& a, const StationLine& b) { return a.train < b.train; });
      *out = reinterpret_cast<STLINE_REC*>(lines.data());
    }
    return static_cast<int>(lines.size());
  });
}

// The counterpart of QoStLines for a list item. Its own vector keeps the two results apart, and
// the item and list numbers are checked by the collector through its error code.
QO_API int QoStLinesVL(int timetable, int item, int list, int departures, int arrivals,
                       unsigned int mask1, unsigned int mask2, STLINE_REC** out) {
  std::vector<StationLine>& lines = Buffers().StLinesVL;
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return 0;
    if (!departures && !arrivals) {
      SetKernelError(ErrParameters);
      return 0;
    }
    BoardFilter filter = MakeBoardFilter(*t, mask1, mask2);
    if (int error =
            CollectStationLinesVL(*t, item, list, departures != 0, arrivals != 0, filter, lines)) {
      SetKernelError(error);
      return 0;
    }
    // The same ordering by train as in QoStLines, so callers can treat both results alike.
    if (out) {
      std::sort(lines.begin(), lines.end(),
                [](const StationLine& a, const StationLine& b) { return a.train < b.train; });
      *out = reinterpret_cast<STLINE_REC*>(lines.data());
    }
    return static_cast<int>(lines.size());
  });
}

}  // extern "C"

namespace {

unsigned char* StationsVL(int timetable, int item, int list, int target, bool from,
                          unsigned int mask1, unsigned int mask2, std::vector<uint8_t>& marks) {
  // One scratch vector serves both directions, since it is needed only during the call. The marks
  // handed out come from the export's own vector.
  std::vector<uint8_t>& scratch = Buffers().StationsVLScratch;
  return api::GuardedExport<unsigned char*>(nullptr, [&]() -> unsigned char* {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return nullptr;
    // On an error null is returned even if `marks` was partly filled.
    if (int error =
            MarkReachableStationsVL(*t, item, list, target, from, mask1, mask2, scratch, marks)) {
      SetKernelError(error);
      return nullptr;
    }
    return marks.data();
  });
}

}  // namespace

extern "C" {

QO_API unsigned char* QoStationsFromVL(int timetable, int item, int list, int target,
                                       unsigned int mask1, unsigned int mask2) {
  return StationsVL(timetable, item, list, target, true, mask1, mask2, Buffers().StationsFromVL);
}

QO_API unsigned char* QoStationsToVL(int timetable, int item, int list, int target,
                                     unsigned int mask1, unsigned int mask2) {
  return StationsVL(timetable, item, list, target, false, mask1, mask2, Buffers().StationsToVL);
}

// Writes into the caller's own array and not into a kernel buffer. With a bad timetable, a null
// array or a count of 0 or less, nothing is written, so the caller should set `out` beforehand.
QO_API void QoArrDepTypes(int timetable, const unsigned short* stations, int count,
                          unsigned int* out) {
  api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !stations || !out || count <= 0) return 0;
    CollectArrDepTypes(*t, stations, count, out);
    return 0;
  });
}

// `station` is required, `towards` is optional: a negative value means that no second station is
// given. Arrivals and departures are separate flags here, so one board can hold both.
QO_API int QoArrDep2(int timetable, int station, int towards, int usePassVia, int arrivals,
                     int departures, unsigned int mask1, unsigned int mask2, int mergeFlags,
                     ARRDEP2_REC** out) {
  std::vector<Board2Entry>& board = Buffers().ArrDep2;
  Board2Work& work = Buffers().ArrDep2Work;
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    // `towards` is checked only when it is not negative, otherwise its "none" value would set a
    // station error.
    if (!t || !api::CheckStation(*t, station) || (towards >= 0 && !api::CheckStation(*t, towards)))
      return 0;
    // Every negative `towards` becomes -1, so -7 and -1 make the same request and the collector
    // has one value to test for.
    Board2Request request{.station = static_cast<uint16_t>(station),
                          .towards = towards < 0 ? -1 : towards,
                          .usePassVia = usePassVia != 0,
                          .arrivals = arrivals != 0,
                          .departures = departures != 0,
                          .mergeFlags = mergeFlags};
    BoardFilter filter = MakeBoardFilter(*t, mask1, mask2);
    if (int error = CollectBoard2(*t, request, filter, Kernel().DayRemarks, work, board)) {
      SetKernelError(error);
      return 0;
    }
    if (out) *out = reinterpret_cast<ARRDEP2_REC*>(board.data());
    return static_cast<int>(board.size());
  });
}

}  // extern "C"
