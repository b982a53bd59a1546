// Stops are placed on the S-JTSK plane by Krovak's projection in closed
// form: where PROJ places them, across the whole area the import accepts,
// and nowhere outside it; and qobuild's map file carries exactly those
// points.
#include "gtfs/krovak.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Qo.h"
#include "kernel/load/loading_test_support.h"
#include "map/coor_transform.h"
#include "tools/gtfs/gtfs_test_support.h"

namespace qo::gtfs {
namespace {

struct Place {
  char const* name;
  double latitude, longitude;
};

// The country's ends, its towns furthest from the projection's centre
// line and the capitals around it.
const Place kPlaces[] = {
    {"Lobendava (north)", 51.0557, 14.3165},
    {"Studánky (south)", 48.5518, 14.3339},
    {"Krásná (west)", 50.2521, 12.0906},
    {"Bukovec (east)", 49.5502, 18.8591},
    {"Děčín", 50.7736, 14.1961},
    {"Aš", 50.2239, 12.1950},
    {"Ostrava", 49.8347, 18.2820},
    {"Plzeň", 49.7475, 13.3776},
    {"Praha", 50.0833, 14.4167},
    {"Vienna", 48.2082, 16.3738},
    {"Berlin", 52.5200, 13.4050},
    {"Warsaw", 52.2297, 21.0122},
    {"Budapest", 47.4979, 19.0402},
    {"Greenwich", 51.4779, 0.0},
    {"Lisbon", 38.7223, -9.1393},
    {"Cairo", 30.0444, 31.2357},
    {"Stockholm", 59.3293, 18.0686},
    {"Moscow", 55.7558, 37.6173},
    {"Tashkent (lengths 5.3% off)", 41.2995, 69.2401},
    {"Las Palmas (10%)", 28.1235, -15.4363},
    {"Delhi (14%)", 28.6139, 77.2090},
    {"Chennai (30%)", 13.0827, 80.2707},
};

TEST(Krovak, AreaEndsWhereThePlaneStopsServing) {
  for (Place const& p : kPlaces) EXPECT_TRUE(KrovakPoint(p.latitude, p.longitude)) << p.name;
  // Beyond the fold the projection would put these onto other places;
  // further out lengths are off by more than half.
  const Place outside[] = {
      {"Oslo", 59.9139, 10.7522},
      {"Helsinki", 60.1699, 24.9384},
      {"Reykjavík", 64.1466, -21.9426},
      {"Yekaterinburg", 56.8389, 60.6057},
      {"New York", 40.7128, -74.0060},
      {"Sydney", -33.8688, 151.2093},
      {"north pole", 90, 0},
      {"south pole", -90, 0},
  };
  for (Place const& p : outside) EXPECT_FALSE(KrovakPoint(p.latitude, p.longitude)) << p.name;
}

TEST(Krovak, AgreesWithProjAcrossTheArea) {
  const char* const kGeographic = "+proj=longlat +ellps=bessel +no_defs";
  const char* const kGrid =
      "+proj=krovak +lat_0=49.5 +lon_0=24.83333333333333 +alpha=30.28813975277778 +k=0.9999 "
      "+x_0=0 +y_0=0 +ellps=bessel +units=m +no_defs";
  double probeX = 14.4, probeY = 50.1;
  ProjSession session;
  if (!ProjTransform(session, kGeographic, kGrid, &probeX, &probeY, 1))
    GTEST_SKIP() << "PROJ cannot be loaded (libproj.so.25 with its database)";

  // The named places and every accepted point of a half-degree grid.
  std::vector<Place> places(std::begin(kPlaces), std::end(kPlaces));
  for (double latitude = 28; latitude <= 62; latitude += 0.5)
    for (double longitude = -15; longitude <= 65; longitude += 0.5)
      if (KrovakPoint(latitude, longitude)) places.push_back({"grid", latitude, longitude});
  std::vector<double> x, y;
  for (Place const& p : places) {
    x.push_back(p.longitude);
    y.push_back(p.latitude);
  }
  ASSERT_TRUE(
      ProjTransform(session, kGeographic, kGrid, x.data(), y.data(), static_cast<int>(x.size())));
  // The largest distance between the two, and where.
  double worst = 0;
  std::string where;
  for (size_t i = 0; i < places.size(); ++i) {
    Place const& p = places[i];
    std::optional<JtskPoint> mine = KrovakPoint(p.latitude, p.longitude);
    ASSERT_TRUE(mine) << p.name;
    double off = std::hypot(mine->x - x[i], mine->y - y[i]);
    if (!(off <= worst)) {
      worst = off;
      where = std::string(p.name) + " " + std::to_string(p.latitude) + ", " +
              std::to_string(p.longitude);
    }
  }
  EXPECT_LT(worst, 0.001) << where;
}

// A feed imported as users import it: qobuild writes the timetable and
// its map, and the kernel hands out the points the closed form gives.
class KrovakMapFile : public test::LoadingTest {};

TEST_F(KrovakMapFile, QobuildWritesTheClosedFormsPoints) {
  // At Děčín the kernel's built-in series strays by 15 m; longitude 0 is
  // a place like any other; Oslo lies beyond the fold.
  const Place stops[] = {{"Děčín", 50.7736, 14.1961},
                         {"Ostrava", 49.8347, 18.2820},
                         {"Greenwich", 51.4779, 0.0},
                         {"Oslo", 59.9139, 10.7522}};
  std::string stopsTxt = "stop_id,stop_name,stop_lat,stop_lon\n";
  for (size_t i = 0; i < std::size(stops); ++i) {
    std::ostringstream row;
    row.precision(9);
    row << i + 1 << ",S" << i + 1 << "," << stops[i].latitude << "," << stops[i].longitude << "\n";
    stopsTxt += row.str();
  }
  testing::FeedTables feed = {
      {"agency.txt", "agency_name,agency_url,agency_timezone\nA,https://example.invalid,UTC\n"},
      {"stops.txt", stopsTxt},
      {"routes.txt", "route_id,route_short_name,route_type\nR,1,2\n"},
      {"calendar.txt",
       "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n"
       "D,1,1,1,1,1,1,1,20260301,20260331\n"},
      {"trips.txt", "route_id,service_id,trip_id\nR,D,T\n"},
      {"stop_times.txt",
       "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
       "T,08:00:00,08:00:00,1,1\nT,09:00:00,09:00:00,2,2\n"},
  };
  std::string folder = testing::WriteFeedFolder(feed, "krovak-map");
  std::string command = "'" QO_QOBUILD_PATH "' '" + folder + "' -o '" + (dir_ / "t.qo") + "' >'" +
                        (dir_ / "out.log") + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ostringstream messages;
  messages << std::ifstream(dir_ / "out.log").rdbuf();
  EXPECT_NE(messages.str().find("stops.txt:5: stop position '59.9139', '10.7522' lies outside "
                                "the area the map can show"),
            std::string::npos)
      << messages.str();

  ASSERT_EQ(Load({dir_ / "t.qo"}), 1) << QoPeekError();
  ASSERT_EQ(QoExtMapAvail(0), 1);
  for (size_t i = 0; i < std::size(stops); ++i) {
    int x = 0, y = 0;
    QoExtMapGetKeyCoors(0, static_cast<int>(i + 1), &x, &y);
    std::optional<JtskPoint> expected = KrovakPoint(stops[i].latitude, stops[i].longitude);
    EXPECT_EQ(x, expected ? std::lround(expected->x) : -1) << stops[i].name;
    EXPECT_EQ(y, expected ? std::lround(expected->y) : -1) << stops[i].name;
  }
}

}  // namespace
}  // namespace qo::gtfs
