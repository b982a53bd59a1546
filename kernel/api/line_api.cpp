// Line, direction and stop-timetable exports. The settings and the
// validity trace of the last stop timetable are the kernel context's; the
// cores get them as arguments.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "Qo.h"
#include "api/export_support.h"
#include "api/kernel_context.h"
#include "core/counted_array.h"
#include "lines/line_directions.h"
#include "lines/line_requests.h"
#include "lines/stop_timetable.h"
#include "load/timetable_record.h"

using namespace qo;

// QoZJRTimes copies whole arrays of ZjrRecord into ZJRTIME_REC memory with memcpy, so the two
// types must agree in size and field positions.
static_assert(sizeof(ZJRTIME_REC) == 16 && sizeof(ZJRTIME_REC) == sizeof(ZjrRecord));
static_assert(offsetof(ZJRTIME_REC, marks) == offsetof(ZjrRecord, marks));
static_assert(offsetof(ZJRTIME_REC, service) == offsetof(ZjrRecord, service));

namespace {

api::LineBuffers& Buffers() { return Kernel().Buffers.Lines; }

LineSettings& Settings() { return Kernel().LineOptions; }

// The trace links two exports: QoZJRTimes fills it and QoZJRTimesLimits reads it afterwards.
ValidityTrace& LastTrace() { return Buffers().ZJRTimesTrace; }

// DirectionOut stores the first trip of the direction it found here, for QoZJRDirectionTrain to
// return. A call that fails leaves the earlier value in place.
int& DirectionTrain() { return Buffers().ZJRDirectionTrain; }

// The timetable is checked first because the train number can only be judged against it. Null
// means that one of the two was refused.
TimetableRecord* CheckTrain(int timetable, int train) {
  TimetableRecord* t = api::CheckTimetable(timetable);
  return t && api::CheckTrain(*t, train) ? t : nullptr;
}

// An unusable language falls back to 0 without an error: with two languages, 0 and 1 are kept,
// while 2 and -1 both become 0.
int LanguageOrFirst(TimetableRecord const& t, int language) {
  return language >= 0 && static_cast<uint32_t>(language) < t.LanguageCount ? language : 0;
}

// The stop timetable and the stop remarks take the same day and direction
// from their callers; only what follows differs.
template <class Request>
Request StopsRequest(TimetableRecord const& t, unsigned int mask, int train, int language, int day,
                     int month, int year, int week, const int* stations, int count) {
  // The train must already have passed CheckTrain, since a negative number would become a large
  // unsigned one here. The request keeps the stations pointer as given, so the caller's array has
  // to stay valid while the request is used.
  Request request;
  request.mask = mask;
  request.train = static_cast<uint32_t>(train);
  request.language = LanguageOrFirst(t, language);
  request.day = day;
  request.month = month;
  request.year = year;
  request.week = week != 0;
  request.stations = stations;
  request.count = count;
  return request;
}

// Shared body of the two line direction exports. The results are parallel arrays with one entry
// per direction: for two directions of 5 and 3 stops, counts holds 5 and 3, and the second station
// pointer leads to 3 numbers. All of it stays in the kernel's buffers and is reused by the next
// call.
int LineDirectionsOut(int timetable, unsigned int mask, int train, int day, int month, int year,
                      int week, int** counts, int*** stations, unsigned char*** ends, int** flags) {
  api::DirectionsOut& out = Buffers().LineDirections;
  // The outputs are cleared before any check, so each early return leaves the caller with null
  // pointers.
  if (counts) *counts = nullptr;
  if (stations) *stations = nullptr;
  if (ends) *ends = nullptr;
  if (flags) *flags = nullptr;
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = CheckTrain(timetable, train);
    if (!t) return 0;
    DirectionRequest request{mask, static_cast<uint32_t>(train), day, month, year, week != 0};
    if (int error = CollectLineDirections(*t, Settings(), request, out.directions)) {
      SetKernelError(error);
      return 0;
    }
    // End marks are worked out only on request, and this must come before the loop that collects
    // their addresses.
    if (ends) MarkDirectionEnds(*t, out.directions);
    const size_t n = out.directions.size();
    out.counts.resize(n);
    out.flags.resize(n);
    out.stations.resize(n);
    out.stationPointers.resize(n);
    out.endPointers.resize(n);
    for (size_t i = 0; i < n; ++i) {
      LineDirection& d = out.directions[i];
      out.counts[i] = static_cast<int>(d.stops.size());
      out.flags[i] = d.flag;
      // The inner list gets its final size before its address is stored below, because a later
      // resize could move it.
      out.stations[i].resize(d.stops.size());
      for (size_t s = 0; s < d.stops.size(); ++s) out.stations[i][s] = WordStation(d.stops[s]);
      out.stationPointers[i] = out.stations[i].data();
      // A direction without end marks gets a null entry, so a caller has to test each pointer
      // before reading marks.
      out.endPointers[i] = d.endMarks.empty() ? nullptr : d.endMarks.data();
    }
    // With no directions the outputs stay null, and the addresses of empty vectors are not given
    // out.
    if (n == 0) return 0;
    if (counts) *counts = out.counts.data();
    if (stations) *stations = out.stationPointers.data();
    if (ends) *ends = out.endPointers.data();
    if (flags) *flags = out.flags.data();
    return static_cast<int>(n);
  });
}

// Shared body of the two exports that look up one direction between stations a and b. It returns
// the number of stops and leaves the stations, end marks and first trip in the kernel's buffers.
int DirectionOut(int timetable, unsigned int mask, int train, int a, int b, int day, int month,
                 int year, int week, int reverse, int** stations, unsigned char** ends, int* flag) {
  LineDirection& found = Buffers().ZJRDirection;
  std::vector<int>& list = Buffers().ZJRDirectionStations;
  if (stations) *stations = nullptr;
  if (ends) *ends = nullptr;
  if (flag) *flag = 0;
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !api::CheckStation(*t, a) || !api::CheckStation(*t, b) || !api::CheckTrain(*t, train))
      return 0;
    DirectionRequest request{mask, static_cast<uint32_t>(train), day, month, year, week != 0};
    int error = 0;
    if (!FindLineDirection(*t, Settings(), request, a, b, reverse != 0, ends != nullptr, found,
                           &error)) {
      // A zero error here means that no direction was found, which is an ordinary result of 0
      // stops. Only a real failure sets the kernel error.
      if (error) SetKernelError(error);
      return 0;
    }
    list.resize(found.stops.size());
    for (size_t s = 0; s < found.stops.size(); ++s) list[s] = WordStation(found.stops[s]);
    DirectionTrain() = found.firstTrip;
    if (stations) *stations = list.data();
    // The caller can ask for end marks and still get null, when the direction found has none.
    if (ends && !found.endMarks.empty()) *ends = found.endMarks.data();
    if (flag) *flag = found.flag;
    return static_cast<int>(list.size());
  });
}

}  // namespace

extern "C" {

QO_API int QoLineTrains(int timetable, unsigned int mask, int** out) {
  std::vector<int32_t>& trains = Buffers().LineTrains;
  if (out) *out = nullptr;
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return 0;
    CollectLineTrains(*t, mask, trains);
    // Entries past the count read as zero, as callers of the old array expect.
    const size_t n = trains.size();
    // The size is rounded up to the next multiple of 256 above n, so at least one zero follows the
    // trains: 255 trains give 256 entries, 256 give 512. With no trains the caller still gets 256
    // zeros and not null.
    trains.resize((n / 256 + 1) * 256, 0);
    trains.resize(std::max(trains.size(), n));
    if (out) *out = trains.data();
    return static_cast<int>(n);
  });
}

QO_API int QoLineDirectionsEx(int timetable, unsigned int mask, int train, int day, int month,
                              int year, int week, int** counts, int*** stations,
                              unsigned char*** ends, int** flags) {
  // A non-null flags pointer is the only thing this form adds to QoLineDirections; both fill the
  // same buffers, so a call to one replaces the result of the other.
  return LineDirectionsOut(timetable, mask, train, day, month, year, week, counts, stations, ends,
                           flags);
}

QO_API int QoLineDirections(int timetable, unsigned int mask, int train, int day, int month,
                            int year, int week, int** counts, int*** stations,
                            unsigned char*** ends) {
  return LineDirectionsOut(timetable, mask, train, day, month, year, week, counts, stations, ends,
                           nullptr);
}

QO_API int QoZJRSetWeekMode(int mode) {
  // A mode outside 0 to 2 is stored as 2, but the return value is the argument unchanged: 7 sets
  // mode 2 and returns 7.
  Settings().weekMode = mode >= 0 && mode <= 2 ? mode : 2;
  return mode;
}

QO_API int QoSetExtactInclusion(int value) {
  // One argument serves two settings. Zero or more switches inclusion off or on and leaves rare
  // alone; a negative value sets only rare, with -1 giving 0, -2 giving 1 and -3 giving 2.
  if (value >= 0)
    Settings().inclusion = value != 0;
  else
    Settings().rare = -value - 1;
  return value;
}

// Builds the stop timetable and lays it out for the caller as day groups with 24 hours each. For
// group i and hour h, hours[i][h] leads to the records, hour_counts[i] to the counts of the group
// and days[i] holds its day mask. Everything handed out lives in the kernel's buffers until the
// next call.
QO_API int QoZJRTimes(int timetable, unsigned int mask, int train, int language, int day, int month,
                      int year, int week, const int* stations, int count, int stop,
                      int remark_letter, int*** hour_counts, ZJRTIME_REC**** hours,
                      unsigned char** days, int* legend_count, const char*** legend_codes,
                      const char*** legend_texts, int* service_kind) {
  StopTimetableWork& work = Buffers().ZJRTimesWork;
  api::StopTimetableOut& out = Buffers().ZJRTimes;
  StopTimetable& table = out.table;
  std::vector<std::array<OwnedArray, 24>>& lists = out.lists;
  std::vector<std::array<ZJRTIME_REC*, 24>>& listPointers = out.listPointers;
  std::vector<ZJRTIME_REC**>& groupLists = out.groupLists;
  std::vector<int*>& groupCounts = out.groupCounts;
  std::vector<unsigned char>& masks = out.masks;
  api::TextListOut& codes = out.codes;
  api::TextListOut& texts = out.texts;
  if (hour_counts) *hour_counts = nullptr;
  if (hours) *hours = nullptr;
  if (days) *days = nullptr;
  if (legend_count) *legend_count = 0;
  if (legend_codes) *legend_codes = nullptr;
  if (legend_texts) *legend_texts = nullptr;
  if (service_kind) *service_kind = 0;
  // The trace is cleared before the arguments are checked, so after a refused call
  // QoZJRTimesLimits does not see the trace of an earlier timetable.
  LastTrace().Clear();
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = CheckTrain(timetable, train);
    if (!t) return 0;
    auto request = StopsRequest<StopTimetableRequest>(*t, mask, train, language, day, month, year,
                                                      week, stations, count);
    request.stop = stop;
    request.remarkLetter = static_cast<unsigned char>(remark_letter);
    if (int error = BuildStopTimetable(*t, Settings(), request, work, LastTrace(), table)) {
      SetKernelError(error);
      return 0;
    }
    const size_t g = table.groups.size();
    // Clearing first drops the record arrays of the last call; resize alone would keep those of
    // the groups that remain.
    lists.clear();
    lists.resize(g);
    // All 24 pointers of each group start as null, and an hour without records keeps its null
    // because the loop skips it.
    listPointers.assign(g, {});
    groupLists.resize(g);
    groupCounts.resize(g);
    masks.resize(g);
    for (size_t i = 0; i < g; ++i) {
      StopTimetableGroup& group = table.groups[i];
      for (size_t h = 0; h < 24; ++h) {
        std::vector<ZjrRecord> const& records = group.hours[h];
        if (records.empty()) continue;
        AllocArrayRaw(lists[i][h].address(), static_cast<int32_t>(records.size()),
                      sizeof(ZJRTIME_REC));
        std::memcpy(lists[i][h].get(), records.data(), records.size() * sizeof(ZjrRecord));
        listPointers[i][h] = reinterpret_cast<ZJRTIME_REC*>(lists[i][h].get());
      }
      // This address lies inside an element of listPointers, and the next one inside table.groups.
      // Neither vector may be resized from here on, or the caller's pointers would dangle.
      groupLists[i] = listPointers[i].data();
      groupCounts[i] = group.hourCounts.data();
      masks[i] = group.days;
    }
    // Without groups the three timetable outputs stay null, but the legend and the service kind
    // below are still handed out.
    if (g > 0) {
      if (hour_counts) *hour_counts = groupCounts.data();
      if (hours) *hours = groupLists.data();
      if (days) *days = masks.data();
    }
    // One count covers both legend lists, so a code and its text share an index.
    if (legend_count) *legend_count = static_cast<int>(table.legendCodes.size());
    if (legend_codes) *legend_codes = codes.Hand(table.legendCodes);
    if (legend_texts) *legend_texts = texts.Hand(table.legendTexts);
    if (service_kind) *service_kind = table.serviceKind;
    return static_cast<int>(g);
  });
}

// Reads the trace left by the last QoZJRTimes call and so must follow it. The result tells whether
// limits are known; check it before using the two values, which are written either way.
QO_API int QoZJRTimesLimits(int* from, int* until) {
  int32_t a = 0, b = 0;
  const bool known = StopTimetableLimits(LastTrace(), &a, &b);
  if (from) *from = a;
  if (until) *until = b;
  return known ? 1 : 0;
}

QO_API int QoZJRLineSubstitute(int timetable, int train, int day) {
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = CheckTrain(timetable, train);
    if (!t) return 0;
    // A result of 0 covers both a trip that is no substitute and a refused timetable or train.
    return TripIsSubstitute(*t, static_cast<uint32_t>(train), day) ? 1 : 0;
  });
}

// Looks up the from, to and line texts in one call and returns each list as a pointer with a
// count. The function has no result of its own, so a caller sees null and 0 both for a text
// without matches and for a refused timetable.
QO_API void QoZJRResolve(int timetable, unsigned int mask, const char* from_text,
                         const char* to_text, const char* line_text, int most, int** from,
                         int* from_count, int** to, int* to_count, int** lines, int* line_count) {
  ResolveResult& result = Buffers().ZJRResolve;
  if (from) *from = nullptr;
  if (to) *to = nullptr;
  if (lines) *lines = nullptr;
  if (from_count) *from_count = 0;
  if (to_count) *to_count = 0;
  if (line_count) *line_count = 0;
  api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return 0;
    const std::string fromText = api::TakeText(from_text, 99);
    const std::string toText = api::TakeText(to_text, 99);
    const std::string lineText = api::TakeText(line_text, 99);
    ResolveRequest request;
    request.mask = mask;
    request.from = fromText;
    request.to = toText;
    request.line = lineText;
    // A list is asked for only when both its pointer and its count can be returned, since one is
    // of no use without the other.
    request.wantFrom = from && from_count;
    request.wantTo = to && to_count;
    request.wantLines = lines && line_count;
    request.limit = most;
    request.regionMode = Kernel().RegionMode;
    ResolveLineRequest(*t, request, result);
    // An empty list leaves the null and 0 set at the start. The lists belong to the kernel's
    // result object, which the next call reuses.
    auto hand = [](std::vector<int32_t>& list, int** out, int* n) {
      if (!out || !n || list.empty()) return;
      *out = list.data();
      *n = static_cast<int>(list.size());
    };
    hand(result.from, from, from_count);
    hand(result.to, to, to_count);
    hand(result.lines, lines, line_count);
    return 0;
  });
}

QO_API const unsigned char* QoZJRStationsOnLine(int timetable, unsigned int mask,
                                                const char* line_text) {
  std::vector<uint8_t>& marks = Buffers().ZJRStationsOnLine;
  return api::GuardedExport<const unsigned char*>(nullptr, [&]() -> const unsigned char* {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return nullptr;
    const std::string text = api::TakeText(line_text, 99);
    // Null stands for a failed lookup as well as a refused timetable; otherwise the marks stay in
    // the kernel's buffer until the next call.
    if (!MarkStationsOnLine(*t, mask, text, marks)) return nullptr;
    return marks.data();
  });
}

QO_API int QoZJRDirectionEx(int timetable, unsigned int mask, int train, int a, int b, int day,
                            int month, int year, int week, int reverse, int** stations,
                            unsigned char** ends, int* flag) {
  return DirectionOut(timetable, mask, train, a, b, day, month, year, week, reverse, stations, ends,
                      flag);
}

QO_API int QoZJRDirection(int timetable, unsigned int mask, int train, int a, int b, int day,
                          int month, int year, int week, int** stations, unsigned char** ends) {
  // This form fixes reverse at 0 and returns no flag, but it stores the first trip for
  // QoZJRDirectionTrain just as the Ex form does.
  return DirectionOut(timetable, mask, train, a, b, day, month, year, week, 0, stations, ends,
                      nullptr);
}

// The value is that of the last direction lookup that succeeded, so test the lookup's result
// before relying on it.
QO_API int QoZJRDirectionTrain(void) { return DirectionTrain(); }

QO_API int QoZJRStRemDist(int timetable, unsigned int mask, int train, int language, int day,
                          int month, int year, int week, const int* stations, int count,
                          int* remarks, int* least, int* greatest, const char** letters,
                          const char*** texts) {
  StopRemarks& codes = Buffers().ZJRStRemDistCodes;
  std::vector<char>& letterOut = Buffers().ZJRStRemDistLetters;
  api::TextListOut& textOut = Buffers().ZJRStRemDistTexts;
  if (letters) *letters = nullptr;
  if (texts) *texts = nullptr;
  // The remarks array is the one output that has to be given: the core writes into the caller's
  // memory there, while letters and texts come from kernel buffers.
  if (!remarks) return 0;
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = CheckTrain(timetable, train);
    if (!t) return 0;
    // A negative count is taken as 0 here, whereas QoZJRTimes passes its count on unchanged.
    auto request = StopsRequest<StopRemarkRequest>(*t, mask, train, language, day, month, year,
                                                   week, stations, count > 0 ? count : 0);
    if (int error = CollectStopRemarks(*t, Settings(), request, remarks, least, greatest, codes)) {
      SetKernelError(error);
      return 0;
    }
    if (letters) *letters = api::ConvertOut(codes.letters, letterOut);
    if (texts) *texts = textOut.Hand(codes.texts);
    // The count is taken from the letters before conversion, so it stays the number of remark
    // codes even if the text mode changes the length of the converted string.
    return static_cast<int>(codes.letters.size());
  });
}

}  // extern "C"
