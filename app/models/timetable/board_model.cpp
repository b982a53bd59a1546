/*
 * Turns a query for one or two places into station lists, lets the kernel find and narrow the
 * trains between them, and makes the records into finished row texts. Search and Refresh both go
 * through ComputeBoard, hand its records to BoardRows::Fill and then call on_rows_changed. Inside
 * BoardRows the records, texts and train numbers are parallel arrays with one index per row, so
 * they have to change together. ArrDepModel keeps the places and direction of the board on show
 * apart from the document's, which may have moved on since. SnapshotQuery must run before Fill,
 * because Fill takes the date from that snapshot.
 */
#include "board_model.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "shell/string_table.h"
#include "shell/text_formats.h"
#include "shell/timetable_kinds.h"

namespace vemo {
namespace {

constexpr unsigned kOverlayBit1 = 0x8000000, kOverlayBit2 = 0x10000000;
constexpr uint16_t kNoStation = 0xFFFF;

std::string Text(int id) { return std::string(LoadResString(id)); }

// The resource is the format string and must take two ints, position first. `row` counts from 0,
// so row 2 of 10 is printed as 3 and 10; a result over 95 bytes is cut.
std::string FormatCount(int id, int row, int count) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, Text(id).c_str(), row + 1, count);
  return buffer;
}

std::string TrimmedUpper(std::string text) {
  // The character functions are undefined for negative values, which bytes of accented letters
  // have where char is signed, hence the unsigned char here and in the upper-casing.
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  size_t start = 0;
  while (start < text.size() && blank(text[start])) ++start;
  text.erase(0, start);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void TrimFront(std::string* text) {
  size_t start = text->find_first_not_of(' ');
  text->erase(0, start == std::string::npos ? text->size() : start);
}

}  // namespace

bool BoardListsDepartures(Place const& from, Place const& to, bool arrivals) {
  if (IsPlace(from) && IsPlace(to)) return !arrivals;
  return IsPlace(from);
}

std::vector<int> BoardStations(CConnDoc& doc, Place const& place) {
  std::vector<int> stations;
  KernelPlaceSet set;
  doc.BuildPlaceRecord(place, &set, true, 0);
  for (int i = 0; i < set.count(); ++i) {
    // The timetable number can carry a flag bit; unless it is masked off, a flagged entry would
    // never equal the current timetable.
    int timetable = set.timetables[i] & ~KernelPlaceSet::kNewViaPoint;
    // Items with a list number of 0 or more are passed over, so even a place that is set can give
    // an empty vector.
    if (timetable == doc.current_timetable() && set.lists[i] < 0) stations.push_back(set.items[i]);
  }
  return stations;
}

// Narrows one array in steps: the type mask goes into the first call, then the date and the
// reduction each take the previous count and return a smaller or equal one to go on with. Empty
// records with error 0 mean that nothing was found; a nonzero error means that the kernel failed.
BoardOutcome ComputeBoard(CConnDoc& doc, Place const& from, Place const& to, bool departures,
                          bool unfiltered, bool hide_nodes) {
  IKernel& kernel = doc.kernel();
  BoardOutcome outcome;
  // Reads off an error left by earlier calls, so that the check after QoArrDepExt speaks for this
  // query alone.
  kernel.QoError();
  std::vector<int> from_stations = BoardStations(doc, from);
  std::vector<int> to_stations = BoardStations(doc, to);
  int t = doc.current_timetable();
  unsigned mask = unfiltered ? 0xFFFFFFFFu : doc.GetTypeMask(doc.day_type_mode());
  ARRDEP_REC* entries = nullptr;
  int count = kernel.QoArrDepExt(t, from_stations.data(), static_cast<int>(from_stations.size()),
                                 to_stations.data(), static_cast<int>(to_stations.size()),
                                 departures ? 1 : 0, mask, 0xFFFFFFFFu, &entries);
  if ((outcome.error = kernel.QoError()) != 0 || count <= 0 || !entries) return outcome;
  if (!unfiltered) {
    // Only day-type mode with day type 3 skips this step; in date mode the day type does not
    // matter.
    if (!doc.day_type_mode() || doc.day_type() != 3) {
      count = kernel.QoArrDepDate(t, departures ? 1 : 0, doc.GetQueryDay(), doc.GetQueryMonth(),
                                  doc.GetQueryYear(), count, &entries);
      if ((outcome.error = kernel.QoError()) != 0 || count <= 0 || !entries) return outcome;
    }
    // The reduction concerns the place whose board this is: From for departures, To for arrivals,
    // also when both are set.
    Place const& side = departures ? from : to;
    if (hide_nodes && IsPlace(side)) {
      count = kernel.QoArrDepReduce(t, departures ? 1 : 0, side.list, side.item, count, &entries);
      if ((outcome.error = kernel.QoError()) != 0 || count <= 0 || !entries) return outcome;
    }
  }
  // Copied out, so the outcome does not depend on the kernel's array once later calls are made.
  outcome.records.assign(entries, entries + count);
  return outcome;
}

// Rail has no case of its own and takes the default. These ids and those of TrainsColumnSpecId
// differ by no fixed step (air is 1004 here, 1012 there), so neither can be worked out from the
// other.
int BoardColumnSpecId(int kind) {
  switch (kind) {
    case kKindBus:
      return 1001;
    case kKindCity:
      return 1002;
    case kKindAir:
      return 1004;
    default:
      return 1000;
  }
}

int TrainsColumnSpecId(int kind) {
  switch (kind) {
    case kKindBus:
      return 1010;
    case kKindCity:
      return 1011;
    case kKindAir:
      return 1012;
    default:
      return 1009;
  }
}

bool HasMarksColumn(IKernel& kernel, int timetable) {
  if (kernel.QoTrCategory(timetable, nullptr) == kKindRail) return true;
  bool has = kernel.QoFCCount(timetable) > 0;
  kernel.QoError();
  return has;
}

void BoardRows::Clear() {
  records_.clear();
  rows_.clear();
  trains_.clear();
}

// The fields are set before MakeTexts because it reads the timetable, kind, direction and first
// day from them, not from arguments.
void BoardRows::Fill(CConnDoc& doc, std::vector<ARRDEP_REC> records, bool both_sides,
                     bool departures) {
  IKernel& kernel = doc.kernel();
  records_ = std::move(records);
  both_sides_ = both_sides;
  departures_ = departures;
  timetable_ = doc.current_timetable();
  kind_ = kernel.QoTrCategory(timetable_, nullptr);
  // A base of 0 stands for "no date" and makes FirstDay return 0 for every row.
  first_day_base_ = doc.last_query().day_type_mode ? 0 : doc.last_query().date;
  MakeTexts(doc);
}

// Works from the stored records alone, so it can run again after an option changes without a new
// search; row order and train numbers stay as they were.
void BoardRows::MakeTexts(CConnDoc& doc) {
  IKernel& kernel = doc.kernel();
  // A language the timetable lacks gives a negative index, which becomes 0.
  int language = std::max(kernel.QoGetLangIndex(timetable_, doc.context().language_letter), 0);
  bool number_first = kind_ == kKindBus || kind_ == kKindAir;
  MarkTexts marks = doc.Marks();
  rows_.assign(records_.size(), BoardRow{});
  trains_.resize(records_.size());
  std::string number, name, type;
  for (size_t r = 0; r < records_.size(); ++r) {
    ARRDEP_REC const& record = records_[r];
    BoardRow& row = rows_[r];
    trains_[r] = record.train;
    int first = 0, second = 0;
    TravelPair(static_cast<int>(r), &first, &second);
    // The strings are shared by all rows; without clearing, a lookup that fills none of them would
    // show the previous row's texts.
    number.clear();
    name.clear();
    type.clear();
    int type_index = -1;
    if (!kernel.QoTrainStationInfoExt(timetable_, language, record.train, record.station, first,
                                      second, &number, &name, &type, &type_index, nullptr))
      kernel.QoError();
    row.type_index = type_index;
    // The time is in the low 11 bits, enough for the 1440 minutes of a day: 0x9E0 gives 0x1E0,
    // which is 480 or eight in the morning.
    row.cells[1] = FormatTimeOfDay(record.minute & 0x7FF);
    row.cells[2] = number_first ? number : type;
    row.cells[3] = number_first ? name : number;
    // Bus and air show the name in column 3, so their last column starts empty and holds marks
    // alone; for other kinds the marks follow the name.
    std::string tail = number_first ? std::string() : name;
    marks.AppendTrainMarks(timetable_, record.train, first, second, FirstDay(static_cast<int>(r)),
                           &tail, "{", "}");
    // With no name in front, blanks that lead the marks would only indent the cell.
    if (number_first) TrimFront(&tail);
    row.cells[4] = std::move(tail);
    unsigned word = kernel.QoTrType(timetable_, record.train);
    // The first bit wins when both are set.
    row.overlay = word & kOverlayBit1 ? 1 : word & kOverlayBit2 ? 2 : 0;
  }
  kernel.QoError();
}

int BoardRows::other_station(int r) const {
  return records_[r].other == kNoStation ? -1 : records_[r].other;
}

// A record names the board's own station and the far one. With board station 12 and other station
// 40, departures give 12 then 40, arrivals 40 then 12; a missing far station leaves -1 in its
// position.
void BoardRows::TravelPair(int r, int* first, int* second) const {
  int board = records_[r].station, other = other_station(r);
  *first = departures_ ? board : other;
  *second = departures_ ? other : board;
}

int BoardRows::FirstDay(int r) const {
  if (first_day_base_ == 0) return 0;
  // The cast lets the offset be negative: with base 100, an offset of 1 gives 99, and 0xFFFF
  // counts as -1 and gives 101.
  return first_day_base_ - static_cast<int16_t>(records_[r].day_offset);
}

// The same train may stand in several rows, so the search from the front and the one from the back
// can differ.
int BoardRows::FirstRowOf(int train) const {
  auto it = std::find(trains_.begin(), trains_.end(), train);
  return it == trains_.end() ? -1 : static_cast<int>(it - trains_.begin());
}

int BoardRows::LastRowOf(int train) const {
  for (int r = count() - 1; r >= 0; --r)
    if (trains_[r] == train) return r;
  return -1;
}

CSelTrainRec BoardRows::SelTrain(int row) const {
  CSelTrainRec record;
  // A row out of range, -1 included, returns the record as constructed, without the `valid` mark
  // set below.
  if (row < 0 || row >= count()) return record;
  ARRDEP_REC const& entry = records_[row];
  record.valid = 1;
  record.departures = departures_ ? 1 : 0;
  record.shown_train = record.train = entry.train;
  record.timetable = timetable_;
  record.minute = entry.minute & 0x7FF;
  record.day_offset = static_cast<int16_t>(entry.day_offset);
  record.station = entry.station;
  // On a board of one place the far station is withheld even if the record holds one.
  record.second_station = both_sides_ ? other_station(row) : -1;
  return record;
}

std::string BoardRows::PositionText(int row) const {
  if (row < 0 || row >= count()) return {};
  bool air = kind_ == kKindAir;
  int id = departures_ ? (air ? 353 : 352) : (air ? 355 : 354);
  return FormatCount(id, row, count());
}

int BoardRows::Find(IKernel& kernel, CConnDoc const& doc, int start,
                    std::string const& mask) const {
  if (trains_.empty()) return -1;
  // trains_ repeats the records' train numbers because this call wants them as a plain int array.
  int found = kernel.QoSearchTrain(
      timetable_, start, mask, 1, static_cast<int>(doc.GetTypeMask(true)), trains_.data(), count());
  kernel.QoError();
  return found;
}

bool ArrDepModel::hide_nodes() const {
  AppSettings const* settings = doc_.context().settings;
  return settings ? settings->hide_nodes : AppSettings{}.hide_nodes;
}

bool ArrDepModel::IsAir() const {
  return doc_.kernel().QoTrCategory(doc_.current_timetable(), nullptr) == kKindAir;
}

// The new board is computed before anything stored is touched, so each early return leaves the old
// rows, texts and places together. The places enter the history even when the search then fails or
// finds nothing.
ArrDepModel::Searched ArrDepModel::Search(std::string const& from_text, std::string const& to_text,
                                          std::string const& required) {
  if (!required.empty()) {
    std::string wanted = TrimmedUpper(required);
    if (TrimmedUpper(from_text) != wanted && TrimmedUpper(to_text) != wanted) {
      messages_.Box(0, "V poli Z nebo Do musí být text " + required, MessageIcon::kExclamation);
      return Searched::kRefused;
    }
  }
  bool departures = BoardListsDepartures(doc_.from(), doc_.to(), arrivals);
  BoardOutcome outcome =
      ComputeBoard(doc_, doc_.from(), doc_.to(), departures, false, hide_nodes());
  last_error_ = outcome.error;
  doc_.AddPlacesToHistory();
  if (outcome.error) {
    messages_.Beep();
    ReportKernelError(messages_, doc_.kernel(), outcome.error, doc_.context().language_letter);
    return Searched::kKernelError;
  }
  messages_.Status("");
  if (outcome.records.empty()) {
    // Asks again without filters to choose the message: 211 when trains exist but the filters
    // removed them, 212 when there are none at all.
    BoardOutcome all = ComputeBoard(doc_, doc_.from(), doc_.to(), departures, true, false);
    int id = all.records.empty() ? 212 : 211;
    messages_.Box(id, Text(id), MessageIcon::kExclamation);
    return Searched::kNothing;
  }
  board_from_text_ = from_text;
  board_to_text_ = to_text;
  stored_from_ = doc_.from();
  stored_to_ = doc_.to();
  stored_departures_ = departures;
  doc_.SnapshotQuery();
  rows_.Fill(doc_, std::move(outcome.records), !board_from_text_.empty() && !board_to_text_.empty(),
             departures);
  if (on_rows_changed) on_rows_changed();
  return Searched::kShown;
}

// Only places and direction come from the stored query; ComputeBoard reads the type mask, date and
// day type from the document as they are now.
bool ArrDepModel::Refresh() {
  if (!HasBoard()) return false;
  // The board turns only with the stored query: the form may have been
  // edited since, and its places and flag are not what the board shows.
  bool departures = BoardListsDepartures(stored_from_, stored_to_, !stored_departures_);
  BoardOutcome outcome =
      ComputeBoard(doc_, stored_from_, stored_to_, departures, false, hide_nodes());
  stored_departures_ = departures;
  if (outcome.records.empty()) {
    // The stored places remain, so HasBoard still holds and a later Refresh can bring rows back.
    rows_.Clear();
    messages_.Status("");
  } else {
    doc_.SnapshotQuery();
    rows_.Fill(doc_, std::move(outcome.records),
               !board_from_text_.empty() && !board_to_text_.empty(), departures);
  }
  if (on_rows_changed) on_rows_changed();
  return true;
}

void ArrDepModel::Toggle() {
  arrivals = !arrivals;
  if (!HasBoard()) return;
  // Refresh takes the wanted direction from this field. With a single stored place
  // BoardListsDepartures ignores it, so such a board keeps its direction although the flag has
  // flipped.
  stored_departures_ = !arrivals;
  Refresh();
}

void ArrDepModel::Clear() {
  rows_.Clear();
  // Unlike a Refresh that finds nothing, this drops the places too, so Refresh and Toggle have no
  // board to work on.
  stored_from_ = stored_to_ = kNoPlace;
  if (on_rows_changed) on_rows_changed();
}

bool ArrDepModel::CanToggle() const {
  if (IsPlace(doc_.from()) && IsPlace(doc_.to())) return true;
  return HasRows() && IsPlace(stored_from_) && IsPlace(stored_to_);
}

std::string ArrDepModel::BoardName() const {
  if (!HasRows()) return {};
  // Uses the texts of the search that made the board: "A->B" for both, or the one given without an
  // arrow.
  std::string name = board_from_text_;
  if (!board_to_text_.empty()) {
    if (!name.empty()) name += "->";
    name += board_to_text_;
  }
  return name;
}

std::string ArrDepModel::TitleSuffix() const {
  if (!HasRows()) return {};
  bool air = rows_.kind() == kKindAir;
  return Text(rows_.departures() ? (air ? 5016 : 5013) : (air ? 5015 : 5012));
}

}  // namespace vemo
