// Global lists, global search and the global index.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Qo.h"
#include "api/export_support.h"
#include "api/kernel_context.h"
#include "core/counted_array.h"
#include "format/image_array.h"
#include "global/global_lists.h"
#include "global/global_search.h"
#include "text/text_convert.h"

using namespace qo;

// The record crosses the interface and is kept by the program in its
// place inputs, history and presets: 6 bytes, no padding.
static_assert(sizeof(GLOBALSEARCH_REC) == 6);
// The offsets are pinned as well as the size, because swapping two fields could leave the size at
// 6 and still misread stored records.
static_assert(offsetof(GLOBALSEARCH_REC, timetable) == 0);
static_assert(offsetof(GLOBALSEARCH_REC, list) == 1);
static_assert(offsetof(GLOBALSEARCH_REC, item) == 2);

namespace {

using ListSet = api::GlobalListSet;

api::GlobalBuffers& Buffers() { return Kernel().Buffers.Global; }

// Rebuilds the set in place: the core fills set.lists, then types and names are copied into
// parallel arrays that a caller can index together. Pointers handed out from an earlier build must
// not be used after this call.
void Build(ListSet& set, LoadedTimetables const& loaded, int const* selection, char letter) {
  BuildGlobalLists(loaded, selection, letter, set.lists);
  auto const n = static_cast<int32_t>(set.lists.types.size());
  set.types.reset();
  set.namePointers.reset();
  set.names.assign(static_cast<size_t>(n), {});
  if (n > 0) {
    AllocArray(set.types.address(), n, sizeof(int));
    AllocArray(set.namePointers.address(), n, sizeof(char*));
  }
  for (int32_t i = 0; i < n; ++i) {
    ArraySet<int32_t>(set.types.get(), i, set.lists.types[static_cast<size_t>(i)]);
    // The converted text lives in set.names[i] and the array keeps only its address, so the name
    // buffers must stay unchanged for as long as the caller may read the pointers.
    char* name =
        api::ConvertOut(set.lists.names[static_cast<size_t>(i)], set.names[static_cast<size_t>(i)]);
    // The array is raw byte storage, so the pointer is copied in at its byte offset: with 8-byte
    // pointers, entry 2 starts at byte 16.
    std::memcpy(set.namePointers.get() + static_cast<size_t>(i) * sizeof(char*), &name,
                sizeof name);
  }
  set.built = true;
  // The stamp ties the set to the data it was built from; EnsuredLists rebuilds once the two
  // generations differ.
  set.generation = loaded.Index.DataGeneration;
}

// The set as the readers see it: built with no selection and Czech names
// when there is none for the loaded set as it is now.
ListSet& EnsuredLists(LoadedTimetables const& loaded) {
  ListSet& set = Buffers().Lists;
  // A set built by QoGlobalLists stays in use, with its selection and language, while the
  // generation matches, so an index refers to that call's result. After a data change the default
  // rebuild can number the lists differently.
  if (!set.built || set.generation != loaded.Index.DataGeneration) Build(set, loaded, nullptr, 'C');
  return set;
}

GlobalSearch& Search() { return Buffers().Search; }

}  // namespace

extern "C" {

QO_API int QoGlobalLists(int const* selection, char language, int** types, char*** names,
                         int* default_type) {
  return api::GuardedExport<int>(0, [&] {
    ListSet& set = Buffers().Lists;
    // The build runs on each call, even for unchanged data, because the set does not record which
    // selection and language it was made with. The arrays handed out remain the kernel's.
    Build(set, Kernel().Loaded, selection, language);
    if (types) *types = reinterpret_cast<int*>(set.types.get());
    if (names) *names = reinterpret_cast<char**>(set.namePointers.get());
    if (default_type) *default_type = set.lists.defaultType;
    return set.Count();
  });
}

QO_API int QoGlobalListID(int index) {
  return api::GuardedExport<int>(0, [&] {
    ListSet& set = EnsuredLists(Kernel().Loaded);
    if (index < 0 || index >= set.Count()) return 0;
    return static_cast<int>(set.lists.types[static_cast<size_t>(index)]);
  });
}

QO_API char const* QoGlobalListName(int index) {
  return api::GuardedExport<char const*>(nullptr, [&]() -> char const* {
    ListSet& set = EnsuredLists(Kernel().Loaded);
    if (index < 0 || index >= set.Count()) return nullptr;
    return set.names[static_cast<size_t>(index)].data();
  });
}

QO_API int QoSearchGlobalList(int type, char const* name) {
  return api::GuardedExport<int>(-1, [&] {
    ListSet& set = EnsuredLists(Kernel().Loaded);
    // Names are compared as QoGlobalListName hands them out: taking the
    // caller's text back in would miss every name with letters the text
    // mode cannot carry (ASCII drops the diacritics).
    for (int i = 0; i < set.Count(); ++i) {
      // Either criterion is enough and the lowest index wins. Type 0 turns off the type test and a
      // null name the name test. With types 3, 5 and names X, Y, asking for type 5 and name X
      // gives 0, since the name already matches the first list.
      if ((type != 0 && set.lists.types[static_cast<size_t>(i)] == type) ||
          (name && std::strcmp(name, set.names[static_cast<size_t>(i)].data()) == 0))
        return i;
    }
    return -1;
  });
}

QO_API int QoInitGlobalSearch(int const* selection, int type, char language, char const* text,
                              int fold) {
  api::TextInBuffer<kMaxSearchTextLength>& in = Buffers().InitGlobalSearchText;
  return api::GuardedExport<int>(0, [&] {
    if (!Search().Start(Kernel().Loaded, selection, type, language, in.Take(text), fold != 0,
                        GetTextMode())) {
      SetKernelError(ErrGlobalSearchList);
      return 0;
    }
    return 1;
  });
}

QO_API int QoGlobalSearch(GLOBALSEARCH_REC* place) {
  return api::GuardedExport<int>(0, [&] {
    GlobalPlace next;
    // Each successful call moves the search on by one hit, even when place is null. When there is
    // no further hit the result is 0 and the caller's record is left untouched.
    if (!Search().Next(Kernel().Loaded, next)) return 0;
    if (place) {
      place->timetable = next.timetable;
      place->list = next.list;
      place->item = next.item;
    }
    return 1;
  });
}

QO_API int QoGlobalIndex(int const* selection, int type, char language, GLOBALSEARCH_REC** entries,
                         unsigned char** kinds) {
  OwnedArray& records = Buffers().GlobalIndex;
  OwnedArray& kindBytes = Buffers().GlobalIndexKinds;
  std::vector<GlobalPlace>& places = Buffers().GlobalIndexPlaces;
  std::vector<uint8_t>& bytes = Buffers().GlobalIndexKindBytes;
  // The outputs are cleared before the guarded part, so a call that fails leaves null pointers and
  // not those of an earlier index.
  if (entries) *entries = nullptr;
  if (kinds) *kinds = nullptr;
  return api::GuardedExport<int>(0, [&] {
    records.reset();
    kindBytes.reset();
    // The index walks the same per-timetable state as a search: a running
    // search ends here.
    Search().End();
    // Kind bytes are requested only when the caller has somewhere to receive them. A negative
    // count means failure, while 0 is a valid empty index and sets no error here.
    int32_t count = BuildGlobalIndex(Kernel().Loaded, selection, type, language, places,
                                     kinds ? &bytes : nullptr);
    if (count < 0) {
      SetKernelError(ErrGlobalSearchList);
      return 0;
    }
    AllocArray(records.address(), count, sizeof(GLOBALSEARCH_REC));
    for (size_t i = 0; i < places.size(); ++i) {
      GLOBALSEARCH_REC r{places[i].timetable, places[i].list, places[i].item};
      // Each place is repacked into the 6-byte interface record and copied as bytes, so entry 2
      // starts at byte 12.
      std::memcpy(records.get() + i * sizeof r, &r, sizeof r);
    }
    if (entries) *entries = reinterpret_cast<GLOBALSEARCH_REC*>(records.get());
    if (kinds) {
      AllocArray(kindBytes.address(), static_cast<int32_t>(bytes.size()), 1);
      std::memcpy(kindBytes.get(), bytes.data(), bytes.size());
      *kinds = kindBytes.get();
    }
    return static_cast<int>(count);
  });
}

}  // extern "C"
