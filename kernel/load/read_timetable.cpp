/*
 * Turns the image of a timetable file into a TimetableRecord by walking its sections in stored
 * order. ReadTimetableImage checks the frame on a few bytes and then loads the whole file;
 * TakeTimetableSections parses an image that already sits in the record, whether it came from a
 * file or from memory. One SectionReader passes through the Take functions, so the order of their
 * statements is the file layout itself. A failure stays in the reader and is tested after the last
 * section; then follow the body end, the references and the derived fields.
 */
#include "load/read_timetable.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <utility>

#include "format/file_signatures.h"
#include "format/section_reader.h"
#include "frame/error_codes.h"
#include "load/file_image.h"
#include "load/timetable_checks.h"

namespace qo {
namespace {

// Least bytes a virtual-list record takes besides its pools: type, count,
// kind and eight lone-zero arrays.
constexpr uint64_t kVirtListMinBytes = 4 + 4 + 1 + 8 * 4;

// Stations are u16 in every stored reference, trains 24 bits in a station
// event: larger counts cannot be addressed and mark a damaged file.
constexpr uint32_t kMaxStations = 65536;
// Both limits are counts compared with <=. 65536 stations still pass, because the highest index is
// then 65535, and 16777216 trains end at index 0xFFFFFF.
constexpr uint32_t kMaxTrains = 1u << 24;

// Consumes a 32-byte block, an i32 array and a pool. The two formats lie at offsets 12 to 21 and
// 22 to 31 and so fill the block to its end.
void TakePackedNumbers(SectionReader& r, PackedNumberTable* table) {
  // The block's first twelve bytes are the writer's placeholders for the
  // handles; the reader keeps its views in the record instead.
  const uint8_t* block = r.Bytes(32);
  table->Values = r.Array<int32_t>();
  table->Texts = r.Pool();
  if (!block) return;
  std::memcpy(table->NumberFormat, block + 12, 10);
  std::memcpy(table->TextFormat, block + 22, 10);
  // The file may use all ten bytes of a format, so the terminator goes into an eleventh element.
  table->NumberFormat[10] = 0;
  table->TextFormat[10] = 0;
}

// Needs LanguageCount from the header, since every list ends in one name pool per language.
void TakeVirtLists(SectionReader& r, TimetableRecord& t) {
  r.Section("virtual lists");
  t.VirtListCount = r.U32();
  // Tested before the reserve, so that a damaged count cannot ask for a huge allocation. With 3
  // languages a list takes at least 41 + 24 = 65 bytes.
  if (!r.CanHold(t.VirtListCount, kVirtListMinBytes + 8ull * t.LanguageCount)) return;
  t.VirtLists.reserve(t.VirtListCount);
  for (uint32_t i = 0; i < t.VirtListCount && r.ok(); ++i) {
    VirtListRecord list;
    uint32_t type = r.U32();
    uint32_t items = r.U32();
    list.DefaultItemKind = r.U8();
    // Both are stored unsigned but kept as int32_t; a larger value would turn negative in the
    // casts below.
    if (!r.Check(type <= INT32_MAX && items <= INT32_MAX, "list type or item count")) return;
    list.StoredType = static_cast<int32_t>(type);
    list.ItemCount = static_cast<int32_t>(items);
    // Types 4 to 999 are local to a timetable; the renumbering makes them
    // unique across the loaded set. The image keeps the stored type.
    list.Type = list.StoredType;
    // Stored type 5 with Kind 2 and Area 30 becomes 5 + 200000 + 30000 = 230005. Types below 4 and
    // from 1000 up keep their number.
    if (list.StoredType >= 4 && list.StoredType < 1000)
      list.Type = list.StoredType + t.Kind * 100000 + t.Area * 1000;
    list.FirstLetters = r.Array<uint8_t>();
    list.SecondLetters = r.Array<uint8_t>();
    list.ItemKeys = r.Array<int32_t>();
    list.ItemKinds = r.Array<int8_t>();
    list.ItemStation = r.Array<uint16_t>();
    list.ItemStationRanges = r.Array<int32_t>();
    list.ItemStations = r.Array<uint16_t>();
    list.ItemStationBytes = r.Array<uint8_t>();
    list.Names = r.Pools(t.LanguageCount);
    t.VirtLists.push_back(std::move(list));
  }
}

void TakeStations(SectionReader& r, TimetableRecord& t) {
  r.Section("stations");
  t.StationCount = r.U32();
  if (!r.Check(t.StationCount <= kMaxStations, "station count")) return;
  t.StationNames = r.Pool();
  t.StationKeys = r.Array<int32_t>();
  t.StationsByKey = r.Array<uint16_t>();
  t.StationFirstLetters = r.Array<uint8_t>();
  t.StationSecondLetters = r.Array<uint8_t>();
  // Either one i16 shift per station, or a placeholder of 4-byte elements
  // whose count says how many per-station lists of {i32 limit; i16 shift}
  // follow.
  RecordArray shifts = r.Records();
  // The element size alone tells the two layouts apart, so it has to be looked at before anything
  // more is read.
  if (shifts.stride() == 2) {
    t.StationTimeShifts = shifts.As<int16_t>();
  } else if (shifts.stride() == 4) {
    // The loop below reads exactly StationCount lists and files them by station index, so the
    // placeholder's count has to agree.
    if (!r.Check(static_cast<uint32_t>(shifts.size()) == t.StationCount, "time-shift lists"))
      return;
    if (!r.CanHold(t.StationCount, 4)) return;
    t.StationShiftLists.reserve(t.StationCount);
    for (uint32_t s = 0; s < t.StationCount && r.ok(); ++s)
      t.StationShiftLists.push_back(r.Records(6));
  } else if (!shifts.empty()) {
    // Reached only by an array that has elements of some other size. An empty one passes and
    // leaves both shift fields as they were.
    r.Fail("time-shift element size");
  }
  t.StationTypes = r.Array<uint16_t>();
  t.StationRegions = r.Array<int16_t>();
  t.RegionNames = r.Pool();
  t.StationRemarkIndex = r.Array<int16_t>();
  t.StationRemarks = r.Pool();
  t.DefaultChangeTimes = r.Array<int16_t>();
  t.StationEventOffsets = r.Array<uint32_t>();
  t.StationEvents = r.Records(6);
  t.ArcOffsets = r.Array<int32_t>();
  t.ArcStations = r.Array<uint16_t>();
  t.ArcLengths = r.Array<int32_t>();
  t.Body24 = r.Records();
  t.PassViaOffsets = r.Array<int32_t>();
  t.PassViaArcs = r.Array<int32_t>();
  t.TransferOffsets = r.Array<int16_t>();
  t.TransferStations = r.Array<uint16_t>();
  t.TransferValues = r.Array<int8_t>();
  // These reads have to stay even if nobody uses the arrays: they carry the reader on to the
  // virtual lists.
  for (RecordArray& unused : t.Body30) unused = r.Records();
}

void TakeTrains(SectionReader& r, TimetableRecord& t) {
  const uint32_t n = t.LanguageCount;
  r.Section("trains");
  t.TrainCount = r.U32();
  t.MaxTrainStops = r.U32();
  if (!r.Check(t.TrainCount <= kMaxTrains, "train count")) return;
  t.TrainStopOffsets = r.Array<uint32_t>();
  t.TrainStopData = r.Records(4);
  TakePackedNumbers(r, &t.MainNumbers);
  TakePackedNumbers(r, &t.SecondNumbers);
  t.TrainTypeWords = r.Array<uint32_t>();
  // Two pools per language at 8 bytes or more each make the 16.
  if (!r.CanHold(n, 16)) return;
  for (uint32_t i = 0; i < n && r.ok(); ++i) {
    // The file alternates short and long names language by language, so two calls of Pools, one
    // after the other, would mix them up.
    t.TrainTypeNames.push_back(r.Pool());
    t.TrainTypeLongNames.push_back(r.Pool());
  }

  t.RemarkGroups = r.Array<int16_t>();
  t.RemarkListOffsets = r.Array<int32_t>();
  t.RemarkTextIndexes = r.Array<int16_t>();
  t.GeneralRemarkPools = r.Pools(n);

  t.CalendarClass = r.Array<int16_t>();
  t.DayRemarkOffsets = r.Array<int32_t>();
  t.DayRemarkTextIndexes = r.Array<int16_t>();
  t.DayRemarkPools = r.Pools(n);

  t.TrainStationRemarks = r.Records(12);
  t.RemarkCodeSlots = r.Records(8);
  // The number of pools here follows the code slots, not the languages, so RemarkCodeSlots must be
  // read first.
  t.StationRemarkPools = r.Pools(static_cast<uint32_t>(t.RemarkCodeSlots.size()));

  t.ContinuationTrainA = r.Array<int32_t>();
  t.ContinuationStation = r.Array<int32_t>();
  t.ContinuationTrainB = r.Array<uint16_t>();

  // The two distance arrays are read whatever this value is; it only decides later whether
  // SetUpDerived makes a distance work buffer.
  t.HasDistances = r.U32();
  t.DistanceOffsets = r.Array<uint32_t>();
  t.DistanceData = r.Array<int32_t>();

  t.DistanceOverrides = r.Records(12);
  t.TrainPairs = r.Records(8);
  t.TrainLines = r.Array<int16_t>();
  t.LinePools = r.Pools(n);
  t.TrainOwners = r.Array<int16_t>();
  t.OwnerPools = r.Pools(n);
}

void TakeCalendarAndSearch(SectionReader& r, TimetableRecord& t) {
  r.Section("calendar and search");
  uint32_t days = r.U32();
  // Even an empty day array takes 4 bytes, which bounds the reserve below by the bytes at hand.
  if (!r.CanHold(days, 4)) return;
  t.RunningDayCalendar.reserve(days);
  for (uint32_t d = 0; d < days && r.ok(); ++d) t.RunningDayCalendar.push_back(r.Records());
  for (RecordArray& window : t.StoredDayTypeWindows) window = r.Records();

  // One stored number fills both fields, so Current equals Stored right after loading.
  for (SearchDefault& value : t.SearchDefaults) value.Stored = value.Current = r.U32();
  t.ViaSections = r.Records(12);
  t.CustomsCodeMask = r.Records(8);
  t.Body49Value = r.U32();
  t.PenaltyTables = r.ArrayList(1);
}

// Each version appends its sections to those of the versions before, so a version 9 file passes
// through every block up to 9. There is no block for 6: such a file has the same sections as
// version 5. A new block belongs at the end, in file order.
void TakeVersionSections(SectionReader& r, TimetableRecord& t) {
  const uint32_t v = t.FormatVersion;
  const uint32_t n = t.LanguageCount;
  r.Section("version sections");
  if (v >= 1)
    for (uint32_t& value : t.Version1SearchDefaults) value = r.U32();
  if (v >= 2) {
    // Neither the text nor the number after it is kept, but both must be consumed to reach the
    // version 3 sections.
    r.CString();  // reserved text
    r.U32();
  }
  if (v >= 3) {
    RecordArray links = r.Records(14);
    // Three arrays follow for each link, at 4 bytes or more each: 100 links need at least 1200
    // bytes. The 64-bit cast keeps the product from overflowing.
    if (!r.CanHold(static_cast<uint64_t>(links.size()) * 3, 4)) return;
    t.LinkRecords.reserve(links.size());
    for (int32_t i = 0; i < links.size() && r.ok(); ++i) {
      LinkRecord link;
      // Only the first two of a link's 14 bytes are taken. The arrays come after the whole link
      // table, in the order of its rows.
      link.Kind = links.Field<uint8_t>(i, 0);
      link.Area = links.Field<uint8_t>(i, 1);
      link.OwnStations = r.Array<uint16_t>();
      link.Keys = r.Array<int32_t>();
      link.Values = r.Array<uint8_t>();
      t.LinkRecords.push_back(link);
    }
    t.Holidays = r.Array<uint8_t>();
  }
  if (v >= 4) t.ZoneLines = r.Records(8);
  if (v >= 5) t.TownKey = r.U32();
  if (v >= 7) {
    t.FareArrays[0] = r.Records(8);
    for (size_t i = 1; i < t.FareArrays.size(); ++i) t.FareArrays[i] = r.Records();
  }
  if (v >= 8) {
    t.HourlyChangeTimes = r.Array<int16_t>();
    t.Version8Value = r.U32();
  }
  if (v >= 9) t.GisTownItems = r.Array<uint16_t>();
  if (v >= 10)
    for (RecordArray& table : t.PairTables) table = r.Records(12);
  if (v >= 11) {
    t.TripEndFlags = r.Array<int8_t>();
    t.ThroughTrips = r.Array<int32_t>();
    t.ThroughRows = r.Records(6);
  }
  if (v >= 12) {
    t.CodeNames = r.Pool();
    t.CodeShortTexts = r.Pool();
    t.CodeDescriptions = r.Pools(n);
    t.CodeSets = r.Records(8);
    t.CodeFilterLetters = r.Array<uint8_t>();
    t.TrainCodeSet = r.Array<int16_t>();
    t.StationCodeSet = r.Array<int16_t>();
    // Two little-endian halves, the low one first: the bytes 01 00 00 00 02 00 00 00 give
    // 0x200000001.
    if (const uint8_t* mask = r.Bytes(8))
      t.BarrierFreeCodeMask = LoadLE<uint32_t>(mask) | uint64_t{LoadLE<uint32_t>(mask + 4)} << 32;
    if (const uint8_t* reserved = r.Bytes(9)) std::memcpy(t.CodeReserved.data(), reserved, 9);
    // The count is not stored in the file; it is taken from the name pool, which must therefore be
    // read already.
    t.CodeCount = GetPoolCount(t.CodeNames);
  }
  if (v >= 13) t.RegionNumberRows = r.Records(20);
  if (v >= 14) {
    // The record keeps the roles in the order 1, 2, 4, 3.
    t.CodeRoles[0] = r.U32();
    t.CodeRoles[1] = r.U32();
    // Index 2 is left out here. It comes with version 21, so in files of versions 14 to 20 it
    // keeps its initial value.
    t.CodeRoles[3] = r.U32();
  }
  if (v >= 15) {
    t.MergeKind = r.U8();
    t.MergeArea = r.U8();
    t.MergeStationKeys = r.Array<int32_t>();
    t.MergeStationsByKey = r.Array<uint16_t>();
  }
  if (v >= 16) {
    t.StopPatternIndex = r.Array<int32_t>();
    t.StopPatternStops = r.Records(4);
    t.TrainStopPattern = r.Array<int32_t>();
    t.TrainPatternByte = r.Array<uint8_t>();
  }
  if (v >= 17) t.Version17Value = r.U32();
  if (v >= 18) {
    t.LineValidity = r.Records(17);
    t.LineValidityOffsets = r.Array<int32_t>();
    t.LineValidityIndexes = r.Array<uint16_t>();
  }
  if (v >= 19) t.BarrierFreeLinkMinutes = r.Array<int8_t>();
  if (v >= 20) {
    t.PhysicalTypes = r.Array<uint8_t>();
    // The name pools are in the file only when there are physical types. Reading them regardless
    // would shift everything after them, starting with PhysicalTypeBits.
    if (!t.PhysicalTypes.empty()) {
      if (!r.CanHold(n, 16)) return;
      for (uint32_t i = 0; i < n && r.ok(); ++i) {
        t.PhysicalTypeNames.push_back(r.Pool());
        t.PhysicalTypeLongNames.push_back(r.Pool());
      }
    }
    t.PhysicalTypeBits = r.Array<uint8_t>();
  }
  if (v >= 21) t.CodeRoles[2] = r.U32();
  if (v >= 22) {
    t.CodeLetterMasks = r.Records(8);
    t.CodeFilterIds = r.Array<int32_t>();
    t.DayDependentTypeMask = r.U32();
    t.SectionDependentTypeMask = r.U32();
  }
  if (v >= 23) t.StopFlagMask = r.U32();
}

// The body must end exactly where the description block (version 2 on) or
// the trailer begins, and the block must lie between the two.
bool CheckBodyEnd(const TimetableRecord& t, size_t bodyEnd) {
  size_t size = static_cast<size_t>(t.ImageSize());
  size_t trailer = size - kTrailerBytes;
  if (t.FormatVersion < 2) return bodyEnd == trailer;
  uint32_t description = LoadLE<uint32_t>(t.ImageBytes() + trailer);
  // Equality, not a range: a body that stops at 5000 needs exactly 5000 in the trailer, so neither
  // a gap nor an overlap passes.
  if (description != bodyEnd) return false;
  std::string_view text;
  uint32_t value;
  // The text and value found are dropped; only the verdict on the block counts here.
  return ReadDescriptionBlock(t, &text, &value);
}

// What is derived at load and kept in the record's own memory.
void SetUpDerived(TimetableRecord& t) {
  // One station with bit 10 set (0x0400) is enough, hence the early exit.
  for (int32_t s = 0; s < t.StationTypes.size(); ++s) {
    if (t.StationTypes[s] & 0x0400) {
      t.HasStationTypeBit10 = 1;
      break;
    }
  }
  t.StopWorkBuffer.assign(t.MaxTrainStops, 0);
  if (t.HasDistances) t.DistanceWorkBuffer.assign(t.MaxTrainStops, 0);
  // The copies stand in the same order as PenaltyTables, so one index serves both lists.
  t.PenaltyTableCopies.clear();
  for (const RecordArray& table : t.PenaltyTables)
    t.PenaltyTableCopies.emplace_back(CopyArray(table.handle()));
  // A single answer goes into both flags: hourly times alone also set the flag of the default
  // times, and the other way round.
  uint32_t changeTimes = (!t.DefaultChangeTimes.empty() || !t.HourlyChangeTimes.empty()) ? 1 : 0;
  t.DefaultChangeTimesFlag = changeTimes;
  t.HourlyChangeTimesFlag = changeTimes;
  t.DayWindowMode = -1;
  t.DayWindowReference = 0;
  t.SavedKind = t.Kind;
}

}  // namespace

// The size is tested first, so memcmp is not reached for a buffer shorter than the signature.
bool HasTimetableSignature(const uint8_t* bytes, size_t size) {
  return size >= kTimetableSignatureSize &&
         std::memcmp(bytes, kTimetableSignature.data(), kTimetableSignatureCompared) == 0;
}

// Reads no further than the timetable id, so it is cheap for looking through many files.
// timetableId may be null, and is written only on success.
int ProbeTimetableFile(const char* path, uint32_t* timetableId) {
  std::FILE* file = OpenBinaryFile(path);
  if (!file) return ErrOpenDataFile;
  uint8_t head[kHeaderIdOffset + 4];
  // A short read ends the condition before the signature test, which would otherwise look at bytes
  // never filled.
  bool ok = std::fread(head, 1, sizeof head, file) == sizeof head &&
            HasTimetableSignature(head, sizeof head);
  std::fclose(file);
  if (!ok) return ErrDataFileHeader;
  if (timetableId) *timetableId = LoadLE<uint32_t>(head + kHeaderIdOffset);
  return 0;
}

namespace {

// What the header and the trailer say of the file, checked on a few bytes
// before the whole of it is read: the format version, the language
// letters inside the file, and from version 2 on the description block
// that the trailer points at just before it. A damaged or padded file is
// so refused without reading (and holding) up to two gigabytes first.
bool FrameFits(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return false;
  long end = std::ftell(file);
  // ftell gives -1 on failure. The limit is cast to long so that the comparison stays signed and
  // refuses that too.
  if (end < static_cast<long>(kHeaderFixedBytes + kTrailerBytes)) return false;
  const size_t size = static_cast<size_t>(end);
  // The file position is not restored: ReadTimetableImage hands the file on with it wherever the
  // last read ended.
  auto read_at = [&](size_t offset, uint8_t* bytes, size_t count) {
    return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 &&
           std::fread(bytes, 1, count, file) == count;
  };
  uint8_t header[kHeaderFixedBytes];
  if (!read_at(0, header, sizeof header)) return false;
  const uint32_t version = LoadLE<uint32_t>(header + kHeaderVersionOffset);
  const uint32_t languages = LoadLE<uint32_t>(header + kHeaderLanguageCountOffset);
  const size_t trailer = size - kTrailerBytes;
  // Subtracting on the right side avoids a sum that a huge language count could wrap. The size
  // test above keeps the difference from going below zero.
  if (version > kMaxFormatVersion || languages > trailer - kHeaderFixedBytes) return false;
  if (version < 2) return true;
  uint8_t offset_bytes[4];
  if (!read_at(trailer, offset_bytes, 4)) return false;
  const uint32_t offset = LoadLE<uint32_t>(offset_bytes);
  // The description cannot start inside the header or the language letters, nor at or after the
  // trailer.
  if (offset < kHeaderFixedBytes + languages || offset >= trailer) return false;
  // A text of at most 99 characters, its NUL and a u32, before the trailer.
  uint8_t block[kMaxDescriptionChars + 1 + 4];
  const size_t count = std::min(sizeof block, trailer - offset);
  if (!read_at(offset, block, count)) return false;
  // The search stops after the longest text and its NUL, so a zero byte in the number behind a
  // full-length text is not taken for the end.
  const void* nul = std::memchr(block, 0, std::min<size_t>(count, kMaxDescriptionChars + 1));
  // With a 10-character text the NUL is at index 10, and 10 + 1 + 4 = 15 bytes must lie before the
  // trailer.
  return nul && static_cast<const uint8_t*>(nul) - block + 1 + 4 <= static_cast<ptrdiff_t>(count);
}

}  // namespace

// The record is changed only on success: the image stays in a local until the signature has been
// checked, then moves in together with the path.
int ReadTimetableImage(const char* path, bool progress, LoadCallback callback,
                       TimetableRecord* record) {
  std::FILE* file = OpenBinaryFile(path);
  if (!file) return ErrOpenDataFile;
  if (!FrameFits(file)) {
    std::fclose(file);
    return ErrDataFileHeader;
  }
  OwnedArray image;
  bool read = ReadFileImage(file, progress, callback, &image);
  std::fclose(file);
  if (!read || !HasTimetableSignature(image.get(), static_cast<size_t>(image.bytes())))
    return ErrDataFileHeader;
  record->Image = std::move(image);
  record->FilePath = path;
  return 0;
}

// Expects the image in record->Image and fills the rest of the record from it. On any refusal the
// record ends up empty, image included.
int TakeTimetableSections(TimetableRecord* record, std::string* refusal) {
  TimetableRecord& t = *record;
  const uint8_t* image = t.ImageBytes();
  size_t size = static_cast<size_t>(t.ImageSize());
  // t and *record are the same object, so after this call nothing read so far may be used; callers
  // return its result at once.
  auto refuse = [&](const std::string& why) {
    if (refusal) *refusal = why;
    *record = TimetableRecord();
    return static_cast<int>(ErrDataFileHeader);
  };
  if (!image || size < kHeaderFixedBytes + kTrailerBytes) return refuse("shorter than a header");
  if (!HasTimetableSignature(image, size)) return refuse("signature");

  SectionReader r(image, image + size);
  r.Section("header");
  // Keeps the sections out of the trailer, which CheckBodyEnd reads on its own.
  r.LimitTo(size - kTrailerBytes);
  r.Skip(kTimetableSignatureSize);
  t.TimetableId = r.U32();
  t.FormatVersion = r.U32();
  t.Kind = r.U8();
  t.Area = r.U8();
  t.Variant = r.U32();
  t.CreationDate = r.U32();
  t.DataFrom = r.U32();
  t.DataTo = r.U32();
  t.FirstDay = r.U32();
  t.LastDay = r.U32();
  t.LanguageCount = r.U32();
  // The result is not acted on here; the failure stays in the reader and at the latest stops the
  // load at the ok() test after the last section.
  r.Check(t.FormatVersion <= kMaxFormatVersion, "format version");
  const uint8_t* letters = r.Bytes(t.LanguageCount);
  if (!letters) return refuse(r.RefusalText());
  t.LanguageLetters.assign(reinterpret_cast<const char*>(letters), t.LanguageCount);

  r.Section("names");
  t.NamePool = r.Pool();
  t.DescriptionPool = r.Pool();
  t.ExtensionNames = r.Pool();
  t.ResourceName = r.CString();
  if (const uint8_t* code = r.Bytes(8)) std::memcpy(t.TimetableCode.data(), code, 8);
  TakeStations(r, t);
  TakeVirtLists(r, t);
  r.Section("station names");
  // These pools lie between the virtual lists and the trains, apart from the other station data,
  // so this read cannot move into TakeStations.
  t.StationNamePools = r.Pools(t.LanguageCount);
  TakeTrains(r, t);
  TakeCalendarAndSearch(r, t);
  TakeVersionSections(r, t);
  if (!r.ok()) return refuse(r.RefusalText());

  t.BodyEnd = static_cast<uint32_t>(r.Offset());
  if (!CheckBodyEnd(t, r.Offset())) return refuse("body end or description block");
  // Comes before SetUpDerived, so that nothing is derived from a record whose references were
  // refused.
  if (Refusal why = CheckTimetableReferences(t)) return refuse(why);
  SetUpDerived(t);
  return 0;
}

// A failure while reading the image leaves the record as it was, while a failure in the sections
// empties it.
int ReadTimetableFile(const char* path, LoadCallback callback, TimetableRecord* record,
                      std::string* refusal) {
  int error = ReadTimetableImage(path, false, callback, record);
  if (error) {
    if (refusal) *refusal = error == ErrOpenDataFile ? "not opened" : "not read or signature";
    return error;
  }
  return TakeTimetableSections(record, refusal);
}

int ReadTimetableBytes(const void* data, size_t size, TimetableRecord* record,
                       std::string* refusal) {
  // The array allocation takes an int32_t count, which sets the upper bound. With size 0, data is
  // not touched.
  if (size == 0 || size > INT32_MAX) {
    if (refusal) *refusal = "image size";
    return ErrDataFileHeader;
  }
  OwnedArray image;
  AllocArrayRaw(image.address(), static_cast<int32_t>(size), 1);
  std::memcpy(image.get(), data, size);
  // FilePath is not set on this way in, since there is no file to name.
  record->Image = std::move(image);
  return TakeTimetableSections(record, refusal);
}

// The text is a view, not a copy, so it must not outlive the record's image. On false both outputs
// stay untouched.
bool ReadDescriptionBlock(const TimetableRecord& record, std::string_view* text, uint32_t* value) {
  size_t size = static_cast<size_t>(record.ImageSize());
  if (record.FormatVersion < 2 || size < kHeaderFixedBytes + kTrailerBytes) return false;
  const uint8_t* image = record.ImageBytes();
  size_t trailer = size - kTrailerBytes;
  uint32_t offset = LoadLE<uint32_t>(image + trailer);
  if (offset < kHeaderFixedBytes || offset >= trailer) return false;
  // The reader ends at the trailer, so an unterminated text or a cut-off number fails instead of
  // borrowing trailer bytes.
  SectionReader r(image, image + trailer);
  r.Skip(offset);
  std::string_view found = r.CString();
  uint32_t after = r.U32();
  if (!r.ok() || found.size() > kMaxDescriptionChars) return false;
  *text = found;
  *value = after;
  return true;
}

}  // namespace qo
