/*
 * Hands a request for a generated day remark, arguments unchanged, to TrainDayRemarkText, which
 * fills the caller's text.
 */
#include "dayremarks/day_remark_text.h"
#include "remarks/day_remarks.h"

namespace qo {

void GenerateTrainDayRemark(DayRemarkState& state, TimetableRecord& t, uint32_t train, char letter,
                            int32_t calendarClass, int dayOffset, std::string& out) {
  TrainDayRemarkText(state, t, train, letter, calendarClass, dayOffset, out);
}

}  // namespace qo
