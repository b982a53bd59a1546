/*
 * Collects a train's owners for a journey from its owner remarks, merging remarks that name the
 * same owner into one entry.
 */
#include "remarks/owners.h"

#include <cstdlib>

#include "trains/train_info.h"

namespace qo {

void GetTrainOwners(TimetableRecord const& t, uint32_t train, Journey const& journey,
                    std::vector<TrainOwnerEntry>& out) {
  out.clear();
  for (int32_t i = 0, n = CountGeneralRemarks(t, train); i < n; ++i) {
    RemarkParts parts;
    if (!GeneralRemarkHolds(t, 0, train, i, journey, kOwnerRemarks, &parts)) continue;
    std::string_view number, text;
    ControlValue(parts.Control, 'O', &number);
    // Without this code the text stays empty, and the owner is still listed.
    ControlValue(parts.Control, 'L', &text);
    int32_t owner = std::atoi(std::string(number).c_str());
    // Looked up afresh for each remark, since push_back may move the entries.
    TrainOwnerEntry* entry = nullptr;
    for (TrainOwnerEntry& e : out)
      if (e.Owner == owner) entry = &e;
    if (!entry) {
      out.push_back({owner, std::string(text)});
      continue;
    }
    if (text.empty()) continue;
    if (!entry->Text.empty()) entry->Text += ", ";
    entry->Text += text;
  }
  if (out.empty() && TrainOwner(t, train) >= 0) out.push_back({TrainOwner(t, train), {}});
}

}  // namespace qo
