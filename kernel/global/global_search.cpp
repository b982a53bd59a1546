/*
 * Merges the same list type of several timetables into one sequence in name order, either one
 * place per call (Start, then Next) or as a whole array (BuildGlobalIndex). Both give each loaded
 * timetable a lane that holds the text and key of its current item, take the lane with the
 * smallest text, and skip items equal to the place taken last. Only the current items are
 * compared, so the result is in order only if each list already follows the order of Compare.
 */
#include "global/global_search.h"

#include <algorithm>

#include "global/global_lists.h"
#include "info/timetable_info.h"
#include "load/loaded_set.h"
#include "load/timetable_record.h"
#include "stations/station_names.h"
#include "text/collate.h"
#include "virtlists/station_search.h"
#include "virtlists/virt_lists.h"

namespace qo {
namespace {

bool Selected(int const* selection, int i) { return !selection || selection[i] != 0; }

int FirstListOfType(TimetableRecord const& t, int32_t type) {
  for (size_t i = 0; i < t.VirtLists.size(); ++i)
    if (t.VirtLists[i].Type == type) return static_cast<int>(i);
  return -1;
}

// The bit that marks a timetable kind in the index's kind bytes.
uint8_t KindBit(uint8_t kind) { return kind < 8 ? static_cast<uint8_t>(1u << kind) : 0; }

int Compare(bool structured, std::string const& a, std::string const& b) {
  return structured ? CompareStructured(a, b) : CompareCzech(a.c_str(), b.c_str(), true);
}

}  // namespace

bool GlobalSearch::Start(LoadedTimetables const& loaded, int const* selection, int32_t type,
                         char letter, std::string_view text, bool fold, int textMode) {
  int const count = loaded.Count();
  // Unselected timetables get a lane too, with list -1, so a lane's position is also its timetable
  // index.
  lanes_.assign(static_cast<size_t>(count), Lane());
  bool any = false;
  for (int i = 0; i < count; ++i) {
    if (!Selected(selection, i)) continue;
    TimetableRecord const& t = *loaded.At(i);
    Lane& lane = lanes_[static_cast<size_t>(i)];
    lane.list = FirstListOfType(t, type);
    if (lane.list < 0) continue;
    lane.cursor = 0;
    lane.language = GetLangIndex(t, letter);
    any = true;
  }
  if (!any) {
    // A failed start also ends the search that ran before, because Next finds no lanes.
    lanes_.clear();
    return false;
  }
  PrepareNameQuery(text, fold, textMode, query_);
  lastText_.clear();
  lastKey_ = 0;
  structured_ = IsStructuredListType(type);
  // Lanes hold timetable indexes and item numbers, which mean nothing once the loaded set changes;
  // Next compares this value before it uses them.
  generation_ = loaded.Index.DataGeneration;
  return true;
}

bool GlobalSearch::Next(LoadedTimetables const& loaded, GlobalPlace& out) {
  if (generation_ != loaded.Index.DataGeneration ||
      static_cast<int>(lanes_.size()) != loaded.Count())
    return false;
  int const mode = structured_ ? NameModeWholeRegion : NameModeByType;
  int best = -1;
  for (size_t i = 0; i < lanes_.size(); ++i) {
    Lane& lane = lanes_[i];
    if (lane.list < 0 || lane.cursor < 0) continue;
    TimetableRecord& t = *loaded.At(static_cast<int>(i));
    for (;;) {
      // A match that lost the comparison stays pending with its text and key, so later calls do
      // not search that timetable again until the match is passed.
      if (!lane.matched) {
        int32_t c = SearchStation(t, lane.list, lane.language, lane.cursor, query_, nullptr);
        if (c < 0) {
          lane.cursor = -1;
          break;
        }
        lane.cursor = c;
        lane.matched = true;
        GetListItemText(t, lane.list, lane.language, c, mode, lane.text);
        lane.key = ItemKeyEx(t, lane.list, c);
      }
      // What another timetable delivered already is passed over.
      if (lane.text != lastText_ || lane.key != lastKey_) break;
      // This also moves the previous winner on, since Next leaves its cursor on the item it
      // returned. After item 7 is delivered, the next call finds it equal to the last place, steps
      // to 8 and searches from there.
      ++lane.cursor;
      lane.matched = false;
    }
    if (lane.cursor < 0) continue;
    // The strict comparison leaves equal texts to the lowest timetable index.
    if (best < 0 || Compare(structured_, lane.text, lanes_[static_cast<size_t>(best)].text) < 0)
      best = static_cast<int>(i);
  }
  if (best < 0) return false;
  Lane const& winner = lanes_[static_cast<size_t>(best)];
  out.timetable = static_cast<uint8_t>(best);
  out.list = static_cast<uint8_t>(winner.list);
  out.item = winner.cursor;
  lastText_ = winner.text;
  lastKey_ = winner.key;
  return true;
}

int32_t BuildGlobalIndex(LoadedTimetables const& loaded, int const* selection, int32_t type,
                         char letter, std::vector<GlobalPlace>& entries,
                         std::vector<uint8_t>* kinds) {
  entries.clear();
  if (kinds) kinds->clear();
  struct Lane {
    int list = -1;
    int32_t cursor = 0, count = 0;
    int language = 0;
    bool ready = false;
    std::string text;
    int32_t key = 0;
  };
  int const count = loaded.Count();
  std::vector<Lane> lanes(static_cast<size_t>(count));
  int64_t total = 0;
  for (int i = 0; i < count; ++i) {
    if (!Selected(selection, i)) continue;
    TimetableRecord const& t = *loaded.At(i);
    Lane& lane = lanes[static_cast<size_t>(i)];
    lane.list = FirstListOfType(t, type);
    if (lane.list < 0) continue;
    lane.count = t.VirtLists[static_cast<size_t>(lane.list)].ItemCount;
    lane.language = GetLangIndex(t, letter);
    total += lane.count;
  }
  // Zero covers both a type that no selected timetable has and lists without items.
  if (total == 0) return -1;
  entries.reserve(static_cast<size_t>(total));
  // Sized for the case without shared places and not shortened later: two lists of 3 items that
  // share one place give 5 entries but 6 bytes, the last one 0.
  if (kinds) kinds->assign(static_cast<size_t>(total), 0);

  bool const structured = IsStructuredListType(type);
  int const mode = structured ? NameModeWholeRegion : NameModeByType;
  std::string lastText;
  int32_t lastKey = 0;
  for (;;) {
    int best = -1;
    for (size_t i = 0; i < lanes.size(); ++i) {
      Lane& lane = lanes[i];
      if (lane.list < 0) continue;
      TimetableRecord const& t = *loaded.At(static_cast<int>(i));
      while (lane.cursor < lane.count) {
        if (!lane.ready) {
          GetListItemText(t, lane.list, lane.language, lane.cursor, mode, lane.text);
          lane.key = ItemKeyEx(t, lane.list, lane.cursor);
          lane.ready = true;
        }
        // Before the first entry there is no previous place, so an item with an empty text and key
        // 0 must not count as a repeat.
        if (entries.empty() || lane.text != lastText || lane.key != lastKey) break;
        // The place of the previous entry: this timetable holds it too.
        if (kinds) (*kinds)[entries.size() - 1] |= KindBit(t.Kind);
        ++lane.cursor;
        lane.ready = false;
      }
      if (lane.cursor >= lane.count) continue;
      if (best < 0 || Compare(structured, lane.text, lanes[static_cast<size_t>(best)].text) < 0)
        best = static_cast<int>(i);
    }
    if (best < 0) break;
    Lane& winner = lanes[static_cast<size_t>(best)];
    entries.push_back(
        {static_cast<uint8_t>(best), static_cast<uint8_t>(winner.list), winner.cursor});
    // The byte starts with the winner's kind, and repeats found in the next round add theirs: a
    // place taken from a rail timetable (kind 1) starts at 2 and becomes 6 when a bus timetable
    // (kind 2) holds it too.
    if (kinds) (*kinds)[entries.size() - 1] = KindBit(loaded.At(best)->Kind);
    lastText = winner.text;
    lastKey = winner.key;
    // The winner moves on at once here, so its text and key are copied first; the lane's next fill
    // overwrites them.
    ++winner.cursor;
    winner.ready = false;
  }
  return static_cast<int32_t>(entries.size());
}

}  // namespace qo
