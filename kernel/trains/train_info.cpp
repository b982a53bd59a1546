#include "trains/train_info.h"

#include <cstdio>
#include <cstring>

#include "format/stored_bits.h"
#include "trains/packed_numbers.h"
#include "trains/route_walk.h"
#include "trains/train_texts.h"
#include "trains/train_type.h"

namespace qo {
namespace {

constexpr uint16_t kForeignStation = 0x02;
constexpr size_t kMaxRebuiltSecond = 35;

void Cut(std::string& text, size_t length) {
  if (text.size() > length) text.resize(length);
}

// A fixed-size text field of a record: up to its first NUL.
std::string_view FixedText(uint8_t const* field, size_t size) {
  // A text that fills the whole field has no NUL, so the search is bounded by the field size.
  char const* text = reinterpret_cast<char const*>(field);
  return std::string_view(text, strnlen(text, size));
}

void SecondNumberText(TimetableRecord const& t, uint32_t train, std::string& out) {
  // Cleared first, so a reused output does not keep the previous train's text when the timetable
  // has no second numbers.
  out.clear();
  if (t.SecondNumbers.Values.empty()) return;
  FormatPackedNumber(t.SecondNumbers, t.SecondNumbers.Values[static_cast<int32_t>(train)],
                     kMaxTrainTextLength, out);
}

bool HasRemarkWithColon(TimetableRecord const& t, uint32_t train) {
  bool found = false;
  // Answering false on a hit has to end the walk, since a later remark would overwrite `found`.
  ForEachRemark(t, train, [&](std::string_view text) {
    found = text.find(':') != std::string_view::npos;
    return !found;
  });
  return found;
}

// A group variant that tells nothing of its own along the route shows the
// texts of the train before it when both carry the same number.
uint32_t StandInTrain(TimetableRecord const& t, uint32_t train) {
  // If trains 8 and 9 both carry kContinuesGroup, share the number of train 7 and have no remark
  // with a colon, train 9 steps back to 8 and then to 7. A colon remark stops the walk at the
  // train that has it. The remark test comes last because it has to read texts.
  if (t.TrainTypeWords.empty() || t.MainNumbers.Values.empty()) return train;
  while (train > 0 && (t.TrainTypeWords[static_cast<int32_t>(train)] & kContinuesGroup) &&
         t.MainNumbers.Values[static_cast<int32_t>(train)] ==
             t.MainNumbers.Values[static_cast<int32_t>(train - 1)] &&
         !HasRemarkWithColon(t, train))
    --train;
  return train;
}

// The region code a station's numbers are kept under: its region name up to
// the first '-', without a leading '*'.
std::string_view StationRegionCode(TimetableRecord const& t, int32_t station) {
  // "*AB-C" gives "AB", and a name without '-' is used whole. No region table, or a negative
  // region, gives an empty code, which RegionNumber takes as no match.
  if (t.StationRegions.empty()) return {};
  int16_t region = t.StationRegions[station];
  if (region < 0) return {};
  std::string_view name = PoolString(t.RegionNames, region);
  if (!name.empty() && name.front() == '*') name.remove_prefix(1);
  return name.substr(0, name.find('-'));
}

bool RegionNumber(TimetableRecord const& t, uint32_t train, int32_t station, std::string* out) {
  RecordArray const& rows = t.RegionNumberRows;
  if (rows.empty()) return false;
  std::string_view code = StationRegionCode(t, station);
  if (code.empty()) return false;
  // A row holds the first and last train at bytes 0 and 4, both inclusive, a code of up to four
  // characters at 8 and the number at 12. The first row that fits wins.
  for (int32_t i = 0; i < rows.size(); ++i) {
    int64_t first = rows.Field<int32_t>(i, 0);
    int64_t last = rows.Field<int32_t>(i, 4);
    if (train < first || train > last) continue;
    if (FixedText(rows.At(i) + 8, 4) != code) continue;
    out->assign(FixedText(rows.At(i) + 12, 8));
    return true;
  }
  return false;
}

// The numbers a train runs under along its route. Its second number lists
// them after its name ("name/1235/1237"); a remark that names a stop's time
// announces the next one, by its last word or else by counting.
class NumberChanges {
 public:
  // Keeps views into `second` and `number`, so both strings must outlive this object unchanged.
  // "name/1235/1237" gives the parts "1235" and "1237"; until a change is found the number in
  // force is `number`.
  NumberChanges(TimetableRecord const& t, uint32_t train, std::string_view second,
                std::string_view number)
      : t_(t), train_(train), inForce_(number) {
    for (size_t at = second.find('/'); at != std::string_view::npos;
         at = second.find('/', at + 1)) {
      size_t end = second.find('/', at + 1);
      parts_.push_back(second.substr(at + 1, end == std::string_view::npos ? end : end - at - 1));
    }
  }

  bool HasParts() const { return !parts_.empty(); }
  int Changes() const { return changes_; }
  std::string_view InForce() const { return inForce_; }
  // The position of the part in force within the second number, npos when
  // the number in force is not one of them.
  size_t InForcePart() const { return part_; }

  // Must be called for the stops in route order from the first one, because the count of changes
  // chooses the part when the remark's last word names none. A stop counts at most one change,
  // from the first remark that names its arrival or departure.
  void Visit(StopRange const& words, RouteStop const& stop) {
    int arrival = words.Minute(stop.FirstWord);
    int departure = words.Minute(stop.LastWord);
    std::string_view announced;
    bool found = false;
    ForEachRemark(t_, train_, [&](std::string_view remark) {
      found = RemarkNamesTime(remark, arrival) ||
              (departure != arrival && RemarkNamesTime(remark, departure));
      if (found) announced = LastWord(remark);
      return !found;
    });
    if (!found) return;
    ++changes_;
    // A part equal to the announced word wins over counting. With parts 1235 and 1237, a second
    // change whose remark ends in some other word takes 1237; a third such change leaves the
    // number as it was.
    for (size_t j = 0; j < parts_.size(); ++j) {
      if (parts_[j] == announced) return Take(j);
    }
    // The k-th change brings the k-th number of the list.
    if (static_cast<size_t>(changes_) <= parts_.size()) Take(static_cast<size_t>(changes_) - 1);
  }

 private:
  // The number in force becomes a view into the second number, which ApplyNumberAtStation relies
  // on to find its position there.
  void Take(size_t j) {
    inForce_ = parts_[j];
    part_ = j;
  }

  TimetableRecord const& t_;
  uint32_t train_;
  std::vector<std::string_view> parts_;
  std::string_view inForce_;
  size_t part_ = std::string_view::npos;
  int changes_ = 0;
};

// The number in force at the station replaces the main number; it leaves
// the second number and the main number goes in at its first '/'.
void ApplyNumberAtStation(TimetableRecord const& t, uint32_t train, int32_t station,
                          TrainTexts& out) {
  if (out.Second.find('/') == std::string::npos) return;
  // These copies back the views in `changes`, so `inForce` stays valid while `out` is rewritten
  // below.
  const std::string second = out.Second;
  const std::string number = out.Number;
  NumberChanges changes(t, train, second, number);
  StopRange words(t, train);
  bool reached = false;
  ForEachStop(words, [&](RouteStop const& stop) {
    // The stop is visited before the walk ends, so a change announced at the station itself
    // already counts.
    changes.Visit(words, stop);
    reached = stop.Station == station;
    return !reached;
  });
  if (!reached || changes.Changes() == 0 || changes.InForcePart() == std::string_view::npos) return;
  std::string_view inForce = changes.InForce();
  // Subtracting the pointers is valid only because a part was taken, so `inForce` lies within
  // `second`.
  size_t partBegin = static_cast<size_t>(inForce.data() - second.data());
  size_t firstSlash = second.find('/');
  std::string rebuilt = second;
  // With number 1234, second "name/1235/1237" and 1237 in force, erasing "/1237" leaves
  // "name/1235" and inserting at the first slash gives "name/1234/1235". The first slash's
  // position stays usable even when the erased part was the only one, as it is then the end of the
  // text.
  rebuilt.erase(partBegin - 1, inForce.size() + 1);
  rebuilt.insert(firstSlash, "/" + number);
  out.Number.assign(inForce);
  out.Second = std::move(rebuilt);
  Cut(out.Number, kMaxTrainTextLength);
  Cut(out.Second, kMaxTrainTextLength);
}

// The second number rebuilt for a journey: its name, then each number the
// train runs under from `from` up to (not including) `to` that differs from
// the number shown.
void RebuildSecondForJourney(TimetableRecord const& t, uint32_t train, int32_t from, int32_t to,
                             std::string const& storedSecond, std::string const& storedNumber,
                             TrainTexts& out) {
  std::string rebuilt = out.Second.substr(0, out.Second.find('/'));
  // Works from the stored texts, since those in `out` may already have had their parts swapped by
  // ApplyNumberAtStation.
  NumberChanges changes(t, train, storedSecond, storedNumber);
  StopRange words(t, train);
  // Without a start station the journey covers the route from its first stop.
  bool inside = from < 0;
  std::string last;
  ForEachStop(words, [&](RouteStop const& stop) {
    if (stop.Station == from) inside = true;
    // `to` ends the walk only once the journey has begun, so a route that passes `to` before
    // `from` is not cut short.
    if (stop.Station == to && inside) return false;
    // Stops before the journey are visited too: a change announced there decides the number in
    // force at `from`.
    changes.Visit(words, stop);
    if (!inside) return true;
    std::string_view number = changes.InForce();
    // Shown number 1235 with 1234, 1235 and 1237 in force in turn gives "name/1234/1237". Repeats
    // are checked only against the last number taken, so one that returns after another can appear
    // twice.
    if (number != out.Number && number != last) {
      last.assign(number);
      // A number that would pass the limit is left out whole rather than cut; a shorter one later
      // may still fit.
      if (rebuilt.size() + 1 + number.size() <= kMaxRebuiltSecond) {
        rebuilt += '/';
        rebuilt += number;
      }
    }
    return true;
  });
  size_t begin = rebuilt.find_first_not_of(' ');
  size_t end = rebuilt.find_last_not_of(' ');
  out.Second = begin == std::string::npos ? std::string() : rebuilt.substr(begin, end - begin + 1);
}

}  // namespace

std::string_view TextOfLanguage(std::vector<StringPool> const& pools, int language, int32_t i) {
  StringPool const* pool = PoolOfLanguage(pools, language);
  if (!pool) return {};
  std::string_view text = PoolString(*pool, i);
  if (text.empty() && pool != &pools[0]) text = PoolString(pools[0], i);
  return text;
}

int TrainTypeCount(TimetableRecord const& t) {
  // The count comes from language 0's pool, whichever language the texts are later read in.
  return t.TrainTypeNames.empty() ? 0 : GetPoolCount(t.TrainTypeNames[0]);
}

bool HasPhysicalTypes(TimetableRecord const& t) { return !t.PhysicalTypeNames.empty(); }

int PhysicalTypeCount(TimetableRecord const& t) {
  return HasPhysicalTypes(t) ? GetPoolCount(t.PhysicalTypeNames[0]) : TrainTypeCount(t);
}

void TrainTypeTexts(TimetableRecord const& t, int language, int type, std::string& abbreviation,
                    std::string& description) {
  abbreviation.assign(TextOfLanguage(t.TrainTypeNames, language, type));
  description.assign(TextOfLanguage(t.TrainTypeLongNames, language, type));
}

void PhysicalTypeTexts(TimetableRecord const& t, int language, int type, std::string& abbreviation,
                       std::string& description) {
  if (!HasPhysicalTypes(t)) return TrainTypeTexts(t, language, type, abbreviation, description);
  abbreviation.assign(TextOfLanguage(t.PhysicalTypeNames, language, type));
  description.assign(TextOfLanguage(t.PhysicalTypeLongNames, language, type));
}

int TypeBitIndex(TimetableRecord const& t, uint32_t word) {
  int types = TrainTypeCount(t);
  // The limit of 32 keeps the shift within the word. Bits beyond the known types are ignored: with
  // three types, 0x14 gives 2 and 0x18 gives 0.
  for (int bit = 0; bit < types && bit < 32; ++bit)
    if (word >> bit & 1) return bit;
  return 0;
}

void GetTrainTexts(TimetableRecord const& t, int language, uint32_t train, TrainTexts& out) {
  TrainNumberText(t, train, out.Number);
  SecondNumberText(t, train, out.Second);
  uint32_t word = t.TrainTypeWords.empty() ? 0 : t.TrainTypeWords[static_cast<int32_t>(train)];
  out.TypeBit = TypeBitIndex(t, word);
  if (HasPhysicalTypes(t) && !t.PhysicalTypes.empty()) {
    out.Physical = t.PhysicalTypes[static_cast<int32_t>(train)];
    out.Type.assign(TextOfLanguage(t.PhysicalTypeNames, language, out.Physical));
  } else {
    // Without physical types the train type's bit serves as the physical index too, matching the
    // fallback in PhysicalTypeTexts.
    out.Physical = out.TypeBit;
    out.Type.assign(TextOfLanguage(t.TrainTypeNames, language, out.TypeBit));
  }
  Cut(out.Type, kMaxTrainTextLength);
}

void GetTrainStationTexts(TimetableRecord const& t, int language, uint32_t train, int32_t station,
                          int32_t from, int32_t to, bool wantType, TrainTexts& out) {
  if (station >= 0) train = StandInTrain(t, train);
  GetTrainTexts(t, language, train, out);
  if (station < 0) return;
  // Taken before the regional number goes in, because RebuildSecondForJourney replays the changes
  // from the original numbers.
  const std::string storedSecond = out.Second;
  const std::string storedNumber = out.Number;

  uint32_t word = t.TrainTypeWords.empty() ? 0 : t.TrainTypeWords[static_cast<int32_t>(train)];
  if (t.Kind == kKindRail && wantType && (word & kTypeChangesAlongRoute)) {
    int bit = 0, physical = -1;
    if (FindTypeAtStop(t, train, station, &bit, &physical)) {
      out.TypeBit = bit;
      if (physical >= 0) {
        out.Physical = physical;
        out.Type.assign(TextOfLanguage(t.PhysicalTypeNames, language, physical));
      } else {
        // The timetable has physical types but none was found for this stop, so -1 marks it
        // unknown and the text comes from the train type.
        out.Physical = HasPhysicalTypes(t) ? -1 : bit;
        out.Type.assign(TextOfLanguage(t.TrainTypeNames, language, bit));
      }
      Cut(out.Type, kMaxTrainTextLength);
    }
  }

  std::string regional;
  // Must come before ApplyNumberAtStation, which moves the number shown here into the second
  // number when an announced one replaces it.
  if (RegionNumber(t, train, station, &regional)) out.Number = regional;

  ApplyNumberAtStation(t, train, station, out);
  if (from >= 0 || to >= 0)
    RebuildSecondForJourney(t, train, from, to, storedSecond, storedNumber, out);
}

int TrainDomesticKind(TimetableRecord const& t, uint32_t train) {
  StopRange words(t, train);
  int32_t foreign = 0;
  // Counts stop words, so a stop of two words counts twice on both sides of the comparison below.
  // Only bit 0x02 is tested here, while IsDomesticStation also looks at 0x08.
  for (int32_t i = 0; i < words.size(); ++i)
    if (!t.StationTypes.empty() && (t.StationTypes[words.Station(i)] & kForeignStation)) ++foreign;
  if (foreign == 0) return 1;
  return foreign == words.size() ? 2 : 3;
}

bool RemarkNamesTime(std::string_view remark, int minute) {
  if (remark.find(':') == std::string_view::npos) return false;
  char time[24];
  // Minute 1445 becomes " 0:05)". The leading character keeps "18:05)" from matching 8:05, and the
  // hour has no leading zero.
  int length = std::snprintf(time, sizeof time, " %d:%02d)", minute / 60 % 24, minute % 60);
  std::string_view spaced(time, static_cast<size_t>(length));
  if (remark.find(spaced) != std::string_view::npos) return true;
  // Changes the buffer under `spaced`, so the same view now searches for a time that follows a
  // dot.
  time[0] = '.';
  return remark.find(spaced) != std::string_view::npos;
}

std::string_view LastWord(std::string_view text) {
  // Only blanks are trimmed and split on: "from 1235  " gives "1235", and a text of blanks alone
  // gives an empty word.
  size_t end = text.find_last_not_of(' ');
  if (end == std::string_view::npos) return {};
  text = text.substr(0, end + 1);
  size_t blank = text.rfind(' ');
  return blank == std::string_view::npos ? text : text.substr(blank + 1);
}

}  // namespace qo
