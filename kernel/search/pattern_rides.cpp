/*
 * Holds one switch for the whole program, stored inverted so rides start enabled.
 */
#include "search/pattern_rides.h"

namespace qo {
namespace {

bool patternRidesOff = false;

}  // namespace

bool PatternRidesSwitchedOff() { return patternRidesOff; }
void SetPatternRidesForTesting(bool on) { patternRidesOff = !on; }

}  // namespace qo
