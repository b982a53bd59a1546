#pragma once
// The connection option pages without their windows: what each page shows
// of a window's search state (CConnDoc), what it refuses, and what it
// writes back on OK; and what the sheets keep to put the state back on
// Cancel, the defaults they show, and how they apply the parameters.
//
// A page's values are loaded from the state, shown and changed by the page
// window, checked, and saved into the state only when every page of the
// sheet has accepted its values.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "conn_doc.h"
#include "base/options_model.h"

namespace vemo {

// Messages the pages refuse their values with (string ids).
inline constexpr int kMsgMinAboveMax = 172;
inline constexpr int kMsgNoTimetable = 171;
inline constexpr int kMsgChooseTimetable = 222;
inline constexpr int kMsgNoMeans = 225;
inline constexpr int kMsgNoFixedCode = 241;

// A number field: its value always within its range.
struct NumberValue {
  int value = 0, minimum = 0, maximum = 0;
  bool operator==(NumberValue const&) const = default;
};

// "Spojení": kind of connection, stops in Via, beds, preference of trains,
// automatic strategy, low-floor connections.
struct ConnectionPage {
  int direct_only = 0;
  bool stops_in_via = false;
  int beds = 0;  // 0 no restriction, 1 use, 2 do not use
  bool prefer_trains = false, auto_strategy = false, low_floor = false;
  // What the timetables offer.
  bool via_enabled = true, beds_shown = true, preference_shown = true, low_floor_enabled = true;

  static ConnectionPage Load(CConnDoc& doc);
  void Save(CConnDoc& doc) const;
};

// "Parametry": changes, search intervals (in hours) and retries, walking
// links, the deviation from the shortest route.
struct ParametersPage {
  NumberValue max_changes, interval_changes, retries_changes, interval_direct, retries_direct;
  // Selected entries of the combo boxes (-1 none).
  int deviation_percent = -1, deviation_kilometres = -1;
  int walk = -1, walk_city = -1, walk_ends = -1;
  bool same_name_walks = false;
  int deviation_kind = 0;  // 0 none, 1 percent, 2 metres
  bool deviation_enabled = true, walk_city_shown = true;

  static ParametersPage Load(CConnDoc& doc);
  void Save(CConnDoc& doc) const;
};

// "Další parametry" of one timetable: its change times and penalties.
struct ChangeTimesPage {
  int timetable = 0;
  int max_change = -1, min_change = -1, penalty = -1;  // selected entries
  int set_minimum = 0;  // 0 the timetable's standard change times, 1 the chosen one
  bool standard_enabled = true;
  // The penalty of a change between two train types, when the timetable
  // has such a table: n x n rows, from type r / n to type r % n.
  bool penalty_table = false;
  int type_count = 0;
  std::vector<std::string> type_names;
  std::vector<int> pair_penalties;

  static ChangeTimesPage Load(CConnDoc& doc, int timetable);
  // 0, or the message that refuses a longest change below the shortest.
  int Validate(CConnDoc const& doc) const;
  void Save(CConnDoc& doc) const;
  // The text of a pair's penalty as its row shows it.
  static std::string PenaltyText(int minutes);
};

// "Prostředky" of one timetable: its train types, and the fixed service
// codes a connection must offer.
struct MeansPage {
  int timetable = 0;
  bool rail = false, single_document = false;
  std::vector<std::string> type_names;
  std::vector<bool> types;
  // The fixed codes: offered only in the connection window, for a
  // timetable that has some.
  bool codes_offered = false;
  bool code_filter = false;
  std::vector<std::string> code_names;
  std::vector<bool> codes;
  // A rail timetable's own window also chooses these.
  bool variants = true, direct_coaches = true;

  bool ShowsVariants() const { return rail && single_document; }
  // A list of fewer than two types cannot be changed.
  bool TypesChangeable() const { return types.size() >= 2; }

  // A timetable whose codes are not offered gets its code filter off.
  static MeansPage Load(CConnDoc& doc, int timetable);
  int Validate() const;
  void Save(CConnDoc& doc) const;
};

// "Jízdní řády": which timetables take part (one chosen in a window bound
// to one timetable).
struct TimetablesPage {
  bool single_document = false;
  std::vector<std::string> names;
  std::vector<bool> checked;
  int selected = -1;

  static TimetablesPage Load(CConnDoc& doc);
  int Validate() const;
  // True when the choice of timetables changed.
  bool Save(CConnDoc& doc) const;
};

// A timetable's name in the program's language.
std::string TimetableName(IKernel& kernel, int timetable, char language_letter);

// What the connection sheet puts back on Cancel: the parameters and the
// per-timetable type masks and fixed codes, with the enable mask and
// "direct only" (which the pages write only on OK, but a page of a nested
// sheet may have changed in passing).
class ConnDocCopy {
 public:
  explicit ConnDocCopy(CConnDoc const& doc);
  void Restore(CConnDoc& doc) const;

 private:
  ConnParms parameters_;
  std::vector<unsigned> type_masks_;
  std::vector<int> fixed_codes_on_;
  std::vector<uint64_t> fixed_codes_;
  std::vector<int> enable_mask_;
  int direct_only_;
};

// The same for one timetable's entries.
class TimetableEntriesCopy {
 public:
  TimetableEntriesCopy(CConnDoc const& doc, int timetable);
  void Restore(CConnDoc& doc) const;

 private:
  int timetable_;
  bool has_type_mask_ = false, has_code_filter_ = false, has_codes_ = false;
  unsigned type_mask_ = 0;
  int code_filter_ = 0;
  uint64_t codes_ = 0;
};

// "Výchozí": the pages show the defaults (`load_pages`) while the state
// holds them; the enable mask and "direct only" come back at once, the
// rest stays until OK saves the pages or Cancel puts it back.
void ShowDefaults(CConnDoc& doc, std::function<void()> const& load_pages);
// The same for the sheet of one timetable: the parameters and every other
// timetable's entries come back at once, so that its defaults touch only
// that timetable.
void ShowTimetableDefaults(CConnDoc& doc, int timetable, std::function<void()> const& load_pages);

// The state's parameters with `change` made to a copy of them, which the
// state then takes as a whole.
void ChangeParameters(CConnDoc& doc, std::function<void(CONNPARMS_REC&)> const& change);

// Hands the state's parameters to the kernel and marks them to be saved;
// the kernel's error code (0 applied).
int ApplyParameters(CConnDoc& doc);

}  // namespace vemo
