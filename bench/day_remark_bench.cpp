// Lists show a running-days remark on every row: the cached text of a
// train's calendar class must cost next to nothing, and making one afresh
// stays well below a keystroke.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "api/loaded_instance.h"
#include "api/kernel_context.h"
#include "api/loaded_set_steps.h"
#include "calendars/train_calendar.h"
#include "dates/clock.h"
#include "dates/day_number.h"
#include "dayremarks/day_remark_text.h"
#include "load/load_timetables.h"
#include "load/loaded_set.h"
#include "load/timetable_record.h"
#include "writer/timetable_writer.h"

namespace {

namespace w = qo::writer;

constexpr int kCalendars = 50;

// Working days with holes, weekly shapes that change mid-year, and noise:
// the shapes that drive the planner through its slower paths.
bool Runs(int day, int c) {
  // Weekdays 0 and 6 count as the weekend, 1 to 5 as working days.
  int weekday = (day + 1) % 7;
  bool workday = weekday >= 1 && weekday <= 5;
  // One day number in 23 is a hole: for c = 0 the multiples of 23. A hole on a weekend changes
  // nothing.
  if (c % 3 == 0) return workday && (day * 31 + c) % 23 != 0;
  // The shape flips every 60 day numbers: working days for remainders 0 to 59, weekends for 60 to
  // 119.
  if (c % 3 == 1) return (day % 120 < 60 ? workday : weekday == 0 || weekday == 6);
  // The modulus is 2 to 6 and shares no factor with 7, so one day in each run of that length drops
  // out: c = 5 runs every other day, c = 14 five days in six.
  return (day * 7 + c * 13) % (2 + c % 5) != 0;
}

// The first call writes, loads and keeps the timetable; later calls only return the record.
qo::TimetableRecord& Loaded() {
  static qo::TimetableRecord* record = [] {
    w::TimetableModel m;
    m.id = 1;
    m.stations = {{.name = {"A"}, .key = 1}, {.name = {"B"}, .key = 2}};
    m.train_types = {{.abbreviation = {"Os"}}};
    for (int c = 0; c < kCalendars; ++c) {
      w::Calendar calendar;
      for (uint16_t day = m.first_day; day <= m.last_day; ++day)
        if (Runs(day, c)) calendar.days.push_back(day);
      m.calendars.push_back(calendar);
      // Train c has calendar c, so a single index picks both.
      m.trains.push_back(
          {.stops = {{.station = 0, .departure = 600 + c}, {.station = 1, .arrival = 660 + c}},
           .calendar = c});
    }
    std::string path = std::string(P_tmpdir) + "/qo_bench_day_remarks.qo";
    w::SaveFile(path, w::WriteTimetable(m).bytes);
    qo::LoadTimetableFiles(qo::Kernel().Loaded, {path}, nullptr, qo::KernelLoadSteps(qo::Kernel()));
    qo::SetClockForTesting(static_cast<qo::DayNumber>(w::DayNumberOf(2025, 1, 1)), 600);
    return qo::TheLoaded().At(0);
  }();
  return *record;
}

void BM_DayRemarkUncached(benchmark::State& state) {
  const int first = qo::DmyToDay(2025, 1, 1);
  // Filled before the timed loop, which then measures only the making of the text. Byte d of a set
  // is 1 when its calendar runs on day first + d, over the 365 days of 2025.
  std::vector<std::vector<uint8_t>> sets(kCalendars);
  for (int c = 0; c < kCalendars; ++c)
    for (int d = 0; d < 365; ++d) sets[static_cast<size_t>(c)].push_back(Runs(first + d, c));
  std::string out;
  int c = 0;
  for (auto _ : state) {
    const std::vector<uint8_t>& days = sets[static_cast<size_t>(c)];
    qo::MakeDayRemarkText(first, days.data(), 365, 'C', 0, qo::DayRemarkContext{}, out);
    benchmark::DoNotOptimize(out.data());
    c = (c + 1) % kCalendars;
  }
}
BENCHMARK(BM_DayRemarkUncached);

void BM_DayRemarkCached(benchmark::State& state) {
  qo::TimetableRecord& t = Loaded();
  // Kept across iterations: after the first round of 50 trains, each request repeats an earlier
  // one. Finding the train's calendar class stays inside the timed work.
  qo::DayRemarkState remarks;
  std::string out;
  int c = 0;
  for (auto _ : state) {
    qo::TrainDayRemarkText(remarks, t, static_cast<uint32_t>(c), 'C',
                           qo::TrainCalendarClass(t, static_cast<uint32_t>(c)), 0, out);
    benchmark::DoNotOptimize(out.data());
    c = (c + 1) % kCalendars;
  }
}
BENCHMARK(BM_DayRemarkCached);

}  // namespace
