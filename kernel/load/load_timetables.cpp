/*
 * Brings timetable files into the loaded set while a caller's callback may skip, cancel or close
 * them on the way. LoadOneFile takes a file from probe to finished record: image, sections,
 * station index, extensions. LoadingRecord owns the record until it joins the set and keeps it
 * from being freed under the loader afterwards. The public loaders run the files one by one and
 * re-index after the last, so the tables across the set are not to be relied on in between.
 */
#include "load/load_timetables.h"

#include <memory>

#include "frame/error_codes.h"
#include "load/close_timetables.h"
#include "load/file_image.h"
#include "load/loaded_set.h"
#include "load/read_extension.h"
#include "load/read_timetable.h"
#include "load/reindex.h"
#include "load/sort_set.h"
#include "load/timetable_record.h"
#include "platform/file_system.h"

namespace qo {
namespace {

// Answers to event 3. A null callback gives 0, so the index is then built sorted and without
// progress; a value not listed here builds it unsorted and without progress.
constexpr intptr_t kIndexLater = 1;
constexpr intptr_t kIndexSorted = 0;
constexpr intptr_t kIndexSortedWithProgress = 3;
constexpr intptr_t kIndexWithProgress = 4;

// The record being loaded is pinned while the caller's callback runs, which
// may close it (or any other timetable). After each callback the loader asks
// whether the record is still in the set; when it is not, the callback
// closed it and loading it ends as if cancelled.
class LoadingRecord {
 public:
  explicit LoadingRecord(LoadedTimetables& loaded)
      : loaded_(loaded), record_(new TimetableRecord) {}
  ~LoadingRecord() { Drop(); }
  LoadingRecord(LoadingRecord const&) = delete;
  LoadingRecord& operator=(LoadingRecord const&) = delete;

  TimetableRecord* get() const { return record_; }

  // From here the record belongs to the set; the pin makes CloseTimetable leave the memory to this
  // object, so a close from the callback does not pull it from under the loader.
  void Append() {
    loaded_.Set.push_back(record_);
    loaded_.Pin(record_);
    pinned_ = true;
  }

  bool InSet() const { return loaded_.IndexOf(record_) >= 0; }

  // The count the caller's callback is told.
  intptr_t SetCount() const { return loaded_.Count(); }

  // Takes the record out of the set (if it is still there) without the
  // re-index: the set's references are rebuilt, and it is freed.
  void Close() {
    int index = loaded_.IndexOf(record_);
    if (index >= 0) {
      CloseTimetable(loaded_, index);
      // Erasing moved the later records down by one, so references by index have to be rebuilt.
      RebuildSetReferences(loaded_);
    }
    Drop();
  }

  // The record stays in the set for good.
  void Keep() {
    loaded_.Unpin(record_);
    pinned_ = false;
    record_ = nullptr;
  }

 private:
  // Frees a record that never joined the set or was closed out of it, and merely unpins one the
  // set still holds. Clearing the pointer makes the second call, from the destructor after Close,
  // do nothing.
  void Drop() {
    if (!record_) return;
    if (pinned_) loaded_.Unpin(record_);
    // A record still in the set belongs to it; anything else is ours.
    if (!pinned_ || loaded_.IndexOf(record_) < 0) delete record_;
    record_ = nullptr;
    pinned_ = false;
  }

  LoadedTimetables& loaded_;
  TimetableRecord* record_;
  bool pinned_ = false;
};

// Both must agree: the same path with a new id counts as another timetable.
bool IsDuplicate(LoadedTimetables const& loaded, std::string const& path, uint32_t id) {
  for (TimetableRecord const* t : loaded.Set)
    if (t->TimetableId == id && SamePathIgnoringCase(t->FilePath, path)) return true;
  return false;
}

uint32_t TrainTypeBits(TimetableRecord const& t) {
  int32_t types = t.TrainTypeNames.empty() ? 0 : GetPoolCount(t.TrainTypeNames[0]);
  if (types <= 0) return 0;
  // Five types give 0x1F. From 32 on the mask is full, as shifting a 32-bit value by 32 is
  // undefined.
  return types >= 32 ? 0xFFFFFFFFu : (1u << types) - 1;
}

int Reported(LoadErrorSink report, int error) {
  if (report && error) report(error);
  return error;
}

// One timetable file. The answer 1 to events 0, 1 and 2 skips or cancels it
// without an error.
int LoadOneFile(LoadedTimetables& loaded, std::string const& path, LoadCallback callback,
                LoadSteps const& steps, LoadErrorSink report) {
  uint32_t id = 0;
  if (int error = ProbeTimetableFile(path.c_str(), &id)) return Reported(report, error);
  if (IsDuplicate(loaded, path, id)) return 0;

  intptr_t answer = RaiseLoadEvent(callback, LoadEvFile, reinterpret_cast<intptr_t>(path.c_str()));
  if (answer == kLoadAnswerSkip) return 0;

  // The image is read before the record joins the set, so that the progress
  // events of a long read cannot reach a half-read record.
  LoadingRecord loading(loaded);
  TimetableRecord& t = *loading.get();
  if (int error = ReadTimetableImage(path.c_str(), answer == kLoadAnswerProgress, callback, &t))
    return Reported(report, error);
  loading.Append();

  answer = RaiseLoadEvent(callback, LoadEvAdded, loading.SetCount());
  // The membership test comes before the answer, because the callback may have closed the record;
  // the destructor then frees it.
  if (!loading.InSet()) return 0;
  if (answer == kLoadAnswerSkip) {
    loading.Close();
    return 0;
  }

  if (int error = TakeTimetableSections(&t)) {
    // Closed before the report, so that the sink sees the set without the failed record.
    loading.Close();
    return Reported(report, error);
  }
  PrepareSetWideData(t);

  answer = RaiseLoadEvent(callback, LoadEvParsed, loading.SetCount());
  if (!loading.InSet()) return 0;
  if (answer == kLoadAnswerSkip) {
    loading.Close();
    return 0;
  }

  if (steps.NeedsStationIndex(t)) {
    answer = RaiseLoadEvent(callback, LoadEvIndex, loading.SetCount());
    if (!loading.InSet()) return 0;
    if (answer != kIndexLater) {
      bool sort = answer == kIndexSorted || answer == kIndexSortedWithProgress;
      bool progress = answer == kIndexSortedWithProgress || answer == kIndexWithProgress;
      if (!steps.BuildStationIndex(t, sort, progress, callback)) {
        loading.Close();
        return Reported(report, ErrDataFileHeader);
      }
      if (!loading.InSet()) return 0;
    }
  }

  // A failing extension does not cost the timetable its place. The last error is returned, and a
  // later success does not clear it.
  int lastError = 0;
  for (int32_t i = 0; i < GetPoolCount(t.ExtensionNames); ++i) {
    std::string_view name = PoolString(t.ExtensionNames, i);
    if (name.empty()) continue;
    std::string extension = ResolveExtensionPath(t.FilePath, name);
    ExtensionReadOptions options;
    options.callback = callback;
    options.skipTypes = loaded.Options.SkippedExtensionTypes;
    options.setCount = loading.SetCount();
    bool attached = false;
    if (int error = ReadExtensionFile(&t, extension.c_str(), options, &attached))
      lastError = Reported(report, error);
    if (!loading.InSet()) return lastError;
  }

  t.TrainTypeMask = TrainTypeBits(t);
  // Unpinned before the last event: if the callback closes the timetable there, it is freed at
  // once, so t must not be touched after this line. SetCount reads just the set and still works.
  loading.Keep();
  RaiseLoadEvent(callback, LoadEvLoaded, loading.SetCount());
  return lastError;
}

}  // namespace

int LoadTimetableFiles(LoadedTimetables& loaded, std::vector<std::string> const& paths,
                       LoadCallback callback, LoadSteps const& steps, LoadErrorSink report) {
  int lastError = 0;
  for (std::string const& given : paths) {
    std::string full = FullPath(given);
    int error = IsUsablePath(full.c_str())
                    ? LoadOneFile(loaded, ResolveExistingPath(full), callback, steps, report)
                    : Reported(report, ErrOpenDataFile);
    if (error) lastError = error;
  }
  if (loaded.Count() > 0) RaiseLoadEvent(callback, LoadEvSetDone, loaded.Count());
  // Sorting can move records to other indexes, so it has to come before the re-index.
  SortLoadedSet(loaded);
  steps.Reindex();
  return lastError;
}

int LoadTimetableDirectory(LoadedTimetables& loaded, char const* directory, LoadCallback callback,
                           LoadSteps const& steps, LoadErrorSink report) {
  // The choice stays in the options for later calls; null keeps the one in force.
  if (directory) SetDataDirectory(loaded.Options, directory);
  std::string folder = ResolveExistingPath(DataDirectory(loaded));
  if (!folder.empty() && folder.back() != '/') folder += '/';
  std::vector<std::string> paths;
  for (DirectoryEntry const& entry : ListDirectory(folder))
    if (entry.regular && !entry.hidden && MatchesMask(entry.name, "*.qo"))
      paths.push_back(folder + entry.name);
  return LoadTimetableFiles(loaded, paths, callback, steps, report);
}

int LoadLoneExtension(LoadedTimetables& loaded, char const* path, LoadCallback callback,
                      bool* attached, LoadSteps const& steps) {
  *attached = false;
  // A lone extension replaces the whole set, which is emptied even if the read then fails.
  CloseAllTimetables(loaded);
  steps.Reindex();
  LoadingRecord loading(loaded);
  loading.Append();
  ExtensionReadOptions options;
  options.callback = callback;
  options.skipTypes = loaded.Options.SkippedExtensionTypes;
  options.setCount = loading.SetCount();
  std::string resolved = ResolveExistingPath(path ? path : "");
  int error = ReadExtensionFile(loading.get(), resolved.c_str(), options, attached);
  // A record closed by the callback cannot carry the extension any more, so this counts as not
  // attached.
  if (!loading.InSet()) *attached = false;
  if (!*attached) {
    loading.Close();
    CloseAllTimetables(loaded);
    steps.Reindex();
    return error;
  }
  loading.Keep();
  steps.Reindex();
  return error;
}

// For data/city.qo the name .ext gives data/city.ext, extra.qx gives data/extra.qx, and a name
// with a separator inside is not moved to the timetable's directory.
std::string ResolveExtensionPath(std::string_view timetablePath, std::string_view name) {
  std::string resolved(name);
  size_t separator = timetablePath.find_last_of("/\\");
  if (!resolved.empty() && resolved[0] == '.') {
    std::string_view base = timetablePath;
    size_t dot = base.find_last_of('.');
    if (dot != std::string_view::npos && (separator == std::string_view::npos || dot > separator))
      base = base.substr(0, dot);
    resolved = std::string(base) + resolved;
  }
  if (resolved.find_first_of("/\\") == std::string::npos && separator != std::string_view::npos)
    resolved = std::string(timetablePath.substr(0, separator + 1)) + resolved;
  return ResolveExistingPath(resolved);
}

std::string const& DataDirectory(LoadedTimetables const& loaded) {
  std::string const& chosen = loaded.Options.DataDirectory;
  return chosen.empty() ? loaded.LibraryDirectory : chosen;
}

void SetDataDirectory(LoadSettings& options, std::string_view directory) {
  std::string folder = ToSlashes(directory);
  // An empty text leaves the directory as it is. A stored one ends in a slash, which
  // ListTimetableFiles relies on when it appends its mask.
  if (folder.empty()) return;
  if (folder.back() != '/') folder += '/';
  options.DataDirectory = folder;
}

}  // namespace qo
