/*
 * Reads timetable images into a TimetableRecord and checks both sides of the reader: what a good
 * file yields in each format version from 0 to 23, and how a damaged one is refused. Nearly all
 * images start as the rich model run through the project's writer, whose marks for sections and
 * arrays tell the tests where to patch or cut. A good read keeps the image byte for byte, so
 * converted values must live beside it. A refused read returns ErrDataFileHeader, names the check
 * that failed where the caller asks for it, and leaves the record empty.
 */
#include "load/read_timetable.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/crc32.h"
#include "frame/error_codes.h"
#include "load/timetable_checks.h"
#include "kernel/load/load_test_support.h"

namespace qo::test {
namespace {

// The image must stay exactly as read: same bytes, trailer CRC still valid.
void ExpectImageUntouched(const TimetableRecord& t, const std::vector<uint8_t>& bytes) {
  // Has to be an ASSERT: with a shorter image the comparison below would run past its end.
  ASSERT_EQ(static_cast<size_t>(t.ImageSize()), bytes.size());
  EXPECT_EQ(std::memcmp(t.ImageBytes(), bytes.data(), bytes.size()), 0);
  size_t size = bytes.size();
  // The last four bytes hold the CRC of everything before them, in little-endian order.
  EXPECT_EQ(ComputeCrc32(t.ImageBytes(), size - 4), LoadLE<uint32_t>(t.ImageBytes() + size - 4));
}

// The parameter is the format version to write and read back.
class EveryFormatVersion : public ::testing::TestWithParam<uint32_t> {};

TEST_P(EveryFormatVersion, ReadsToTheTrailerAndKeepsTheModel) {
  const uint32_t v = GetParam();
  w::WrittenFile file = w::WriteTimetable(RichModel(v));
  TimetableRecord t;
  ASSERT_EQ(ReadImage(file.bytes, &t), 0);

  // The sections end exactly where the description block (or the trailer) starts.
  EXPECT_EQ(t.BodyEnd, file.SectionOffset(v >= 2 ? "Description" : "Trailer"));
  ExpectImageUntouched(t, file.bytes);

  EXPECT_EQ(t.FormatVersion, v);
  EXPECT_EQ(t.Kind, 1);
  EXPECT_EQ(t.Area, 2);
  EXPECT_EQ(t.LanguageLetters, "CE");
  EXPECT_EQ(PoolString(t.NamePool, 1), "Sample timetable");
  EXPECT_EQ(t.StationCount, 4u);
  EXPECT_EQ(PoolString(t.StationNames, 2), Cp("Plzeň hl.n."));
  // Station keys in the rich model start at 5457076 and go up by 10, so station 3 has 5457076 +
  // 30.
  EXPECT_EQ(t.StationKeys[3], 5457106);
  EXPECT_EQ(t.TrainCount, 3u);
  EXPECT_EQ(t.MaxTrainStops, 4u);
  EXPECT_EQ(t.MainNumbers.Values[1], 1236);
  // A train number is either stored as it is, like 1236, or is a text. A text is stored as the
  // complement of its index in the pool, so text 0 is stored as -1 and ~ turns it back.
  EXPECT_EQ(PoolString(t.MainNumbers.Texts, ~t.MainNumbers.Values[2]), "Ex 7");
  EXPECT_EQ(t.HasStationTypeBit10, 1u);
  ASSERT_EQ(t.VirtLists.size(), 2u);
  EXPECT_EQ(PoolString(t.VirtLists[0].Names[1], 0), "Towns");
  // One entry per day with both ends included: the day numbers differ by 364, and 365 entries are
  // expected.
  EXPECT_EQ(t.RunningDayCalendar.size(),
            size_t{w::DayNumberOf(2025, 12, 31)} - w::DayNumberOf(2025, 1, 1) + 1);

  // From here on each field came with a certain format version. In an older file it must stay zero
  // or empty and not pick up bytes of the sections that follow.
  EXPECT_EQ(t.Version1SearchDefaults[0], v >= 1 ? 5u : 0u);
  EXPECT_EQ(t.LinkRecords.size(), v >= 3 ? 1u : 0u);
  EXPECT_EQ(t.Holidays.size(), v >= 3 ? t.RunningDayCalendar.size() : 0u);
  EXPECT_EQ(t.ZoneLines.size(), v >= 4 ? 1 : 0);
  EXPECT_EQ(t.TownKey, v >= 5 ? 77u : 0u);
  EXPECT_EQ(t.HourlyChangeTimes.size(), v >= 8 ? 24 : 0);
  EXPECT_EQ(t.CodeCount, v >= 12 ? 1 : 0);
  EXPECT_EQ(t.MergeKind, v >= 15 ? 2 : 0);
  EXPECT_EQ(t.StopFlagMask, v >= 23 ? 0x100u : 0u);

  std::string_view description;
  uint32_t value;
  // Below version 2 the call returns false, and the description is only looked at when it returned
  // true.
  EXPECT_EQ(ReadDescriptionBlock(t, &description, &value), v >= 2);
  if (v >= 2) {
    EXPECT_EQ(description, "Test timetable");
  }
}

// Range leaves out its end, so the versions run from 0 to 23. Version 24 is among the damaged
// files below.
INSTANTIATE_TEST_SUITE_P(Versions, EveryFormatVersion, ::testing::Range(0u, 24u));

TEST(ReadTimetable, RenumbersLocalVirtualListTypesOnly) {
  struct Case {
    uint32_t stored;
    uint8_t kind, area;
    int32_t expected;
  };
  // Types 4 to 999 are local to a timetable and become kind * 100000 + area * 1000 + type: type 5
  // with kind 1 and area 2 gives 100000 + 2000 + 5 = 102005. The neighbours 3 and 1000 on both
  // sides of that range stay as they are.
  const Case cases[] = {
      {5, 1, 2, 102005}, {3, 1, 2, 3}, {1000, 1, 2, 1000}, {4, 3, 0, 300004}, {999, 4, 255, 655999},
  };
  for (const Case& c : cases) {
    w::TimetableModel m = RichModel(23);
    m.kind = c.kind;
    m.area = c.area;
    m.virtual_lists[1].type = c.stored;
    w::WrittenFile file = w::WriteTimetable(m);
    TimetableRecord t;
    ASSERT_EQ(ReadImage(file.bytes, &t), 0) << c.stored;
    EXPECT_EQ(t.VirtLists[1].Type, c.expected) << c.stored;
    // The number from the file is kept next to the converted one, and the image itself is not
    // rewritten.
    EXPECT_EQ(t.VirtLists[1].StoredType, static_cast<int32_t>(c.stored));
    ExpectImageUntouched(t, file.bytes);
  }
}

TEST(ReadTimetable, TimeShiftsAsOneValueOrAsPerStationLists) {
  w::TimetableModel m = RichModel(23);
  m.stations[3].time_shift = -60;
  TimetableRecord single;
  ASSERT_EQ(ReadImage(w::WriteTimetable(m).bytes, &single), 0);
  // As long as each station has at most one shift, the record holds a plain array with one value
  // per station.
  ASSERT_EQ(single.StationTimeShifts.size(), 4);
  EXPECT_EQ(single.StationTimeShifts[3], -60);
  EXPECT_TRUE(single.StationShiftLists.empty());

  // One station with a list is enough to change the form for all four: the plain array is then
  // empty, and each station has its own list.
  m.stations[3].time_shift_list = {{.limit = 0, .shift = -60}, {.limit = 40000, .shift = 0}};
  TimetableRecord lists;
  ASSERT_EQ(ReadImage(w::WriteTimetable(m).bytes, &lists), 0);
  EXPECT_TRUE(lists.StationTimeShifts.empty());
  ASSERT_EQ(lists.StationShiftLists.size(), 4u);
  const RecordArray& entries = lists.StationShiftLists[3];
  ASSERT_EQ(entries.size(), 2);
  // An entry has its limit as 32 bits at byte 0 and its shift as 16 bits at byte 4. The first
  // argument of Field is the entry, the second the byte within it.
  EXPECT_EQ(entries.Field<int32_t>(1, 0), 40000);
  EXPECT_EQ(entries.Field<int16_t>(0, 4), -60);
}

TEST(ReadTimetable, SharedPatternsAndEventsLeftToTheLoader) {
  w::WrittenFile file = w::WriteTimetable(
      RichModel(23), {.share_stop_patterns = true, .write_station_events = false});
  TimetableRecord t;
  ASSERT_EQ(ReadImage(file.bytes, &t), 0);
  // Trains 0 and 1 are one pattern shifted by an hour.
  EXPECT_GT(t.TrainStopOffsets.size(), static_cast<int32_t>(t.TrainCount) + 1);
  // The stops are counted in the pattern that a train refers to, not in the single word of its
  // reference.
  EXPECT_EQ(t.MaxTrainStops, 4u);
  EXPECT_TRUE(t.StationEvents.empty());
  // The offsets are there even without events: one per station plus the closing one, 4 + 1.
  EXPECT_EQ(t.StationEventOffsets.size(), 5);
}

TEST(ReadTimetable, TrainsWithoutStoredDistances) {
  w::TimetableModel m = RichModel(23);
  for (w::Train& train : m.trains)
    for (w::Stop& stop : train.stops) stop.distance.reset();
  TimetableRecord t;
  ASSERT_EQ(ReadImage(w::WriteTimetable(m).bytes, &t), 0);
  EXPECT_EQ(t.HasDistances, 0u);
  EXPECT_TRUE(t.DistanceOffsets.empty());
  EXPECT_TRUE(t.DistanceWorkBuffer.empty());
}

TEST(ReadTimetable, FilesPathsAndChecksum) {
  w::WrittenFile file = w::WriteTimetable(RichModel(23));
  std::string path = SaveTemp(file.bytes, "good.qo");
  TimetableRecord t;
  uint32_t id = 0;
  // The probe is asked for nothing but the id, and it takes no record to fill.
  EXPECT_EQ(ProbeTimetableFile(path.c_str(), &id), 0);
  EXPECT_EQ(id, 1u);
  ASSERT_EQ(ReadTimetableFile(path.c_str(), nullptr, &t), 0);
  EXPECT_EQ(t.FilePath, path);
  EXPECT_EQ(t.StationCount, 4u);

  // The reader never checks the CRC: that is QoVerifyCrc's business.
  TimetableRecord unchecked;
  EXPECT_EQ(ReadImage(w::BreakCrc(file), &unchecked), 0);

  TimetableRecord none;
  // Unlike an extension file, a timetable file that cannot be opened is an error.
  EXPECT_EQ(ReadTimetableFile((path + ".missing").c_str(), nullptr, &none), ErrOpenDataFile);
  std::string tooLong = ::testing::TempDir() + std::string(PATH_MAX, 'x');
  EXPECT_EQ(ProbeTimetableFile(tooLong.c_str(), &id), ErrOpenDataFile);
  EXPECT_EQ(ReadTimetableFile(tooLong.c_str(), nullptr, &none), ErrOpenDataFile);
  std::string unsigned_ = SaveTemp(w::BreakSignature(file), "unsigned.qo");
  EXPECT_EQ(ProbeTimetableFile(unsigned_.c_str(), &id), ErrDataFileHeader);
  EXPECT_EQ(ReadTimetableFile(unsigned_.c_str(), nullptr, &none), ErrDataFileHeader);
  std::remove(path.c_str());
  std::remove(unsigned_.c_str());
}

TEST(ReadTimetable, ProgressInTenthsWhenAsked) {
  // Static because a lambda used as callback cannot capture. It is cleared because it would keep
  // its values if the test ran again in the same process.
  static std::vector<intptr_t> seen;
  seen.clear();
  std::string path = SaveTemp(w::WriteTimetable(RichModel(23)).bytes, "progress.qo");
  TimetableRecord t;
  auto callback = [](int event, intptr_t value) -> intptr_t {
    if (event == LoadEvProgress) seen.push_back(value);
    return 0;
  };
  // The second argument asks for progress; here it does not depend on an answer of the callback.
  ASSERT_EQ(ReadTimetableImage(path.c_str(), true, callback, &t), 0);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen.front(), 0);
  EXPECT_EQ(seen.back(), 1000);
  // Steps of 100 from 0 to 1000 make 11 values, so the limit leaves room for one more.
  EXPECT_LE(seen.size(), 12u);
  std::remove(path.c_str());
}

// A file padded far past its trailer (here sparse, to two gigabytes) is
// refused on what its header and trailer say, before the whole of it is
// read: no progress, nothing held.
TEST(ReadTimetable, APaddedFileIsRefusedBeforeItIsRead) {
  static std::vector<intptr_t> seen;
  seen.clear();
  std::string path = SaveTemp(w::WriteTimetable(RichModel(23)).bytes, "padded.qo");
  // The added part reads as zeros, so what stands at the new end of the file is no longer the
  // trailer that was written.
  std::filesystem::resize_file(path, std::uintmax_t{INT32_MAX});
  TimetableRecord t;
  auto callback = [](int event, intptr_t value) -> intptr_t {
    if (event == LoadEvProgress) seen.push_back(value);
    return 0;
  };
  EXPECT_EQ(ReadTimetableImage(path.c_str(), true, callback, &t), ErrDataFileHeader);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(t.ImageBytes(), nullptr);
  std::remove(path.c_str());
}

// Damage the reader must refuse with error 2, leaving nothing taken, and
// the check that refuses it.
struct Damage {
  // Becomes part of the googletest name, so it must be unique and made of letters, digits and
  // underscores only.
  const char* name;
  const char* refusal;
  // Gets the good file and returns damaged bytes. An entry that needs another layout ignores its
  // argument and writes its own file.
  std::function<std::vector<uint8_t>(const w::WrittenFile&)> apply;
};

// An array starts with its byte size and its count, four bytes each, so the data begins at 8. The
// last argument counts bytes, not elements: 4 is the second element of an array of 32-bit offsets.
size_t Element(const w::WrittenFile& f, const char* array, size_t byteInData) {
  return f.ArrayOffset(array) + 8 + byteInData;
}

// The numbers are little-endian, so patching a high byte throws a value far out: 0x10 in byte 1 of
// StationsByKey makes the first entry at least 0x1000 = 4096. The entries named EqualsCount test
// the edge instead: byte 2 set to 4 makes the second entry 4, where the four stations end at 3. In
// a stop word byte 1 belongs to the minute, where 0x07 gives at least 1792, beyond the 1440
// minutes of a day, and bytes 2 and 3 hold the station.
const Damage kDamages[] = {
    {"Signature", "signature", [](auto& f) { return w::BreakSignature(f); }},
    {"VersionAbove23", "header: format version", [](auto& f) { return w::PatchU32(f, 70, 24); }},
    {"LanguageCountAbsurd", "header: past the end",
     [](auto& f) { return w::PatchU32(f, 100, 0x7FFFFFFF); }},
    {"StationCountAbsurd", "stations: station count",
     [](auto& f) { return w::PatchU32(f, f.SectionOffset("StationCount"), 0xFFFFFF); }},
    {"StationCountOffByOne", "station arrays not one per station",
     [](auto& f) { return w::PatchU32(f, f.SectionOffset("StationCount"), 5); }},
    {"ArraySizeBeyondFile", "stations: array element size",
     [](auto& f) { return w::PatchU32(f, f.ArrayOffset("StationKeys"), 0x7FFFFFF0); }},
    {"ArraySizeNegative", "stations: array size negative",
     [](auto& f) { return w::PatchU32(f, f.ArrayOffset("StationKeys"), 0x80000000); }},
    {"CountZeroWithBytes", "stations: array count not positive",
     [](auto& f) { return w::PatchU32(f, f.ArrayOffset("StationKeys") + 4, 0); }},
    {"SizeNotMultipleOfCount", "stations: array size not whole elements",
     [](auto& f) { return w::PatchU32(f, f.ArrayOffset("StationKeys") + 4, 3); }},
    {"WrongElementSize", "stations: array element size",
     [](auto& f) { return w::PatchU32(f, f.ArrayOffset("StationKeys") + 4, 8); }},
    {"PoolOffsetPastCharacters", "stations: pool offsets going down",
     [](auto& f) { return w::PatchU32(f, Element(f, "StationNames/offsets", 4), 0x7FFF); }},
    {"StationByKeyOutOfRange", "station by key out of range",
     [](auto& f) { return w::PatchU8(f, Element(f, "StationsByKey", 1), 0x10); }},
    {"StationByKeyEqualsCount", "station by key out of range",
     [](auto& f) { return w::PatchU8(f, Element(f, "StationsByKey", 2), 4); }},
    {"RegionOutOfRange", "station region out of range",
     [](auto& f) { return w::PatchU8(f, Element(f, "StationRegions", 0), 7); }},
    {"RegionEqualsCount", "station region out of range",
     [](auto& f) { return w::PatchU8(f, Element(f, "StationRegions", 0), 1); }},
    {"EventOffsetsNotWholeEvents", "station event offsets",
     [](auto& f) { return w::PatchU32(f, Element(f, "StationEventOffsets", 4), 7); }},
    {"StationCountAboveEventOffsetsWithoutEvents", "station arrays not one per station",
     [](auto&) {
       // Without stored events the event offsets are the only per-station
       // array whose last entry a check reads; it has to be read after its
       // size is confirmed against the station count.
       const w::WrittenFile f = w::WriteTimetable(RichModel(23), {.write_station_events = false});
       // The count goes from four to five, which calls for six event offsets where the file holds
       // five. Reading the last one before the size check would go past the array.
       const size_t at = f.SectionOffset("StationCount");
       return w::PatchU32(f, at, LoadLE<uint32_t>(f.bytes.data() + at) + 1);
     }},
    {"EventTrainOutOfRange", "station event train out of range",
     [](auto& f) { return w::PatchU8(f, Element(f, "StationEvents", 4), 0x7F); }},
    {"ArcOffsetsPastArcs", "arc offsets",
     [](auto& f) { return w::PatchU32(f, Element(f, "ArcOffsets", 4), 100); }},
    {"ArcStationOutOfRange", "arc stations",
     [](auto& f) { return w::PatchU8(f, Element(f, "ArcStations", 1), 0x10); }},
    {"TransferStationOutOfRange", "transfer stations",
     [](auto& f) { return w::PatchU8(f, Element(f, "TransferStations", 0), 9); }},
    {"VirtualListCountAbsurd", "virtual lists: count larger than the image",
     [](auto& f) { return w::PatchU32(f, f.SectionOffset("VirtualLists"), 0xFFFFFFF); }},
    {"ListItemStationOutOfRange", "virtual list station out of range",
     [](auto& f) { return w::PatchU8(f, Element(f, "VirtualList/0/stations", 1), 0x10); }},
    {"ListRangesPastStations", "virtual list station ranges",
     [](auto& f) { return w::PatchU32(f, Element(f, "VirtualList/0/ranges", 8), 50); }},
    {"TrainCountAbsurd", "trains: train count",
     [](auto& f) { return w::PatchU32(f, f.SectionOffset("TrainCount"), 0x7FFFFFF0); }},
    {"TrainCountOffByOne", "stop offsets fewer than trains",
     [](auto& f) { return w::PatchU32(f, f.SectionOffset("TrainCount"), 4); }},
    {"MaxTrainStopsBelowLongest", "longest train above MaxTrainStops",
     [](auto& f) { return w::PatchU32(f, f.SectionOffset("TrainCount") + 4, 3); }},
    {"MaxTrainStopsAbsurd", "MaxTrainStops above the stop words",
     [](auto& f) { return w::PatchU32(f, f.SectionOffset("TrainCount") + 4, 0x40000000); }},
    {"StopOffsetsPastData", "stop offsets",
     [](auto& f) { return w::PatchU32(f, Element(f, "TrainStops/offsets", 4), 0x10000); }},
    {"StopOffsetInsideWord", "stop offsets",
     [](auto& f) { return w::PatchU32(f, Element(f, "TrainStops/offsets", 4), 15); }},
    {"StopOffsetsGoingDown", "stop offsets",
     [](auto& f) {
       // The second offset ends up four bytes above the third, so the range between them has a
       // negative length. Both are whole words within the data, so only their order is wrong.
       const uint32_t third =
           LoadLE<uint32_t>(f.bytes.data() + Element(f, "TrainStops/offsets", 8));
       return w::PatchU32(f, Element(f, "TrainStops/offsets", 4), third + 4);
     }},
    {"StopOffsetOneWordPastData", "stop offsets",
     [](auto& f) {
       const size_t offsets = f.ArrayOffset("TrainStops/offsets");
       const uint32_t count = LoadLE<uint32_t>(f.bytes.data() + offsets + 4);
       const uint32_t bytes = LoadLE<uint32_t>(f.bytes.data() + f.ArrayOffset("TrainStops/words"));
       // Sets the last offset, at index count - 1, one whole word past the data. It is still a
       // multiple of four and still ascending, so only the comparison with the data size can catch
       // it.
       return w::PatchU32(f, offsets + 8 + 4 * (count - 1), bytes + 4);
     }},
    {"PatternOnePastTheLast", "stop pattern reference out of range",
     [](auto&) {
       // The trains that share a pattern name the one past the last, with
       // two loose words after the last range, so that a range past the end
       // would still look like a list of stops.
       const w::WrittenFile f = w::WriteTimetable(RichModel(23), {.share_stop_patterns = true});
       const size_t offsets = f.ArrayOffset("TrainStops/offsets");
       const size_t words = f.ArrayOffset("TrainStops/words") + 8;
       const uint32_t trains = LoadLE<uint32_t>(f.bytes.data() + f.SectionOffset("TrainCount"));
       // There is one offset more than there are ranges. The first ranges belong to the trains,
       // the rest to the patterns.
       const uint32_t ranges = LoadLE<uint32_t>(f.bytes.data() + offsets + 4) - 1;
       std::vector<uint8_t> bytes = f.bytes;
       auto offset = [&](uint32_t i) {
         return LoadLE<uint32_t>(bytes.data() + offsets + 8 + 4 * i);
       };
       // Pulls the end of the last range back by 8 bytes, which leaves the two loose words.
       StoreLE<uint32_t>(bytes.data() + offsets + 8 + 4 * ranges, offset(ranges) - 8);
       int references = 0;
       for (uint32_t t = 0; t < trains; ++t) {
         // A range of 4 bytes is a single word, which is a reference to a pattern; longer ranges
         // are lists of stops and stay untouched.
         if (offset(t + 1) - offset(t) != 4) continue;
         ++references;
         uint8_t* ref = bytes.data() + words + offset(t);
         StoreLE<uint16_t>(ref, LoadLE<uint16_t>(ref) & 0x0FFF);
         // Patterns count from 0, so their number is the first invalid reference. With three
         // trains and four ranges there is one pattern, and the reference becomes 1 where only 0
         // exists.
         StoreLE<uint16_t>(ref + 2, static_cast<uint16_t>(ranges - trains));
       }
       // Makes sure that the file really has shared patterns; otherwise nothing would have been
       // damaged.
       EXPECT_GT(references, 0);
       w::Reseal(bytes);
       return bytes;
     }},
    {"StopStationOutOfRange", "stop station out of range",
     [](auto& f) { return w::PatchU8(f, Element(f, "TrainStops/words", 3), 0x40); }},
    {"StopStationEqualsCount", "stop station out of range",
     [](auto& f) { return w::PatchU8(f, Element(f, "TrainStops/words", 2), 4); }},
    {"StopMinuteBeyondDay", "stop minute beyond the day",
     [](auto& f) { return w::PatchU8(f, Element(f, "TrainStops/words", 1), 0x07); }},
    {"UnsafeNumberFormat", "unsafe number format",
     [](auto& f) { return w::PatchU8(f, f.SectionOffset("MainNumbers") + 13, 'n'); }},
    {"RemarkGroupOutOfRange", "general remark group out of range",
     [](auto& f) { return w::PatchU8(f, Element(f, "GeneralRemarks/groups", 0), 0x7F); }},
    {"CalendarClassOutOfRange", "calendar class out of range",
     [](auto& f) { return w::PatchU8(f, Element(f, "Calendar/classes", 0), 0x7F); }},
    {"CalendarClassNegative", "calendar class out of range",
     [](auto& f) { return w::PatchU8(f, Element(f, "Calendar/classes", 1), 0x80); }},
    {"RemarkRowStationOutOfRange", "station remark row station out of range",
     [](auto& f) { return w::PatchU8(f, Element(f, "TrainStationRemarks/rows", 4), 9); }},
    {"RemarkRowTrainOutOfRange", "station remark row train out of range",
     [](auto& f) { return w::PatchU32(f, Element(f, "TrainStationRemarks/rows", 0), 77); }},
    {"RemarkRangeRowInLastPlace", "station remark range without its end",
     [](auto&) {
       // Without texts nothing follows the rows that a reader could mistake
       // for the missing last row.
       w::TimetableModel m = RichModel(23);
       m.station_remarks = {{.train = 1, .station = 2, .code = "x"}};
       w::WrittenFile g = w::WriteTimetable(m);
       // The patched value turns the only row into the start of a range, whose end would have to
       // stand in a row after it.
       return w::PatchU32(g, Element(g, "TrainStationRemarks/rows", 0), 0x40000000);
     }},
    {"DistanceListShorterThanStops", "distance list shorter than the stops",
     [](auto& f) { return w::PatchU32(f, Element(f, "TrainDistances/offsets", 4), 4); }},
    {"OwnerOutOfRange", "owner out of range",
     [](auto& f) { return w::PatchU8(f, Element(f, "TrainExtras/owners", 0), 5); }},
    {"OwnerEqualsCount", "owner out of range",
     [](auto& f) { return w::PatchU8(f, Element(f, "TrainExtras/owners", 0), 1); }},
    {"LinkStationOutOfRange", "link station out of range",
     [](auto& f) { return w::PatchU8(f, Element(f, "V3Links/0/stations", 1), 0x10); }},
    {"ServiceSetOutOfRange", "train service-code set out of range",
     [](auto& f) { return w::PatchU8(f, Element(f, "V12ServiceCodes/perTrain", 0), 9); }},
    {"ServiceSetEqualsCount", "train service-code set out of range",
     [](auto& f) { return w::PatchU8(f, Element(f, "V12ServiceCodes/perTrain", 0), 1); }},
    {"MergeByKeyOutOfRange", "station by key out of range",
     [](auto& f) { return w::PatchU8(f, Element(f, "V15Merge/byKey", 1), 0x10); }},
    {"DescriptionNotAfterBody", "body end or description block",
     [](auto& f) {
       // The trailer says where the description starts. One byte further on, it no longer matches
       // the place where the sections end.
       return w::PatchU32(f, f.SectionOffset("Trailer"), f.SectionOffset("Description") + 1);
     }},
};

// Googletest finds this function through the type's namespace and prints the name in its messages,
// instead of the raw bytes of the struct.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class DamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFile, IsRefusedAndNothingStays) {
  w::WrittenFile file = w::WriteTimetable(RichModel(23));
  TimetableRecord t;
  std::vector<uint8_t> damaged = GetParam().apply(file);
  std::string refusal;
  EXPECT_EQ(ReadTimetableBytes(damaged.data(), damaged.size(), &t, &refusal), ErrDataFileHeader);
  // The exact reason is compared, so a case also fails when a different check happens to refuse
  // the file first.
  EXPECT_EQ(refusal, GetParam().refusal);
  // Sections read before the damage was found must be gone too, not just the image.
  EXPECT_EQ(t.ImageSize(), 0);
  EXPECT_EQ(t.StationCount, 0u);
  EXPECT_TRUE(t.VirtLists.empty());
}

INSTANTIATE_TEST_SUITE_P(Reader, DamagedFile, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// A file cut at any section boundary is refused, with a fresh trailer (so
// that only the missing sections tell) and without one.
TEST(ReadTimetable, TruncationAtEverySectionIsRefused) {
  // Version 0 has no description block, version 2 is the first with one, and 23 has all the
  // sections.
  for (uint32_t v : {0u, 2u, 23u}) {
    w::WrittenFile file = w::WriteTimetable(RichModel(v));
    for (const w::Mark& section : file.sections) {
      if (section.name == "Header") continue;
      for (bool reseal : {true, false}) {
        // A version 0 file cut before its trailer and resealed is whole again.
        if (v < 2 && reseal && section.name == "Trailer") continue;
        // A new record for each cut, so that no read builds on what an earlier one left.
        TimetableRecord t;
        std::vector<uint8_t> cut = w::TruncateAt(file, section.name, reseal);
        EXPECT_EQ(ReadImage(cut, &t), ErrDataFileHeader)
            << "version " << v << " cut at " << section.name << (reseal ? " resealed" : "");
      }
    }
  }
}

// A format must hold exactly one conversion that fits its argument: %d for a number, %s for a
// text. Flags, a width, other text and %% may stand around it. The rest is refused because a
// printf-style call would misread its arguments: %s would take a number for an address, * and a
// second conversion would fetch values that were not passed, and %n writes to memory.
TEST(ReadTimetable, SafeFormats) {
  struct Case {
    const char* format;
    bool text;
    bool safe;
  };
  const Case cases[] = {
      {"%d", false, true},  {"%05d", false, true}, {"Os %d", false, true}, {"%d%%", false, true},
      {"%s", true, true},   {"%-8s", true, true},  {"%n", false, false},   {"%d %d", false, false},
      {"%s", false, false}, {"%d", true, false},   {"%*d", false, false},  {"%ld", false, false},
      {"", false, false},   {"%", false, false},   {"abc", true, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeFormat(c.format, c.text), c.safe) << c.format;
}

}  // namespace
}  // namespace qo::test
