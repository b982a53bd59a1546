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

#include "base/kernel.h"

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
  std::string name{}, symbols{};
  std::vector<std::string> descriptions{};  // per data language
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
    std::vector<int> change_items{};
    std::vector<int> masks{};  // the type mask per loaded timetable
  };
  std::vector<SearchCall> const& search_calls() const { return search_calls_; }
  // Run inside every search call before it answers (a test blocks there).
  void SetSearchHook(std::function<void()> hook) { search_hook_ = std::move(hook); }
  // Run on each stop request, on the thread that asks (a blocked search is
  // let go there).
  void SetStopHook(std::function<void()> hook) { stop_hook_ = std::move(hook); }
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

  // The markers QoFCMarks set last.
  std::array<std::string, 4> const& markers() const { return markers_; }

#define VEMO_KERNEL_METHOD(result, name, parameters) result name parameters override;
#include "base/kernel_methods.inc"
#undef VEMO_KERNEL_METHOD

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
  std::function<void()> search_hook_, stop_hook_;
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
