// What the re-index derives across timetables: set-wide numbers and merged
// rings, cross links and their station bits, town marks, fare groups, and
// that closing a partner takes all of it away again.
#include "load/reindex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/load/loading_test_support.h"

namespace qo::test {
namespace {

// One station is made per key, so keys.size() fixes the station count. The keys SmallModel chose
// are overwritten in order, and station s ends up with keys[s].
w::TimetableModel Keyed(uint32_t id, uint8_t kind, uint8_t area, std::vector<int32_t> keys) {
  w::TimetableModel m = SmallModel(id, kind, area, static_cast<int>(keys.size()));
  for (size_t s = 0; s < keys.size(); ++s) m.stations[s].key = keys[s];
  return m;
}

// Returns a copy, indexed by set-wide station number. An entry holds the number of the next
// station in the same ring, and -1 marks a station merged with none.
std::vector<int32_t> Ring() { return TheLoaded().Index.MergedStationRing; }

using Reindex = LoadingTest;

TEST_F(Reindex, SameKeyStationsOfOneKindAndAreaFormRings) {
  // Rail reads as bus while merging; the city timetable merges under its
  // merge identity (bus, area 2); area 3 stays apart; key 0 never merges.
  w::WrittenFile r1 = w::WriteTimetable(Keyed(1, 1, 2, {100, 200, 300}));
  // Both files start with key 100, so stations 0 and 3 would pair up if left alone. Zeroing both
  // keys below makes them equal but zero, which must still give -1 for each.
  w::WrittenFile r2 = w::WriteTimetable(Keyed(2, 1, 2, {100, 250, 300}));
  size_t firstKey = r1.ArrayOffset("StationKeys") + 8;
  // The city's own kind 3 and area 5 match no other file here. Only merge_key 400 on its first
  // station can meet the bus station with key 400, as numbers 9 and 8. Key 8 on the second finds
  // no partner.
  w::TimetableModel city = Keyed(5, 3, 5, {7, 8});
  city.merge_kind = 2;
  city.merge_area = 2;
  city.stations[0].merge_key = 400;
  std::vector<std::string> paths = {
      dir_.Save("r1.qo", w::PatchU32(r1, firstKey, 0)),
      dir_.Save("r2.qo", w::PatchU32(r2, r2.ArrayOffset("StationKeys") + 8, 0)),
      dir_.Write("x.qo", Keyed(3, 1, 3, {300})),
      dir_.Write("b.qo", Keyed(4, 2, 2, {300, 400})),
      dir_.Write("c.qo", city),
  };
  ASSERT_EQ(Load(paths), 5);
  // Set order r1 r2 x (rail) b (bus) c (city); numbers 0-2, 3-5, 6, 7-8, 9-10.
  EXPECT_EQ(Ring(), (std::vector<int32_t>{-1, -1, 5, -1, -1, 7, -1, 2, 9, 8, -1}));
  // These two arrays lead back from a set-wide number to its owner: 9 is station 0 of timetable 4.
  // SetStationNumbers below is the same mapping read the other way, so the two have to agree after
  // each renumbering.
  EXPECT_EQ(TheLoaded().Index.StationTimetable[9], 4);
  EXPECT_EQ(TheLoaded().Index.StationIndex[9], 0);
  EXPECT_EQ(At(4).SetWide.SetStationNumbers, (std::vector<int32_t>{9, 10}));
  EXPECT_EQ(At(2).SetWide.MergeGroup, -1);
  EXPECT_EQ(At(4).SetWide.MergeGroup, 0);

  // Nothing of the record was rewritten for the merge.
  EXPECT_EQ(At(4).Kind, 3);
  EXPECT_EQ(At(4).Area, 5);
  EXPECT_EQ(At(4).StationKeys[0], 7);
  EXPECT_EQ(At(0).Kind, 1);

  // Closing the bus timetable breaks the ring through it and renumbers.
  ASSERT_EQ(QoCloseQo(3, 1), 1);
  // Key 300 formed the ring 2 to 5 to 7 and back to 2. Without the bus station 7 it shrinks to 2
  // and 5. The city stations move down from 9 and 10 to 7 and 8, and the first of them loses its
  // only partner.
  EXPECT_EQ(Ring(), (std::vector<int32_t>{-1, -1, 5, -1, -1, 2, -1, -1, -1}));
}

// A rail timetable linked by key to a city stop, with a bus timetable
// between them in the set.
struct LinkedSet {
  std::vector<std::string> paths;
  // Positions in the full set of three. They stop being valid once a timetable is closed, because
  // those behind it move down by one.
  static constexpr int kRail = 0, kBus = 1, kCity = 2;
};

// Rail station 0 points at key 500, which is station 1 of the city, so the two ends of the link
// have different station indexes and a mix-up shows. The entries argument repeats that same link
// to grow the table without adding stations.
LinkedSet WriteLinkedSet(TempDir const& dir, size_t entries = 1) {
  w::TimetableModel rail = Keyed(1, 1, 0, {100, 200});
  rail.links = {{.kind = 3, .area = 1}};
  for (size_t e = 0; e < entries; ++e)
    rail.links[0].entries.push_back({.station = 0, .other_key = 500, .value = 7});
  return {{dir.Write("r.qo", rail), dir.Write("b.qo", Keyed(2, 2, 0, {100})),
           dir.Write("c.qo", Keyed(3, 3, 1, {600, 500}))}};
}

TEST_F(Reindex, CrossLinksGoBothWaysAndMarkTheirStations) {
  ASSERT_EQ(Load(WriteLinkedSet(dir_).paths), 3);
  CrossLinkTable const& rail = At(LinkedSet::kRail).SetWide.CrossLinks;
  // Offsets has one entry more than there are stations: the links of station s are those from
  // Offsets[s] up to but not including Offsets[s + 1]. Here station 0 owns link 0 and station 1
  // has an empty range.
  EXPECT_EQ(rail.Offsets, (std::vector<int32_t>{0, 1, 1}));
  EXPECT_EQ(rail.Timetables, (std::vector<int32_t>{LinkedSet::kCity}));
  EXPECT_EQ(rail.Stations, (std::vector<uint16_t>{1}));
  EXPECT_EQ(rail.Values, (std::vector<int8_t>{7}));
  // The city file lists no links itself; this table is derived from the rail entry. Its link sits
  // under station 1 and names station 0 of the rail timetable.
  CrossLinkTable const& city = At(LinkedSet::kCity).SetWide.CrossLinks;
  EXPECT_EQ(city.Offsets, (std::vector<int32_t>{0, 0, 1}));
  EXPECT_EQ(city.Timetables, (std::vector<int32_t>{LinkedSet::kRail}));
  EXPECT_EQ(city.Stations, (std::vector<uint16_t>{0}));
  EXPECT_TRUE(At(LinkedSet::kBus).SetWide.CrossLinks.empty());

  // Comparing with the whole mask demands both bits on a linked station, while the unlinked one
  // next to it must have neither.
  EXPECT_EQ(At(LinkedSet::kRail).StationTypes[0] & 0x0021, 0x0021);
  EXPECT_EQ(At(LinkedSet::kRail).StationTypes[1] & 0x0021, 0);
  EXPECT_EQ(At(LinkedSet::kCity).StationTypes[1] & 0x0021, 0x0021);
  // The station words above now carry derived bits, and the checksum of each timetable still has
  // to verify with them in place.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(QoVerifyCrc(i, nullptr), 1) << "timetable " << i;
}

TEST_F(Reindex, ClosingRemovesEveryReferenceToTheClosedTimetable) {
  LinkedSet set = WriteLinkedSet(dir_);
  // Both values of the second QoCloseQo argument must leave the same links, bits and index sizes,
  // so each round loads the full set afresh and repeats the same two closes.
  for (int reindex : {0, 1}) {
    SCOPED_TRACE(reindex ? "with the re-index" : "without the re-index");
    // The bus timetable goes: the rail timetable's link now names the city
    // timetable by its new index.
    Clear();
    ASSERT_EQ(Load(set.paths), 3);
    ASSERT_EQ(QoCloseQo(LinkedSet::kBus, reindex), 1);
    // The city was timetable 2 and is now 1, so the stored partner index has to follow. The back
    // link still names rail as 0, which did not move.
    EXPECT_EQ(At(0).SetWide.CrossLinks.Timetables, (std::vector<int32_t>{1}));
    EXPECT_EQ(At(1).SetWide.CrossLinks.Timetables, (std::vector<int32_t>{0}));
    // Two rail and two city stations remain; the one bus station is gone from the index.
    EXPECT_EQ(TheLoaded().Index.StationTimetable.size(), 4u);

    // The partner goes: links and their bits go with it, the image stays
    // sound.
    ASSERT_EQ(QoCloseQo(1, reindex), 1);
    TimetableRecord const& rail = At(0);
    EXPECT_TRUE(rail.SetWide.CrossLinks.empty());
    // With the last link gone the live word must equal the stored one again, so no link bit may
    // linger.
    EXPECT_EQ(rail.StationTypes[0], rail.SetWide.StoredStationTypes[0]);
    EXPECT_EQ(QoVerifyCrc(0, nullptr), 1);
  }
}

// All 40000 links hang on one station at each end. A signed 16-bit offset would turn 40000 into
// -25536, so both directions are checked.
TEST_F(Reindex, LinkOffsetsCountPast32767) {
  ASSERT_EQ(Load(WriteLinkedSet(dir_, 40000).paths), 3);
  EXPECT_EQ(At(LinkedSet::kRail).SetWide.CrossLinks.Offsets,
            (std::vector<int32_t>{0, 40000, 40000}));
  EXPECT_EQ(At(LinkedSet::kCity).SetWide.CrossLinks.Offsets, (std::vector<int32_t>{0, 0, 40000}));
}

TEST_F(Reindex, CityLinkedToATownMarksItsLinks) {
  // Stations 0 and 1 form town 42 and station 2 is town 43. The only cross link leaves station 0,
  // so just town 42 contains a linked station.
  w::TimetableModel rail = Keyed(1, 1, 0, {100, 200, 300});
  rail.transfers = {{.from = 0, .to = 1, .minutes = 5}, {.from = 1, .to = 0, .minutes = 5}};
  rail.virtual_lists = {{.type = 1,
                         .name = {"Obce"},
                         .items = {{.stations = {0, 1}, .key = 42, .name = {"Town"}},
                                   {.stations = {2}, .key = 43, .name = {"Village"}}}}};
  rail.links = {{.kind = 3, .area = 1, .entries = {{.station = 0, .other_key = 500, .value = 3}}}};
  std::string railPath = dir_.Write("r.qo", rail);

  struct Case {
    uint32_t townKey;
    bool linked;
    // One mark per transfer of the rail timetable, here two, and below one per cross link, here
    // one. Zeros mean a town was given but nothing matched, whereas an empty vector means no marks
    // were made.
    std::vector<uint16_t> transferMarks;
    std::vector<uint16_t> linkMarks;
  };
  const Case cases[] = {
      {42, true, {1, 1}, {1}},
      {43, false, {0, 0}, {0}},  // the town's station has no links
      {0, false, {}, {}},        // no town: nothing is marked
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << "town key " << c.townKey);
    Clear();
    w::TimetableModel city = Keyed(2, 3, 1, {500});
    city.town_key = c.townKey;
    ASSERT_EQ(Load({railPath, dir_.Write("c.qo", city)}), 2);
    EXPECT_EQ(QoHasLinkedCity(), c.linked ? 1 : 0);
    EXPECT_EQ(At(0).SetWide.TransferTownMarks, c.transferMarks);
    EXPECT_EQ(At(0).SetWide.LinkTownMarks, c.linkMarks);

    // Closing the city, index 1, must empty the marks in every case, including those where they
    // held ones or zeros.
    ASSERT_EQ(QoCloseQo(1, 1), 1);
    EXPECT_EQ(QoHasLinkedCity(), 0);
    EXPECT_TRUE(At(0).SetWide.TransferTownMarks.empty());
  }
}

TEST_F(Reindex, BusTimetablesAfterRailShareItsTowns) {
  w::TimetableModel rail = SmallModel(1, 1, 0, 2);
  rail.virtual_lists = {{.type = 1,
                         .name = {"Obce"},
                         .items = {{.stations = {0}, .key = 10, .name = {"A"}},
                                   {.stations = {1}, .key = 20, .name = {"B"}}}}};
  // Town key 20 occurs in both files and holds bus stations 2 and 3, hence the marks {0, 0, 1, 1}.
  // Station 0 lies in town 30, unknown to rail, and station 1 in no town.
  w::TimetableModel bus = SmallModel(2, 2, 0, 4);
  bus.virtual_lists = {{.type = 1,
                        .name = {"Obce"},
                        .items = {{.stations = {2, 3}, .key = 20, .name = {"B"}},
                                  {.stations = {0}, .key = 30, .name = {"C"}}}}};
  std::string busPath = dir_.Write("b.qo", bus);
  ASSERT_EQ(Load({dir_.Write("r.qo", rail), busPath}), 2);
  EXPECT_TRUE(TheLoaded().Index.TownsShared);
  EXPECT_TRUE(At(1).SetWide.HasTownSharedStations);
  EXPECT_EQ(At(1).SetWide.TownSharedStations, (std::vector<uint8_t>{0, 0, 1, 1}));

  // The bus timetable becomes index 0 here, so the last check reads the same record that was At(1)
  // before.
  ASSERT_EQ(QoCloseQo(0, 1), 1);
  EXPECT_FALSE(TheLoaded().Index.TownsShared);
  EXPECT_FALSE(At(0).SetWide.HasTownSharedStations);
}

// Both fare files are written from the same model, so grouping cannot rest on content. Names
// differing only in case share group 0, another name opens group 1, and a timetable naming no file
// gets -1.
TEST_F(Reindex, FareGroupsFollowTheFareFile) {
  dir_.Save("fares.ext", w::WriteExtension({.type = w::ExtensionType::kFares}).bytes);
  dir_.Save("other.ext", w::WriteExtension({.type = w::ExtensionType::kFares}).bytes);
  std::vector<std::string> names = {"fares.ext", "FARES.EXT", "other.ext", ""};
  std::vector<std::string> paths;
  for (size_t i = 0; i < names.size(); ++i) {
    w::TimetableModel m = SmallModel(static_cast<uint32_t>(i + 1));
    if (!names[i].empty()) m.extension_names = {names[i]};
    paths.push_back(dir_.Write(std::string(1, static_cast<char>('a' + i)) + ".qo", m));
  }
  ASSERT_EQ(Load(paths), 4);
  std::vector<int32_t> groups;
  for (int i = 0; i < 4; ++i) groups.push_back(At(i).FareGroup);
  EXPECT_EQ(groups, (std::vector<int32_t>{0, 0, 1, -1}));
}

TEST_F(Reindex, CityRemarkFlagComesFromControlCodes) {
  struct Case {
    uint8_t kind;
    std::string code;
    uint32_t flag;
  };
  // The flag needs kind 3 and a code whose first character is 4 or 5; what follows does not
  // matter. In "\x05x" the escape ends before x, but a hex digit such as a in its place would be
  // swallowed into the escape.
  const Case cases[] = {
      {3, "\x04", 1}, {3, "\x05x", 1}, {3, "A", 0}, {3, "\x03", 0}, {1, "\x04", 0}};
  for (Case const& c : cases) {
    Clear();
    w::TimetableModel m = SmallModel(1, c.kind);
    m.station_remarks = {{.station = 0, .code = c.code, .text = {"Remark"}}};
    ASSERT_EQ(Load({dir_.Write("t.qo", m)}), 1);
    // Both values are cast to int because a uint8_t or char would be streamed as a raw, often
    // unprintable character.
    EXPECT_EQ(At(0).CityRemarkFlag, c.flag) << "kind " << int(c.kind) << " code " << int(c.code[0]);
  }
}

TEST_F(Reindex, EveryChangeOfTheSetMakesANewGeneration) {
  // Generations are compared only for being different, since neither the starting value nor the
  // size of a step is fixed here. The close below skips the re-index and must still change the
  // number.
  uint32_t start = TheLoaded().Index.DataGeneration;
  ASSERT_EQ(Load({dir_.Write("a.qo", SmallModel(1)), dir_.Write("b.qo", SmallModel(2))}), 2);
  uint32_t loaded = TheLoaded().Index.DataGeneration;
  EXPECT_NE(loaded, start);
  QoCloseQo(1, 0);
  EXPECT_NE(TheLoaded().Index.DataGeneration, loaded);
}

}  // namespace
}  // namespace qo::test
