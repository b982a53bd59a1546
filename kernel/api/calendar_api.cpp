// Calendar exports: whether a train runs on a date or a day type, its day
// offset at a station, the variant of its group that runs, its running days,
// the days-off table and the train pairs.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Qo.h"
#include "api/export_support.h"
#include "api/kernel_context.h"
#include "calendars/train_calendar.h"
#include "calendars/train_groups.h"
#include "core/counted_array.h"
#include "dates/day_number.h"
#include "load/timetable_record.h"
#include "calendars/day_type_calendars.h"

using namespace qo;

namespace {

// The timetable and train rules (errors 3 and 6); null when either fails.
TimetableRecord* CheckTrain(int timetable, int train) {
  TimetableRecord* t = api::CheckTimetable(timetable);
  // api::CheckTrain reads the record, so the timetable has to pass first. Callers only test for
  // null, as the error has been set by then.
  return t && api::CheckTrain(*t, train) ? t : nullptr;
}

// -1 stands for the train's first stop; any other station outside the
// station range is error 4.
constexpr int kFirstStop = -1;

// Only -1 skips the range check. Any other negative number, such as -2, goes to api::CheckStation
// like an ordinary station.
bool CheckStationOrFirst(TimetableRecord const& t, int station) {
  return station == kFirstStop || api::CheckStation(t, station);
}

// Shared by the three plain "does it run" exports, which differ in how they fill `when`. A year of
// 0 marks a day type, with the type in the day's place and the weekday mask in the month's.
int Runs(int timetable, int train, RunDay const& when, int station, int departure) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = CheckTrain(timetable, train);
    if (!t || !CheckStationOrFirst(*t, station)) return 0;
    bool runs = false;
    // `runs` starts as false, so an error that leaves it alone gives 0. An error and "does not
    // run" look the same in the result and differ only in the error code.
    if (int error =
            TrainRunsOn(*t, static_cast<uint32_t>(train), when, station, departure != 0, &runs))
      SetKernelError(error);
    return runs ? 1 : 0;
  });
}

// A byte array handed out with its counted-array header.
unsigned char const* HandOut(std::vector<uint8_t> const& bytes, OwnedArray& array) {
  // The previous array is released before anything else, so a pointer from an earlier call ends
  // here, even when the new result is empty and null is returned.
  array.reset();
  if (bytes.empty()) return nullptr;
  // The bytes are copied because a plain vector has no count header in front of its data. The
  // element size is 1, so the element count is also the byte count.
  AllocArrayRaw(array.address(), static_cast<int32_t>(bytes.size()), 1);
  std::memcpy(array.get(), bytes.data(), bytes.size());
  return array.get();
}

}  // namespace

extern "C" {

// Needs a real station: -1 for the first stop is refused here, unlike in the exports that use
// CheckStationOrFirst. A result of 0 can be a true offset or a failure, which the error code tells
// apart.
QO_API int QoTrainCycle(int timetable, int train, int station, int departure) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = CheckTrain(timetable, train);
    if (!t) return 0;
    if (!api::CheckStation(*t, station)) return 0;
    return TrainDayOffsetAt(*t, static_cast<uint32_t>(train), static_cast<uint16_t>(station),
                            departure != 0);
  });
}

// Differs from QoTrainRunsExt only in the year 0, which is turned into -1 so that the day and
// month are not read as a type and a mask.
QO_API int QoTrainRuns(int timetable, int train, int day, int month, int year, int station,
                       int departure) {
  // A year of 0 is no date here, never a day type.
  if (year == 0) year = -1;
  return Runs(timetable, train, RunDay{day, month, year}, station, departure);
}

// Packs the day type and the weekday mask into the day and month fields. The fixed year of 0 is
// what makes them be read that way.
QO_API int QoTrainRuns2(int timetable, int train, int day_type, int weekday_mask, int station,
                        int departure) {
  return Runs(timetable, train, RunDay{day_type, weekday_mask, 0}, station, departure);
}

// Passes the year on unchanged, so a caller can ask for a date or, with year 0, for a day type
// through this one entry.
QO_API int QoTrainRunsExt(int timetable, int train, int day, int month, int year, int station,
                          int departure) {
  return Runs(timetable, train, RunDay{day, month, year}, station, departure);
}

// `variant` is set to -1 before the checks, so it holds a defined value on each way out, also when
// the train is refused.
QO_API int QoTrainRunsExcl(int timetable, int train, int day, int month, int year, int station,
                           int departure, int* variant) {
  if (variant) *variant = -1;
  return api::Export<int>(0, [&] {
    TimetableRecord* t = CheckTrain(timetable, train);
    if (!t || !CheckStationOrFirst(*t, station)) return 0;
    bool runs = false;
    int32_t other = -1;
    if (int error = TrainRunsExclusively(*t, static_cast<uint32_t>(train), RunDay{day, month, year},
                                         station, departure != 0, Kernel().Routes, &runs, &other))
      SetKernelError(error);
    // Written after an error as well; it is then still -1 unless TrainRunsExclusively had already
    // put a train there.
    if (variant) *variant = other;
    return runs ? 1 : 0;
  });
}

// Returns -1 only for a bad timetable or train. A bad station or date gives back the train that
// was passed in, with the error set, so the caller can carry on with it.
QO_API int QoMapTrainDate(int timetable, int train, int station, int day, int month, int year,
                          int departure) {
  return api::Export<int>(-1, [&] {
    TimetableRecord* t = CheckTrain(timetable, train);
    if (!t) return -1;
    if (!CheckStationOrFirst(*t, station)) return train;
    // DmyToDay takes the year first, against the order of this export's parameters. A real date is
    // needed, since day types have no day number to map to.
    const DayNumber date = DmyToDay(year, month, day);
    if (date == kNoDate) {
      SetKernelError(ErrDate);
      return train;
    }
    // Preset to the given train, so where no other variant is chosen the same number comes back.
    uint32_t chosen = static_cast<uint32_t>(train);
    if (int error = MapTrainToDate(*t, static_cast<uint32_t>(train), station, date, departure != 0,
                                   Kernel().Routes, &chosen))
      SetKernelError(error);
    return static_cast<int>(chosen);
  });
}

QO_API int QoTrainRunsAlways(int timetable, int train) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = CheckTrain(timetable, train);
    return t && TrainRunsEveryDay(*t, static_cast<uint32_t>(train)) ? 1 : 0;
  });
}

// Uses two buffers: TrainRunningDays fills a plain vector, then HandOut copies it into the array
// that carries the header.
QO_API unsigned char const* QoTrainRunsFlags(int timetable, int train) {
  std::vector<uint8_t>& days = Kernel().Buffers.Calendars.TrainRunsFlagsDays;
  OwnedArray& array = Kernel().Buffers.Calendars.TrainRunsFlags;
  return api::Export<unsigned char const*>(nullptr, [&]() -> unsigned char const* {
    TimetableRecord* t = CheckTrain(timetable, train);
    if (!t) return nullptr;
    TrainRunningDays(*t, static_cast<uint32_t>(train), days);
    return HandOut(days, array);
  });
}

// Entry i of the table stands for day `first_day` + i. The pointer leads to the table
// EnsureDaysOffTable returned, not to a copy in an export buffer. Both outputs may be null.
QO_API int QoGetHolidays(int timetable, int* first_day, unsigned char const** table) {
  if (first_day) *first_day = 0;
  if (table) *table = nullptr;
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return 0;
    const DaysOffTable daysOff = EnsureDaysOffTable(*t);
    if (first_day) *first_day = static_cast<int>(t->FirstDay);
    if (table) *table = daysOff.days;
    return static_cast<int>(daysOff.count);
  });
}

QO_API int QoMapTrain(int timetable, int train, int const** trains) {
  std::vector<int32_t>& paired = Kernel().Buffers.Calendars.MapTrain;
  if (trains) *trains = nullptr;
  return api::Export<int>(0, [&] {
    TimetableRecord* t = CheckTrain(timetable, train);
    if (!t) return 0;
    PairedTrains(*t, static_cast<uint32_t>(train), paired);
    // An emptied vector can keep its memory and return a non-null data(), so the test is what
    // makes an empty result come out as null.
    if (trains && !paired.empty()) *trains = paired.data();
    return static_cast<int>(paired.size());
  });
}

}  // extern "C"
