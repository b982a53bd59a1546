// The sample timetables built on any day are valid around it: every date of
// a source moves by the same whole weeks, and the qobuild program does so
// for the day it is given.
#include "qobuild/source_dates.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dates/day_number.h"
#include "load/read_timetable.h"
#include "qobuild/text_source.h"

namespace qo::textsource {
namespace {

namespace fs = std::filesystem;

std::string SampleSource(std::string const& name) {
  std::ifstream in(std::string(QO_DATA_DIR) + "/" + name + ".txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string DateText(int day) {
  int d = 0, m = 0, y = 0;
  DayToDmy(day, &d, &m, &y);
  return std::to_string(d) + "." + std::to_string(m) + "." + std::to_string(y);
}

TEST(SourceDates, DatesMoveAndOtherNumbersStay) {
  struct Case {
    char const* text;
    int days;
    char const* moved;
  };
  Case const cases[] = {
      {"valid 14.12.2025 12.12.2026\n", 7, "valid 21.12.2025 19.12.2026\n"},
      {"  run 1.7.2026-31.8.2026 except 29.2.2028", -7,
       "  run 24.6.2026-24.8.2026 except 22.2.2028"},
      {"node at=PBE@14.12.2025 \"Platí od 14.12.2025\"", 182,
       "node at=PBE@14.6.2026 \"Platí od 14.6.2026\""},
      // Kilometres, times, versions, a date of no such day (left to the
      // compiler to refuse) and numbers that only look like dates.
      {"PHA 4.5 8:05 1.85.01 31.2.2026 112.12.2026 1.12.20260 0.1.2026", 7,
       "PHA 4.5 8:05 1.85.01 31.2.2026 112.12.2026 1.12.20260 0.1.2026"},
  };
  for (Case const& c : cases) EXPECT_EQ(ShiftSourceDates(c.text, c.days), c.moved) << c.text;
  EXPECT_THROW(ShiftSourceDates("valid 1.1.1900 2.1.1900", -7), SourceError);
}

std::vector<uint16_t> Moved(std::vector<uint16_t> days, int by) {
  for (uint16_t& day : days) day = static_cast<uint16_t>(day + by);
  return days;
}

// Moved by weeks, every dated thing moves alike: each train runs on the
// same weekdays, holidays and exceptions as in the source, and the
// description names the moved validity.
TEST(SourceDates, AMovedSampleMovesEveryDateAlike) {
  constexpr int kBy = 182;
  for (char const* name : {"rail", "bus", "city"}) {
    SCOPED_TRACE(name);
    std::string text = SampleSource(name);
    CompiledSource own = ParseTimetableSource(text, name);
    CompiledSource moved = ParseTimetableSource(ShiftSourceDates(text, kBy), name);
    EXPECT_EQ(moved.model.first_day, own.model.first_day + kBy);
    EXPECT_EQ(moved.model.last_day, own.model.last_day + kBy);
    EXPECT_EQ(moved.model.creation_date, own.model.creation_date + kBy);
    EXPECT_EQ(moved.model.days_off, Moved(own.model.days_off, kBy));
    ASSERT_EQ(moved.model.calendars.size(), own.model.calendars.size());
    for (size_t i = 0; i < own.model.calendars.size(); ++i) {
      EXPECT_EQ(moved.model.calendars[i].days, Moved(own.model.calendars[i].days, kBy))
          << "calendar " << i;
    }
    ASSERT_EQ(moved.model.line_validity.size(), own.model.line_validity.size());
    for (size_t i = 0; i < own.model.line_validity.size(); ++i) {
      EXPECT_EQ(moved.model.line_validity[i].first_day, own.model.line_validity[i].first_day + kBy);
    }
    EXPECT_EQ(moved.model.trains.size(), own.model.trains.size());
    ASSERT_FALSE(moved.model.descriptions.empty());
    EXPECT_NE(moved.model.descriptions[0].find("Platí od " + DateText(moved.model.first_day)),
              std::string::npos)
        << moved.model.descriptions[0];
  }
}

// qobuild --valid-on DAY, as the build of the samples runs it: the day lies
// well inside the timetable's validity (a quarter of it away from each
// end), the validity moved by whole weeks. A day of the sources' own year
// keeps their dates.
TEST(SourceDates, SamplesBuiltOnADayAreValidAroundIt) {
  std::string pattern = ::testing::TempDir() + "qo_dates_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  fs::path dir = pattern;
  int const ownFirst = DmyToDay(2025, 12, 14), ownLast = DmyToDay(2026, 12, 12);
  struct Case {
    int day;
    bool own;  // the sources' own validity
  };
  Case const cases[] = {
      {DmyToDay(2026, 12, 13), false},  // the day after the sources' year
      {DmyToDay(2026, 6, 1), true},
      {DmyToDay(2024, 1, 1), false},
      {DmyToDay(2032, 2, 29), false},
  };
  for (Case const& c : cases) {
    for (char const* name : {"rail", "bus", "city"}) {
      std::string on = DateText(c.day);
      SCOPED_TRACE(std::string(name) + " on " + on);
      fs::path out = dir / (std::string(name) + ".qo");
      std::string command = "'" QO_QOBUILD_PATH "' '" QO_DATA_DIR "/" + std::string(name) +
                            ".txt' --valid-on " + on + " -o '" + out.string() + "' >/dev/null";
      ASSERT_EQ(std::system(command.c_str()), 0);
      TimetableRecord record;
      ASSERT_EQ(ReadTimetableFile(out.c_str(), nullptr, &record), 0);
      int first = static_cast<int>(record.FirstDay), last = static_cast<int>(record.LastDay);
      EXPECT_EQ(last - first, ownLast - ownFirst);
      EXPECT_EQ((first - ownFirst) % 7, 0);
      EXPECT_GE(c.day - first, 90);
      EXPECT_GE(last - c.day, 90);
      if (c.own) {
        EXPECT_EQ(first, ownFirst);
      }
    }
  }
  fs::remove_all(dir);
}

TEST(SourceDates, ADayIsADateOrToday) {
  EXPECT_EQ(DayOfArgument("13.12.2026"), DmyToDay(2026, 12, 13));
  EXPECT_NE(DayOfArgument("today"), 0);
  for (char const* bad : {"", "tomorrow", "31.2.2026", "13.12.26", "13.12.2026x"})
    EXPECT_EQ(DayOfArgument(bad), 0) << bad;
}

}  // namespace
}  // namespace qo::textsource
