#pragma once
// The fixture timetables with maps of their own that share one map id, as
// qobuild writes them: the rail timetable's map with a background area, a
// river and the town Hillside; the city's with a river of the same name
// (so the two are merged into one layer). Each timetable's station point
// table holds only its own stations, so a leg's points are found only in
// its own timetable's table. Both maps reach from (-10000, -10000) to
// (70000, 20000).
//
//   CAS (-6000, 3000)  MKT (-3000, 1500)  AST (-300, 100)     city
//   ASH (0, 0)  BEX (12000, -3000)  CAR (30000, 0)  CAN (30500, 500)
//   DOV (50000, 8000)  DOT (50500, 8000)  ELM (14000, 10000)
//   FOL (60000, 10000)  HIL (20000, -10000)                   rail
#include <string>

#include <memory>
#include <vector>

#include "doc/conn_doc.h"
#include "fixtures/fixture_timetables.h"
#include "models/map/gis_kernel.h"
#include "shell/profile.h"
#include "base/bound_kernel.h"
#include "fixtures/doc_results.h"

namespace vemo::test {

inline std::string Replaced(std::string text, std::string const& from, std::string const& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

inline std::string MappedRailSource() {
  std::string source = kFixtureRailSource;
  source = Replaced(source, "station FOL 7108 \"Folkestone\" change=3\n",
                    "station FOL 7108 \"Folkestone\" change=3\n"
                    "station HIL 7109 \"Hillside\" type=0x80\n");
  source = Replaced(source, "  item key=9004 \"Dover\" DOV DOT\n",
                    "  item key=9004 \"Dover\" DOV DOT\n  item key=9005 \"Hillside\" HIL\n");
  return source + R"(
map .gis id=5 "Mapa" "Map"
  point ASH 0 0
  point BEX 12000 -3000
  point CAR 30000 0
  point CAN 30500 500
  point DOV 50000 8000
  point DOT 50500 8000
  point ELM 14000 10000
  point FOL 60000 10000
  point HIL 20000 -10000
  town 9005
  layer 1 name="Land" pen=0x808080 brush=0xE0F0E0 brush-style=0
  area -100000,-100000 100000,-100000 100000,100000 -100000,100000
  layer 2 name="River" pen=0xFF0000 width=3
  line -10000,20000 70000,20000
  line -10000,-10000 70000,-10000
)";
}

inline std::string MappedCitySource() {
  return std::string(kFixtureCitySource) + R"(
map .gis id=5 "Mapa města" "City map"
  point CAS -6000 3000
  point MKT -3000 1500
  point AST -300 100
  layer 2 name="river" pen=0xFF0000 width=3
  line -10000,20000 70000,20000
  line -10000,-10000 70000,-10000
)";
}

inline FixtureFiles WriteMappedTimetables(TempDir const& dir) {
  return {Compile(dir, "mapped_rail", MappedRailSource()),
          Compile(dir, "mapped_city", MappedCitySource())};
}

// What the map's tests share: the mapped fixtures loaded, a connection
// window's search state over them, and searches as the search run makes
// them.
class MappedDocBed : public ::testing::Test {
 public:
  static constexpr int kConnParameters = 4017, kConnHistory = 4033, kConnDate = 4009;

 protected:
  void SetUp() override {
    FixtureFiles files = WriteMappedTimetables(dir_);
    Load({files.rail, files.city});
  }
  void TearDown() override {
    doc_.reset();
    CloseAllTimetables();
  }
  // The timetables loaded anew and a fresh search state over them.
  void Load(std::vector<std::string> const& files) {
    doc_.reset();
    LoadFixtureTimetables(files);
    rail_ = FixtureIndex(1);
    city_ = FixtureIndex(3);
    context_.kernel = &kernel_;
    context_.profile = &profile_;
    context_.object_stations = &object_stations_;
    context_.settings = &settings_;
    context_.today = [] { return FixtureDay(); };
    doc_ = std::make_unique<CConnDoc>(context_, kConnParameters, kConnHistory, kConnDate, -1);
  }
  // A new search between two stations, and the window's list rebuilt from
  // it.
  void Search(int from_timetable, std::string const& from, int to_timetable, std::string const& to,
              int time) {
    doc_->SetDate(FixtureDay());
    doc_->SetTime(time);
    doc_->SnapshotQuery();
    int from_station = FixtureStation(kernel_, from_timetable, from);
    int to_station = FixtureStation(kernel_, to_timetable, to);
    int list = -1, count = 0;
    test::DocResults::OnHandle(*doc_, kernel_, [&] {
      kernel_.QoConnection(&from_station, &list, &from_timetable, 1, &to_station, &list,
                           &to_timetable, 1, nullptr, nullptr, nullptr, 0, time,
                           doc_->GetQueryDay(), doc_->GetQueryMonth(), doc_->GetQueryYear(), 1, 1,
                           nullptr, &count);
    });
    ASSERT_GT(count, 0) << "error " << kernel_.QoError();
    doc_->RebuildResults(from, to);
  }

  TempDir dir_;
  BoundKernel kernel_{RealKernel()};
  BoundGisKernel gis_{RealKernel()};
  Profile profile_{dir_ / "Qo.conf"};
  ObjectStationMemory object_stations_;
  AppSettings settings_;
  DocContext context_;
  std::unique_ptr<CConnDoc> doc_;
  int rail_ = -1, city_ = -1;
};

}  // namespace vemo::test
