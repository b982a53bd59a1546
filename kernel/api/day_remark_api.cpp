// Running-days remark exports: the text of a day set, its options and the
// markers that frame its symbols.
#include <cstdint>
#include <string>
#include <vector>

#include "Qo.h"
#include "api/export_support.h"
#include "api/kernel_context.h"
#include "calendars/day_type_calendars.h"
#include "core/counted_array.h"
#include "dayremarks/day_remark_text.h"
#include "format/stored_bits.h"

using namespace qo;

namespace {

// What the exports hand out holds at most this many bytes with the
// terminator; a longer remark ends at the last whole word that fits.
constexpr size_t kRemarkBytes = 6000;

// Only a text of 6000 bytes or more is cut, so 5999 bytes plus the terminator pass untouched. The
// search for a space starts at index 5999, which keeps a word ending just before it whole. With no
// space up to there the cut falls at 5999 bytes. Commas and spaces left at the new end are dropped
// as well.
void CutAtWord(std::string& text) {
  if (text.size() < kRemarkBytes) return;
  size_t cut = text.rfind(' ', kRemarkBytes - 1);
  text.resize(cut == std::string::npos ? kRemarkBytes - 1 : cut);
  while (!text.empty() && (text.back() == ',' || text.back() == ' ')) text.pop_back();
}

const char* Hand(std::string& text, std::vector<char>& buffer) {
  CutAtWord(text);
  return api::ConvertOut(text, buffer);
}

}  // namespace

extern "C" {

// Null days count as zero days. No timetable is consulted, so the context gets the markers alone
// and its other fields keep their defaults.
QO_API const char* QoGetDateRemTxt(int first_day, const unsigned char* days, char language,
                                   int day_offset) {
  return api::Export<const char*>(nullptr, [&]() -> const char* {
    api::TextOut& out = Kernel().Buffers.DayRemarks.GetDateRemTxt;
    int32_t n = days ? GetArrayCount(days) : 0;
    DayRemarkContext context;
    context.markers = &Kernel().DayRemarks.Markers;
    MakeDayRemarkText(first_day, days, n, language, day_offset, context, out.text);
    return Hand(out.text, out.out);
  });
}

QO_API const char* QoGetDateRemTxtExt(int timetable, int first_day, const unsigned char* days,
                                      char language, int day_offset) {
  return api::GuardedExport<const char*>(nullptr, [&]() -> const char* {
    api::TextOut& out = Kernel().Buffers.DayRemarks.GetDateRemTxtExt;
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return nullptr;
    int32_t n = days ? GetArrayCount(days) : 0;
    // The whole span must lie within the timetable: with LastDay 464, a first_day of 460 passes
    // with 5 days and fails with 6. The 64-bit sum keeps a large first_day from overflowing.
    if (first_day < static_cast<int64_t>(t->FirstDay) ||
        int64_t{first_day} + n - 1 > static_cast<int64_t>(t->LastDay)) {
      SetKernelError(ErrParameters);
      return nullptr;
    }
    DayRemarkState const& state = Kernel().DayRemarks;
    DayRemarkContext context;
    context.air = t->Kind == kKindAir;
    context.markers = &state.Markers;
    if (state.Options.specialDays != 1) {
      DaysOffTable table = EnsureDaysOffTable(*t);
      // Position of the first day in the days-off table, day_offset included: ten days after
      // FirstDay with offset 1 gives 11, and a table of 365 then leaves 354 entries. A position
      // outside the table leaves the context without days off.
      int64_t at = int64_t{first_day} - t->FirstDay + day_offset;
      if (table.count > 0 && at >= 0 && at < table.count) {
        context.daysOff = table.days + at;
        context.daysOffCount = static_cast<int32_t>(table.count - at);
      }
    }
    MakeDayRemarkText(first_day, days, n, language, day_offset, context, out.text);
    return Hand(out.text, out.out);
  });
}

QO_API void QoDateRemMarks(int flag) {
  api::Export<int>(0, [&] {
    if (flag)
      Kernel().DayRemarks.SetMarkers("{", "}", "{", "}");
    else
      Kernel().DayRemarks.SetMarkers(nullptr, nullptr, nullptr, nullptr);
    return 0;
  });
}

QO_API void QoFCMarks(const char* open1, const char* close1, const char* open2,
                      const char* close2) {
  api::Export<int>(0, [&] {
    Kernel().DayRemarks.SetMarkers(open1, close1, open2, close2);
    return 0;
  });
}

QO_API void QoGetDateRemOptions(int* from_base_day, int* limit, int* max_days) {
  const DayRemarkOptions& o = Kernel().DayRemarks.Options;
  if (from_base_day) *from_base_day = o.fromBaseDay;
  if (limit) *limit = o.limit;
  if (max_days) *max_days = o.dayLimit;
}

// A max_days outside 1 to 999 keeps the limit in force, yet the argument is returned as passed:
// 1000 leaves dayLimit alone and returns 1000.
QO_API int QoSetDateRemOptions(int from_base_day, int limit, int max_days) {
  DayRemarkOptions& o = Kernel().DayRemarks.Options;
  o.fromBaseDay = from_base_day != 0;
  o.limit = limit != 0;
  if (max_days >= 1 && max_days <= 999) o.dayLimit = max_days;
  Kernel().DayRemarks.Forget();
  return max_days;
}

// Zero and negative days are stored as 0, while the return value is the argument itself: -5 stores
// 0 and returns -5.
QO_API int QoSetBaseDate(int day) {
  Kernel().DayRemarks.Options.baseDay = day > 0 ? day : 0;
  Kernel().DayRemarks.Forget();
  return day;
}

// Returns the option in force, not the argument, so a value outside 0 to 2 changes no option and
// reads the current one.
QO_API int QoSetSpecDayOptions(int option) {
  DayRemarkOptions& o = Kernel().DayRemarks.Options;
  if (option >= 0 && option <= 2) o.specialDays = option;
  Kernel().DayRemarks.Forget();
  return o.specialDays;
}

}  // extern "C"
