// Loading and closing exports: the load callback, the file list, CRC checks.
#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "Qo.h"
#include "api/export_support.h"
#include "api/kernel_context.h"
#include "api/loaded_set_steps.h"
#include "core/byte_order.h"
#include "core/counted_array.h"
#include "core/crc32.h"
#include "dates/day_number.h"
#include "load/close_timetables.h"
#include "load/file_list.h"
#include "load/load_events.h"
#include "load/load_timetables.h"
#include "load/loaded_set.h"
#include "load/reindex.h"
#include "load/timetable_record.h"
#include "platform/file_system.h"
#include "text/text_convert.h"

using namespace qo;

// The exports pass the caller's callback straight to the loader without a cast, which works only
// while both types are identical.
static_assert(std::is_same_v<QoLoadCallback, LoadCallback>,
              "the exported callback type is the kernel's own");
// The record's layout is part of the interface. Checks with a pointer-size condition bind only in
// builds with 8-byte pointers and pass trivially elsewhere.
static_assert(sizeof(void*) != 8 || sizeof(TIMETABLEFILE_REC) == 104);
static_assert(sizeof(void*) != 8 || offsetof(TIMETABLEFILE_REC, id) == 16);
// No pointer lies between these two fields, so this distance is checked for every pointer size.
static_assert(offsetof(TIMETABLEFILE_REC, dates) == offsetof(TIMETABLEFILE_REC, area) + 4);
static_assert(sizeof(void*) != 8 || offsetof(TIMETABLEFILE_REC, description) == 88);
static_assert(sizeof(void*) != 8 || offsetof(TIMETABLEFILE_REC, description_value) == 96);

namespace {

// A kernel text in the current text mode, with room for UTF-16.
std::vector<char> ConvertedText(std::string const& text) {
  // Each byte and the terminator may become two bytes in UTF-16, and two more are kept spare: a
  // text of 5 bytes gets 2 * 6 + 2 = 14. The zero fill also terminates the copied text.
  std::vector<char> buffer(2 * (text.size() + 1) + 2, '\0');
  std::memcpy(buffer.data(), text.data(), text.size());
  ConvertTextOutMode(GetTextMode(), buffer.data(), buffer.size());
  return buffer;
}

// Lists the matching files into the kernel's MakeList buffer. The records hold raw pointers into
// the path, name and description vectors beside them, so all four live and die together, until the
// next call clears them.
int MakeFileList(char const* pattern, char language, TIMETABLEFILE_REC** out, int depth,
                 int decoration) {
  api::FileList& list = Kernel().Buffers.Load.MakeList;
  // Clearing comes before the search, so an earlier list is gone even when this call finds
  // nothing.
  list.Clear();
  if (out) *out = nullptr;
  std::vector<TimetableFileInfo> files =
      ListTimetableFiles(Kernel().Loaded, pattern, language, depth, decoration);
  if (files.empty()) return 0;

  auto const n = static_cast<int32_t>(files.size());
  // Reserving the full count keeps push_back from reallocating. A reallocation would move the
  // elements whose data() the earlier records already point to, and short texts can lie inside the
  // element itself.
  list.paths.reserve(files.size());
  list.names.reserve(files.size());
  list.descriptions.reserve(files.size());
  AllocArray(&list.records, n, static_cast<int32_t>(sizeof(TIMETABLEFILE_REC)));
  auto* records = reinterpret_cast<TIMETABLEFILE_REC*>(list.records);
  for (int32_t i = 0; i < n; ++i) {
    TimetableFileInfo const& file = files[static_cast<size_t>(i)];
    TIMETABLEFILE_REC& record = records[i];
    list.paths.push_back(file.path);
    list.names.push_back(ConvertedText(file.display));
    // Taken from the stored copy, not from `file`, because `files` is destroyed when the function
    // returns.
    record.path = list.paths.back().data();
    record.name = list.names.back().data();
    record.id = static_cast<int>(file.id);
    record.kind = file.kind;
    record.area = file.area;
    // Dates are kept as day numbers inside the kernel and cross the interface split into day,
    // month and year.
    for (size_t d = 0; d < file.dates.size(); ++d)
      DayToDmy(static_cast<int>(file.dates[d]), &record.dates[d].day, &record.dates[d].month,
               &record.dates[d].year);
    if (file.hasDescription) {
      list.descriptions.push_back(file.description);
      record.description = list.descriptions.back().data();
      record.description_value = static_cast<int>(file.descriptionValue);
    }
  }
  if (out) *out = records;
  return n;
}

// The CRC-32 of all but the last four bytes against those four: 1 match,
// 0 mismatch, -1 for an image too small to hold a CRC.
int CheckImageCrc(void const* image, int* crc) {
  // Zeroed first, so an image that is too small reports 0 and not a leftover value.
  if (crc) *crc = 0;
  int32_t bytes = GetArrayBytes(image);
  // This also protects the subtraction below, which would wrap to a huge size_t for fewer than
  // four bytes.
  if (bytes <= 4) return -1;
  auto const* data = static_cast<uint8_t const*>(image);
  // For an image of 100 bytes the sum runs over bytes 0 to 95 and is compared with the
  // little-endian word at 96 to 99.
  uint32_t computed = ComputeCrc32(data, static_cast<size_t>(bytes) - 4);
  // The computed value is handed out for a mismatch too, so the caller can see what the data
  // really gave.
  if (crc) *crc = static_cast<int>(computed);
  return computed == LoadLE<uint32_t>(data + bytes - 4) ? 1 : 0;
}

// Turns the -1 of CheckImageCrc into result 0 plus a kernel error. A plain mismatch also returns 0
// but sets no error here, and that is how a caller tells the two apart.
int VerifyImage(void const* image, int* crc) {
  int result = CheckImageCrc(image, crc);
  if (result < 0) {
    SetKernelError(ErrNotLoaded);
    return 0;
  }
  return result;
}

}  // namespace

extern "C" {

QO_API int QoInit(char const* directory, QoLoadCallback callback) {
  return api::GuardedExport<int>(0, [&] {
    KernelContext& kernel = Kernel();
    // SetKernelError goes in as the loader's way to report errors. KernelLoadSteps supplies the
    // station index and the full re-index, so this export does not re-index by itself.
    LoadTimetableDirectory(kernel.Loaded, directory, callback, KernelLoadSteps(kernel),
                           SetKernelError);
    // The size of the whole loaded set after the call, not a success flag.
    return kernel.Loaded.Count();
  });
}

QO_API int QoInit2(char const* const* paths, int count, QoLoadCallback callback) {
  return api::GuardedExport<int>(0, [&] {
    KernelContext& kernel = Kernel();
    // Without paths nothing is loaded and no load step runs; the caller just gets the current
    // count.
    if (!paths || count < 1) return kernel.Loaded.Count();
    std::vector<std::string> list;
    // Building a std::string from a null pointer is undefined, so a null entry becomes an empty
    // path and the other entries keep their places.
    for (int i = 0; i < count; ++i) list.emplace_back(paths[i] ? paths[i] : "");
    LoadTimetableFiles(kernel.Loaded, list, callback, KernelLoadSteps(kernel), SetKernelError);
    return kernel.Loaded.Count();
  });
}

QO_API int QoLoadExtension(char const* path, QoLoadCallback callback) {
  return api::GuardedExport<int>(0, [&] {
    // Whether the extension was attached and whether an error occurred are reported separately:
    // the flag becomes the result, the error goes to the kernel.
    bool attached = false;
    KernelContext& kernel = Kernel();
    if (int error =
            LoadLoneExtension(kernel.Loaded, path, callback, &attached, KernelLoadSteps(kernel)))
      SetKernelError(error);
    return attached ? 1 : 0;
  });
}

QO_API int QoCloseQo(int index, int reindex) {
  return api::GuardedExport<int>(0, [&] {
    if (!api::CheckTimetable(index)) return 0;
    KernelContext& kernel = Kernel();
    // Closing comes before either rebuild, because both have to work on the set that remains.
    CloseTimetable(kernel.Loaded, index);
    // A full re-index also resets the search's arrays, advances the data generation and releases a
    // stale current handle. Without it only the references within the set are rebuilt.
    if (reindex)
      ReindexLoadedSet(kernel);
    else
      RebuildSetReferences(kernel.Loaded);
    return 1;
  });
}

QO_API void QoCloseData(void) {
  api::GuardedExport<int>(0, [] {
    // The re-index then runs over the emptied set, which brings the search's arrays and current
    // handle in line with it.
    CloseAllTimetables(Kernel().Loaded);
    ReindexLoadedSet(Kernel());
    return 1;
  });
}

QO_API int QoVerifyCrc(int index, int* crc) {
  return api::GuardedExport<int>(0, [&] {
    // Cleared here as well as in CheckImageCrc, since a bad index returns before the image is
    // looked at.
    if (crc) *crc = 0;
    TimetableRecord* record = api::CheckTimetable(index);
    if (!record) return 0;
    return VerifyImage(record->Image.get(), crc);
  });
}

QO_API int QoVerifyBuffer(void const* image, int* crc) {
  return api::GuardedExport<int>(0, [&] { return VerifyImage(image, crc); });
}

QO_API int QoMakeListExt(char const* pattern, char language, TIMETABLEFILE_REC** list, int depth,
                         int decoration) {
  return api::GuardedExport<int>(
      0, [&] { return MakeFileList(pattern, language, list, depth, decoration); });
}

QO_API int QoMakeList(char const* pattern, char language, TIMETABLEFILE_REC** list, int depth) {
  // Decoration 0, otherwise the same call; both share one result buffer, so either call replaces
  // the other's list.
  return QoMakeListExt(pattern, language, list, depth, 0);
}

QO_API int QoNameCompare(int by_name) {
  // Only the option is stored here; nothing already loaded is touched by this call.
  Kernel().Loaded.Options.SortByName = by_name != 0;
  return by_name != 0 ? 1 : 0;
}

QO_API void QoSkipExtension(int type) {
  // One bit per type: type 2 sets the value 4. Bits are or-ed in, so calls add up and this export
  // cannot take a type back. Numbers outside 0 to 5 are ignored without an error.
  if (type >= 0 && type <= 5) Kernel().Loaded.Options.SkippedExtensionTypes |= 1u << type;
}

QO_API int QoLoadedFromNetwork(int index) {
  return api::Export<int>(0, [&] {
    TimetableRecord* record = api::CheckTimetable(index);
    if (!record) return 0;
    return IsOnRemoteFileSystem(record->FilePath) ? 1 : 0;
  });
}

QO_API int QoHasLinkedCity(void) { return Kernel().Loaded.Index.LinkedCity ? 1 : 0; }

}  // extern "C"
