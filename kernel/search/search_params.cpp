/*
 * Keeps the settings that steer a connection search, partly kernel-wide and partly per timetable.
 * A timetable's defaults are copied once from its record into its search state; a reset merges
 * those of the selected timetables into the kernel-wide values and puts their change settings
 * back. A caller's record replaces both kinds of setting, and the settings in force can be read
 * out again in the same form. Changing a default interval touches just the copied defaults, so it
 * shows in the kernel-wide values after the next reset. Per-timetable arrays run in the order of
 * the context's set.
 */
#include "search/search_params.h"

#include <algorithm>

#include "frame/error_codes.h"
#include "load/loaded_set.h"
#include "load/timetable_record.h"
#include "search/floor_math.h"
#include "search/search_context.h"
#include "search/search_limits.h"
#include "search/search_state.h"

namespace qo {
namespace {

bool InRange(int64_t value, int64_t low, int64_t high) { return value >= low && value <= high; }

// Copies the rows out of the record, so that a caller's penalties can replace those in force while
// the timetable's own table stays as it is.
std::vector<std::vector<uint8_t>> StoredPenaltyRows(TimetableRecord const& t) {
  std::vector<std::vector<uint8_t>> rows;
  rows.reserve(t.PenaltyTables.size());
  for (RecordArray const& row : t.PenaltyTables)
    rows.emplace_back(row.handle(), row.handle() + row.bytes());
  return rows;
}

// Takes as many rows and bytes as the timetable's own table has.
void StorePenaltyRows(ChangeSettings& change, std::vector<std::vector<uint8_t>> const& given) {
  // The shape of the table never changes: surplus rows or bytes are dropped, and where fewer are
  // given the rest keeps its values. A given row of 2 bytes replaces the first 2 of a row of 4.
  for (size_t r = 0; r < change.PenaltyRows.size() && r < given.size(); ++r) {
    std::vector<uint8_t>& row = change.PenaltyRows[r];
    std::copy_n(given[r].begin(), std::min(row.size(), given[r].size()), row.begin());
  }
}

}  // namespace

bool HasMinChangeTimeData(TimetableRecord const& t) {
  return !t.DefaultChangeTimes.empty() || !t.HourlyChangeTimes.empty();
}

TimetableSearchDefaults& SearchDefaultsOf(TimetableRecord& t) {
  TimetableSearchDefaults& d = SearchStateOf(t).Defaults;
  // Later calls return the copy already taken, so a default changed by SetDefaultSearchInterval is
  // not overwritten with the record's value.
  if (d.Taken) return d;
  d.Taken = true;
  auto const& v1 = t.Version1SearchDefaults;
  d.MaxChanges = static_cast<int32_t>(v1[0]);
  d.WindowDirect = static_cast<int32_t>(v1[1]);
  d.WindowChanges = static_cast<int32_t>(v1[2]);
  d.DeltaMaxType = static_cast<int32_t>(v1[3]);
  d.DeltaMaxMetres = static_cast<int32_t>(v1[4]);
  d.DeltaMaxPercent = static_cast<int32_t>(v1[5]);
  d.RetriesDirect = static_cast<int32_t>(v1[6]);
  d.RetriesChanges = static_cast<int32_t>(v1[7]);
  // A direct window of 0 marks a timetable without defaults: ResetConnParms then stays with the
  // built-in values and SetDefaultSearchInterval changes nothing.
  d.Present = d.WindowDirect != 0;
  d.Change.MaxChangeTime = static_cast<int32_t>(t.SearchDefaults[0].Stored);
  d.Change.MinChangeTime = static_cast<int32_t>(t.SearchDefaults[1].Stored);
  d.Change.ChangePenalty = static_cast<int32_t>(t.SearchDefaults[2].Stored);
  d.Change.DefaultMinTimes = HasMinChangeTimeData(t) ? 1 : 0;
  d.Change.PenaltyRows = StoredPenaltyRows(t);
  return d;
}

void ResetConnParms(SearchContext& context, int const* selection) {
  SearchSettings& s = context.Settings;
  ConnParms& p = s.Parms;
  const int count = context.Count();
  auto selected = [&](int i) { return !selection || selection[i] != 0; };

  // One selected timetable without defaults is enough to keep the built-in values for the whole
  // set; an empty selection keeps them too.
  bool any = false, allHaveDefaults = true, allTyped = true;
  for (int i = 0; i < count; ++i) {
    if (!selected(i)) continue;
    any = true;
    TimetableSearchDefaults const& d = SearchDefaultsOf(*context.At(i));
    allHaveDefaults = allHaveDefaults && d.Present;
    allTyped = allTyped && d.DeltaMaxType != 0;
  }
  // The timetable defaults have no counterpart to StopsInVia, so its present value is carried
  // across the reset.
  const int32_t stopsInVia = p.StopsInVia;
  const ConnParms builtIn;
  p = builtIn;
  p.StopsInVia = stopsInVia;
  if (any && allHaveDefaults) {
    // The built-in values have to go first, or they would be a floor under the maxima below:
    // timetables with 3 and 4 changes give 4, not the built-in 5.
    p.MaxChanges = p.WindowDirect = p.WindowChanges = p.DeltaMaxMetres = p.DeltaMaxPercent =
        p.RetriesDirect = p.RetriesChanges = 0;
    int32_t lastType = 0;
    for (int i = 0; i < count; ++i) {
      if (!selected(i)) continue;
      TimetableSearchDefaults const& d = SearchStateOf(*context.At(i)).Defaults;
      p.MaxChanges = std::max(p.MaxChanges, d.MaxChanges);
      p.WindowDirect = std::max(p.WindowDirect, d.WindowDirect);
      p.WindowChanges = std::max(p.WindowChanges, d.WindowChanges);
      p.DeltaMaxMetres = std::max(p.DeltaMaxMetres, d.DeltaMaxMetres);
      p.DeltaMaxPercent = std::max(p.DeltaMaxPercent, d.DeltaMaxPercent);
      p.RetriesDirect = std::max(p.RetriesDirect, d.RetriesDirect);
      p.RetriesChanges = std::max(p.RetriesChanges, d.RetriesChanges);
      lastType = d.DeltaMaxType;
    }
    // The type is not a maximum: the last selected timetable decides it, and a single selected one
    // with type 0 makes it 0.
    p.DeltaMaxType = allTyped ? lastType : 0;
  }
  for (int i = 0; i < count; ++i) {
    TimetableRecord& t = *context.At(i);
    if (selected(i)) {
      SearchStateOf(t).Change = SearchDefaultsOf(t).Change;
      SearchStateOf(t).LeftOutOfReset = false;
    } else {
      // A left-out timetable keeps its change settings as they stand, unless its defaults were not
      // taken yet; then they are filled in this once. Taken has to be read before
      // SearchDefaultsOf, which sets it.
      if (!SearchStateOf(t).Defaults.Taken) SearchStateOf(t).Change = SearchDefaultsOf(t).Change;
      SearchStateOf(t).LeftOutOfReset = true;
    }
  }
  p.PreferTrains = s.PreferTrainsDefault;
}

int ApplyConnParms(SearchContext& context, ConnParmsInput const& in) {
  ConnParms const& v = in.Values;
  if (!InRange(v.MaxChanges, 0, kMaxChanges) ||
      !InRange(v.WindowDirect, kMinWindowLength, kMaxWindowLength) ||
      !InRange(v.WindowChanges, kMinWindowLength, kMaxWindowLength) ||
      !InRange(v.DeltaMaxType, 0, 2) || !InRange(v.DeltaMaxPercent, 0, kMaxDeltaPercent) ||
      !InRange(v.DeltaMaxMetres, 0, kMaxDeltaMetres) || !InRange(v.RetriesDirect, 0, kMaxRetries) ||
      !InRange(v.RetriesChanges, 0, kMaxRetries))
    return ErrSearchParmsOutOfRange;

  // Every timetable is checked before any is changed: a caller is promised
  // that a refused record changes nothing.
  const int count = context.Count();
  // Null when the array is absent or too short to reach timetable i; the setting then stays as it
  // is.
  auto given = [](auto const& array, int i) -> int32_t const* {
    return array && static_cast<size_t>(i) < array->size() ? &(*array)[static_cast<size_t>(i)]
                                                           : nullptr;
  };
  // A record that gives only a maximum of 30 is refused when some timetable has a minimum of 40 in
  // force.
  for (int i = 0; i < count; ++i) {
    TimetableRecord const& t = *context.At(i);
    int32_t const* max = given(in.MaxChangeTimes, i);
    int32_t const* min = given(in.MinChangeTimes, i);
    int32_t const* penalty = given(in.ChangePenalties, i);
    if (max && !InRange(*max, 0, kMaxChangeTime)) return ErrSearchParmsOutOfRange;
    if (min && *min < 0) return ErrSearchParmsOutOfRange;
    // A minimum is checked against the maximum that will be in force, also
    // when the record changes only one of them.
    if ((min || max) && (min ? *min : SearchStateOf(t).Change.MinChangeTime) >
                            (max ? *max : SearchStateOf(t).Change.MaxChangeTime))
      return ErrSearchParmsOutOfRange;
    if (penalty && !InRange(*penalty, 0, kMaxChangePenalty)) return ErrSearchParmsOutOfRange;
  }

  for (int i = 0; i < count; ++i) {
    TimetableRecord& t = *context.At(i);
    ChangeSettings& c = SearchStateOf(t).Change;
    if (int32_t const* max = given(in.MaxChangeTimes, i)) c.MaxChangeTime = *max;
    if (int32_t const* min = given(in.MinChangeTimes, i)) c.MinChangeTime = *min;
    // The flag can't be switched on for a timetable without change time data; it becomes 0 there
    // whatever the caller gives.
    if (int32_t const* flag = given(in.DefaultMinTimes, i))
      c.DefaultMinTimes = HasMinChangeTimeData(t) ? *flag : 0;
    if (int32_t const* penalty = given(in.ChangePenalties, i)) c.ChangePenalty = *penalty;
    if (in.PenaltyTables && static_cast<size_t>(i) < in.PenaltyTables->size())
      StorePenaltyRows(c, (*in.PenaltyTables)[static_cast<size_t>(i)]);
  }

  ConnParms& p = context.Settings.Parms;
  p.MaxChanges = v.MaxChanges;
  p.WindowDirect = v.WindowDirect;
  p.WindowChanges = v.WindowChanges;
  p.StopsInVia = v.StopsInVia != 0;
  p.DeltaMaxType = v.DeltaMaxType;
  p.DeltaMaxPercent = v.DeltaMaxPercent;
  p.DeltaMaxMetres = v.DeltaMaxMetres;
  p.RetriesDirect = v.RetriesDirect;
  p.RetriesChanges = v.RetriesChanges;
  // Unlike the values checked at the top, a value out of range here, or in the two arc lengths
  // below, does not refuse the record: the old one stays.
  if (InRange(v.UseBeds, 0, 2)) p.UseBeds = v.UseBeds;
  // Fields beyond the record's version are not read, so an older caller leaves these settings
  // untouched.
  if (in.Version >= 1) {
    p.PreferTrains = v.PreferTrains != 0;
    if (InRange(v.ArcLength, 0, kMaxArcLength)) p.ArcLength = v.ArcLength;
    if (InRange(v.ArcLengthCity, 0, kMaxArcLength)) p.ArcLengthCity = v.ArcLengthCity;
    p.SearchByCoordinates = v.SearchByCoordinates != 0;
    p.LimitOnTarget = v.LimitOnTarget != 0;
    p.ArcLengthFrom = v.ArcLengthFrom;
    p.ArcLengthTo = v.ArcLengthTo;
    p.FromSameGroup = v.FromSameGroup;
    p.ToSameGroup = v.ToSameGroup;
    p.LimitWalkArcs = v.LimitWalkArcs;
    p.LowFloorOnly = v.LowFloorOnly;
    p.AutoStrategy = v.AutoStrategy;
  }
  if (in.Version >= 2) p.CodeValues = v.CodeValues;
  return 0;
}

// Every array is present and has one entry per timetable, so handing the result to ApplyConnParms
// for the same set overwrites each setting it covers.
ConnParmsInput ConnParmsInForce(SearchContext const& context) {
  ConnParmsInput in;
  in.Version = 2;
  in.Values = context.Settings.Parms;
  in.MaxChangeTimes.emplace();
  in.MinChangeTimes.emplace();
  in.DefaultMinTimes.emplace();
  in.ChangePenalties.emplace();
  in.PenaltyTables.emplace();
  for (TimetableRecord* t : context.Set) {
    ChangeSettings const& c = SearchStateOf(*t).Change;
    in.MaxChangeTimes->push_back(c.MaxChangeTime);
    in.MinChangeTimes->push_back(c.MinChangeTime);
    in.DefaultMinTimes->push_back(c.DefaultMinTimes);
    in.ChangePenalties->push_back(c.ChangePenalty);
    in.PenaltyTables->push_back(c.PenaltyRows);
  }
  return in;
}

int SetDefaultSearchInterval(TimetableRecord& t, bool direct, int length, int span, bool force) {
  TimetableSearchDefaults& d = SearchDefaultsOf(t);
  if (!d.Present) return 0;
  int32_t& oldLength = direct ? d.WindowDirect : d.WindowChanges;
  int32_t& retries = direct ? d.RetriesDirect : d.RetriesChanges;
  // Without force an interval can only get shorter.
  if (!force && length >= oldLength) return 0;
  // The new windows together should cover what the old ones did, but no more than the span. With
  // 1440 minutes and 3 retries the old ones cover 5760; a span of 2880 cuts that to 2880.
  const int64_t covered = std::min<int64_t>(
      span, static_cast<int64_t>(oldLength) * (static_cast<int64_t>(retries) + 1));
  oldLength = length;
  // For 2880 minutes covered and a length of 1000 this gives 3 windows, so 2 retries. The length
  // is a divisor and must be above 0.
  retries = static_cast<int32_t>(-FloorDiv(-covered, length) - 1);  // ceil(covered / length) - 1
  return retries;
}

}  // namespace qo
