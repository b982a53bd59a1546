#pragma once
// The one time limit of a test program: its CTest entry's own. CTest stops
// an entry when its TIMEOUT runs out, and the program is built knowing that
// limit (QO_TEST_TIMEOUT, set beside it in tests/CMakeLists.txt). A test
// that waits for something (an event, a queue, a server) gives up only
// shortly before then: a busy machine makes the test slower, never makes it
// fail, and a wait that is a real fault still fails with the test's own
// message instead of the entry being killed without a word.
#include <chrono>

#ifndef QO_TEST_TIMEOUT
// CTest's own limit for an entry that sets none.
#define QO_TEST_TIMEOUT 1500
#endif

namespace vemo::test {

namespace deadline_detail {

inline std::chrono::steady_clock::time_point Compute() {
  constexpr int kSeconds = QO_TEST_TIMEOUT;
  // What is left once a wait gives up is for the test to report and tidy
  // up: a tenth of the limit, at least 15 seconds.
  constexpr int kMargin = kSeconds / 10 < 15 ? 15 : kSeconds / 10;
  constexpr int kWaited = kSeconds > 2 * kMargin ? kSeconds - kMargin : kSeconds / 2;
  return std::chrono::steady_clock::now() + std::chrono::seconds(kWaited);
}

// Counted from the program's start, which is the entry's start.
inline const std::chrono::steady_clock::time_point kDeadline = Compute();

}  // namespace deadline_detail

// When a wait in this test program gives up.
inline std::chrono::steady_clock::time_point Deadline() { return deadline_detail::kDeadline; }

// The milliseconds left until then, at least one (for timers).
inline int MillisecondsLeft() {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      Deadline() - std::chrono::steady_clock::now());
  return left.count() > 1 ? static_cast<int>(left.count()) : 1;
}

}  // namespace vemo::test
