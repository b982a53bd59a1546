/*
 * Prints the stop timetable: stops run down the left while hour lines of departures run beside
 * them. Prepare decides from the number of groups and the cell widths how the groups share blocks,
 * and keeps the result in blocks_. Emit reads blocks_ and takes its front element, so Prepare has
 * to run first. The body is a single loop over output lines in which the stop list and the hours
 * advance together, and either may run out before the other. The line count is worked out in both
 * methods and has to stay the same in both.
 */
#include "stop_timetable_print.h"

#include <algorithm>

#include "print/print_engine.h"
#include "print/print_template.h"
#include "shell/text_fields.h"
#include "shell/text_formats.h"

namespace vemo {
namespace {

constexpr int kStopColumnWidth = 24;
constexpr int kCityArea = 3;

// Characters of a UTF-8 text.
int Length(std::string_view text) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a text of three
  // letters with one two-byte letter among them has four bytes but length 3.
  return static_cast<int>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The first `count` characters.
std::string Head(std::string const& text, int count) {
  size_t at = 0;
  for (int seen = 0; at < text.size(); ++at) {
    if ((text[at] & 0xC0) == 0x80) continue;
    // The loop stops at the lead byte after the last wanted character, not at that character
    // itself, so its continuation bytes are kept and no character is split. A count of 0 stops at
    // the first lead byte and gives an empty text.
    if (seen++ == count) break;
  }
  return text.substr(0, at);
}

std::string Padded(std::string text, int width) {
  // Counts characters, not bytes, so accented texts line up; a text already at or over the width
  // comes back unchanged.
  int length = Length(text);
  if (length < width) text.append(static_cast<size_t>(width - length), ' ');
  return text;
}

std::string Trimmed(std::string text) {
  TrimBoth(text);
  return text;
}

}  // namespace

std::string StopColumn(std::string const& stop_text, std::string const& zone) {
  if (zone.empty()) return stop_text;
  // A zone text longer than the column leaves no room for the stop; the
  // cut length never goes below none.
  int room = std::max(0, kStopColumnWidth - Length(zone));
  // With a 4-character zone a 30-character stop is cut to 20, which makes 25 characters with the
  // blank. A shorter stop is not padded.
  return Head(stop_text, room) + " " + zone;
}

std::vector<std::vector<int>> DecidePrintLayout(int groups, bool two_fit) {
  switch (groups) {
    case 2:
      if (two_fit) return {{0, 1}};
      return {{0}, {1}};
    case 3:
      return {{0}, {1, 2}};
    case 4:
      return {{0, 1}, {2, 3}};
    // Covers one group, but also none and more than four; each shows group 0 alone, which is why
    // Emit builds cells for at least one group.
    default:
      return {{0}};
  }
}

int StopTimetableLevelBits(bool zones, bool city_area, bool shared_lines) {
  // Without zone texts the city area plays no part. Zones in a city area with shared lines set
  // categories 1, 4 and 6.
  int bits = MakeCategoryBit(zones ? (city_area ? 1 : 2) : 5);
  bits |= MakeCategoryBit(shared_lines ? 4 : 3);
  if (zones) bits |= MakeCategoryBit(6);
  return bits;
}

std::string StopTimetablePrint::GetGroupDayText(int group, int language) const {
  // Only week mode looks at the group and checks its range; otherwise every group gets the same
  // date text.
  if (stops_.week()) {
    if (group < 0 || group >= stops_.group_count()) return {};
    return Trimmed(GetGroupText(stops_.table().group_days[group], language));
  }
  return Trimmed(doc_.FormatDateText(language, true));
}

StopTimetablePrint::GroupCells StopTimetablePrint::CellsOf(int group,
                                                           CPrintParam const& engine) const {
  GroupCells out;
  int language = engine.settings().language;
  out.day_text = GetGroupDayText(group, language);
  out.width = Length(out.day_text);
  PrintCellOptions options;
  options.no_int = engine.settings().no_int;
  options.language = language;
  for (int hour = 0; hour < 24; ++hour) {
    out.cells.push_back(stops_.GetPrintCell(group, hour, options));
    out.width = std::max(out.width, Length(out.cells.back()));
  }
  return out;
}

PrintJobSource::Job StopTimetablePrint::Prepare(CPrintParam const& engine) {
  int groups = stops_.group_count();
  bool two_fit = false;
  // Only the layout for two groups depends on the fit, so the cells are built and measured here
  // for that case alone. The wider group decides, as both share one line.
  if (groups == 2)
    two_fit = engine.settings().FitsZJRRowLimit(
        std::max(CellsOf(0, engine).width, CellsOf(1, engine).width));
  blocks_ = DecidePrintLayout(groups, two_fit);
  bool shared = std::any_of(blocks_.begin(), blocks_.end(),
                            [](std::vector<int> const& block) { return block.size() == 2; });
  bool zones = std::any_of(stops_.rows().begin(), stops_.rows().end(),
                           [](StopRow const& row) { return !row.zone.empty(); });
  int area = 0;
  // Only the low byte of the area is compared below.
  doc_.kernel().QoTrCategory(doc_.current_timetable(), &area);
  Job job;
  job.timetables = {doc_.current_timetable()};
  job.level_bits = StopTimetableLevelBits(zones, (area & 0xFF) == kCityArea, shared);
  job.title = doc_.FormatDateText(engine.settings().language, true);
  // One step for the header section and one for each line of Emit's loop. Two blocks need 50
  // lines: 24 hours, a separator, a second header and 24 hours. So 30 stops give 31 steps with one
  // block and 51 with two.
  job.steps = std::max(stops_.row_count(), blocks_.size() == 2 ? 50 : 24) + 1;
  return job;
}

void StopTimetablePrint::Emit(CPrintParam& engine, std::function<void()> const& step) {
  IKernel& kernel = doc_.kernel();
  int timetable = doc_.current_timetable();
  int language = engine.settings().language;
  std::string stop, end, number, type;
  stops_.GetStopAndEndNames(&stop, &end);
  // A negative language index falls back to 0.
  kernel.QoTrainInfo(timetable, std::max(0, engine.GetLangIndex(timetable)), stops_.train(),
                     &number, nullptr, &type);
  kernel.QoError();
  engine.EmitHeader(stop, end, number, type);

  std::vector<GroupCells> groups;
  for (int g = 0; g < std::max(1, stops_.group_count()); ++g) {
    groups.push_back(CellsOf(g, engine));
    // Expanded once here, so the plain and the padded cell arguments below carry the same symbols.
    for (std::string& cell : groups.back().cells) cell = engine.ExpandSymbolRuns(cell);
  }
  // A position beyond the block yields an empty text, and width yields 0, so one argument list
  // serves blocks of one group and of two.
  auto day = [&](std::vector<int> const& block, size_t k) {
    return k < block.size() ? groups[block[k]].day_text : std::string();
  };
  auto width = [&](std::vector<int> const& block, size_t k) {
    return k < block.size() ? groups[block[k]].width : 0;
  };
  auto padded_day = [&](std::vector<int> const& block, size_t k) {
    std::string text = day(block, k);
    // An empty day text stays empty instead of becoming a run of blanks.
    return text.empty() ? text : Padded(text, width(block, k));
  };

  std::vector<int> const& first = blocks_.front();
  engine.EmitSection(PrintTarget::kBody,
                     first.size() == 2 ? CPrintParam::kZjrHeader2 : CPrintParam::kZjrHeader,
                     {day(first, 0), day(first, 1), padded_day(first, 0), padded_day(first, 1)});
  step();

  std::vector<int> const& stations = stops_.direction().stations;
  int stop_count = stops_.row_count();
  bool two_blocks = blocks_.size() == 2;
  int lines = std::max(stop_count, two_blocks ? 50 : 24);
  for (int line = 0; line < lines && !engine.aborted(); ++line) {
    if (line > 0) engine.EmitSection(PrintTarget::kBody, CPrintParam::kTrainSep, {});
    std::string minutes, stop_text, zone, column;
    // Past the last stop these fields stay empty while the hour lines go on.
    if (line < stop_count) {
      StopRow const& row = stops_.rows()[line];
      minutes = row.minutes;
      // Row and station share the index, so the direction's station list must be in the order of
      // the rows and at least as long.
      stop_text = engine.FormatStationText(timetable, stations[line]);
      if (char mark = stops_.stop_mark(line)) stop_text += std::string(" (") + mark + ")";
      zone = row.zone;
      column = StopColumn(stop_text, zone);
    }
    int block = 0, hour = line < 24 ? line : -1;
    if (two_blocks && line >= 24) {
      // The separator and the second header each take up a line of the loop, so they carry the
      // stop fields too; otherwise stops 24 and 25 would be lost.
      if (line == 24) {
        engine.EmitSection(PrintTarget::kBody, CPrintParam::kZjrLineSep,
                           {minutes, stop_text, zone, "", "", column, "", ""});
        step();
        continue;
      }
      std::vector<int> const& second = blocks_[1];
      if (line == 25) {
        engine.EmitSection(
            PrintTarget::kBody,
            second.size() == 2 ? CPrintParam::kZjrLineHeader2 : CPrintParam::kZjrLineHeader,
            {minutes, stop_text, zone, "", "", column, day(second, 0), day(second, 1),
             padded_day(second, 0), padded_day(second, 1)});
        step();
        continue;
      }
      block = 1;
      hour = line < 50 ? line - 26 : -1;
    }
    std::vector<int> const& groups_here = blocks_[block];
    bool shared = groups_here.size() == 2;
    std::string cell1 = hour >= 0 ? groups[groups_here[0]].cells[hour] : "";
    std::string cell2 = hour >= 0 && shared ? groups[groups_here[1]].cells[hour] : "";
    engine.EmitSection(
        PrintTarget::kBody, shared ? CPrintParam::kZjrLine2 : CPrintParam::kZjrLine,
        {minutes, stop_text, zone, hour >= 0 ? std::to_string(hour) : "", cell1, column, cell2,
         Padded(cell1, width(groups_here, 0)), shared ? Padded(cell2, width(groups_here, 1)) : ""});
    step();
  }
  // After an abort neither the validity nor the remarks are written.
  if (engine.aborted()) return;

  PrintSettings const& settings = engine.settings();
  StopTimetable const& table = stops_.table();
  // Either remark setting brings the validity, provided the table has a first day.
  if ((settings.zjr_rem1 || settings.zjr_rem2) && table.first_day)
    engine.EmitRemark(FormatValidity(table.first_day, table.last_day, language));
  if (settings.zjr_rem1)
    for (size_t i = 0; i < stops_.stop_remark_texts().size(); ++i) {
      engine.EmitRemark(MarkedRemarkText(std::string(1, stops_.stop_remark_marks()[i]),
                                         stops_.stop_remark_texts()[i]));
    }
  if (settings.zjr_rem2)
    for (size_t i = 0; i < table.legend_texts.size(); ++i) {
      std::string mark = table.legend_marks[i];
      // The comparison needs the raw mark, so the expansion comes after it and applies to this one
      // mark only.
      if (mark == table.low_floor_mark) mark = engine.ExpandSymbolRuns(mark);
      engine.EmitRemark(engine.ExpandMarkTag(mark + ": " + table.legend_texts[i]));
    }
}

}  // namespace vemo
