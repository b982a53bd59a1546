// The window models on the real kernel and the fixture timetables: what a
// user's road through a connection window asks of the kernel, from stored
// history to the places handed to the search, the texts of marks and notes
// at the stops, and the search itself with its fare.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "doc/conn_doc.h"
#include "doc/conn_options.h"
#include "doc/window_services.h"
#include "fixtures/fixture_timetables.h"
#include "shell/profile.h"
#include "shell/text_formats.h"
#include "base/bound_kernel.h"
#include "base/global_index_cache.h"
#include "base/mark_texts.h"
#include "fixtures/doc_results.h"

namespace vemo {
namespace {

constexpr int kConnParameters = 4017, kConnHistory = 4033, kConnDate = 4009;

// An export the program does not bind yet, reached the way tests reach the
// kernel's other exports.
template <typename F>
F Export(const char* name) {
  void* library = dlopen(QO_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(library, nullptr);
  auto function = reinterpret_cast<F>(dlsym(library, name));
  EXPECT_NE(function, nullptr) << name;
  dlclose(library);
  return function;
}

class FixtureRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::FixtureFiles files = test::WriteFixtureTimetables(dir_);
    test::LoadFixtureTimetables({files.rail, files.city});
    rail_ = test::FixtureIndex(1);
    city_ = test::FixtureIndex(3);
    ASSERT_GE(rail_, 0);
    ASSERT_GE(city_, 0);
    context_.kernel = &kernel_;
    context_.profile = &profile_;
    context_.object_stations = &object_stations_;
    context_.today = [] { return test::FixtureDay(); };
    context_.minutes_now = [] { return 7 * 60 + 25; };
  }
  void TearDown() override { test::CloseAllTimetables(); }

  // A place of the global list of `type` by its name.
  Place Find(int type, std::string const& name) {
    EXPECT_TRUE(kernel_.QoInitGlobalSearch(nullptr, type, 'C', name));
    Place place = kNoPlace;
    EXPECT_TRUE(kernel_.QoGlobalSearch(&place)) << name;
    return place;
  }
  int Station(int timetable, std::string const& name) {
    return test::FixtureStation(kernel_, timetable, name);
  }

  test::TempDir dir_;
  BoundKernel kernel_{test::RealKernel()};
  Profile profile_{dir_ / "Qo.conf"};
  ObjectStationMemory object_stations_;
  DocContext context_;
  int rail_ = -1, city_ = -1;
};

TEST_F(FixtureRoadTest, PlacesFromHistoryToTheSearch) {
  // A first window: From a tram stop, To the town Dover, remembered.
  {
    CConnDoc doc(context_, kConnParameters, kConnHistory, kConnDate, -1);
    EXPECT_FALSE(doc.global_lists().empty());
    doc.SetPlace(CConnDoc::PlaceField::kFrom, Find(2, "Castle"));
    doc.SetPlace(CConnDoc::PlaceField::kTo, Find(1, "Dover"));
    ASSERT_TRUE(IsPlace(doc.from()) && IsPlace(doc.to()));
    EXPECT_EQ(doc.from().timetable, city_);
    doc.AddPlacesToHistory();
  }
  EXPECT_EQ(profile_.GetString("Connection\\History", "To", ""), "0|1|0|Towns|1|Dover|9004");

  // The next window opens with them, found again in the loaded data.
  CConnDoc doc(context_, kConnParameters, kConnHistory, kConnDate, -1);
  EXPECT_EQ(doc.from_history().GetEntryText(0, &doc), "Castle Street");
  EXPECT_EQ(kernel_.QoItemName(doc.to().timetable, doc.to().list, 0, doc.to().item), "Dover");
  EXPECT_EQ(DayNumberToDmy(doc.date()), (Dmy{2, 3, 2026}));

  // Dover Town switched off: the search goes to Dover Priory alone.
  auto stations = ObjectStationMemory::StationsOf(kernel_, doc.to(), doc.mask());
  ASSERT_EQ(stations.size(), 2u);
  std::vector<int> flags;
  for (ObjectStation const& s : stations)
    flags.push_back(kernel_.QoStName(s.timetable, s.station) == "Dover Priory");
  object_stations_.Store(doc.to(), stations, flags);
  doc.BuildPlaceRecords(false);
  ASSERT_EQ(doc.from_set().count(), 1);
  EXPECT_EQ(doc.from_set().lists[0], doc.from().list);
  ASSERT_EQ(doc.to_set().count(), 1);
  EXPECT_EQ(doc.to_set().lists[0], -1);
  EXPECT_EQ(doc.to_set().items[0], Station(rail_, "Dover Priory"));

  // The search: tram, the walk to the train, Os, a change with a walk at
  // Carlton, R.
  using Connection = int (*)(const int*, const int*, const int*, int, const int*, const int*,
                             const int*, int, const int*, const int*, const int*, int, int, int,
                             int, int, int, int, const int*, int*, unsigned char**);
  auto search = Export<Connection>("QoConnection");
  doc.SnapshotQuery();
  int count = 0;
  unsigned char* buffer = nullptr;
  search(doc.from_set().items.data(), doc.from_set().lists.data(), doc.from_set().timetables.data(),
         doc.from_set().count(), doc.to_set().items.data(), doc.to_set().lists.data(),
         doc.to_set().timetables.data(), doc.to_set().count(), nullptr, nullptr, nullptr, 0,
         doc.time(), doc.GetQueryDay(), doc.GetQueryMonth(), doc.GetQueryYear(), 1, 1, nullptr,
         &count, &buffer);
  ASSERT_GT(count, 0) << "error " << kernel_.QoError();
  CONNHEAD_REC head;
  std::memcpy(&head, buffer, sizeof head);
  // A walk between trains is no leg of its own: the kernel tells its minutes.
  auto walk = Export<int (*)(void*, int, int)>("QoGetConnLinkDist");
  std::string legs;
  for (int k = 0; k < head.legs; ++k) {
    CONNLEG_REC leg;
    std::memcpy(&leg, buffer + sizeof head + k * sizeof leg, sizeof leg);
    if (!legs.empty()) legs += ", ";
    if (int minutes = walk(nullptr, 0, k); minutes > 0)
      legs += "walk " + std::to_string(minutes) + " min, ";
    legs += (leg.timetable == city_ ? "tram " : "train ") +
            kernel_.QoStName(leg.timetable, leg.from) + " " + FormatTimeOfDay(leg.departure) +
            " - " + kernel_.QoStName(leg.timetable, leg.to) + " " + FormatTimeOfDay(leg.arrival);
  }
  EXPECT_EQ(legs,
            "tram Castle Street 7:50 - Ashford Station 7:58, walk 2 min, "
            "train Ashford 8:00 - Carlton 8:40, walk 5 min, "
            "train Carlton North 8:50 - Dover Priory 9:20");

  // The fare of the rail part.
  using Price = int (*)(void*, int, int, int, PRICEDESC_REC**, int*, SECTION_REC**, int*, int);
  PRICEDESC_REC* lines = nullptr;
  int line_count = 0;
  int priced =
      Export<Price>("QoGetPriceExt2")(nullptr, 0, 'E', 0, &lines, &line_count, nullptr, nullptr, 0);
  EXPECT_LT(priced, 2) << "error " << kernel_.QoError();
  ASSERT_GE(line_count, 1);
  EXPECT_GT(lines[0].price, 0);
  test::DocResults::TakeHandle(doc, Export<void* (*)()>("QoGetConnHandle")());
  EXPECT_NE(doc.handle(), nullptr);
}

TEST_F(FixtureRoadTest, MarksAndNotesAtTheStops) {
  MarkTexts symbols(kernel_, 2, 'C'), names(kernel_, 1, 'C');
  int ashford = Station(rail_, "Ashford");
  std::string text;
  EXPECT_TRUE(symbols.FormatStationWithMarks(rail_, ashford, &text, "{", "}"));
  EXPECT_EQ(text, "Ashford  {b}");
  names.FormatStationWithMarks(rail_, ashford, &text, "", "}");
  EXPECT_EQ(text, "Ashford  Bike");
  EXPECT_EQ(symbols.GetStationMarksText(rail_, 'E', ashford, "{", "}"), "{b}: Bicycles carried");

  // The Os along its route: a zone and a station remark at Ashford, a note
  // at Bexley, alighting only at Carlton.
  int os = -1;
  for (int train = 0; os < 0; ++train) {
    std::string number;
    ASSERT_TRUE(kernel_.QoTrainStationInfoExt(rail_, 0, train, -1, -1, -1, &number, nullptr,
                                              nullptr, nullptr, nullptr));
    if (number == "1001") os = train;
  }
  EXPECT_EQ(symbols.FormatTrainTitle(rail_, 0, os, ashford, -1, -1), "Os 1001");
  std::span<const ROUTE2_REC> route = kernel_.QoTrainRoute(rail_, os);
  ASSERT_EQ(route.size(), 3u);
  std::vector<ROUTE2_REC> copy(route.begin(), route.end());
  std::vector<std::string> short_notes, long_notes;
  for (ROUTE2_REC const& stop : copy) {
    short_notes.push_back(symbols.GetTrainStopNotesText(rail_, 'C', os, stop, "{", "}"));
    long_notes.push_back(symbols.GetTrainStopNotesLongText(rail_, 'E', os, stop, "{", "}"));
  }
  EXPECT_EQ(short_notes, (std::vector<std::string>{"1 ashford.htm", "X", "{l}"}));
  EXPECT_EQ(long_notes[0], "1: tar. pásmo\r\nashford.htm: Station info");
  EXPECT_EQ(long_notes[1], "X: stops on request");
  EXPECT_EQ(long_notes[2], "{l}: zastavuje jen pro výstup");
  std::string marks = "Os 1001";
  EXPECT_TRUE(names.AppendTrainMarks(rail_, os, -1, -1, 0, &marks, "{", "}"));
  EXPECT_EQ(marks, "Os 1001   Bike");
}

TEST_F(FixtureRoadTest, MergedIndexCachedOverBothTimetables) {
  CGICache cache;
  std::span<const Place> first, again;
  std::span<const uint8_t> categories;
  int count = cache.Lookup(kernel_, nullptr, 1, 'C', &first, &categories);
  // The rail timetable's towns; the city timetable has none.
  ASSERT_EQ(count, 4);
  EXPECT_EQ(kernel_.QoItemName(first[0].timetable, first[0].list, 0, first[0].item), "Ashford");
  EXPECT_EQ(categories[0], 1 << 1);
  cache.Lookup(kernel_, nullptr, 1, 'C', &again, nullptr);
  EXPECT_EQ(again.data(), first.data());
  int city_only[2] = {};
  city_only[city_] = 1;
  EXPECT_EQ(cache.Lookup(kernel_, city_only, 1, 'C', &again, nullptr), 0);
  EXPECT_EQ(kernel_.QoError(), 21);
}

TEST_F(FixtureRoadTest, WindowsStartFromTheApplicationsParameters) {
  AppSettings settings;
  WindowServices services(test::RealKernel(), &profile_, &settings, false, 'C');
  CConnDoc doc(services.context(), kConnParameters, kConnHistory, kConnDate, -1);
  EXPECT_TRUE(doc.IsDefaultParameters());
  EXPECT_EQ(doc.parameters().rec().max_changes, 4);  // the rail timetable's default
  ChangeParameters(doc, [](CONNPARMS_REC& rec) { rec.max_changes = 2; });
  EXPECT_FALSE(doc.IsDefaultParameters());
  doc.ResetToDefaults();
  EXPECT_TRUE(doc.IsDefaultParameters());
  // A stop-timetable window works on the city timetable.
  CConnDoc zjr(services.context(), 4086, 4050, 4085, rail_);
  EXPECT_EQ(zjr.current_timetable(), city_);
  EXPECT_EQ(services.context().current_timetable, city_);
}

}  // namespace
}  // namespace vemo
