// Virtual lists, their items and the mapping of items, and regions.
#include <cstdint>
#include <string>
#include <vector>

#include "Qo.h"
#include "api/export_support.h"
#include "api/kernel_context.h"
#include "load/timetable_record.h"
#include "stations/station_names.h"
#include "trains/train_checks.h"
#include "virtlists/station_search.h"
#include "virtlists/virt_lists.h"

using namespace qo;

namespace {

// Lets callers walk virtual lists and their items, map items between lists and timetables, and
// read regions. List -1 stands for the stations themselves, so most item calls serve both. A call
// first gets the record from CheckTimetable, then checks the list and after it the item, because
// the item's range depends on the list. Texts are built in the kernel context and stay there until
// a later call rebuilds them. The region mode set by QoSetRegMode is shared, and changes the item
// texts and mappings asked for afterwards.
constexpr size_t kMaxRegionNameLength = 49;

api::VirtListBuffers& Buffers() { return Kernel().Buffers.VirtLists; }

// A list of the timetable, or -1 where the call allows the stations.
bool CheckList(TimetableRecord const& t, int list, bool stations) {
  // With stations false, -1 gets no special treatment and goes to ListAt like any other number.
  if ((stations && list == -1) || ListAt(t, list)) return true;
  SetKernelError(ErrVirtListIndex);
  return false;
}

// An item of the list, or a station for list -1: error 22 or 4.
bool CheckItem(TimetableRecord const& t, int list, int item) {
  // The list must have passed CheckList before, since the range comes from it. Valid items run
  // from 0 to the candidate count minus one, so an empty list accepts none.
  if (item >= 0 && item < CandidateCount(t, list)) return true;
  SetKernelError(list < 0 ? ErrStationIndex : ErrObjectIndex);
  return false;
}

// The item's text in the region display mode, converted; "" with error 22
// for an item that does not exist.
char const* ItemText(TimetableRecord& t, int list, int language, int item, std::string& text,
                     std::vector<char>& buffer) {
  // The string is reused, so it is emptied before the check. A missing item then returns "" where
  // the text of the item shown before would otherwise remain.
  text.clear();
  if (CheckItem(t, list, item)) ShownItemName(t, list, language, item, Kernel().RegionMode, text);
  return api::ConvertOut(text, buffer);
}

// Serves the plain and the extended key export. The extended flag matters for real lists only:
// list -1 takes the ItemKeyEx path either way.
int ItemKey(int timetable, int list, int item, bool extended) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !CheckList(*t, list, true)) return 0;
    if (list < 0) return CheckItem(*t, list, item) ? static_cast<int>(ItemKeyEx(*t, -1, item)) : 0;
    // For a real list an item out of range gives 0 without an error, unlike a bad station on the
    // line above, which sets one through CheckItem.
    if (item < 0 || item >= CandidateCount(*t, list)) return 0;
    if (!extended)
      return static_cast<int>(StoredItemKey(t->VirtLists[static_cast<size_t>(list)], item));
    return static_cast<int>(ItemKeyEx(*t, list, item));
  });
}

}  // namespace

extern "C" {

QO_API int QoVirtListCount(int timetable) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    return t ? static_cast<int>(t->VirtLists.size()) : 0;
  });
}

QO_API int QoDefaultVirtList(int timetable) {
  return api::Export<int>(-1, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    // The -1 for a missing timetable is also the number of the station list in calls such as
    // QoVirtListInfo, so a caller should test it before passing it on.
    return t ? DefaultVirtList(*t) : -1;
  });
}

QO_API int QoStationsExtVirtList(int timetable) {
  return api::Export<int>(-1, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    return t ? StationsExtVirtList(*t) : -1;
  });
}

QO_API int QoSearchVirtList(int timetable, int language, int type, char const* name) {
  api::TextInBuffer<api::kMaxListNameText>& in = Buffers().SearchVirtListName;
  return api::Export<int>(-1, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !api::CheckLanguage(*t, language)) return -1;
    // Take returns a view into this export's own buffer, cut to kMaxListNameText characters, so
    // the name is good for the length of this search.
    return SearchVirtList(*t, language, type, in.Take(name));
  });
}

QO_API int QoVirtListInfo(int timetable, int list, int language, int* type, int* count,
                          char const** name) {
  std::string& text = Buffers().VirtListInfo.text;
  std::vector<char>& buffer = Buffers().VirtListInfo.out;
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !CheckList(*t, list, true) || !api::CheckLanguage(*t, language)) return 0;
    // For the stations the type is 0, the count is the station count and the name is null, not "".
    // The language has been checked by then, so it must be valid even though it is not used.
    if (list < 0) {
      if (type) *type = 0;
      if (count) *count = static_cast<int>(t->StationCount);
      if (name) *name = nullptr;
      return 1;
    }
    const VirtListRecord& l = t->VirtLists[static_cast<size_t>(list)];
    if (type) *type = l.Type;
    if (count) *count = l.ItemCount;
    // The name is looked up and converted only when asked for, so a caller wanting the type or
    // count alone avoids that work.
    if (name) {
      VirtListName(*t, l, language, text);
      *name = api::ConvertOut(text, buffer);
    }
    return 1;
  });
}

QO_API char const* QoVirtListItem(int timetable, int list, int language, int item) {
  std::string& text = Buffers().VirtListItem.text;
  std::vector<char>& buffer = Buffers().VirtListItem.out;
  return api::GuardedExport<char const*>(nullptr, [&]() -> char const* {
    TimetableRecord* t = api::CheckTimetable(timetable);
    // This is the call that does not take the stations: it passes false, where QoItemName passes
    // true and accepts list -1.
    if (!t || !CheckList(*t, list, false) || !api::CheckLanguage(*t, language)) return nullptr;
    return ItemText(*t, list, language, item, text, buffer);
  });
}

QO_API char const* QoItemName(int timetable, int list, int language, int item) {
  std::string& text = Buffers().ItemName.text;
  std::vector<char>& buffer = Buffers().ItemName.out;
  return api::GuardedExport<char const*>(nullptr, [&]() -> char const* {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !CheckList(*t, list, true)) return nullptr;
    // The language is checked for real lists only, so a caller may pass any language number with
    // list -1.
    if (list >= 0 && !api::CheckLanguage(*t, language)) return nullptr;
    return ItemText(*t, list, language, item, text, buffer);
  });
}

QO_API int QoVirtListItemIntl(int timetable, int list, int item) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !CheckList(*t, list, true) || !CheckItem(*t, list, item)) return 0;
    return IsInternationalItem(*t, list, item) ? 1 : 0;
  });
}

QO_API int QoVirtListItemKey(int timetable, int list, int item) {
  return ItemKey(timetable, list, item, false);
}

QO_API int QoVirtListItemKeyEx(int timetable, int list, int item) {
  return ItemKey(timetable, list, item, true);
}

QO_API int QoVirtListItemStations(int timetable, int list, int item,
                                  unsigned short const** stations, unsigned char const** bytes) {
  // One slot in the kernel context gives the station of a list -1 item an address that outlives
  // the call. The next such call overwrites it.
  unsigned short& station = Buffers().VirtListItemStation;
  if (stations) *stations = nullptr;
  if (bytes) *bytes = nullptr;
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !CheckList(*t, list, true)) return 0;
    // An item out of range gives 0 stations and null outputs without setting an error, as ItemKey
    // does for real lists.
    if (item < 0 || item >= CandidateCount(*t, list)) return 0;
    if (list < 0) {
      // For list -1 the item number is itself the station index, so item 12 gives the one station
      // 12. There is no byte array for it, and bytes stays null.
      station = static_cast<unsigned short>(item);
      if (stations) *stations = &station;
      return 1;
    }
    const uint8_t* first = nullptr;
    const uint8_t* parallel = nullptr;
    int32_t n = ItemStations(t->VirtLists[static_cast<size_t>(list)], item, &first, &parallel);
    // The caller reads the stored arrays in place, as with QoStKeys.
    if (stations) *stations = reinterpret_cast<const unsigned short*>(first);
    if (bytes) *bytes = parallel;
    return static_cast<int>(n);
  });
}

QO_API int QoMapVirtListItem(int timetable, int list, int item, int target) {
  return api::GuardedExport<int>(-1, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    // The order matters: CheckItem takes its range from the source list, and the || chain reaches
    // it only after that list has been accepted.
    if (!t || !CheckList(*t, list, true) || !CheckList(*t, target, true) ||
        !CheckItem(*t, list, item))
      return -1;
    return static_cast<int>(MapVirtListItem(*t, list, item, target));
  });
}

QO_API int QoMapVirtListItem2(int timetable, int list, int item, int target_timetable,
                              int* target_list) {
  return api::GuardedExport<int>(-1, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    // The target is looked up only when the source was found, so an error about the source is not
    // replaced by one about the target.
    TimetableRecord* to = t ? api::CheckTimetable(target_timetable) : nullptr;
    if (!t || !to) return -1;
    // A null target_list acts like -2 and leaves the choice to the kernel. A value of -1 names the
    // stations of the target timetable, 0 and up must be one of its lists, and a value such as -3
    // has to get past ListAt, which no special case here spares it.
    int chosen = target_list ? *target_list : -2;
    // -2 asks the kernel to choose the target list; below that is no list.
    if (!CheckList(*t, list, true) || !(chosen == -2 || CheckList(*to, chosen, true)) ||
        !CheckItem(*t, list, item))
      return -1;
    int error = 0;
    int32_t result = MapVirtListItem2(Kernel().Loaded, timetable, list, item, target_timetable,
                                      Kernel().RegionMode, &chosen, &error);
    // Written back even when an error was reported, so the caller sees which list was tried. If a
    // check above fails, the variable keeps its old value.
    if (target_list) *target_list = chosen;
    if (error) SetKernelError(error);
    return static_cast<int>(result);
  });
}

QO_API int QoMapStation(int timetable, int station, int* list) {
  return api::GuardedExport<int>(-1, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    // List -1 makes CheckItem test against the stations, which also has to happen before the cast
    // to uint16_t below.
    if (!t || !CheckItem(*t, -1, station)) return -1;
    int chosen = 0;
    // The returned item is a position in the chosen list, so the two belong together. A caller
    // that passes null for list gets a number without knowing which list it counts in.
    int32_t item = MapStation(*t, static_cast<uint16_t>(station), &chosen);
    if (list) *list = chosen;
    return static_cast<int>(item);
  });
}

QO_API int QoStReg(int timetable, int station) {
  return api::Export<int>(-1, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    // The station index is passed on unchecked, so what a bad one gives is decided by
    // RegionOfStation.
    return t ? RegionOfStation(*t, station) : -1;
  });
}

QO_API int QoRegCount(int timetable) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    return t ? static_cast<int>(GetPoolCount(t->RegionNames)) : 0;
  });
}

QO_API char const* QoRegName(int timetable, int region) {
  std::vector<char>& buffer = Buffers().RegName;
  return api::Export<char const*>(nullptr, [&]() -> char const* {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return nullptr;
    std::string_view name = PoolString(t->RegionNames, region);
    // The cut is made before the conversion, so the limit counts kernel characters and not output
    // bytes: a name of 60 is cut to 49. Shorter names pass whole, since substr stops at the end of
    // the text.
    return api::ConvertOut(name.substr(0, kMaxRegionNameLength), buffer);
  });
}

// Returns the mode just set, not the one before, so a caller that wants to restore it must read
// QoGetRegMode first. The value is stored unchecked, and station names and name searches use it as
// well as the lists.
QO_API int QoSetRegMode(int mode) { return Kernel().RegionMode = mode; }

QO_API int QoGetRegMode(void) { return Kernel().RegionMode; }

}  // extern "C"
