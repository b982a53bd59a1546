/*
 * Holds one process-wide label threshold, read through a getter and replaceable by tests.
 */
#include "search/search_window_reach.h"

namespace qo {
namespace {

constexpr size_t kLabelsBeforeWindowReach = 2048;
size_t labelsBeforeWindowReach = kLabelsBeforeWindowReach;

}  // namespace

size_t LabelsBeforeWindowReach() { return labelsBeforeWindowReach; }
// The new value stays in force for later readers until reset.
void SetLabelsBeforeWindowReachForTesting(size_t labels) { labelsBeforeWindowReach = labels; }
void ResetLabelsBeforeWindowReachForTesting() {
  labelsBeforeWindowReach = kLabelsBeforeWindowReach;
}

}  // namespace qo
