// Train exports: train and type texts, the number tables, routes and their
// regions, type words with the running-no-further mark, and the searches.
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "Qo.h"
#include "api/export_support.h"
#include "api/kernel_context.h"
#include "load/timetable_record.h"
#include "trains/train_info.h"
#include "trains/train_route.h"
#include "trains/train_search.h"

using namespace qo;

// The records cross the interface: their field order and sizes are fixed,
// and on 64-bit systems the pointers are 8 bytes wide.
static_assert(sizeof(ROUTE2_REC) == 16);
// The 2-byte steps from arrival to flags, with distance at 12 closing the 16-byte record, pin each
// field in place. A field added or moved stops the build here, where callers would otherwise read
// wrong values.
static_assert(offsetof(ROUTE2_REC, arrival) == 2);
static_assert(offsetof(ROUTE2_REC, departure) == 4);
static_assert(offsetof(ROUTE2_REC, arrival_day) == 6);
static_assert(offsetof(ROUTE2_REC, departure_day) == 8);
static_assert(offsetof(ROUTE2_REC, flags) == 10);
static_assert(offsetof(ROUTE2_REC, distance) == 12);
// The left side of each condition is true on the other pointer width, so a check takes effect on
// one width alone. With 8-byte pointers the three of them fill bytes 0 to 23, number_format starts
// at 24 and text_format 10 bytes later at 34; with 4-byte pointers the whole record is 32 bytes.
static_assert(sizeof(void*) != 8 || sizeof(PACKEDNUMBERS_REC) == 48);
static_assert(sizeof(void*) != 8 || offsetof(PACKEDNUMBERS_REC, number_format) == 24);
static_assert(sizeof(void*) != 8 || offsetof(PACKEDNUMBERS_REC, text_format) == 34);
static_assert(sizeof(void*) != 4 || sizeof(PACKEDNUMBERS_REC) == 32);

namespace {

using TextOuts = api::TrainTextsOut;

// The exports that share a helper pass it different members of these buffers. Texts from
// QoTrainInfo therefore survive a call of QoTrainInfoExt, but not the next successful QoTrainInfo
// that asks for the same texts.
api::TrainBuffers& Buffers() { return Kernel().Buffers.Trains; }

// Hands out the texts of one train export.
void Hand(TextOuts& outs, char const** number_out, char const** name_out, char const** type_out,
          int* bit_out, int* physical_out) {
  // A null output is skipped along with its conversion, so its buffer keeps what an earlier call
  // put there. The name output carries the text held in Second.
  if (number_out) *number_out = api::ConvertOut(outs.texts.Number, outs.number);
  if (name_out) *name_out = api::ConvertOut(outs.texts.Second, outs.name);
  if (type_out) *type_out = api::ConvertOut(outs.texts.Type, outs.type);
  if (bit_out) *bit_out = outs.texts.TypeBit;
  if (physical_out) *physical_out = outs.texts.Physical;
}

// Returns nothing, and on a failed check leaves the caller's variables as they were. A caller has
// to set them beforehand or look at the kernel error before using them.
void TrainInfo(TextOuts& outs, int timetable, int language, int train, char const** number,
               char const** name, char const** type, int* bit, int* physical) {
  api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !api::CheckLanguage(*t, language) || !api::CheckTrain(*t, train)) return 0;
    GetTrainTexts(*t, language, static_cast<uint32_t>(train), outs.texts);
    Hand(outs, number, name, type, bit, physical);
    return 1;
  });
}

// Like TrainInfo, but for a train seen at a station and between two optional ones. The result
// tells whether the outputs were written: on 0 they keep the values the caller had in them.
int TrainStationInfo(TextOuts& outs, int timetable, int language, int train, int station, int from,
                     int to, char const** number, char const** name, char const** type, int* bit,
                     int* physical) {
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !api::CheckLanguage(*t, language) || !api::CheckTrain(*t, train)) return 0;
    // A negative station means none and passes without an error, while one at or above the station
    // count fails.
    if (station >= 0 && !api::CheckStation(*t, station)) return 0;
    // The addresses are passed because the check also normalises: a from of -7 becomes -1, the one
    // value for "none" that GetTrainStationTexts is given.
    if (!api::CheckOptionalStation(*t, &from) || !api::CheckOptionalStation(*t, &to)) return 0;
    // Whether type texts are wanted is decided by the type pointer alone.
    GetTrainStationTexts(*t, language, static_cast<uint32_t>(train), station < 0 ? -1 : station,
                         from, to, type != nullptr, outs.texts);
    Hand(outs, number, name, type, bit, physical);
    return 1;
  });
}

// Serves both kinds of train type. The flag picks the strings as well as the lookup, so the texts
// of a train type and of a physical type can be held at the same time.
void TypeInfo(bool physical, int timetable, int language, int type, char const** abbreviation,
              char const** description) {
  std::string& a = Buffers().TypeAbbreviations[physical ? 1 : 0];
  std::string& d = Buffers().TypeDescriptions[physical ? 1 : 0];
  api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !api::CheckLanguage(*t, language)) return 0;
    // Cleared after the checks, so a failed call leaves the texts of the last good one intact. The
    // type number has not been checked at this point and goes to the lookup as it came.
    a.clear();
    d.clear();
    if (physical) {
      PhysicalTypeTexts(*t, language, type, a, d);
    } else {
      TrainTypeTexts(*t, language, type, a, d);
    }
    // Type texts are handed out as the kernel keeps them.
    if (abbreviation) *abbreviation = a.c_str();
    // These pointers lead straight into the kept strings, so the next successful call for the same
    // kind of type makes them stale.
    if (description) *description = d.c_str();
    return 1;
  });
}

void FillNumbers(PackedNumberTable const& table, PACKEDNUMBERS_REC& out) {
  // The record is kept between calls, so it is zeroed first. A table without values then shows
  // null pointers and not those of the timetable asked about before.
  out = PACKEDNUMBERS_REC{};
  if (table.Values.empty()) return;
  // The three arrays are lent from the table, and just the two formats are copied. The record is
  // therefore usable no longer than the timetable it describes.
  out.values = reinterpret_cast<int const*>(table.Values.handle());
  out.text_offsets = reinterpret_cast<int const*>(table.Texts.offsets);
  out.text_chars = reinterpret_cast<char const*>(table.Texts.characters);
  // The size is that of the field in the interface record, so the format in the table must be at
  // least as long.
  std::memcpy(out.number_format, table.NumberFormat, sizeof out.number_format);
  std::memcpy(out.text_format, table.TextFormat, sizeof out.text_format);
}

}  // namespace

extern "C" {

QO_API int QoTrCount(int timetable) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    return t ? static_cast<int>(t->TrainCount) : 0;
  });
}

QO_API void QoTrainInfoExt(int timetable, int language, int train, char const** number,
                           char const** name, char const** type, int* type_bit,
                           int* physical_type) {
  TrainInfo(Buffers().TrainInfoExt, timetable, language, train, number, name, type, type_bit,
            physical_type);
}

// Gives what QoTrainInfoExt gives except the physical type, for which it passes a null output that
// Hand skips.
QO_API void QoTrainInfo(int timetable, int language, int train, char const** number,
                        char const** name, char const** type, int* type_bit) {
  TrainInfo(Buffers().TrainInfo, timetable, language, train, number, name, type, type_bit, nullptr);
}

QO_API int QoTrainNums(int timetable, PACKEDNUMBERS_REC const** main_numbers,
                       PACKEDNUMBERS_REC const** second_numbers) {
  std::array<PACKEDNUMBERS_REC, 2>& tables = Buffers().TrainNums;
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return 0;
    // Both records are refilled in place on each successful call. Pointers kept from a call for
    // timetable 1 show the numbers of timetable 2 after a call for that one, so a caller must copy
    // the records to hold both.
    FillNumbers(t->MainNumbers, tables[0]);
    FillNumbers(t->SecondNumbers, tables[1]);
    if (main_numbers) *main_numbers = &tables[0];
    if (second_numbers) *second_numbers = &tables[1];
    // The records carry no length of their own, so the train count is returned as the result.
    return static_cast<int>(t->TrainCount);
  });
}

QO_API int QoTrainStationInfoExt(int timetable, int language, int train, int station, int from,
                                 int to, char const** number, char const** name, char const** type,
                                 int* type_bit, int* physical_type) {
  return TrainStationInfo(Buffers().TrainStationInfoExt, timetable, language, train, station, from,
                          to, number, name, type, type_bit, physical_type);
}

// The variant without a section: -1 for both from and to passes the optional station check as
// "none".
QO_API int QoTrainStationInfo(int timetable, int language, int train, int station,
                              char const** number, char const** name, char const** type,
                              int* type_bit) {
  return TrainStationInfo(Buffers().TrainStationInfo, timetable, language, train, station, -1, -1,
                          number, name, type, type_bit, nullptr);
}

QO_API int QoHaveNum2(int timetable) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    // The && binds tighter than the ?:, so a missing timetable gives 0 before SecondNumbers is
    // touched.
    return t && !t->SecondNumbers.Values.empty() ? 1 : 0;
  });
}

QO_API int QoTrTypeCount(int timetable) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    return t ? TrainTypeCount(*t) : 0;
  });
}

QO_API void QoTrTypeInfo(int timetable, int language, int type, char const** abbreviation,
                         char const** description) {
  TypeInfo(false, timetable, language, type, abbreviation, description);
}

QO_API int QoTrTypePhysCount(int timetable) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    return t ? PhysicalTypeCount(*t) : 0;
  });
}

QO_API void QoTrTypePhysInfo(int timetable, int language, int type, char const** abbreviation,
                             char const** description) {
  TypeInfo(true, timetable, language, type, abbreviation, description);
}

// Builds the route in the kernel's own record type and then copies it to the interface type. The
// caller gets a pointer into the kernel context, good until the next call of this export, and the
// number of stops as the result.
QO_API int QoTrainRoute(int timetable, int train, ROUTE2_REC** route) {
  std::vector<RouteRecord>& records = Buffers().TrainRouteRecords;
  std::vector<ROUTE2_REC>& out = Buffers().TrainRoute;
  if (route) *route = nullptr;
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !api::CheckTrain(*t, train)) return 0;
    // Sized once for the longest train: a route never reallocates it.
    if (records.capacity() < t->MaxTrainStops) records.reserve(t->MaxTrainStops);
    BuildTrainRoute(*t, static_cast<uint32_t>(train), records);
    out.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
      RouteRecord const& r = records[i];
      // The values are matched to the fields by position, so their order here must follow the
      // declaration of ROUTE2_REC. The offset checks at the top guard that declaration, but not
      // this list.
      out[i] = ROUTE2_REC{r.Station,      r.Arrival, r.Departure, r.ArrivalDay,
                          r.DepartureDay, r.Flags,   r.Distance};
    }
    // A vector that held an earlier route may return a non-null data() even when it is empty, so a
    // route without records is given as null explicitly.
    if (route) *route = out.empty() ? nullptr : out.data();
    return static_cast<int>(out.size());
  });
}

QO_API int QoTrainRegDist(int timetable, int train, int changes_only, int** regions,
                          int** distances) {
  std::vector<int32_t>& regionOut = Buffers().TrainRegDistRegions;
  std::vector<int32_t>& distanceOut = Buffers().TrainRegDistDistances;
  if (regions) *regions = nullptr;
  if (distances) *distances = nullptr;
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !api::CheckTrain(*t, train)) return 0;
    // Fills two parallel arrays, entry i of one belonging to entry i of the other. The result
    // counts the regions, so both must come back equally long.
    GetTrainRegionDistances(*t, static_cast<uint32_t>(train), changes_only != 0, regionOut,
                            distanceOut);
    if (regionOut.empty()) return 0;
    if (regions) *regions = regionOut.data();
    if (distances) *distances = distanceOut.data();
    return static_cast<int>(regionOut.size());
  });
}

QO_API int QoTrainRegDist2(int timetable, int train, int mode, int const* selection,
                           int* start_minute) {
  return api::GuardedExport<int>(-1, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !api::CheckTrain(*t, train)) return -1;
    // The test takes in both ends and relies on BorderHalf being the lowest mode and
    // BorderEntering the highest. A mode added outside that range would be refused here.
    if (mode < BorderHalf || mode > BorderEntering) {
      SetKernelError(ErrParameters);
      return -1;
    }
    // A local takes the start minute because the caller's pointer may be null. It stays 0 if
    // TrainRegionDistance does not set it, and the caller's variable is written only once the
    // checks have passed.
    int start = 0;
    int32_t metres = TrainRegionDistance(*t, static_cast<uint32_t>(train), mode, selection, &start);
    if (start_minute) *start_minute = start;
    return static_cast<int>(metres);
  });
}

QO_API int QoTrTypeIntl(int timetable, int train) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !api::CheckTrain(*t, train)) return 0;
    return TrainDomesticKind(*t, static_cast<uint32_t>(train));
  });
}

QO_API unsigned int const* QoTrTypes(int timetable) {
  return api::Export<unsigned int const*>(nullptr, [&]() -> unsigned int const* {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || t->TrainTypeWords.empty()) return nullptr;
    // The stored words are lent in place, indexed by train, with QoTrCount as the bound. QoTrType
    // reads the same table one train at a time, with the index checked.
    return reinterpret_cast<unsigned int const*>(t->TrainTypeWords.handle());
  });
}

QO_API unsigned int QoTrType(int timetable, int train) {
  // The return type is spelled out because the returns mix the int literal 0 with a word of the
  // table, and a lambda cannot deduce one type from differing ones.
  return api::Export<unsigned int>(0, [&]() -> unsigned int {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !api::CheckTrain(*t, train) || t->TrainTypeWords.empty()) return 0;
    return t->TrainTypeWords[train];
  });
}

QO_API int QoSetInvalid(int timetable, int first_day) {
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    return t ? SetTrainsInvalid(*t, first_day) : 0;
  });
}

QO_API int QoSearchTrain(int timetable, int start, char const* text, int fold, int type_mask,
                         int const* list, int count) {
  TrainSearchText& prepared = Buffers().SearchTrainText;
  return api::GuardedExport<int>(-1, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return -1;
    // At most 99 characters of the text are used. The prepared form lives in the kernel context
    // and is rebuilt here on each call, before FindTrain reads it.
    PrepareTrainSearchText(api::TakeText(text, 99), fold != 0, prepared);
    TrainSearch search;
    search.Start = start;
    // The cast keeps the bit pattern, so a mask of -1 becomes a word with all 32 bits set.
    search.TypeMask = static_cast<uint32_t>(type_mask);
    search.List = list;
    // A null list or a count of zero or less gives length 0, so a count of -5 cannot reach the
    // search as a huge or negative length.
    search.ListLength = list && count > 0 ? count : 0;
    int error = 0;
    // The error comes back beside the result, so both are passed on: the kernel error is set and
    // found is still returned as it is.
    int32_t found = FindTrain(*t, prepared, search, &error);
    if (error) SetKernelError(error);
    return static_cast<int>(found);
  });
}

QO_API int QoSearchCurrentTrain(int timetable, int number, char const* owner, int type_mask,
                                int date, int /*reserved*/) {
  return api::GuardedExport<int>(-1, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    // A null owner gives -1 without an error being set here, while an empty one is a text like any
    // other and goes on to the search.
    if (!t || !owner) return -1;
    std::string ownerText = api::TakeText(owner, 255);
    return static_cast<int>(
        SearchCurrentTrain(*t, number, ownerText, static_cast<uint32_t>(type_mask), date));
  });
}

}  // extern "C"
