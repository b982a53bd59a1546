/*
 * Reads general remarks, owners and lines from the per-language text pools. A remark is reached in
 * steps: the train gives a group, the group a list of text indexes, and the index a string;
 * GroupOf and TextIndexOf hide the steps a timetable leaves out. Owner and line counts come from
 * the pool of language 0, descriptions from the pool that PoolOfLanguage picks.
 */
#include "trains/train_texts.h"

#include "trains/train_info.h"

namespace qo {
namespace {

int32_t GroupOf(TimetableRecord const& t, uint32_t train) {
  return t.RemarkGroups.empty() ? static_cast<int32_t>(train)
                                : t.RemarkGroups[static_cast<int32_t>(train)];
}

int32_t TextIndexOf(TimetableRecord const& t, uint32_t train, int32_t i) {
  int32_t group = GroupOf(t, train);
  // Without lists the group is itself the text index and i is unused. With offsets 0, 2, 5, remark
  // 2 of group 1 is entry 4 of the indexes.
  if (t.RemarkListOffsets.empty()) return group;
  return t.RemarkTextIndexes[t.RemarkListOffsets[group] + i];
}

}  // namespace

bool HasGeneralRemarks(TimetableRecord const& t) {
  return !t.GeneralRemarkPools.empty() && GetPoolCount(t.GeneralRemarkPools[0]) != 0;
}

int32_t CountGeneralRemarks(TimetableRecord const& t, uint32_t train) {
  if (!HasGeneralRemarks(t)) return 0;
  if (t.RemarkListOffsets.empty()) return 1;
  int32_t group = GroupOf(t, train);
  return t.RemarkListOffsets[group + 1] - t.RemarkListOffsets[group];
}

bool SameGeneralRemarks(TimetableRecord const& t, uint32_t a, uint32_t b) {
  // Trains of one group share their list, so no text is read.
  if (GroupOf(t, a) == GroupOf(t, b)) return true;
  const int32_t n = CountGeneralRemarks(t, a);
  if (n != CountGeneralRemarks(t, b)) return false;
  // Texts are compared, not indexes, so two groups that reach equal strings through different
  // entries count as the same.
  for (int32_t i = 0; i < n; ++i)
    if (GeneralRemarkText(t, 0, a, i) != GeneralRemarkText(t, 0, b, i)) return false;
  return true;
}

std::string_view GeneralRemarkText(TimetableRecord const& t, int language, uint32_t train,
                                   int32_t i) {
  StringPool const* pool = PoolOfLanguage(t.GeneralRemarkPools, language);
  return pool ? PoolString(*pool, TextIndexOf(t, train, i)) : std::string_view();
}

int32_t OwnerCount(TimetableRecord const& t) {
  return t.OwnerPools.empty() ? 0 : GetPoolCount(t.OwnerPools[0]);
}

int32_t LineCount(TimetableRecord const& t) {
  return t.LinePools.empty() ? 0 : GetPoolCount(t.LinePools[0]);
}

int32_t TrainOwner(TimetableRecord const& t, uint32_t train) {
  return t.TrainOwners.empty() ? -1 : t.TrainOwners[static_cast<int32_t>(train)];
}

int32_t TrainLine(TimetableRecord const& t, uint32_t train) {
  return t.TrainLines.empty() ? -1 : t.TrainLines[static_cast<int32_t>(train)];
}

std::string_view OwnerDescription(TimetableRecord const& t, int language, int32_t owner) {
  // Without a pool the description is empty, not an error.
  StringPool const* pool = PoolOfLanguage(t.OwnerPools, language);
  return pool ? PoolString(*pool, owner) : std::string_view();
}

std::string_view LineDescription(TimetableRecord const& t, int language, int32_t line) {
  StringPool const* pool = PoolOfLanguage(t.LinePools, language);
  return pool ? PoolString(*pool, line) : std::string_view();
}

}  // namespace qo
