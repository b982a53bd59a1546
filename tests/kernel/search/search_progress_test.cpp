// A reader thread polls the progress and stops the search while the
// searching thread runs a long engine; a second searching thread is
// refused meanwhile. Run under ThreadSanitizer by the tsan preset (tests
// named "Threads").
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Qo.h"
#include "api/search_instance.h"
#include "frame/error_codes.h"
#include "kernel/load/loading_test_support.h"
#include "search/search_control.h"
#include "search/search_params.h"
#include "search/search_request.h"
#include "search/search_run.h"

namespace qo::test {
namespace {

std::atomic<int> g_passesBegun{0};

// Passes that report like an engine and run until they are stopped.
int LongEngine(SearchRun& run, EngineCall const&) {
  TheSearch().Control.BeginPass(run.WindowTime, TheSearch().Settings.Parms.MaxChanges);
  // Counted once the progress record shows the pass, which a waiting test
  // reads next.
  ++g_passesBegun;
  TheSearch().Control.SetPhase(PhaseStartLabelled);
  for (int step = 0; !TheSearch().Control.StopRequested(); ++step) {
    TheSearch().Control.AddStep();
    std::this_thread::yield();
  }
  TheSearch().Control.SetPhase(PhaseExtracting);
  return 0;
}

class Threads : public LoadingTest {};

TEST_F(Threads, AReaderPollsTheProgressAndStopsTheSearch) {
  ASSERT_EQ(Load({dir_.Write("a.qo", SmallModel(1, 1, 0, 3))}), 1);
  TheSearch().Engine = &LongEngine;
  std::atomic<int> seenSteps{0}, seenPhase{0};
  std::thread reader([&] {
    SEARCHPROGRESS_REC* p = QoGetSearchProgress();
    // Wait for the pass to begin, watch it work, then stop it.
    while (__atomic_load_n(&p->passes, __ATOMIC_RELAXED) == 0) std::this_thread::yield();
    int steps = 0;
    while ((steps = __atomic_load_n(&p->steps_done, __ATOMIC_RELAXED)) < 100)
      std::this_thread::yield();
    seenSteps = steps;
    seenPhase = __atomic_load_n(&p->phase, __ATOMIC_RELAXED);
    QoStopSearch();
  });
  int const item = 0, list = -1, timetable = 0, to = 2;
  int count = -1;
  EXPECT_EQ(QoConnection(&item, &list, &timetable, 1, &to, &list, &timetable, 1, nullptr, nullptr,
                         nullptr, 0, 600, 10, 3, 2025, 1, 1, nullptr, &count, nullptr),
            0);
  reader.join();
  TheSearch().Engine = nullptr;
  EXPECT_EQ(QoError(), ErrSearchInterrupted);
  EXPECT_EQ(count, 0);
  EXPECT_GE(seenSteps.load(), 100);
  EXPECT_EQ(seenPhase.load(), PhaseStartLabelled);
  SEARCHPROGRESS_REC const* p = QoGetSearchProgress();
  EXPECT_EQ(p->passes, 1);  // the stop ended the window loop
  EXPECT_EQ(p->phase, PhaseExtracting);
  EXPECT_EQ(p->steps_total, TheSearch().Settings.Parms.MaxChanges + 3);
}

// A search started while another one runs would work on the same
// kernel-wide state: it is refused with error 11 and leaves the running
// one alone, which still finds its stop; afterwards searches run again.
TEST_F(Threads, ASecondSearchIsRefusedWhileOneRuns) {
  ASSERT_EQ(Load({dir_.Write("a.qo", SmallModel(1, 1, 0, 3))}), 1);
  TheSearch().Engine = &LongEngine;
  int const item = 0, list = -1, timetable = 0, to = 2;
  auto search = [&](int* count) {
    return QoConnection(&item, &list, &timetable, 1, &to, &list, &timetable, 1, nullptr, nullptr,
                        nullptr, 0, 600, 10, 3, 2025, 1, 1, nullptr, count, nullptr);
  };
  std::atomic<int> firstError{-1};
  const int begun = g_passesBegun;
  std::thread first([&] {
    int count = -1;
    search(&count);
    firstError = QoError();
  });
  while (g_passesBegun == begun) std::this_thread::yield();
  SEARCHPROGRESS_REC* p = QoGetSearchProgress();

  int count = -1;
  EXPECT_EQ(search(&count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(QoError(), ErrSearchInterrupted);
  int const keys[] = {100, 300};
  unsigned char* buffer = reinterpret_cast<unsigned char*>(1);
  EXPECT_EQ(QoConnectionIT(keys, 2, 600, 10, 3, 2025, 1, 1, nullptr, &count, &buffer), 0);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(QoError(), ErrSearchInterrupted);
  EXPECT_EQ(QoNextConnection(0, nullptr, &count, nullptr), 0);
  EXPECT_EQ(QoError(), ErrSearchInterrupted);
  // The running search was not reset by the refused ones: it is still in
  // its first pass.
  EXPECT_EQ(__atomic_load_n(&p->passes, __ATOMIC_RELAXED), 1);

  QoStopSearch();
  first.join();
  EXPECT_EQ(firstError.load(), ErrSearchInterrupted);
  TheSearch().Engine = nullptr;
  EXPECT_EQ(search(&count), 0);
  EXPECT_EQ(QoError(), ErrConnectionNotFound);
}

}  // namespace
}  // namespace qo::test
