// The train remarks of the loaded timetables, made once and kept in the
// day remarks' state (DayRemarkState) until an option, the markers or the
// loaded set change.
#include <algorithm>

#include "calendars/day_type_calendars.h"
#include "calendars/train_calendar.h"
#include "dates/clock.h"
#include "dayremarks/day_remark_text.h"
#include "format/stored_bits.h"
#include "frame/message_tables.h"
#include "load/timetable_record.h"

namespace qo {

// Multiplying before each xor makes the position of a value count, so the same numbers in other
// fields generally hash differently.
size_t DayRemarkKeyHash::operator()(const DayRemarkKey& k) const {
  size_t h = std::hash<const void*>()(k.timetable);
  for (int64_t v : {int64_t{k.calendarClass}, int64_t{k.start}, int64_t{k.end},
                    int64_t{k.dayOffset}, int64_t{k.language}, int64_t{k.daysOff}})
    h = h * 1000003u ^ std::hash<int64_t>()(v);
  return h;
}

void DayRemarkState::SetMarkers(const char* open0, const char* close0, const char* open1,
                                const char* close1) {
  // The markers go into the texts but not into the key, so texts made with the old ones must be
  // forgotten.
  Markers.Set(open0, close0, open1, close1);
  Forget();
}

void TrainDayRemarkText(DayRemarkState& state, TimetableRecord& t, uint32_t train, char letter,
                        int32_t calendarClass, int dayOffset, std::string& out) {
  out.clear();
  const DayRemarkOptions& o = state.Options;
  int64_t start = o.baseDay > 0 ? o.baseDay : GetToday();
  int64_t end = t.LastDay;
  // The limit counts the start day itself: start 150 with a limit of 30 ends at 179. It is applied
  // before the start may move back to FirstDay, so with FirstDay 100 the range becomes 100..179.
  if (o.limit) end = std::min<int64_t>(end, start + o.dayLimit - 1);
  if (!o.fromBaseDay || start < t.FirstDay) start = t.FirstDay;
  if (end < start) return;

  // 2 uses the days-off table for every train, 0 leaves it to the train type's flag, and other
  // values never use it.
  const bool useDaysOff = o.specialDays == 2 ||
                          (o.specialDays == 0 &&
                           (t.TrainTypeWords.empty() ||
                            !(t.TrainTypeWords[static_cast<int32_t>(train)] & kNoDaysOffHandling)));

  // Every record of the set carries the generation of the last re-index.
  const uint32_t generation = t.SetWide.Generation;
  // The key knows a timetable only by its address, so texts from before a re-index would still
  // match.
  if (state.Generation != generation) {
    state.Texts.clear();
    state.Generation = generation;
  }
  // The train itself is left out: it affects the text only through useDaysOff, so trains of one
  // class can share an entry.
  DayRemarkKey key{&t,
                   calendarClass,
                   static_cast<int32_t>(start),
                   static_cast<int32_t>(end),
                   dayOffset,
                   static_cast<int32_t>(LanguageOfLetter(letter)),
                   useDaysOff};
  if (auto it = state.Texts.find(key); it != state.Texts.end()) {
    out = it->second;
    return;
  }

  const int32_t n = static_cast<int32_t>(end - start + 1);
  std::vector<uint8_t>& days = state.Days;
  days.assign(static_cast<size_t>(n), 0);
  bool every = true;
  for (int32_t p = 0; p < n; ++p) {
    // start is at least FirstDay by now, so the position is never negative.
    bool runs = ClassRunsOnCalendarDay(t, calendarClass, start - t.FirstDay + p);
    days[static_cast<size_t>(p)] = runs;
    every = every && runs;
  }
  // A class that runs on every day of the range gets no remark; the empty text is stored too,
  // which saves the scan next time.
  if (!every) {
    DayRemarkContext context;
    context.air = t.Kind == kKindAir;
    context.markers = &state.Markers;
    if (useDaysOff) {
      DaysOffTable table = EnsureDaysOffTable(t);
      // The table counts from FirstDay, so it is entered at the start day shifted by dayOffset: 10
      // days in with offset 1 is entry 11, and a table of 365 has 354 left.
      int64_t at = start - t.FirstDay + dayOffset;
      if (table.count > 0 && at >= 0 && at < table.count) {
        context.daysOff = table.days + at;
        context.daysOffCount = static_cast<int32_t>(table.count - at);
      }
    }
    MakeDayRemarkText(static_cast<int32_t>(start), days.data(), n, letter, dayOffset, context, out);
  }
  state.Texts.emplace(key, out);
}

}  // namespace qo
