#pragma once
// The one place where the program turns the kernel's marks (service codes
// of stations, trains and trains at a stop) and notes (remarks of a train
// at a stop, a station's "I" remark, fare zones, stop restrictions) into
// text, so that every list, tooltip, printout and clipboard text shows
// them alike.
//
// Two forms: the short one for list cells (a mark as its symbol between the
// caller's markup, or as its name; a note as its short label) and the long
// one for tooltips and print (label, ": ", explanation, joined by the
// caller's separator). Markup "{" "}" makes a symbol run for the lists, an
// empty opening markup shows every mark by its name (tooltips).
//
// No state between calls and no window calls: the texts may be built on the
// search worker while the windows are disabled. Only marks mode 2 (symbols)
// changes the texts; 0 and 1 give the same.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Qo.h"
#include "kernel.h"

namespace vemo {

class MarkTexts {
 public:
  // `language_letter` is the program's, used where a caller gives no
  // language.
  MarkTexts(IKernel& kernel, int marks_mode, char language_letter)
      : kernel_(kernel), marks_mode_(marks_mode), letter_(language_letter) {}

  // *out := the station's name and the short texts of its marks; true when
  // it has marks.
  bool FormatStationWithMarks(int timetable, int station, std::string* out, std::string_view open,
                              std::string_view close);
  // Appends " " and each mark's short text; unknown marks are skipped.
  void AppendMarkTexts(int timetable, int train, std::span<const uint8_t> marks, std::string* out,
                       std::string_view open, std::string_view close);
  // Appends "label: description" per mark with a description, separated by
  // `separator`; with `check_duplicates` an item already in *out is left
  // out.
  void AppendMarkExplanations(int timetable, int train, int language,
                              std::span<const uint8_t> marks, std::string* out,
                              std::string_view open, std::string_view close,
                              std::string_view separator, bool check_duplicates);
  // The train's marks on a section (stations, -1 open) and day (0 any).
  bool AppendTrainMarks(int timetable, int train, int first_stop, int last_stop, int day,
                        std::string* out, std::string_view open, std::string_view close);

  std::string GetStationMarksText(int timetable, char language, int station, std::string_view open,
                                  std::string_view close);
  std::string BuildStationMarksText(int timetable, int language, int station, std::string_view open,
                                    std::string_view close);
  std::string GetTrainMarksText(int timetable, char language, int train, int first_stop,
                                int last_stop, int day, std::string_view open,
                                std::string_view close, std::string_view separator,
                                bool check_duplicates);
  std::string BuildTrainMarksText(int timetable, int language, int train, int first_stop,
                                  int last_stop, int day, std::string_view open,
                                  std::string_view close, std::string_view separator,
                                  bool check_duplicates);

  // Short notes and marks of the train at a stop of its route, one line.
  std::string GetTrainStopNotesText(int timetable, char language, int train, ROUTE2_REC const& stop,
                                    std::string_view open, std::string_view close);
  std::string BuildTrainStopNotes(int timetable, int language, int train, ROUTE2_REC const& stop,
                                  std::string_view open, std::string_view close);
  // Long notes and marks of the train at a stop, one per line.
  std::string GetTrainStopNotesLongText(int timetable, char language, int train,
                                        ROUTE2_REC const& stop, std::string_view open,
                                        std::string_view close);
  std::string BuildTrainStopNotesLong(int timetable, int language, int train,
                                      ROUTE2_REC const& stop, std::string_view open,
                                      std::string_view close);
  // Appends the long notes of a stop to a printout's note block, "; "
  // between them, each note once in the whole block.
  void BuildStationNotesLong(int timetable, int language, int train, ROUTE2_REC const& stop,
                             std::string* out, std::string_view open, std::string_view close,
                             bool with_station_marks);

  // "<" and ">" become the symbols of boarding and alighting only (marks
  // mode 2 with an opening markup); the label is changed in place.
  std::string& ApplyNoteMarkers(std::string* label, std::string_view open, std::string_view close);

  // The train's physical type: its description (or abbreviation), or
  // "abbreviation: description"; language -1 is the program's.
  std::string GetTrainTypeText(int timetable, int train, bool description_only, int language);
  std::string FormatTrainTypeText(int timetable, int train, int station, bool description_only,
                                  int language);
  // Type, number and name as valid at the station, joined by blanks;
  // *type_index (may be null) gets the train-type index.
  std::string FormatTrainTitle(int timetable, int language, int train, int station, int first,
                               int last, int* type_index = nullptr);

 private:
  bool UseSymbol(std::string_view symbol, std::string_view open) const {
    return marks_mode_ == 2 && !symbol.empty() && !open.empty();
  }
  // The note's code to show: the flag byte removed; empty for a hidden note.
  static std::string VisibleCode(std::string const& code);
  std::string RestrictionText(ROUTE2_REC const& stop) const;
  std::string RestrictionLong(ROUTE2_REC const& stop, std::string_view open,
                              std::string_view close);
  std::string StationRemarkLong(int timetable, int station);

  IKernel& kernel_;
  int marks_mode_;
  char letter_;
};

// Whether `item` stands in `text` as one whole item between separators.
bool ContainsItem(std::string_view text, std::string_view item, std::string_view separator);

}  // namespace vemo
