#pragma once
// One connection search of a connection window, apart from the window: the
// form check, the kernel calls a worker thread makes, and the process-wide
// gate that keeps the kernel to one thread at a time.
//
// The threads: the window takes a SearchJob from its search state on the
// GUI thread and starts a SearchWorker with it. The worker waits for the
// process-wide SearchGate, then only calls the kernel with the job
// (RunSearch): it touches no window and no search state, and reads the
// kernel's error right after the search call, before any other call can set
// it. The outcome goes back to the GUI thread, where the state takes it
// (CConnDoc::TakeSearchOutcome: the connections built) and the list is
// filled while the gate is still held; only then is it released. So
// exactly one thread uses the kernel at a time, apart from the progress
// record and the stop request, which the progress dialog reads and sends
// from the GUI thread.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "conn_doc.h"
#include "search_job.h"

namespace vemo {

// The one gate of the process: a worker takes it before its first kernel
// call; the GUI thread gives it back once it has built the results. A
// binary semaphore, so that a waiting worker sleeps and the thread that
// gives it back need not be the one that took it.
class SearchGate {
 public:
  static SearchGate& Instance();

  void Acquire();
  void Release();
  // Searches started and not yet finished on the GUI thread.
  int pending() const { return pending_.load(); }
  void AddPending() { ++pending_; }
  int RemovePending() { return --pending_; }

 private:
  std::mutex mutex_;
  std::condition_variable free_;
  bool taken_ = false;
  std::atomic<int> pending_{0};
};

// The form's check before a new search.
struct FormVerdict {
  enum Field { kNone, kFrom, kTo, kVia };
  bool ok = true;
  int message_id = 0;  // the status text, 0 for none
  Field focus = kNone;
  // The box of a required place text that neither input holds ("" none).
  std::string required_box;
};
FormVerdict CheckSearchForm(CConnDoc const& doc, std::string const& required_text,
                            std::string const& from_text, std::string const& to_text);

// The worker's kernel calls for the job; the gate must be held.
SearchOutcome RunSearch(IKernel& kernel, SearchJob const& job);

// What the window tells after a search.
struct SearchReport {
  enum Kind { kNothing, kBox, kKernelError, kException } kind = kNothing;
  int message_id = 0;      // the box's string
  int error = 0;           // the kernel's error for kKernelError
  bool focus_via = false;  // error 10: focus on Via (else To)
};
SearchReport ReportOf(SearchMode mode, SearchOutcome const& outcome);

// The change stations of the connection at `index` into the document's
// change arrays (list -1): the points a strategy search goes through.
void TakeChangeStations(CConnDoc& doc, int index);

// The progress record as the progress dialog reads it from the GUI thread
// while the worker's search writes it: each field with an atomic load.
struct SearchProgress {
  int phase = 0, steps_done = 0, steps_total = 0;
};
SearchProgress ReadProgress(SEARCHPROGRESS_REC* record);
// Back to "nothing yet", before a search starts.
void ResetProgress(SEARCHPROGRESS_REC* record);
// The dialog's text of a phase; 0 for none (nothing yet).
int PhaseTextId(int phase);
inline constexpr int kPreparingSearchText = 289, kFillingListText = 292;

// The worker thread of one window: started on the GUI thread with its own
// copy of the job, it takes the gate, runs the search and hands the
// outcome to `deliver` (on the worker; `deliver` only queues it to the GUI
// thread).
class SearchWorker {
 public:
  using Deliver = std::function<void(SearchOutcome)>;
  SearchWorker() = default;
  ~SearchWorker() { Join(); }
  SearchWorker(SearchWorker const&) = delete;
  SearchWorker& operator=(SearchWorker const&) = delete;

  // Counts the search as pending and starts the thread.
  void Start(IKernel& kernel, SearchJob job, Deliver deliver);
  void Join();

 private:
  std::thread thread_;
};

// The GUI thread's end of a search, once the state took its outcome: gives
// the gate back and counts the search done; true when no other search is
// pending (the windows may be enabled again).
bool EndSearch();

}  // namespace vemo
