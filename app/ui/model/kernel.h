#pragma once
// The kernel as the windows' models call it: one C++ interface over the
// exports they use, so that a model is tested against FakeKernel and runs
// against BoundKernel (the library bound by name at start-up).
//
// Conventions, the same for both sides:
//  - Texts are UTF-8 both ways; the binding converts from and to the
//    kernel's text mode. Symbol texts (characters of the "Timetable" font)
//    come as Windows-1250 bytes decoded to UTF-8, so that every byte
//    survives and a symbol run turns back into its bytes (StyledRun).
//  - Methods keep the exports' names, arguments and failure values. A
//    failing call sets the kernel's error, which QoError reads and clears.
//  - Spans and pointers handed out point into buffers that stay valid until
//    the next call of the same method; the caller copies what it keeps.
//  - Calls are not thread-safe: at most one thread uses the kernel at a
//    time (the search worker while the windows are disabled).
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Qo.h"
#include "shell/program_dates.h"

namespace vemo {

// A place of the loaded timetables (timetable, virtual list, item); item
// below 0 is no place. Copied and compared as its 6 bytes.
using Place = GLOBALSEARCH_REC;
inline constexpr Place kNoPlace{0, 0, -1};
inline bool SamePlace(Place const& a, Place const& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool IsPlace(Place const& place) { return place.item >= 0; }

// What the windows read of QoQoInfo.
struct TimetableInfo {
  std::string path;
  int id = 0, kind = 0, area = 0;
  Dmy created, data_from, data_to, first_day, last_day;
  std::string letters;             // the data languages, one letter each
  std::vector<std::string> names;  // per data language
  int station_count = 0, train_count = 0;
  bool has_distances = false;  // its data allow route deviations
  bool has_change_times = false;
};

// One global virtual list (QoGlobalLists).
struct GlobalList {
  int id = 0;
  std::string name;
};

// The stations a place stands for (QoObjectStations), sorted by timetable.
struct ObjectStation {
  int timetable = 0, station = 0, minutes = 0;
  bool operator==(ObjectStation const&) const = default;
};

// A carrier of a train on a journey (QoTrOwnerExt): the owner and the
// sections its remark names ("" for none).
struct TrainOwner {
  int owner = 0;
  std::string section;
  bool operator==(TrainOwner const&) const = default;
};

// One fare line of a priced connection (PRICEDESC_REC) with its texts in
// UTF-8. The kernel's record holds each text in a field of so many bytes,
// the last one its end: a text made from them keeps within a field's size
// less one character.
struct FareLine {
  static constexpr int kPriceTextSize = 32, kRuleSize = 100, kMeasureSize = 100;
  int price = 0;           // hundredths of the currency's unit
  std::string price_text;  // the price in the currency's format
  std::string rule;        // the tariff's name
  std::string measure;     // what it was measured by, e.g. the distance
  uint8_t flag = 0, mark = 0;
  bool operator==(FareLine const&) const = default;
};

// One tariff section of a priced connection (SECTION_REC): from where to
// where, and its lines (at most six).
struct FareSection {
  int from_timetable = 0, from_station = 0, to_timetable = 0, to_station = 0;
  std::vector<FareLine> lines;
  bool operator==(FareSection const&) const = default;
};

// One direction of a line (QoLineDirections): its stations in running
// order and a byte per station, non-zero at the stops that name it.
struct LineDirection {
  std::vector<int> stations;
  std::vector<uint8_t> ends;
  bool operator==(LineDirection const&) const = default;
};

// Per stop of a direction (QoZJRStRemDist): the stop remark every trip
// shows there (an index into the codes, -1 none, -2 no common one), the
// least and greatest minutes from the first stop; and the codes, a letter
// and a text each.
struct StopRemarkDist {
  std::vector<int> remarks, least, greatest;
  std::string letters;
  std::vector<std::string> texts;
};

// A stop timetable (QoZJRTimes): per group of running days its day byte
// (bits 0-6 Monday to Sunday, bit 7 holidays) and its departures per hour;
// the legend of the departures' marks; the role the service marks stand
// for.
struct ZjrGroup {
  uint8_t days = 0;
  std::vector<std::vector<ZJRTIME_REC>> hours;  // 24
};
struct ZjrTimes {
  std::vector<ZjrGroup> groups;
  std::vector<std::string> legend_codes, legend_texts;
  int service_kind = 0;
};

class IKernel {
 public:
  virtual ~IKernel() = default;

  // Library frame.
  virtual int QoError() = 0;
  virtual std::string QoErrorText(int code, char language) = 0;
  // The kernel's version text.
  virtual std::string QoVer() = 0;
  // The marker pairs that frame bold parts (first pair) and mark symbols
  // (second pair) in the remark texts the kernel returns; "" for none.
  virtual void QoFCMarks(std::string_view open1, std::string_view close1, std::string_view open2,
                         std::string_view close2) = 0;

  // Timetables.
  virtual int QoQoCount() = 0;
  virtual std::optional<TimetableInfo> QoQoInfo(int timetable) = 0;
  virtual int QoTrCategory(int timetable, int* area) = 0;
  virtual int QoGetLangIndex(int timetable, char letter) = 0;
  // Whether the last re-index linked a city timetable to another's town.
  virtual int QoHasLinkedCity() = 0;

  // Stations, virtual lists and region display.
  virtual std::string QoStName(int timetable, int station) = 0;
  virtual int QoStKey(int timetable, int station) = 0;
  // type > 0 looks by type, else by `name` in `language`.
  virtual int QoSearchVirtList(int timetable, int language, int type, std::string_view name) = 0;
  virtual bool QoVirtListInfo(int timetable, int list, int language, int* type, int* count,
                              std::string* name) = 0;
  // "" on failure.
  virtual std::string QoItemName(int timetable, int list, int language, int item) = 0;
  virtual int QoVirtListItemKey(int timetable, int list, int item) = 0;
  virtual int QoSearchStation2(int timetable, int list, int language, int key,
                               std::string_view text) = 0;
  virtual int QoMapVirtListItem2(int timetable, int list, int item, int target_timetable,
                                 int* target_list) = 0;
  // The item of list `target` of the same timetable for the same place.
  virtual int QoMapVirtListItem(int timetable, int list, int item, int target) = 0;
  // The first item of the list (-1: the stations) with the key; -1 for key
  // 0 and when none has it.
  virtual int QoSearchKey(int timetable, int list, int key) = 0;
  virtual int QoRegCount(int timetable) = 0;
  virtual int QoGetRegMode() = 0;
  virtual int QoSetRegMode(int mode) = 0;

  // Global lists, global search and the merged index. Masks hold one int
  // per loaded timetable (0 = left out), nullptr for all.
  virtual int QoGlobalLists(const int* mask, char language, std::vector<GlobalList>* lists,
                            int* default_type) = 0;
  virtual bool QoInitGlobalSearch(const int* mask, int type, char language,
                                  std::string_view text) = 0;
  virtual bool QoGlobalSearch(Place* place) = 0;
  // The entries and (when asked) one category byte per entry.
  virtual int QoGlobalIndex(const int* mask, int type, char language, const Place** entries,
                            const uint8_t** categories) = 0;
  virtual int QoObjectStations(int timetable, int list, int item, const int* mask,
                               std::vector<ObjectStation>* stations) = 0;
  // One byte per item of list `target`: reached from the item's stations,
  // or reaching them, by trains of the type mask. nullptr on failure.
  virtual const uint8_t* QoStationsFromVL(int timetable, int item, int list, int target,
                                          unsigned type_mask) = 0;
  virtual const uint8_t* QoStationsToVL(int timetable, int item, int list, int target,
                                        unsigned type_mask) = 0;

  // Service codes (marks) and notes.
  virtual int QoFCCount(int timetable) = 0;
  virtual int QoFCConn(int timetable, std::string* letters) = 0;
  virtual void QoFCEnable(int timetable, std::string_view letters) = 0;
  virtual std::span<const uint8_t> QoFCStation(int timetable, int station) = 0;
  virtual std::span<const uint8_t> QoFCTrainExt(int timetable, int train, int from, int to,
                                                int day) = 0;
  virtual std::span<const uint8_t> QoFCTrainStation(int timetable, int train, int station) = 0;
  virtual bool QoFCValueExt(int timetable, int train, int code, int language, std::string* name,
                            std::string* symbols, std::string* description) = 0;
  virtual bool QoTrStRemExt(int timetable, int language, int train, int station, int n,
                            std::string* code, std::string* text) = 0;
  // `type` empty asks for "I".
  virtual bool QoStRemType(int timetable, int station, std::string_view type, std::string* text,
                           std::string* second) = 0;
  virtual std::string QoStZone(int timetable, int station, int train) = 0;

  // Trains.
  virtual bool QoTrainStationInfoExt(int timetable, int language, int train, int station, int from,
                                     int to, std::string* number, std::string* name,
                                     std::string* type, int* type_bit, int* physical_type) = 0;
  virtual void QoTrTypePhysInfo(int timetable, int language, int type, std::string* abbreviation,
                                std::string* description) = 0;
  virtual int QoTrTypeCount(int timetable) = 0;
  // Abbreviation and description of a train type; both "" for a type the
  // timetable lacks.
  virtual void QoTrTypeInfo(int timetable, int language, int type, std::string* abbreviation,
                            std::string* description) = 0;
  // The stops of the train; empty on failure.
  virtual std::span<const ROUTE2_REC> QoTrainRoute(int timetable, int train) = 0;
  virtual int QoTrainRunsAlways(int timetable, int train) = 0;
  virtual unsigned QoTrType(int timetable, int train) = 0;
  virtual int QoTrLine(int timetable, int train) = 0;
  virtual std::string QoLineDesc(int timetable, int language, int line) = 0;
  virtual int QoTrCount(int timetable) = 0;
  // A copy of the type word of every train (bit 0x20000000: runs on no
  // further day); empty without type words.
  virtual std::vector<unsigned> QoTrTypes(int timetable) = 0;
  // Marks the trains that run on no day from `first_day` (0: today) on.
  virtual int QoSetInvalid(int timetable, int first_day) = 0;
  // The next train (or position in `list`) from `start` whose number text
  // begins with `text`; -1 when none.
  virtual int QoSearchTrain(int timetable, int start, std::string_view text, int fold,
                            int type_mask, const int* list, int count) = 0;

  // Boards. *out points into the kernel's buffer of the call.
  virtual int QoArrDepExt(int timetable, const int* from, int from_count, const int* to,
                          int to_count, int departures, unsigned mask1, unsigned mask2,
                          ARRDEP_REC** out) = 0;
  // Keep the entries of *entries whose trains run on the date (year 0: day
  // type and weekday mask); *entries gets the kept array.
  virtual int QoArrDepDate(int timetable, int departures, int day, int month, int year, int count,
                           ARRDEP_REC** entries) = 0;
  // Keep the entries whose trains leave (or came from) beyond the place.
  virtual int QoArrDepReduce(int timetable, int departures, int list, int item, int count,
                             ARRDEP_REC** entries) = 0;

  // Lines and stop timetables. Dates as the kernel takes them: a year of 0
  // makes `day` a day type and `month` a weekday mask; `week` asks for the
  // date's week.
  // The first trip of each line whose type word lies inside the mask.
  virtual std::vector<int> QoLineTrains(int timetable, unsigned mask) = 0;
  virtual std::vector<LineDirection> QoLineDirections(int timetable, unsigned mask, int train,
                                                      int day, int month, int year, int week) = 0;
  // The number of stop-remark codes; *out filled per stop of `stations`.
  virtual int QoZJRStRemDist(int timetable, unsigned mask, int train, int language, int day,
                             int month, int year, int week, std::span<const int> stations,
                             StopRemarkDist* out) = 0;
  // The number of groups of running days (0: none, or an error).
  virtual int QoZJRTimes(int timetable, unsigned mask, int train, int language, int day, int month,
                         int year, int week, std::span<const int> stations, int stop,
                         int remark_letter, ZjrTimes* out) = 0;
  // The validity (day numbers) of the last QoZJRTimes; 1 when the first
  // day is known.
  virtual int QoZJRTimesLimits(int* from, int* until) = 0;
  // The service code that fills a role (2: low floor); -1 none.
  virtual int QoFCLowDeck(int timetable, int role) = 0;
  // The train's number, name and type texts; false when it has none.
  virtual bool QoTrainInfo(int timetable, int language, int train, std::string* number,
                           std::string* name, std::string* type) = 0;

  // Remarks and carriers of a train, for a journey from station `from` to
  // `to` (-1 none) on `date` (a day number, 0 none).
  virtual int QoTrRem1Count(int timetable, int train) = 0;
  // General remark i when it holds for the journey: false when it is empty
  // or does not. *essential: it began with "$"; *code: its type code in
  // braces ("L", "R", "r"; "" for none).
  virtual bool QoTrRem1ProcessExt(int timetable, int language, int train, int from, int to,
                                  int date, int i, int flags, std::string* text, bool* essential,
                                  std::string* code) = 0;
  virtual int QoTrRem2Count(int timetable, int train) = 0;
  // Day remark i ("" on failure); a nonzero day offset moves its dates.
  virtual std::string QoTrRem2(int timetable, int language, int train, int i, int day_offset) = 0;
  virtual int QoTrOwnerExt(int timetable, int train, int from, int to, int date,
                           std::vector<TrainOwner>* owners) = 0;
  virtual std::string QoOwnerDescProcess(int timetable, int language, int owner) = 0;
  // The variant of the train that runs on the date (by day type: day type,
  // week-day mask and year 0); the train itself when none differs.
  virtual int QoMapTrainDate(int timetable, int train, int station, int day, int month, int year,
                             int departure) = 0;
  // Walking minutes of a change from station a to station b, 0 for none.
  virtual int QoGetLinkDistExt(int timetable_a, int station_a, int timetable_b, int station_b,
                               int barrier_free) = 0;

  // Search parameters and what the options offer per timetable.
  virtual CONNPARMS_REC* QoGetConnectionParms() = 0;
  virtual CONNPARMSLIMITS_REC QoGetConnectionParmsLimits() = 0;
  virtual CONNPARMS_REC* QoCopyConnectionParms(CONNPARMS_REC* dest,
                                               const CONNPARMS_REC* source) = 0;
  virtual void QoFreeConnectionParms(CONNPARMS_REC* parms) = 0;
  virtual bool QoParmsEqual(const CONNPARMS_REC* a, const CONNPARMS_REC* b) = 0;
  virtual int QoChangeTypePenalSupported(int timetable) = 0;
  virtual int QoPassViaSupported(int timetable) = 0;
  virtual int QoGetOwnersCount(int timetable) = 0;
  virtual int QoHasLineRem(int timetable) = 0;
  virtual int QoGetDefaultMinTimeExt(int timetable, int station, int minute) = 0;
  // 0 when applied; 19 (with the error) when a value is out of range.
  virtual int QoSetConnectionParms(const CONNPARMS_REC* parms) = 0;
  virtual int QoLowDeckConnAvail() = 0;
  // The prefer-trains flag; *offered (may be null) whether the timetables
  // offer the choice at all.
  virtual int QoGetPrefereTrains(int* offered) = 0;

  // How the running days of trains are worded: from the base day (else
  // from the first day of validity), and with `limit` at most `max_days`
  // days (the kernel keeps only 1..999).
  virtual void QoGetDateRemOptions(int* from_base_day, int* limit, int* max_days) = 0;
  virtual int QoSetDateRemOptions(int from_base_day, int limit, int max_days) = 0;

  // Search handles: given back, and connections removed from them.
  virtual void QoSetConnHandle(void** handle) = 0;
  virtual void QoDeleteConnection(void* handle, int connection) = 0;
  // The running days of a found connection in words; "" on failure.
  virtual std::string QoGetConnDateRem(void* handle, int connection, char language) = 0;

  // Found connections. A handle of nullptr is the kernel's current one; a
  // connection is an index into the handle's list or, negative, its
  // negated connection ID, which stays with it when the list changes.
  //
  // A new search: each place set as parallel arrays (item, list, timetable);
  // `masks` one type mask per timetable (0 leaves it out; nullptr all).
  virtual int QoConnection(const int* from_items, const int* from_lists, const int* from_timetables,
                           int from_count, const int* to_items, const int* to_lists,
                           const int* to_timetables, int to_count, const int* via_items,
                           const int* via_lists, const int* via_timetables, int via_count, int time,
                           int day, int month, int year, int changes_allowed, int by_departure,
                           const int* masks, int* count) = 0;
  // Later (earlier 0) or earlier connections merged into the current handle.
  virtual int QoNextConnection(int earlier, int* first, int* count) = 0;
  // Takes the current handle out; the caller owns it.
  virtual void* QoGetConnHandle() = 0;
  virtual int QoGetConnCount(void* handle) = 0;
  // The connection's head and legs, copied; false on failure.
  virtual bool QoGetConnection(void* handle, int connection, CONNHEAD_REC* head,
                               std::vector<CONNLEG_REC>* legs) = 0;
  // Per stop of the leg's train route the change time there (-1 none).
  virtual std::span<const int> QoGetConnChangeTime(void* handle, int connection, int leg,
                                                   int before, int after) = 0;

  // Fares: 0 all priced, 1 partly, 2 none (or an error). `category` 0 is
  // the ordinary fare, 1 the customer fare.
  virtual int QoGetPriceExt2(void* handle, int connection, char language, int option,
                             std::vector<FareLine>* lines, std::vector<FareSection>* sections,
                             int category) = 0;
  // The legs the last fare call marked.
  virtual std::span<const int> QoGetOpp() = 0;

  // A new search with the Via places as change points and the change
  // stations of an earlier connection (each set may be empty).
  virtual int QoConnectionExt2(const int* from_items, const int* from_lists,
                               const int* from_timetables, int from_count, const int* to_items,
                               const int* to_lists, const int* to_timetables, int to_count,
                               const int* via_items, const int* via_lists,
                               const int* via_timetables, int via_count, const int* change_items,
                               const int* change_lists, const int* change_timetables,
                               int change_count, int time, int day, int month, int year,
                               int changes_allowed, int by_departure, const int* masks,
                               int* count) = 0;
  // Whether earlier and later connections may still be searched from the
  // current handle.
  virtual void QoSearchAllowed(int* earlier, int* later) = 0;
  // The two calls meant for another thread while a search runs: the
  // progress record (read each field with an atomic load) and the stop.
  virtual SEARCHPROGRESS_REC* QoGetSearchProgress() = 0;
  virtual void QoStopSearch() = 0;
  // The minutes of the search day the handle's searched windows cover.
  virtual void QoGetConnTimeRange(void* handle, int* earliest, int* latest) = 0;
  // The change points of a connection (mode 1: with the stations grouped
  // with each); their number.
  virtual int QoGetConnChanges(void* handle, int connection, int mode, std::vector<int>* timetables,
                               std::vector<int>* stations) = 0;
  // The via points passed once the leg ends.
  virtual int QoGetLevelVia(void* handle, int connection, int leg) = 0;
  // Moves the change after the leg to the station; 1 when it moved.
  virtual int QoSetConnChangeStation(void* handle, int connection, int leg, int station) = 0;
  // The place (item of *list) a station stands for; -1 for none.
  virtual int QoMapStation(int timetable, int station, int* list) = 0;
};

// Sets the region display mode for a scope and restores the one before.
class RegionModeScope {
 public:
  RegionModeScope(IKernel& kernel, int mode) : kernel_(kernel), saved_(kernel.QoGetRegMode()) {
    kernel_.QoSetRegMode(mode);
  }
  ~RegionModeScope() { kernel_.QoSetRegMode(saved_); }
  RegionModeScope(RegionModeScope const&) = delete;
  RegionModeScope& operator=(RegionModeScope const&) = delete;

 private:
  IKernel& kernel_;
  int saved_;
};

// A station's name as lists show it: in region display mode 0 the kernel
// is asked in mode 2, so that a name carries no region part.
std::string GetDisplayStationName(IKernel& kernel, int timetable, int station);

}  // namespace vemo
