// Stop timetables of the real Plzeň feed, checked against the feed's own
// tables: for a sample of lines, directions and stops, the departures a
// week's day group lists are exactly the departures of that stop, in that
// direction, on each day the group claims, and a day no group claims has
// none.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>

#include "Qo.h"
#include "api/loaded_instance.h"
#include "gtfs/csv_reader.h"
#include "gtfs/feed_files.h"
#include "gtfs/gtfs_import.h"
#include "lines/line_directions.h"
#include "load/loaded_set.h"
#include "writer/timetable_model.h"

namespace qo::gtfs {
namespace {

std::string const kFeed = std::string(QO_SHARED_DATA_DIR) + "/plzen-city-gtfs.zip";
constexpr unsigned kAll = 0xFFFFFFFF;

// Seconds are dropped and hours past 24 are kept, so 25:10:00 gives 1510. The test later splits
// that into one day and minute 70.
int Minutes(std::string_view hms) {
  int h = 0, m = 0, s = 0;
  std::sscanf(std::string(hms).c_str(), "%d:%d:%d", &h, &m, &s);
  return h * 60 + m;
}

// Splits the date by decimal places: 20260302 becomes 2026, 3 and 2.
int Day(std::string_view yyyymmdd) {
  int v = std::stoi(std::string(yyyymmdd));
  return writer::DayNumberOf(v / 10000, v / 100 % 100, v % 100);
}

// The sequence is kept only to sort a trip's stops; afterwards the position in the vector stands
// for the order.
struct FeedStop {
  int sequence;
  std::string stop;
  int departure;
};

// The feed's service days and stops per trip, read from its CSV tables.
struct FeedTables {
  std::unordered_map<std::string, std::set<int>> serviceDays;
  std::unordered_map<std::string, std::string> serviceOf;
  std::unordered_map<std::string, std::vector<FeedStop>> stopsOf;

  // Each table is read to its end before text takes the next one, so no reader is used over a
  // string that has changed.
  explicit FeedTables(FeedFiles& feed) {
    std::string text = *feed.Read("calendar.txt");
    CsvReader calendar(text, "calendar.txt");
    char const* names[] = {"monday", "tuesday",  "wednesday", "thursday",
                           "friday", "saturday", "sunday"};
    int id = calendar.Require("service_id"), start = calendar.Require("start_date"),
        end = calendar.Require("end_date");
    while (calendar.Next()) {
      std::set<int>& days = serviceDays[std::string(calendar.Field(id))];
      for (int d = Day(calendar.Field(start)); d <= Day(calendar.Field(end)); ++d)
        if (calendar.Field(calendar.Require(names[(d + 7) % 7])) == "1") days.insert(d);
    }
    text = *feed.Read("calendar_dates.txt");
    CsvReader dates(text, "calendar_dates.txt");
    int sid = dates.Require("service_id"), date = dates.Require("date"),
        type = dates.Require("exception_type");
    // Exceptions have to come after the calendar: a removal can only erase a day already inserted.
    // A service found only in this table gets its entry here.
    while (dates.Next()) {
      std::set<int>& days = serviceDays[std::string(dates.Field(sid))];
      if (dates.Field(type) == "1")
        days.insert(Day(dates.Field(date)));
      else
        days.erase(Day(dates.Field(date)));
    }
    text = *feed.Read("trips.txt");
    CsvReader trips(text, "trips.txt");
    int trip = trips.Require("trip_id"), service = trips.Require("service_id");
    while (trips.Next()) serviceOf[std::string(trips.Field(trip))] = trips.Field(service);
    text = *feed.Read("stop_times.txt");
    CsvReader times(text, "stop_times.txt");
    int tid = times.Require("trip_id"), stop = times.Require("stop_id"),
        seq = times.Require("stop_sequence"), dep = times.Require("departure_time");
    while (times.Next())
      stopsOf[std::string(times.Field(tid))].push_back({std::stoi(std::string(times.Field(seq))),
                                                        std::string(times.Field(stop)),
                                                        Minutes(times.Field(dep))});
    // The test takes stops k - 1 and k + 1 as a trip's neighbours, so the order must follow
    // stop_sequence and not the order of rows.
    for (auto& [id, stops] : stopsOf)
      std::sort(stops.begin(), stops.end(),
                [](FeedStop const& a, FeedStop const& b) { return a.sequence < b.sequence; });
  }
};

class PlzenStopTimetables : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kFeed)) GTEST_SKIP() << "the Plzeň feed is absent: " << kFeed;
  }
  // Runs after a failed ASSERT as well, so the loaded timetable does not stay behind for the next
  // test.
  void TearDown() override { QoCloseData(); }
};

TEST_F(PlzenStopTimetables, DayGroupsListEveryDepartureOfTheirDaysAndNoOther) {
  // The feed goes through import, writer and loader, as the queries below work on a loaded file.
  // The import result stays in use afterwards: its station_ids and trip_ids turn the kernel's
  // station and train numbers back into feed ids.
  ImportResult import = ImportFeed(kFeed);
  std::string path =
      (std::filesystem::temp_directory_path() / "qo-plzen-stop-timetables.qo").string();
  writer::SaveFile(path, writer::WriteTimetable(import.model, import.options).bytes);
  char const* paths[] = {path.c_str()};
  ASSERT_EQ(QoInit2(paths, 1, nullptr), 1);
  TimetableRecord& t = *TheLoaded().At(0);
  std::unique_ptr<FeedFiles> feed = OpenFeed(kFeed);
  FeedTables tables(*feed);
  std::unordered_map<std::string, int> station;
  for (uint32_t s = 0; s < t.StationCount; ++s)
    station[import.station_ids[s]] = static_cast<int>(s);

  // The Monday of the week that holds 4 March 2026, the date passed to the queries below. Weekday
  // j of a group is day monday + j, with 0 for Monday.
  const int monday = writer::DayNumberOf(2026, 3, 2);
  int* lines = nullptr;
  const int lineCount = QoLineTrains(0, kAll, &lines);
  ASSERT_GT(lineCount, 10);
  // Copied, so that the loop does not depend on the kernel's array while it makes further calls.
  const std::vector<int> firsts(lines, lines + lineCount);
  int checked = 0;
  for (size_t l = 0; l < firsts.size(); l += 4) {
    const int first = firsts[l];
    int* counts = nullptr;
    int** stations = nullptr;
    const int directions =
        QoLineDirections(0, kAll, first, 4, 3, 2026, 1, &counts, &stations, nullptr);
    for (int d = 0; d < std::min(directions, 2); ++d) {
      const std::vector<int> R(stations[d], stations[d] + counts[d]);
      // Starts at 1 and ends before the last stop, since R[s - 1] and R[s + 1] are both read.
      // About three stops are taken per direction: with 20 stops, s is 1, 7 and 13.
      for (int s = 1; s + 1 < static_cast<int>(R.size());
           s += std::max<int>(1, static_cast<int>(R.size()) / 3)) {
        const int P = R[static_cast<size_t>(s)];
        // Where a name around the stop comes again in the direction (a
        // loop), the stop timetable tells trips apart by where they come
        // from and go to; the sample keeps to plain stops.
        auto repeats = [&](int at) {
          // The stop at hand matches itself once, hence more than one.
          return std::count_if(R.begin(), R.end(),
                               [&](int x) { return QoStationsEqual(0, x, at); }) > 1;
        };
        if (repeats(R[static_cast<size_t>(s) - 1]) || repeats(P) ||
            repeats(R[static_cast<size_t>(s) + 1]))
          continue;
        SCOPED_TRACE("line " + std::to_string(first) + " direction " + std::to_string(d) +
                     " stop " + std::to_string(s));
        int** hourCounts = nullptr;
        ZJRTIME_REC*** hours = nullptr;
        unsigned char* days = nullptr;
        int legend = 0, kind = 0;
        char const** codes = nullptr;
        char const** texts = nullptr;
        const int groups =
            QoZJRTimes(0, kAll, first, 0, 4, 3, 2026, 1, R.data(), static_cast<int>(R.size()), s, 0,
                       &hourCounts, &hours, &days, &legend, &codes, &texts, &kind);
        // Sets on both sides: two trips leaving in the same minute count once, so the comparison
        // is of times and not of the number of trips.
        std::map<int, std::set<int>> listed;  // weekday -> minutes of the day
        for (int g = 0; g < groups; ++g)
          for (int j = 0; j < 7; ++j) {
            // Bit j of the mask stands for weekday j: a mask of 31 claims Monday to Friday. A
            // weekday claimed by two groups would merge their minutes in one set, so that is
            // checked first.
            if (!(days[g] >> j & 1)) continue;
            EXPECT_FALSE(listed.count(j)) << "weekday " << j << " in two groups";
            std::set<int>& minutes = listed[j];
            for (int h = 0; h < 24; ++h)
              for (int i = 0; i < hourCounts[g][h]; ++i)
                minutes.insert(h * 60 + hours[g][h][i].minute);
          }
        // The feed's departures of the stop in the direction, per day.
        std::map<int, std::set<int>> expected;
        const uint32_t end = LineRunEnd(t, static_cast<uint32_t>(first));
        // The trains of a line are numbered in one run, from its first train up to but not
        // including end.
        for (uint32_t trip = static_cast<uint32_t>(first); trip < end; ++trip) {
          std::string const& id = import.trip_ids[trip];
          std::vector<FeedStop> const& stops = tables.stopsOf.at(id);
          auto at = [&](size_t k) { return station.at(stops[k].stop); };
          // The last stop of a trip is left out, as nothing departs from it and k + 1 has to
          // exist.
          for (size_t k = 0; k + 1 < stops.size(); ++k) {
            // Another station that the kernel holds equal to P counts too, but only if the trip
            // goes on to exactly the next stop of the direction. When the following stop is P
            // itself, the departure is taken there instead.
            const bool here = at(k) == P || (QoStationsEqual(0, at(k), P) &&
                                             at(k + 1) == R[static_cast<size_t>(s) + 1]);
            if (!here || at(k + 1) == P) continue;
            // Tells the direction by the neighbours: the trip comes from the stop before P, or
            // goes on to a stop listed after it. For R = A B P C D, a trip X P D counts by its
            // next stop, while C P B, the way back, fails both tests.
            bool onward = k > 0 && at(k - 1) == R[static_cast<size_t>(s) - 1];
            for (size_t i = static_cast<size_t>(s) + 1; i < R.size() && !onward && R[i] != P; ++i)
              onward = R[i] == at(k + 1);
            if (!onward) continue;
            const int minute = stops[k].departure;
            // A departure after midnight belongs to the next weekday: 24:30 is minute 1470, listed
            // as minute 30 of day j if the service ran on day j - 1.
            for (int j = 0; j < 7; ++j)
              if (tables.serviceDays.at(tables.serviceOf.at(id)).count(monday + j - minute / 1440))
                expected[j].insert(minute % 1440);
            // One departure per trip is enough; a later pass through the stop is not looked for.
            break;
          }
        }
        // Indexing creates an empty set for a weekday in no group, so such a day passes only if
        // the feed has no departures either.
        for (int j = 0; j < 7; ++j) EXPECT_EQ(listed[j], expected[j]) << "weekday " << j;
        ++checked;
      }
    }
  }
  // Guards against a test that passes because the loops skipped nearly every stop.
  EXPECT_GT(checked, 20);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace qo::gtfs
