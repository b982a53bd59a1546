/*
 * Turns a template and a window's data into stored lines, then delivers them. StartJob computes
 * the level and category bits, loads the template with them, opens the output and prepares the
 * footer; the Emit methods fill the header and body; WriteOutput or CopyToClipboard sends the
 * lines, and EndJob commits or discards the output. Two flags steer this: job_open_ refuses a
 * second job, and aborted_, set by the user's stop or a failed write, holds until the next job
 * starts and makes the steps between do no more output.
 */
#include "print/print_engine.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "doc/conn_doc.h"
#include "print/drawn_output.h"
#include "print/print_escape.h"
#include "print/printer_code.h"
#include "shell/app_settings.h"
#include "shell/kernel_api.h"
#include "shell/program_dates.h"
#include "shell/text_fields.h"
#include "shell/text_formats.h"
#include "base/kernel.h"
#include "base/messages.h"

namespace vemo {
namespace {

constexpr int kNoPrinter = 262, kNoFileName = 263, kTemplateUnreadable = 275, kAborted = 297,
              kPrinterWriteFailed = 310, kClipboardOpen = 380, kClipboardWrite = 381,
              kFileCreate = 373, kFileWrite = 382;
constexpr int kPrologue = 264, kEpilogue = 265;

// Level numbers the engine adds to a window's own.
constexpr int kMarksModeLevel = 20, kColoursOnLevel = 23, kColoursOffLevel = 24,
              kLanguageLevel = 25;
// Stands in for the category when the job's timetables have none in common.
constexpr int kMixedCategory = 32;

bool ReadWholeFile(std::string const& path, std::string* bytes, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = std::strerror(errno);
    return false;
  }
  std::ostringstream text;
  // An empty file sets the fail bit of the target stream, not of the input, so it counts as read
  // and yields an empty text.
  text << in.rdbuf();
  if (in.bad()) {
    *error = std::strerror(errno);
    return false;
  }
  *bytes = std::move(text).str();
  return true;
}

std::string DateText(Dmy const& dmy, int language) {
  // Year 0 marks a missing date, which prints as nothing.
  if (dmy.year == 0) return {};
  return FormatDmy(dmy.day, dmy.month, dmy.year, "", language);
}

}  // namespace

CPrintParam::CPrintParam(PrintServices services) : services_(std::move(services)) {}

CPrintParam::~CPrintParam() = default;

void CPrintParam::Message(int id, std::string const& text) {
  if (services_.messages) services_.messages->Box(id, text, MessageIcon::kExclamation);
}

bool CPrintParam::CheckAbort() {
  // Once set, the flag is kept without polling again. Polling lets the program handle events, so
  // callers must expect other code to run here.
  if (!aborted_ && services_.poll_abort && services_.poll_abort()) aborted_ = true;
  return aborted_;
}

// ---- Starting a job ----

bool CPrintParam::StartJob(char letter, CConnDoc const& doc, std::span<const int> timetables,
                           int level_bits, std::string const& title, bool to_clipboard) {
  // Returns before any member is changed, so the lines and output of the running job stay intact.
  if (job_open_) return false;
  aborted_ = false;
  to_clipboard_ = to_clipboard;
  // Also guarantees that the file name is not empty when its first character is read below.
  if (!to_clipboard && settings_.mode == kModeFile && settings_.file.empty()) {
    Message(kNoFileName, std::string(LoadResString(kNoFileName)));
    return false;
  }

  int marks_mode = services_.app ? services_.app->marks_mode : AppSettings{}.marks_mode;
  char language = language_letter();
  // The modes are turned into level bits beside the window's own: marks mode 2 with colours on
  // sets the bits of levels 22 and 23. A marks mode of 3 would already fall on the colour level
  // 23.
  level_bits_ = level_bits | MakeCategoryBit(kMarksModeLevel + marks_mode) |
                MakeCategoryBit(settings_.colors ? kColoursOnLevel : kColoursOffLevel);
  // These letters have a language level of their own; another letter adds no bit.
  switch (language) {
    case 'C':
    case 'E':
    case 'G':
    case 'S':
      level_bits_ |= MakeCategoryBit(kLanguageLevel + LanguageIndexOf(language));
      break;
    default:
      break;
  }
  int category = doc.GetCommonCategory(timetables);
  category_bit_ = MakeCategoryBit(category ? category : kMixedCategory);
  has_line_remarks_ = doc.HasLineRemarks();

  // Decided before the template is loaded, because the kind is part of the template's file name.
  // The clipboard takes plain text whatever the settings say.
  kind_ = to_clipboard ? OutputKind::kTxt : settings_.GetOutputKind();
  // Loaded before the output is opened, so an unreadable template leaves neither a temporary file
  // nor a started printer job behind.
  if (!LoadTemplate(letter, to_clipboard)) return false;

  output_.reset();
  printer_.clear();
  output_path_.clear();
  if (!to_clipboard && settings_.mode == kModeFile) {
    output_path_ = settings_.file;
    // A name with a leading slash is used as it stands; "list.txt" or "sub/list.txt" is placed
    // under the documents folder.
    if (output_path_.front() != '/') output_path_ = services_.documents_folder + output_path_;
    std::string error;
    output_ = CreateFileOutput(output_path_, &error);
    if (!output_) {
      Message(kFileCreate, FormatResString(kFileCreate, {output_path_, error}));
      return false;
    }
  } else if (!to_clipboard && settings_.mode == kModeCharacter) {
    printer_ = settings_.printer_name;
    if (printer_.empty() && services_.print_server)
      printer_ = services_.print_server->DefaultPrinter();
    if (printer_.empty() || !services_.print_server) {
      Message(kNoPrinter, std::string(LoadResString(kNoPrinter)));
      return false;
    }
    std::string document = services_.main_window_title ? services_.main_window_title() : "Vemo";
    RawJobResult raw = services_.print_server->StartRawJob(printer_, document);
    if (!raw.output) {
      // The text for a missing printer takes no inserts; the other messages name the printer and
      // the error.
      Message(raw.message_id, raw.message_id == kNoPrinter
                                  ? std::string(LoadResString(kNoPrinter))
                                  : FormatResString(raw.message_id, {printer_, raw.error}));
      return false;
    }
    output_ = std::move(raw.output);
  }

  job_open_ = true;
  line_counter_ = 0;
  remark_block_open_ = false;
  explained_marks_.clear();
  // If this write fails, the job is aborted but stays open and StartJob still returns true, so
  // EndJob has to follow as usual.
  if (!to_clipboard && settings_.mode == kModeCharacter)
    SendRawFile(std::string(LoadResString(kPrologue)));

  int language_index = settings_.language;
  CConnDoc::TimetableDates dates = doc.GetTimetableDates(timetables);
  int today = services_.today ? services_.today() : TodayDayNumber();
  int now = services_.minutes_now ? services_.minutes_now() : MinutesNow();
  Dmy today_dmy = DayNumberToDmy(today);
  std::string name, file;
  // Name and file describe a single timetable; for several, or none, both stay empty.
  if (timetables.size() == 1 && services_.kernel) {
    if (auto info = services_.kernel->QoQoInfo(timetables[0])) {
      int index = GetLangIndex(timetables[0]);
      if (index >= 0 && index < static_cast<int>(info->names.size()))
        name = info->names[index];
      else if (!info->names.empty())
        name = info->names[0];
      file = NamePart(info->path);
    } else {
      services_.kernel->QoError();
    }
  }
  // Templates refer to these values by position, so a change of order here changes what existing
  // templates print.
  header_values_ = {DateText(dates.created, language_index),
                    DateText(dates.data_from, language_index),
                    DateText(dates.data_to, language_index),
                    services_.program_version,
                    services_.kernel ? services_.kernel->QoVer() : std::string(),
                    DateText(today_dmy, language_index),
                    FormatTimeOfDay(now),
                    name,
                    file,
                    title};
  header_.clear();
  footer_.clear();
  body_.clear();
  // Stays disabled until EndJob, which therefore has to follow each successful start, aborted or
  // not.
  if (services_.enable_main_window) services_.enable_main_window(false);
  // The footer uses header_values_, so it comes after them, and after the old lines are cleared.
  // Its line count must be known when WriteOutput works out the page length.
  EmitFooter();
  return true;
}

bool CPrintParam::LoadTemplate(char letter, bool to_clipboard) {
  std::string path = services_.program_folder + "Vemo" + letter +
                     std::string(kOutputKindNames[static_cast<int>(kind_)]) + ".prt";
  std::string text, error;
  // The previous job's template data goes first, so a failed read cannot leave parts of it in use.
  template_ = PrintTemplate{};
  subst_.clear();
  palette_.clear();
  colour_table_.clear();
  if (!ReadWholeFile(path, &text, &error)) {
    Message(kTemplateUnreadable, FormatResString(kTemplateUnreadable, {path, error}));
    return false;
  }
  // The parser is handed the bits computed in StartJob, so they must be complete by now.
  TemplateJob job{level_bits_, category_bit_, !to_clipboard && settings_.mode == kModeCharacter};
  template_ = ParseTemplate(text, job);
  subst_ = SubstPairs(template_);
  gdi_ = ParseGdiSection(template_);
  if (template_.build_palette) {
    std::vector<uint32_t> colours;
    // The program's own colours come first in the list, followed by those of the timetables in
    // index order.
    if (services_.app)
      colours = {services_.app->date_colour, services_.app->opposite_route_colour,
                 services_.app->arrdep_colour};
    if (services_.type_colours && services_.kernel) {
      for (int t = 0; t < services_.kernel->QoQoCount(); ++t) {
        std::vector<uint32_t> types = services_.type_colours(t);
        colours.insert(colours.end(), types.begin(), types.end());
      }
    }
    palette_ = BuildPalette(colours);
    colour_table_ = FormatColourTable(palette_);
  }
  return true;
}

// ---- Sections ----

std::vector<std::string>& CPrintParam::Lines(PrintTarget target) {
  switch (target) {
    case PrintTarget::kHeader:
      return header_;
    case PrintTarget::kFooter:
      return footer_;
    default:
      return body_;
  }
}

std::string CPrintParam::Placeholder(Markup key) const { return PlaceholderFor(template_, key); }

std::vector<TextArg> CPrintParam::PrepareArgs(std::span<const PrintArg> args) const {
  std::vector<TextArg> out;
  out.reserve(args.size());
  for (PrintArg const& arg : args) {
    if (auto const* number = std::get_if<int64_t>(&arg)) {
      out.emplace_back(*number);
    } else if (auto const* text = std::get_if<std::string>(&arg)) {
      // The order matters: text is recoded, then escaped, and placeholders are expanded last, so
      // that the markup they bring in is not escaped itself. RawText below skips the escaping.
      out.emplace_back(
          ExpandPlaceholders(EscapeForKind(Utf8ToCp1250(*text), kind_), template_.markup));
    } else {
      out.emplace_back(
          ExpandPlaceholders(Utf8ToCp1250(std::get<RawText>(arg).text), template_.markup));
    }
  }
  return out;
}

int CPrintParam::EmitSection(PrintTarget target, int section_id,
                             std::initializer_list<PrintArg> args) {
  return EmitSection(target, section_id, std::span<const PrintArg>(args.begin(), args.size()));
}

int CPrintParam::EmitSection(PrintTarget target, int section_id, std::span<const PrintArg> args) {
  // Looked up before the abort test, so a missing section gives a negative result even in an
  // aborted job.
  int index = template_.FindSection(Utf8ToCp1250(LoadResString(section_id)));
  if (index < 0) return index;
  if (CheckAbort()) return 1;
  std::vector<TextArg> values = PrepareArgs(args);
  CSection const& section = template_.sections[index];
  for (size_t i = 0; i < section.lines.size(); ++i) {
    std::string const& line = section.lines[i];
    std::string text;
    if (!line.empty()) {
      // A copy, since the substitutions change it while the shaping below also needs the
      // template's original line.
      std::string format = line;
      ApplySubst(format, subst_);
      text = FormatInserts(format, values);
      // A second pass, because the inserted arguments may contain sequences to be substituted that
      // were not in the format.
      if (!text.empty()) ApplySubst(text, subst_);
    }
    std::vector<std::string> shaped =
        ShapeTemplateLine(std::move(text), line, section.flags[i], template_.width);
    // A line may be split into several. Each later part starts with the style in force at the end
    // of the one before it, as the drawn lines would otherwise lose it at the split; the first
    // part gets nothing added.
    if (kind_ == OutputKind::kWin) {
      std::string style;
      for (size_t k = 1; k < shaped.size(); ++k) {
        style = StyleInForce(shaped[k - 1], gdi_, style);
        shaped[k].insert(0, style);
      }
    }
    for (std::string& part : shaped) AppendLine(target, std::move(part));
  }
  return 0;
}

void CPrintParam::AppendLine(PrintTarget target, std::string text) {
  if (CheckAbort()) return;
  Lines(target).push_back(std::move(text));
}

void CPrintParam::EmitFooter() {
  // Two empty texts stand where the header has its first two arguments, so the shared values have
  // the same insert positions in both sections.
  std::vector<PrintArg> args{std::string(), std::string()};
  for (std::string const& value : header_values_) args.emplace_back(value);
  EmitSection(PrintTarget::kFooter, kFooter, args);
}

void CPrintParam::EmitHeader(PrintArg a, PrintArg b, PrintArg c, PrintArg d) {
  std::vector<PrintArg> args{std::move(a), std::move(b)};
  for (std::string const& value : header_values_) args.emplace_back(value);
  // Counted from 0, a and b are inserts 0 and 1, the ten shared values 2 to 11, this table 12, and
  // c and d 13 and 14. It is passed as RawText so that its markup is not escaped.
  args.emplace_back(RawText{colour_table_});
  args.push_back(std::move(c));
  args.push_back(std::move(d));
  EmitSection(PrintTarget::kHeader, kHeader, args);
}

void CPrintParam::EmitTrainListHeader(PrintArg a, PrintArg b, PrintArg c, PrintArg d, PrintArg e,
                                      PrintArg f) {
  std::vector<PrintArg> args{std::move(a), std::string()};
  for (std::string const& value : header_values_) args.emplace_back(value);
  // Same positions as in EmitHeader up to this table at 12; b to f follow as 13 to 17.
  args.emplace_back(RawText{colour_table_});
  for (PrintArg* more : {&b, &c, &d, &e, &f}) args.push_back(std::move(*more));
  EmitSection(PrintTarget::kHeader, kHeader, args);
}

void CPrintParam::EmitRemark(std::string const& text) {
  if (text.empty()) return;
  // The flag is cleared with the first remark that has text. After OpenRemarkBlock, the remarks
  // "", "A" and "B" give one PreRemark, then A, then B.
  if (remark_block_open_) {
    EmitSection(PrintTarget::kBody, kPreRemark, {});
    remark_block_open_ = false;
  }
  EmitSection(PrintTarget::kBody, kRemark, {text});
}

// ---- Output ----

void CPrintParam::FailOutput(std::string const& error) {
  bool printer = settings_.mode == kModeCharacter;
  if (printer) {
    Message(kPrinterWriteFailed, FormatResString(kPrinterWriteFailed, {printer_, error}));
  } else {
    Message(kFileWrite, FormatResString(kFileWrite, {output_path_, error}));
  }
  if (output_) output_->Discard();
  output_.reset();
  // Together with the released output this makes later WriteRaw calls return at once, so one
  // failure gives one message.
  aborted_ = true;
}

void CPrintParam::WriteRaw(std::string_view bytes) {
  if (aborted_ || !output_) return;
  // error() returns its own string, so the text survives the release of the output inside
  // FailOutput.
  if (!output_->Write(bytes)) FailOutput(output_->error());
}

void CPrintParam::SendRawFile(std::string const& name) {
  std::string bytes, error;
  // A missing prologue or epilogue is no fault: most printers need none.
  if (ReadWholeFile(services_.program_folder + name, &bytes, &error)) WriteRaw(bytes);
}

void CPrintParam::WriteLine(std::string_view text, bool newline) {
  if (CheckAbort()) return;
  // The stored lines stay Windows-1250 until here; the conversion depends on where they go, and
  // other kinds than these two are written as they are.
  if (settings_.mode == kModeCharacter) {
    WriteRaw(RecodeForPrinter(text, settings_.code));
  } else if (kind_ == OutputKind::kRtf) {
    WriteRaw(RtfEncodeHighBytes(text));
  } else {
    WriteRaw(text);
  }
  if (newline) {
    WriteRaw("\r\n");
    ++line_counter_;
  } else {
    // Ends the line and the page together. The zero counter is what makes WriteOutput print the
    // header before the next body line.
    WriteRaw("\f\r");
    line_counter_ = 0;
  }
}

void CPrintParam::WriteOutput(PrintProgress const& progress) {
  if (!job_open_ || aborted_) return;
  bool character_mode = settings_.mode == kModeCharacter;
  line_counter_ = 0;
  // Without a page limit the footer is written once, after the last body line.
  int limit = INT_MAX;
  if (character_mode) {
    // The limit counts body lines: a page of 60 with 5 header and 3 footer lines leaves 52.
    limit = template_.page - static_cast<int>(header_.size()) - static_cast<int>(footer_.size());
    // A header and footer that fill the page still leave a body line each.
    limit = std::max(limit, 1);
  }
  int count = static_cast<int>(body_.size());
  // A file is whole only with its header and footer, even without a body;
  // a printer gets nothing for an empty job.
  if (count == 0 && !character_mode) {
    for (std::string const& line : header_) WriteLine(line, true);
    for (std::string const& line : footer_) WriteLine(line, true);
    return;
  }
  for (int i = 0; i < count; ++i) {
    if (line_counter_ == 0) {
      for (std::string const& line : header_) WriteLine(line, true);
      // Header lines raised the counter, but the limit has already left room for them.
      line_counter_ = 0;
    }
    if (CheckAbort()) return;
    WriteLine(body_[i], true);
    bool last = i == count - 1;
    if (line_counter_ >= limit || last) {
      bool page_break = character_mode && !last;
      // Before a page break the last footer line ends in a form feed instead of a line end, so no
      // extra line is sent. On the last page all footer lines end normally.
      for (size_t f = 0; f < footer_.size(); ++f)
        WriteLine(footer_[f], !(page_break && f + 1 == footer_.size()));
      // Without a footer the page still has to end.
      if (page_break && footer_.empty()) {
        WriteRaw("\f\r");
        line_counter_ = 0;
      }
    }
    if (progress) progress(i, count);
  }
}

void CPrintParam::CopyToClipboard(PrintProgress const& progress) {
  if (!job_open_ || aborted_) return;
  std::string text;
  auto add = [&](std::string const& line) {
    text += line;
    text += "\r\n";
  };
  for (std::string const& line : header_) add(line);
  int count = static_cast<int>(body_.size());
  for (int i = 0; i < count; ++i) {
    // Leaves before the clipboard is touched, so its old content survives an abort.
    if (CheckAbort()) return;
    add(body_[i]);
    if (progress) progress(i, count);
  }
  for (std::string const& line : footer_) add(line);
  if (!services_.clipboard) return;
  std::string error;
  switch (services_.clipboard->PutText(Cp1250ToUtf8(text), &error)) {
    case ClipboardResult::kCannotOpen:
      Message(kClipboardOpen, FormatResString(kClipboardOpen, {error}));
      break;
    case ClipboardResult::kCannotWrite:
      Message(kClipboardWrite, FormatResString(kClipboardWrite, {error}));
      break;
    case ClipboardResult::kDone:
      break;
  }
}

bool CPrintParam::EndJob(bool to_clipboard) {
  // Done first and without a condition, so the window comes back however the job ended.
  if (services_.enable_main_window) services_.enable_main_window(true);
  bool file_done = false;
  if (output_ && !aborted_ && !to_clipboard && settings_.mode == kModeCharacter) {
    SendRawFile(std::string(LoadResString(kEpilogue)));
    // A counter above 0 means the last page was not ended by a form feed yet.
    if (settings_.form_feed && line_counter_ > 0) WriteRaw("\f");
  }
  // Tested again because a failed write of the epilogue or form feed has already released the
  // output.
  if (output_) {
    if (aborted_) {
      // An aborted file leaves the one it would have replaced as it was;
      // an aborted printer job is cancelled rather than printed in part.
      output_->Discard();
    } else if (!output_->Commit()) {
      // Marks the job aborted as well, so a failed commit opens no file and gives the aborted
      // status below.
      FailOutput(output_->error());
    } else {
      file_done = settings_.mode == kModeFile;
    }
    output_.reset();
  }
  header_.clear();
  footer_.clear();
  body_.clear();
  // Comes after the commit, when the finished file is in place under its final name.
  if (file_done && settings_.auto_open && services_.open_file) services_.open_file(output_path_);
  if (aborted_ && services_.messages)
    services_.messages->Status(std::string(LoadResString(kAborted)));
  job_open_ = false;
  return true;
}

}  // namespace vemo
