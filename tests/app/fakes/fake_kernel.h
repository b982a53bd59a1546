#pragma once
// A kernel in memory for the windows' model tests: timetables with kind,
// area and languages; stations with keys; virtual lists with ids, items,
// keys, names per language and region parts; name-ordered global search
// and index; service codes and notes; train texts; search parameters with
// per-timetable arrays. It follows the exports' contracts as far as the
// models rely on them, sets the same error codes, and counts every call so
// that a test can tell what a model asked.
#include <map>
#include <string>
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
};

struct FakeTimetable {
  int id = 1, kind = 1, area = 0;
  std::string letters = "C";
  std::vector<std::string> names{"Jizdni rad"};
  Dmy first_day{1, 1, 2026}, last_day{31, 12, 2026};
  Dmy created{1, 12, 2025};
  int type_count = 3;
  bool penalty_table = false;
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
  // The kernel's parameters, which QoGetConnectionParms hands out.
  CONNPARMS_REC& current_parms() { return current_; }
  // Bytes QoStationsFromVL / QoStationsToVL hand out (one per target item);
  // all 1 when not set.
  void SetReach(std::vector<uint8_t> bytes) { reach_ = std::move(bytes); }
  // What QoGetConnDateRem says of (handle, connection).
  void SetConnDateRem(void* handle, int connection, std::string text) {
    conn_date_rems_[{handle, connection}] = std::move(text);
  }

  int QoError() override;
  std::string QoErrorText(int code, char language) override;
  int QoQoCount() override;
  std::optional<TimetableInfo> QoQoInfo(int timetable) override;
  int QoTrCategory(int timetable, int* area) override;
  int QoGetLangIndex(int timetable, char letter) override;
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
  std::span<const ROUTE2_REC> QoTrainRoute(int timetable, int train) override;
  int QoTrainRunsAlways(int timetable, int train) override;
  unsigned QoTrType(int timetable, int train) override;
  int QoTrLine(int timetable, int train) override;
  std::string QoLineDesc(int timetable, int language, int line) override;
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
  void QoSetConnHandle(void** handle) override;
  void QoDeleteConnection(void* handle, int connection) override;
  std::string QoGetConnDateRem(void* handle, int connection, char language) override;

 private:
  struct Hit {
    std::string name;
    int key;
    Place place;
    uint8_t categories;
  };

  void Count(char const* name) { ++calls_[name]; }
  bool BadTimetable(int timetable);
  // The train, or nullptr with error 3 or 6.
  FakeTrain const* TrainOf(int timetable, int train);
  // The position of the station on the train's route, -1.
  static int StopOf(FakeTrain const& train, int station);
  FakeList const* ListOf(int timetable, int list);
  std::string Text(std::vector<std::string> const& texts, int language) const;
  std::vector<Hit> MergedIndex(const int* mask, int type, char language);
  void RebuildCurrent();

  std::vector<FakeTimetable> timetables_;
  std::map<std::string, int> calls_;
  int error_ = 0;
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
};

}  // namespace vemo::test
