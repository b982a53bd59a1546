#pragma once
// What the remarks list shows of the selection in its pane's source list.
// For a whole connection: its running days and the essential remarks of
// its trains, each once. For one train: a heading with its route, its line,
// carriers, running days, a through coach and its remarks. Each row has a
// kind (the low bits of its data) that chooses its picture and tooltip.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "doc/conn.h"
#include "base/kernel.h"
#include "base/mark_texts.h"
#include "base/sel_train.h"

namespace vemo {

// Row kinds, one bit each.
inline constexpr uint32_t kRemConnectionDays = 1, kRemEssential = 2, kRemHeading = 4, kRemLine = 8,
                          kRemCarriers = 16, kRemTrainDays = 32, kRemInfo = 64,
                          kRemLineRemark = 128, kRemReservation = 256;
inline constexpr uint32_t kRemKindMask = 0x1FF;
// Style bits: symbol runs, bold runs, drawn by the list itself.
inline constexpr uint32_t kRemSymbols = 0x10000000, kRemBold = 0x20000000, kRemStyled = 0x40000000;

// The leg of a connection as its remarks need it.
struct RemarkLeg {
  int timetable = 0;
  int train = -1;  // -1 for a walk
  int from = -1, to = -1;
  int day = 0;  // the day number the train runs on
};

struct RemarkRow {
  std::string text;  // "|" breaks the line
  uint32_t data = 0;
  int image = -1;
  bool operator==(RemarkRow const&) const = default;
};

struct RemarksQuery {
  CSelTrainRec record;
  bool heading = true;
  int marks_mode = 1;
  char language = 'C';
  // Of the window's search state: the search handle and how the kernel
  // names the record's connection in it.
  void* handle = nullptr;
  int connection_ref = 0;
  int result_date = 0;
  bool result_day_type = false;
  // The legs of the record's connection (whole connections only).
  std::span<const RemarkLeg> legs;
};

struct RemarkRows {
  std::vector<RemarkRow> rows;
  // The record stands for the empty connection list: the list empties and
  // forgets what it showed.
  bool forget = false;
};

RemarkRows BuildRemarkRows(IKernel& kernel, MarkTexts& texts, RemarksQuery const& query);

// The legs of a found connection, each with the train that runs on its
// day.
std::vector<RemarkLeg> RemarkLegsOf(CConn const& conn);

// Style bits of a text: none in marks mode 0.
uint32_t TextStyleFlags(std::string_view text, int marks_mode);

// The day a train of the record runs on: the result date moved to the
// train's first day; 0 (any day) for a day type or a record without
// stations.
int TrainDayOf(CSelTrainRec const& record, int result_date, bool result_day_type);

// The tooltip of a row: its lowest kind's text; none for a continuation row.
std::string RemarkTooltip(uint32_t data);

}  // namespace vemo
