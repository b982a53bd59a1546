/*
 * Adapts the export table held in a KernelApi to the IKernel interface, so that models reach the
 * library through virtual calls with C++ types. A text going in passes through To; a text coming
 * back passes through From, or FromMarked where it may carry the program's own markers. The object
 * keeps only the table reference and the set of marker bytes. Search position, current handle,
 * region mode and last error live in the library, so the order of calls matters across all users
 * of the same table.
 */
#pragma once
// The windows' kernel interface over the library the shell bound at
// start-up: each method calls its export and converts texts between UTF-8
// and the kernel's text mode.
#include "shell/kernel_api.h"
#include "ui/model/kernel.h"

namespace vemo {

// Every public method but the constructor is an override, so a signature that drifts from IKernel
// fails to compile. A new call is added to IKernel as a pure virtual and then to each
// implementation.
class BoundKernel : public IKernel {
 public:
  // `api` stays bound for the life of this object.
  explicit BoundKernel(KernelApi const& api) : api_(api) {}

  // Reading clears the error, so keep the returned code: a second call can no longer supply it to
  // QoErrorText.
  int QoError() override;
  std::string QoErrorText(int code, char language) override;
  std::string QoVer() override;
  // FromMarked lets the control bytes of these markers through, so the pairs given here and
  // marker_controls_ must agree. A marker byte within 0x0E..0x19 would reach print as its markup.
  void QoFCMarks(std::string_view open1, std::string_view close1, std::string_view open2,
                 std::string_view close2) override;
  int QoQoCount() override;
  std::optional<TimetableInfo> QoQoInfo(int timetable) override;
  int QoTrCategory(int timetable, int* area) override;
  // Languages are passed in two forms: a letter for calls such as QoGlobalLists and
  // QoGetConnDateRem, and an index for those about one timetable. The index belongs to the
  // timetable it was asked for and must not be reused with another.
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
  // Not a full inverse of QoVirtListItemKey: an item with key 0 cannot be found again, and of
  // several items sharing a key only the first is returned.
  int QoSearchKey(int timetable, int list, int key) override;
  int QoRegCount(int timetable) override;
  int QoGetRegMode() override;
  // The mode is shared by all callers, so change it through RegionModeScope. Nested scopes unwind
  // in order: from mode 0, an outer scope sets 2 and an inner one 1; leaving them restores 2, then
  // 0.
  int QoSetRegMode(int mode) override;
  int QoGlobalLists(const int* mask, char language, std::vector<GlobalList>* lists,
                    int* default_type) override;
  // Starts the search that QoGlobalSearch then reads place by place. Neither call takes a search
  // handle, so two searches cannot be interleaved.
  bool QoInitGlobalSearch(const int* mask, int type, char language, std::string_view text) override;
  bool QoGlobalSearch(Place* place) override;
  int QoGlobalIndex(const int* mask, int type, char language, const Place** entries,
                    const uint8_t** categories) override;
  int QoObjectStations(int timetable, int list, int item, const int* mask,
                       std::vector<ObjectStation>* stations) override;
  // Here and in QoStationsToVL the item comes before the list, the reverse of QoItemName or
  // QoMapVirtListItem. All are ints, so the compiler does not notice a swap.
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
  std::vector<int> QoLineTrains(int timetable, unsigned mask) override;
  std::vector<LineDirection> QoLineDirections(int timetable, unsigned mask, int train, int day,
                                              int month, int year, int week) override;
  // The remarks in *out hold -1 and -2 besides indices, so test the sign before looking up letters
  // or texts.
  int QoZJRStRemDist(int timetable, unsigned mask, int train, int language, int day, int month,
                     int year, int week, std::span<const int> stations,
                     StopRemarkDist* out) override;
  int QoZJRTimes(int timetable, unsigned mask, int train, int language, int day, int month,
                 int year, int week, std::span<const int> stations, int stop, int remark_letter,
                 ZjrTimes* out) override;
  // Call it straight after the QoZJRTimes it concerns; one for another stop in between replaces
  // the validity it reports.
  int QoZJRTimesLimits(int* from, int* until) override;
  int QoFCLowDeck(int timetable, int role) override;
  bool QoTrainInfo(int timetable, int language, int train, std::string* number, std::string* name,
                   std::string* type) override;
  int QoTrCount(int timetable) override;
  std::vector<unsigned> QoTrTypes(int timetable) override;
  // QoTrTypes returns a copy, so a vector fetched before this call does not show the new marks;
  // fetch it again before testing bit 0x20000000.
  int QoSetInvalid(int timetable, int first_day) override;
  int QoSearchTrain(int timetable, int start, std::string_view text, int fold, int type_mask,
                    const int* list, int count) override;
  int QoArrDepExt(int timetable, const int* from, int from_count, const int* to, int to_count,
                  int departures, unsigned mask1, unsigned mask2, ARRDEP_REC** out) override;
  // Filters the array from QoArrDepExt, as QoArrDepReduce does, and the two can be chained. Since
  // *entries is replaced, `count` must be that of the array it points to now, not of the one
  // before the filter.
  int QoArrDepDate(int timetable, int departures, int day, int month, int year, int count,
                   ARRDEP_REC** entries) override;
  int QoArrDepReduce(int timetable, int departures, int list, int item, int count,
                     ARRDEP_REC** entries) override;
  int QoTrRem1Count(int timetable, int train) override;
  // False does not end the list: a later remark may still hold for the journey, so go through
  // every i below QoTrRem1Count.
  bool QoTrRem1ProcessExt(int timetable, int language, int train, int from, int to, int date, int i,
                          int flags, std::string* text, bool* essential,
                          std::string* code) override;
  int QoTrRem2Count(int timetable, int train) override;
  std::string QoTrRem2(int timetable, int language, int train, int i, int day_offset) override;
  int QoTrOwnerExt(int timetable, int train, int from, int to, int date,
                   std::vector<TrainOwner>* owners) override;
  std::string QoOwnerDescProcess(int timetable, int language, int owner) override;
  int QoMapTrainDate(int timetable, int train, int station, int day, int month, int year,
                     int departure) override;
  int QoGetLinkDistExt(int timetable_a, int station_a, int timetable_b, int station_b,
                       int barrier_free) override;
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
  // Zero is success here, whereas QoSetConnChangeStation reports success with 1; a plain truth
  // test reads the two in opposite ways.
  int QoSetConnectionParms(const CONNPARMS_REC* parms) override;
  int QoLowDeckConnAvail() override;
  int QoGetPrefereTrains(int* offered) override;
  void QoGetDateRemOptions(int* from_base_day, int* limit, int* max_days) override;
  int QoSetDateRemOptions(int from_base_day, int limit, int max_days) override;
  // Gives back what QoGetConnHandle took out. QoNextConnection and QoSearchAllowed have no handle
  // argument and work on the current one, so a stored search must be put back before it can be
  // continued.
  void QoSetConnHandle(void** handle) override;
  // Removal shifts the indices behind it: after deleting index 2, the former 3 is 2. Delete from
  // the highest index down, or pass negated IDs: -57 names connection 57 wherever it stands.
  void QoDeleteConnection(void* handle, int connection) override;
  std::string QoGetConnDateRem(void* handle, int connection, char language) override;
  // Element k of the three arrays of a set makes one place, in the order item, list, timetable,
  // which is the reverse of the fields of Place.
  int QoConnection(const int* from_items, const int* from_lists, const int* from_timetables,
                   int from_count, const int* to_items, const int* to_lists,
                   const int* to_timetables, int to_count, const int* via_items,
                   const int* via_lists, const int* via_timetables, int via_count, int time,
                   int day, int month, int year, int changes_allowed, int by_departure,
                   const int* masks, int* count) override;
  // Merging can move connections already shown: with three earlier ones put in front, index 0
  // becomes 3. Keep a selection by negated ID across this call.
  int QoNextConnection(int earlier, int* first, int* count) override;
  void* QoGetConnHandle() override;
  int QoGetConnCount(void* handle) override;
  bool QoGetConnection(void* handle, int connection, CONNHEAD_REC* head,
                       std::vector<CONNLEG_REC>* legs) override;
  // The span lasts until the next call of this method, so copy the times of one leg before asking
  // for another.
  std::span<const int> QoGetConnChangeTime(void* handle, int connection, int leg, int before,
                                           int after) override;
  // Zero means fully priced, and 2 covers both no price and an error. A FareLine price of 1250 is
  // 12.50 in the currency's unit.
  int QoGetPriceExt2(void* handle, int connection, char language, int option,
                     std::vector<FareLine>* lines, std::vector<FareSection>* sections,
                     int category) override;
  // Read it before pricing anything else: a second fare call, for instance for category 1,
  // replaces the marks of the first.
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
  // This and QoStopSearch may run while another thread is inside a search method of the same
  // object, so neither may write its members.
  SEARCHPROGRESS_REC* QoGetSearchProgress() override;
  void QoStopSearch() override;
  void QoGetConnTimeRange(void* handle, int* earliest, int* latest) override;
  int QoGetConnChanges(void* handle, int connection, int mode, std::vector<int>* timetables,
                       std::vector<int>* stations) override;
  int QoGetLevelVia(void* handle, int connection, int leg) override;
  // Legs copied earlier by QoGetConnection do not follow the move; fetch them again when this
  // returns 1.
  int QoSetConnChangeStation(void* handle, int connection, int leg, int station) override;
  int QoMapStation(int timetable, int station, int* list) override;

 private:
  // Kernel texts come from timetable files. A control character in one is
  // damage, and print takes 0x0E..0x19 for its markup: each becomes U+FFFD,
  // but for the markers this program handed the kernel, in the texts the
  // kernel marks with them (FromMarked).
  std::string From(const char* text) const;
  std::string FromMarked(const char* text) const;
  // Also supplies the terminating zero a string_view may lack. The result is a temporary: a
  // pointer into it lasts for the full expression, long enough for one export call but not for a
  // pointer kept afterwards.
  std::string To(std::string_view utf8) const { return api_.ToKernel(utf8); }

  // Not owned, so a temporary passed to the constructor would leave this dangling. Being a
  // reference, it also rules out assignment between objects.
  KernelApi const& api_;
  // The 32 bits cover exactly the control bytes 0x00..0x1F: a marker containing byte 0x01 sets bit
  // 1, value 0x2. Zero means no control byte is let through.
  uint32_t marker_controls_ = 0;  // bit b: byte b is part of a marker
};

}  // namespace vemo
