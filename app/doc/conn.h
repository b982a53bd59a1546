#pragma once
// One found connection as its window keeps it: a copy of the kernel's
// connection with its legs, each leg with its train's route, and its fare;
// and the rows the result list shows it in, with the text and flags of
// every cell, its tooltips and its summary.
//
// A connection is addressed in the kernel by its connection ID, never by
// its position: the kernel's list and the window's drift apart when later
// connections are merged (the kernel drops duplicates and dominated ones
// while the window keeps the locked ones).
//
// The texts are built on demand and call the kernel: a list builds its rows
// when it is filled, never from paint or a tooltip, since a running search
// owns the kernel. Texts are UTF-8; "{...}" runs are symbols of the
// "Timetable" font (ParseStyledRuns).
#include <cstdint>
#include <string>
#include <vector>

#include "base/kernel.h"

namespace vemo {

class CConnDoc;
class CConn;
class MarkTexts;

// The 32-bit item data of a result-list row: what the connection sets here
// and the list completes.
namespace row_flags {
inline constexpr uint32_t kConnectionIndex = 0x3FF;  // the first row's; 1023 on the others
inline constexpr uint32_t kOtherRow = 1023;
inline constexpr uint32_t kSecondaryArrival = 0x400;    // the train's arrival at the boarding stop
inline constexpr uint32_t kSecondaryDeparture = 0x800;  // its departure from the alighting stop
inline constexpr uint32_t kSummary = 0xC00;             // both: the summary row
inline constexpr int kTypeShift = 12;                   // 6 bits: train-type index of column 6
inline constexpr uint32_t kTypeMask = 0x3F;
inline constexpr int kTimetableShift = 20;  // 7 bits: that train's timetable
inline constexpr uint32_t kTimetableMask = 0x7F;
inline constexpr uint32_t kGenerationEnd = 0x40000;        // set by the list
inline constexpr uint32_t kFareMarked = 0x80000;           // the row's leg was cut by the fare
inline constexpr uint32_t kAlternativeChange = 0x8000000;  // other change stations offered
inline constexpr uint32_t kTrainIcon = 0x10000000;         // type and timetable bits are valid
inline constexpr uint32_t kOtherDate = 0x40000000;         // set by the list
inline constexpr uint32_t kStationRow = 0x80000000;
}  // namespace row_flags

// Columns of the result list.
enum ConnColumn {
  kColMark = 0,
  kColDate = 1,
  kColStation = 2,
  kColNotes = 3,
  kColArrival = 4,
  kColDeparture = 5,
  kColTrain = 6,
  kColLock = 7,
};

// One leg: a ride on one train from its boarding to its alighting stop.
class CConnTr {
 public:
  virtual ~CConnTr() = default;

  // The dated train, the route copy, and the boarding and alighting stops
  // on it; the date comes from the connection's date context.
  void FillFromKernel(CConnDoc& doc, CConn const& conn);

  // Stops shown one row each only when both ends were found on the route.
  bool ShowsAllStops() const;
  // alight - board + 1 with all stops shown, else 2.
  int GetRowCount() const;
  bool HasIntermediateStops() const;
  // Whether this leg needs a row of its own after the previous one: other
  // kinds of timetable, stations that read differently, or a walk between.
  bool IsSeparateChange(CConnTr const& previous, CConnDoc& doc) const;
  // The route index a row of the leg shows (-1 when that stop is unknown).
  // Without all stops, and in the compact view, row 0 is the boarding stop
  // and any other row the alighting one.
  int StopAtRow(int row, bool compact = false) const;
  int GetStationAtRow(int row, bool compact = false) const;
  // The date of that stop; 0 by day type or outside the route.
  int GetDayNumberAtRow(CConn const& conn, int row) const;
  bool IsAlightingRow(int row, bool compact = false) const;

  // Type, number and name at the boarding station, then the train's marks;
  // *flags get its timetable and type index for the icon.
  std::string FormatTrainText(uint32_t* flags, CConn const& conn) const;
  // Type and number, for the summary of a compact connection.
  std::string FormatTrainLabel(CConn const& conn, int* timetable, int* type_index) const;
  std::string FormatStopNotes(CConn const& conn, int row, bool compact = false) const;
  std::string FormatStopNotesLong(CConn const& conn, int row, bool compact = false) const;
  std::string FormatStationMarks(CConn const& conn, int row, bool compact = false) const;
  std::string GetTrainTooltip(CConn const& conn) const;

  CONNLEG_REC leg{};
  bool show_stops = false;
  int train = -1;  // the variant that runs on the travel date
  int board = -1, alight = -1;
  std::vector<ROUTE2_REC> route;
  bool fare_marked = false;  // cut by the last fare calculation
};

class CConn {
 public:
  explicit CConn(CConnDoc& doc) : doc_(&doc) {}
  virtual ~CConn() = default;

  CConnDoc& doc() const { return *doc_; }
  // The argument that names it in the kernel's calls.
  int KernelRef() const { return -head.id; }

  // The search state's date snapshot into the date fields.
  void TakeDateContext();
  // What follows from the legs and stays until they change: which changes
  // take rows of their own.
  void UpdateDerived();

  // ---- Rows ----
  int GetRowCount() const;
  // -1 in the compact view; the last leg takes the rows past the legs.
  int GetLegOfRow(int row, int* leg_row) const;
  int GetFirstRowOfLeg(int leg) const;
  int CollapseLegs();
  std::string GetCellText(int row, int column, uint32_t* flags) const;
  // kStationRow, kAlternativeChange, kFareMarked of a row.
  uint32_t GetRowFlags(int row) const;
  bool GetTooltipText(int row, int column, std::string* text) const;
  // The leg a row shows (the first in the compact view, with the row
  // unchanged); -1 when there is none.
  int GetLegAtRow(int row, CONNLEG_REC* leg, int* train, int* leg_row) const;
  // A stop of leg i's train where the change from the leg before could be
  // made, with its minutes; `current` where the leg boards now.
  struct ChangeChoice {
    int station = -1;
    int minutes = 0;
    bool current = false;
  };
  // Those the kernel finds and the window's change times allow, in route
  // order; none for a connection the kernel no longer holds.
  std::vector<ChangeChoice> GetChangeChoices(int leg) const;
  // Whether the kernel offers other stations for the change before leg i.
  bool HasAlternativeChange(int leg) const { return GetChangeChoices(leg).size() >= 2; }

  // ---- Texts ----
  std::string FormatSummary(int language, bool fare_in_brackets) const;
  std::string FormatFareText(bool partial_in_brackets) const;
  std::string FormatFareNote() const;
  std::string FormatFareDescription() const;
  // The walk after leg i in the format string `format_id`; empty when none.
  std::string FormatTransferText(int leg, int format_id, int language) const;
  // The day the leg's train leaves its first stop; 0 by day type.
  int GetLegDayNumber(CConnTr const& leg) const;
  std::string FormatLegDayMonth(int day_offset, bool force) const;
  std::string FormatLegDate(int day_offset, int language) const;
  // A date of the search's days, or by day type the offset as "+1".
  int DayNumberOf(int day_offset) const;

  // ---- Fare ----
  // Prices the connection, ordinary and customer fare, with `option`.
  void LoadFare(int option);

  void ToggleLock() { locked = !locked; }

  CONNHEAD_REC head{};
  std::vector<CConnTr> legs;
  // Before a merge of later or earlier connections: it was in the list; the
  // merge found its ID again.
  bool from_previous = false, found_again = false;
  // Marked for print.
  bool marked = false;
  // Kept over later searches (the lock of the result list).
  bool locked = false;
  // 0 for a connection of the window's current search handle; above 0 for
  // one kept from an earlier list (equal for those kept together).
  int kept_from = 0;
  // With its changes, one row per leg end (or per stop); else four rows.
  bool show_legs = true;
  int base_day = 0, day_type = 0, weekday_mask = 0;
  bool by_day_type = false;
  // The From and To texts of the search that found it.
  std::string from_text, to_text;
  std::vector<std::string> fare_texts;  // one display text per fare line
  std::vector<FareLine> fare_lines;
  std::vector<FareSection> fare_sections;
  int fare_status = 2;  // 0 all priced, 1 partly, 2 no fare
  bool customer_differs = false;

 private:
  // Where a row is: the leg that answers it and its row in the leg.
  struct RowPlace {
    enum Kind { kLeg, kSummary, kEmpty } kind = kEmpty;
    int leg = -1, leg_row = 0;
    bool compact = false;
    // A shared change row: the arrival column is the previous leg's.
    bool shared = false;
  };
  RowPlace Locate(int row) const;
  // Rows the leg takes of its own (one less when the next shares its row).
  int OwnRows(int leg) const;
  bool SharedAfter(int leg) const;
  std::string LegCell(RowPlace const& place, int column, uint32_t* flags) const;
  std::string SecondaryArrival(CConnTr const& leg, uint32_t* flags) const;
  std::string SecondaryDeparture(CConnTr const& leg, uint32_t* flags) const;
  std::string TrainSummary() const;

  CConnDoc* doc_;
  // Per leg: a change before it that takes a row of its own.
  std::vector<bool> separate_;
};

}  // namespace vemo
