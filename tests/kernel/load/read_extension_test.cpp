/*
 * Reads extension images of four kinds (fares, GIS, station keys, QMap) into a timetable record
 * and checks what is attached, what is refused and which indexes the reader derives. The fixture
 * first fills a record from the rich model; a test then writes or damages an extension in memory
 * and mostly hands it to Read, which logs the reader's events in static storage and keeps the
 * reason of a refusal. Record and log live through a whole test, so results pile up over several
 * reads unless the test resets them. An extension for another timetable is no error: the read
 * returns 0 with attached false.
 */
#include "load/read_extension.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "frame/error_codes.h"
#include "kernel/load/extension_bodies.h"
#include "kernel/load/load_test_support.h"

namespace qo::test {
namespace {

using w::ExtensionType;

// The events a read raised, and the answer to give at one of them.
struct EventLog {
  // The callback is a plain function that gets no pointer to user data, so what it records has to
  // be static. The log grows from read to read until Reset.
  static inline std::vector<std::pair<int, intptr_t>> seen;
  // -1 means that no event is refused; Callback then answers 0.
  static inline int refuseAt = -1;
  static intptr_t Callback(int event, intptr_t value) {
    seen.emplace_back(event, value);
    return event == refuseAt ? kLoadAnswerSkip : 0;
  }
  static void Reset(int refuse = -1) {
    seen.clear();
    refuseAt = refuse;
  }
  static std::vector<int> Events() {
    std::vector<int> events;
    for (auto& [event, value] : seen) events.push_back(event);
    return events;
  }
};

class ReadExtension : public ::testing::Test {
 protected:
  // An ASSERT that fails here makes googletest skip the test body, so no test goes on with a
  // record that was not read.
  void SetUp() override {
    ASSERT_EQ(ReadImage(w::WriteTimetable(RichModel(23)).bytes, &record_), 0);
    EventLog::Reset();
  }

  // Each call reads into the same record_, so extensions attached earlier in a test are still
  // there. The reason is cleared first, so that it can only come from this read. skipTypes is a
  // bit mask with one bit per extension type, and the setCount of 3 comes back as the value of the
  // done event.
  int Read(const std::vector<uint8_t>& bytes, bool* attached, uint32_t skipTypes = 0) {
    ExtensionReadOptions options{.callback = EventLog::Callback,
                                 .skipTypes = skipTypes,
                                 .setCount = 3,
                                 .refusal = &refusal_};
    refusal_.clear();
    return ReadExtensionBytes(&record_, "x.ext", bytes.data(), bytes.size(), options, attached);
  }

  TimetableRecord record_;  // id 1, stations keyed 5457076 + 10 * i
  std::string refusal_;     // why the last read was refused
};

// Owner -1 fits any timetable and owner 1 is the id of record_, so these attach. Owners 2 and 0
// match neither, and the read ends with 0 and without a single event.
TEST_F(ReadExtension, OwnerAndTypeDecideSilently) {
  struct Case {
    ExtensionType type;
    int32_t owner;
    bool attached;
  };
  const Case cases[] = {
      {ExtensionType::kFares, -1, true},       {ExtensionType::kGis, 1, true},
      {ExtensionType::kStationKeys, -1, true}, {ExtensionType::kQMap, 1, true},
      {ExtensionType::kGis, 2, false},         {ExtensionType::kQMap, 0, false},
  };
  for (const Case& c : cases) {
    EventLog::Reset();
    // Starts as true so that the reader has to write false itself for a foreign extension.
    bool attached = true;
    EXPECT_EQ(Read(w::WriteExtension({.type = c.type, .owner_id = c.owner}).bytes, &attached), 0);
    EXPECT_EQ(attached, c.attached) << static_cast<int>(c.type) << " owner " << c.owner;
    if (!c.attached) {
      EXPECT_TRUE(EventLog::seen.empty());
    }
  }
  EXPECT_TRUE(record_.Fares && record_.Gis && record_.StationKeyExt && record_.QMap);
  // Four of the six cases attach; the two foreign files must not be listed.
  EXPECT_EQ(record_.LoadedExtensions.size(), 4u);

  // An unknown type and a skipped one are ignored before any event.
  EventLog::Reset();
  bool attached = true;
  w::WrittenFile gis = w::WriteExtension({.type = ExtensionType::kGis});
  EXPECT_EQ(Read(w::PatchU32(gis, 80, 6), &attached), 0);
  EXPECT_FALSE(attached);
  // This file is whole and has a known type. Only the bit 1u << ExtGis in the mask keeps it out.
  EXPECT_EQ(Read(gis.bytes, &attached, 1u << ExtGis), 0);
  EXPECT_FALSE(attached);
  EXPECT_TRUE(EventLog::seen.empty());
}

TEST_F(ReadExtension, EventsAndRefusalsByTheCallback) {
  w::WrittenFile keys = w::WriteExtension({.type = ExtensionType::kStationKeys});
  bool attached = false;
  ASSERT_EQ(Read(keys.bytes, &attached), 0);
  ASSERT_TRUE(attached);
  EXPECT_EQ(EventLog::Events(),
            (std::vector<int>{LoadEvExtFile, LoadEvExtType, LoadEvExtRead, LoadEvExtDone}));
  EXPECT_STREQ(reinterpret_cast<const char*>(EventLog::seen[0].second), "x.ext");
  EXPECT_EQ(EventLog::seen[1].second, ExtStationKeys);
  // The read event hands out the address of the image. It has to be the same memory that the
  // record holds afterwards, not a temporary copy.
  EXPECT_EQ(EventLog::seen[2].second,
            reinterpret_cast<intptr_t>(record_.StationKeyExt->File.Image.get()));
  // The setCount that Read passed in its options.
  EXPECT_EQ(EventLog::seen[3].second, 3);

  for (int refuse : {LoadEvExtFile, LoadEvExtType, LoadEvExtRead}) {
    // A fresh record per round: record_ already holds station keys from the read above, which
    // would hide whether a refused file left something behind.
    TimetableRecord fresh;
    ASSERT_EQ(ReadImage(w::WriteTimetable(RichModel(23)).bytes, &fresh), 0);
    EventLog::Reset(refuse);
    ExtensionReadOptions options{.callback = EventLog::Callback};
    EXPECT_EQ(ReadExtensionBytes(&fresh, "x.ext", keys.bytes.data(), keys.bytes.size(), options,
                                 &attached),
              0);
    EXPECT_FALSE(attached) << refuse;
    EXPECT_FALSE(fresh.StationKeyExt) << refuse;
    // The refused event is the last one raised, so a skip at the type event, for example, means
    // that neither the read event nor the done event follows. The skip still counts as success,
    // with return value 0.
    EXPECT_EQ(EventLog::seen.back().first, refuse);
  }
}

TEST_F(ReadExtension, FromAFileWithProgressOnRequest) {
  w::WrittenFile qmap = w::WriteExtension({.type = ExtensionType::kQMap});
  std::string path = SaveTemp(qmap.bytes, "map.qom");
  EventLog::Reset();
  // A lambda without captures converts to the plain callback type, which is why it writes to the
  // static log. Its answer to the file event is what switches progress events on.
  auto progress = [](int event, intptr_t value) -> intptr_t {
    EventLog::seen.emplace_back(event, value);
    return event == LoadEvExtFile ? kLoadAnswerProgress : 0;
  };
  bool attached = false;
  ASSERT_EQ(ReadExtensionFile(&record_, path.c_str(), {.callback = progress}, &attached), 0);
  EXPECT_TRUE(attached);
  EXPECT_EQ(record_.LoadedExtensions, std::vector<std::string>{path});
  EXPECT_EQ(EventLog::seen.front().first, LoadEvExtFile);
  // 1000 is the progress value of a completely read file. The braces give the pair the element
  // types of the log, so that find compares like with like.
  EXPECT_NE(std::find(EventLog::seen.begin(), EventLog::seen.end(),
                      std::make_pair(int{LoadEvProgress}, intptr_t{1000})),
            EventLog::seen.end());

  // An unopenable file is silent; a path too long for the system is error 1.
  EXPECT_EQ(ReadExtensionFile(&record_, (path + ".none").c_str(), {}, &attached), 0);
  EXPECT_FALSE(attached);
  // PATH_MAX counts the closing NUL, so a path of PATH_MAX characters is already one byte too
  // long.
  std::string tooLong(PATH_MAX, 'x');
  EXPECT_EQ(ReadExtensionFile(&record_, tooLong.c_str(), {}, &attached), ErrOpenDataFile);
  std::remove(path.c_str());
}

TEST_F(ReadExtension, BadSignatureTruncationAndAbsurdSizesAreError25) {
  for (ExtensionType type : {ExtensionType::kFares, ExtensionType::kGis,
                             ExtensionType::kStationKeys, ExtensionType::kQMap}) {
    w::WrittenFile file = w::WriteExtension({.type = type, .station_key_sets = 2});
    bool attached = true;
    EXPECT_EQ(Read(w::BreakSignature(file), &attached), ErrExtensionHeader);
    EXPECT_EQ(refusal_, "frame or signature");
    for (const w::Mark& section : file.sections) {
      if (section.name == "Header" || section.name == "Frame") continue;
      // With a fresh CRC only the missing contents can give the cut away; without one the end of
      // the file is wrong as well.
      for (bool reseal : {true, false}) {
        if (reseal && section.name == "Crc") continue;  // whole again
        EXPECT_EQ(Read(w::TruncateAt(file, section.name, reseal), &attached), ErrExtensionHeader)
            << static_cast<int>(type) << " cut at " << section.name;
        EXPECT_FALSE(attached);
      }
    }
    for (const w::Mark& array : file.arrays) {
      // 0x7FFFFFF0 is still positive as a signed 32-bit number, so a check for negative sizes
      // alone would let it through.
      EXPECT_EQ(Read(w::PatchU32(file, array.offset, 0x7FFFFFF0), &attached), ErrExtensionHeader)
          << static_cast<int>(type) << " " << array.name;
      EXPECT_FALSE(refusal_.empty());
      // Cut right before the array, with a fresh CRC after the cut.
      std::vector<uint8_t> cut(file.bytes.begin(), file.bytes.begin() + array.offset);
      // Makes room for the trailer first, because Reseal writes the CRC into bytes that are
      // already there.
      cut.insert(cut.end(), kExtensionCrcBytes, 0);
      w::Reseal(cut);
      EXPECT_EQ(Read(cut, &attached), ErrExtensionHeader)
          << static_cast<int>(type) << " cut before " << array.name;
    }
  }
  // All reads above went into this one record, so a single refused file that left a part behind
  // would show here.
  EXPECT_FALSE(record_.Fares || record_.Gis || record_.StationKeyExt || record_.QMap);
  EXPECT_TRUE(record_.LoadedExtensions.empty());
}

TEST_F(ReadExtension, GisExtentAndStationPoints) {
  std::vector<uint8_t> bytes = GisFile();
  bool attached = false;
  ASSERT_EQ(Read(bytes, &attached), 0);
  ASSERT_TRUE(attached);
  const GisData& gis = *record_.Gis;
  EXPECT_EQ(gis.MapId, 7u);
  // x from -50 to 100, y from -30 to 80; layer array 1 does not count.
  EXPECT_EQ(gis.Extent, (std::array<int32_t, 4>{-50, 100, -30, 80}));
  // A station's entry is its point's index plus one, with 0 for none; a point's entry is the plain
  // station index, with -1 for none. Station 1 has entry 1, which is point 0, and point 0 names
  // station 1 in return. Stations 0 and 3 have no point, and point 2 has no station.
  EXPECT_EQ(gis.StationPoint, (std::vector<int32_t>{0, 1, 2, 0}));
  EXPECT_EQ(gis.PointStation, (std::vector<int32_t>{1, 2, -1}));
  EXPECT_EQ(gis.Layers[1][0].LabelTexts, (std::vector<std::string_view>{"Beroun", ""}));
  EXPECT_EQ(PoolString(gis.LayerNames, 0), Cp("Železnice"));
  // The stored points keep their keys: derived values live beside the image.
  EXPECT_EQ(std::memcmp(gis.File.Image.get(), bytes.data(), bytes.size()), 0);

  // Without key order no station claims a point, and the points keep their
  // stored keys.
  w::TimetableModel unkeyed = RichModel(23);
  // Without station keys there is nothing to match the points' keys against.
  unkeyed.write_station_keys = false;
  TimetableRecord plain;
  ASSERT_EQ(ReadImage(w::WriteTimetable(unkeyed).bytes, &plain), 0);
  ExtensionReadOptions options{};
  ASSERT_EQ(ReadExtensionBytes(&plain, "x.ext", bytes.data(), bytes.size(), options, &attached), 0);
  ASSERT_TRUE(attached);
  EXPECT_EQ(plain.Gis->StationPoint, (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_TRUE(plain.Gis->PointStation.empty());

  // A label text that runs into the trailer is a damaged file.
  std::vector<uint8_t> cut = GisFile();
  auto at = std::search(cut.begin(), cut.end(), std::begin("Beroun"), std::end("Beroun"));
  ASSERT_NE(at, cut.end());
  cut.erase(at + 6, cut.end());  // drop the NUL and the rest
  cut.insert(cut.end(), kExtensionCrcBytes, 0);
  // The checksum is renewed so that the refusal cannot be put down to it.
  w::Reseal(cut);
  EXPECT_EQ(Read(cut, &attached), ErrExtensionHeader);
}

TEST_F(ReadExtension, QMapCoordinateIndex) {
  bool attached = false;
  ASSERT_EQ(Read(QMapFile(2), &attached), 0);
  ASSERT_TRUE(attached);
  const QMapData& q = *record_.QMap;
  // Again index plus one, with 0 for none: station 0 has record 0 and station 2 has record 2.
  // Records 0 and 1 both name station 0, which keeps the first of them. Record 3 has a key that no
  // station has, and its entry is that key negated.
  EXPECT_EQ(q.StationCoor, (std::vector<int32_t>{1, 0, 3, 0}));
  EXPECT_EQ(q.CoorStation, (std::vector<int32_t>{0, 0, 2, -8888888}));
  EXPECT_EQ(q.Coors.Field<int32_t>(3, 0), 8888888);  // the image keeps the key

  // Dropped so that the last check speaks of the second read and not of the first.
  record_.QMap.reset();
  EXPECT_EQ(Read(QMapFile(9), &attached), ErrExtensionHeader);
  EXPECT_EQ(refusal_, "arc target out of range");
  EXPECT_FALSE(record_.QMap);
}

// Per coordinate record its first node, and the path nodes by cells.
TEST_F(ReadExtension, QMapNetworkIndexes) {
  w::QMapModel q = QMapContent(2);
  q.nodes = {{{1, 2}, 2, {}},          {{0, 3}, -1, {{2, 1}}}, {{1, 2}, 0, {}},
             {{10, 3}, -1, {{1, 10}}}, {{3, 4}, 2, {}},        {{NAN, 3}, -1, {}}};
  bool attached = false;
  ASSERT_EQ(Read(w::WriteExtension({.type = ExtensionType::kQMap, .qmap = q}).bytes, &attached), 0);
  ASSERT_TRUE(attached);
  const QMapData& data = *record_.QMap;
  // Nodes 0 and 4 both name record 2, and the first one, 0, is kept. Node 2 names record 0. No
  // node names records 1 and 3, hence -1.
  EXPECT_EQ(data.CoorNode, (std::vector<int32_t>{2, -1, 0, -1}));
  ASSERT_GT(data.NodeGrid.Columns, 0);
  // Node 5 has NaN as its x, so it falls in no cell. It is kept apart and handed out with every
  // answer of the grid.
  EXPECT_EQ(data.NodeGrid.Loose, std::vector<int32_t>{5});
  std::vector<int32_t> near;
  // Nodes near the point, maybe with some more of the same cells.
  ASSERT_TRUE(QMapNodesNear(data.NodeGrid, 0, 3, 1, near));
  // Node 1 lies exactly on the point, and node 5 is the loose one.
  for (int32_t node : {1, 5})
    EXPECT_NE(std::find(near.begin(), near.end(), node), near.end()) << node;

  // A file of no network has neither.
  record_.QMap.reset();
  ASSERT_EQ(Read(QMapFile(2), &attached), 0);
  EXPECT_EQ(record_.QMap->CoorNode, (std::vector<int32_t>(4, -1)));
  EXPECT_EQ(record_.QMap->NodeGrid.Columns, 0);
}

// The queries read the arc, neighbour, node and edge indexes unasked: a file
// that leaves one empty while it has items to index is damaged, not a file
// without them.
TEST_F(ReadExtension, QMapIndexesLeftEmpty) {
  w::QMapModel q = QMapContent(2);
  q.nodes = {{{0, 3}, -1, {{1, 10}, {2, 1}}}, {{10, 3}, -1, {{0, 10}}}, {{1, 2}, 0, {}}};
  const w::WrittenFile file = w::WriteExtension({.type = ExtensionType::kQMap, .qmap = q});
  bool attached = false;
  ASSERT_EQ(Read(file.bytes, &attached), 0);
  ASSERT_TRUE(attached);
  struct Case {
    char const* array;
    size_t count;  // of its 4-byte elements
    char const* refusal;
  };
  const Case cases[] = {{"QMap/arc index", 5, "arc index"},
                        {"QMap/neighbour index", 2, "neighbour index"},
                        {"QMap/node coor", 3, "node coordinates"},
                        {"QMap/edge index", 4, "edge index"}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.array);
    std::vector<uint8_t> bytes = file.bytes;
    const size_t at = file.ArrayOffset(c.array);
    // Guards the erase below: with another count it would cut out the wrong bytes. Behind the byte
    // size stand the count and the elements, so 5 elements make 4 + 20 = 24 bytes to remove.
    ASSERT_EQ(LoadLE<uint32_t>(bytes.data() + at + 4), c.count);
    // An empty array is its zero byte size alone.
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                bytes.begin() + static_cast<std::ptrdiff_t>(at + 8 + 4 * c.count));
    StoreLE<uint32_t>(bytes.data() + at, 0);
    w::Reseal(bytes);
    record_.QMap.reset();
    EXPECT_EQ(Read(bytes, &attached), ErrExtensionHeader);
    EXPECT_EQ(refusal_, c.refusal);
    EXPECT_FALSE(record_.QMap);
  }
}

TEST_F(ReadExtension, FareArcMarksAndOwnerBits) {
  bool attached = false;
  ASSERT_EQ(Read(WithBody(ExtensionType::kFares, FareBody()), &attached), 0);
  ASSERT_TRUE(attached);
  const FareData& fares = *record_.Fares;
  // Arcs 0 (0 -> 1) and 1 (1 -> 0) lie inside the area; the others do not.
  EXPECT_EQ(fares.ArcMarks, (std::vector<uint8_t>{7, 7, 0, 0, 0}));
  ASSERT_EQ(fares.OwnerBits.size(), 2u);
  // The lowest bit of the single byte is set. A rule without owners gets an empty list instead of
  // a list of zero bits.
  EXPECT_EQ(fares.OwnerBits[0], std::vector<uint8_t>{1});
  EXPECT_TRUE(fares.OwnerBits[1].empty());  // the second rule names no owner
}

// Text without tags comes back unchanged, and tagged fields are joined with "; ". Where {OD} is
// given, the {OC} text is not shown, and the text after an unknown tag is dropped.
TEST(OwnerDisplayText, FieldsInTheirOrder) {
  EXPECT_EQ(OwnerDisplayText("Plain carrier"), "Plain carrier");
  EXPECT_EQ(OwnerDisplayText("{ON}CD{OF}Ceske drahy{OT}Praha"), "CD; Ceske drahy; Praha");
  EXPECT_EQ(OwnerDisplayText("{OD}Dopravce{OC}Firma"), "Dopravce");
  EXPECT_EQ(OwnerDisplayText("{OC}Firma{XX}ignored"), "Firma");
}

}  // namespace
}  // namespace qo::test
