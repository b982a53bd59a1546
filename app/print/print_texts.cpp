// The texts of trains and stations that windows put into section
// arguments. Markup is written as placeholders (see print_escape.h) and
// becomes the template's markup when the text is emitted.
#include <algorithm>

#include "print/print_engine.h"
#include "print/print_escape.h"
#include "shell/app_settings.h"
#include "shell/string_table.h"
#include "shell/text_fields.h"
#include "shell/text_formats.h"
#include "base/kernel.h"
#include "base/mark_texts.h"

namespace vemo {
namespace {

// These are the string ids of language 0. Users add 100 times the language number, so kRouting
// becomes 622 in language 1 and 722 in language 2.
constexpr int kThroughCoach = 502, kRouting = 522, kAirRouting = 524, kMarksLabel = 531;
constexpr int kHolidays = 505, kWorkingDays = 506, kMonday = 514;
constexpr unsigned kThroughCoachBit = 1u << 27;
constexpr int kAirCategory = 4, kBusCategory = 2;

// A null app is allowed and gives the initial marks_mode of a fresh AppSettings. The formatters
// below ask here on each call, so a changed mode counts from the next text on.
int MarksMode(AppSettings const* app) { return app ? app->marks_mode : AppSettings{}.marks_mode; }

}  // namespace

int CPrintParam::GetLangIndex(int timetable) {
  return services_.kernel->QoGetLangIndex(timetable, language_letter());
}

// Joins type, number and name in that order, then the marks if wanted. When the kernel has no
// information on the train, the result is empty and QoError is called.
std::string CPrintParam::FormatTrainName(int timetable, int train, int station, bool with_marks,
                                         int first_stop, int last_stop, int day) {
  IKernel& kernel = *services_.kernel;
  std::string number, name, type;
  if (!kernel.QoTrainStationInfoExt(timetable, GetLangIndex(timetable), train, station, first_stop,
                                    last_stop, &number, &name, &type, nullptr, nullptr)) {
    kernel.QoError();
    return {};
  }
  std::string text;
  // Where every timetable is a bus timetable the type says nothing.
  if (category_bit_ != MakeCategoryBit(kBusCategory)) JoinPart(&text, type, " ");
  JoinPart(&text, number, " ");
  JoinPart(&text, name, " ");
  if (with_marks) FormatTrainMarks(timetable, train, first_stop, last_stop, day, &text);
  return text;
}

// Appends the marks behind two blanks, or leaves the text untouched when there are none to show.
// In mode 2 the symbol placeholders go to AppendTrainMarks; in the other modes the finished string
// is framed as a whole at the end.
void CPrintParam::FormatTrainMarks(int timetable, int train, int first_stop, int last_stop, int day,
                                   std::string* text) {
  int mode = MarksMode(services_.app);
  bool symbols = mode == 2;
  // A template switches train marks off by leaving the opening markup of the current mode empty.
  // The closing markup is not consulted.
  if (symbols ? template_.markup_of(Markup::kQoOpenTr).empty()
              : template_.markup_of(Markup::kMarkOpenTr).empty())
    return;
  MarkTexts marks_texts(*services_.kernel, mode, language_letter());
  std::string marks;
  marks_texts.AppendTrainMarks(timetable, train, first_stop, last_stop, day, &marks,
                               Placeholder(Markup::kQoOpenTr), Placeholder(Markup::kQoCloseTr));
  // Trimming comes before the test, so marks made of blanks add neither the two separating blanks
  // nor an empty frame.
  TrimBoth(marks);
  if (marks.empty()) return;
  if (!symbols)
    marks = Placeholder(Markup::kMarkOpenTr) + marks + Placeholder(Markup::kMarkCloseTr);
  *text += "  ";
  *text += marks;
}

std::string CPrintParam::FormatStationText(int timetable, int station) {
  MarkTexts marks(*services_.kernel, MarksMode(services_.app), language_letter());
  std::string text;
  marks.FormatStationWithMarks(timetable, station, &text, Placeholder(Markup::kQoOpenSt),
                               Placeholder(Markup::kQoCloseSt));
  return text;
}

// Differs from FormatTrainRemarks in two points: it calls the shorter builder and frames symbols
// with the train, station and remark markup instead of the plain remark markup.
std::string CPrintParam::FormatTrainStopNotes(int timetable, int train, ROUTE2_REC const& stop) {
  MarkTexts marks(*services_.kernel, MarksMode(services_.app), language_letter());
  return marks.BuildTrainStopNotes(timetable, GetLangIndex(timetable), train, stop,
                                   Placeholder(Markup::kQoOpenTrStRem),
                                   Placeholder(Markup::kQoCloseTrStRem));
}

std::string CPrintParam::FormatTrainRemarks(int timetable, int train, ROUTE2_REC const& stop) {
  MarkTexts marks(*services_.kernel, MarksMode(services_.app), language_letter());
  return marks.BuildTrainStopNotesLong(timetable, GetLangIndex(timetable), train, stop,
                                       Placeholder(Markup::kQoOpenRem),
                                       Placeholder(Markup::kQoCloseRem));
}

// Makes the kernel frame its marks with placeholders, which the template's markup later replaces.
// Mode 0 sets no marks, mode 1 only the bold pair, and the others the symbol pair too. This is a
// setting of the shared kernel, so RestoreMarks has to follow once the texts are fetched.
void CPrintParam::SetPrintMarks() {
  std::string bold_open = Placeholder(Markup::kBoldOpenRem);
  std::string bold_close = Placeholder(Markup::kBoldCloseRem);
  switch (MarksMode(services_.app)) {
    case 0:
      services_.kernel->QoFCMarks("", "", "", "");
      break;
    case 1:
      services_.kernel->QoFCMarks(bold_open, bold_close, "", "");
      break;
    default:
      services_.kernel->QoFCMarks(bold_open, bold_close, Placeholder(Markup::kQoOpenRem),
                                  Placeholder(Markup::kQoCloseRem));
      break;
  }
}

// Counterpart of SetPrintMarks. It does not remember what was set before but derives the marks
// from the mode again, so a change to the usual marks must be made here as well as in
// AppSettings::ApplyMarksMode.
void CPrintParam::RestoreMarks() {
  switch (MarksMode(services_.app)) {
    case 0:
      services_.kernel->QoFCMarks("", "", "", "");
      break;
    case 1:
      services_.kernel->QoFCMarks("«", "»", "", "");
      break;
    default:
      services_.kernel->QoFCMarks("«", "»", "{", "}");
      break;
  }
}

// Adds an entry to the legend in explained_marks_ if the framed mark occurs in the text and has no
// entry yet. Both searches include the placeholders, so a plain "1" in a date does not count as
// the mark "1".
void CPrintParam::ExplainMark(char mark, std::string_view text, int string_id) {
  std::string symbol = Placeholder(Markup::kQoOpenRem) + mark + Placeholder(Markup::kQoCloseRem);
  if (explained_marks_.find(symbol) != std::string::npos) return;
  if (text.find(symbol) == std::string_view::npos) return;
  std::string entry =
      symbol + ": " + std::string(LoadResString(string_id + 100 * settings_.language));
  JoinPart(&explained_marks_, entry, "; ");
}

// Replaces each "{H}" by the framed symbol. Text without the tag comes back unchanged, but text
// with it is dropped entirely when the template has no opening symbol markup.
std::string CPrintParam::ExpandMarkTag(std::string_view text) {
  if (text.find("{H}") == std::string_view::npos) return std::string(text);
  if (template_.markup_of(Markup::kQoOpenRem).empty()) return {};
  std::string symbol = Placeholder(Markup::kQoOpenRem) + "H" + Placeholder(Markup::kQoCloseRem);
  std::string out(text);
  for (size_t at = out.find("{H}"); at != std::string::npos; at = out.find("{H}", at)) {
    out.replace(at, 3, symbol);
    // Going on behind the inserted symbol keeps the search off the new text and still finds a tag
    // that follows directly, as in "{H}{H}".
    at += symbol.size();
  }
  return out;
}

// Turns the braces around symbol runs into placeholders. For "a{bc}d", open is 1 and close is 4:
// "a" is copied, "bc" is framed, and the loop resumes at 5 with "d".
std::string CPrintParam::ExpandSymbolRuns(std::string_view text) const {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    size_t open = text.find('{', at);
    // A missing "{" is passed on as npos, so the one test below covers both missing braces. The
    // rest of the text, an unclosed "{" included, is then copied as it stands.
    size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) {
      out += text.substr(at);
      break;
    }
    out += text.substr(at, open - at);
    out += Placeholder(Markup::kQoOpenRem);
    out += text.substr(open + 1, close - open - 1);
    out += Placeholder(Markup::kQoCloseRem);
    at = close + 1;
  }
  return out;
}

// The result has two meanings: an index into palette_ when the template builds a palette,
// otherwise the colour value itself. 0 is the fallback for both, also for a colour that palette_
// does not hold.
uint32_t CPrintParam::GetTrainColorIndex(int timetable, int train, int station) {
  if (!settings_.colors) return 0;
  int type = -1;
  if (!services_.kernel->QoTrainStationInfoExt(timetable, GetLangIndex(timetable), train, station,
                                               -1, -1, nullptr, nullptr, nullptr, &type, nullptr)) {
    services_.kernel->QoError();
    return 0;
  }
  // 0xFFFFFFFF stands for no colour of its own. It remains when the type is outside the list or no
  // colour source is set, and must become 0 before the palette search, because BuildPalette never
  // stores it.
  uint32_t colour = 0xFFFFFFFF;
  if (services_.type_colours) {
    std::vector<uint32_t> colours = services_.type_colours(timetable);
    if (type >= 0 && type < static_cast<int>(colours.size())) colour = colours[type];
  }
  if (colour == 0xFFFFFFFF) colour = 0;
  if (!template_.build_palette) return colour;
  auto at = std::find(palette_.begin(), palette_.end(), colour);
  return at == palette_.end() ? 0 : static_cast<uint32_t>(at - palette_.begin());
}

// Emits the remarks of one train in a fixed order: route, owners, date remarks, through coach,
// other remarks, legend. The kernel's marks are switched to placeholders for the whole run, so an
// early return added in between would leave them switched.
void CPrintParam::FormatTrainDescription(TrainDescription const& record) {
  IKernel& kernel = *services_.kernel;
  int language = settings_.language;
  int data_language = GetLangIndex(record.timetable);
  int mode = MarksMode(services_.app);
  SetPrintMarks();
  remark_block_open_ = true;

  if (settings_.from_to && record.with_routing) {
    // A negative routing_train means that the train's own route is described.
    int routing = record.routing_train < 0 ? record.train : record.routing_train;
    std::span<const ROUTE2_REC> route = kernel.QoTrainRoute(record.timetable, routing);
    if (!route.empty()) {
      // The two stops are copied, so the kernel calls that follow do not depend on the span still
      // being valid.
      ROUTE2_REC first = route.front(), last = route.back();
      int area = 0;
      int id =
          kernel.QoTrCategory(record.timetable, &area) == kAirCategory ? kAirRouting : kRouting;
      std::string text = FormatText(LoadResString(id + 100 * language),
                                    {GetDisplayStationName(kernel, record.timetable, first.station),
                                     FormatTimeOfDay(first.departure),
                                     GetDisplayStationName(kernel, record.timetable, last.station),
                                     FormatTimeOfDay(last.arrival)});
      MarkTexts marks(kernel, mode, language_letter());
      std::string type =
          marks.FormatTrainTypeText(record.timetable, routing, record.station, true, data_language);
      if (!type.empty()) text = type + ": " + text;
      EmitRemark(text);
    } else {
      kernel.QoError();
    }
  }

  if (settings_.owner) {
    std::vector<TrainOwner> owners;
    kernel.QoTrOwnerExt(record.timetable, record.train, record.first_stop, record.last_stop,
                        record.date, &owners);
    std::string text;
    for (TrainOwner const& owner : owners) {
      std::string description =
          kernel.QoOwnerDescProcess(record.timetable, data_language, owner.owner);
      // The section is named only if there are several owners to tell apart.
      if (owners.size() > 1 && !owner.section.empty()) description += " (" + owner.section + ")";
      // "|" breaks wrapped lines and drawn text.
      JoinPart(&text, description, "|");
    }
    kernel.QoError();
    EmitRemark(text);
  }

  // Holds the first date remark in mode 2 only. In the other modes it stays empty, which also
  // suppresses the legend at the end.
  std::string first_date_remark;
  if (settings_.date_rem) {
    int count = kernel.QoTrRem2Count(record.timetable, record.train);
    for (int i = 0; i < count; ++i) {
      std::string remark =
          kernel.QoTrRem2(record.timetable, static_cast<unsigned char>(language_letter()),
                          record.train, i, record.day_offset);
      if (i == 0 && mode == 2) first_date_remark = remark;
      EmitRemark(remark);
    }
    kernel.QoError();
  }

  if ((settings_.info_rem || settings_.line_rem) &&
      (kernel.QoTrType(record.timetable, record.train) & kThroughCoachBit))
    EmitRemark(std::string(LoadResString(kThroughCoach + 100 * language)));

  // With line_rem alone the loop runs only if has_line_remarks_ is set. The extra remark belongs
  // to this block and is skipped along with it.
  if (settings_.info_rem || (settings_.line_rem && has_line_remarks_)) {
    int count = kernel.QoTrRem1Count(record.timetable, record.train);
    for (int i = 0; i < count; ++i) {
      std::string text, code;
      bool essential = false;
      // A remark that fails or is empty is passed over, and the later ones are still tried.
      if (!kernel.QoTrRem1ProcessExt(record.timetable, data_language, record.train,
                                     record.first_stop, record.last_stop, record.date, i, 0, &text,
                                     &essential, &code) ||
          text.empty())
        continue;
      // Code "L" obeys line_rem and every other code obeys info_rem, so either kind can be printed
      // without the other.
      if (code == "L" ? settings_.line_rem : settings_.info_rem) EmitRemark(text);
    }
    kernel.QoError();
    EmitRemark(record.extra_remark);
  }

  std::string open = Placeholder(Markup::kQoOpenRem);
  // The legend is built only if the date remark really contains a framed symbol. An empty
  // placeholder is ruled out first, since find would report it in any text.
  if (settings_.fixed_codes && !open.empty() && first_date_remark.find(open) != std::string::npos) {
    ExplainMark('X', first_date_remark, kWorkingDays);
    ExplainMark('+', first_date_remark, kHolidays);
    // The marks "1" to "7" take seven consecutive strings from kMonday on, so "7" is explained by
    // string 520 in language 0.
    for (int day = 0; day < 7; ++day)
      ExplainMark(static_cast<char>('1' + day), first_date_remark, kMonday + day);
    if (!explained_marks_.empty()) {
      EmitRemark(std::string(LoadResString(kMarksLabel + 100 * language)) + explained_marks_);
      // Emptied for the next train, because ExplainMark skips every symbol that already has an
      // entry.
      explained_marks_.clear();
    }
  }
  RestoreMarks();
}

}  // namespace vemo
