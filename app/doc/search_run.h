#pragma once
// One connection search of a connection window, apart from the window: the
// form check, the kernel calls a worker thread makes, and what the GUI
// thread does with their outcome.
//
// The threads: the window builds a SearchJob from its inputs on the GUI
// thread and starts a SearchWorker. The worker waits for the process-wide
// SearchGate, then only calls the kernel (RunSearch): it touches no window
// and reads the kernel's error right after the search call, before any
// other call can set it. The outcome goes back to the GUI thread, which
// builds the connections and fills the list (FinishSearch) while the gate is
// still held, and only then releases it. So exactly one thread uses the
// kernel at a time, apart from the progress record and the stop request,
// which the progress dialog reads and sends from the GUI thread.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "conn_doc.h"

namespace vemo {

enum class SearchMode { kNew = 0, kLater = 1, kEarlier = 2, kStrategy = 3 };

// What a search is started with, taken from the window on the GUI thread.
struct SearchJob {
  SearchMode mode = SearchMode::kNew;
  // The texts of the From and To inputs: the titles of what is found.
  std::string from_text, to_text;
  // A strategy search keeps the selection on the connection that leaves
  // at this minute (-1: none selected).
  int reference_minute = -1;
};

// What the worker brings back.
struct SearchOutcome {
  int found = 0;
  // The kernel's error as the search call left it.
  int error = 0;
  // An exception escaped the kernel calls (its code, else 0).
  unsigned exception_code = 0;
  int earlier_allowed = 0, later_allowed = 0;
  // Later and earlier connections: the kernel's index of the first new one.
  int first_new = 0;
  void* handle = nullptr;
};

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
SearchOutcome RunSearch(CConnDoc& doc, SearchJob const& job);

// On the GUI thread, gate held: the document takes the handle and the
// flags, and, when something was found, the query's snapshot and the
// connections; the selected connection follows the mode. True when the
// connections were rebuilt (the list is to be filled).
bool FinishSearch(CConnDoc& doc, SearchJob const& job, SearchOutcome const& outcome);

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

// The departure minute at the boarding stop of the connection's first leg
// (-1 when it has none).
int FirstDepartureMinute(CConn const& conn);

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

// The worker thread of one window: started on the GUI thread, it takes the
// gate, runs the search and hands the outcome to `deliver` (on the worker;
// `deliver` only queues it to the GUI thread).
class SearchWorker {
 public:
  using Deliver = std::function<void(SearchOutcome)>;
  SearchWorker() = default;
  ~SearchWorker() { Join(); }
  SearchWorker(SearchWorker const&) = delete;
  SearchWorker& operator=(SearchWorker const&) = delete;

  // Counts the search as pending and starts the thread.
  void Start(CConnDoc& doc, SearchJob job, Deliver deliver);
  void Join();

 private:
  std::thread thread_;
};

// The GUI thread's end of a search, after FinishSearch: gives the gate back
// and counts the search done; true when no other search is pending (the
// windows may be enabled again).
bool EndSearch();

}  // namespace vemo
