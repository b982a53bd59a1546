// Writes every fuzz target's seeds into DIRECTORY/<target>/: the files the
// project's writer makes where the input is such a file (timetables of
// every format version, extension files of every type, fare bodies, window
// placements), the sample sources for the text compiler, and small inputs
// of the shapes the other targets read.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "format/fare_layout.h"
#include "kernel/load/extension_bodies.h"
#include "kernel/load/rich_timetable.h"
#include "shell/kernel_api.h"
#include "shell/profile.h"
#include "writer/timetable_writer.h"

namespace {

namespace fs = std::filesystem;
namespace w = qo::writer;

std::string g_root;

void Save(std::string const& target, std::string const& name, std::vector<uint8_t> const& bytes) {
  fs::create_directories(g_root + target);
  w::SaveFile(g_root + target + "/" + name, bytes);
}

void Save(std::string const& target, std::string const& name, std::string const& text) {
  Save(target, name, std::vector<uint8_t>(text.begin(), text.end()));
}

void ReaderSeeds() {
  for (uint32_t v = 0; v <= qo::kMaxFormatVersion; ++v)
    Save("reader", "timetable-v" + std::to_string(v) + ".qo",
         w::WriteTimetable(qo::test::RichModel(v)).bytes);
  Save("reader", "timetable-patterns.qo",
       w::WriteTimetable(qo::test::RichModel(23),
                         {.share_stop_patterns = true, .write_station_events = false})
           .bytes);
  for (auto type : {w::ExtensionType::kFares, w::ExtensionType::kGis,
                    w::ExtensionType::kStationKeys, w::ExtensionType::kQMap})
    Save("reader", "extension-" + std::to_string(static_cast<int>(type)) + ".ext",
         w::WriteExtension({.type = type, .station_key_sets = 2}).bytes);
  Save("reader", "extension-gis-content.ext", qo::test::GisFile());
  Save("reader", "extension-qmap-content.ext", qo::test::QMapFile(2));
  // The same QMap with a path network: two path nodes and the nodes of
  // two coordinate rows.
  w::QMapModel network = qo::test::QMapContent(2);
  network.nodes = {{{0, 3}, -1, {{1, 10}, {2, 1}}},
                   {{10, 3}, -1, {{0, 10}, {3, 2}}},
                   {{1, 2}, 0, {}},
                   {{10, 4}, 2, {}}};
  Save("reader", "extension-qmap-network.ext",
       w::WriteExtension({.type = w::ExtensionType::kQMap, .qmap = network}).bytes);
  // Rows for two of RichModel's stations (one reservation key for both),
  // one for a key of no station; the two further column triples empty.
  Save("reader", "extension-keys-content.ext",
       w::WriteExtension(
           {.type = w::ExtensionType::kStationKeys,
            .station_key_sets = 2,
            .station_key_rows = {{5457076, 5435, 54001}, {5457086, 5436, 54001}, {9999999, 1, 2}}})
           .bytes);
  Save("reader", "extension-fares-content.ext",
       qo::test::WithBody(w::ExtensionType::kFares, qo::test::FareBody()));
}

// A small city network in the target's container: every file after a line
// "@@ NAME". A parent station with two stops, a calendar with exceptions,
// trips past midnight, request stops and transfers of every kind; the
// second feed adds frequencies, feed_info and distances.
void GtfsSeeds() {
  std::string const small =
      "@@ agency.txt\n"
      "agency_id,agency_name,agency_url,agency_timezone\n"
      "DPZ,\"Dopravní podnik, a.s.\",https://example.invalid,Europe/Prague\n"
      "@@ stops.txt\n"
      "stop_name,stop_id,location_type,parent_station,stop_lat,stop_lon\n"
      "\"Náměstí\",P1,1,,49.7475,13.3776\n"
      "\"Náměstí\",100,0,P1,49.7475,13.3776\n"
      "\"Náměstí B\",101,0,P1,49.7575,13.3776\n"
      "\"Hlavní nádraží\",HN,0,,,\n"
      "Škoda,103,,,49.70,13.30\n"
      "@@ routes.txt\n"
      "route_id,agency_id,route_short_name,route_long_name,route_type\n"
      "R4,DPZ,4,\"Košutka - Dobřany\",0\n"
      "N1,DPZ,N1,,3\n"
      "@@ calendar.txt\n"
      "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n"
      "WD,1,1,1,1,1,0,0,20260302,20260313\n"
      "@@ calendar_dates.txt\n"
      "service_id,date,exception_type\n"
      "WD,20260304,2\n"
      "NIGHT,20260306,1\n"
      "@@ trips.txt\n"
      "route_id,service_id,trip_id,direction_id\n"
      "R4,WD,T1,0\n"
      "N1,NIGHT,T2,1\n"
      "@@ stop_times.txt\n"
      "trip_id,arrival_time,departure_time,stop_id,stop_sequence,pickup_type,drop_off_type\n"
      "T1,08:00:00,08:00:00,100,1,0,1\n"
      "T1,08:05:00,08:06:30,HN,2,,\n"
      "T1,08:10:00,08:10:00,103,3,3,3\n"
      "T2,23:50:00,23:50:00,HN,1,,\n"
      "T2,24:05:00,24:06:00,101,2,,\n"
      "@@ transfers.txt\n"
      "from_stop_id,to_stop_id,transfer_type,min_transfer_time\n"
      "100,HN,2,120\n"
      "100,100,2,180\n"
      "103,101,3,\n";
  Save("gtfs_import", "small-feed", small);
  Save("gtfs_import", "published-feed",
       small +
           "@@ frequencies.txt\n"
           "trip_id,start_time,end_time,headway_secs,exact_times\n"
           "T1,07:00:00,08:00:00,1200,1\n"
           "T2,23:45:00,24:15:00,900,\n"
           "@@ feed_info.txt\n"
           "feed_publisher_name,feed_publisher_url,feed_lang,feed_start_date,feed_end_date\n"
           "Z,https://example.invalid,cs,20260303,20260306\n");
}

// The sample timetables' sources as the project keeps them.
void TextSourceSeeds() {
  for (const char* name : {"rail.txt", "bus.txt", "city.txt"}) {
    fs::create_directories(g_root + "text_source");
    fs::copy_file(std::string(QO_SAMPLES_SOURCE_DIR) + "/" + name, g_root + "text_source/" + name,
                  fs::copy_options::overwrite_existing);
  }
}

// Fare bodies by the writer: one that prices RichModel's trains by
// distance (with a fixed second rule of two prices, for a customer card),
// and one that fills every array a fare file has.
void FareSeeds() {
  auto body = [](w::FareModel const& fares) {
    w::ExtensionModel m{.type = w::ExtensionType::kFares};
    m.fares = fares;
    w::WrittenFile file = w::WriteExtension(m);
    return std::vector<uint8_t>(file.bytes.begin() + qo::kExtensionFrameBytes,
                                file.bytes.end() - qo::kExtensionCrcBytes);
  };
  w::FareModel distance;
  distance.currencies = {
      {.rounding = 0, .mark = 0, .format_cents = "%d,%02d Kč", .format_whole = "%d Kč"}};
  distance.tables = {{.kind = qo::kTableDistance,
                      .formats = "10=deset km|30-49=%d kilometrů|%d km",
                      .thresholds = {10000, 20000, 50000, 100000},
                      .values = {1000, 2000, 4000, 8000}}};
  w::FareRule byDistance;
  byDistance.names = {"Obyčejné"};
  byDistance.prices = {{.table = 0}};
  byDistance.measure_table = 0;
  w::FareRule fixed;
  fixed.names = {"Zpáteční"};
  fixed.prices = {{.fixed = {1500, 1000}}};
  distance.rules = {byDistance, fixed};
  Save("fare_price", "fare-body-distance", body(distance));
  Save("fare_price", "fare-body-full", qo::test::FareBody());
}

void ShellSeeds() {
  using namespace std::string_literals;
  Save("command_line", "switches", "/W:A\0rail.qo\0-d:3\0/C\0/P\0/I\0/X:2\0/o\0/M:B\0/1\0ALL"s);
  Save("command_line", "texts", "/U:HTTP://Example.invalid/Offer\0/Z:praha\0/2:1f,Vlak 1\0/?"s);
  Save("placement", "normal", vemo::FormatPlacement({0, 1, -1, -1, -8, -31, 10, 20, 810, 620}));
  Save("placement", "maximised", vemo::FormatPlacement({2, 3, 0, 0, 0, 0, 0, 0, 1280, 1024}));
  Save("update_index", "index",
       "; Vemo update\n"
       "ftp://host/ext/qoaktual/Vemo|Vemo|120|2026|3|14|15|9|26\n"
       " http://host/rail.qo | data/rail.qo | 2048 |2026|1|2|3|4|5\r\n"
       "||http://host/old.qo||old.qo|-1|2026|1|2|3|4|5|ABCDEF|ignored\n");
  std::string settings =
      "[Global]\nTooltips=0\nUpdate\\ server=\n[Connection/Window]\n"
      "Window\\ position=2|1|-1|-1|0|0|10|20|810|620\n[Presets/1/1/0]\nIitem\\ ID%20=42\n"
      "Item\\ name=\"  Plzeň, \\\"hl.n.\\\"\\n\"\n; a comment\n";
  Save("profile", "settings", settings);
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("[Global]\r\nLowDeck=1\r\n")) utf16 += std::string{c, '\0'};
  Save("profile", "utf16", utf16);
  Save("profile", "section-twice",
       "[Global]\nTooltips=0\n[Mine]\nNote=keep\n[Global]\nLowDeck=1\n");
  Save("profile", "value-without-name", "[Global]\n=orphan value\n");
  Save("profile", "odd-lines",
       "top=1\n[Global] x\n!Locked=1\nNote=\"a\"b\"\n[a/./b]\n[A/.B]\n[..]\n\\ =x\n[Mine\n");
  Save("resource_bundle", "manifest.txt",
       "# Bundle of the rail timetable\n"
       "icon 1   timetable.png       # the timetable's icon\n"
       "icon 125 os.png\n"
       "string 1000 3|ff00|125\n"
       "string 1001 0|ff|0\n"
       "string 1002 \n");
}

// Requests to the connection target, in the order it reads its input
// (connection_fuzzer.cpp): the default parameters, one From and one To
// station of the rail sample, no via or change points, 10 March 2026, a
// time and the connections asked for.
std::string ConnectionRequest(int from, int to, int minute, bool by_departure) {
  std::string bytes;
  auto u8 = [&](int value) { bytes += static_cast<char>(value); };
  auto small = [&](int value) {  // a value below the bound
    u8(0);
    u8(value & 0xFF);
    u8(value >> 8);
  };
  u8(0);
  for (int station : {from, to}) {
    u8(1);                     // one place
    small(0);                  // the rail timetable
    u8(1), u8(0);              // list -1: a station
    small(station), small(0);  // no minutes to walk to it
    u8(1);                     // and none given at all
  }
  u8(0), u8(0);         // no via or change points
  u8(0), u8(9), u8(2);  // a day of the validity: 10.3.2026
  small(minute), small(3), u8(by_departure), u8(0);
  for (int i = 0; i < 4; ++i) {  // by index, by id, then any number
    u8(i % 3);
    if (i % 3 == 0) small(i);
    if (i % 3 == 1) u8(i);
    if (i % 3 == 2) u8(0), u8(0), u8(0), u8(0x80);  // INT_MIN
    u8(i), small(i);
  }
  u8(1);
  return bytes;
}

void ConnectionSeeds() {
  Save("connection", "praha-kolin-by-departure", ConnectionRequest(0, 7, 8 * 60, true));
  Save("connection", "kolin-praha-by-arrival", ConnectionRequest(7, 0, 18 * 60, false));
}

// The default print templates, in Windows-1250 as they are installed.
void PrintSeeds() {
  for (auto const& entry : fs::directory_iterator(QO_TEMPLATE_SOURCE_DIR)) {
    std::FILE* file = std::fopen(entry.path().c_str(), "rb");
    if (!file) continue;
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    std::fclose(file);
    Save("print_template", entry.path().stem().string(), vemo::Utf8ToCp1250(text));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  g_root = std::string(argv[1]) + "/";
  ReaderSeeds();
  GtfsSeeds();
  TextSourceSeeds();
  FareSeeds();
  ShellSeeds();
  PrintSeeds();
  ConnectionSeeds();
  return 0;
}
