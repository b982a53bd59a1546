/*
 * Turns the kernel's mark codes, remarks, zones and stop flags into display texts. There is a
 * short form, with symbols or labels beside a name, and a long form that explains each one. The
 * Get methods that take a language letter look up the timetable's language index and pass on to
 * the Build method that does the work. Code lists are copied before use, since explaining them
 * calls the kernel again. A mark the kernel cannot describe is skipped and the error cleared, so
 * that one bad code does not spoil the rest.
 */
#include "mark_texts.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "shell/string_table.h"
#include "shell/text_fields.h"

namespace vemo {
namespace {

// Stop flags of a route record. 0x4000 alone lets nobody board, 0x1000
// alone nobody alight; the two together mark a request stop, which
// restricts neither.
constexpr unsigned kNoBoardingMark = 0x0800, kNoAlighting = 0x1000, kNoBoarding = 0x4000,
                   kHasMarks = 0x8000;

// Texts of the stop restrictions and the fare-zone labels.
constexpr int kNeitherText = 201, kAlightOnlyText = 202, kBoardOnlyText = 203;
// The first label is used in timetables of area 3, the second in those of any other area.
constexpr int kZoneLabel = 244, kTariffZoneLabel = 311;
constexpr int kCityArea = 3;

// A copy of a kernel code list: the next call of the same export reuses its
// buffer.
struct Codes {
  // Room for 64 codes; a longer list is cut there.
  std::array<uint8_t, 64> bytes{};
  size_t count = 0;
  explicit Codes(std::span<const uint8_t> from) : count(std::min(from.size(), bytes.size())) {
    std::copy_n(from.begin(), count, bytes.begin());
  }
  // Points into this object, so the copy must outlive the span.
  std::span<const uint8_t> span() const { return {bytes.data(), count}; }
};

}  // namespace

// Finds an item only where it stands whole between separators or the ends of the text. In "AB; B"
// with separator "; ", the "B" at 1 is refused, as no separator precedes it, and the one at 4 is
// accepted.
bool ContainsItem(std::string_view text, std::string_view item, std::string_view separator) {
  if (item.empty()) return false;
  for (size_t at = text.find(item); at != std::string_view::npos; at = text.find(item, at + 1)) {
    // The size test comes first because `at` is unsigned: at 1 with a separator of 2 the
    // subtraction would wrap around.
    bool starts = at == 0 || (at >= separator.size() &&
                              text.substr(at - separator.size(), separator.size()) == separator);
    size_t end = at + item.size();
    bool ends = end == text.size() || text.substr(end, separator.size()) == separator;
    if (starts && ends) return true;
  }
  return false;
}

// Puts a space before each mark it writes, the first included, so callers need none of their own.
// Station marks are asked for with train -1.
void MarkTexts::AppendMarkTexts(int timetable, int train, std::span<const uint8_t> marks,
                                std::string* out, std::string_view open, std::string_view close) {
  std::string name, symbol;
  for (uint8_t mark : marks) {
    // A failed call leaves the mark out together with its space.
    if (!kernel_.QoFCValueExt(timetable, train, mark, 0, &name, &symbol, nullptr)) {
      kernel_.QoError();
      continue;
    }
    *out += ' ';
    if (UseSymbol(symbol, open)) {
      *out += open;
      *out += symbol;
      *out += close;
    } else {
      *out += name;
    }
  }
}

// Builds one item "label: description" per mark, the label being the symbol between its markers or
// else the name. Marks without a description have nothing to explain and are passed over.
void MarkTexts::AppendMarkExplanations(int timetable, int train, int language,
                                       std::span<const uint8_t> marks, std::string* out,
                                       std::string_view open, std::string_view close,
                                       std::string_view separator, bool check_duplicates) {
  std::string name, symbol, description;
  for (uint8_t mark : marks) {
    if (!kernel_.QoFCValueExt(timetable, train, mark, language, &name, &symbol, &description)) {
      kernel_.QoError();
      continue;
    }
    if (description.empty()) continue;
    std::string label =
        UseSymbol(symbol, open) ? std::string(open) + symbol + std::string(close) : name;
    if (!label.empty()) label += ": ";
    std::string item = label + description;
    // When duplicates are checked, an item without a label is dropped outright, and so is one that
    // `out` already holds as a whole item. Without the check, a bare description is kept.
    if (check_duplicates && (label.empty() || ContainsItem(*out, item, separator))) continue;
    JoinPart(out, item, separator);
  }
}

// `out` receives the station's name in either case; the result only tells whether marks follow it.
bool MarkTexts::FormatStationWithMarks(int timetable, int station, std::string* out,
                                       std::string_view open, std::string_view close) {
  *out = GetDisplayStationName(kernel_, timetable, station);
  Codes marks(kernel_.QoFCStation(timetable, station));
  if (marks.count == 0) return false;
  *out += ' ';
  AppendMarkTexts(timetable, -1, marks.span(), out, open, close);
  return true;
}

// Appends to a text the caller may have begun; without marks it is left unchanged, separator
// included.
bool MarkTexts::AppendTrainMarks(int timetable, int train, int first_stop, int last_stop, int day,
                                 std::string* out, std::string_view open, std::string_view close) {
  Codes marks(kernel_.QoFCTrainExt(timetable, train, first_stop, last_stop, day));
  if (marks.count == 0) return false;
  if (!out->empty()) *out += "  ";
  AppendMarkTexts(timetable, train, marks.span(), out, open, close);
  return true;
}

std::string MarkTexts::GetStationMarksText(int timetable, char language, int station,
                                           std::string_view open, std::string_view close) {
  return BuildStationMarksText(timetable, kernel_.QoGetLangIndex(timetable, language), station,
                               open, close);
}

std::string MarkTexts::BuildStationMarksText(int timetable, int language, int station,
                                             std::string_view open, std::string_view close) {
  std::string out;
  Codes marks(kernel_.QoFCStation(timetable, station));
  // One explanation per line, with repeats kept.
  AppendMarkExplanations(timetable, -1, language, marks.span(), &out, open, close, "\r\n", false);
  return out;
}

std::string MarkTexts::GetTrainMarksText(int timetable, char language, int train, int first_stop,
                                         int last_stop, int day, std::string_view open,
                                         std::string_view close, std::string_view separator,
                                         bool check_duplicates) {
  return BuildTrainMarksText(timetable, kernel_.QoGetLangIndex(timetable, language), train,
                             first_stop, last_stop, day, open, close, separator, check_duplicates);
}

std::string MarkTexts::BuildTrainMarksText(int timetable, int language, int train, int first_stop,
                                           int last_stop, int day, std::string_view open,
                                           std::string_view close, std::string_view separator,
                                           bool check_duplicates) {
  std::string out;
  Codes marks(kernel_.QoFCTrainExt(timetable, train, first_stop, last_stop, day));
  AppendMarkExplanations(timetable, train, language, marks.span(), &out, open, close, separator,
                         check_duplicates);
  return out;
}

// Changes the label in place and returns that same string, so the reference lasts only as long as
// the caller's label. In marks mode 2 with an opening marker, "<" becomes an "l" and ">" an "m"
// between the markers; any other label stays as it is.
std::string& MarkTexts::ApplyNoteMarkers(std::string* label, std::string_view open,
                                         std::string_view close) {
  if (marks_mode_ != 2 || open.empty()) return *label;
  if (*label == "<") {
    *label = std::string(open) + "l" + std::string(close);
  } else if (*label == ">") {
    *label = std::string(open) + "m" + std::string(close);
  }
  return *label;
}

// A code may begin with a control byte that is not meant for display. If bit 2 of that byte is set
// the whole code is hidden, otherwise just the byte is removed: 0x01 then "A" gives "A", 0x02 then
// "A" gives nothing.
std::string MarkTexts::VisibleCode(std::string const& code) {
  if (code.empty()) return {};
  // Without the cast, a UTF-8 byte from 0x80 up could be negative where char is signed and pass
  // for a control byte.
  auto first = static_cast<unsigned char>(code[0]);
  if (first >= 0x20) return code;
  if (first & 2) return {};
  return code.substr(1);
}

// Flags 0x4000 give the alight-only text, 0x1000 the board-only text and 0x1800 the one for
// neither. 0x5000 is a request stop and gives no text, but 0x5800 still forbids boarding, because
// 0x0800 counts whatever the other bits say.
std::string MarkTexts::RestrictionText(ROUTE2_REC const& stop) const {
  bool request = (stop.flags & kNoAlighting) && (stop.flags & kNoBoarding);
  bool no_boarding = (stop.flags & kNoBoardingMark) || ((stop.flags & kNoBoarding) && !request);
  bool no_alighting = (stop.flags & kNoAlighting) && !request;
  int id = no_boarding && no_alighting ? kNeitherText
           : no_boarding               ? kAlightOnlyText
           : no_alighting              ? kBoardOnlyText
                                       : 0;
  return id ? std::string(LoadResString(id)) : std::string();
}

// Texts without a colon label give nothing. Outside marks mode 2 the text is returned as loaded;
// in mode 2 it is the value alone if there is no opening marker, else the label with markers
// applied and then the value.
std::string MarkTexts::RestrictionLong(ROUTE2_REC const& stop, std::string_view open,
                                       std::string_view close) {
  std::string text = RestrictionText(stop);
  if (!HasColonLabel(text)) return {};
  if (marks_mode_ != 2) return text;
  std::string value = GetColonValue(text);
  if (open.empty()) return value;
  std::string label = GetColonLabel(text);
  return ApplyNoteMarkers(&label, open, close) + ": " + value;
}

// Only a remark with a second text has a long form. A failed call leaves the kernel's error set;
// the methods here that build long notes clear it at their end.
std::string MarkTexts::StationRemarkLong(int timetable, int station) {
  std::string text, second;
  if (!kernel_.QoStRemType(timetable, station, {}, &text, &second) || second.empty()) return {};
  return text + ": " + second;
}

// Writes the short notes in a fixed order: zone, station remark, restriction, marks, then the
// codes of the train's remarks at this stop.
std::string MarkTexts::BuildTrainStopNotes(int timetable, int language, int train,
                                           ROUTE2_REC const& stop, std::string_view open,
                                           std::string_view close) {
  std::string out;
  JoinPart(&out, GetColonLabel(kernel_.QoStZone(timetable, stop.station, train)), " ");
  std::string remark;
  if (kernel_.QoStRemType(timetable, stop.station, {}, &remark, nullptr))
    JoinPart(&out, remark, " ");
  std::string restriction = RestrictionText(stop);
  if (!restriction.empty()) {
    std::string label = GetColonLabel(restriction);
    JoinPart(&out, ApplyNoteMarkers(&label, open, close), " ");
  }
  // Marks and train remarks are asked for only at stops that carry this flag.
  if (stop.flags & kHasMarks) {
    Codes marks(kernel_.QoFCTrainStation(timetable, train, stop.station));
    AppendMarkTexts(timetable, train, marks.span(), &out, open, close);
    std::string code;
    // The remarks are numbered from 0 and their count is not known beforehand, so the loop runs
    // until the kernel refuses a number.
    for (int n = 0;
         kernel_.QoTrStRemExt(timetable, language, train, stop.station, n, &code, nullptr); ++n)
      JoinPart(&out, GetColonLabel(VisibleCode(code)), " ");
  }
  // The refusal that ends the remark loop sets the kernel's error as well; it is cleared here so
  // that the caller does not take it for a real failure.
  kernel_.QoError();
  return out;
}

std::string MarkTexts::GetTrainStopNotesText(int timetable, char language, int train,
                                             ROUTE2_REC const& stop, std::string_view open,
                                             std::string_view close) {
  return BuildTrainStopNotes(timetable, kernel_.QoGetLangIndex(timetable, language), train, stop,
                             open, close);
}

// The long counterpart of BuildTrainStopNotes, with the same order of notes but one note per line.
std::string MarkTexts::BuildTrainStopNotesLong(int timetable, int language, int train,
                                               ROUTE2_REC const& stop, std::string_view open,
                                               std::string_view close) {
  constexpr std::string_view kLine = "\r\n";
  std::string out;
  std::string zone = kernel_.QoStZone(timetable, stop.station, train);
  // A zone text that already has a colon label is used as it is; a bare one is set into a label
  // chosen by the timetable's area.
  if (!zone.empty() && !HasColonLabel(zone)) {
    int area = 0;
    kernel_.QoTrCategory(timetable, &area);
    zone = FormatResString(area == kCityArea ? kZoneLabel : kTariffZoneLabel, {zone});
  }
  JoinPart(&out, zone, kLine);
  JoinPart(&out, StationRemarkLong(timetable, stop.station), kLine);
  JoinPart(&out, RestrictionLong(stop, open, close), kLine);
  if (stop.flags & kHasMarks) {
    // The explanations are collected apart and then joined to the notes as one block.
    std::string marks_text;
    Codes marks(kernel_.QoFCTrainStation(timetable, train, stop.station));
    AppendMarkExplanations(timetable, train, language, marks.span(), &marks_text, open, close,
                           kLine, false);
    JoinPart(&out, marks_text, kLine);
    std::string code, text;
    for (int n = 0; kernel_.QoTrStRemExt(timetable, language, train, stop.station, n, &code, &text);
         ++n) {
      // Remarks with a hidden code or no text are skipped, but the count goes on to the next one.
      std::string shown = VisibleCode(code);
      if (shown.empty() || text.empty()) continue;
      // A text with its own label stands alone; otherwise code "A" and text "note" give "A: note".
      JoinPart(&out, HasColonLabel(text) ? text : shown + ": " + text, kLine);
    }
  }
  kernel_.QoError();
  return out;
}

std::string MarkTexts::GetTrainStopNotesLongText(int timetable, char language, int train,
                                                 ROUTE2_REC const& stop, std::string_view open,
                                                 std::string_view close) {
  return BuildTrainStopNotesLong(timetable, kernel_.QoGetLangIndex(timetable, language), train,
                                 stop, open, close);
}

// Adds to a block that may already hold the notes of other stops, so each note is checked against
// all of `out`, not just against those of this stop.
void MarkTexts::BuildStationNotesLong(int timetable, int language, int train,
                                      ROUTE2_REC const& stop, std::string* out,
                                      std::string_view open, std::string_view close,
                                      bool with_station_marks) {
  constexpr std::string_view kSeparator = "; ";
  // A note that the block already holds, as a whole item, stands once.
  auto add = [&](std::string const& note) {
    if (!ContainsItem(*out, note, kSeparator)) JoinPart(out, note, kSeparator);
  };
  // Station marks are optional, whereas the station's remark and the restriction are tried at
  // every call.
  if (with_station_marks) {
    Codes marks(kernel_.QoFCStation(timetable, stop.station));
    AppendMarkExplanations(timetable, -1, language, marks.span(), out, open, close, kSeparator,
                           true);
  }
  add(StationRemarkLong(timetable, stop.station));
  add(RestrictionLong(stop, open, close));
  if (stop.flags & kHasMarks) {
    Codes marks(kernel_.QoFCTrainStation(timetable, train, stop.station));
    AppendMarkExplanations(timetable, train, language, marks.span(), out, open, close, kSeparator,
                           true);
    std::string code, text;
    for (int n = 0; kernel_.QoTrStRemExt(timetable, language, train, stop.station, n, &code, &text);
         ++n) {
      // A code that begins with a non-zero number is left out of the block: "12" and "3a" are
      // skipped, while "a3" and "0" read as 0 and stay.
      std::string shown = VisibleCode(code);
      if (shown.empty() || text.empty()) continue;
      // Numbered notes belong to the timetable's own footnotes, not to the
      // printed note block.
      if (std::atoi(shown.c_str()) != 0) continue;
      add(HasColonLabel(text) ? text : shown + ": " + text);
    }
  }
  kernel_.QoError();
}

// Station -1 asks about the train without naming a stop.
std::string MarkTexts::GetTrainTypeText(int timetable, int train, bool description_only,
                                        int language) {
  return FormatTrainTypeText(timetable, train, -1, description_only, language);
}

// Works in two steps: the first call finds the index of the physical type, the second reads that
// type's abbreviation and description. A negative language stands for the program's own.
std::string MarkTexts::FormatTrainTypeText(int timetable, int train, int station,
                                           bool description_only, int language) {
  if (language < 0) language = kernel_.QoGetLangIndex(timetable, letter_);
  int physical = -1;
  if (!kernel_.QoTrainStationInfoExt(timetable, language, train, station, -1, -1, nullptr, nullptr,
                                     nullptr, nullptr, &physical)) {
    kernel_.QoError();
    return {};
  }
  std::string abbreviation, description;
  kernel_.QoTrTypePhysInfo(timetable, language, physical, &abbreviation, &description);
  kernel_.QoError();
  // With abbreviation "R" and description "fast train" this gives "fast train", or "R: fast train"
  // when both are wanted. If the description is missing, the first form falls back to "R" and the
  // second is empty.
  if (description_only) return description.empty() ? abbreviation : description;
  return description.empty() ? std::string() : abbreviation + ": " + description;
}

// Joins type, number and name in that order, as in "R 123 Brno". A negative train gives an empty
// title before the kernel is asked, so `type_index` is not written then.
std::string MarkTexts::FormatTrainTitle(int timetable, int language, int train, int station,
                                        int first, int last, int* type_index) {
  if (train < 0) return {};
  std::string number, name, type;
  if (!kernel_.QoTrainStationInfoExt(timetable, language, train, station, first, last, &number,
                                     &name, &type, type_index, nullptr)) {
    kernel_.QoError();
    return {};
  }
  std::string title;
  JoinPart(&title, type, " ");
  JoinPart(&title, number, " ");
  JoinPart(&title, name, " ");
  return title;
}

}  // namespace vemo
