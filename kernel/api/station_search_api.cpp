// Name and key searches of stations and list items.
#include <cstdint>
#include <string>

#include "Qo.h"
#include "api/export_support.h"
#include "api/kernel_context.h"
#include "load/timetable_record.h"
#include "text/text_convert.h"
#include "virtlists/station_search.h"
#include "virtlists/virt_lists.h"

using namespace qo;

namespace {

// -1 or a list of the timetable; anything else is error 14.
bool CheckList(TimetableRecord const& t, int list) {
  // The value -1 is tested first and so does not reach ListAt; other negative numbers do, and have
  // to be turned down there.
  if (list == -1 || ListAt(t, list)) return true;
  SetKernelError(ErrVirtListIndex);
  return false;
}

api::StationSearchBuffers& Buffers() { return Kernel().Buffers.StationSearch; }

// Item texts of lists come in the timetable's data languages.
bool CheckLanguage(TimetableRecord const& t, int list, int language) {
  // For a negative list the language is not looked at, so a station search may pass any number,
  // such as 99, without an error.
  return list < 0 || api::CheckLanguage(t, language);
}

}  // namespace

extern "C" {

QO_API int QoSearchStationName(int timetable, char const* text) {
  api::TextInBuffer<kMaxSearchTextLength>& in = Buffers().SearchStationNameText;
  return api::GuardedExport<int>(-1, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return -1;
    // Take cuts the text to kMaxSearchTextLength characters and returns a view into this export's
    // own buffer, which the next call overwrites. The search must therefore be done with it before
    // returning.
    return static_cast<int>(SearchStationName(*t, in.Take(text), Kernel().RegionMode));
  });
}

QO_API int QoStationsEqual(int timetable, int a, int b) {
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    // The checks stop at the first failure, so the error belongs to a when both indexes are bad. A
    // result of 0 means either different stations or a failed check.
    if (!t || !api::CheckStation(*t, a) || !api::CheckStation(*t, b)) return 0;
    return StationsEqual(*t, a, b) ? 1 : 0;
  });
}

QO_API int QoSearchStation(int timetable, int list, int language, int start, char const* text,
                           int fold, unsigned char const* filter) {
  api::TextInBuffer<kMaxSearchTextLength>& in = Buffers().SearchStationText;
  NameQuery& query = Buffers().SearchStationQuery;
  return api::GuardedExport<int>(-1, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !CheckList(*t, list) || !CheckLanguage(*t, list, language)) return -1;
    if (start < 0) {
      SetKernelError(ErrIndexOutOfRange);
      return -1;
    }
    // A start past the end is a plain miss, unlike a negative one, so a caller can go on from the
    // last hit plus one. With 10 candidates and a hit at 9, the next start of 10 gives -1 and sets
    // no error.
    if (start >= CandidateCount(*t, list)) return -1;
    // The query has to be prepared before the search reads it. It lives in the kernel context, so
    // it must be rebuilt on each call and its content must not be relied on afterwards.
    PrepareNameQuery(in.Take(text), fold != 0, GetTextMode(), query);
    return static_cast<int>(SearchStation(*t, list, language, start, query, filter));
  });
}

QO_API int QoSearchStation2(int timetable, int list, int language, int key, char const* text) {
  api::TextInBuffer<kMaxSearchTextLength>& in = Buffers().SearchStation2Text;
  return api::GuardedExport<int>(-1, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !CheckList(*t, list) || !CheckLanguage(*t, list, language)) return -1;
    return static_cast<int>(
        SearchStation2(*t, list, language, key, in.Take(text), Kernel().RegionMode));
  });
}

QO_API int QoSearchKey(int timetable, int list, int key) {
  return api::GuardedExport<int>(-1, [&] {
    // Key 0 ends the call before the timetable is looked up, so it sets no error even with a bad
    // timetable number. QoStKey returns 0 where it has no key to give, and such a value finds
    // nothing here.
    if (key == 0) return -1;
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !CheckList(*t, list)) return -1;
    return static_cast<int>(SearchKey(*t, list, key, {}, 0, Kernel().RegionMode));
  });
}

}  // extern "C"
