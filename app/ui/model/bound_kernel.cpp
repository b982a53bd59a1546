/*
 * Forwards calls to the kernel's function table in api_ and turns its C results into C++ ones.
 * Text goes in through To and comes out through From, apart from a few fields that are copied raw
 * or decoded as Windows-1250. Vectors and strings are the caller's own copies, but spans and
 * returned pointers still refer to the kernel's memory, and how long they last is the kernel's
 * matter. Where a method returns bool or an optional, a failed call leaves the output strings
 * untouched.
 */
#include "ui/model/bound_kernel.h"

namespace vemo {
namespace {

Dmy ToDmy(DMY_REC const& rec) { return {rec.day, rec.month, rec.year}; }

// Lets a caller pass null for a text it does not want. The value is converted before this is
// called, so leaving it out saves no work.
void Assign(std::string* out, std::string value) {
  if (out) *out = std::move(value);
}

}  // namespace

int BoundKernel::QoError() { return api_.QoError(); }

std::string BoundKernel::QoErrorText(int code, char language) {
  return From(api_.QoErrorText(code, language));
}

int BoundKernel::QoQoCount() { return api_.QoQoCount(); }

std::optional<TimetableInfo> BoundKernel::QoQoInfo(int timetable) {
  // Everything wanted is copied out of the kernel's record, so the result stays good whatever
  // happens to the record later.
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
  // The letters are taken by count and need no closing zero. A negative count must become 0 first,
  // as -1 converted to an unsigned length would be enormous.
  if (rec->letters) info.letters.assign(rec->letters, std::max(rec->language_count, 0));
  // A null name array ends the loop at once, leaving the names empty while the other fields are
  // still filled.
  for (int i = 0; i < rec->language_count && rec->names; ++i)
    info.names.push_back(From(rec->names[i]));
  info.station_count = rec->station_count;
  info.train_count = rec->train_count;
  info.has_change_times = rec->has_change_times != 0;
  return info;
}

int BoundKernel::QoTrCategory(int timetable, int* area) {
  return api_.QoTrCategory(timetable, area);
}

int BoundKernel::QoGetLangIndex(int timetable, char letter) {
  return api_.QoGetLangIndex(timetable, letter);
}

std::string BoundKernel::QoStName(int timetable, int station) {
  return From(api_.QoStName(timetable, station));
}

int BoundKernel::QoStKey(int timetable, int station) { return api_.QoStKey(timetable, station); }

int BoundKernel::QoSearchVirtList(int timetable, int language, int type, std::string_view name) {
  std::string text = To(name);
  // A type above 0 sends null in place of the name, so the name matters only for type 0 or below.
  // The local string keeps the characters alive during the call.
  return api_.QoSearchVirtList(timetable, language, type, type > 0 ? nullptr : text.c_str());
}

bool BoundKernel::QoVirtListInfo(int timetable, int list, int language, int* type, int* count,
                                 std::string* name) {
  const char* text = nullptr;
  // The kernel gets a null slot when the caller wants no name. The type and count pointers go
  // through as they are, without the null check that Assign makes for the name.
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
  // The temporary string lives until the end of the whole expression, so its pointer holds for the
  // length of the call.
  return api_.QoSearchStation2(timetable, list, language, key, To(text).c_str());
}

int BoundKernel::QoMapVirtListItem2(int timetable, int list, int item, int target_timetable,
                                    int* target_list) {
  return api_.QoMapVirtListItem2(timetable, list, item, target_timetable, target_list);
}

int BoundKernel::QoGetRegMode() { return api_.QoGetRegMode(); }
int BoundKernel::QoSetRegMode(int mode) { return api_.QoSetRegMode(mode); }

int BoundKernel::QoGlobalLists(const int* mask, char language, std::vector<GlobalList>* lists,
                               int* default_type) {
  int* types = nullptr;
  char** names = nullptr;
  int count = api_.QoGlobalLists(mask, language, &types, &names, default_type);
  if (lists) {
    lists->clear();
    // The two arrays run in parallel, and if either is null the list stays empty. The kernel's
    // count is returned all the same, so a caller should loop over the list's own size and not
    // over the result.
    for (int i = 0; i < count && types && names; ++i) lists->push_back({types[i], From(names[i])});
  }
  return count;
}

bool BoundKernel::QoInitGlobalSearch(const int* mask, int type, char language,
                                     std::string_view text) {
  // QoGlobalSearch takes nothing but a place to fill, so the mask, type, language and text have to
  // be given here before it is called.
  return api_.QoInitGlobalSearch(mask, type, language, To(text).c_str(), 1) != 0;
}

bool BoundKernel::QoGlobalSearch(Place* place) { return api_.QoGlobalSearch(place) != 0; }

int BoundKernel::QoGlobalIndex(const int* mask, int type, char language, const Place** entries,
                               const uint8_t** categories) {
  // A Place** does not convert to a const Place**, so locals receive the pointers and const is
  // added on the way out. The entries are not copied; the returned count is the number the kernel
  // reports for them.
  Place* found = nullptr;
  unsigned char* kinds = nullptr;
  int count = api_.QoGlobalIndex(mask, type, language, &found, categories ? &kinds : nullptr);
  if (entries) *entries = found;
  if (categories) *categories = kinds;
  return count;
}

int BoundKernel::QoObjectStations(int timetable, int list, int item, const int* mask,
                                  std::vector<ObjectStation>* stations) {
  const int *timetables = nullptr, *found = nullptr, *minutes = nullptr;
  int count = api_.QoObjectStations(timetable, list, item, mask, &timetables, &found, &minutes);
  if (stations) {
    stations->clear();
    // The minutes are optional: when that array is null each station gets 0. Without the
    // timetables or the stations the list stays empty, though the count is still returned.
    for (int i = 0; i < count && timetables && found; ++i)
      stations->push_back({timetables[i], found[i], minutes ? minutes[i] : 0});
  }
  return count;
}

const uint8_t* BoundKernel::QoStationsFromVL(int timetable, int item, int list, int target,
                                             unsigned type_mask) {
  // Here and in QoStationsToVL the item comes before the list, the reverse of QoObjectStations.
  // All are plain ints, so swapped arguments would compile unnoticed.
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
  // The letters are copied byte for byte, not through From. A null pointer or a negative count
  // gives an empty string, while the result remains the kernel's own number.
  if (letters) letters->assign(found ? found : "", found ? std::max(count, 0) : 0);
  return count;
}

void BoundKernel::QoFCEnable(int timetable, std::string_view letters) {
  std::string bytes(letters);
  // The bytes travel with their length and are not converted. An empty set goes as length 0 with a
  // null pointer.
  api_.QoFCEnable(timetable, static_cast<int>(bytes.size()),
                  bytes.empty() ? nullptr : bytes.data());
}

std::span<const uint8_t> BoundKernel::QoFCStation(int timetable, int station) {
  const unsigned char* list = nullptr;
  int count = api_.QoFCStation(timetable, station, &list);
  // A count of 0 or less, or a null pointer, gives an empty span; a negative count cast to size_t
  // would otherwise claim a huge range. The bytes are not copied, so a caller that keeps them must
  // do so itself.
  if (count <= 0 || !list) return {};
  return {list, static_cast<size_t>(count)};
}

std::span<const uint8_t> BoundKernel::QoFCTrainExt(int timetable, int train, int from, int to,
                                                   int day) {
  const unsigned char* list = nullptr;
  // The count and pointer follow the same rule as in QoFCStation: nothing usable means an empty
  // span, and no failure is reported apart from that.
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
  if (!api_.QoFCValueExt(timetable, train, code, language, &n, &s, &d)) return false;
  Assign(name, From(n));
  // The symbols are the font's own characters, stored as they are: decoded
  // byte for byte, never through the text mode.
  Assign(symbols, Cp1250ToUtf8(s ? s : ""));
  Assign(description, From(d));
  return true;
}

bool BoundKernel::QoTrStRemExt(int timetable, int language, int train, int station, int n,
                               std::string* code, std::string* text) {
  const char *c = nullptr, *t = nullptr;
  // The code and the text are set together or not at all, so after false both still hold what the
  // caller had in them.
  if (!api_.QoTrStRemExt(timetable, language, train, station, n, &c, &t)) return false;
  Assign(code, From(c));
  Assign(text, From(t));
  return true;
}

bool BoundKernel::QoStRemType(int timetable, int station, std::string_view type, std::string* text,
                              std::string* second) {
  std::string tag = To(type);
  const char *t = nullptr, *s = nullptr;
  // An empty type is sent as null rather than as an empty string. The tag is a named local because
  // the pointer is taken from it inside the call's arguments.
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
  // The three texts may be declined with null through Assign, but type_bit and physical_type go
  // straight to the kernel.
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
  // Success is not reported here. The pointers start as null, so whatever the kernel leaves unset
  // comes out as an empty string, and earlier contents of the outputs are overwritten.
  const char *a = nullptr, *d = nullptr;
  api_.QoTrTypePhysInfo(timetable, language, type, &a, &d);
  // These two come in Windows-1250 whatever the text mode.
  Assign(abbreviation, Cp1250ToUtf8(a ? a : ""));
  Assign(description, Cp1250ToUtf8(d ? d : ""));
}

int BoundKernel::QoTrTypeCount(int timetable) { return api_.QoTrTypeCount(timetable); }

std::span<const ROUTE2_REC> BoundKernel::QoTrainRoute(int timetable, int train) {
  ROUTE2_REC* route = nullptr;
  int count = api_.QoTrainRoute(timetable, train, &route);
  // The route is a view of the kernel's records, read-only to the caller, and empty when the count
  // is not positive or no array came back.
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

int BoundKernel::QoTrRem1Count(int timetable, int train) {
  return api_.QoTrRem1Count(timetable, train);
}

bool BoundKernel::QoTrRem1ProcessExt(int timetable, int language, int train, int from, int to,
                                     int date, int i, int flags, std::string* text, bool* essential,
                                     std::string* code) {
  int flag = 0;
  const char *c = nullptr, *control = nullptr;
  const char* found = api_.QoTrRem1ProcessExt(timetable, language, train, from, to, date, i, flags,
                                              &flag, &c, &control);
  // The returned text is itself the sign of success: null means no remark was produced, and text,
  // essential and code keep their old values.
  if (!found) return false;
  Assign(text, From(found));
  if (essential) *essential = flag != 0;
  Assign(code, From(c));
  return true;
}

int BoundKernel::QoTrRem2Count(int timetable, int train) {
  return api_.QoTrRem2Count(timetable, train);
}

std::string BoundKernel::QoTrRem2(int timetable, int language, int train, int i, int day_offset) {
  return From(api_.QoTrRem2(timetable, language, train, i, day_offset, 0));
}

int BoundKernel::QoTrOwnerExt(int timetable, int train, int from, int to, int date,
                              std::vector<TrainOwner>* owners) {
  const int* found = nullptr;
  const char* const* sections = nullptr;
  int count = api_.QoTrOwnerExt(timetable, train, from, to, date, &found, &sections);
  if (owners) {
    owners->clear();
    // A missing sections array still yields the owners, each with an empty section text. A missing
    // owner array yields none, even when the returned count is, say, 2.
    for (int k = 0; k < count && found; ++k)
      owners->push_back({found[k], sections ? From(sections[k]) : std::string()});
  }
  return count;
}

std::string BoundKernel::QoOwnerDescProcess(int timetable, int language, int owner) {
  return From(api_.QoOwnerDescProcess(timetable, language, owner));
}

CONNPARMS_REC* BoundKernel::QoGetConnectionParms() { return api_.QoGetConnectionParms(); }

CONNPARMSLIMITS_REC BoundKernel::QoGetConnectionParmsLimits() {
  // The limits are copied out by value, so the caller holds a snapshot, whereas
  // QoGetConnectionParms hands out the kernel's pointer. The pointer is dereferenced unchecked and
  // must not be null.
  return *api_.QoGetConnectionParmsLimits();
}

CONNPARMS_REC* BoundKernel::QoCopyConnectionParms(CONNPARMS_REC* dest,
                                                  const CONNPARMS_REC* source) {
  return api_.QoCopyConnectionParms(dest, source);
}

// Memory the kernel allocated has to go back through the kernel, since delete or free here could
// belong to a different allocator.
void BoundKernel::QoFreeConnectionParms(CONNPARMS_REC* parms) { api_.QoFreeConnectionParms(parms); }

bool BoundKernel::QoParmsEqual(const CONNPARMS_REC* a, const CONNPARMS_REC* b) {
  return api_.QoParmsEqual(a, b) != 0;
}

// The answer stays an int, as in the three queries that follow, so the caller sees the kernel's
// exact value and not just yes or no.
int BoundKernel::QoChangeTypePenalSupported(int timetable) {
  return api_.QoChangeTypePenalSupported(timetable);
}
int BoundKernel::QoPassViaSupported(int timetable) { return api_.QoPassViaSupported(timetable); }
int BoundKernel::QoGetOwnersCount(int timetable) { return api_.QoGetOwnersCount(timetable); }
int BoundKernel::QoHasLineRem(int timetable) { return api_.QoHasLineRem(timetable); }

int BoundKernel::QoGetDefaultMinTimeExt(int timetable, int station, int minute) {
  return api_.QoGetDefaultMinTimeExt(timetable, station, minute);
}

// This takes the address of a handle, while QoDeleteConnection and QoGetConnDateRem take the
// handle itself. Since void** converts to void*, mixing them up would compile.
void BoundKernel::QoSetConnHandle(void** handle) { api_.QoSetConnHandle(handle); }

void BoundKernel::QoDeleteConnection(void* handle, int connection) {
  api_.QoDeleteConnection(handle, connection);
}

std::string BoundKernel::QoGetConnDateRem(void* handle, int connection, char language) {
  // The text is returned as a string of its own, so it can still be used after the connection has
  // been deleted.
  return From(api_.QoGetConnDateRem(handle, connection, language));
}

}  // namespace vemo
