// Timetable information exports: the information record, kind and area,
// data languages, attached files, decoration and validity.
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "Qo.h"
#include "api/export_support.h"
#include "api/kernel_context.h"
#include "info/timetable_info.h"
#include "load/timetable_record.h"

using namespace qo;

// The record crosses the interface: its field order is fixed, and on 64-bit
// systems its pointers are 8 bytes wide.
static_assert(sizeof(DMY_REC) == 12);
// The id follows the path pointer directly, so this holds for both pointer widths. The asserts
// below are each limited to one width by their first condition.
static_assert(offsetof(TIMETABLEINFO_REC, id) == sizeof(void*));
static_assert(sizeof(void*) != 8 || sizeof(TIMETABLEINFO_REC) == 152);
static_assert(sizeof(void*) != 8 || offsetof(TIMETABLEINFO_REC, created) == 24);
// Five dates of 12 bytes lie between created and this field: 24 + 60 = 84.
static_assert(sizeof(void*) != 8 || offsetof(TIMETABLEINFO_REC, language_count) == 84);
static_assert(sizeof(void*) != 8 || offsetof(TIMETABLEINFO_REC, letters) == 88);
static_assert(sizeof(void*) != 8 || offsetof(TIMETABLEINFO_REC, code) == 112);
static_assert(sizeof(void*) != 8 || offsetof(TIMETABLEINFO_REC, station_count) == 120);
static_assert(sizeof(void*) != 8 || offsetof(TIMETABLEINFO_REC, decorations) == 144);
// The record has five pointers. At 4 bytes each in place of 8 they save 20 bytes, and 152 - 20 =
// 132.
static_assert(sizeof(void*) != 4 || sizeof(TIMETABLEINFO_REC) == 132);

namespace {

api::InfoBuffers& Buffers() { return Kernel().Buffers.Info; }

void SetDate(DMY_REC& out, DateTriple const& date) {
  out.day = date.day;
  out.month = date.month;
  out.year = date.year;
}

// Fills the one information record the kernel keeps. Its pointers lead into buffers of the same
// InfoRecord, so the next call overwrites both the record and the texts a caller got from the
// previous one.
TIMETABLEINFO_REC* FillInfo(TimetableRecord const& t) {
  api::InfoRecord& info = Buffers().QoInfo;
  // The pointer lists below grow by push_back, so entries of the last call must be gone before
  // they are filled again.
  info.Clear();
  TimetableInfo& data = info.data;
  GetTimetableInfo(t, data);
  TIMETABLEINFO_REC& r = info.record;
  r.path = api::ConvertOut(data.Path, info.path);
  r.id = data.Id;
  r.kind = data.Kind;
  r.area = data.Area;
  r.variant = data.Variant;
  SetDate(r.created, data.CreationDate);
  SetDate(r.data_from, data.DataFrom);
  SetDate(r.data_to, data.DataTo);
  SetDate(r.first_day, data.FirstDay);
  SetDate(r.last_day, data.LastDay);
  r.language_count = static_cast<int>(data.Letters.size());
  info.letters.assign(data.Letters.begin(), data.Letters.end());
  // The terminator is added after language_count was taken, so the count leaves it out: two
  // letters give a count of 2 and three stored bytes.
  info.letters.push_back('\0');
  r.letters = info.letters.data();

  // The number of names sets the length of all the per-language lists, so the descriptions, the
  // decoration flags and the decorations must have at least as many entries.
  const size_t n = data.Names.size();
  info.names.resize(n);
  info.descriptions.resize(n);
  info.decorations.resize(n);
  for (size_t l = 0; l < n; ++l) {
    info.nameList.push_back(api::ConvertOut(data.Names[l], info.names[l]));
    info.descriptionList.push_back(api::ConvertOut(data.Descriptions[l], info.descriptions[l]));
    // A null entry marks a language without a decoration, which keeps it distinct from a
    // decoration with empty text. The list keeps one entry per language either way, so the same
    // index works in all three lists.
    info.decorationList.push_back(data.HasDecoration[l]
                                      ? api::ConvertOut(data.Decorations[l], info.decorations[l])
                                      : nullptr);
  }
  // The list addresses are taken only after the loop, because push_back can move a list's storage.
  // With no languages the record holds null.
  r.names = info.nameList.empty() ? nullptr : info.nameList.data();
  r.descriptions = info.descriptionList.empty() ? nullptr : info.descriptionList.data();
  r.decorations = info.decorationList.empty() ? nullptr : info.decorationList.data();

  // The code is converted in place in its 8 bytes; a mode that widens the
  // text keeps what fits.
  std::memcpy(r.code, data.Code.data(), data.Code.size());
  ConvertTextOutMode(GetTextMode(), r.code, sizeof r.code);
  r.station_count = data.StationCount;
  r.train_count = data.TrainCount;
  r.has_distances = data.HasDistances;
  r.has_station_remarks = data.HasStationRemarks;
  r.has_train_station_remarks = data.HasTrainStationRemarks;
  r.has_change_times = data.HasDefaultChangeTimes;
  return &r;
}

}  // namespace

extern "C" {

// The result belongs to the kernel and must not be freed by the caller; a refused index gives
// null.
QO_API TIMETABLEINFO_REC* QoQoInfo(int index) {
  return api::GuardedExport<TIMETABLEINFO_REC*>(nullptr, [&]() -> TIMETABLEINFO_REC* {
    TimetableRecord* t = api::CheckTimetable(index);
    return t ? FillInfo(*t) : nullptr;
  });
}

QO_API int QoTrCategory(int index, int* area) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(index);
    if (!t) return 0;
    // The area is written only for an accepted index, so on failure the caller's variable keeps
    // its old value.
    if (area) *area = t->Area;
    return static_cast<int>(t->Kind);
  });
}

QO_API int QoGetLangIndex(int index, char letter) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(index);
    return t ? GetLangIndex(*t, letter) : 0;
  });
}

QO_API int QoGetExtensions(int index, char*** list) {
  std::vector<std::string>& paths = Buffers().GetExtensions;
  std::vector<char*>& pointers = Buffers().GetExtensionsList;
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(index);
    if (!t) return 0;
    // The paths are copied so that the writable pointers handed out do not lead into the
    // timetable's own strings.
    paths = t->LoadedExtensions;
    pointers.clear();
    // The loop takes references because the pointers must address the stored strings; a copy would
    // be gone after each step. The paths go out as stored, with no text mode conversion.
    for (std::string& path : paths) pointers.push_back(path.data());
    if (list) *list = pointers.empty() ? nullptr : pointers.data();
    return static_cast<int>(paths.size());
  });
}

QO_API int QoGetExtensionType(int index, int i) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(index);
    if (!t) return 0;
    // The negative case is tested before the cast, which would turn it into a huge unsigned value.
    if (i < 0 || static_cast<size_t>(i) >= t->LoadedExtensions.size()) {
      SetKernelError(ErrIndexOutOfRange);
      return 0;
    }
    return GetExtensionType(*t, static_cast<size_t>(i));
  });
}

QO_API char const* QoGetResExtension(int index) {
  std::string& path = Buffers().GetResExtension;
  return api::Export<char const*>(nullptr, [&]() -> char const* {
    TimetableRecord* t = api::CheckTimetable(index);
    if (!t) return nullptr;
    // The path is kept in the kernel's buffer so that the returned pointer outlives this call; the
    // next call replaces it.
    path = ResourcePath(*t);
    return path.c_str();
  });
}

QO_API char const* QoGetDecoration(int index, int language) {
  std::vector<char>& buffer = Buffers().GetDecoration.out;
  std::string& decoration = Buffers().GetDecoration.text;
  return api::GuardedExport<char const*>(nullptr, [&]() -> char const* {
    TimetableRecord* t = api::CheckTimetable(index);
    if (!t || !api::CheckLanguage(*t, language)) return nullptr;
    GetDecoration(*t, language, decoration);
    // The limit applies to the stored text before conversion, so the converted text can have a
    // different length.
    if (decoration.size() > kMaxDecorationLength) decoration.resize(kMaxDecorationLength);
    return api::ConvertOut(decoration, buffer);
  });
}

QO_API void QoGetValidityRange(int kind, int area, DMY_REC* from, DMY_REC* to) {
  api::Export<int>(0, [&] {
    DayNumber first = 0, last = 0;
    GetValidityRange(Kernel().Loaded.Set, kind, area, &first, &last);
    // The dates go through local triples so that either output pointer may be null on its own.
    DateTriple a{}, b{};
    DayToDmyTriple(first, &a);
    DayToDmyTriple(last, &b);
    if (from) SetDate(*from, a);
    if (to) SetDate(*to, b);
    // The value only satisfies the wrapper; the export itself returns nothing.
    return 0;
  });
}

}  // extern "C"
