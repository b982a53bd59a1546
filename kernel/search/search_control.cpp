/*
 * Resets, times and gates a search. Begin stores the start tick that IsTimeUp later subtracts from
 * Ticks, so it has to run before the limit means anything. Nothing here interrupts a search:
 * IsTimeUp merely answers when asked.
 */
#include "search/search_control.h"

#include <chrono>

namespace qo {

void SearchControl::Begin(int64_t nowNanoseconds) {
  {
    std::lock_guard<std::mutex> hold(ProgressLock);
    Progress.Phase.store(PhaseReset, std::memory_order_relaxed);
    Progress.Passes.store(0, std::memory_order_relaxed);
    Progress.WindowTime.store(0, std::memory_order_relaxed);
    Progress.StepsDone.store(0, std::memory_order_relaxed);
    Progress.StepsTotal.store(0, std::memory_order_relaxed);
  }
  const int64_t fixed = FixedTick.load(std::memory_order_relaxed);
  // Takes the same source as Ticks: with FixedTick at 5000 both read 5000, and no time passes
  // until it is moved.
  startTick_.store(fixed >= 0 ? fixed : nowNanoseconds / 1'000'000, std::memory_order_relaxed);
  // A stop requested before this point is dropped.
  stop_.store(false, std::memory_order_relaxed);
  ++searches_;
}

void SearchControl::BeginPass(int32_t windowTime, int32_t maxChanges) {
  std::lock_guard<std::mutex> hold(ProgressLock);
  Progress.Passes.fetch_add(1, std::memory_order_relaxed);
  Progress.WindowTime.store(windowTime, std::memory_order_relaxed);
  Progress.Phase.store(PhasePassBegun, std::memory_order_relaxed);
  Progress.StepsTotal.store(maxChanges + 3, std::memory_order_relaxed);
  Progress.StepsDone.store(0, std::memory_order_relaxed);
}

bool SearchControl::IsTimeUp() const {
  const int32_t limit = TimeLimit();
  if (limit <= 0) return false;
  // Strictly greater: with a limit of 1000 and a start of 5000, tick 6000 is still in time and
  // 6001 is not.
  return Ticks() - startTick_.load(std::memory_order_relaxed) > limit;
}

int64_t SearchControl::Ticks() const {
  const int64_t fixed = FixedTick.load(std::memory_order_relaxed);
  if (fixed >= 0) return fixed;
  return NowNanoseconds() / 1'000'000;
}

int64_t SearchControl::NowNanoseconds() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// Acquire and release: a search that follows another one from a different
// thread sees everything the first one wrote.
ExclusiveSearch::ExclusiveSearch(SearchControl& control)
    : control_(control), held_(!control.searching_.exchange(true, std::memory_order_acquire)) {}

ExclusiveSearch::~ExclusiveSearch() {
  // A refused caller leaves the flag alone, since it belongs to the search still running.
  if (held_) control_.searching_.store(false, std::memory_order_release);
}

}  // namespace qo
