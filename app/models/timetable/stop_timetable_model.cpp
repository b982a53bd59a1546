/*
 * Holds the display-free state behind a line's stop timetable, from choosing a line to the texts
 * of the times and remarks. LineChoice lists the lines and then the directions of the chosen one;
 * a direction goes into StopListModel::SetDirection, which builds the stop rows and a suggested
 * selection. SelectStop only notes the stop and its travel minutes, and the kernel computes the
 * departures when a follower first calls GetSelTrain. The times cells, print cells and legend rows
 * then all read that one computed table. Week-day groups are bytes of day bits, which the tabs
 * turn into names and match against a date.
 */
#include "stop_timetable_model.h"

#include <wx/string.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "shell/program_dates.h"
#include "shell/string_table.h"
#include "shell/text_fields.h"
#include "shell/text_formats.h"
#include "base/presets.h"

namespace vemo {
namespace {

constexpr int kWholeWeek = 508, kWorkingDay = 529, kFirstDayName = 514, kAnd = 523,
              kHolidaysSuffix = 532, kInterval = 504, kIntervalRange = 521, kStopOf = 304;
constexpr int kImageLegend = 2, kImageValidity = 3, kImageStopRemark = 4;
constexpr int kMaxGroups = 7;

// String ids come in blocks of 100 per language, so 514 in block 1 is read as 614.
std::string Res(int id, int language) { return std::string(LoadResString(id + 100 * language)); }

// Goes through wxString so that accented letters in UTF-8 change case too, which a bytewise
// conversion would miss.
std::string Upper(std::string_view text) {
  return wxString::FromUTF8(text.data(), text.size()).Upper().utf8_string();
}

// "%02d%s%s": the minute, the marks, the low-floor mark of a low-floor
// departure.
std::string DepartureText(ZJRTIME_REC const& departure, std::string const& low_floor_mark) {
  char minute[8];
  std::snprintf(minute, sizeof minute, "%02d", departure.minute);
  // strnlen stops at the field's size, so marks that fill the whole array need no terminating
  // zero.
  return minute + std::string(departure.marks, strnlen(departure.marks, sizeof departure.marks)) +
         (departure.service ? low_floor_mark : "");
}

}  // namespace

std::string MarkedRemarkText(std::string const& mark, std::string const& text) {
  if (mark.empty() || text.starts_with(mark + ":")) return text;
  return mark + ": " + text;
}

// Walks the direction once and moves past each match, so a station that the route calls at twice
// must occur twice here as well. Other stops may lie between the matches: 1, 2, 3, 2 holds the
// route 1, 3, 2 but not 3, 1. An empty route is contained in any direction.
bool CDirectionRec::ContainsRoute(std::span<const ROUTE2_REC> route) const {
  size_t at = 0;
  for (ROUTE2_REC const& stop : route) {
    while (at < stations.size() && stations[at] != stop.station) ++at;
    if (at == stations.size()) return false;
    ++at;
  }
  return true;
}

// ---- Week-day tabs ----

std::string GetGroupText(uint8_t days, int language) {
  std::string text;
  if ((days & 0x7F) == 0x7F) {
    text = Res(kWholeWeek, language);
  } else if ((days & 0x7F) == 0x1F) {
    text = Res(kWorkingDay, language);
  } else {
    // Takes one run of neighbouring days per turn. Days 0x37 have bits 0 to 2 and 4 to 5, so they
    // give the first and third day joined by a dash, then a comma, then the fifth and sixth joined
    // by the "and" text. That text is added without blanks, so it has to bring its own.
    for (int day = 0; day < 7;) {
      if (!(days & (1 << day))) {
        ++day;
        continue;
      }
      int last = day;
      while (last + 1 < 7 && (days & (1 << (last + 1)))) ++last;
      if (!text.empty()) text += ", ";
      text += Res(kFirstDayName + day, language);
      if (last == day + 1)
        text += Res(kAnd, language) + Res(kFirstDayName + last, language);
      else if (last > day + 1)
        text += " - " + Res(kFirstDayName + last, language);
      day = last + 1;
    }
  }
  if (days & 0x80) text += Res(kHolidaysSuffix, language);
  return text + "   ";
}

// The first pass accepts just groups that also have the holidays bit, the second takes any group
// with the weekday. For a Monday and groups 0x1F and 0x9F the answer is 1 with holidays set and 0
// without.
int FindGroup(int weekday_bit, std::span<const uint8_t> days, bool holidays) {
  for (int pass = holidays ? 0 : 1; pass < 2; ++pass)
    for (size_t g = 0; g < days.size(); ++g)
      if ((days[g] & weekday_bit) && (pass == 1 || (days[g] & 0x80))) return static_cast<int>(g);
  return 0;
}

WeekDayTabsModel::Change WeekDayTabsModel::SetGroups(std::span<const uint8_t> days, int day,
                                                     int current) {
  Change change;
  if (day > 0) {
    // DayOfWeek counts from Sunday as 0, so adding 6 turns Monday's 1 into 0 and Sunday's 0 into
    // 6, the bit order of the groups.
    int weekday = (DayOfWeek(day) + 6) % 7;  // Monday 0
    int month = DayNumberToDmy(day).month;
    change.selected = FindGroup(1 << weekday, days, month == 7 || month == 8);
  } else {
    change.selected = current < 0 ? 0 : current;
  }
  // The selection is worked out before this test, because a new date can move it to another tab
  // while the groups stay the same.
  if (std::equal(days.begin(), days.end(), days_.begin(), days_.end())) return change;
  days_.assign(days.begin(), days.end());
  change.rebuilt = true;
  return change;
}

std::vector<std::string> WeekDayTabsModel::texts() const {
  std::vector<std::string> out;
  for (uint8_t days : days_) out.push_back(GetGroupText(days, 0));
  return out;
}

std::string WeekDayTabsModel::GetGroupTextAt(int position, int language) const {
  if (position < 0 || position >= count()) return {};
  return GetGroupText(days_[position], language);
}

// With three tabs, 2 goes on to 0; a current of -1, no tab selected, goes to 0 as well.
int WeekDayTabsModel::NextTab(int current) const {
  if (count() < 2) return -1;
  return current + 1 >= count() ? 0 : current + 1;
}

int WeekDayTabsModel::PreviousTab(int current) const {
  if (count() < 2) return -1;
  return current <= 0 ? count() - 1 : current - 1;
}

// ---- The stop list ----

int StopListModel::DataLanguage() const {
  // A negative index means the timetable lacks the program's language; its first language then
  // serves.
  int language = doc_.kernel().QoGetLangIndex(Timetable(), doc_.context().language_letter);
  return language < 0 ? 0 : language;
}

// Starts a direction from scratch: the old table and remarks go first, then the kernel's remark
// letters, the marks and travel times per stop, and last the rows. FillStops has to come last
// because it writes the stop marks into the names. selected_station_ is kept on purpose, so that
// FillStops can find the same station in the new direction.
void StopListModel::SetDirection(CDirectionRec const& direction, int train, unsigned mask,
                                 bool week, std::string const& line_name) {
  direction_ = direction;
  train_ = train;
  mask_ = mask;
  week_ = week;
  table_ = {};
  current_group_ = 0;
  remark_marks_.clear();
  remark_texts_.clear();
  IKernel& kernel = doc_.kernel();
  StopRemarkDist dist;
  int codes = kernel.QoZJRStRemDist(Timetable(), mask_, train_, DataLanguage(), doc_.GetResultDay(),
                                    doc_.GetResultMonth(), doc_.GetResultYear(), week_,
                                    direction_.stations, &dist);
  if (codes == 0) kernel.QoError();
  for (int i = 0; i < codes && i < static_cast<int>(dist.letters.size()); ++i) {
    remark_marks_.push_back(dist.letters[i]);
    // A missing text becomes an empty one, which keeps marks and texts the same length; RemarkRows
    // reads both by one index.
    remark_texts_.push_back(i < static_cast<int>(dist.texts.size()) ? dist.texts[i] : "");
  }
  size_t n = direction_.stations.size();
  stop_marks_.assign(n, 0);
  least_.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    // The kernel gives an index into the remark letters per stop; an index outside them leaves the
    // stop without a mark.
    int remark = i < dist.remarks.size() ? dist.remarks[i] : -1;
    if (remark >= 0 && remark < static_cast<int>(remark_marks_.size()))
      stop_marks_[i] = remark_marks_[remark];
    // 1440 is treated like a missing value and stored as 0.
    least_[i] = i < dist.least.size() && dist.least[i] != 1440 ? dist.least[i] : 0;
  }
  FillStops(line_name);
}

char StopListModel::stop_mark(int stop) const {
  return stop >= 0 && stop < static_cast<int>(stop_marks_.size()) ? stop_marks_[stop] : 0;
}

void StopListModel::FillStops(std::string const& line_name) {
  (void)line_name;  // the kernel names the line by its train
  // Both become -1, so GetSelTrain answers false until SelectStop has been called for the new
  // rows.
  selected_stop_ = computed_stop_ = -1;
  rows_.clear();
  IKernel& kernel = doc_.kernel();
  std::vector<int> const& stations = direction_.stations;
  int n = static_cast<int>(stations.size());
  // The station shown before, else one of a preset's places; never the
  // last stop, which has no departures.
  preselect_ = -1;
  for (int i = 0; i + 1 < n && preselect_ < 0; ++i)
    if (stations[i] == selected_station_) preselect_ = i;
  // The presets are tried in their order and the first with a station among the stops wins;
  // presets of another timetable are skipped, since station numbers are compared within one
  // timetable.
  if (preselect_ < 0 && doc_.context().presets) {
    for (int p = 0; p < CPresets::kCount && preselect_ < 0; ++p) {
      Place place = doc_.context().presets->GetBest(p, doc_.mask());
      if (!IsPlace(place) || place.timetable != Timetable()) continue;
      std::vector<ObjectStation> places;
      kernel.QoObjectStations(place.timetable, place.list, place.item, doc_.mask(), &places);
      for (int i = 0; i + 1 < n && preselect_ < 0; ++i)
        for (ObjectStation const& station : places)
          if (station.timetable == Timetable() && station.station == stations[i]) preselect_ = i;
    }
  }
  // Row 0 is the fallback even for an empty direction, where SelectStop then refuses it.
  if (preselect_ < 0) preselect_ = 0;

  MarkTexts texts = doc_.Marks();
  char letter = doc_.context().language_letter;
  for (int i = 0; i < n; ++i) {
    StopRow row;
    texts.FormatStationWithMarks(Timetable(), stations[i], &row.name, "{", "}");
    if (stop_marks_[i]) row.name += std::string(" (") + stop_marks_[i] + ")";
    if (row.name.find('{') != std::string::npos) row.data |= kZjrSymbols;
    row.zone = kernel.QoStZone(Timetable(), stations[i], train_);
    row.tooltip = texts.GetStationMarksText(Timetable(), letter, stations[i], "", "");
    rows_.push_back(std::move(row));
  }
  kernel.QoError();
}

void StopListModel::DeleteAllRows() {
  rows_.clear();
  table_ = {};
  current_group_ = 0;
  // Unlike a new fill, this also forgets the station, so the next direction does not return to it.
  selected_station_ = -1;
  selected_stop_ = computed_stop_ = -1;
}

// With five stops row 4 becomes 3; a single row stays selected.
int StopListModel::AdjustSelection(int row) const {
  int n = row_count();
  return n > 1 && row == n - 1 ? row - 1 : row;
}

// Minutes are counted from the selected stop, and the stops before it show none. With travel times
// 0, 3, 7 and 12 and row 1 selected, the rows show nothing, 0, 4 and 9. The departures are not
// computed here but on the next GetSelTrain.
bool StopListModel::SelectStop(int row) {
  if (row == selected_stop_ || row < 0 || row >= row_count()) return false;
  selected_stop_ = row;
  selected_station_ = direction_.stations[row];
  for (int i = 0; i < row_count(); ++i) {
    if (i < row) {
      rows_[i].minutes.clear();
      continue;
    }
    char text[16];
    std::snprintf(text, sizeof text, " %2d", least_[i] - least_[row]);
    rows_[i].minutes = text;
  }
  return true;
}

// Each follower is told to refill once per computed stop. After a new selection the first to ask
// triggers Compute and gets true, the other gets true from the same table, and both get false when
// they ask again. The flag is set after Compute, which clears both.
bool StopListModel::GetSelTrain(Follower asking) {
  if (selected_stop_ < 0) return false;
  if (selected_stop_ == computed_stop_ && served_[asking]) return false;
  if (selected_stop_ != computed_stop_) Compute();
  served_[asking] = true;
  return true;
}

void StopListModel::Compute() {
  IKernel& kernel = doc_.kernel();
  int timetable = Timetable();
  int language = DataLanguage();
  ZjrTimes times;
  int groups = kernel.QoZJRTimes(timetable, mask_, train_, language, doc_.GetResultDay(),
                                 doc_.GetResultMonth(), doc_.GetResultYear(), week_,
                                 direction_.stations, selected_stop_,
                                 static_cast<unsigned char>(stop_mark(selected_stop_)), &times);
  if (groups == 0) kernel.QoError();
  ++computations_;
  // Noted even when the kernel returned no groups, so a failed stop is not computed again on every
  // request. It is also set before update_tabs_ runs, so a request made from that callback finds
  // the stop computed.
  computed_stop_ = selected_stop_;
  served_ = {};
  table_ = {};
  int from = 0, until = 0;
  // Without limits first_day stays 0, and RemarkRows leaves out the validity row.
  if (kernel.QoZJRTimesLimits(&from, &until)) {
    table_.first_day = from;
    table_.last_day = until;
  }
  table_.legend_marks = times.legend_codes;
  table_.legend_texts = times.legend_texts;

  bool low_floor = low_floor_ ? low_floor_() : true;
  int role = low_floor ? times.service_kind : 0;
  // Role 0, which also stands for the option being off, skips the lookup and leaves departures
  // without a low-floor mark.
  int code = role ? kernel.QoFCLowDeck(timetable, role) : -1;
  if (code >= 0) {
    std::string name, symbols, description;
    if (kernel.QoFCValueExt(timetable, train_, code, language, &name, &symbols, &description)) {
      int mode =
          doc_.context().settings ? doc_.context().settings->marks_mode : AppSettings{}.marks_mode;
      // The braces make the symbols a symbol run; other modes, or a mark without symbols, use the
      // plain name.
      table_.low_floor_mark = mode == 2 && !symbols.empty() ? "{" + symbols + "}" : name;
      // Mark and description are added as a pair, because RemarkRows matches the legend's marks
      // and texts by position.
      table_.legend_marks.push_back(table_.low_floor_mark);
      table_.legend_texts.push_back(description);
    }
  }
  kernel.QoError();
  for (int g = 0; g < groups && g < kMaxGroups; ++g) {
    table_.group_days.push_back(times.groups[g].days);
    // Padding to 24 hours lets the cell methods index any hour of a group once they have checked
    // the range.
    times.groups[g].hours.resize(24);
    table_.departures.push_back(std::move(times.groups[g].hours));
  }
  // The table is filled by now, so the callback can build its tabs from the new group_days. Its
  // answer is checked below, because a tab position kept from before may lie past the new groups.
  current_group_ = update_tabs_ ? update_tabs_() : 0;
  if (current_group_ < 0 || current_group_ >= group_count()) current_group_ = 0;
}

bool StopListModel::SelectGroup(int group) {
  if (group == current_group_ || group < 0 || group >= group_count()) return false;
  // Groups after the first can be chosen just in week mode.
  if (group > 0 && !week_) return false;
  current_group_ = group;
  return true;
}

std::string StopListModel::Cell(int group, int hour, std::string_view separator) const {
  if (group < 0 || group >= group_count() || hour < 0 || hour >= 24) return {};
  std::string cell;
  for (ZJRTIME_REC const& departure : table_.departures[group][hour]) {
    if (!cell.empty()) cell += separator;
    cell += DepartureText(departure, table_.low_floor_mark);
  }
  return cell;
}

// The style words run parallel to the 24 cells, so row h of the list takes entry h of both.
std::vector<std::string> StopListModel::TimesCells(std::vector<uint32_t>* data) const {
  std::vector<std::string> cells;
  if (data) data->clear();
  for (int hour = 0; hour < 24; ++hour) {
    cells.push_back(Cell(current_group_, hour, "  "));
    if (data) data->push_back(cells.back().find('{') != std::string::npos ? kZjrSymbols : 0);
  }
  return cells;
}

// Shortens a crowded hour. Twelve unmarked departures at 00, 05 and so on to 55 have their anchor
// at index 0 and a tail of 11 with gaps of 5, so the cell is "00" and the interval text for 5. If
// the departure at index 3 is marked, it becomes the anchor and the first four are written out. If
// index 7 is marked, the tail has just 4 and all twelve are written.
std::string PrintCell(std::span<const ZJRTIME_REC> departures, std::string const& low_floor_mark,
                      PrintCellOptions const& options) {
  std::string mark = options.expand ? options.expand(low_floor_mark) : low_floor_mark;
  int n = static_cast<int>(departures.size());
  int shown = n;  // departures written before an interval text
  std::string tail;
  if (n > 8 && !options.no_int) {
    // A regular tail: unmarked departures (of one service mark, when the
    // mark is shown) after the anchor.
    ZJRTIME_REC const& last = departures.back();
    // The service matters just when there is a mark to show for it; otherwise a change of service
    // is invisible in print and does not break the tail.
    auto regular = [&](ZJRTIME_REC const& departure) {
      return departure.marks[0] == 0 &&
             (low_floor_mark.empty() || departure.service == last.service);
    };
    // Index 0 is not tested, so at least one departure is written before the interval text.
    int anchor = n - 1;
    while (anchor > 0 && regular(departures[anchor])) --anchor;
    if (n - 1 - anchor > 4) {
      int least = 60, greatest = 0;
      // Gaps are taken inside the tail; the step from the anchor to the tail's first departure is
      // left out. A tail of five or more yields at least four gaps, so both start values are
      // replaced when the minutes ascend within the hour.
      for (int i = anchor + 2; i < n; ++i) {
        int gap = departures[i].minute - departures[i - 1].minute;
        least = std::min(least, gap);
        greatest = std::max(greatest, gap);
      }
      shown = anchor + 1;
      tail = least == greatest
                 ? FormatResString(kInterval + 100 * options.language, {int64_t{least}})
                 : FormatResString(kIntervalRange + 100 * options.language,
                                   {int64_t{least}, int64_t{greatest}});
      // The whole tail shares the last departure's service when a mark is in use, so one mark
      // speaks for all of it.
      if (last.service && !mark.empty()) tail += " " + mark;
    }
  }
  std::string cell;
  for (int i = 0; i < shown; ++i) {
    if (i) cell += " ";
    cell += DepartureText(departures[i], mark);
  }
  // The tail follows without a blank, so the interval text must bring its own spacing.
  return cell + tail;
}

std::string StopListModel::GetPrintCell(int group, int hour,
                                        PrintCellOptions const& options) const {
  if (group < 0 || group >= group_count() || hour < 0 || hour >= 24) return {};
  return PrintCell(table_.departures[group][hour], table_.low_floor_mark, options);
}

// The order is fixed: validity, stop remarks, then the legend of the computed stop. Before a stop
// is computed the table is empty and just the stop remarks appear.
std::vector<RemarkRow> StopListModel::RemarkRows() const {
  std::vector<RemarkRow> rows;
  int mode =
      doc_.context().settings ? doc_.context().settings->marks_mode : AppSettings{}.marks_mode;
  if (table_.first_day)
    rows.push_back({FormatValidity(table_.first_day, table_.last_day,
                                   LanguageIndexOf(doc_.context().language_letter)),
                    0, kImageValidity});
  for (size_t i = 0; i < remark_texts_.size(); ++i) {
    std::string text = MarkedRemarkText(std::string(1, remark_marks_[i]), remark_texts_[i]);
    rows.push_back({text, TextStyleFlags(text, mode), kImageStopRemark});
  }
  for (size_t i = 0; i < table_.legend_texts.size(); ++i) {
    std::string text = MarkedRemarkText(table_.legend_marks[i], table_.legend_texts[i]);
    rows.push_back({text, TextStyleFlags(text, mode), kImageLegend});
  }
  return rows;
}

std::string StopListModel::GetStatusText(int selected_row) const {
  if (selected_row < 0) return {};
  return FormatResString(kStopOf, {int64_t{selected_row + 1}, int64_t{row_count()}});
}

void StopListModel::GetStopAndEndNames(std::string* stop, std::string* end) const {
  // Cleared first, so both names come back empty when no stop is selected.
  stop->clear();
  end->clear();
  if (rows_.empty() || selected_stop_ < 0) return;
  *stop = GetDisplayStationName(doc_.kernel(), Timetable(), direction_.stations[selected_stop_]);
  *end = GetDisplayStationName(doc_.kernel(), Timetable(), direction_.stations.back());
}

SelectedObject StopListModel::GetSelectedObject(int times_row) const {
  SelectedObject object;
  if (rows_.empty() || selected_stop_ < 0) return object;
  object.found = 1;
  object.timetable = Timetable();
  object.station = direction_.stations[selected_stop_];
  object.partner = direction_.stations.back();
  // The group test also covers a table that is still empty. Row 0 and hours without departures
  // leave the train at its default.
  if (times_row > 0 && times_row < 24 && current_group_ < group_count()) {
    auto const& hour = table_.departures[current_group_][times_row];
    if (!hour.empty()) object.train = hour.front().train;
  }
  return object;
}

// ---- The form ----

int LineTypeAhead::Find(std::span<const std::string> items, int selected) const {
  int n = static_cast<int>(items.size());
  // The search begins at the selected item itself, so a longer prefix that still fits it keeps the
  // selection, and it wraps round the end.
  int start = selected < 0 || selected >= n ? 0 : selected;
  for (int k = 0; k < n; ++k) {
    int i = (start + k) % n;
    if (Upper(items[i]).starts_with(prefix_)) return i;
  }
  return -1;
}

// With items 10, 12 and 21, a quick "1" and "2" make the prefix "12" and select the second.
// Another quick "1" makes "121", which fits nothing, so the search repeats with "1" alone; the
// selected 12 fits that, and -1 leaves it selected.
int LineTypeAhead::OnChar(std::string_view character, long time_ms,
                          std::span<const std::string> items, int selected) {
  bool restarted = time_ms - last_ms_ > kPauseMs;
  last_ms_ = time_ms;
  std::string typed = Upper(character);
  prefix_ = restarted ? typed : prefix_ + typed;
  int found = Find(items, selected);
  if (found < 0 && !restarted) {
    prefix_ = typed;
    found = Find(items, selected);
  }
  if (found < 0) {
    // Dropping the prefix lets the next character start afresh even within the pause.
    prefix_.clear();
    return -1;
  }
  return found == selected ? -1 : found;
}

void LineChoice::FillLines() {
  lines_.clear();
  line_ = -1;
  IKernel& kernel = doc_.kernel();
  int timetable = doc_.current_timetable();
  if (timetable < 0) return;
  int language = std::max(0, kernel.QoGetLangIndex(timetable, doc_.context().language_letter));
  for (int train : kernel.QoLineTrains(timetable, doc_.GetTypeMask(false))) {
    std::string number, type;
    kernel.QoTrainInfo(timetable, language, train, &number, nullptr, &type);
    // Compared before the line is added, so the present size is its index; the first line with the
    // remembered number wins.
    if (line_ < 0 && !line_name_.empty() && number == line_name_)
      line_ = static_cast<int>(lines_.size());
    lines_.push_back({number + " - " + type, train});
  }
  kernel.QoError();
  if (line_ < 0 && !lines_.empty()) line_ = 0;
}

bool LineChoice::SelectLine(int index) {
  if (index < 0 || index >= static_cast<int>(lines_.size())) return false;
  line_ = index;
  return true;
}

int LineChoice::line_train() const {
  return line_ >= 0 && line_ < static_cast<int>(lines_.size()) ? lines_[line_].train : -1;
}

std::string LineChoice::direction_text() const {
  return direction_ >= 0 && direction_ < static_cast<int>(direction_texts_.size())
             ? direction_texts_[direction_]
             : std::string();
}

bool LineChoice::OnLineChange(bool week) {
  if (line_ < 0 || line_ >= static_cast<int>(lines_.size())) return false;
  std::string const& text = lines_[line_].text;
  // Cuts the item text at its first blank, so "12 - type" gives "12", the form FillLines compares
  // with.
  line_name_ = text.substr(0, text.find(' '));
  IKernel& kernel = doc_.kernel();
  int timetable = doc_.current_timetable();
  std::vector<LineDirection> found =
      kernel.QoLineDirections(timetable, doc_.GetTypeMask(false), lines_[line_].train,
                              doc_.GetQueryDay(), doc_.GetQueryMonth(), doc_.GetQueryYear(), week);
  if (found.empty()) kernel.QoError();
  // Has to be read before the lists are cleared. The remembered text counts just when no direction
  // is chosen, as after a restore through set_direction_text.
  std::string noted = direction_ >= 0 ? direction_text() : direction_text_;
  directions_.clear();
  direction_texts_.clear();
  direction_ = -1;
  for (LineDirection const& direction : found) {
    CDirectionRec rec{direction.stations, direction.ends};
    // One mark per station, so the loop below can index both; stations without a mark add nothing
    // to the name.
    rec.marks.resize(rec.stations.size());
    std::string name;
    for (size_t i = 0; i < rec.stations.size(); ++i) {
      if (!rec.marks[i]) continue;
      if (!name.empty()) name += " - ";
      name += GetDisplayStationName(kernel, timetable, rec.stations[i]);
    }
    if (direction_ < 0 && name == noted) direction_ = static_cast<int>(directions_.size());
    directions_.push_back(std::move(rec));
    direction_texts_.push_back(std::move(name));
  }
  // If no direction was found direction_ stays -1, yet the method still answers true because a
  // line is chosen.
  if (direction_ < 0 && !directions_.empty()) direction_ = 0;
  return true;
}

int LineChoice::FindLineOfNumber(std::string const& number) const {
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].text.starts_with(number + " ")) return static_cast<int>(i);
  return -1;
}

int LineChoice::FindDirectionOfRoute(std::span<const ROUTE2_REC> route) const {
  for (size_t i = 0; i < directions_.size(); ++i)
    if (directions_[i].ContainsRoute(route)) return static_cast<int>(i);
  return -1;
}

// ---- The pane ----

ZjrPaneRects LayoutZjrPane(int w, int h, int ratio_h, int ratio_v, int sash_h, int sash_w,
                           int tab_height) {
  // The ratios are ten-thousandths of the space left after the sash. A width of 1004 with a sash
  // of 4 and ratio_v 5000 puts the sash at 500 and the times at 504, 500 wide. ratio_h places the
  // horizontal sash in the same way, and the tab strip's height is taken from the upper part
  // alone.
  int t = tab_height;
  int x = (w - sash_w) * ratio_v / 10000;
  int y = (h - sash_h) * ratio_h / 10000;
  ZjrPaneRects rects;
  rects.stops = {0, t, x, y - t};
  rects.times = {x + sash_w, t, w - x - sash_w, y - t};
  rects.remarks = {0, y + sash_h, w, h - y - sash_h};
  rects.horizontal = {0, y, w, sash_h};
  rects.vertical = {x, t, sash_w, y - t};
  rects.tabs = {x + sash_w, 0, w - x - sash_w, t};
  return rects;
}

}  // namespace vemo
