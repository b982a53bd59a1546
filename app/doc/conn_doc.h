#pragma once
// The search state of one document window: which timetables take part,
// the search parameters, type masks and fixed service codes per
// timetable, the From, To and Via places with their histories and the via
// list, the date or day type, the time, departure or arrival, and, in the
// connection window, the kernel's search handle with the found
// connections and a snapshot of the query that found them.
//
// Four windows embed one, each with its own profile sections: connections
// (over all timetables), arrivals/departures, trains and stop timetables
// (each bound to one timetable). Everything runs on the GUI thread: a
// search's worker gets a job taken from the state and hands back an
// outcome that the state takes.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conn.h"
#include "search_inputs.h"
#include "search_job.h"
#include "shell/app_settings.h"
#include "base/history.h"
#include "base/kernel.h"
#include "base/mark_texts.h"
#include "base/object_stations.h"

namespace vemo {

namespace test {
struct DocResults;
}

class Profile;
class CConnDoc;
class CPresets;

// A parameter record with its own per-timetable arrays, made and freed by
// the kernel.
class ConnParms {
 public:
  explicit ConnParms(IKernel& kernel) : kernel_(&kernel) {}
  ~ConnParms() { kernel_->QoFreeConnectionParms(&rec_); }
  ConnParms(ConnParms const&) = delete;
  ConnParms& operator=(ConnParms const&) = delete;

  // A deep copy of `source` (nothing for nullptr).
  void CopyFrom(const CONNPARMS_REC* source);
  CONNPARMS_REC& rec() { return rec_; }
  CONNPARMS_REC const& rec() const { return rec_; }

 private:
  IKernel* kernel_;
  CONNPARMS_REC rec_{};
};

// What the application shares with every search state. The application
// owns it; a state keeps a reference.
struct DocContext {
  IKernel* kernel = nullptr;
  Profile* profile = nullptr;  // null: nothing is read or written
  ObjectStationMemory* object_stations = nullptr;
  char language_letter = 'C';
  bool direct_default = false;  // "/1" on the command line
  // The options every window follows ("Active only"); null: the defaults.
  AppSettings const* settings = nullptr;
  bool ActiveOnly() const { return settings ? settings->active_only : AppSettings{}.active_only; }
  // The timetable chosen last in any window (-1 none).
  int current_timetable = -1;
  // The application's parameters, every document's defaults; null: the
  // kernel's.
  const CONNPARMS_REC* app_parameters = nullptr;
  // The presets every window's pop-up shows; null: none.
  CPresets* presets = nullptr;
  // The preset that a fresh From takes (none: kNoPlace).
  std::function<Place(CConnDoc const&)> best_preset;
  // Marks the trains of a timetable that run on no day from today on.
  std::function<void(int timetable)> mark_invalid_trains;
  std::function<int()> today;        // a DayNumber; default the local clock
  std::function<int()> minutes_now;  // default the local clock
};

// The query the found connections were found for, kept when they were
// found: a strategy search asks it again, and the windows opened from a
// connection take their day from it.
struct LastQuery {
  Place from = kNoPlace, to = kNoPlace, via = kNoPlace;
  std::vector<Place> via_list;
  bool by_departure = true;
  int direct_only = 0;
  int time = 0;
  int date = 0, day_type = 0, weekday_mask = 0;
  bool day_type_mode = false;
  // As the kernel takes the day: day, month and year, or in day-type mode
  // the day type, the weekday mask and 0.
  int day = 0, month = 0, year = 0;
};

class CConnDoc : public MultiPlaceOwner {
 public:
  static constexpr int kMaxVia = 15;
  static constexpr unsigned kDefaultTypeMask = 0xFBFFFFFF;
  // The application's current timetable, as a window opened from a menu
  // asks for it.
  static constexpr int kCurrentTimetable = 0xFFFF;

  // Sections are string ids; history section 0: no histories. A timetable
  // of 0 or more binds the state to it; -1 works over all timetables.
  CConnDoc(DocContext& context, int parameter_section, int history_section, int date_section,
           int timetable);
  ~CConnDoc() override;
  CConnDoc(CConnDoc const&) = delete;
  CConnDoc& operator=(CConnDoc const&) = delete;

  // ---- Timetable choice ----
  void InitTimetableMask(int timetable);
  void SelectTimetable(int timetable);
  int GetSingleTimetable() const;
  int CountEnabledTimetables() const;
  // The enable mask for the kernel (nullptr before it exists: all).
  const int* mask() const { return enable_mask_.empty() ? nullptr : enable_mask_.data(); }
  bool IsEnabled(int timetable) const;
  // The current timetable's type mask; with `apply` and "Active only" on,
  // without bit 29.
  unsigned GetTypeMask(bool apply) const;
  void SaveTimetableMask();
  void RestoreTimetableMask();
  void ResetToDefaults();
  bool IsDefaultParameters();

  bool HasRailTimetable() const;
  bool HasCityTimetable() const;
  int CountCityTimetables() const;
  bool IsAirOnly() const;
  bool IsPassViaSupported() const;
  bool HasOwners() const;
  bool HasLineRemarks() const;
  bool AllTimetablesAlike() const;
  bool IsVirtListMixed(int list_id) const;
  // The kind the timetables share, 0 when they differ.
  int GetCommonCategory(std::span<const int> timetables) const;
  // For print headers: the latest creation date, and the earliest first
  // and latest last day of the data.
  struct TimetableDates {
    Dmy created, data_from, data_to;
  };
  TimetableDates GetTimetableDates(std::span<const int> timetables) const;

  // ---- Options and the timetables taking part ----
  std::vector<int> const& enable_mask() const { return enable_mask_; }
  ConnParms const& parameters() const { return parameters_; }
  int direct_only() const { return direct_only_; }
  std::vector<unsigned> const& type_masks() const { return type_masks_; }
  std::vector<int> const& fixed_codes_on() const { return fixed_codes_on_; }
  std::vector<uint64_t> const& fixed_codes() const { return fixed_codes_; }
  // The window's parameters differ from what its profile holds.
  bool settings_changed() const { return settings_changed_; }
  bool single_timetable() const { return single_timetable_; }
  int current_timetable() const { return current_timetable_; }
  int current_kind() const { return current_kind_; }
  int current_area() const { return current_area_; }
  bool kind_changed() const { return kind_changed_; }
  std::vector<GlobalList> const& global_lists() const { return global_lists_; }
  int current_global_list() const { return current_global_list_; }

  // What the option sheets and the windows' commands change.
  void SetDirectOnly(bool on) { direct_only_ = on ? 1 : 0; }
  // The parameter record as a whole, copied with its arrays, as the option
  // pages save it (ChangeParameters); ApplyParameters hands it to the
  // kernel.
  void SetParameters(CONNPARMS_REC const& parameters) { parameters_.CopyFrom(&parameters); }
  // Out of range timetables are left alone.
  void SetTypeMask(int timetable, unsigned mask);
  void SetFixedCodesOn(int timetable, bool on);
  void SetFixedCodes(int timetable, uint64_t codes);
  // The current timetable's type mask takes these type bits (a train asked
  // for shows whatever the filter said); false when it had them all.
  bool AllowTypes(unsigned types);
  // True when the timetable's state changed.
  bool SetTimetableEnabled(int timetable, bool on);
  // The timetables taking part, a flag for each.
  void SetEnableMask(std::vector<int> mask) { enable_mask_ = std::move(mask); }
  // Every option back as a copy kept before the sheets changed them.
  void RestoreOptions(CONNPARMS_REC const& parameters, std::vector<unsigned> const& type_masks,
                      std::vector<int> const& fixed_codes_on,
                      std::vector<uint64_t> const& fixed_codes, std::vector<int> const& enable_mask,
                      int direct_only);
  // The window's parameters now differ from its profile's: they are saved
  // when it closes.
  void MarkSettingsChanged() { settings_changed_ = true; }

  // ---- Places ----
  void SwapFromTo();
  static bool PlacesEqual(Place const& a, Place const& b) { return SamePlace(a, b); }
  // keep: places are mapped into the enabled timetables; else they are
  // emptied and From takes the best preset.
  void LoadGlobalLists(bool keep);
  void MapPlaceToEnabled(Place* place, int* list_id) const;
  void AddPlacesToHistory();
  void ReloadHistories();
  // When From, To and Via are all empty, each takes its history's first
  // entry (Via with its via list).
  void TakeFirstHistoryEntries();
  void BuildPlaceRecords(bool expand);
  void BuildPlaceRecordsFromSnapshot(bool expand);
  void BuildPlaceRecord(Place const& place, KernelPlaceSet* set, bool expand, int j);
  std::string FormatViaText() const;
  // One byte per item of the target list: reached from the place (or
  // reaching it); empty unless a single timetable is chosen.
  std::span<const uint8_t> LoadItemStations(Place const& place, bool from, int target_list);

  // From, To and Via, numbered as the windows number their fields.
  enum class PlaceField { kFrom, kTo, kVia };
  Place const& place(PlaceField field) const;
  int list_id(PlaceField field) const;
  CHistory const& history(PlaceField field) const;
  // What the user puts in a field. Setting Via keeps the via list; emptying
  // Via empties the list too, so that no place hidden from the field is
  // searched.
  void SetPlace(PlaceField field, Place const& place);
  void SetListId(PlaceField field, int list_id);
  void EmptyPlace(PlaceField field);
  void ClearViaList() { via_list_.clear(); }
  // The From a new query starts with: the best preset, or none.
  void ResetFrom();
  // A board's places: when From and To are both empty, each takes its
  // history's first entry.
  void TakeFirstBoardPlaces();
  // A place, or a group of via places, joins the field's history as a
  // search's places do.
  void AddToHistory(PlaceField field, Place const& place);
  void AddViaGroupToHistory(std::span<const Place> places) { via_history_.AddPlaceGroup(places); }
  void SetViaType(int type) { via_type_value_ = type; }
  void SetExpandList(bool on) { expand_list_ = on ? 1 : 0; }

  Place const& from() const { return from_; }
  Place const& to() const { return to_; }
  Place const& via() const { return via_; }
  std::vector<Place> const& via_list() const { return via_list_; }
  int from_list_id() const { return from_list_id_; }
  int to_list_id() const { return to_list_id_; }
  int via_list_id() const { return via_list_id_; }
  CHistory const& from_history() const { return from_history_; }
  CHistory const& to_history() const { return to_history_; }
  CHistory const& via_history() const { return via_history_; }
  // The places as the kernel takes them (BuildPlaceRecords).
  KernelPlaceSet const& from_set() const { return from_set_; }
  KernelPlaceSet const& to_set() const { return to_set_; }
  KernelPlaceSet const& via_set() const { return via_set_; }
  // Whether the result list shows every leg (1) or only the connections.
  int expand_list() const { return expand_list_; }

  // MultiPlaceOwner.
  int via_type() const override { return via_type_value_; }
  void SetViaList(std::span<const Place> places) override;

  // ---- Date ----
  // `language` 0 Czech, 1 English, 2 German, 3 Slovak; `result`: the
  // snapshot's date.
  std::string FormatDateText(int language, bool result);
  // Returns the day the text asks for before it is clamped into the
  // validity (0 in day-type mode): `date` differs from it when it lay
  // outside.
  int ParseDateText(std::string_view text, bool empty_allowed);
  // The validity of the enabled timetables, with the date kept in it;
  // true when the date had to move.
  bool UpdateValidityRange();
  int ClampDate(int day) const;
  int GetQueryDay() const;
  int GetQueryMonth() const;
  int GetQueryYear() const;
  int GetResultDay() const { return last_query_.day; }
  int GetResultMonth() const { return last_query_.month; }
  int GetResultYear() const { return last_query_.year; }

  // What the user sets. A date is kept within the validity.
  void SetDate(int day);
  // Today, leaving day-type mode.
  void SetToday();
  // The date's arrows: in day-type mode the first step leaves the mode and
  // keeps the date, the next ones move it.
  void StepDate(int days);
  void SetDayTypeMode(bool on) { day_type_mode_ = on; }
  void SetDayType(int day_type) { day_type_ = day_type; }
  // `weekday` 0 Sunday to 6 Saturday.
  void SetWeekday(int weekday, bool on);
  void SetWeekdayMask(int mask) { weekday_mask_ = mask; }
  // The day of a query the window kept, taken as it was.
  void RestoreDay(int date, int day_type, int weekday_mask, bool day_type_mode);
  void SetTime(int minute) { time_ = minute; }
  void SetTimeNow();
  void SetByDeparture(bool on) { by_departure_ = on; }
  // Whether a typed date gives the month first (the program's texts say).
  void SetMonthFirst(bool on) { month_first_ = on; }

  int date() const { return date_; }
  // Today by the application's clock, as SetToday takes it (a DayNumber).
  int Today() const;
  int day_type() const { return day_type_; }
  int weekday_mask() const { return weekday_mask_; }
  bool day_type_mode() const { return day_type_mode_; }
  bool month_first() const { return month_first_; }
  int validity_start() const { return validity_start_; }
  int validity_end() const { return validity_end_; }
  int first_weekday() const { return first_weekday_; }
  int time() const { return time_; }
  bool by_departure() const { return by_departure_; }

  // ---- Results ----
  // The found connections in the list's order. The list changes only
  // through the operations below; a connection's own marks (print mark,
  // lock, legs and stops shown) the list window sets on it.
  std::span<const std::unique_ptr<CConn>> connections() const { return connections_; }
  int connection_count() const { return static_cast<int>(connections_.size()); }
  // The kernel's handle of the last search (null: none), which the
  // document gives back to the kernel when it goes.
  void* handle() const { return handle_; }
  LastQuery const& last_query() const { return last_query_; }
  // The last strategy search went through the chosen connection's changes;
  // the next one goes back without them.
  bool change_strategy() const { return change_strategy_; }
  int selected_row() const { return selected_row_; }
  void SelectRow(int row) { selected_row_ = row; }
  bool later_allowed() const { return later_allowed_; }
  bool earlier_allowed() const { return earlier_allowed_; }
  std::vector<int> const& change_timetables() const { return change_timetables_; }
  std::vector<int> const& change_lists() const { return change_lists_; }
  std::vector<int> const& change_items() const { return change_items_; }
  // The change stations of a chosen connection, for a search through the
  // same changes (none: cleared).
  void SetChangeStations(std::span<const int> timetables, std::span<const int> stations);
  // The profile sections of the window.
  int parameter_section() const { return parameter_section_; }
  int history_section() const { return history_section_; }
  int date_section() const { return date_section_; }

  // The query as it stands becomes the last query.
  void SnapshotQuery();
  // The day (or day type) another window opens on: the other document's
  // last search (`result`) or its query, `days` later.
  void CopyDateFrom(CConnDoc const& other, bool result, int days = 0);
  // After a new search: the unlocked connections go, the locked ones stay
  // behind the new ones as kept from an earlier list.
  void RebuildResults(std::string const& from_text, std::string const& to_text);
  // After later or earlier connections: the new ones are put in by the
  // kernel's order, those it no longer holds go unless locked, and a locked
  // one it dropped stays where it was, kept from an earlier list.
  void MergeResults(std::string const& from_text, std::string const& to_text);
  // The connection (an index or a negated ID) of the handle copied into
  // `conn` with its legs completed and its fare; false when the kernel has
  // no such connection.
  bool FillConnection(CConn& conn, int connection);
  // Moves the change before leg `leg` of connection `index` to `station`
  // (-1: where the kernel's change rules put it) and copies the connection
  // anew; false, with the connection as it was, when the kernel does not
  // move it or no longer holds the connection.
  bool MoveChange(int index, int leg, int station);
  // Removes it from the handle too when it is the handle's.
  void DeleteConnection(int index);
  void DeleteAllConnections();
  void DeleteUnlockedConnections();
  int CountMarked() const;
  // The From and To texts of the marked connections and the one at
  // `index`: the first one found, with "*" when others differ from it.
  void CollectTitleTexts(int index, std::string* from_text, std::string* to_text) const;
  bool IsChangeTimeAllowed(int timetable, int station, int minute, int value);
  void SetFixedCodes(bool on);

  // ---- A search (run apart from the state, doc/search_run.h) ----
  // The job of a search of `mode`: the query (a strategy search: the last
  // search's) with what the kernel is to search under. The state gives up
  // its search handle to it.
  SearchJob TakeSearchJob(SearchMode mode);
  // The outcome of the job's search: the handle and the flags, and, when
  // something was found, the query's snapshot (of the state's query, which
  // stays as the job took it while every window is disabled) and the
  // connections; the selected connection follows the mode. True when the
  // connections were rebuilt (the list is to be filled).
  bool TakeSearchOutcome(SearchJob const& job, SearchOutcome const& outcome);

  IKernel& kernel() const { return *context_.kernel; }
  DocContext const& context() const { return context_; }
  // The texts of marks and notes as this window shows them.
  MarkTexts Marks() const;

  // ---- Profile ----
  void LoadDateSettings();
  void LoadParameters();
  void SaveSettings();

 private:
  int Kind(int timetable) const;
  int TimetableCount() const { return kernel().QoQoCount(); }
  std::string Text(int id, int language) const;
  std::string WeekdayText(int mask, int language) const;
  // The global values of the parameter record, read from or written to one
  // profile section.
  void ReadGlobalValues(std::string const& section);
  void WriteGlobalValues(std::string const& section);
  // The profile key of a timetable's own settings, and the one that stands
  // in when it has none ("" for none).
  std::string TimetableKey(int timetable) const;
  std::string TimetableKeyToRead(int timetable) const;
  void ReadTimetableValues(int timetable, std::string const& key);
  void WriteTimetableValues(int timetable, std::string const& key);
  void SaveDateSettings();
  PlaceRecordSource PlaceSource() const;
  void BuildPlaceRecordsOf(Place const& from_place, Place const& to_place, Place const& via_place,
                           std::span<const Place> vias, bool expand);

  LastQuery CurrentQuery() const;

  // What tests set up directly where the program searches (their fakes
  // hand out hand-made connections and handles).
  friend struct test::DocResults;

  DocContext& context_;

  void* handle_ = nullptr;
  std::vector<std::unique_ptr<CConn>> connections_;
  LastQuery last_query_;
  bool change_strategy_ = false;
  std::vector<int> change_timetables_, change_lists_, change_items_;
  int selected_row_ = 0;
  bool later_allowed_ = false, earlier_allowed_ = false;
  int expand_list_loaded_ = 1;
  int via_type_loaded_ = 0;
  int parameter_section_ = 0, history_section_ = 0, date_section_ = 0;
  std::vector<int> enable_mask_;
  std::vector<int> mask_aside_;
  ConnParms parameters_;
  int direct_only_ = 0;
  int direct_only_aside_ = 0;
  std::vector<unsigned> type_masks_;
  bool settings_changed_ = false;
  bool single_timetable_ = false;
  int current_kind_ = 0, current_area_ = 0;
  bool kind_changed_ = false;
  int current_timetable_ = -1;
  std::vector<int> fixed_codes_on_;
  std::vector<uint64_t> fixed_codes_;
  std::vector<GlobalList> global_lists_;
  int current_global_list_ = -1;
  int from_list_id_ = 0, to_list_id_ = 0, via_list_id_ = 0;
  Place from_ = kNoPlace, to_ = kNoPlace, via_ = kNoPlace;
  CHistory from_history_, to_history_, via_history_;
  KernelPlaceSet from_set_, to_set_, via_set_;
  std::vector<Place> via_list_;  // at most kMaxVia
  int expand_list_ = 1;
  int via_type_value_ = 0;
  int date_ = 0;
  int day_type_ = 0;
  int weekday_mask_ = 32;
  bool day_type_mode_ = false;
  bool month_first_ = false;
  int validity_start_ = 0, validity_end_ = 0;
  int first_weekday_ = 1;
  int time_ = 0;
  bool by_departure_ = true;

  struct StationCache {
    int timetable = -1, list = -1, item = -1, target = -1;
    bool from = false, active_only = false;
    unsigned type_mask = 0;
    std::vector<uint8_t> bytes;
  } station_cache_;
  bool has_mask_aside_ = false;
};

}  // namespace vemo
