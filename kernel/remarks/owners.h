#pragma once
// Owners (carriers) and lines of trains. Their descriptions are written in
// "{name}value" fields (text/description_fields.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "load/timetable_record.h"
#include "remarks/general_remarks.h"
#include "text/description_fields.h"
#include "trains/train_texts.h"

namespace qo {

// One owner of a train on a journey, with the texts its owner remarks attach
// (several joined by ", "; empty for none).
struct TrainOwnerEntry {
  int32_t Owner = -1;
  std::string Text;
};

// The owners that the train's owner remarks name for the journey, in the
// order met; without any, the train's own owner (when it has one).
void GetTrainOwners(TimetableRecord const& t, uint32_t train, Journey const& journey,
                    std::vector<TrainOwnerEntry>& out);

}  // namespace qo
