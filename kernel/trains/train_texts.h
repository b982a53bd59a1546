#pragma once
// A train's stored texts as the file keeps them: its general remarks (the
// train's group names a list of text indexes of the per-language pools) and
// the descriptions of owners and lines. Reading them needs nothing of what
// the remarks mean (remarks/ interprets them): the train queries read them
// too.
#include <cstdint>
#include <string_view>

#include "load/timetable_record.h"

namespace qo {

// Number of general remarks of the train; 0 when the language-0 pool has no
// texts. `train` must be below TrainCount.
int32_t CountGeneralRemarks(TimetableRecord const& t, uint32_t train);

// The stored text of remark i (0..count-1) of the train in a data language
// (language 0's pool when that language has none), whole and unprocessed.
std::string_view GeneralRemarkText(TimetableRecord const& t, int language, uint32_t train,
                                   int32_t i);

// True when the timetable has general remark texts.
bool HasGeneralRemarks(TimetableRecord const& t);

// True when two trains carry the same general remarks, in the same order
// (always when the timetable has none). Both trains must be below
// TrainCount.
bool SameGeneralRemarks(TimetableRecord const& t, uint32_t a, uint32_t b);

// Calls f(text) for each language-0 remark of the train, in order; f returns
// false to stop.
template <class F>
void ForEachRemark(TimetableRecord const& t, uint32_t train, F&& f) {
  int32_t n = CountGeneralRemarks(t, train);
  for (int32_t i = 0; i < n; ++i)
    if (!f(GeneralRemarkText(t, 0, train, i))) return;
}

// Owners (carriers) and lines of trains, and each train's own.
int32_t OwnerCount(TimetableRecord const& t);
int32_t LineCount(TimetableRecord const& t);
// The train's owner and line indexes, -1 for none.
int32_t TrainOwner(TimetableRecord const& t, uint32_t train);
int32_t TrainLine(TimetableRecord const& t, uint32_t train);
// Descriptions in a data language (language 0's pool when that language has
// none); empty for an index the timetable lacks.
std::string_view OwnerDescription(TimetableRecord const& t, int language, int32_t owner);
std::string_view LineDescription(TimetableRecord const& t, int language, int32_t line);

}  // namespace qo
