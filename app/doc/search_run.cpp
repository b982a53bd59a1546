/*
 * Checks a search form, runs one connection search in the kernel and turns its outcome into what
 * the window tells the user. A worker started by SearchWorker waits for the gate, calls RunSearch
 * and hands over the outcome while the gate stays taken. EndSearch then gives it back, so each
 * started search needs exactly one EndSearch, or later workers wait forever. ReportOf works on the
 * outcome alone, and the progress functions touch only the shared record, so neither needs the
 * gate.
 */
#include "search_run.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace vemo {
namespace {

constexpr int kEnterFrom = 173, kEnterTo = 174, kSamePlaces = 175;
constexpr int kNothingFoundBox = 195, kNoLaterBox = 196, kNoEarlierBox = 197, kDateShiftBox = 198,
              kOverlapBox = 372;
constexpr int kErrOverlap = 10, kErrNothingFound = 12, kErrDateShift = 17;
// The code a C++ exception is known by where the kernel's callers report
// exceptions by code.
constexpr unsigned kCxxExceptionCode = 0xE06D7363u;

// Strips blanks and tabs at both ends, then upper-cases: "  ab " has begin 2 and end 3, so two
// characters from 2 are kept. Text of blanks alone becomes empty.
std::string UpperTrimmed(std::string text) {
  size_t begin = text.find_first_not_of(" \t");
  size_t end = text.find_last_not_of(" \t");
  text = begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
  // std::toupper is undefined for negative values, which a plain char may hold for non-ASCII
  // bytes, hence the cast.
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

bool HasVia(CConnDoc const& doc) { return IsPlace(doc.via()) || !doc.via_list().empty(); }

// The type mask per loaded timetable as the search takes it: 0 for one
// that takes no part.
std::vector<int> TypeMasks(IKernel& kernel, SearchJob const& job) {
  int count = kernel.QoQoCount();
  std::vector<int> masks(static_cast<size_t>(std::max(count, 0)), 0);
  for (int t = 0; t < count; ++t) {
    // An empty enable_mask turns every timetable on, but a shorter one leaves the rest off. With
    // three timetables, enable_mask {1, 0} and type_masks {5}, the result is {5, 0, 0}.
    bool enabled = job.enable_mask.empty() ||
                   (t < static_cast<int>(job.enable_mask.size()) && job.enable_mask[t] != 0);
    unsigned mask = t < static_cast<int>(job.type_masks.size()) ? job.type_masks[t]
                                                                : CConnDoc::kDefaultTypeMask;
    masks[t] = enabled ? static_cast<int>(mask) : 0;
  }
  return masks;
}

}  // namespace

SearchGate& SearchGate::Instance() {
  static SearchGate gate;
  return gate;
}

void SearchGate::Acquire() {
  std::unique_lock lock(mutex_);
  // The predicate covers spurious wake-ups and a Release that came before this wait began.
  free_.wait(lock, [this] { return !taken_; });
  taken_ = true;
}

void SearchGate::Release() {
  {
    std::lock_guard lock(mutex_);
    taken_ = false;
  }
  free_.notify_one();
}

// Stops at the first failing check, so the order here decides which message and focus the user
// gets.
FormVerdict CheckSearchForm(CConnDoc const& doc, std::string const& required_text,
                            std::string const& from_text, std::string const& to_text) {
  FormVerdict verdict;
  auto refuse = [&](int message, FormVerdict::Field focus) {
    verdict.ok = false;
    verdict.message_id = message;
    verdict.focus = focus;
    return verdict;
  };
  if (!IsPlace(doc.from())) return refuse(kEnterFrom, FormVerdict::kFrom);
  if (!IsPlace(doc.to())) return refuse(kEnterTo, FormVerdict::kTo);
  bool via_set = HasVia(doc);
  // Equal ends are accepted once a via is set, since the route then leads somewhere and back.
  if (!via_set && CConnDoc::PlacesEqual(doc.from(), doc.to()))
    return refuse(kSamePlaces, FormVerdict::kTo);
  // A via equal to one of the ends is refused, unless the via list holds two or more places.
  if (IsPlace(doc.via()) && doc.via_list().size() < 2 &&
      (CConnDoc::PlacesEqual(doc.from(), doc.via()) || CConnDoc::PlacesEqual(doc.to(), doc.via())))
    return refuse(kSamePlaces, FormVerdict::kVia);
  // This refusal fills required_box and leaves message_id at 0 and focus at kNone. Either input
  // may hold the text, and case and outer blanks don't count.
  if (!required_text.empty()) {
    std::string required = UpperTrimmed(required_text);
    if (UpperTrimmed(from_text) != required && UpperTrimmed(to_text) != required) {
      verdict.ok = false;
      verdict.required_box = "V poli Z nebo Do musí být text " + required_text;
    }
  }
  return verdict;
}

SearchOutcome RunSearch(IKernel& kernel, SearchJob const& job) {
  SearchOutcome outcome;
  PlaceRecordSource places{&kernel, job.object_stations,
                           job.enable_mask.empty() ? nullptr : job.enable_mask.data(),
                           job.via_type};
  try {
    // The kernel takes the handle by address, and the job is const, so a local copy is passed.
    void* handle = job.handle;
    kernel.QoSetConnHandle(&handle);
    if (job.parameters) kernel.QoSetConnectionParms(job.parameters);
    ApplyFixedCodes(kernel, job.fixed_codes_on, job.fixed_codes, true);
    // Reads and drops an error of the set-up calls, so that it isn't taken for the search's own.
    kernel.QoError();
    int found = 0;
    switch (job.mode) {
      case SearchMode::kNew: {
        std::vector<int> masks = TypeMasks(kernel, job);
        KernelPlaceSet from, to, via;
        BuildPlaceRecords(places, job.from, job.to, job.via, job.via_list, false, &from, &to, &via);
        // With via_type 1 the via points go into the second point group of QoConnectionExt2, the
        // one a strategy search fills with change stations, and the first group stays empty.
        if (job.via_type == 1) {
          kernel.QoConnectionExt2(from.items.data(), from.lists.data(), from.timetables.data(),
                                  from.count(), to.items.data(), to.lists.data(),
                                  to.timetables.data(), to.count(), nullptr, nullptr, nullptr, 0,
                                  via.items.data(), via.lists.data(), via.timetables.data(),
                                  via.count(), job.time, job.day, job.month, job.year, job.changes,
                                  job.by_departure, masks.data(), &found);
        } else {
          kernel.QoConnection(from.items.data(), from.lists.data(), from.timetables.data(),
                              from.count(), to.items.data(), to.lists.data(), to.timetables.data(),
                              to.count(), via.items.data(), via.lists.data(), via.timetables.data(),
                              via.count(), job.time, job.day, job.month, job.year, job.changes,
                              job.by_departure, masks.data(), &found);
        }
        break;
      }
      case SearchMode::kLater:
      case SearchMode::kEarlier:
        // Places, date and time aren't passed: the call continues from the connection handle set
        // above.
        kernel.QoNextConnection(job.mode == SearchMode::kEarlier, &outcome.first_new, &found);
        break;
      case SearchMode::kStrategy: {
        std::vector<int> masks = TypeMasks(kernel, job);
        KernelPlaceSet from, to, via;
        BuildPlaceRecords(places, job.from, job.to, job.via, job.via_list, false, &from, &to, &via);
        // The three arrays are read in parallel, so the shortest sets the count: lengths 3, 3 and
        // 2 give 2. A count of 0 passes null pointers.
        size_t change_count = std::min(
            {job.change_items.size(), job.change_lists.size(), job.change_timetables.size()});
        kernel.QoConnectionExt2(from.items.data(), from.lists.data(), from.timetables.data(),
                                from.count(), to.items.data(), to.lists.data(),
                                to.timetables.data(), to.count(), via.items.data(),
                                via.lists.data(), via.timetables.data(), via.count(),
                                change_count ? job.change_items.data() : nullptr,
                                change_count ? job.change_lists.data() : nullptr,
                                change_count ? job.change_timetables.data() : nullptr,
                                static_cast<int>(change_count), job.time, job.day, job.month,
                                job.year, job.changes, job.by_departure, masks.data(), &found);
        break;
      }
    }
    // Right after the search call: any later call may set an error of its
    // own, which is not the search's.
    outcome.error = kernel.QoError();
    outcome.found = found;
  } catch (...) {
    outcome.found = 0;
    outcome.exception_code = kCxxExceptionCode;
  }
  // Runs after a failed search too, so that the fixed codes get their closing call and the outcome
  // its handle. Its own try keeps a second exception from leaving the worker thread, which would
  // end the process.
  try {
    ApplyFixedCodes(kernel, job.fixed_codes_on, job.fixed_codes, false);
    kernel.QoSearchAllowed(&outcome.earlier_allowed, &outcome.later_allowed);
    outcome.handle = kernel.QoGetConnHandle();
  } catch (...) {
    if (!outcome.exception_code) outcome.exception_code = kCxxExceptionCode;
  }
  return outcome;
}

// The exception is looked at first because error was then possibly never read. Error 0 leaves the
// kind at kNothing, and an error without a case of its own is passed on by number.
SearchReport ReportOf(SearchMode mode, SearchOutcome const& outcome) {
  SearchReport report;
  if (outcome.exception_code) {
    report.kind = SearchReport::kException;
    return report;
  }
  switch (outcome.error) {
    case 0:
      break;
    case kErrNothingFound:
      report.kind = SearchReport::kBox;
      report.message_id = mode == SearchMode::kLater     ? kNoLaterBox
                          : mode == SearchMode::kEarlier ? kNoEarlierBox
                                                         : kNothingFoundBox;
      break;
    case kErrDateShift:
      report.kind = SearchReport::kBox;
      report.message_id = kDateShiftBox;
      break;
    case kErrOverlap:
      report.kind = SearchReport::kBox;
      report.message_id = kOverlapBox;
      report.focus_via = true;
      break;
    default:
      report.kind = SearchReport::kKernelError;
      report.error = outcome.error;
      break;
  }
  return report;
}

void TakeChangeStations(CConnDoc& doc, int index) {
  // Cleared first, so that each early return below leaves the document without change stations
  // rather than with those of an earlier connection.
  doc.SetChangeStations({}, {});
  if (index < 0 || index >= doc.connection_count()) return;
  CConn const& conn = *doc.connections()[index];
  if (conn.kept_from != 0) return;
  std::vector<int> timetables, stations;
  if (doc.kernel().QoGetConnChanges(doc.handle(), conn.KernelRef(), 1, &timetables, &stations) <=
      0) {
    doc.kernel().QoError();
    return;
  }
  doc.SetChangeStations(timetables, stations);
}

// The fields are loaded one by one without ordering, so the three values may come from slightly
// different moments. A null record reads as all zeros.
SearchProgress ReadProgress(SEARCHPROGRESS_REC* record) {
  SearchProgress progress;
  if (!record) return progress;
  progress.phase = __atomic_load_n(&record->phase, __ATOMIC_RELAXED);
  progress.steps_done = __atomic_load_n(&record->steps_done, __ATOMIC_RELAXED);
  progress.steps_total = __atomic_load_n(&record->steps_total, __ATOMIC_RELAXED);
  return progress;
}

// Only the phase goes back to 0, for which PhaseTextId gives no text; the step counts keep their
// old values.
void ResetProgress(SEARCHPROGRESS_REC* record) {
  if (record) __atomic_store_n(&record->phase, 0, __ATOMIC_RELAXED);
}

int PhaseTextId(int phase) {
  switch (phase) {
    case 1:
      return kPreparingSearchText;
    case 2:
      return 290;
    case 3:
      return 291;
    default:
      return 0;
  }
}

void SearchWorker::Start(IKernel& kernel, SearchJob job, Deliver deliver) {
  // Assigning to a std::thread that is still joinable would terminate the process.
  Join();
  // Counted before the thread exists, so a search still waiting for the gate is already pending.
  // The kernel is captured by reference and must outlive the thread.
  SearchGate::Instance().AddPending();
  thread_ = std::thread([&kernel, job = std::move(job), deliver = std::move(deliver)] {
    SearchGate::Instance().Acquire();
    deliver(RunSearch(kernel, job));
  });
}

// Blocks until the worker has got the gate, searched and delivered. A caller that itself still
// owes the gate's release must call EndSearch first, or a waiting worker never finishes.
void SearchWorker::Join() {
  if (thread_.joinable()) thread_.join();
}

// With two searches pending, the first call leaves 1 and returns false; the second leaves 0 and
// returns true.
bool EndSearch() {
  SearchGate& gate = SearchGate::Instance();
  gate.Release();
  return gate.RemovePending() == 0;
}

}  // namespace vemo
