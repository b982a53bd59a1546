// The search run apart from the window: the form check, the kernel calls of
// each mode, what the document keeps of them, what is reported, and (as
// "Threads", which the ThreadSanitizer build runs too) the worker with the
// process-wide gate against a kernel that blocks.
#include "doc/search_run.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>

#include "doc/conn_doc.h"
#include "fakes/fake_kernel.h"
#include "shell/program_dates.h"

namespace vemo {
namespace {

ROUTE2_REC Stop(int station, int arrival, int departure) {
  return {static_cast<unsigned short>(station),
          static_cast<short>(arrival),
          static_cast<short>(departure),
          0,
          0,
          0,
          -1};
}

test::FakeConnection Connection(int id, int departure) {
  test::FakeConnection found;
  found.head = {id, 1, -1, 40, -1};
  found.legs = {{0, 0, departure, departure + 40, 0, 0, 0, 0, 1}};
  return found;
}

class SearchFixture {
 protected:
  SearchFixture() {
    test::FakeTimetable rail;
    rail.kind = 1;
    int t = kernel_.AddTimetable(rail);
    int list = kernel_.AddList(t, 1, {"Obce"});
    for (const char* name : {"Aston", "Brill", "Corby"}) {
      int station = kernel_.AddStation(t, name, 0);
      kernel_.AddItem(t, list, {0, {name}, "", {station}, {}});
    }
    test::FakeTrain train;
    train.number = "100";
    train.type = "Os";
    train.route = {Stop(0, -1, 600), Stop(1, 640, -1)};
    kernel_.timetable(t).trains.push_back(train);
    context_.kernel = &kernel_;
    context_.settings = &settings_;
    context_.today = [] { return DmyToDayNumber(2, 3, 2026); };
    context_.minutes_now = [] { return 540; };
  }

  std::unique_ptr<CConnDoc> NewDoc() {
    auto doc = std::make_unique<CConnDoc>(context_, 4017, 0, 4009, -1);
    doc->SetPlace(CConnDoc::PlaceField::kFrom, Place{0, 0, 0});
    doc->SetPlace(CConnDoc::PlaceField::kTo, Place{0, 0, 1});
    return doc;
  }

  // The job as the window takes it from the document.
  static SearchJob JobOf(CConnDoc& doc, SearchMode mode, int reference_minute = -1) {
    SearchJob job = doc.TakeSearchJob(mode);
    job.from_text = "Aston";
    job.to_text = "Brill";
    job.reference_minute = reference_minute;
    return job;
  }

  // The whole run on one thread, as the window makes it.
  SearchOutcome Search(CConnDoc& doc, SearchMode mode, int reference_minute = -1) {
    SearchJob job = JobOf(doc, mode, reference_minute);
    SearchOutcome outcome = RunSearch(kernel_, job);
    doc.TakeSearchOutcome(job, outcome);
    return outcome;
  }

  std::vector<int> Ids(CConnDoc const& doc) {
    std::vector<int> ids;
    for (auto const& conn : doc.connections()) ids.push_back(conn->head.id);
    return ids;
  }

  test::FakeKernel kernel_;
  AppSettings settings_;
  DocContext context_;
};

class SearchRunTest : public SearchFixture, public ::testing::Test {};

// The worker needs nothing but the job and the kernel: the handle it is
// given goes back to the kernel first, the query reaches the search call
// as the job has it, and the kernel's new handle comes back.
TEST_F(SearchRunTest, TheWorkerSearchesAJobWithoutADocument) {
  kernel_.SetSearchResult({Connection(1, 600)});
  SearchJob job;
  job.from = Place{0, 0, 0};
  job.to = Place{0, 0, 2};
  job.via = Place{0, 0, 1};
  job.time = 615;
  job.day = 2;
  job.month = 3;
  job.year = 2026;
  job.by_departure = false;
  job.changes = 0;
  job.type_masks = {0x3};
  job.handle = kernel_.QoGetConnHandle();
  ASSERT_NE(job.handle, nullptr);
  SearchOutcome outcome = RunSearch(kernel_, job);
  EXPECT_EQ(outcome.error, 0);
  EXPECT_EQ(outcome.found, 1);
  EXPECT_NE(outcome.handle, nullptr);
  EXPECT_EQ(kernel_.handles_given_back(), std::vector<void*>{job.handle});
  ASSERT_EQ(kernel_.search_calls().size(), 1u);
  auto call = kernel_.search_calls().back();
  EXPECT_EQ(call.name, "QoConnection");
  EXPECT_EQ(call.via_count, 1);
  EXPECT_EQ(std::vector<int>({call.time, call.day, call.month, call.year}),
            std::vector<int>({615, 2, 3, 2026}));
  EXPECT_EQ(call.by_departure, 0);
  EXPECT_EQ(call.changes_allowed, 0);
  EXPECT_EQ(call.masks, std::vector<int>{0x3});
}

// A job is the document's query as it was when taken: the document gives
// up its handle to it, and what the form changes afterwards is not
// searched; the document takes the outcome back, handle and all.
TEST_F(SearchRunTest, AJobIsTheQueryAsItWasTaken) {
  auto doc = NewDoc();
  doc->SetTime(600);
  kernel_.SetSearchResult({Connection(1, 600)});
  Search(*doc, SearchMode::kNew);
  void* handle = doc->handle();
  ASSERT_NE(handle, nullptr);

  SearchJob job = JobOf(*doc, SearchMode::kNew);
  EXPECT_EQ(job.handle, handle);
  EXPECT_EQ(doc->handle(), nullptr);
  doc->SetTime(1000);
  doc->SetPlace(CConnDoc::PlaceField::kTo, Place{0, 0, 2});
  doc->SetDirectOnly(1);
  kernel_.SetSearchResult({Connection(2, 660)});
  SearchOutcome outcome = RunSearch(kernel_, job);
  EXPECT_EQ(kernel_.handles_given_back().back(), handle);
  auto call = kernel_.search_calls().back();
  EXPECT_EQ(call.time, 600);
  EXPECT_EQ(call.changes_allowed, 1);
  EXPECT_TRUE(doc->TakeSearchOutcome(job, outcome));
  EXPECT_EQ(doc->handle(), outcome.handle);
  EXPECT_EQ(Ids(*doc), (std::vector<int>{2}));
}

TEST_F(SearchRunTest, TheFormIsCheckedBeforeAnySearch) {
  Place a{0, 0, 0}, b{0, 0, 1}, c{0, 0, 2};
  struct Case {
    const char* what;
    Place from, to, via;
    std::vector<Place> via_list;
    int message;
    FormVerdict::Field focus;
  } cases[] = {
      {"no From", kNoPlace, b, kNoPlace, {}, 173, FormVerdict::kFrom},
      {"no To", a, kNoPlace, kNoPlace, {}, 174, FormVerdict::kTo},
      {"From is To", a, a, kNoPlace, {}, 175, FormVerdict::kTo},
      {"From is To through Via", a, a, c, {}, 0, FormVerdict::kNone},
      {"To is Via", a, b, b, {}, 175, FormVerdict::kVia},
      {"To in a list of vias", a, b, b, {b, c}, 0, FormVerdict::kNone},
  };
  auto doc = NewDoc();
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    doc->SetPlace(CConnDoc::PlaceField::kFrom, c.from);
    doc->SetPlace(CConnDoc::PlaceField::kTo, c.to);
    doc->SetPlace(CConnDoc::PlaceField::kVia, c.via);
    doc->SetViaList(c.via_list);
    FormVerdict verdict = CheckSearchForm(*doc, "", "", "");
    EXPECT_EQ(verdict.ok, c.message == 0);
    EXPECT_EQ(verdict.message_id, c.message);
    EXPECT_EQ(verdict.focus, c.focus);
  }
  doc->SetPlace(CConnDoc::PlaceField::kVia, kNoPlace);
  doc->ClearViaList();
  // A place text required from the command line: either input, any case.
  EXPECT_TRUE(CheckSearchForm(*doc, "BRILL", "Aston", " brill ").ok);
  FormVerdict refused = CheckSearchForm(*doc, "CORBY", "Aston", "Brill");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.required_box, "V poli Z nebo Do musí být text CORBY");
  EXPECT_EQ(kernel_.search_calls().size(), 0u);
}

// A new search puts the found connections first and keeps a locked one
// after them, no longer addressed in the kernel; an error that a later
// call (the fare) sets is not the search's.
TEST_F(SearchRunTest, ANewSearchKeepsLockedConnectionsAndItsOwnError) {
  auto doc = NewDoc();
  kernel_.SetSearchResult({Connection(1, 600), Connection(2, 660)});
  Search(*doc, SearchMode::kNew);
  ASSERT_EQ(Ids(*doc), (std::vector<int>{1, 2}));
  doc->connections()[1]->locked = true;

  kernel_.SetSearchResult({Connection(3, 720)});
  kernel_.SetErrorOn("QoGetPriceExt2", 20);
  SearchOutcome outcome = Search(*doc, SearchMode::kNew);
  EXPECT_EQ(outcome.error, 0);
  EXPECT_EQ(ReportOf(SearchMode::kNew, outcome).kind, SearchReport::kNothing);
  EXPECT_EQ(Ids(*doc), (std::vector<int>{3, 2}));
  EXPECT_EQ(doc->connections()[0]->kept_from, 0);
  EXPECT_GT(doc->connections()[1]->kept_from, 0);
  EXPECT_EQ(doc->connection_count(), 2);
  EXPECT_EQ(doc->selected_row(), 0);
  EXPECT_EQ(int{doc->last_query().from.item}, 0);
  EXPECT_EQ(doc->connections()[0]->from_text, "Aston");

  // Deleting the kept one leaves the kernel's handle alone.
  doc->DeleteConnection(1);
  EXPECT_TRUE(kernel_.deleted_connections().empty());
}

// A timetable switched off in the window takes no part: its type mask goes
// to the kernel as 0, the others' as the window has them.
TEST_F(SearchRunTest, ASwitchedOffTimetableIsSearchedWithNoTypes) {
  test::FakeTimetable bus;
  bus.kind = 2;
  kernel_.AddTimetable(bus);
  auto doc = NewDoc();
  doc->SetTypeMask(0, 0x7FFF);
  doc->SetTypeMask(1, 0x3);
  kernel_.SetSearchResult({Connection(1, 600)});
  struct Case {
    std::vector<int> enabled;
    std::vector<int> masks;
  } const cases[] = {
      {{1, 1}, {0x7FFF, 0x3}},
      {{1, 0}, {0x7FFF, 0}},
      {{0, 1}, {0, 0x3}},
  };
  for (Case const& c : cases) {
    doc->SetEnableMask(c.enabled);
    Search(*doc, SearchMode::kNew);
    ASSERT_FALSE(kernel_.search_calls().empty());
    EXPECT_EQ(kernel_.search_calls().back().masks, c.masks) << c.enabled[0] << c.enabled[1];
  }
}

// Nothing found: the message follows the mode, the list stays, and its
// count is the list's (kept connections included), not the kernel's.
TEST_F(SearchRunTest, NothingFoundLeavesTheListAndTellsByMode) {
  auto doc = NewDoc();
  kernel_.SetSearchResult({Connection(1, 600)});
  Search(*doc, SearchMode::kNew);
  for (SearchMode mode : {SearchMode::kLater, SearchMode::kEarlier, SearchMode::kNew}) {
    kernel_.SetSearchResult({});
    SearchOutcome outcome = Search(*doc, mode);
    EXPECT_EQ(outcome.error, 12);
    int box = mode == SearchMode::kLater ? 196 : mode == SearchMode::kEarlier ? 197 : 195;
    SearchReport report = ReportOf(mode, outcome);
    EXPECT_EQ(report.kind, SearchReport::kBox);
    EXPECT_EQ(report.message_id, box);
    EXPECT_EQ(Ids(*doc), (std::vector<int>{1}));
    EXPECT_EQ(doc->connection_count(), 1);
  }
}

TEST_F(SearchRunTest, ErrorsBecomeTheirMessages) {
  struct Case {
    int error;
    SearchReport::Kind kind;
    int box;
  } cases[] = {{17, SearchReport::kBox, 198},
               {10, SearchReport::kBox, 372},
               {11, SearchReport::kKernelError, 0},
               {19, SearchReport::kKernelError, 0}};
  for (Case const& c : cases) {
    SearchOutcome outcome;
    outcome.error = c.error;
    SearchReport report = ReportOf(SearchMode::kNew, outcome);
    EXPECT_EQ(report.kind, c.kind) << c.error;
    EXPECT_EQ(report.message_id, c.box) << c.error;
  }
  SearchOutcome thrown;
  thrown.exception_code = 1;
  thrown.error = 12;
  EXPECT_EQ(ReportOf(SearchMode::kNew, thrown).kind, SearchReport::kException);
}

// Later connections merged by the kernel: the selection goes to the first
// new one by its ID, wherever the kept connections put it in the list.
TEST_F(SearchRunTest, LaterConnectionsSelectTheFirstNewOne) {
  auto doc = NewDoc();
  kernel_.SetSearchResult({Connection(1, 600), Connection(2, 660)});
  Search(*doc, SearchMode::kNew);
  doc->connections()[0]->locked = true;
  // The kernel dropped 1 (dominated) and found 3 and 4.
  kernel_.SetNextResult({Connection(2, 660), Connection(3, 720), Connection(4, 780)}, 1);
  Search(*doc, SearchMode::kLater);
  EXPECT_EQ(Ids(*doc), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_GT(doc->connections()[0]->kept_from, 0);
  EXPECT_EQ(doc->selected_row(), 2);
  EXPECT_EQ(kernel_.search_calls().back().name, "QoNextConnection");
  EXPECT_EQ(kernel_.search_calls().back().earlier, 0);
}

// The change-station strategy repeats the last new search from its
// snapshot, whatever the form says now: through the chosen connection's
// changes (none: direct only), and back without them with changes allowed.
TEST_F(SearchRunTest, TheStrategySearchesFromTheSnapshot) {
  auto doc = NewDoc();
  doc->SetTime(600);
  doc->SetDirectOnly(1);
  kernel_.SetSearchResult({Connection(1, 600), Connection(2, 660)});
  Search(*doc, SearchMode::kNew);
  doc->SetTime(1000);
  doc->SetPlace(CConnDoc::PlaceField::kFrom, Place{0, 0, 2});

  TakeChangeStations(*doc, 1);
  EXPECT_TRUE(doc->change_items().empty());
  kernel_.SetSearchResult({Connection(5, 600), Connection(6, 660)});
  Search(*doc, SearchMode::kStrategy, 660);
  auto call = kernel_.search_calls().back();
  EXPECT_EQ(call.name, "QoConnectionExt2");
  EXPECT_EQ(call.time, 600);
  EXPECT_EQ(call.change_count, 0);
  EXPECT_EQ(call.changes_allowed, 0);
  EXPECT_TRUE(doc->change_strategy());
  EXPECT_EQ(Ids(*doc), (std::vector<int>{5, 6}));
  EXPECT_EQ(doc->selected_row(), 1);  // the one that leaves at the minute chosen

  kernel_.SetConnChanges(5, {0, 0}, {1, 2});
  TakeChangeStations(*doc, 0);
  EXPECT_EQ(doc->change_items(), (std::vector<int>{1, 2}));
  EXPECT_EQ(doc->change_lists(), (std::vector<int>{-1, -1}));
  kernel_.SetSearchResult({Connection(7, 600)});
  Search(*doc, SearchMode::kStrategy);
  call = kernel_.search_calls().back();
  EXPECT_EQ(call.change_count, 0);
  EXPECT_EQ(call.changes_allowed, 1);
  EXPECT_FALSE(doc->change_strategy());
  EXPECT_EQ(int{doc->last_query().from.item}, 0);
}

TEST_F(SearchRunTest, ViaAsChangeStationsGoesAsChangePoints) {
  auto doc = NewDoc();
  doc->SetPlace(CConnDoc::PlaceField::kVia, Place{0, 0, 2});
  doc->SetViaType(1);
  kernel_.SetSearchResult({Connection(1, 600)});
  Search(*doc, SearchMode::kNew);
  auto call = kernel_.search_calls().back();
  EXPECT_EQ(call.name, "QoConnectionExt2");
  EXPECT_EQ(call.via_count, 0);
  EXPECT_EQ(call.change_count, 1);
  doc->SetViaType(0);
  Search(*doc, SearchMode::kNew);
  call = kernel_.search_calls().back();
  EXPECT_EQ(call.name, "QoConnection");
  EXPECT_EQ(call.via_count, 1);
}

// ---- Threads: the worker and the gate ----

// The GUI thread's queue of finished searches.
class Inbox {
 public:
  void Post(std::pair<int, SearchOutcome> item) {
    {
      std::lock_guard lock(mutex_);
      items_.push_back(item);
    }
    ready_.notify_one();
  }
  std::pair<int, SearchOutcome> Take() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return !items_.empty(); });
    auto item = items_.front();
    items_.pop_front();
    return item;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::pair<int, SearchOutcome>> items_;
};

// A latch the blocking kernel waits on inside its search call.
class Latch {
 public:
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return open_; });
  }
  void Close() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  int entered() {
    std::lock_guard lock(mutex_);
    return entered_;
  }
  void Enter() {
    {
      std::lock_guard lock(mutex_);
      ++entered_;
    }
    changed_.notify_all();
  }
  void WaitEntered(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return entered_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  int entered_ = 0;
};

class Threads : public SearchFixture, public ::testing::Test {
 protected:
  Threads() {
    kernel_.SetSearchHook([this] {
      __atomic_store_n(&kernel_.progress().phase, 2, __ATOMIC_RELAXED);
      latch_.Enter();
      latch_.Wait();
    });
  }
  void Start(SearchWorker& worker, CConnDoc& doc, int window) {
    worker.Start(kernel_, JobOf(doc, SearchMode::kNew), [this, window](SearchOutcome outcome) {
      inbox_.Post({window, outcome});
    });
  }
  Inbox inbox_;
  Latch latch_;
};

// Two windows search at once: the second search call starts only after the
// first search's results are built on the GUI thread, and the windows may
// be enabled only after both.
TEST_F(Threads, TwoWindowsSearchOneAfterTheOther) {
  auto first = NewDoc(), second = NewDoc();
  kernel_.SetSearchResult({Connection(1, 600)});
  SearchWorker one, two;
  Start(one, *first, 1);
  Start(two, *second, 2);
  EXPECT_EQ(SearchGate::Instance().pending(), 2);
  latch_.WaitEntered(1);
  latch_.Open();
  auto [window, outcome] = inbox_.Take();
  CConnDoc& done = window == 1 ? *first : *second;
  // The other worker waits at the gate, not in the kernel.
  EXPECT_EQ(latch_.entered(), 1);
  done.TakeSearchOutcome({}, outcome);
  EXPECT_EQ(done.connection_count(), 1);
  EXPECT_FALSE(EndSearch());
  auto [other, later] = inbox_.Take();
  EXPECT_NE(other, window);
  EXPECT_EQ(latch_.entered(), 2);
  (other == 1 ? *first : *second).TakeSearchOutcome({}, later);
  EXPECT_TRUE(EndSearch());
  one.Join();
  two.Join();
  EXPECT_EQ(SearchGate::Instance().pending(), 0);
}

// Storno while the kernel searches: the GUI thread reads the progress and
// asks the kernel to stop; the stop's error comes back as the search's.
TEST_F(Threads, StornoStopsTheRunningSearch) {
  auto doc = NewDoc();
  kernel_.SetSearchResult({});
  kernel_.SetErrorOn("QoConnection", 11);
  SearchWorker worker;
  ResetProgress(kernel_.QoGetSearchProgress());
  Start(worker, *doc, 1);
  latch_.WaitEntered(1);
  EXPECT_EQ(PhaseTextId(ReadProgress(kernel_.QoGetSearchProgress()).phase), 290);
  kernel_.QoStopSearch();
  latch_.Open();
  auto [window, outcome] = inbox_.Take();
  doc->TakeSearchOutcome({}, outcome);
  EXPECT_TRUE(EndSearch());
  worker.Join();
  EXPECT_EQ(kernel_.stop_requests(), 1);
  EXPECT_EQ(outcome.error, 11);
  EXPECT_EQ(ReportOf(SearchMode::kNew, outcome).kind, SearchReport::kKernelError);
}

}  // namespace
}  // namespace vemo
