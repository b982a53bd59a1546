// Station exports: accessors, keys and the station-key extension, time
// shifts, remarks and fare zones, and the distances over the station graph.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Qo.h"
#include "api/export_support.h"
#include "api/kernel_context.h"
#include "core/counted_array.h"
#include "format/image_array.h"
#include "load/timetable_record.h"
#include "stations/station_access.h"
#include "stations/station_distances.h"
#include "stations/station_names.h"
#include "text/text_convert.h"

using namespace qo;

namespace {

// Answers station questions by turning a timetable number into a loaded record with
// CheckTimetable, in most calls testing the station index as well, and then reading the record's
// tables or calling the stations module. Computed texts and search results are written into slots
// of the kernel context reached through Buffers(), so a later call of the same export may replace
// what an earlier one handed out. QoStKeys and QoStTypes lead to storage kept with the timetable
// instead. Failures return 0, -1 or null, and the kernel error tells them from a real zero.
api::StationBuffers& Buffers() { return Kernel().Buffers.Stations; }

// Does the work of QoStTCVKey and QoStReservKey, which differ in the column they pass. A result of
// 0 covers a failed check, a failed lookup and a lookup that succeeds with key 0, so a caller has
// to read the kernel error to tell them apart.
int ExtensionKey(int timetable, int station, int column) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    // The range check has to come before the cast to uint16_t below: 65536 would otherwise turn
    // into station 0, and -1 into 65535.
    if (!t || !api::CheckStation(*t, station)) return 0;
    int32_t key = 0;
    // StationExtensionKey returns a nonzero error code on failure and passes the key out through
    // its last argument, so the condition both stores and tests the code.
    if (int error = StationExtensionKey(*t, static_cast<uint16_t>(station), column, &key)) {
      SetKernelError(error);
      return 0;
    }
    return static_cast<int>(key);
  });
}

}  // namespace

extern "C" {

QO_API int QoStCount(int timetable) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    return t ? static_cast<int>(t->StationCount) : 0;
  });
}

// The station index goes to GetStationName unchecked, and a failure comes back as an error code.
// Even then the text held in name is converted and returned, so null stands for a timetable that
// was not found, and a bad station shows in the kernel error.
QO_API char const* QoStName(int timetable, int station) {
  std::string& name = Buffers().StName.text;
  std::vector<char>& buffer = Buffers().StName.out;
  return api::Export<char const*>(nullptr, [&]() -> char const* {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return nullptr;
    if (int error = GetStationName(*t, station, Kernel().RegionMode, true, name))
      SetKernelError(error);
    return api::ConvertOut(name, buffer);
  });
}

QO_API int QoStKey(int timetable, int station) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    // A timetable without a key table gives 0 with no error set here. The empty test also guards
    // the indexing on the next line, because a valid station index says nothing about whether the
    // table is there.
    if (!t || !api::CheckStation(*t, station) || t->StationKeys.empty()) return 0;
    return static_cast<int>(t->StationKeys[station]);
  });
}

QO_API char const* QoStKeyChar(int timetable, int station) {
  std::string& text = Buffers().StKeyChar.text;
  std::vector<char>& buffer = Buffers().StKeyChar.out;
  return api::Export<char const*>(nullptr, [&]() -> char const* {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return nullptr;
    // The string keeps its content between calls. Without the clear, a bad station would return
    // the key text of the station asked for before; with it the caller gets "" and the station
    // error.
    text.clear();
    if (api::CheckStation(*t, station)) StationKeyText(*t, static_cast<uint16_t>(station), text);
    return api::ConvertOut(text, buffer);
  });
}

QO_API int const* QoStKeys(int timetable) {
  return api::Export<int const*>(nullptr, [&]() -> int const* {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || t->StationKeys.empty()) return nullptr;
    // The second argument is storage in the timetable record, not in Buffers(), so the key arrays
    // of two timetables do not displace one another. No length is passed out: entries are indexed
    // by station, as in QoStKey, so QoStCount gives the bound.
    return api::AlignedIntArray(t->StationKeys, t->StationKeyCopy);
  });
}

QO_API int QoSearchStKey(int timetable, int key) {
  return api::Export<int>(-1, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    // A missing timetable gives -1 because 0 is a valid station index.
    return t ? static_cast<int>(SearchStationKey(*t, key)) : -1;
  });
}

// Null is kept for a timetable that was not found; a search without a match returns a non-null
// pointer and count 0. The array stays in the kernel context until the next call refills it, so a
// caller that needs two results at once must copy the first.
QO_API int const* QoSearchStKeyEx(int timetable, int key, int column, int* count) {
  std::vector<int32_t>& stations = Buffers().SearchStKeyEx;
  // Set before anything can fail, so every early return leaves the caller with 0 and not with an
  // old number.
  if (count) *count = 0;
  return api::Export<int const*>(nullptr, [&]() -> int const* {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return nullptr;
    SearchStationKeyEx(*t, key, column, stations);
    if (count) *count = static_cast<int>(stations.size());
    // An empty vector that has never allocated may return null from data(). Reserving one element
    // rules that out and changes nothing when there are results.
    stations.reserve(1);  // an empty result is still a valid array
    return stations.data();
  });
}

QO_API int QoStTCVKey(int timetable, int station) {
  return ExtensionKey(timetable, station, KeyColumnTcv);
}

QO_API int QoStReservKey(int timetable, int station) {
  return ExtensionKey(timetable, station, KeyColumnReservation);
}

QO_API int QoStTimeShift(int timetable, int station, int value) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !api::CheckStation(*t, station)) return 0;
    return StationTimeShift(*t, static_cast<uint16_t>(station), value);
  });
}

QO_API int QoStType(int timetable, int station) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    // A timetable without station types answers 0 with no error set here, the same value a failed
    // check gives.
    if (!t || !api::CheckStation(*t, station) || t->StationTypes.empty()) return 0;
    return static_cast<int>(t->StationTypes[station]);
  });
}

QO_API unsigned short const* QoStTypes(int timetable) {
  return api::Export<unsigned short const*>(nullptr, [&]() -> unsigned short const* {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || t->StationTypes.empty()) return nullptr;
    // The stored table is handed out in place, without the copy storage that QoStKeys brings
    // along, so the pointer must not be used once the timetable is gone.
    return reinterpret_cast<const unsigned short*>(t->StationTypes.handle());
  });
}

QO_API char const* QoStRem(int timetable, int station) {
  std::vector<char>& buffer = Buffers().StRem;
  return api::Export<char const*>(nullptr, [&]() -> char const* {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return nullptr;
    // Stays empty for a bad station, so the caller then gets "" together with the station error,
    // while null means there was no timetable.
    std::string_view remark;
    if (api::CheckStation(*t, station)) remark = StationRemark(*t, static_cast<uint16_t>(station));
    return api::ConvertOut(remark, buffer);
  });
}

QO_API int QoStRemType(int timetable, int station, char const* tag, char const** text,
                       char const** second) {
  std::string& found = Buffers().StRemTypeFound;
  std::string& rest = Buffers().StRemTypeRest;
  std::vector<char>& textBuffer = Buffers().StRemTypeText;
  std::vector<char>& secondBuffer = Buffers().StRemTypeSecond;
  // Both outputs start as empty literals, so a caller can read them as text even when the result
  // is 0.
  if (text) *text = "";
  if (second) *second = "";
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !api::CheckStation(*t, station)) return 0;
    std::string_view remark = StationRemark(*t, static_cast<uint16_t>(station));
    if (remark.empty()) return 0;
    // A null tag searches for "I", while an empty tag is not null and is searched for as the empty
    // text.
    std::string wanted = tag ? api::TakeText(tag, api::kWholeText) : std::string("I");
    // The match goes to found and what FindRemarkTag leaves over to rest. They have separate
    // output buffers because both pointers must be good at the same time.
    if (!FindRemarkTag(remark, wanted, found, rest)) return 0;
    if (text) *text = api::ConvertOut(found, textBuffer);
    if (second) *second = api::ConvertOut(rest, secondBuffer);
    return 1;
  });
}

QO_API char const* QoStZone(int timetable, int station, int train, char const* line) {
  std::string& zone = Buffers().StZone.text;
  std::vector<char>& buffer = Buffers().StZone.out;
  return api::Export<char const*>(nullptr, [&]() -> char const* {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return nullptr;
    zone.clear();
    if (api::CheckStation(*t, station)) {
      // The pointer value -1 is a mark, not an address, so it is compared before anything reads
      // through it. It gives useLines false and no text, NULL gives useLines true and no text, and
      // a real text gives useLines true with its first 9 characters, so a line of 12 characters
      // loses its last 3.
      const bool useLines = line != reinterpret_cast<const char*>(-1);
      std::string lineText = useLines && line ? api::TakeText(line, 9) : std::string();
      if (int error =
              StationZone(*t, static_cast<uint16_t>(station), train, useLines, lineText, zone))
        SetKernelError(error);
    }
    return api::ConvertOut(zone, buffer);
  });
}

// Computes into two work vectors that are kept between calls, then copies them into kernel arrays
// whose addresses the caller receives. Both outputs are null until the copy is complete, so a
// result of 0 comes with null pointers.
QO_API int QoGetStationDist(int timetable, int station, int** distances, int** predecessors,
                            int transfer) {
  OwnedArray& distanceArray = Buffers().GetStationDistances;
  OwnedArray& predecessorArray = Buffers().GetStationDistPredecessors;
  std::vector<int32_t>& distance = Buffers().GetStationDistWork;
  std::vector<int32_t>& predecessor = Buffers().GetStationDistPredecessorWork;
  if (distances) *distances = nullptr;
  if (predecessors) *predecessors = nullptr;
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !api::CheckStation(*t, station)) return 0;
    // The distances need the arc table. A timetable loaded without one is reported as not
    // supported, which differs from the errors for a bad timetable or station.
    if (t->ArcOffsets.empty()) {
      SetKernelError(ErrNotSupported);
      return 0;
    }
    ComputeStationDistances(*t, static_cast<uint16_t>(station), transfer != 0, distance,
                            predecessor);
    const auto n = static_cast<int32_t>(distance.size());
    // The arrays of the previous call are released here, so pointers handed out then must no
    // longer be used. A call that fails a check above returns earlier and leaves them alone.
    distanceArray.reset();
    predecessorArray.reset();
    AllocArrayRaw(distanceArray.address(), n, sizeof(int32_t));
    AllocArrayRaw(predecessorArray.address(), n, sizeof(int32_t));
    // The length n comes from the distance vector alone and is used for both copies, so
    // ComputeStationDistances must leave predecessor at least as long. With 500 entries each copy
    // moves 2000 bytes.
    std::memcpy(distanceArray.get(), distance.data(), n * sizeof(int32_t));
    std::memcpy(predecessorArray.get(), predecessor.data(), n * sizeof(int32_t));
    if (distances) *distances = reinterpret_cast<int*>(distanceArray.get());
    if (predecessors) *predecessors = reinterpret_cast<int*>(predecessorArray.get());
    return 1;
  });
}

}  // extern "C"
