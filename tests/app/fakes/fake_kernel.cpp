/*
 * Answers the timetable kernel's calls from small in-memory timetables that a test fills through
 * the Add methods, so program code runs without real data. Many calls count themselves by name and
 * check their indexes; a refused index usually leaves a code in error_, which QoError hands out
 * and clears. List calls share the ListOf, Text and QoItemName lookups, and the global search and
 * index are both built by MergedIndex. Searches put results prepared by the test into the current
 * connection handle, which later calls read by position or id. Results returned as pointers or
 * spans lie in member buffers and hold until a later call refills them. The parameter record owns
 * arrays sized by the number of timetables, so it must be freed and rebuilt whenever that number
 * changes.
 */
#include "fakes/fake_kernel.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace vemo::test {
namespace {

// The values that go into error_, where 0 means no error. kBadCode and kBadIndex share the value
// 20, so a caller cannot tell a bad code or remark number from a bad connection position by the
// error alone.
constexpr int kBadTimetable = 3, kBadStation = 4, kBadLanguage = 5, kBadList = 14, kBadItem = 22,
              kBadCode = 20, kNoList = 21, kBadTrain = 6, kNoConnections = 15, kNothingFound = 12,
              kBadIndex = 20, kUnknownId = 33;

// Lowers byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which a char holding a byte of a multi-byte letter can have.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

// A null mask enables all timetables; otherwise the mask must hold one entry per timetable, and
// any non-zero value enables.
bool Enabled(const int* mask, int timetable) { return !mask || mask[timetable] != 0; }

// Zeroed and taken from calloc, so the array must be released with std::free and not delete. At
// least one element is asked for, because calloc of nothing may return null, and null means "no
// array" to the copy and compare functions.
int* NewInts(int count) { return static_cast<int*>(std::calloc(std::max(count, 1), sizeof(int))); }

}  // namespace

FakeKernel::FakeKernel() { RebuildCurrent(); }

// The body runs before the members are destroyed, so timetables_ still gives the sizes that the
// release needs.
FakeKernel::~FakeKernel() { QoFreeConnectionParms(&current_); }

// Returns the index of the new timetable. The current connection parameters start again from the
// defaults: values set before the call are lost, and array pointers read from the record earlier
// are no longer valid. Add the timetables first, then change parameters.
int FakeKernel::AddTimetable(FakeTimetable timetable) {
  // The kernel's record has one array entry per timetable: freed while the
  // old count holds, rebuilt for the new one.
  QoFreeConnectionParms(&current_);
  timetables_.push_back(std::move(timetable));
  RebuildCurrent();
  return static_cast<int>(timetables_.size()) - 1;
}

// Name and key are added together so that the two vectors stay parallel; QoSearchStation2 and
// QoObjectStations read the key at a station's index without checking its size. Key 0 means that
// the station has no key.
int FakeKernel::AddStation(int timetable, std::string name, int key) {
  auto& t = timetables_[timetable];
  t.stations.push_back(std::move(name));
  t.station_keys.push_back(key);
  return static_cast<int>(t.stations.size()) - 1;
}

int FakeKernel::AddList(int timetable, int type, std::vector<std::string> names) {
  auto& t = timetables_[timetable];
  t.lists.push_back({type, std::move(names), {}});
  return static_cast<int>(t.lists.size()) - 1;
}

// Timetable and list are used unchecked, so both must exist. The station numbers inside the item
// are not checked against the timetable either.
int FakeKernel::AddItem(int timetable, int list, FakeItem item) {
  auto& items = timetables_[timetable].lists[list].items;
  items.push_back(std::move(item));
  return static_cast<int>(items.size()) - 1;
}

// Looks up with find because the method is const and the map's index operator would insert; a name
// that was not counted gives 0. Calls made by other methods of the fake count too, for example
// QoItemName for each item that a text search compares.
int FakeKernel::calls(std::string const& name) const {
  auto it = calls_.find(name);
  return it == calls_.end() ? 0 : it->second;
}

// True means bad, and the error is set as a side effect. A good index leaves error_ as it was, so
// an earlier error stays until QoError reads it.
bool FakeKernel::BadTimetable(int timetable) {
  if (timetable >= 0 && timetable < static_cast<int>(timetables_.size())) return false;
  error_ = kBadTimetable;
  return true;
}

// List -1, the plain stations, is refused here with an error, so callers that accept it must
// handle it before they come here. The pointer leads into the timetable's vector and becomes
// invalid when a list or a timetable is added.
FakeList const* FakeKernel::ListOf(int timetable, int list) {
  if (BadTimetable(timetable)) return nullptr;
  auto const& lists = timetables_[timetable].lists;
  if (list < 0 || list >= static_cast<int>(lists.size())) {
    error_ = kBadList;
    return nullptr;
  }
  return &lists[list];
}

// Falls back to the first text when the language is out of range or its text is empty: with the
// texts "Praha" and "", language 1 gives "Praha", as does language -1. Without texts the result is
// empty.
std::string FakeKernel::Text(std::vector<std::string> const& texts, int language) const {
  if (language >= 0 && language < static_cast<int>(texts.size()) && !texts[language].empty())
    return texts[language];
  return texts.empty() ? std::string() : texts[0];
}

// Reading the error clears it, so a second call in a row returns 0. Code that needs the value
// twice must keep it.
int FakeKernel::QoError() {
  Count("QoError");
  int code = error_;
  error_ = 0;
  return code;
}

std::string FakeKernel::QoErrorText(int code, char) { return "Error " + std::to_string(code); }

std::string FakeKernel::QoVer() { return "1.85.01"; }

// Remark and day-remark texts write a mark as "[c]"; the fake frames it as
// the kernel does: in the second marker pair when it is set, else in the
// first, else bare.
void FakeKernel::QoFCMarks(std::string_view open1, std::string_view close1, std::string_view open2,
                           std::string_view close2) {
  Count("QoFCMarks");
  // Openings stand at 0 and 2 with their closings right after them; Marked picks a pair by the
  // index of its opening.
  markers_ = {std::string(open1), std::string(close1), std::string(open2), std::string(close2)};
}

// Replaces each "[c]" with one byte between the brackets. With the pair "(" and ")", "ab[c]d" has
// its bracket at 2, the three characters there become "(c)", the result is "ab(c)d" and the scan
// goes on at 5. Whether a pair is set is judged by its opening alone.
std::string FakeKernel::Marked(std::string text) const {
  int pair = !markers_[2].empty() ? 2 : !markers_[0].empty() ? 0 : -1;
  // A bracket with fewer than two characters after it cannot start a mark, and this test also
  // keeps the reads at at + 1 and at + 2 inside the text.
  for (size_t at = text.find('['); at != std::string::npos && at + 2 < text.size();
       at = text.find('[', at)) {
    if (text[at + 2] != ']') {
      // Without this step the next find would return the same bracket and the loop would not end.
      ++at;
      continue;
    }
    std::string mark(1, text[at + 1]);
    if (pair >= 0) mark = markers_[pair] + mark + markers_[pair + 1];
    text.replace(at, 3, mark);
    // Continues behind the inserted text, so a marker that itself contains a bracket is not taken
    // for another mark.
    at += mark.size();
  }
  return text;
}

int FakeKernel::QoQoCount() { return static_cast<int>(timetables_.size()); }

// The data range and the valid days are both filled from first_day and last_day, so a test cannot
// make them differ.
std::optional<TimetableInfo> FakeKernel::QoQoInfo(int timetable) {
  Count("QoQoInfo");
  if (BadTimetable(timetable)) return std::nullopt;
  auto const& t = timetables_[timetable];
  TimetableInfo info;
  info.path = "/fake/" + std::to_string(t.id) + ".qo";
  info.id = t.id;
  info.kind = t.kind;
  info.area = t.area;
  info.created = t.created;
  info.data_from = t.first_day;
  info.data_to = t.last_day;
  info.first_day = t.first_day;
  info.last_day = t.last_day;
  info.letters = t.letters;
  info.names = t.names;
  // Pads with empty names or cuts the surplus, so that there is one name per language letter and a
  // language index is valid in both.
  info.names.resize(t.letters.size());
  info.station_count = static_cast<int>(t.stations.size());
  info.train_count = static_cast<int>(t.trains.size());
  info.has_distances = t.has_distances;
  info.has_change_times = true;
  return info;
}

int FakeKernel::QoTrCategory(int timetable, int* area) {
  Count("QoTrCategory");
  if (BadTimetable(timetable)) return 0;
  if (area) *area = timetables_[timetable].area;
  return timetables_[timetable].kind;
}

int FakeKernel::QoHasLinkedCity() { return linked_city_; }

// A letter the timetable lacks gives 0 without an error, so callers end up with the first
// language. With the letters "CE", 'E' gives 1 while 'C' and 'X' both give 0.
int FakeKernel::QoGetLangIndex(int timetable, char letter) {
  Count("QoGetLangIndex");
  if (BadTimetable(timetable)) return 0;
  size_t at = timetables_[timetable].letters.find(letter);
  return at == std::string::npos ? 0 : static_cast<int>(at);
}

std::string FakeKernel::QoStName(int timetable, int station) {
  Count("QoStName");
  if (BadTimetable(timetable)) return {};
  auto const& t = timetables_[timetable];
  if (station < 0 || station >= static_cast<int>(t.stations.size())) {
    error_ = kBadStation;
    return {};
  }
  return t.stations[station];
}

// Returns 0 both for a station without a key and for a failure; only error_ tells them apart. The
// call is not counted.
int FakeKernel::QoStKey(int timetable, int station) {
  if (BadTimetable(timetable)) return 0;
  auto const& t = timetables_[timetable];
  if (station < 0 || station >= static_cast<int>(t.station_keys.size())) {
    error_ = kBadStation;
    return 0;
  }
  return t.station_keys[station];
}

// A positive type is compared and the name ignored; otherwise the names are compared ignoring
// case, with the fallback of Text. The language is checked even for a search by type, so a
// timetable without letters finds no list. A search without a match returns -1 and sets no error.
int FakeKernel::QoSearchVirtList(int timetable, int language, int type, std::string_view name) {
  Count("QoSearchVirtList");
  if (BadTimetable(timetable)) return -1;
  auto const& t = timetables_[timetable];
  if (language < 0 || language >= static_cast<int>(t.letters.size())) {
    error_ = kBadLanguage;
    return -1;
  }
  for (size_t l = 0; l < t.lists.size(); ++l) {
    if (type > 0 ? t.lists[l].type == type : Lower(Text(t.lists[l].names, language)) == Lower(name))
      return static_cast<int>(l);
  }
  return -1;
}

// Each output may be null when the caller does not need it, and on failure none is written. List
// -1 reports type 0, the number of stations and an empty name.
bool FakeKernel::QoVirtListInfo(int timetable, int list, int language, int* type, int* count,
                                std::string* name) {
  Count("QoVirtListInfo");
  if (list == -1) {
    if (BadTimetable(timetable)) return false;
    if (type) *type = 0;
    if (count) *count = static_cast<int>(timetables_[timetable].stations.size());
    if (name) name->clear();
    return true;
  }
  FakeList const* l = ListOf(timetable, list);
  if (!l) return false;
  if (type) *type = l->type;
  if (count) *count = static_cast<int>(l->items.size());
  if (name) *name = Text(l->names, language);
  return true;
}

// The name as shown, which depends on the region mode: in modes 1 and 3 an item "Lhota" with
// region "PI" gives "Lhota [PI]", in the others "Lhota". Searching and sorting go through this
// method, so a change of mode changes what they match and the order they give. Stations of list -1
// get no region.
std::string FakeKernel::QoItemName(int timetable, int list, int language, int item) {
  Count("QoItemName");
  if (list == -1) return QoStName(timetable, item);
  FakeList const* l = ListOf(timetable, list);
  if (!l) return {};
  if (item < 0 || item >= static_cast<int>(l->items.size())) {
    error_ = kBadItem;
    return {};
  }
  FakeItem const& it = l->items[item];
  std::string name = Text(it.names, language);
  if (!it.region.empty() && (region_mode_ == 1 || region_mode_ == 3))
    name += " [" + it.region + "]";
  return name;
}

// An item out of range gives 0 without an error, the same answer as an item that has no key,
// whereas QoItemName sets an error for it.
int FakeKernel::QoVirtListItemKey(int timetable, int list, int item) {
  Count("QoVirtListItemKey");
  if (list == -1) return QoStKey(timetable, item);
  FakeList const* l = ListOf(timetable, list);
  if (!l) return 0;
  if (item < 0 || item >= static_cast<int>(l->items.size())) return 0;
  return l->items[item].key;
}

// Finds by key when one is given, else by the exact text. The first match in item order is
// returned, and no match gives -1 without an error.
int FakeKernel::QoSearchStation2(int timetable, int list, int language, int key,
                                 std::string_view text) {
  Count("QoSearchStation2");
  if (list == -1) {
    if (BadTimetable(timetable)) return -1;
    auto const& t = timetables_[timetable];
    for (size_t s = 0; s < t.stations.size(); ++s)
      if (key != 0 ? t.station_keys[s] == key : t.stations[s] == text) return static_cast<int>(s);
    return -1;
  }
  FakeList const* l = ListOf(timetable, list);
  if (!l) return -1;
  // A list in which no item has a key cannot be searched by key, so the key is then ignored and
  // the text decides. Once any item has one, a key that is not found gives -1 and the text is not
  // tried.
  bool has_keys =
      std::any_of(l->items.begin(), l->items.end(), [](FakeItem const& it) { return it.key != 0; });
  if (key != 0 && has_keys) {
    for (size_t i = 0; i < l->items.size(); ++i)
      if (l->items[i].key == key) return static_cast<int>(i);
    return -1;
  }
  // Compares with the name as shown, so in region modes 1 and 3 the text must include the
  // bracketed region.
  for (size_t i = 0; i < l->items.size(); ++i)
    if (QoItemName(timetable, list, language, static_cast<int>(i)) == text)
      return static_cast<int>(i);
  return -1;
}

// A null target_list, or -2 in it, asks for the first list of the target timetable with the same
// type as the source list. With a source key only keys are compared and a differing name does not
// matter; without one, the names in the first language must be equal, case included.
int FakeKernel::QoMapVirtListItem2(int timetable, int list, int item, int target_timetable,
                                   int* target_list) {
  Count("QoMapVirtListItem2");
  FakeList const* from = ListOf(timetable, list);
  if (!from || BadTimetable(target_timetable)) return -1;
  if (item < 0 || item >= static_cast<int>(from->items.size())) {
    error_ = kBadItem;
    return -1;
  }
  int target = target_list ? *target_list : -2;
  if (target == -2) target = QoSearchVirtList(target_timetable, 0, from->type, {});
  // Written before the mapping, so the caller learns the chosen list even when no item matches.
  // QoObjectStations uses it as an index after a successful mapping.
  if (target_list) *target_list = target;
  // Within one timetable the kernel maps as QoMapVirtListItem does.
  if (target_timetable == timetable && target >= 0)
    return QoMapVirtListItem(timetable, list, item, target);
  FakeList const* to = target >= 0 ? ListOf(target_timetable, target) : nullptr;
  if (!to) return -1;
  FakeItem const& source = from->items[item];
  for (size_t i = 0; i < to->items.size(); ++i) {
    FakeItem const& candidate = to->items[i];
    if (source.key != 0 ? candidate.key == source.key
                        : Text(candidate.names, 0) == Text(source.names, 0))
      return static_cast<int>(i);
  }
  return -1;
}

// Maps within one timetable. Target -1 gives the first station of the item, or -1 when it has
// none; other targets need a common key or a common station.
int FakeKernel::QoMapVirtListItem(int timetable, int list, int item, int target) {
  Count("QoMapVirtListItem");
  FakeList const* from = ListOf(timetable, list);
  if (!from) return -1;
  if (item < 0 || item >= static_cast<int>(from->items.size())) {
    error_ = kBadItem;
    return -1;
  }
  // The key pass goes through the whole list before stations are looked at, so a later item with
  // the same key wins over an earlier one that shares a station. Without a key, a source with
  // stations 4 and 7 and targets holding 1 and 7 gives item 1.
  FakeItem const& source = from->items[item];
  if (target == -1) return source.stations.empty() ? -1 : source.stations[0];
  FakeList const* to = ListOf(timetable, target);
  if (!to) return -1;
  // By key, else by a station the two share.
  for (size_t i = 0; i < to->items.size(); ++i)
    if (source.key != 0 && to->items[i].key == source.key) return static_cast<int>(i);
  for (size_t i = 0; i < to->items.size(); ++i)
    for (int station : to->items[i].stations)
      if (std::find(source.stations.begin(), source.stations.end(), station) !=
          source.stations.end())
        return static_cast<int>(i);
  return -1;
}

int FakeKernel::QoSearchKey(int timetable, int list, int key) {
  Count("QoSearchKey");
  // The timetable is checked first, so a bad one sets its error even for key 0. Key 0 means "no
  // key" and must not match, or the first item without a key would be returned.
  if (BadTimetable(timetable) || key == 0) return -1;
  if (list == -1) {
    auto const& keys = timetables_[timetable].station_keys;
    auto it = std::find(keys.begin(), keys.end(), key);
    return it == keys.end() ? -1 : static_cast<int>(it - keys.begin());
  }
  FakeList const* l = ListOf(timetable, list);
  if (!l) return -1;
  for (size_t i = 0; i < l->items.size(); ++i)
    if (l->items[i].key == key) return static_cast<int>(i);
  return -1;
}

int FakeKernel::QoRegCount(int timetable) {
  Count("QoRegCount");
  if (BadTimetable(timetable)) return 0;
  return timetables_[timetable].region_count;
}

int FakeKernel::QoGetRegMode() { return region_mode_; }

// Takes any number unchecked and returns it. QoItemName reads the mode at each call, so the change
// applies at once to all timetables.
int FakeKernel::QoSetRegMode(int mode) {
  Count("QoSetRegMode");
  region_mode_ = mode;
  return mode;
}

// Collects the list types of the enabled timetables, each once, under the name it has in the first
// timetable that holds it, and sorts them by name. The return value is their number, also when
// both outputs are null.
int FakeKernel::QoGlobalLists(const int* mask, char language, std::vector<GlobalList>* lists,
                              int* default_type) {
  Count("QoGlobalLists");
  std::vector<GlobalList> found;
  // The two flags start true and fall with the first enabled timetable that lacks the type. With
  // no timetable enabled they stay true, which is why any is needed before they are believed.
  bool all_towns = true, all_stops = true, any = false;
  for (size_t t = 0; t < timetables_.size(); ++t) {
    if (!Enabled(mask, static_cast<int>(t))) continue;
    any = true;
    int lang = QoGetLangIndex(static_cast<int>(t), language);
    bool towns = false, stops = false;
    for (auto const& l : timetables_[t].lists) {
      towns |= l.type == 1;
      stops |= l.type == 2;
      bool known = std::any_of(found.begin(), found.end(),
                               [&](GlobalList const& g) { return g.id == l.type; });
      if (!known) found.push_back({l.type, Text(l.names, lang)});
    }
    all_towns &= towns;
    all_stops &= stops;
  }
  std::stable_sort(found.begin(), found.end(),
                   [](GlobalList const& a, GlobalList const& b) { return a.name < b.name; });
  if (default_type) {
    // Type 1 is chosen when every enabled timetable has it, then type 2 by the same rule, then the
    // first type by name whose remainder by 1000 is 3, else the first by name, and 0 without
    // lists. For one timetable with types 1 and 2 and another with 2 and 1003 the result is 2.
    int chosen = found.empty() ? 0 : found[0].id;
    if (any && all_towns) {
      chosen = 1;
    } else if (any && all_stops) {
      chosen = 2;
    } else {
      for (auto const& g : found)
        if (g.id % 1000 == 3) {
          chosen = g.id;
          break;
        }
    }
    *default_type = chosen;
  }
  if (lists) *lists = found;
  return static_cast<int>(found.size());
}

// Gathers the items of the first list of this type in each enabled timetable, sorted by shown name
// with equal places joined. Place takes timetable and list as bytes, so both indexes must stay
// below 256, and the category bit fits its byte for kinds 0 to 7.
std::vector<FakeKernel::Hit> FakeKernel::MergedIndex(const int* mask, int type, char language) {
  std::vector<Hit> hits;
  for (size_t t = 0; t < timetables_.size(); ++t) {
    int ti = static_cast<int>(t);
    if (!Enabled(mask, ti)) continue;
    auto const& lists = timetables_[t].lists;
    for (size_t l = 0; l < lists.size(); ++l) {
      if (lists[l].type != type) continue;
      // Taken per timetable, because the same letter can stand at different positions in different
      // timetables.
      int lang = QoGetLangIndex(ti, language);
      for (size_t i = 0; i < lists[l].items.size(); ++i) {
        int ii = static_cast<int>(i), li = static_cast<int>(l);
        hits.push_back({QoItemName(ti, li, lang, ii), lists[l].items[i].key,
                        Place{static_cast<unsigned char>(t), static_cast<unsigned char>(l), ii},
                        static_cast<uint8_t>(1u << timetables_[t].kind)});
      }
      break;  // the first list of the type only
    }
  }
  // Stability matters: hits were added in timetable order, so among equal names the lowest
  // timetable comes first and its place is the one kept below.
  std::stable_sort(hits.begin(), hits.end(),
                   [](Hit const& a, Hit const& b) { return a.name < b.name; });
  // A place several timetables hold under one name and key stands once,
  // from the lowest timetable.
  std::vector<Hit> merged;
  for (Hit const& hit : hits) {
    bool same = !merged.empty() && merged.back().name == hit.name && merged.back().key == hit.key;
    if (same) {
      // The joined entry keeps a bit for each kind that contributed: kinds 0 and 2 give 1 and 4,
      // together 5.
      merged.back().categories |= hit.categories;
    } else {
      merged.push_back(hit);
    }
  }
  return merged;
}

// Prepares the hits that QoGlobalSearch then hands out. It fails only when no enabled timetable
// has an item in a list of this type; a text that matches nothing still returns true, and the
// first QoGlobalSearch then returns false.
bool FakeKernel::QoInitGlobalSearch(const int* mask, int type, char language,
                                    std::string_view text) {
  Count("QoInitGlobalSearch");
  search_hits_.clear();
  search_next_ = 0;
  std::vector<Hit> all = MergedIndex(mask, type, language);
  if (all.empty()) {
    error_ = kNoList;
    return false;
  }
  // The beginning of the shown name is compared ignoring case. An empty text matches all names,
  // and a name shorter than the text does not match.
  std::string prefix = Lower(text);
  for (Hit const& hit : all)
    if (Lower(hit.name).compare(0, prefix.size(), prefix) == 0) search_hits_.push_back(hit.place);
  return true;
}

// Hands out one hit per call in name order. At the end it returns false, sets no error and leaves
// *place alone. A null place still moves on to the next hit.
bool FakeKernel::QoGlobalSearch(Place* place) {
  Count("QoGlobalSearch");
  if (search_next_ >= search_hits_.size()) return false;
  if (place) *place = search_hits_[search_next_];
  ++search_next_;
  return true;
}

int FakeKernel::QoGlobalIndex(const int* mask, int type, char language, const Place** entries,
                              const uint8_t** categories) {
  Count("QoGlobalIndex");
  // Ends a global search in progress: with its hits gone, the next QoGlobalSearch returns false.
  search_hits_.clear();
  index_entries_.clear();
  index_categories_.clear();
  for (Hit const& hit : MergedIndex(mask, type, language)) {
    index_entries_.push_back(hit.place);
    index_categories_.push_back(hit.categories);
  }
  if (index_entries_.empty()) {
    error_ = kNoList;
    if (entries) *entries = nullptr;
    return 0;
  }
  // The pointers lead into member vectors and hold until the next QoGlobalIndex, which clears and
  // refills them. Entry i of both arrays describes the same place.
  if (entries) *entries = index_entries_.data();
  if (categories) *categories = index_categories_.data();
  return static_cast<int>(index_entries_.size());
}

// Collects the stations behind one place in all enabled timetables. A station of list -1 brings
// those with the same key; a list item brings the stations of the items it maps to. The source
// timetable contributes only if the mask enables it.
int FakeKernel::QoObjectStations(int timetable, int list, int item, const int* mask,
                                 std::vector<ObjectStation>* stations) {
  Count("QoObjectStations");
  std::vector<ObjectStation> found;
  if (list == -1) {
    int key = QoStKey(timetable, item);
    // QoStKey returns 0 for a missing key as well as for a failure, so the error decides. An error
    // still unread from an earlier call ends the search here too, so callers should have read it
    // with QoError.
    if (error_) return 0;
    for (size_t t = 0; t < timetables_.size(); ++t) {
      if (!Enabled(mask, static_cast<int>(t))) continue;
      // The station itself matches by its index, so it is found even without a key. Key 0 is kept
      // out of the comparison, or all stations without keys would count as one place.
      for (size_t s = 0; s < timetables_[t].stations.size(); ++s)
        if ((static_cast<int>(t) == timetable && static_cast<int>(s) == item) ||
            (key != 0 && timetables_[t].station_keys[s] == key))
          found.push_back({static_cast<int>(t), static_cast<int>(s), 0});
    }
  } else {
    FakeList const* l = ListOf(timetable, list);
    if (!l) return 0;
    if (item < 0 || item >= static_cast<int>(l->items.size())) {
      error_ = kBadItem;
      return 0;
    }
    FakeItem const& source = l->items[item];
    for (size_t t = 0; t < timetables_.size(); ++t) {
      int ti = static_cast<int>(t);
      if (!Enabled(mask, ti)) continue;
      FakeItem const* same = nullptr;
      if (ti == timetable) {
        same = &source;
      } else {
        // Asks the mapping to choose the list of the same type, and receives the index needed to
        // reach the mapped item.
        int target = -2;
        int mapped = QoMapVirtListItem2(timetable, list, item, ti, &target);
        // A timetable without the place is simply skipped, so the error a failed mapping may have
        // set must not reach the caller.
        error_ = 0;
        if (mapped >= 0) same = &timetables_[t].lists[target].items[mapped];
      }
      if (!same) continue;
      // The minutes may be fewer than the stations, and the missing ones count as 0: stations 3
      // and 8 with the single value 5 give 5 and 0.
      for (size_t k = 0; k < same->stations.size(); ++k)
        found.push_back({ti, same->stations[k], k < same->minutes.size() ? same->minutes[k] : 0});
    }
  }
  if (stations) *stations = found;
  return static_cast<int>(found.size());
}

// Returns one byte per candidate of the target list, taken from reach_ as the test set it; the
// item has no influence. The buffer is shared with QoStationsToVL, so the result of either holds
// until the next call of either.
const uint8_t* FakeKernel::QoStationsFromVL(int timetable, int item, int list, int target,
                                            unsigned) {
  Count("QoStationsFromVL");
  int count = 0;
  if (!ListOf(timetable, list) || !QoVirtListInfo(timetable, target, 0, nullptr, &count, nullptr))
    return nullptr;
  (void)item;
  reach_buffer_ = reach_;
  // Candidates the test did not mention get 1 and surplus values are cut: reach_ holding a single
  // 0 with three candidates gives 0, 1, 1.
  reach_buffer_.resize(count, 1);
  return reach_buffer_.data();
}

const uint8_t* FakeKernel::QoStationsToVL(int timetable, int item, int list, int target,
                                          unsigned type_mask) {
  Count("QoStationsToVL");
  // Takes back in advance the count that the delegated call adds, so this call is counted under
  // its own name alone.
  --calls_["QoStationsFromVL"];
  return QoStationsFromVL(timetable, item, list, target, type_mask);
}

int FakeKernel::QoFCCount(int timetable) {
  if (BadTimetable(timetable)) return 0;
  return static_cast<int>(timetables_[timetable].codes.size());
}

int FakeKernel::QoFCConn(int timetable, std::string* letters) {
  if (BadTimetable(timetable)) return 0;
  if (letters) *letters = timetables_[timetable].filter_letters;
  return static_cast<int>(timetables_[timetable].filter_letters.size());
}

void FakeKernel::QoFCEnable(int timetable, std::string_view letters) {
  Count("QoFCEnable");
  if (BadTimetable(timetable)) return;
  enabled_filters_[timetable] = std::string(letters);
}

// The span shows code_buffer_, which QoFCTrainExt and QoFCTrainStation fill too. It holds until
// the next successful call of any of the three, so copy the codes before asking again.
std::span<const uint8_t> FakeKernel::QoFCStation(int timetable, int station) {
  Count("QoFCStation");
  if (BadTimetable(timetable)) return {};
  auto const& codes = timetables_[timetable].station_codes;
  auto it = codes.find(station);
  if (it == codes.end()) return {};
  code_buffer_ = it->second;
  return code_buffer_;
}

std::span<const uint8_t> FakeKernel::QoFCTrainExt(int timetable, int train, int from, int to,
                                                  int day) {
  Count("QoFCTrainExt");
  // Recorded before the checks, so a test sees the day of a refused call as well.
  code_days_.push_back(day);
  if (BadTimetable(timetable)) return {};
  if (train < 0 || train >= static_cast<int>(timetables_[timetable].trains.size())) return {};
  FakeTrain const& t = timetables_[timetable].trains[train];
  // Codes given for exactly this from, to and day replace the train's general codes; they are not
  // added to them.
  auto on = t.codes_on.find({from, to, day});
  code_buffer_ = on != t.codes_on.end() ? on->second : t.codes;
  return code_buffer_;
}

std::span<const uint8_t> FakeKernel::QoFCTrainStation(int timetable, int train, int station) {
  Count("QoFCTrainStation");
  if (BadTimetable(timetable)) return {};
  auto const& codes = timetables_[timetable].train_station_codes;
  auto it = codes.find({train, station});
  if (it == codes.end()) return {};
  code_buffer_ = it->second;
  return code_buffer_;
}

bool FakeKernel::QoFCValueExt(int timetable, int, int code, int language, std::string* name,
                              std::string* symbols, std::string* description) {
  Count("QoFCValueExt");
  if (BadTimetable(timetable)) return false;
  auto const& t = timetables_[timetable];
  if (code < 0 || code >= static_cast<int>(t.codes.size())) {
    error_ = kBadCode;
    return false;
  }
  if (language < 0 || language >= static_cast<int>(t.letters.size())) {
    error_ = kBadLanguage;
    return false;
  }
  FakeCode const& c = t.codes[code];
  if (name) *name = c.name;
  if (symbols) *symbols = c.symbols;
  // A language without a description gives an empty text and no fallback to the first language,
  // unlike the lookups that go through Text.
  if (description)
    *description = language < static_cast<int>(c.descriptions.size()) ? c.descriptions[language]
                                                                      : std::string();
  return true;
}

bool FakeKernel::QoTrStRemExt(int timetable, int language, int train, int station, int n,
                              std::string* code, std::string* text) {
  Count("QoTrStRemExt");
  if (BadTimetable(timetable)) return false;
  int seen = 0;
  for (FakeNote const& note : timetables_[timetable].notes) {
    if (note.train != train || note.station != station) continue;
    // n counts from 0 among the notes of this train at this station, so n = 1 skips the first
    // match and returns the second. The language must not be negative, since only its upper end is
    // checked.
    if (seen++ != n) continue;
    if (code) *code = note.code;
    if (text)
      *text = language < static_cast<int>(note.texts.size()) ? note.texts[language] : std::string();
    return true;
  }
  return false;
}

// Remarks of a station are one text with a tag before each part. In "{I}Open|Closed{X}Other", an
// empty type looks for "{I}", the part ends before the next brace as "Open|Closed", and the bar
// splits it into "Open" and "Closed".
bool FakeKernel::QoStRemType(int timetable, int station, std::string_view type, std::string* text,
                             std::string* second) {
  Count("QoStRemType");
  if (text) text->clear();
  if (second) second->clear();
  if (BadTimetable(timetable)) return false;
  auto const& remarks = timetables_[timetable].station_remarks;
  auto it = remarks.find(station);
  if (it == remarks.end()) return false;
  std::string tag = "{" + std::string(type.empty() ? "I" : type) + "}";
  size_t at = it->second.find(tag);
  if (at == std::string::npos) return false;
  std::string part = it->second.substr(at + tag.size());
  part = part.substr(0, part.find('{'));
  size_t bar = part.find('|');
  // Without a bar the position is npos, so the whole part goes to text and second stays empty as
  // cleared above.
  if (text) *text = part.substr(0, bar);
  if (second && bar != std::string::npos) *second = part.substr(bar + 1);
  return true;
}

std::string FakeKernel::QoStZone(int timetable, int station, int) {
  Count("QoStZone");
  if (BadTimetable(timetable)) return {};
  auto const& zones = timetables_[timetable].zones;
  auto it = zones.find(station);
  return it == zones.end() ? std::string() : it->second;
}

bool FakeKernel::QoTrainStationInfoExt(int timetable, int, int train, int, int, int,
                                       std::string* number, std::string* name, std::string* type,
                                       int* type_bit, int* physical_type) {
  Count("QoTrainStationInfoExt");
  if (BadTimetable(timetable)) return false;
  auto const& trains = timetables_[timetable].trains;
  if (train < 0 || train >= static_cast<int>(trains.size())) {
    error_ = kBadTrain;
    return false;
  }
  FakeTrain const& t = trains[train];
  if (number) *number = t.number;
  if (name) *name = t.name;
  if (type) *type = t.type;
  if (type_bit) *type_bit = t.type_index;
  if (physical_type) *physical_type = t.physical;
  return true;
}

void FakeKernel::QoTrTypePhysInfo(int timetable, int, int type, std::string* abbreviation,
                                  std::string* description) {
  Count("QoTrTypePhysInfo");
  if (BadTimetable(timetable)) return;
  auto const& types = timetables_[timetable].physical_types;
  // An unknown type is no error: both texts come back empty.
  bool known = type >= 0 && type < static_cast<int>(types.size());
  if (abbreviation) *abbreviation = known ? types[type].first : std::string();
  if (description) *description = known ? types[type].second : std::string();
}

int FakeKernel::QoTrTypeCount(int timetable) {
  if (BadTimetable(timetable)) return 0;
  return timetables_[timetable].type_count;
}

// The abbreviation is the name up to its first space: "Ex Express" gives "Ex" with the whole name
// as description. A type within type_count but without a name is numbered from 1, so type 2
// becomes "Type 3" with the abbreviation "Type".
void FakeKernel::QoTrTypeInfo(int timetable, int, int type, std::string* abbreviation,
                              std::string* description) {
  Count("QoTrTypeInfo");
  if (BadTimetable(timetable)) return;
  auto const& t = timetables_[timetable];
  std::string name;
  if (type >= 0 && type < t.type_count)
    name = type < static_cast<int>(t.type_names.size()) ? t.type_names[type]
                                                        : "Type " + std::to_string(type + 1);
  if (abbreviation) *abbreviation = name.substr(0, name.find(' '));
  if (description) *description = name;
}

// The pointer leads into the timetable's vector, so it is used at once and not kept. A null result
// has already set the error.
FakeTrain const* FakeKernel::TrainOf(int timetable, int train) {
  if (BadTimetable(timetable)) return nullptr;
  auto const& trains = timetables_[timetable].trains;
  if (train < 0 || train >= static_cast<int>(trains.size())) {
    error_ = kBadTrain;
    return nullptr;
  }
  return &trains[train];
}

// Returns a position on the route and not a station number. A train that calls at a station twice
// is found at its first call, and -1 means that it does not call there.
int FakeKernel::StopOf(FakeTrain const& train, int station) {
  for (size_t i = 0; i < train.route.size(); ++i)
    if (train.route[i].station == station) return static_cast<int>(i);
  return -1;
}

std::span<const ROUTE2_REC> FakeKernel::QoTrainRoute(int timetable, int train) {
  Count("QoTrainRoute");
  FakeTrain const* t = TrainOf(timetable, train);
  if (!t) return {};
  // Copied into a buffer of its own, so the span holds until the next call that finds a train.
  route_buffer_ = t->route;
  return route_buffer_;
}

int FakeKernel::QoTrainRunsAlways(int timetable, int train) {
  Count("QoTrainRunsAlways");
  FakeTrain const* t = TrainOf(timetable, train);
  return t && t->runs_always ? 1 : 0;
}

unsigned FakeKernel::QoTrType(int timetable, int train) {
  Count("QoTrType");
  FakeTrain const* t = TrainOf(timetable, train);
  return t ? t->type_word : 0;
}

int FakeKernel::QoTrCount(int timetable) {
  Count("QoTrCount");
  return BadTimetable(timetable) ? 0 : static_cast<int>(timetables_[timetable].trains.size());
}

std::vector<unsigned> FakeKernel::QoTrTypes(int timetable) {
  Count("QoTrTypes");
  std::vector<unsigned> words;
  if (BadTimetable(timetable)) return words;
  for (FakeTrain const& train : timetables_[timetable].trains) words.push_back(train.type_word);
  return words;
}

int FakeKernel::QoSetInvalid(int timetable, int) {
  Count("QoSetInvalid");
  return BadTimetable(timetable) ? 0 : 0;
}

// The fake's trains are found by the beginning of their number.
int FakeKernel::QoSearchTrain(int timetable, int start, std::string_view text, int, int,
                              const int* list, int count) {
  Count("QoSearchTrain");
  if (BadTimetable(timetable)) return -1;
  auto const& trains = timetables_[timetable].trains;
  int n = list ? count : static_cast<int>(trains.size());
  for (int i = std::max(start, 0); i < n; ++i) {
    // With a list given, i walks the list, and the result is a position in it and not a train: for
    // the list 7, 2 with only train 2 matching, the result is 1. Entries that are no train are
    // passed over.
    int train = list ? list[i] : i;
    if (train >= 0 && train < static_cast<int>(trains.size()) &&
        trains[train].number.starts_with(text))
      return i;
  }
  return -1;
}

// The fake has no boards: every board is empty.
int FakeKernel::QoArrDepExt(int timetable, const int*, int, const int*, int, int, unsigned,
                            unsigned, ARRDEP_REC**) {
  Count("QoArrDepExt");
  // Called only for the error it sets; the empty result is the same for a good and a bad
  // timetable.
  BadTimetable(timetable);
  return 0;
}

// Keeps all entries: the count passed in comes back unchanged, and 0 only for an unknown
// timetable.
int FakeKernel::QoArrDepDate(int timetable, int, int, int, int, int count, ARRDEP_REC**) {
  Count("QoArrDepDate");
  return BadTimetable(timetable) ? 0 : count;
}

int FakeKernel::QoArrDepReduce(int timetable, int, int, int, int count, ARRDEP_REC**) {
  Count("QoArrDepReduce");
  return BadTimetable(timetable) ? 0 : count;
}

int FakeKernel::QoTrLine(int timetable, int train) {
  Count("QoTrLine");
  FakeTrain const* t = TrainOf(timetable, train);
  return t ? t->line : -1;
}

std::string FakeKernel::QoLineDesc(int timetable, int language, int line) {
  Count("QoLineDesc");
  if (BadTimetable(timetable)) return {};
  auto const& lines = timetables_[timetable].lines;
  if (line < 0 || line >= static_cast<int>(lines.size())) return {};
  return Text(lines[line], language);
}

// The stop-timetable windows are tested on the real kernel: the line calls
// only fail as the kernel does for an unknown timetable.
std::vector<int> FakeKernel::QoLineTrains(int timetable, unsigned) {
  Count("QoLineTrains");
  BadTimetable(timetable);
  return {};
}

std::vector<LineDirection> FakeKernel::QoLineDirections(int timetable, unsigned, int, int, int, int,
                                                        int) {
  Count("QoLineDirections");
  BadTimetable(timetable);
  return {};
}

int FakeKernel::QoZJRStRemDist(int timetable, unsigned, int, int, int, int, int, int,
                               std::span<const int> stations, StopRemarkDist* out) {
  Count("QoZJRStRemDist");
  BadTimetable(timetable);
  *out = {};
  // One entry per station asked for. The least value starts above the greatest, so the range of
  // each station is empty.
  out->remarks.assign(stations.size(), -1);
  out->least.assign(stations.size(), 1440);
  out->greatest.assign(stations.size(), 0);
  return 0;
}

int FakeKernel::QoZJRTimes(int timetable, unsigned, int, int, int, int, int, int,
                           std::span<const int>, int, int, ZjrTimes* out) {
  Count("QoZJRTimes");
  BadTimetable(timetable);
  *out = {};
  return 0;
}

int FakeKernel::QoZJRTimesLimits(int* from, int* until) {
  Count("QoZJRTimesLimits");
  *from = *until = 0;
  return 0;
}

int FakeKernel::QoFCLowDeck(int timetable, int) {
  Count("QoFCLowDeck");
  BadTimetable(timetable);
  return -1;
}

bool FakeKernel::QoTrainInfo(int timetable, int, int, std::string*, std::string*, std::string*) {
  Count("QoTrainInfo");
  BadTimetable(timetable);
  return false;
}

int FakeKernel::QoTrRem1Count(int timetable, int train) {
  Count("QoTrRem1Count");
  FakeTrain const* t = TrainOf(timetable, train);
  return t ? static_cast<int>(t->remarks.size()) : 0;
}

// A false result without an error means that the remark does not apply to this stretch or has no
// text, while a bad remark index also sets the error. The outputs are written only on success.
bool FakeKernel::QoTrRem1ProcessExt(int timetable, int language, int train, int from, int to, int,
                                    int i, int, std::string* text, bool* essential,
                                    std::string* code) {
  Count("QoTrRem1ProcessExt");
  FakeTrain const* t = TrainOf(timetable, train);
  if (!t) return false;
  if (i < 0 || i >= static_cast<int>(t->remarks.size())) {
    error_ = kBadCode;
    return false;
  }
  FakeRemark const& remark = t->remarks[i];
  // A remark of a section holds for a journey that shares a stretch of it.
  int board = from < 0 ? 0 : StopOf(*t, from);
  // Stations become positions on the route; a negative station stands for the first or the last
  // stop. A station off the route gives -1, which does not rule the remark out.
  int alight = to < 0 ? static_cast<int>(t->route.size()) - 1 : StopOf(*t, to);
  // Touching at one stop is not sharing a stretch. For a remark from stop 2 to stop 5, a journey 0
  // to 2 fails here, one from 5 to 7 fails on the next line, and one from 1 to 3 gets the remark.
  // A negative from_stop or to_stop leaves that end open.
  if (remark.from_stop >= 0 && alight >= 0 && alight <= remark.from_stop) return false;
  if (remark.to_stop >= 0 && board >= remark.to_stop) return false;
  std::string found = Text(remark.texts, language);
  if (found.empty()) return false;
  if (text) *text = Marked(found);
  if (essential) *essential = remark.essential;
  if (code) *code = remark.code;
  return true;
}

int FakeKernel::QoTrRem2Count(int timetable, int train) {
  Count("QoTrRem2Count");
  FakeTrain const* t = TrainOf(timetable, train);
  return t ? static_cast<int>(t->day_remarks.size()) : 0;
}

std::string FakeKernel::QoTrRem2(int timetable, int language, int train, int i, int day_offset) {
  Count("QoTrRem2");
  FakeTrain const* t = TrainOf(timetable, train);
  if (!t || i < 0 || i >= static_cast<int>(t->day_remarks.size())) return {};
  std::string text = Marked(Text(t->day_remarks[i], language));
  // The plus sign has to be added by hand, while std::to_string writes the minus itself: offset 1
  // gives " (+1)" and -1 gives " (-1)". Offset 0 adds nothing.
  if (day_offset != 0)
    text += std::string(" (") + (day_offset > 0 ? "+" : "") + std::to_string(day_offset) + ")";
  return text;
}

int FakeKernel::QoTrOwnerExt(int timetable, int train, int, int, int,
                             std::vector<TrainOwner>* owners) {
  Count("QoTrOwnerExt");
  // Cleared before the train is looked up, so a caller that reuses its vector does not see the
  // owners of the train before.
  if (owners) owners->clear();
  FakeTrain const* t = TrainOf(timetable, train);
  if (!t) return 0;
  if (owners)
    for (FakeOwner const& owner : t->owners) owners->push_back({owner.owner, owner.section});
  return static_cast<int>(t->owners.size());
}

std::string FakeKernel::QoOwnerDescProcess(int timetable, int language, int owner) {
  Count("QoOwnerDescProcess");
  if (BadTimetable(timetable)) return {};
  auto const& owners = timetables_[timetable].owners;
  if (owner < 0 || owner >= static_cast<int>(owners.size())) return {};
  return Text(owners[owner], language);
}

// Overwrites current_ without releasing what it held, so QoFreeConnectionParms must come first
// whenever the record already owns arrays.
void FakeKernel::RebuildCurrent() {
  CONNPARMS_REC defaults{};
  defaults.max_changes = 5;
  defaults.window_direct = 120;
  defaults.window_changes = 120;
  defaults.delta_max_percent = 100;
  defaults.delta_max_metres = 5000;
  defaults.retries_direct = 2;
  defaults.retries_changes = 2;
  defaults.arc_length = 10;
  defaults.arc_length_city = 10;
  defaults.arc_length_from = -1;
  defaults.arc_length_to = -1;
  int n = QoQoCount();
  defaults.max_change_times = NewInts(n);
  defaults.min_change_times = NewInts(n);
  defaults.default_min_times = NewInts(n);
  defaults.change_penalties = NewInts(n);
  // Indexed by timetable, then by row, then by column, both of the latter up to type_count. A null
  // entry for a timetable means that it has no table.
  defaults.penalty_tables =
      static_cast<unsigned char***>(std::calloc(std::max(n, 1), sizeof(unsigned char**)));
  for (int t = 0; t < n; ++t) {
    defaults.max_change_times[t] = 240;
    if (!timetables_[t].penalty_table) continue;
    // With a type_count of 3 this makes three rows of three zero bytes. The number of rows is not
    // stored, so the release reads type_count again and it must not change in between.
    int types = timetables_[t].type_count;
    auto** rows = static_cast<unsigned char**>(std::calloc(types, sizeof(unsigned char*)));
    for (int r = 0; r < types; ++r)
      rows[r] = static_cast<unsigned char*>(std::calloc(std::max(types, 1), 1));
    defaults.penalty_tables[t] = rows;
  }
  current_ = defaults;
}

// The live record and not a copy: changes made through the pointer take effect without
// QoSetConnectionParms and without its range checks.
CONNPARMS_REC* FakeKernel::QoGetConnectionParms() {
  Count("QoGetConnectionParms");
  return &current_;
}

CONNPARMSLIMITS_REC FakeKernel::QoGetConnectionParmsLimits() {
  return {0, 15, 0, 1439, 0, 480, 60, 1440, 0, 1000, 0, 10000000, 32};
}

// Makes a deep copy, so each record owns its arrays and is freed on its own. dest must be either
// zeroed or a record filled earlier, because its old arrays are freed first; uninitialised
// pointers would be passed to free.
CONNPARMS_REC* FakeKernel::QoCopyConnectionParms(CONNPARMS_REC* dest, const CONNPARMS_REC* source) {
  Count("QoCopyConnectionParms");
  if (!dest || !source) return nullptr;
  // Copying a record onto itself must stop here, or the release below would destroy the source.
  if (dest == source) return dest;
  QoFreeConnectionParms(dest);
  *dest = *source;
  int n = QoQoCount();
  auto copy_ints = [n](const int* from) {
    if (!from) return static_cast<int*>(nullptr);
    int* to = NewInts(n);
    std::copy(from, from + n, to);
    return to;
  };
  // After the plain assignment dest still points to the source's arrays. Each pointer has to be
  // replaced, or both records would free the same memory; a new array field in the record needs a
  // line here and in QoFreeConnectionParms.
  dest->max_change_times = copy_ints(source->max_change_times);
  dest->min_change_times = copy_ints(source->min_change_times);
  dest->default_min_times = copy_ints(source->default_min_times);
  dest->change_penalties = copy_ints(source->change_penalties);
  dest->penalty_tables = nullptr;
  if (source->penalty_tables) {
    dest->penalty_tables =
        static_cast<unsigned char***>(std::calloc(std::max(n, 1), sizeof(unsigned char**)));
    for (int t = 0; t < n; ++t) {
      if (!source->penalty_tables[t]) continue;
      int types = timetables_[t].type_count;
      auto** rows = static_cast<unsigned char**>(std::calloc(types, sizeof(unsigned char*)));
      for (int r = 0; r < types; ++r) {
        rows[r] = static_cast<unsigned char*>(std::calloc(std::max(types, 1), 1));
        std::copy(source->penalty_tables[t][r], source->penalty_tables[t][r] + types, rows[r]);
      }
      dest->penalty_tables[t] = rows;
    }
  }
  return dest;
}

// Releases the arrays but not the record itself. The sizes come from timetables_, so the record
// must date from the same number of timetables and the same type counts.
void FakeKernel::QoFreeConnectionParms(CONNPARMS_REC* parms) {
  if (!parms) return;
  std::free(parms->max_change_times);
  std::free(parms->min_change_times);
  std::free(parms->default_min_times);
  std::free(parms->change_penalties);
  if (parms->penalty_tables) {
    for (size_t t = 0; t < timetables_.size(); ++t) {
      unsigned char** rows = parms->penalty_tables[t];
      if (!rows) continue;
      for (int r = 0; r < timetables_[t].type_count; ++r) std::free(rows[r]);
      std::free(rows);
    }
    std::free(parms->penalty_tables);
  }
  // With the pointers null, freeing or copying into the record again does no harm.
  parms->max_change_times = parms->min_change_times = nullptr;
  parms->default_min_times = parms->change_penalties = nullptr;
  parms->penalty_tables = nullptr;
}

// Compares the arrays by content first, then the remaining fields as raw bytes. It works on local
// copies because it blanks fields before the last step.
bool FakeKernel::QoParmsEqual(const CONNPARMS_REC* a, const CONNPARMS_REC* b) {
  Count("QoParmsEqual");
  CONNPARMS_REC x = *a, y = *b;
  int n = QoQoCount();
  auto same_ints = [n](const int* p, const int* q) {
    // A missing array equals only another missing one, even if the present one holds nothing but
    // zeros.
    if (!p || !q) return p == q;
    return std::equal(p, p + n, q);
  };
  if (!same_ints(x.max_change_times, y.max_change_times) ||
      !same_ints(x.min_change_times, y.min_change_times) ||
      !same_ints(x.default_min_times, y.default_min_times) ||
      !same_ints(x.change_penalties, y.change_penalties))
    return false;
  for (int t = 0; t < n && x.penalty_tables && y.penalty_tables; ++t) {
    unsigned char **p = x.penalty_tables[t], **q = y.penalty_tables[t];
    if (!p || !q) {
      if (p != q) return false;
      continue;
    }
    int types = timetables_[t].type_count;
    for (int r = 0; r < types; ++r)
      if (!std::equal(p[r], p[r] + types, q[r])) return false;
  }
  // Equal records have their arrays at different addresses, so the pointers must be cleared before
  // the byte comparison. prefer_trains is cleared too, so records that differ only in it count as
  // equal.
  x.max_change_times = y.max_change_times = x.min_change_times = y.min_change_times = nullptr;
  x.default_min_times = y.default_min_times = x.change_penalties = y.change_penalties = nullptr;
  x.penalty_tables = y.penalty_tables = nullptr;
  x.prefer_trains = y.prefer_trains = 0;
  return std::memcmp(&x, &y, sizeof x) == 0;
}

int FakeKernel::QoChangeTypePenalSupported(int timetable) {
  if (BadTimetable(timetable)) return 0;
  return timetables_[timetable].penalty_table ? 1 : 0;
}

int FakeKernel::QoPassViaSupported(int timetable) { return BadTimetable(timetable) ? 0 : 0; }

int FakeKernel::QoGetOwnersCount(int timetable) { return BadTimetable(timetable) ? 0 : 1; }

int FakeKernel::QoHasLineRem(int timetable) { return BadTimetable(timetable) ? 0 : 0; }

// Checks both ends of each range inclusively and refuses null. A refusal returns 19, leaves it in
// error_ as well, and copies nothing.
int FakeKernel::QoSetConnectionParms(const CONNPARMS_REC* parms) {
  Count("QoSetConnectionParms");
  CONNPARMSLIMITS_REC limits = QoGetConnectionParmsLimits();
  auto within = [](int value, int low, int high) { return value >= low && value <= high; };
  if (!parms || !within(parms->max_changes, limits.max_changes_low, limits.max_changes_high) ||
      !within(parms->window_direct, limits.window_low, limits.window_high) ||
      !within(parms->window_changes, limits.window_low, limits.window_high) ||
      !within(parms->retries_direct, 0, limits.retries_high) ||
      !within(parms->retries_changes, 0, limits.retries_high)) {
    error_ = 19;
    return 19;
  }
  // A record changed in place through QoGetConnectionParms is already current and needs no copy.
  // Any other is copied deeply, so the caller keeps and must free its own arrays.
  if (parms != &current_) QoCopyConnectionParms(&current_, parms);
  return 0;
}

int FakeKernel::QoLowDeckConnAvail() { return low_deck_; }

int FakeKernel::QoGetPrefereTrains(int* offered) {
  if (offered) *offered = prefer_offered_;
  return current_.prefer_trains;
}

void FakeKernel::QoGetDateRemOptions(int* from_base_day, int* limit, int* max_days) {
  if (from_base_day) *from_base_day = date_rem_[0];
  if (limit) *limit = date_rem_[1];
  if (max_days) *max_days = date_rem_[2];
}

int FakeKernel::QoSetDateRemOptions(int from_base_day, int limit, int max_days) {
  Count("QoSetDateRemOptions");
  date_rem_[0] = from_base_day != 0;
  date_rem_[1] = limit != 0;
  // A number outside 1 to 999 leaves the stored one as it was, while the two flags above are still
  // taken over. The return value is the argument as passed.
  if (max_days >= 1 && max_days <= 999) date_rem_[2] = max_days;
  return max_days;
}

int FakeKernel::QoGetDefaultMinTimeExt(int timetable, int station, int) {
  Count("QoGetDefaultMinTimeExt");
  if (BadTimetable(timetable)) return 0;
  auto const& times = timetables_[timetable].default_min_times;
  auto it = times.find(station);
  // Stations for which the test set no time get 2. The station number itself is not checked.
  return it == times.end() ? 2 : it->second;
}

// Gives a handle back and sets the caller's pointer to null, so it cannot be given back twice
// through the same variable. Pointers that are not handles of the fake are recorded but do not
// become current.
void FakeKernel::QoSetConnHandle(void** handle) {
  Count("QoSetConnHandle");
  if (!handle || !*handle) return;
  handles_given_back_.push_back(*handle);
  // One of the fake's own handles becomes the current one again.
  if (Handle* h = HandleOf(*handle)) current_handle_ = h;
  *handle = nullptr;
}

// The request is recorded even when the connection does not exist. Erasing moves the following
// connections down by one position, so positions kept by the caller shift, while ids stay good.
void FakeKernel::QoDeleteConnection(void* handle, int connection) {
  Count("QoDeleteConnection");
  deleted_connections_.emplace_back(handle, connection);
  int index = -1;
  if (ConnectionOf(handle, connection, &index)) {
    Handle* h = HandleOf(handle);
    h->erase(h->begin() + index);
  }
}

// Returns the train itself unless the test set another for this timetable and train. The date does
// not influence the result; it is recorded, with the station, for the test to check.
int FakeKernel::QoMapTrainDate(int timetable, int train, int station, int day, int month, int year,
                               int) {
  Count("QoMapTrainDate");
  map_calls_.push_back({station, day, month, year});
  if (!TrainOf(timetable, train)) return -1;
  auto it = dated_.find({timetable, train});
  return it == dated_.end() ? train : it->second;
}

// The key has a direction: minutes set from one station to another are not found the other way
// round. An unknown pair gives 0 without an error.
int FakeKernel::QoGetLinkDistExt(int timetable_a, int station_a, int timetable_b, int station_b,
                                 int) {
  Count("QoGetLinkDistExt");
  auto it = link_minutes_.find({timetable_a, station_a, timetable_b, station_b});
  return it == link_minutes_.end() ? 0 : it->second;
}

// Each handle is allocated on its own, so its address, which is what callers hold, stays the same
// when handles_ grows.
void* FakeKernel::NewHandle(std::vector<FakeConnection> connections) {
  handles_.push_back(std::make_unique<Handle>(std::move(connections)));
  return handles_.back().get();
}

// Null names the current handle, which is created empty when there is none, so null in does not
// give null out. Another pointer must be one made by NewHandle; otherwise the result is null and
// no error is set.
FakeKernel::Handle* FakeKernel::HandleOf(void* handle) {
  if (!handle) {
    if (!current_handle_) current_handle_ = static_cast<Handle*>(NewHandle({}));
    return current_handle_;
  }
  for (auto const& h : handles_)
    if (h.get() == handle) return h.get();
  return nullptr;
}

// A number from 0 up is a position and a negative one an id with its sign changed: -17 finds the
// connection whose id is 17, wherever it stands. Id 0 cannot be named this way. The pointer holds
// until connections are erased or replaced.
FakeConnection* FakeKernel::ConnectionOf(void* handle, int connection, int* index) {
  Handle* h = HandleOf(handle);
  if (!h) return nullptr;
  for (size_t i = 0; i < h->size(); ++i) {
    bool named =
        connection >= 0 ? static_cast<int>(i) == connection : (*h)[i].head.id == -connection;
    if (!named) continue;
    if (index) *index = static_cast<int>(i);
    return &(*h)[i];
  }
  error_ = connection >= 0 ? kBadIndex : kUnknownId;
  return nullptr;
}

// The common end of both search calls: records the call, then puts the prepared result into the
// current handle. An empty result replaces the previous connections too.
int FakeKernel::Search(SearchCall call, int* count) {
  Count(call.name.c_str());
  search_calls_.push_back(call);
  // Runs before the result is stored, so a test can act while the search is under way, for
  // instance change the result or set an error.
  if (search_hook_) search_hook_();
  *HandleOf(nullptr) = search_result_;
  if (count) *count = static_cast<int>(search_result_.size());
  // An error already present, such as one set by the hook, is kept; only without one does an empty
  // result count as nothing found.
  if (search_result_.empty() && error_ == 0) error_ = kNothingFound;
  return search_result_.empty() ? 0 : static_cast<int>(search_result_.size());
}

// The places and vias do not influence the result; of them only the number of vias is recorded.
int FakeKernel::QoConnection(const int*, const int*, const int*, int, const int*, const int*,
                             const int*, int, const int*, const int*, const int*, int via_count,
                             int time, int day, int month, int year, int changes_allowed,
                             int by_departure, const int* masks, int* count) {
  SearchCall call{.name = "QoConnection",
                  .via_count = via_count,
                  .time = time,
                  .day = day,
                  .month = month,
                  .year = year,
                  .changes_allowed = changes_allowed,
                  .by_departure = by_departure};
  call.masks = Masks(masks);
  return Search(call, count);
}

int FakeKernel::QoConnectionExt2(const int*, const int*, const int*, int, const int*, const int*,
                                 const int*, int, const int*, const int*, const int*, int via_count,
                                 const int* change_items, const int*, const int*, int change_count,
                                 int time, int day, int month, int year, int changes_allowed,
                                 int by_departure, const int* masks, int* count) {
  std::vector<int> changes;
  // Copied, because the array belongs to the caller and may be gone when the test looks at the
  // recorded call.
  if (change_items) changes.assign(change_items, change_items + change_count);
  // The braces fill SearchCall by position, so this list must follow the order of its fields.
  return Search({"QoConnectionExt2", via_count, change_count, time, day, month, year,
                 changes_allowed, by_departure, 0, changes, Masks(masks)},
                count);
}

// Copies one entry per timetable. A null mask becomes an empty vector, so a test can tell it from
// a mask of zeros.
std::vector<int> FakeKernel::Masks(const int* masks) const {
  if (!masks) return {};
  return std::vector<int>(masks, masks + timetables_.size());
}

// Continues from the connections in the current handle, so a search must have filled it before; an
// empty handle gives kNoConnections. When there is nothing further, the old connections stay,
// whereas a new search would have emptied the handle.
int FakeKernel::QoNextConnection(int earlier, int* first, int* count) {
  Count("QoNextConnection");
  SearchCall call;
  call.name = "QoNextConnection";
  call.earlier = earlier;
  search_calls_.push_back(call);
  if (search_hook_) search_hook_();
  if (first) *first = 0;
  if (count) *count = 0;
  // Taken after the hook, so a change of the current handle made there is respected.
  Handle* h = HandleOf(nullptr);
  if (h->empty()) {
    error_ = kNoConnections;
    return 0;
  }
  if (next_result_.empty()) {
    if (error_ == 0) error_ = kNothingFound;
    return 0;
  }
  *h = next_result_;
  if (first) *first = next_first_;
  if (count) *count = static_cast<int>(h->size());
  return static_cast<int>(h->size());
}

// Called from another thread while a search runs: no call counts.
SEARCHPROGRESS_REC* FakeKernel::QoGetSearchProgress() { return &progress_; }

void FakeKernel::QoStopSearch() {
  // Counted here and not in calls_, so calls("QoStopSearch") stays 0.
  ++stop_requests_;
  if (stop_hook_) stop_hook_();
}

void FakeKernel::QoSearchAllowed(int* earlier, int* later) {
  Count("QoSearchAllowed");
  if (earlier) *earlier = earlier_allowed_;
  if (later) *later = later_allowed_;
}

void FakeKernel::QoGetConnTimeRange(void*, int* earliest, int* latest) {
  Count("QoGetConnTimeRange");
  if (earliest) *earliest = time_range_.first;
  if (latest) *latest = time_range_.second;
}

int FakeKernel::QoGetConnChanges(void* handle, int connection, int, std::vector<int>* timetables,
                                 std::vector<int>* stations) {
  Count("QoGetConnChanges");
  if (timetables) timetables->clear();
  if (stations) stations->clear();
  FakeConnection const* c = ConnectionOf(handle, connection);
  if (!c) return 0;
  // Looked up by the connection's id and not by the number passed in, so the prepared data stays
  // with its connection after a deletion and is found by position and by id alike.
  auto it = conn_changes_.find(c->head.id);
  if (it == conn_changes_.end()) return 0;
  if (timetables) *timetables = it->second.first;
  if (stations) *stations = it->second.second;
  return static_cast<int>(it->second.second.size());
}

int FakeKernel::QoGetLevelVia(void* handle, int connection, int leg) {
  Count("QoGetLevelVia");
  FakeConnection const* c = ConnectionOf(handle, connection);
  if (!c) return 0;
  auto it = level_via_.find({c->head.id, leg});
  return it == level_via_.end() ? 0 : it->second;
}

// Moves a change to another station: the leg's arrival and the next leg's departure are set
// together, so that the two keep meeting. The last leg has no change after it and is refused; with
// three legs only 0 and 1 work.
int FakeKernel::QoSetConnChangeStation(void* handle, int connection, int leg, int station) {
  Count("QoSetConnChangeStation");
  change_station_calls_.push_back({connection, leg, station});
  FakeConnection* c = ConnectionOf(handle, connection);
  if (!c || leg < 0 || leg + 1 >= static_cast<int>(c->legs.size())) return 0;
  c->legs[leg].to = station;
  c->legs[leg + 1].from = station;
  return 1;
}

// Gives -1 for a station the test did not map, without an error and with *list untouched.
int FakeKernel::QoMapStation(int timetable, int station, int* list) {
  Count("QoMapStation");
  auto it = mapped_stations_.find({timetable, station});
  if (it == mapped_stations_.end()) return -1;
  if (list) *list = it->second.second;
  return it->second.first;
}

// Detaches the current connections: the caller now holds the handle, and the next call with a null
// handle starts an empty one. QoSetConnHandle makes the detached one current again.
void* FakeKernel::QoGetConnHandle() {
  Count("QoGetConnHandle");
  Handle* h = HandleOf(nullptr);
  current_handle_ = nullptr;
  return h;
}

int FakeKernel::QoGetConnCount(void* handle) {
  Count("QoGetConnCount");
  Handle* h = HandleOf(handle);
  return h ? static_cast<int>(h->size()) : 0;
}

bool FakeKernel::QoGetConnection(void* handle, int connection, CONNHEAD_REC* head,
                                 std::vector<CONNLEG_REC>* legs) {
  Count("QoGetConnection");
  FakeConnection const* c = ConnectionOf(handle, connection);
  if (!c) return false;
  if (head) {
    *head = c->head;
    // The number of legs comes from the vector, so a test need not fill it in the head and it
    // cannot disagree with the legs returned.
    head->legs = static_cast<int>(c->legs.size());
  }
  if (legs) *legs = c->legs;
  return true;
}

// An empty span means no times were prepared for this leg. A filled one shows times_buffer_ and
// holds until the next call that finds times.
std::span<const int> FakeKernel::QoGetConnChangeTime(void* handle, int connection, int leg, int,
                                                     int) {
  Count("QoGetConnChangeTime");
  FakeConnection const* c = ConnectionOf(handle, connection);
  if (!c) return {};
  auto it = change_times_.find({c->head.id, leg});
  if (it == change_times_.end()) return {};
  times_buffer_ = it->second;
  return times_buffer_;
}

// Prices come from what the test set for the connection's id and category; an unknown connection
// or a pair without a fare gives status 2. All outputs are cleared first, so a failed call leaves
// nothing of the previous fare.
int FakeKernel::QoGetPriceExt2(void* handle, int connection, char, int,
                               std::vector<FareLine>* lines, std::vector<FareSection>* sections,
                               int category) {
  Count("QoGetPriceExt2");
  price_calls_.emplace_back(connection, category);
  if (lines) lines->clear();
  if (sections) sections->clear();
  opp_buffer_.clear();
  FakeConnection const* c = ConnectionOf(handle, connection);
  if (!c) return 2;
  auto it = fares_.find({c->head.id, category});
  if (it == fares_.end()) return 2;
  if (lines) *lines = it->second.lines;
  if (sections) *sections = it->second.sections;
  // Kept for QoGetOpp, which therefore has to be called right after the price it belongs to; the
  // next price call overwrites it.
  opp_buffer_ = it->second.marked_legs;
  return it->second.status;
}

std::span<const int> FakeKernel::QoGetOpp() {
  Count("QoGetOpp");
  return opp_buffer_;
}

std::string FakeKernel::QoGetConnDateRem(void* handle, int connection, char) {
  Count("QoGetConnDateRem");
  // The key is the handle and number exactly as passed: null is not resolved to the current
  // handle, and a position and a negative id of the same connection are different keys.
  auto it = conn_date_rems_.find({handle, connection});
  if (it == conn_date_rems_.end()) {
    error_ = kBadCode;
    return {};
  }
  return it->second;
}

}  // namespace vemo::test
