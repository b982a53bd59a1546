/*
 * Wraps the table of raw kernel functions in api_ so that callers get UTF-8 strings, vectors,
 * spans and optionals in place of C pointers and counts. Returned text is converted by From or
 * FromMarked, which also replace control bytes; the only difference between them is
 * marker_controls_, which QoFCMarks sets, so the markers have to be set before marked text is
 * read. Strings and vectors are copies that the caller owns. Spans and raw pointers still refer to
 * the kernel's memory and last only as long as the kernel keeps it.
 */
#include "bound_kernel.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace vemo {
namespace {

// The fields are filled by position, so Dmy has to keep the order day, month, year.
Dmy ToDmy(DMY_REC const& rec) { return {rec.day, rec.month, rec.year}; }

// A null `out` means the caller does not want this value, which lets the methods built on it take
// optional outputs.
void Assign(std::string* out, std::string value) {
  if (out) *out = std::move(value);
}

// Tabs and line breaks are text; bytes in `kept` (bit b for byte b) stay.
std::string WithoutControls(std::string text, uint32_t kept) {
  // One bit for each control byte below 0x20: tab is bit 9, line feed bit 10 and carriage return
  // bit 13. The `kept` mask uses the same numbering, so the two can simply be joined.
  static constexpr uint32_t kText = 1u << '\t' | 1u << '\n' | 1u << '\r';
  auto stays = [&](char c) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and fail the comparison
    // with 0x20. As unsigned it is 195 and passes, so multi-byte characters stay whole.
    auto byte = static_cast<unsigned char>(c);
    return (byte >= 0x20 && byte != 0x7F) || ((kText | kept) >> byte & 1);
  };
  // Text with nothing to replace is returned as it came, without building a second string.
  if (std::all_of(text.begin(), text.end(), stays)) return text;
  std::string out;
  // A replacement turns one byte into three, so the 8 spare bytes cover four of them before the
  // string has to grow.
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (stays(c))
      out += c;
    else
      out += "\xEF\xBF\xBD";  // U+FFFD
  }
  return out;
}

// The abbreviation and description of a train type or a physical type:
// they come in Windows-1250 whatever the text mode.
void TypeTexts(void (*export_call)(int, int, int, const char**, const char**), int timetable,
               int language, int type, std::string* abbreviation, std::string* description) {
  // Both start as null, so a text the kernel does not supply becomes an empty string.
  const char *a = nullptr, *d = nullptr;
  export_call(timetable, language, type, &a, &d);
  Assign(abbreviation, WithoutControls(Cp1250ToUtf8(a ? a : ""), 0));
  Assign(description, WithoutControls(Cp1250ToUtf8(d ? d : ""), 0));
}

}  // namespace

int BoundKernel::QoError() { return api_.QoError(); }

std::string BoundKernel::QoErrorText(int code, char language) {
  return From(api_.QoErrorText(code, language));
}

std::string BoundKernel::QoVer() { return From(api_.QoVer()); }

// The usual way in for kernel text. With an empty mask, tab, line feed and carriage return are the
// only bytes below 0x20 that pass.
std::string BoundKernel::From(const char* text) const {
  return WithoutControls(api_.FromKernel(text), 0);
}

// Used for remarks that can contain the markers given to QoFCMarks. With From, markers made of
// control bytes would turn into U+FFFD and the marked parts could no longer be found.
std::string BoundKernel::FromMarked(const char* text) const {
  return WithoutControls(api_.FromKernel(text), marker_controls_);
}

void BoundKernel::QoFCMarks(std::string_view open1, std::string_view close1, std::string_view open2,
                            std::string_view close2) {
  // The converted markers are kept in named strings so that the pointers from c_str() stay valid
  // during the kernel call.
  std::string o1 = api_.ToKernel(open1), c1 = api_.ToKernel(close1), o2 = api_.ToKernel(open2),
              c2 = api_.ToKernel(close2);
  api_.QoFCMarks(o1.c_str(), c1.c_str(), o2.c_str(), c2.c_str());
  // The mask is rebuilt from zero, so control bytes of earlier markers no longer pass. Markers
  // "\x01" and "\x02" set bits 1 and 2, a mask of 6; printable markers such as "<b>" add nothing,
  // since those bytes pass anyway.
  marker_controls_ = 0;
  for (std::string_view marker : {open1, close1, open2, close2})
    for (char c : marker)
      if (static_cast<unsigned char>(c) < 0x20) marker_controls_ |= 1u << c;
}

int BoundKernel::QoQoCount() { return api_.QoQoCount(); }

std::optional<TimetableInfo> BoundKernel::QoQoInfo(int timetable) {
  // A null record becomes an empty optional. Otherwise everything is copied, so the result does
  // not depend on how long the kernel keeps its record.
  TIMETABLEINFO_REC const* rec = api_.QoQoInfo(timetable);
  if (!rec) return std::nullopt;
  TimetableInfo info;
  info.path = From(rec->path);
  info.id = rec->id;
  info.kind = rec->kind;
  info.area = rec->area;
  info.created = ToDmy(rec->created);
  info.data_from = ToDmy(rec->data_from);
  info.data_to = ToDmy(rec->data_to);
  info.first_day = ToDmy(rec->first_day);
  info.last_day = ToDmy(rec->last_day);
  // The letters are taken by count, one byte per language, and need no terminating zero. A
  // negative count has to become 0 first, because as a size it would be enormous.
  if (rec->letters) info.letters.assign(rec->letters, std::max(rec->language_count, 0));
  // Names are converted one by one in the order of the letters. When the kernel gives no name
  // table the list stays empty, so do not assume it is as long as `letters`.
  for (int i = 0; i < rec->language_count && rec->names; ++i)
    info.names.push_back(From(rec->names[i]));
  info.station_count = rec->station_count;
  info.train_count = rec->train_count;
  info.has_distances = rec->has_distances != 0;
  info.has_change_times = rec->has_change_times != 0;
  return info;
}

int BoundKernel::QoTrCategory(int timetable, int* area) {
  return api_.QoTrCategory(timetable, area);
}

int BoundKernel::QoGetLangIndex(int timetable, char letter) {
  return api_.QoGetLangIndex(timetable, letter);
}

int BoundKernel::QoHasLinkedCity() { return api_.QoHasLinkedCity(); }

std::string BoundKernel::QoStName(int timetable, int station) {
  return From(api_.QoStName(timetable, station));
}

int BoundKernel::QoStKey(int timetable, int station) { return api_.QoStKey(timetable, station); }

int BoundKernel::QoSearchVirtList(int timetable, int language, int type, std::string_view name) {
  // The converted name lives in a local so that its pointer outlasts the call. For a type above 0
  // the name is ignored and null is passed instead.
  std::string text = To(name);
  return api_.QoSearchVirtList(timetable, language, type, type > 0 ? nullptr : text.c_str());
}

bool BoundKernel::QoVirtListInfo(int timetable, int list, int language, int* type, int* count,
                                 std::string* name) {
  // The kernel is asked for the name only when the caller wants it. The type and count pointers
  // are handed over as they are.
  const char* text = nullptr;
  if (!api_.QoVirtListInfo(timetable, list, language, type, count, name ? &text : nullptr))
    return false;
  Assign(name, From(text));
  return true;
}

std::string BoundKernel::QoItemName(int timetable, int list, int language, int item) {
  return From(api_.QoItemName(timetable, list, language, item));
}

int BoundKernel::QoVirtListItemKey(int timetable, int list, int item) {
  return api_.QoVirtListItemKey(timetable, list, item);
}

int BoundKernel::QoSearchStation2(int timetable, int list, int language, int key,
                                  std::string_view text) {
  // The temporary string made by To lives until the end of the full expression, so its pointer is
  // good for the whole call. It must not be stored in a variable as a bare c_str() pointer.
  return api_.QoSearchStation2(timetable, list, language, key, To(text).c_str());
}

int BoundKernel::QoMapVirtListItem2(int timetable, int list, int item, int target_timetable,
                                    int* target_list) {
  return api_.QoMapVirtListItem2(timetable, list, item, target_timetable, target_list);
}

int BoundKernel::QoMapVirtListItem(int timetable, int list, int item, int target) {
  return api_.QoMapVirtListItem(timetable, list, item, target);
}

int BoundKernel::QoSearchKey(int timetable, int list, int key) {
  return api_.QoSearchKey(timetable, list, key);
}

int BoundKernel::QoRegCount(int timetable) { return api_.QoRegCount(timetable); }

int BoundKernel::QoGetRegMode() { return api_.QoGetRegMode(); }
int BoundKernel::QoSetRegMode(int mode) { return api_.QoSetRegMode(mode); }

// The kernel's count is returned whether or not `lists` is given. If either table is null the list
// is left empty even though the count may be above 0, so walk the vector by its own size.
int BoundKernel::QoGlobalLists(const int* mask, char language, std::vector<GlobalList>* lists,
                               int* default_type) {
  int* types = nullptr;
  char** names = nullptr;
  int count = api_.QoGlobalLists(mask, language, &types, &names, default_type);
  // Old contents are dropped first, so a vector used again does not collect rows from earlier
  // calls.
  if (lists) {
    lists->clear();
    for (int i = 0; i < count && types && names; ++i) lists->push_back({types[i], From(names[i])});
  }
  return count;
}

bool BoundKernel::QoInitGlobalSearch(const int* mask, int type, char language,
                                     std::string_view text) {
  return api_.QoInitGlobalSearch(mask, type, language, To(text).c_str(), 1) != 0;
}

bool BoundKernel::QoGlobalSearch(Place* place) { return api_.QoGlobalSearch(place) != 0; }

int BoundKernel::QoGlobalIndex(const int* mask, int type, char language, const Place** entries,
                               const uint8_t** categories) {
  Place* found = nullptr;
  unsigned char* kinds = nullptr;
  // Categories are requested only when the caller has a place for them. Both arrays are handed on
  // without a copy, and the returned count is their only length.
  int count = api_.QoGlobalIndex(mask, type, language, &found, categories ? &kinds : nullptr);
  if (entries) *entries = found;
  if (categories) *categories = kinds;
  return count;
}

// The kernel delivers parallel arrays, which are joined here into one record per station.
// Timetables and stations are both required for a record; the minutes are optional and read as 0
// when absent.
int BoundKernel::QoObjectStations(int timetable, int list, int item, const int* mask,
                                  std::vector<ObjectStation>* stations) {
  const int *timetables = nullptr, *found = nullptr, *minutes = nullptr;
  int count = api_.QoObjectStations(timetable, list, item, mask, &timetables, &found, &minutes);
  if (stations) {
    stations->clear();
    for (int i = 0; i < count && timetables && found; ++i)
      stations->push_back({timetables[i], found[i], minutes ? minutes[i] : 0});
  }
  return count;
}

const uint8_t* BoundKernel::QoStationsFromVL(int timetable, int item, int list, int target,
                                             unsigned type_mask) {
  // The last argument is fixed with all 32 bits set, here and in QoStationsToVL; callers can vary
  // only `type_mask`.
  return api_.QoStationsFromVL(timetable, item, list, target, type_mask, 0xFFFFFFFFu);
}

const uint8_t* BoundKernel::QoStationsToVL(int timetable, int item, int list, int target,
                                           unsigned type_mask) {
  return api_.QoStationsToVL(timetable, item, list, target, type_mask, 0xFFFFFFFFu);
}

int BoundKernel::QoFCCount(int timetable) { return api_.QoFCCount(timetable); }

int BoundKernel::QoFCConn(int timetable, std::string* letters) {
  const char* found = nullptr;
  int count = api_.QoFCConn(timetable, &found);
  // The letters are a counted run of bytes, not a terminated string. A null pointer is swapped for
  // "" with length 0, since assign must not be given null, and a negative count also gives an
  // empty string. The return value stays the kernel's own count, which may be negative.
  if (letters) letters->assign(found ? found : "", found ? std::max(count, 0) : 0);
  return count;
}

void BoundKernel::QoFCEnable(int timetable, std::string_view letters) {
  // Letters travel as raw bytes with their length and skip the text conversion. An empty set is
  // sent as length 0 with a null pointer.
  std::string bytes(letters);
  api_.QoFCEnable(timetable, static_cast<int>(bytes.size()),
                  bytes.empty() ? nullptr : bytes.data());
}

// The span looks straight into the kernel's array, so copy the codes if they must outlive it. A
// null array or a count of 0 or less gives an empty span, so the caller cannot tell a failure from
// a station without codes. QoFCTrainExt and QoFCTrainStation follow the same rule.
std::span<const uint8_t> BoundKernel::QoFCStation(int timetable, int station) {
  const unsigned char* list = nullptr;
  int count = api_.QoFCStation(timetable, station, &list);
  if (count <= 0 || !list) return {};
  return {list, static_cast<size_t>(count)};
}

std::span<const uint8_t> BoundKernel::QoFCTrainExt(int timetable, int train, int from, int to,
                                                   int day) {
  const unsigned char* list = nullptr;
  int count = api_.QoFCTrainExt(timetable, train, from, to, day, &list);
  if (count <= 0 || !list) return {};
  return {list, static_cast<size_t>(count)};
}

std::span<const uint8_t> BoundKernel::QoFCTrainStation(int timetable, int train, int station) {
  const unsigned char* list = nullptr;
  int count = api_.QoFCTrainStation(timetable, train, station, &list);
  if (count <= 0 || !list) return {};
  return {list, static_cast<size_t>(count)};
}

bool BoundKernel::QoFCValueExt(int timetable, int train, int code, int language, std::string* name,
                               std::string* symbols, std::string* description) {
  const char *n = nullptr, *s = nullptr, *d = nullptr;
  // On false the method leaves before any output is assigned, so the caller's strings keep what
  // they held. The other bool methods with string outputs behave the same way.
  if (!api_.QoFCValueExt(timetable, train, code, language, &n, &s, &d)) return false;
  Assign(name, From(n));
  // The symbols are the font's own characters, stored as they are: decoded
  // byte for byte, never through the text mode.
  Assign(symbols, WithoutControls(Cp1250ToUtf8(s ? s : ""), 0));
  Assign(description, From(d));
  return true;
}

bool BoundKernel::QoTrStRemExt(int timetable, int language, int train, int station, int n,
                               std::string* code, std::string* text) {
  const char *c = nullptr, *t = nullptr;
  if (!api_.QoTrStRemExt(timetable, language, train, station, n, &c, &t)) return false;
  Assign(code, From(c));
  Assign(text, From(t));
  return true;
}

bool BoundKernel::QoStRemType(int timetable, int station, std::string_view type, std::string* text,
                              std::string* second) {
  // An empty type is passed as null rather than as an empty string. The local keeps the converted
  // bytes alive until the call returns.
  std::string tag = To(type);
  const char *t = nullptr, *s = nullptr;
  if (!api_.QoStRemType(timetable, station, tag.empty() ? nullptr : tag.c_str(), &t, &s))
    return false;
  Assign(text, From(t));
  Assign(second, From(s));
  return true;
}

std::string BoundKernel::QoStZone(int timetable, int station, int train) {
  return From(api_.QoStZone(timetable, station, train, nullptr));
}

bool BoundKernel::QoTrainStationInfoExt(int timetable, int language, int train, int station,
                                        int from, int to, std::string* number, std::string* name,
                                        std::string* type, int* type_bit, int* physical_type) {
  const char *n = nullptr, *m = nullptr, *t = nullptr;
  // The two integer outputs are written by the kernel through the caller's own pointers, while the
  // three texts are assigned only after success.
  if (!api_.QoTrainStationInfoExt(timetable, language, train, station, from, to, &n, &m, &t,
                                  type_bit, physical_type))
    return false;
  Assign(number, From(n));
  Assign(name, From(m));
  Assign(type, From(t));
  return true;
}

void BoundKernel::QoTrTypePhysInfo(int timetable, int language, int type, std::string* abbreviation,
                                   std::string* description) {
  // The table entry is passed as a function pointer, so QoTrTypeInfo and this method share one
  // decoding and one treatment of null texts.
  TypeTexts(api_.QoTrTypePhysInfo, timetable, language, type, abbreviation, description);
}

int BoundKernel::QoTrTypeCount(int timetable) { return api_.QoTrTypeCount(timetable); }

void BoundKernel::QoTrTypeInfo(int timetable, int language, int type, std::string* abbreviation,
                               std::string* description) {
  TypeTexts(api_.QoTrTypeInfo, timetable, language, type, abbreviation, description);
}

// The records are viewed in place, not copied, unlike the train numbers from QoLineTrains.
std::span<const ROUTE2_REC> BoundKernel::QoTrainRoute(int timetable, int train) {
  ROUTE2_REC* route = nullptr;
  int count = api_.QoTrainRoute(timetable, train, &route);
  if (count <= 0 || !route) return {};
  return {route, static_cast<size_t>(count)};
}

int BoundKernel::QoTrainRunsAlways(int timetable, int train) {
  return api_.QoTrainRunsAlways(timetable, train);
}

unsigned BoundKernel::QoTrType(int timetable, int train) { return api_.QoTrType(timetable, train); }

int BoundKernel::QoTrLine(int timetable, int train) { return api_.QoTrLine(timetable, train); }

std::string BoundKernel::QoLineDesc(int timetable, int language, int line) {
  return From(api_.QoLineDesc(timetable, language, line));
}

std::vector<int> BoundKernel::QoLineTrains(int timetable, unsigned mask) {
  int* trains = nullptr;
  int count = api_.QoLineTrains(timetable, mask, &trains);
  if (count <= 0 || !trains) return {};
  // Copies the numbers into a vector the caller owns, so later kernel calls cannot change them.
  return {trains, trains + count};
}

std::vector<LineDirection> BoundKernel::QoLineDirections(int timetable, unsigned mask, int train,
                                                         int day, int month, int year, int week) {
  int* counts = nullptr;
  int** stations = nullptr;
  unsigned char** ends = nullptr;
  int n = api_.QoLineDirections(timetable, mask, train, day, month, year, week, &counts, &stations,
                                &ends);
  std::vector<LineDirection> directions;
  if (n <= 0 || !counts || !stations) return directions;
  for (int d = 0; d < n; ++d) {
    // A direction is added even when its station array is null, so index d in the result is also
    // direction d in the kernel.
    LineDirection& direction = directions.emplace_back();
    // A negative count would put the end of the range before its start; as 0 it gives an empty
    // list.
    int count = std::max(counts[d], 0);
    if (stations[d]) direction.stations.assign(stations[d], stations[d] + count);
    // Without end marks, one 0 per station is filled in, so callers can walk stations and ends
    // with the same index.
    if (ends && ends[d])
      direction.ends.assign(ends[d], ends[d] + count);
    else
      direction.ends.assign(direction.stations.size(), 0);
  }
  return directions;
}

int BoundKernel::QoZJRStRemDist(int timetable, unsigned mask, int train, int language, int day,
                                int month, int year, int week, std::span<const int> stations,
                                StopRemarkDist* out) {
  size_t n = stations.size();
  // The three arrays must have one element per station before the call, because the kernel writes
  // into them through data(). With 5 stations each has 5 elements, and an element the kernel
  // leaves alone keeps -1, 1440 or 0. `out` is used without a test and must not be null.
  out->remarks.assign(n, -1);
  out->least.assign(n, 1440);
  out->greatest.assign(n, 0);
  out->letters.clear();
  out->texts.clear();
  const char* letters = nullptr;
  const char** texts = nullptr;
  int count = api_.QoZJRStRemDist(timetable, mask, train, language, day, month, year, week,
                                  stations.data(), static_cast<int>(n), out->remarks.data(),
                                  out->least.data(), out->greatest.data(), &letters, &texts);
  // A letter and a text are added in each round, so entry i of one belongs to entry i of the
  // other. A missing letter becomes a blank and a missing text goes in as an empty one, which
  // keeps the two in step.
  for (int i = 0; i < count; ++i) {
    out->letters += letters ? letters[i] : ' ';
    out->texts.push_back(From(texts && texts[i] ? texts[i] : ""));
  }
  return count;
}

int BoundKernel::QoZJRTimes(int timetable, unsigned mask, int train, int language, int day,
                            int month, int year, int week, std::span<const int> stations, int stop,
                            int remark_letter, ZjrTimes* out) {
  *out = {};
  // Both tables are indexed by group and then by hour: counts[g][h] is the number of records
  // behind hours[g][h].
  int** counts = nullptr;
  ZJRTIME_REC*** hours = nullptr;
  unsigned char* days = nullptr;
  int legend = 0, kind = 0;
  const char** codes = nullptr;
  const char** texts = nullptr;
  int groups =
      api_.QoZJRTimes(timetable, mask, train, language, day, month, year, week, stations.data(),
                      static_cast<int>(stations.size()), stop, remark_letter, &counts, &hours,
                      &days, &legend, &codes, &texts, &kind);
  for (int g = 0; g < groups; ++g) {
    ZjrGroup& group = out->groups.emplace_back();
    group.days = days ? days[g] : 0;
    // Each group gets 24 lists at once, so callers may index any hour from 0 to 23 even when the
    // kernel supplied no times.
    group.hours.resize(24);
    // Each level of the tables is tested before it is followed, and an hour with nothing keeps its
    // empty list. With counts[0][7] equal to 3, three records are copied into hours[7] of the
    // first group.
    for (int h = 0; h < 24 && counts && hours; ++h)
      if (counts[g] && hours[g] && hours[g][h] && counts[g][h] > 0)
        group.hours[h].assign(hours[g][h], hours[g][h] + counts[g][h]);
  }
  // Codes and texts grow together, with an empty text where one is missing, so both end up with
  // `legend` entries and share an index.
  for (int i = 0; i < legend; ++i) {
    out->legend_codes.push_back(From(codes && codes[i] ? codes[i] : ""));
    out->legend_texts.push_back(From(texts && texts[i] ? texts[i] : ""));
  }
  out->service_kind = kind;
  return groups;
}

int BoundKernel::QoZJRTimesLimits(int* from, int* until) {
  return api_.QoZJRTimesLimits(from, until);
}

int BoundKernel::QoFCLowDeck(int timetable, int role) { return api_.QoFCLowDeck(timetable, role); }

bool BoundKernel::QoTrainInfo(int timetable, int language, int train, std::string* number,
                              std::string* name, std::string* type) {
  const char *n = nullptr, *m = nullptr, *t = nullptr;
  // The call needs a place for this value, but it is not passed on; QoTrainStationInfoExt does
  // offer a type bit.
  int bit = 0;
  api_.QoTrainInfo(timetable, language, train, &n, &m, &t, &bit);
  // Success is judged by the pointers: the train counts as unknown only when all three texts are
  // null, and the outputs are then left alone.
  if (!n && !m && !t) return false;
  Assign(number, From(n));
  Assign(name, From(m));
  Assign(type, From(t));
  return true;
}

int BoundKernel::QoTrCount(int timetable) { return api_.QoTrCount(timetable); }

std::vector<unsigned> BoundKernel::QoTrTypes(int timetable) {
  const unsigned* types = api_.QoTrTypes(timetable);
  if (!types) return {};
  // The words lie in the file image, which keeps no alignment; the counted
  // array's header before them holds their count.
  const char* bytes = reinterpret_cast<const char*>(types);
  int32_t count = 0;
  // The count sits in the 4 bytes just before the first word. It is copied out byte by byte, since
  // reading it through an int pointer would require alignment. A count of 3 leads to three words,
  // 12 bytes, being copied below.
  std::memcpy(&count, bytes - 4, sizeof count);
  // A negative count gives an empty vector instead of a huge allocation.
  std::vector<unsigned> words(static_cast<size_t>(std::max(count, 0)));
  // An empty vector may have a null data(), which memcpy must not be given even for 0 bytes.
  if (!words.empty()) std::memcpy(words.data(), bytes, words.size() * sizeof(unsigned));
  return words;
}

int BoundKernel::QoSetInvalid(int timetable, int first_day) {
  return api_.QoSetInvalid(timetable, first_day);
}

int BoundKernel::QoSearchTrain(int timetable, int start, std::string_view text, int fold,
                               int type_mask, const int* list, int count) {
  return api_.QoSearchTrain(timetable, start, To(text).c_str(), fold, type_mask, list, count);
}

// The array comes back as the kernel's own pointer, with no copy and no conversion.
int BoundKernel::QoArrDepExt(int timetable, const int* from, int from_count, const int* to,
                             int to_count, int departures, unsigned mask1, unsigned mask2,
                             ARRDEP_REC** out) {
  return api_.QoArrDepExt(timetable, from, from_count, to, to_count, departures, mask1, mask2, out);
}

int BoundKernel::QoArrDepDate(int timetable, int departures, int day, int month, int year,
                              int count, ARRDEP_REC** entries) {
  // `entries` is a pointer to the caller's pointer, so the call is able to change it. Read it
  // again afterwards instead of using a saved copy; the same holds for QoArrDepReduce.
  return api_.QoArrDepDate(timetable, departures, day, month, year, count, entries);
}

int BoundKernel::QoArrDepReduce(int timetable, int departures, int list, int item, int count,
                                ARRDEP_REC** entries) {
  return api_.QoArrDepReduce(timetable, departures, list, item, count, entries);
}

int BoundKernel::QoTrRem1Count(int timetable, int train) {
  return api_.QoTrRem1Count(timetable, train);
}

bool BoundKernel::QoTrRem1ProcessExt(int timetable, int language, int train, int from, int to,
                                     int date, int i, int flags, std::string* text, bool* essential,
                                     std::string* code) {
  // `flag` is the kernel's integer behind `essential`: 0 becomes false and anything else true.
  int flag = 0;
  // `control` only gives the kernel somewhere to write; its text is not handed to the caller.
  const char *c = nullptr, *control = nullptr;
  const char* found = api_.QoTrRem1ProcessExt(timetable, language, train, from, to, date, i, flags,
                                              &flag, &c, &control);
  if (!found) return false;
  // The remark itself can hold markers and keeps their control bytes, while the code below goes
  // through From and does not.
  Assign(text, FromMarked(found));
  if (essential) *essential = flag != 0;
  Assign(code, From(c));
  return true;
}

int BoundKernel::QoTrRem2Count(int timetable, int train) {
  return api_.QoTrRem2Count(timetable, train);
}

std::string BoundKernel::QoTrRem2(int timetable, int language, int train, int i, int day_offset) {
  // Goes through FromMarked for the same reason as QoTrRem1ProcessExt, and so does
  // QoGetConnDateRem. The final 0 is fixed and not open to callers.
  return FromMarked(api_.QoTrRem2(timetable, language, train, i, day_offset, 0));
}

int BoundKernel::QoTrOwnerExt(int timetable, int train, int from, int to, int date,
                              std::vector<TrainOwner>* owners) {
  const int* found = nullptr;
  const char* const* sections = nullptr;
  int count = api_.QoTrOwnerExt(timetable, train, from, to, date, &found, &sections);
  if (owners) {
    owners->clear();
    // Each owner is paired with the section text at the same index. Without a section table the
    // owners are still listed, each with an empty text.
    for (int k = 0; k < count && found; ++k)
      owners->push_back({found[k], sections ? From(sections[k]) : std::string()});
  }
  return count;
}

std::string BoundKernel::QoOwnerDescProcess(int timetable, int language, int owner) {
  return From(api_.QoOwnerDescProcess(timetable, language, owner));
}

int BoundKernel::QoMapTrainDate(int timetable, int train, int station, int day, int month, int year,
                                int departure) {
  return api_.QoMapTrainDate(timetable, train, station, day, month, year, departure);
}

int BoundKernel::QoGetLinkDistExt(int timetable_a, int station_a, int timetable_b, int station_b,
                                  int barrier_free) {
  return api_.QoGetLinkDistExt(timetable_a, station_a, timetable_b, station_b, barrier_free);
}

// The kernel's pointer is passed on as it is, so a write through it changes the very record the
// kernel returned, not a copy.
CONNPARMS_REC* BoundKernel::QoGetConnectionParms() { return api_.QoGetConnectionParms(); }

CONNPARMSLIMITS_REC BoundKernel::QoGetConnectionParmsLimits() {
  // The limits are returned by value, so the caller holds a snapshot that does not follow later
  // changes in the kernel.
  return *api_.QoGetConnectionParmsLimits();
}

CONNPARMS_REC* BoundKernel::QoCopyConnectionParms(CONNPARMS_REC* dest,
                                                  const CONNPARMS_REC* source) {
  return api_.QoCopyConnectionParms(dest, source);
}

void BoundKernel::QoFreeConnectionParms(CONNPARMS_REC* parms) { api_.QoFreeConnectionParms(parms); }

bool BoundKernel::QoParmsEqual(const CONNPARMS_REC* a, const CONNPARMS_REC* b) {
  return api_.QoParmsEqual(a, b) != 0;
}

int BoundKernel::QoChangeTypePenalSupported(int timetable) {
  return api_.QoChangeTypePenalSupported(timetable);
}
int BoundKernel::QoPassViaSupported(int timetable) { return api_.QoPassViaSupported(timetable); }
int BoundKernel::QoGetOwnersCount(int timetable) { return api_.QoGetOwnersCount(timetable); }
int BoundKernel::QoHasLineRem(int timetable) { return api_.QoHasLineRem(timetable); }

int BoundKernel::QoGetDefaultMinTimeExt(int timetable, int station, int minute) {
  return api_.QoGetDefaultMinTimeExt(timetable, station, minute);
}

int BoundKernel::QoSetConnectionParms(const CONNPARMS_REC* parms) {
  return api_.QoSetConnectionParms(parms);
}

int BoundKernel::QoLowDeckConnAvail() { return api_.QoLowDeckConnAvail(); }

int BoundKernel::QoGetPrefereTrains(int* offered) { return api_.QoGetPrefereTrains(offered); }

void BoundKernel::QoGetDateRemOptions(int* from_base_day, int* limit, int* max_days) {
  api_.QoGetDateRemOptions(from_base_day, limit, max_days);
}

// DateRemarkPage::Apply does not look at this result; it reads the options back to find out
// whether the kernel took them.
int BoundKernel::QoSetDateRemOptions(int from_base_day, int limit, int max_days) {
  return api_.QoSetDateRemOptions(from_base_day, limit, max_days);
}

void BoundKernel::QoSetConnHandle(void** handle) { api_.QoSetConnHandle(handle); }

void BoundKernel::QoDeleteConnection(void* handle, int connection) {
  api_.QoDeleteConnection(handle, connection);
}

std::string BoundKernel::QoGetConnDateRem(void* handle, int connection, char language) {
  return FromMarked(api_.QoGetConnDateRem(handle, connection, language));
}

// Each of the groups from, to and via is three parallel arrays under one count, so the arrays of a
// group must be equally long. The raw call takes one more argument at its end, which is always
// null here.
int BoundKernel::QoConnection(const int* from_items, const int* from_lists,
                              const int* from_timetables, int from_count, const int* to_items,
                              const int* to_lists, const int* to_timetables, int to_count,
                              const int* via_items, const int* via_lists, const int* via_timetables,
                              int via_count, int time, int day, int month, int year,
                              int changes_allowed, int by_departure, const int* masks, int* count) {
  return api_.QoConnection(from_items, from_lists, from_timetables, from_count, to_items, to_lists,
                           to_timetables, to_count, via_items, via_lists, via_timetables, via_count,
                           time, day, month, year, changes_allowed, by_departure, masks, count,
                           nullptr);
}

int BoundKernel::QoNextConnection(int earlier, int* first, int* count) {
  return api_.QoNextConnection(earlier, first, count, nullptr);
}

void* BoundKernel::QoGetConnHandle() { return api_.QoGetConnHandle(); }

int BoundKernel::QoGetConnCount(void* handle) { return api_.QoGetConnCount(handle); }

bool BoundKernel::QoGetConnection(void* handle, int connection, CONNHEAD_REC* head,
                                  std::vector<CONNLEG_REC>* legs) {
  const unsigned char* buffer = api_.QoGetConnection(handle, connection);
  if (!buffer) return false;
  // The buffer is bytes: the records are copied out, never read in place.
  CONNHEAD_REC read;
  std::memcpy(&read, buffer, sizeof read);
  if (head) *head = read;
  if (legs) {
    // The legs follow the head without a gap, so leg k starts at sizeof(CONNHEAD_REC) + k *
    // sizeof(CONNLEG_REC). With 2 legs the second begins one leg record after the first. Resizing
    // also drops legs left from an earlier call, and a negative number gives none.
    legs->resize(static_cast<size_t>(std::max(read.legs, 0)));
    for (size_t k = 0; k < legs->size(); ++k)
      std::memcpy(&(*legs)[k], buffer + sizeof read + k * sizeof(CONNLEG_REC), sizeof(CONNLEG_REC));
  }
  return true;
}

std::span<const int> BoundKernel::QoGetConnChangeTime(void* handle, int connection, int leg,
                                                      int before, int after) {
  const int* times = nullptr;
  // The raw call expects the output pointer between `leg` and `before`, an order that differs from
  // this method's parameters.
  int count = api_.QoGetConnChangeTime(handle, connection, leg, &times, before, after);
  if (count <= 0 || !times) return {};
  return {times, static_cast<size_t>(count)};
}

int BoundKernel::QoGetPriceExt2(void* handle, int connection, char language, int option,
                                std::vector<FareLine>* lines, std::vector<FareSection>* sections,
                                int category) {
  PRICEDESC_REC* found_lines = nullptr;
  SECTION_REC* found_sections = nullptr;
  // The counts start at 0, so lists the kernel does not fill come out empty. They are read
  // whatever the status is, and the status is returned for the caller to judge.
  int line_count = 0, section_count = 0;
  int status = api_.QoGetPriceExt2(handle, connection, language, option, &found_lines, &line_count,
                                   &found_sections, &section_count, category);
  // Each text ends at its field's end even when the kernel filled it whole.
  auto text = [this](const char* field, size_t size) {
    // strnlen stops at the first zero or at the field's end, and the std::string then adds the
    // terminator that From relies on. A 16-byte field filled to the last byte yields 16 bytes and
    // no read past it.
    return From(std::string(field, strnlen(field, size)).c_str());
  };
  // One conversion serves both the overall lines and the lines inside sections, so a new field
  // needs adding only here.
  auto line_of = [&](PRICEDESC_REC const& rec) {
    return FareLine{rec.price,
                    text(rec.price_text, sizeof rec.price_text),
                    text(rec.rule, sizeof rec.rule),
                    text(rec.measure, sizeof rec.measure),
                    rec.flag,
                    rec.mark};
  };
  if (lines) {
    lines->clear();
    for (int i = 0; i < line_count && found_lines; ++i) lines->push_back(line_of(found_lines[i]));
  }
  if (sections) {
    sections->clear();
    for (int i = 0; i < section_count && found_sections; ++i) {
      SECTION_REC const& rec = found_sections[i];
      FareSection section{
          rec.from_timetable, rec.from_station, rec.to_timetable, rec.to_station, {}};
      // The lines lie in a fixed array inside the record, so the count is held between 0 and that
      // array's size. A larger count is cut off instead of reading beyond the record.
      int count = std::clamp(rec.count, 0, static_cast<int>(std::size(rec.lines)));
      for (int k = 0; k < count; ++k) section.lines.push_back(line_of(rec.lines[k]));
      // The finished section is moved, so its lines and their strings are not copied again.
      sections->push_back(std::move(section));
    }
  }
  return status;
}

// An empty span stands alike for a null list and for a count of 0 or less. The numbers stay in the
// kernel's memory.
std::span<const int> BoundKernel::QoGetOpp() {
  const int* list = nullptr;
  int count = api_.QoGetOpp(&list);
  if (count <= 0 || !list) return {};
  return {list, static_cast<size_t>(count)};
}

int BoundKernel::QoConnectionExt2(const int* from_items, const int* from_lists,
                                  const int* from_timetables, int from_count, const int* to_items,
                                  const int* to_lists, const int* to_timetables, int to_count,
                                  const int* via_items, const int* via_lists,
                                  const int* via_timetables, int via_count, const int* change_items,
                                  const int* change_lists, const int* change_timetables,
                                  int change_count, int time, int day, int month, int year,
                                  int changes_allowed, int by_departure, const int* masks,
                                  int* count) {
  // Works like QoConnection with a fourth group, the change places, again three arrays under one
  // count. In the raw call a further pointer follows the timetables of the from and to groups, but
  // not those of via and change; both are passed as null, as is the last argument.
  return api_.QoConnectionExt2(from_items, from_lists, from_timetables, nullptr, from_count,
                               to_items, to_lists, to_timetables, nullptr, to_count, via_items,
                               via_lists, via_timetables, via_count, change_items, change_lists,
                               change_timetables, change_count, time, day, month, year,
                               changes_allowed, by_departure, masks, count, nullptr);
}

void BoundKernel::QoSearchAllowed(int* earlier, int* later) {
  api_.QoSearchAllowed(earlier, later);
}

SEARCHPROGRESS_REC* BoundKernel::QoGetSearchProgress() { return api_.QoGetSearchProgress(); }

void BoundKernel::QoStopSearch() { api_.QoStopSearch(); }

void BoundKernel::QoGetConnTimeRange(void* handle, int* earliest, int* latest) {
  api_.QoGetConnTimeRange(handle, earliest, latest);
}

int BoundKernel::QoGetConnChanges(void* handle, int connection, int mode,
                                  std::vector<int>* timetables, std::vector<int>* stations) {
  const int *t = nullptr, *s = nullptr;
  int count = api_.QoGetConnChanges(handle, connection, mode, &t, &s);
  // The count is raised to 0 before it is used, so `t + count` never points before `t`. The caller
  // gets this corrected number, unlike in QoFCConn, where a negative count is passed on.
  count = std::max(count, 0);
  // With a null array both ends of the range are null, which assigns an empty list. The vector is
  // then shorter than the returned count, so go by its size.
  if (timetables) timetables->assign(t, t ? t + count : t);
  if (stations) stations->assign(s, s ? s + count : s);
  return count;
}

int BoundKernel::QoGetLevelVia(void* handle, int connection, int leg) {
  return api_.QoGetLevelVia(handle, connection, leg);
}

int BoundKernel::QoSetConnChangeStation(void* handle, int connection, int leg, int station) {
  return api_.QoSetConnChangeStation(handle, connection, leg, station);
}

int BoundKernel::QoMapStation(int timetable, int station, int* list) {
  return api_.QoMapStation(timetable, station, list);
}

}  // namespace vemo
