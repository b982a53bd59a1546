// The places of an imported feed come in name order (Czech collation, by
// name parts), as the kernel's searches over lists of stops expect: a
// typed prefix lists its places alphabetically, whatever order the feed
// gives its stops in.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Qo.h"
#include "gtfs/gtfs_import.h"
#include "text/collate.h"
#include "text/cp1250.h"
#include "tools/gtfs/gtfs_test_support.h"
#include "writer/model_text.h"
#include "writer/timetable_writer.h"

namespace qo::gtfs {
namespace {

namespace fs = std::filesystem;

class PlaceOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "qo_place_order_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    QoCloseData();
    fs::remove_all(dir_);
  }

  // Imports the feed as a user does, with qobuild (the timetable and its
  // map), and loads it.
  void ImportAndLoad(std::string const& feed) {
    std::string qo = (dir_ / "feed.qo").string();
    std::string command =
        "'" QO_QOBUILD_PATH "' '" + feed + "' -o '" + qo + "' >'" + (dir_ / "log").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    char const* paths[] = {qo.c_str()};
    ASSERT_EQ(QoInit2(paths, 1, nullptr), 1) << QoPeekError();
  }

  // The names a place input lists for `typed` among the stops, in UTF-8.
  static std::vector<std::string> Found(std::string const& typed) {
    std::vector<std::string> names;
    EXPECT_EQ(QoInitGlobalSearch(nullptr, 2, 'C', writer::ToCp1250(typed, "typed").c_str(), 1), 1);
    GLOBALSEARCH_REC place;
    while (QoGlobalSearch(&place))
      names.push_back(Cp1250ToUtf8(QoItemName(place.timetable, place.list, 0, place.item)));
    return names;
  }

  // Every place of the timetable in its stored order, as kernel texts.
  static std::vector<std::string> StoredPlaces() {
    std::vector<std::string> names;
    int count = 0;
    EXPECT_EQ(QoVirtListInfo(0, 0, 0, nullptr, &count, nullptr), 1);
    for (int i = 0; i < count; ++i) names.push_back(QoItemName(0, 0, 0, i));
    return names;
  }

  fs::path dir_;
};

TEST_F(PlaceOrder, AFeedsStopsAreListedInNameOrder) {
  // Parent stations, stops of one name and single stops, none in order;
  // "ch" sorts after "h", "Č" after "C", and "Nám." before "Náměstí".
  std::string feed = testing::WriteFeedFolder(
      {{"agency.txt",
        "agency_id,agency_name,agency_url,agency_timezone\n"
        "A,Zkušov,https://example.invalid,Europe/Prague\n"},
       {"stops.txt",
        "stop_id,stop_name,location_type,parent_station\n"
        "P1,Náměstí Republiky,1,\n"
        "1,Náměstí Republiky A,0,P1\n"
        "2,Chodské náměstí,,\n"
        "3,Nám. Českých bratří,,\n"
        "4,Hlavní nádraží,,\n"
        "5,Náměstí Karla Panušky,,\n"
        "6,Čechova,,\n"
        "7,Cukrovarská,,\n"
        "8,Náměstí Republiky B,0,P1\n"
        "9,Hlavní nádraží,,\n"},
       {"routes.txt",
        "route_id,agency_id,route_short_name,route_type\n"
        "R,A,1,0\n"},
       {"calendar.txt",
        "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_"
        "date\n"
        "D,1,1,1,1,1,1,1,20260302,20260331\n"},
       {"trips.txt", "route_id,service_id,trip_id\nR,D,T\n"},
       {"stop_times.txt",
        "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
        "T,08:00:00,08:00:00,1,1\n"
        "T,08:01:00,08:01:00,2,2\n"
        "T,08:02:00,08:02:00,3,3\n"
        "T,08:03:00,08:03:00,4,4\n"
        "T,08:04:00,08:04:00,5,5\n"
        "T,08:05:00,08:05:00,6,6\n"
        "T,08:06:00,08:06:00,7,7\n"
        "T,08:07:00,08:07:00,8,8\n"
        "T,08:08:00,08:08:00,9,9\n"}},
      "unordered");
  ImportAndLoad(feed);

  EXPECT_EQ(Found(""), (std::vector<std::string>{"Cukrovarská", "Čechova", "Hlavní nádraží",
                                                 "Chodské náměstí", "Nám. Českých bratří",
                                                 "Náměstí Karla Panušky", "Náměstí Republiky"}));
  EXPECT_EQ(Found("nam"), (std::vector<std::string>{"Nám. Českých bratří", "Náměstí Karla Panušky",
                                                    "Náměstí Republiky"}));
  // Each place still stands for its own stops: the item of a parent for
  // its two stops, the item of one name for both stops of that name.
  std::vector<std::string> places = StoredPlaces();
  for (int item = 0; item < static_cast<int>(places.size()); ++item) {
    std::string place = Cp1250ToUtf8(places[static_cast<size_t>(item)]);
    unsigned short const* stations = nullptr;
    int count = QoVirtListItemStations(0, 0, item, &stations, nullptr);
    ASSERT_GT(count, 0) << place;
    for (int k = 0; k < count; ++k) {
      std::string station = Cp1250ToUtf8(QoStName(0, stations[k]));
      EXPECT_EQ(station.substr(0, place.size()), place) << "station of " << place;
    }
    EXPECT_EQ(count, place == "Náměstí Republiky" || place == "Hlavní nádraží" ? 2 : 1) << place;
  }
}

TEST_F(PlaceOrder, PlzenStopsAreListedInNameOrder) {
  std::string const feed = std::string(QO_SHARED_DATA_DIR) + "/plzen-city-gtfs.zip";
  if (!fs::exists(feed)) GTEST_SKIP() << "the Plzeň feed is absent: " << feed;
  ImportAndLoad(feed);

  std::vector<std::string> places = StoredPlaces();
  ASSERT_GT(places.size(), 300u);
  for (size_t i = 1; i < places.size(); ++i) {
    EXPECT_LT(CompareStructured(places[i - 1], places[i]), 0)
        << Cp1250ToUtf8(places[i - 1]) << " before " << Cp1250ToUtf8(places[i]);
  }
  std::vector<std::string> nam = Found("nam");
  auto at = [&](std::vector<std::string> const& names, char const* name) {
    return std::find(names.begin(), names.end(), name) - names.begin();
  };
  EXPECT_LT(at(nam, "Nám. Českých bratří"), at(nam, "Náměstí Karla Panušky"));
  EXPECT_LT(at(nam, "Náměstí Karla Panušky"), at(nam, "Náměstí Republiky"));
  EXPECT_LT(at(nam, "Náměstí Republiky"), static_cast<long>(nam.size()));
  // The main station is on the pop-up's first page (nine places) of "h".
  EXPECT_LT(at(Found("h"), "Hlavní nádraží"), 9);
}

}  // namespace
}  // namespace qo::gtfs
