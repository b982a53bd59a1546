#pragma once
// A kernel in memory for the windows' model tests: timetables with kind,
// area and languages; stations with keys; virtual lists with ids, items,
// keys, names per language and region parts; name-ordered global search
// and index; service codes and notes; train texts; search parameters with
// per-timetable arrays. It follows the exports' contracts as far as the
// models rely on them, sets the same error codes, and counts every call so
// that a test can tell what a model asked.
#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ui/model/kernel.h"

namespace vemo::test {

struct FakeItem {
  int key = 0;
  std::vector<std::string> names;  // per data language; a missing one falls back to the first
  std::string region;              // shown in region display modes 1 and 3
  std::vector<int> stations;
  std::vector<int> minutes;  // per station, minutes within the place; empty: 0
};

struct FakeList {
  int type = 1;
  std::vector<std::string> names;  // per data language
  std::vector<FakeItem> items;
};

struct FakeCode {
  std::string name, symbols;
  std::vector<std::string> descriptions;  // per data language
};

struct FakeNote {
  int train = 0, station = 0;
  std::string code;
  std::vector<std::string> texts;  // per data language
};

// A general remark of a train; `from`/`to` limit it to the journeys that
// share a stretch of the route between those stops (-1 open).
struct FakeRemark {
  std::vector<std::string> texts;  // per data language
  bool essential = false;
  std::string code;  // "L", "R", "r" or ""
  int from_stop = -1, to_stop = -1;
};

struct FakeOwner {
  int owner = 0;
  std::string section;
};

struct FakeTrain {
  std::string number, name, type;
  int physical = -1;
  std::vector<uint8_t> codes;
  std::vector<ROUTE2_REC> route{};
  unsigned type_word = 0;
  bool runs_always = true;
  int line = -1;
  std::vector<FakeRemark> remarks{};
  std::vector<std::vector<std::string>> day_remarks{};  // each per data language
  std::vector<FakeOwner> owners{};
  int type_index = 0;  // the train-type index QoTrainStationInfoExt gives
  // Codes the train carries only on a stretch and its first day, keyed as
  // QoFCTrainExt is asked (from station, to station, day); else `codes`.
  std::map<std::array<int, 3>, std::vector<uint8_t>> codes_on{};
};

// A found connection as a fake search handle holds it.
struct FakeConnection {
  CONNHEAD_REC head{};
  std::vector<CONNLEG_REC> legs;
};

// What pricing one connection in one fare category gives.
struct FakeFare {
  int status = 2;
  std::vector<FareLine> lines;
  std::vector<FareSection> sections;
  std::vector<int> marked_legs;  // what QoGetOpp tells after it
};

struct FakeTimetable {
  int id = 1, kind = 1, area = 0;
  std::string letters = "C";
  std::vector<std::string> names{"Jizdni rad"};
  Dmy first_day{1, 1, 2026}, last_day{31, 12, 2026};
  Dmy created{1, 12, 2025};
  int type_count = 3;
  // Per type its name ("Type 1", "Type 2" ... where none is given).
  std::vector<std::string> type_names;
  int region_count = 0;
  bool penalty_table = false;
  bool has_distances = false;
  std::string filter_letters;  // letters of the connection filter

  std::vector<std::string> stations;
  std::vector<int> station_keys;
  std::vector<FakeList> lists;
  std::vector<FakeCode> codes;
  std::map<int, std::vector<uint8_t>> station_codes;
  std::vector<FakeTrain> trains;
  std::map<std::pair<int, int>, std::vector<uint8_t>> train_station_codes;
  std::vector<FakeNote> notes;
  std::map<int, std::string> station_remarks;  // "{I}text|explanation{Z}zone"
  std::map<int, std::string> zones;
  std::vector<std::pair<std::string, std::string>> physical_types;
  std::map<int, int> default_min_times;          // per station
  std::vector<std::vector<std::string>> lines;   // descriptions per data language
  std::vector<std::vector<std::string>> owners;  // display texts per data language
};

class FakeKernel : public IKernel {
 public:
  FakeKernel();
  ~FakeKernel() override;

  // Building the data. Each returns the index of what it added.
  int AddTimetable(FakeTimetable timetable);
  int AddStation(int timetable, std::string name, int key);
  int AddList(int timetable, int type, std::vector<std::string> names);
  int AddItem(int timetable, int list, FakeItem item);
  FakeTimetable& timetable(int index) { return timetables_[index]; }

  // How often each method was called, by export name.
  int calls(std::string const& name) const;
  void ResetCalls() { calls_.clear(); }
  // The handles given back with QoSetConnHandle, and the (handle, index)
  // pairs of QoDeleteConnection.
  std::vector<void*> const& handles_given_back() const { return handles_given_back_; }
  std::vector<std::pair<void*, int>> const& deleted_connections() const {
    return deleted_connections_;
  }
  // The filter letters per timetable as QoFCEnable set them last.
  std::map<int, std::string> const& enabled_filters() const { return enabled_filters_; }
  // The kernel's parameters, which QoGetConnectionParms hands out and
  // QoSetConnectionParms replaces.
  CONNPARMS_REC& current_parms() { return current_; }
  // What the kernel offers: low-floor data, the choice of preferring
  // trains, a city linked to another timetable's town.
  void SetOffers(bool low_deck, bool prefer_trains, bool linked_city) {
    low_deck_ = low_deck;
    prefer_offered_ = prefer_trains;
    linked_city_ = linked_city;
  }
  // The day-remark options: from the base day, limit, days.
  std::array<int, 3>& date_rem_options() { return date_rem_; }
  // Bytes QoStationsFromVL / QoStationsToVL hand out (one per target item);
  // all 1 when not set.
  void SetReach(std::vector<uint8_t> bytes) { reach_ = std::move(bytes); }
  // What QoGetConnDateRem says of (handle, connection).
  void SetConnDateRem(void* handle, int connection, std::string text) {
    conn_date_rems_[{handle, connection}] = std::move(text);
  }

  // Found connections. A handle the fake made: QoGetConnHandle detaches the
  // current one, QoSetConnHandle makes one current again, QoDeleteConnection
  // removes from it.
  void* NewHandle(std::vector<FakeConnection> connections);
  // What the next QoConnection finds, and what the next QoNextConnection
  // makes of the current handle's list (with the first new one).
  void SetSearchResult(std::vector<FakeConnection> found) { search_result_ = std::move(found); }
  void SetNextResult(std::vector<FakeConnection> merged, int first) {
    next_result_ = std::move(merged);
    next_first_ = first;
  }
  // Keyed by connection ID: its fare per category, its change times per leg.
  void SetFare(int id, int category, FakeFare fare) { fares_[{id, category}] = std::move(fare); }
  void SetChangeTimes(int id, int leg, std::vector<int> times) {
    change_times_[{id, leg}] = std::move(times);
  }
  void SetLinkMinutes(int timetable_a, int station_a, int timetable_b, int station_b, int minutes) {
    link_minutes_[{timetable_a, station_a, timetable_b, station_b}] = minutes;
  }
  // QoMapTrainDate gives `dated` for the train (else the train itself).
  void SetDatedTrain(int timetable, int train, int dated) { dated_[{timetable, train}] = dated; }
  // The arguments of every QoMapTrainDate after the timetable and train:
  // station, day, month, year.
  std::vector<std::array<int, 4>> const& map_train_date_calls() const { return map_calls_; }
  // The day of every QoFCTrainExt, and the connection and category of
  // every QoGetPriceExt2.
  std::vector<int> const& train_code_days() const { return code_days_; }
  std::vector<std::pair<int, int>> const& price_calls() const { return price_calls_; }

  // The search calls as they came: QoConnection, QoConnectionExt2 and
  // QoNextConnection with what they were given.
  struct SearchCall {
    std::string name;
    int via_count = 0, change_count = 0, time = 0, day = 0, month = 0, year = 0;
    int changes_allowed = 0, by_departure = 0, earlier = 0;
    std::vector<int> change_items;
    std::vector<int> masks;  // the type mask per loaded timetable
  };
  std::vector<SearchCall> const& search_calls() const { return search_calls_; }
  // Run inside every search call before it answers (a test blocks there).
  void SetSearchHook(std::function<void()> hook) { search_hook_ = std::move(hook); }
  // The next call of that export sets the error (once).
  void SetErrorOn(std::string call, int code) {
    error_on_ = std::move(call);
    error_on_code_ = code;
  }
  void SetSearchAllowed(int earlier, int later) {
    earlier_allowed_ = earlier;
    later_allowed_ = later;
  }
  // The record the progress calls hand out; stop requests so far.
  SEARCHPROGRESS_REC& progress() { return progress_; }
  int stop_requests() const { return stop_requests_.load(); }
  void SetTimeRange(int earliest, int latest) { time_range_ = {earliest, latest}; }
  // Keyed by connection ID: its change points, and the via level per leg.
  void SetConnChanges(int id, std::vector<int> timetables, std::vector<int> stations) {
    conn_changes_[id] = {std::move(timetables), std::move(stations)};
  }
  void SetLevelVia(int id, int leg, int level) { level_via_[{id, leg}] = level; }
  // QoMapStation of the station gives that item of that list.
  void SetMappedStation(int timetable, int station, int item, int list) {
    mapped_stations_[{timetable, station}] = {item, list};
  }
  // The (connection, leg, station) of every QoSetConnChangeStation.
  std::vector<std::array<int, 3>> const& change_station_calls() const {
    return change_station_calls_;
  }

  int QoError() override;
  std::string QoErrorText(int code, char language) override;
  std::string QoVer() override;
  // Remark and day-remark texts write a mark as "[c]"; the fake frames it
  // as the kernel does: in the second marker pair when it is set, else in
  // the first, else bare.
  void QoFCMarks(std::string_view open1, std::string_view close1, std::string_view open2,
                 std::string_view close2) override;
  std::array<std::string, 4> const& markers() const { return markers_; }
  int QoQoCount() override;
  std::optional<TimetableInfo> QoQoInfo(int timetable) override;
  int QoTrCategory(int timetable, int* area) override;
  int QoGetLangIndex(int timetable, char letter) override;
  int QoHasLinkedCity() override;
  std::string QoStName(int timetable, int station) override;
  int QoStKey(int timetable, int station) override;
  int QoSearchVirtList(int timetable, int language, int type, std::string_view name) override;
  bool QoVirtListInfo(int timetable, int list, int language, int* type, int* count,
                      std::string* name) override;
  std::string QoItemName(int timetable, int list, int language, int item) override;
  int QoVirtListItemKey(int timetable, int list, int item) override;
  int QoSearchStation2(int timetable, int list, int language, int key,
                       std::string_view text) override;
  int QoMapVirtListItem2(int timetable, int list, int item, int target_timetable,
                         int* target_list) override;
  int QoMapVirtListItem(int timetable, int list, int item, int target) override;
  int QoSearchKey(int timetable, int list, int key) override;
  int QoRegCount(int timetable) override;
  int QoGetRegMode() override;
  int QoSetRegMode(int mode) override;
  int QoGlobalLists(const int* mask, char language, std::vector<GlobalList>* lists,
                    int* default_type) override;
  bool QoInitGlobalSearch(const int* mask, int type, char language, std::string_view text) override;
  bool QoGlobalSearch(Place* place) override;
  int QoGlobalIndex(const int* mask, int type, char language, const Place** entries,
                    const uint8_t** categories) override;
  int QoObjectStations(int timetable, int list, int item, const int* mask,
                       std::vector<ObjectStation>* stations) override;
  const uint8_t* QoStationsFromVL(int timetable, int item, int list, int target,
                                  unsigned type_mask) override;
  const uint8_t* QoStationsToVL(int timetable, int item, int list, int target,
                                unsigned type_mask) override;
  int QoFCCount(int timetable) override;
  int QoFCConn(int timetable, std::string* letters) override;
  void QoFCEnable(int timetable, std::string_view letters) override;
  std::span<const uint8_t> QoFCStation(int timetable, int station) override;
  std::span<const uint8_t> QoFCTrainExt(int timetable, int train, int from, int to,
                                        int day) override;
  std::span<const uint8_t> QoFCTrainStation(int timetable, int train, int station) override;
  bool QoFCValueExt(int timetable, int train, int code, int language, std::string* name,
                    std::string* symbols, std::string* description) override;
  bool QoTrStRemExt(int timetable, int language, int train, int station, int n, std::string* code,
                    std::string* text) override;
  bool QoStRemType(int timetable, int station, std::string_view type, std::string* text,
                   std::string* second) override;
  std::string QoStZone(int timetable, int station, int train) override;
  bool QoTrainStationInfoExt(int timetable, int language, int train, int station, int from, int to,
                             std::string* number, std::string* name, std::string* type,
                             int* type_bit, int* physical_type) override;
  void QoTrTypePhysInfo(int timetable, int language, int type, std::string* abbreviation,
                        std::string* description) override;
  int QoTrTypeCount(int timetable) override;
  void QoTrTypeInfo(int timetable, int language, int type, std::string* abbreviation,
                    std::string* description) override;
  std::span<const ROUTE2_REC> QoTrainRoute(int timetable, int train) override;
  int QoTrainRunsAlways(int timetable, int train) override;
  unsigned QoTrType(int timetable, int train) override;
  int QoTrLine(int timetable, int train) override;
  std::string QoLineDesc(int timetable, int language, int line) override;
  // The stop-timetable windows are tested on the real kernel: these only
  // fail as the kernel does for an unknown timetable.
  std::vector<int> QoLineTrains(int timetable, unsigned mask) override;
  std::vector<LineDirection> QoLineDirections(int timetable, unsigned mask, int train, int day,
                                              int month, int year, int week) override;
  int QoZJRStRemDist(int timetable, unsigned mask, int train, int language, int day, int month,
                     int year, int week, std::span<const int> stations,
                     StopRemarkDist* out) override;
  int QoZJRTimes(int timetable, unsigned mask, int train, int language, int day, int month,
                 int year, int week, std::span<const int> stations, int stop, int remark_letter,
                 ZjrTimes* out) override;
  int QoZJRTimesLimits(int* from, int* until) override;
  int QoFCLowDeck(int timetable, int role) override;
  bool QoTrainInfo(int timetable, int language, int train, std::string* number, std::string* name,
                   std::string* type) override;
  int QoTrCount(int timetable) override;
  std::vector<unsigned> QoTrTypes(int timetable) override;
  int QoSetInvalid(int timetable, int first_day) override;
  int QoSearchTrain(int timetable, int start, std::string_view text, int fold, int type_mask,
                    const int* list, int count) override;
  int QoArrDepExt(int timetable, const int* from, int from_count, const int* to, int to_count,
                  int departures, unsigned mask1, unsigned mask2, ARRDEP_REC** out) override;
  int QoArrDepDate(int timetable, int departures, int day, int month, int year, int count,
                   ARRDEP_REC** entries) override;
  int QoArrDepReduce(int timetable, int departures, int list, int item, int count,
                     ARRDEP_REC** entries) override;
  int QoTrRem1Count(int timetable, int train) override;
  bool QoTrRem1ProcessExt(int timetable, int language, int train, int from, int to, int date, int i,
                          int flags, std::string* text, bool* essential,
                          std::string* code) override;
  int QoTrRem2Count(int timetable, int train) override;
  std::string QoTrRem2(int timetable, int language, int train, int i, int day_offset) override;
  int QoTrOwnerExt(int timetable, int train, int from, int to, int date,
                   std::vector<TrainOwner>* owners) override;
  std::string QoOwnerDescProcess(int timetable, int language, int owner) override;
  CONNPARMS_REC* QoGetConnectionParms() override;
  CONNPARMSLIMITS_REC QoGetConnectionParmsLimits() override;
  CONNPARMS_REC* QoCopyConnectionParms(CONNPARMS_REC* dest, const CONNPARMS_REC* source) override;
  void QoFreeConnectionParms(CONNPARMS_REC* parms) override;
  bool QoParmsEqual(const CONNPARMS_REC* a, const CONNPARMS_REC* b) override;
  int QoChangeTypePenalSupported(int timetable) override;
  int QoPassViaSupported(int timetable) override;
  int QoGetOwnersCount(int timetable) override;
  int QoHasLineRem(int timetable) override;
  int QoGetDefaultMinTimeExt(int timetable, int station, int minute) override;
  int QoSetConnectionParms(const CONNPARMS_REC* parms) override;
  int QoLowDeckConnAvail() override;
  int QoGetPrefereTrains(int* offered) override;
  void QoGetDateRemOptions(int* from_base_day, int* limit, int* max_days) override;
  int QoSetDateRemOptions(int from_base_day, int limit, int max_days) override;
  void QoSetConnHandle(void** handle) override;
  void QoDeleteConnection(void* handle, int connection) override;
  std::string QoGetConnDateRem(void* handle, int connection, char language) override;
  int QoMapTrainDate(int timetable, int train, int station, int day, int month, int year,
                     int departure) override;
  int QoGetLinkDistExt(int timetable_a, int station_a, int timetable_b, int station_b,
                       int barrier_free) override;
  int QoConnection(const int* from_items, const int* from_lists, const int* from_timetables,
                   int from_count, const int* to_items, const int* to_lists,
                   const int* to_timetables, int to_count, const int* via_items,
                   const int* via_lists, const int* via_timetables, int via_count, int time,
                   int day, int month, int year, int changes_allowed, int by_departure,
                   const int* masks, int* count) override;
  int QoNextConnection(int earlier, int* first, int* count) override;
  void* QoGetConnHandle() override;
  int QoGetConnCount(void* handle) override;
  bool QoGetConnection(void* handle, int connection, CONNHEAD_REC* head,
                       std::vector<CONNLEG_REC>* legs) override;
  std::span<const int> QoGetConnChangeTime(void* handle, int connection, int leg, int before,
                                           int after) override;
  int QoGetPriceExt2(void* handle, int connection, char language, int option,
                     std::vector<FareLine>* lines, std::vector<FareSection>* sections,
                     int category) override;
  std::span<const int> QoGetOpp() override;
  int QoConnectionExt2(const int* from_items, const int* from_lists, const int* from_timetables,
                       int from_count, const int* to_items, const int* to_lists,
                       const int* to_timetables, int to_count, const int* via_items,
                       const int* via_lists, const int* via_timetables, int via_count,
                       const int* change_items, const int* change_lists,
                       const int* change_timetables, int change_count, int time, int day, int month,
                       int year, int changes_allowed, int by_departure, const int* masks,
                       int* count) override;
  void QoSearchAllowed(int* earlier, int* later) override;
  // Called from another thread while a search runs: no call counts.
  SEARCHPROGRESS_REC* QoGetSearchProgress() override { return &progress_; }
  void QoStopSearch() override { ++stop_requests_; }
  void QoGetConnTimeRange(void* handle, int* earliest, int* latest) override;
  int QoGetConnChanges(void* handle, int connection, int mode, std::vector<int>* timetables,
                       std::vector<int>* stations) override;
  int QoGetLevelVia(void* handle, int connection, int leg) override;
  int QoSetConnChangeStation(void* handle, int connection, int leg, int station) override;
  int QoMapStation(int timetable, int station, int* list) override;

 private:
  using Handle = std::vector<FakeConnection>;
  struct Hit {
    std::string name;
    int key;
    Place place;
    uint8_t categories;
  };

  void Count(char const* name) {
    ++calls_[name];
    if (!error_on_.empty() && error_on_ == name) {
      error_ = error_on_code_;
      error_on_.clear();
    }
  }
  // A search answers: the hook, then the found list into the current handle.
  int Search(SearchCall call, int* count);
  // The type masks a search was given, one per loaded timetable.
  std::vector<int> Masks(const int* masks) const;
  bool BadTimetable(int timetable);
  // The train, or nullptr with error 3 or 6.
  FakeTrain const* TrainOf(int timetable, int train);
  // The position of the station on the train's route, -1.
  static int StopOf(FakeTrain const& train, int station);
  FakeList const* ListOf(int timetable, int list);
  std::string Text(std::vector<std::string> const& texts, int language) const;
  std::string Marked(std::string text) const;
  std::vector<Hit> MergedIndex(const int* mask, int type, char language);
  void RebuildCurrent();
  Handle* HandleOf(void* handle);
  // The connection an argument names (index or negated ID), else nullptr
  // with the kernel's error.
  FakeConnection* ConnectionOf(void* handle, int connection, int* index = nullptr);

  std::vector<FakeTimetable> timetables_;
  std::map<std::string, int> calls_;
  int error_ = 0;
  std::array<std::string, 4> markers_;
  int region_mode_ = 0;
  std::vector<Place> search_hits_;
  size_t search_next_ = 0;
  std::vector<Place> index_entries_;
  std::vector<uint8_t> index_categories_;
  std::vector<uint8_t> code_buffer_;
  std::vector<uint8_t> reach_, reach_buffer_;
  std::vector<void*> handles_given_back_;
  std::vector<std::pair<void*, int>> deleted_connections_;
  std::map<int, std::string> enabled_filters_;
  std::map<std::pair<void*, int>, std::string> conn_date_rems_;
  std::vector<ROUTE2_REC> route_buffer_;
  CONNPARMS_REC current_{};
  bool low_deck_ = false, prefer_offered_ = true, linked_city_ = false;
  std::array<int, 3> date_rem_{0, 0, 30};

  std::vector<std::unique_ptr<Handle>> handles_;
  Handle* current_handle_ = nullptr;
  std::vector<FakeConnection> search_result_, next_result_;
  int next_first_ = 0;
  std::map<std::pair<int, int>, FakeFare> fares_;
  std::map<std::pair<int, int>, std::vector<int>> change_times_;
  std::map<std::tuple<int, int, int, int>, int> link_minutes_;
  std::map<std::pair<int, int>, int> dated_;
  std::vector<std::array<int, 4>> map_calls_;
  std::vector<int> code_days_;
  std::vector<std::pair<int, int>> price_calls_;
  std::vector<int> times_buffer_, opp_buffer_;
  std::vector<SearchCall> search_calls_;
  std::function<void()> search_hook_;
  std::string error_on_;
  int error_on_code_ = 0;
  int earlier_allowed_ = 1, later_allowed_ = 1;
  SEARCHPROGRESS_REC progress_{};
  std::atomic<int> stop_requests_{0};
  std::pair<int, int> time_range_{0, 0};
  std::map<int, std::pair<std::vector<int>, std::vector<int>>> conn_changes_;
  std::map<std::pair<int, int>, int> level_via_;
  std::map<std::pair<int, int>, std::pair<int, int>> mapped_stations_;
  std::vector<std::array<int, 3>> change_station_calls_;
};

}  // namespace vemo::test
