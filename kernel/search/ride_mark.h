#pragma once
#include <algorithm>
#include <cstdint>

namespace qo {

// The journeys of a pass already on a train at one via level, each by the
// minute it left the origin, when it boarded and the day the run it
// boarded left its first stop. Such a journey covers the ride of another
// that boards the same run later and left no later: that one arrives
// nowhere sooner, and has no fewer rides. At the same minute the other may
// board at an earlier stop (a train can call at several stops within one
// minute), which the caller alone can tell. On another run a later time
// can be an earlier stop, so a journey covers nothing there. Rides from many
// departures board one train, and a single journey, overwritten by each
// that left later, lost what the earlier ones covered. Kept are those no
// other covers, so of one run, the later one left, the later it boarded;
// beyond kMost the one that left first is let go, which only covers less.
// Half a cache line each: a ride reads its train's mark first.
struct alignas(32) RideMark {
  static constexpr int kMost = 5;
  static constexpr int32_t kUncovered = 0x7FFFFFFF;
  struct Journey {
    int16_t OriginDeparture;
    int16_t Boarding;
  };
  uint8_t Count = 0;
  int8_t Runs[kMost];
  // Counting kilometres the mark keeps the journey that left last alone,
  // and how far it had come (a label's distance, below 65,536).
  uint16_t Distance = 0;
  Journey Journeys[kMost];  // by origin departure

  // Whether the ride of a journey is covered from its boarding on; if
  // not, *from is the earliest time from which it is (kUncovered: never),
  // which is the boarding's own minute where one boarded then too.
  // Counting kilometres a later boarding may still be worth a shorter way,
  // three kilometres per minute.
  bool Covers(int32_t run, int32_t departure, int32_t boarding, int32_t distance, bool kilometres,
              int32_t* from) const {
    *from = kUncovered;
    // The first journey on the run that left no earlier boarded first of
    // those.
    int k = 0;
    while (k < Count && (Journeys[k].OriginDeparture < departure || Runs[k] != run)) ++k;
    if (k == Count) return false;
    Journey const& j = Journeys[k];
    if (boarding > j.Boarding && !(kilometres && distance < Distance + 3 * (boarding - j.Boarding)))
      return true;
    if (!kilometres || Distance == 0) *from = j.Boarding;
    return false;
  }

  // Adds a journey whose ride nothing covered, dropping those it covers.
  // A run beyond a byte's days is not kept.
  void Note(int32_t run, int32_t departure, int32_t boarding, int32_t distance, bool kilometres) {
    if (run < INT8_MIN || run > INT8_MAX) return;
    const Journey added{static_cast<int16_t>(departure), static_cast<int16_t>(boarding)};
    const auto day = static_cast<int8_t>(run);
    if (kilometres) {
      if (Count == 0 || departure >= Journeys[0].OriginDeparture) {
        Journeys[0] = added;
        Runs[0] = day;
        Distance = static_cast<uint16_t>(distance);
        Count = 1;
      }
      return;
    }
    // One that left no earlier and boarded no later (at the same minute:
    // the caller rode this one to reach stops within it) covers as much.
    for (int k = 0; k < Count; ++k)
      if (Runs[k] == day && Journeys[k].OriginDeparture >= departure &&
          Journeys[k].Boarding <= boarding)
        return;
    int kept = 0, at = 0;
    for (int k = 0; k < Count; ++k) {
      if (Runs[k] == day && Journeys[k].OriginDeparture <= departure &&
          Journeys[k].Boarding >= boarding)
        continue;
      if (Journeys[k].OriginDeparture < departure) at = kept + 1;
      Runs[kept] = Runs[k];
      Journeys[kept++] = Journeys[k];
    }
    if (kept == kMost) {
      if (at == 0) return;  // it left first
      std::copy(Journeys + 1, Journeys + kMost, Journeys);
      std::copy(Runs + 1, Runs + kMost, Runs);
      --kept;
      --at;
    }
    std::copy_backward(Journeys + at, Journeys + kept, Journeys + kept + 1);
    std::copy_backward(Runs + at, Runs + kept, Runs + kept + 1);
    Journeys[at] = added;
    Runs[at] = day;
    Count = static_cast<uint8_t>(kept + 1);
  }
};
static_assert(sizeof(RideMark) == 32);

}  // namespace qo
