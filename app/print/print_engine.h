#pragma once
// The print and export engine: one object for the whole program that owns
// the print settings, opens a job for one window's output, fills the job's
// header, footer and body lines from the sections of a template, and then
// delivers the lines to a printer's raw queue, a text, RTF or HTML file, or
// the clipboard (drawn output reads the same lines).
//
// A window runs a job in these steps: StartJob; EmitHeader (or
// EmitTrainListHeader); its sections per item with EmitSection, remarks
// with EmitRemark; WriteOutput or CopyToClipboard; EndJob. Esc between two
// lines aborts the job: every later step does nothing, and EndJob leaves an
// earlier file of the same name as it was.
//
// Inside, lines are Windows-1250 bytes, as the templates and the files
// are; the arguments windows pass are UTF-8 like every text of the program.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Qo.h"
#include "print/print_output.h"
#include "print/print_settings.h"
#include "print/print_template.h"
#include "shell/string_table.h"

namespace vemo {

class CConnDoc;
class IKernel;
class IMessages;
struct AppSettings;

enum class PrintTarget { kHeader, kFooter, kBody };

// Markup that a section argument carries into the output as it is (an RTF
// colour table), where a plain text argument is escaped for the output
// kind.
struct RawText {
  std::string text;
};
// A section argument: a number, a text of data, or markup. Texts in UTF-8.
using PrintArg = std::variant<int64_t, std::string, RawText>;

enum class ClipboardResult { kDone, kCannotOpen, kCannotWrite };
class IClipboard {
 public:
  virtual ~IClipboard() = default;
  // Replaces the clipboard's content with the text (UTF-8).
  virtual ClipboardResult PutText(std::string const& utf8, std::string* error) = 0;
};

// Position and count of a long step, for the status bar's progress.
using PrintProgress = std::function<void(int position, int count)>;

// What the engine uses of the program around it.
struct PrintServices {
  IKernel* kernel = nullptr;
  IMessages* messages = nullptr;
  IPrintServer* print_server = nullptr;  // null: the system has none
  IClipboard* clipboard = nullptr;
  AppSettings const* app = nullptr;  // marks mode and colours; null: defaults
  // The templates and the raw prologue and epilogue; ends with "/".
  std::string program_folder;
  // Where an output file named without a folder goes; ends with "/".
  std::string documents_folder;
  std::string program_version;
  // The train-type colours of a timetable (0xFFFFFFFF: none).
  std::function<std::vector<uint32_t>(int timetable)> type_colours;
  std::function<void(bool enable)> enable_main_window;
  std::function<std::string()> main_window_title;
  // Lets the program handle its pending events; true when the user asked
  // to stop (Esc).
  std::function<bool()> poll_abort;
  // Opens a finished output file with the user's program for its type.
  std::function<void(std::string const& path)> open_file;
  std::function<int()> today;        // a day number; default the clock
  std::function<int()> minutes_now;  // default the clock
};

class CPrintParam {
 public:
  // Texts of the sections the windows emit, by string id.
  static constexpr int kFooter = 276, kHeader = 277, kConnSep = 278, kFrom = 279, kVia = 280,
                       kRemark = 281, kConnHeader = 282, kTrainSep = 283, kTo = 284,
                       kPreRemark = 285, kArrDep = 286, kTrainRoute = 287, kZjrLine = 306,
                       kZjrHeader = 314, kZjrHeader2 = 315, kZjrLine2 = 316, kZjrLineHeader = 317,
                       kZjrLineHeader2 = 318, kZjrLineSep = 319;

  explicit CPrintParam(PrintServices services);
  ~CPrintParam();
  CPrintParam(CPrintParam const&) = delete;
  CPrintParam& operator=(CPrintParam const&) = delete;

  PrintSettings& settings() { return settings_; }
  PrintSettings const& settings() const { return settings_; }
  void LoadSettings(Profile const& profile, char ui_letter) { settings_.Load(profile, ui_letter); }
  void SaveSettings(Profile& profile) { settings_.Save(profile); }
  char language_letter() const { return GetLanguageLetter(settings_.language); }

  // ---- The job ----
  // False (after telling the user why) when no job could be opened.
  bool StartJob(char letter, CConnDoc const& doc, std::span<const int> timetables, int level_bits,
                std::string const& title, bool to_clipboard);
  void EmitHeader(PrintArg a, PrintArg b, PrintArg c, PrintArg d);
  // b, c and d are numbers (a colour), a, e and f texts.
  void EmitTrainListHeader(PrintArg a, PrintArg b, PrintArg c, PrintArg d, PrintArg e, PrintArg f);
  // Negative when the template has no such section; 1 when the job is
  // aborted; else 0.
  int EmitSection(PrintTarget target, int section_id, std::initializer_list<PrintArg> args);
  int EmitSection(PrintTarget target, int section_id, std::span<const PrintArg> args);
  // "PreRemark" first when a remark block is open, then "Remark".
  void EmitRemark(std::string const& text);
  void EmitConnSep() { EmitSection(PrintTarget::kBody, kConnSep, {}); }
  void OpenRemarkBlock() { remark_block_open_ = true; }
  // To the printer or the file.
  void WriteOutput(PrintProgress const& progress = {});
  void CopyToClipboard(PrintProgress const& progress = {});
  bool EndJob(bool to_clipboard);
  // True once the job is aborted; lets the program handle its events.
  bool CheckAbort();

  bool job_open() const { return job_open_; }
  bool aborted() const { return aborted_; }
  OutputKind kind() const { return kind_; }
  PrintTemplate const& print_template() const { return template_; }
  std::vector<std::string> const& header_lines() const { return header_; }
  std::vector<std::string> const& footer_lines() const { return footer_; }
  std::vector<std::string> const& body_lines() const { return body_; }
  int level_bits() const { return level_bits_; }
  int category_bit() const { return category_bit_; }
  std::vector<uint32_t> const& palette() const { return palette_; }
  // The output file of the last file job, with its folder.
  std::string const& output_path() const { return output_path_; }

  // ---- Texts of trains and stations for section arguments (UTF-8, with
  // the template's markup) ----
  // The position of the print language among the timetable's languages.
  int GetLangIndex(int timetable);
  std::string FormatTrainName(int timetable, int train, int station, bool with_marks,
                              int first_stop, int last_stop, int day);
  void FormatTrainMarks(int timetable, int train, int first_stop, int last_stop, int day,
                        std::string* text);
  std::string FormatStationText(int timetable, int station);
  std::string FormatTrainStopNotes(int timetable, int train, ROUTE2_REC const& stop);
  std::string FormatTrainRemarks(int timetable, int train, ROUTE2_REC const& stop);
  // The remark block of a train.
  struct TrainDescription {
    int timetable = 0, train = 0;
    int day_offset = 0;  // moves the dates of the day remarks
    bool with_routing = false;
    int routing_train = -1;  // negative: the train itself
    std::string extra_remark;
    int station = -1;
    // The stretch and day (a day number, 0 any) the remarks are for.
    int first_stop = -1, last_stop = -1, date = 0;
  };
  void FormatTrainDescription(TrainDescription const& record);
  std::string ExpandMarkTag(std::string_view text);
  // Each "{...}" run of a list text in the template's markup of a mark's
  // symbols.
  std::string ExpandSymbolRuns(std::string_view text) const;
  // 0 without "Colors"; else the colour of the train's type, or its
  // position in the palette of an RTF job.
  uint32_t GetTrainColorIndex(int timetable, int train, int station);
  void SetPrintMarks();
  void ExplainMark(char mark, std::string_view text, int string_id);

 private:
  bool LoadTemplate(char letter, bool to_clipboard);
  std::vector<TextArg> PrepareArgs(std::span<const PrintArg> args) const;
  void EmitFooter();
  std::vector<std::string>& Lines(PrintTarget target);
  void AppendLine(PrintTarget target, std::string text);
  void SendRawFile(std::string const& name);
  void WriteRaw(std::string_view bytes);
  void WriteLine(std::string_view text, bool newline);
  void FailOutput(std::string const& error);
  void RestoreMarks();
  std::string Placeholder(Markup key) const;
  void Message(int id, std::string const& text);

  PrintServices services_;
  PrintSettings settings_;

  // The open job.
  bool job_open_ = false;
  bool aborted_ = false;
  bool to_clipboard_ = false;
  OutputKind kind_ = OutputKind::kTxt;
  int level_bits_ = 0, category_bit_ = 0;
  bool has_line_remarks_ = false;
  bool remark_block_open_ = false;
  PrintTemplate template_;
  std::vector<SubstPair> subst_;
  GdiRecords gdi_;
  std::vector<uint32_t> palette_;
  std::string colour_table_;
  std::vector<std::string> header_, footer_, body_;
  // Dates, version texts, today, now, timetable name and file, title.
  std::vector<std::string> header_values_;
  std::unique_ptr<IJobOutput> output_;
  std::string output_path_;
  std::string printer_;
  int line_counter_ = 0;
  std::string explained_marks_;
};

}  // namespace vemo
