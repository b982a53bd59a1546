#pragma once
// Watching and stopping a search from another thread. The search runs in
// the caller's thread; the program's progress dialog polls the progress
// record and may raise the stop flag. Both are atomics: a plain int that
// another thread writes may be read once and kept in a register for a whole
// engine loop. The one lock guards the reset of the record and the first
// update of each pass, so a reader never sees half a reset.
#include <atomic>
#include <cstdint>
#include <mutex>

namespace qo {

enum SearchPhase : int32_t {
  PhaseReset = 0,
  PhasePassBegun = 1,
  PhaseStartLabelled = 2,
  PhaseExtracting = 3,
};

struct SearchProgress {
  std::atomic<int32_t> Phase{0};
  std::atomic<int32_t> Passes{0};
  std::atomic<int32_t> WindowTime{0};
  std::atomic<int32_t> StepsDone{0};
  std::atomic<int32_t> StepsTotal{0};
};

// The progress record, the stop flag, the time limit and the one-search
// gate of a search context.
class SearchControl {
 public:
  SearchProgress Progress;
  // Guards the reset of the record and the first update of each pass.
  std::mutex ProgressLock;

  // Zeroes the record under the lock, stores the start tick, clears the
  // stop flag and counts the search: the first thing of every new or
  // continued search.
  void Begin() { Begin(NowNanoseconds()); }
  // The same, with the start taken from the caller's reading of the same
  // clock in nanoseconds, made just before: a search that ends at once
  // takes a microsecond or two, and each reading saved counts there.
  void Begin(int64_t nowNanoseconds);
  // The searches begun so far: what a search works out once for all its
  // windows is kept under its number. Read and written by the searching
  // thread alone.
  uint64_t Searches() const { return searches_; }
  // The first update of an engine pass (under the lock).
  void BeginPass(int32_t windowTime, int32_t maxChanges);
  // Later updates: plain atomic writes.
  void SetPhase(SearchPhase phase) { Progress.Phase.store(phase, std::memory_order_relaxed); }
  void AddStep() { Progress.StepsDone.fetch_add(1, std::memory_order_relaxed); }

  // The stop flag.
  void RequestStop() { stop_.store(true, std::memory_order_relaxed); }
  bool StopRequested() const { return stop_.load(std::memory_order_relaxed); }

  // The time limit in milliseconds (0 or less: none), measured from the
  // start tick on the kernel's tick clock.
  void SetTimeLimit(int32_t milliseconds) {
    timeLimit_.store(milliseconds, std::memory_order_relaxed);
  }
  int32_t TimeLimit() const { return timeLimit_.load(std::memory_order_relaxed); }
  bool IsTimeUp() const;

  // Milliseconds of a monotonic clock, or the tick a test fixed (-1: the
  // clock).
  int64_t Ticks() const;
  // The clock Ticks reads, in nanoseconds.
  static int64_t NowNanoseconds();
  std::atomic<int64_t> FixedTick{-1};

 private:
  friend class ExclusiveSearch;
  std::atomic<bool> searching_{false};
  std::atomic<bool> stop_{false};
  std::atomic<int32_t> timeLimit_{0};
  std::atomic<int64_t> startTick_{0};
  uint64_t searches_ = 0;
};

// One search at a time. The search works on its context's state; a second
// caller while a search runs is refused (the exports answer error 11)
// instead of being let into that state. Held for the whole export, outside
// its access-violation guard, so that a fault cannot leave it taken.
class ExclusiveSearch {
 public:
  explicit ExclusiveSearch(SearchControl& control);
  ~ExclusiveSearch();
  ExclusiveSearch(ExclusiveSearch const&) = delete;
  ExclusiveSearch& operator=(ExclusiveSearch const&) = delete;
  bool held() const { return held_; }

 private:
  SearchControl& control_;
  bool held_;
};

}  // namespace qo
