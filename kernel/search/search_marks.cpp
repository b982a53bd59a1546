/*
 * Prepares, for each timetable of a search, the arrays of marks that say where a journey may
 * alight, which stations and arcs meet a via point, and which stations are targets.
 * PrepareSearchMarks comes first: it settles the scope mode and the marks for passing a via, both
 * of which ComputeSearchCorridor builds on. That one lays down default or corridor alighting
 * words, narrows them step by step, opens the points of the request again, and then sets the
 * target and stop marks. The arrays live in the timetable's search state and outlast a search, so
 * AlightingSet and AlightingListed record which words differ from the defaults. Via point k owns
 * bit k of the via words.
 */
#include "search/search_marks.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#include "format/stored_bits.h"
#include "load/loaded_set.h"
#include "calendars/day_type_state.h"
#include "load/timetable_record.h"
#include "search/search_state.h"
#include "search/change_rules.h"
#include "search/search_context.h"
#include "search/search_corridor.h"
#include "search/search_params.h"
#include "search/reset_listed.h"
#include "stations/station_access.h"
#include "stations/station_names.h"
#include "trains/train_checks.h"
#include "virtlists/virt_lists.h"

namespace qo {
namespace {

constexpr uint32_t kRegionGroupBit = 0x80000000;

// assign sets the length and clears old words in one step, so marks of an earlier search do not
// survive a change of size.
template <class T>
void Reset(std::vector<T>& marks, size_t count) {
  marks.assign(count, T{0});
}

// The arcs of the station graph: for station i its arcs ArcOffsets[i] ..
// ArcOffsets[i + 1] - 1 lead to ArcStations[arc].
bool HasArcs(TimetableRecord const& t) {
  // The offsets need one entry more than there are stations, since station i reads ArcOffsets[i +
  // 1]. A table of another length counts as no graph, and callers then fall back on station marks
  // or do nothing.
  return t.ArcOffsets.size() == static_cast<int32_t>(t.StationCount) + 1 && !t.ArcStations.empty();
}

// Marks the arcs ending at (by arrival: starting from) the stations that
// `belongs` accepts, and the end station of every arc that carries the bit.
template <class Accept>
void MarkArcsInto(TimetableRecord& t, uint16_t bit, bool byArrival, Accept&& belongs) {
  // ArcPassVia and PassVia must already have their full size here, as BuildPassViaMarks leaves
  // them; the loop indexes them unchecked.
  SearchMarks& m = SearchStateOf(t).Marks;
  for (uint32_t i = 0; i < t.StationCount; ++i) {
    for (int32_t arc = t.ArcOffsets[static_cast<int32_t>(i)];
         arc < t.ArcOffsets[static_cast<int32_t>(i) + 1] && arc < t.ArcStations.size(); ++arc) {
      const int32_t j = t.ArcStations[arc];
      // A search by arrival runs against the arcs, so the two ends swap: arc 3 to 7 has end 7 and
      // source 3 going forward, but end 3 and source 7 by arrival.
      const int32_t end = byArrival ? static_cast<int32_t>(i) : j;
      const int32_t source = byArrival ? j : static_cast<int32_t>(i);
      if (belongs(end, source)) m.ArcPassVia[static_cast<size_t>(arc)] |= bit;
      // Tests the bit on the arc, not the answer of `belongs`: arcs that MarkViaStation marked
      // beforehand from PassViaArcs hand their bit on to their end station here as well.
      if (m.ArcPassVia[static_cast<size_t>(arc)] & bit) m.PassVia[static_cast<size_t>(end)] |= bit;
    }
  }
}

// With a graph the station gets its bit through the arcs that end at it; without one the bit goes
// straight onto the station. A station out of range marks nothing.
void MarkViaStation(TimetableRecord& t, int32_t s, uint16_t bit, bool byArrival) {
  SearchMarks& m = SearchStateOf(t).Marks;
  if (s < 0 || static_cast<uint32_t>(s) >= t.StationCount) return;
  if (!HasArcs(t)) {
    m.PassVia[static_cast<size_t>(s)] |= bit;
    return;
  }
  // These listed arcs count as passing the station although they need not end at it. They must be
  // marked before MarkArcsInto runs, because that is what carries an arc's bit to its end station.
  if (t.PassViaOffsets.size() == static_cast<int32_t>(t.StationCount) + 1) {
    for (int32_t k = t.PassViaOffsets[s]; k < t.PassViaOffsets[s + 1] && k < t.PassViaArcs.size();
         ++k) {
      const int32_t arc = t.PassViaArcs[k];
      if (arc >= 0 && static_cast<size_t>(arc) < m.ArcPassVia.size())
        m.ArcPassVia[static_cast<size_t>(arc)] |= bit;
    }
  }
  MarkArcsInto(t, bit, byArrival, [s](int32_t end, int32_t) { return end == s; });
}

// The stations an end of a via section stands for: a station key (100 and
// up) or a region number (the key's hundred-thousands).
bool SectionEndHolds(TimetableRecord const& t, int32_t end, std::vector<int32_t> const& keyStations,
                     int32_t station) {
  if (end >= 100)
    return std::find(keyStations.begin(), keyStations.end(), station) != keyStations.end();
  // The division drops the last five digits: key 5400012 lies in region 54. Without station keys a
  // region end holds no station.
  return !t.StationKeys.empty() && t.StationKeys[station] / 100000 == end;
}

// `key` is positive here, the caller having turned the sign. Several rows may carry the same key,
// and each of them adds its arcs under the same bit.
void MarkViaSection(TimetableRecord& t, int32_t key, uint16_t bit, bool byArrival) {
  if (!HasArcs(t)) return;
  for (int32_t row = 0; row < t.ViaSections.size(); ++row) {
    if (t.ViaSections.Field<int32_t>(row, 0) != key) continue;
    const int32_t a = t.ViaSections.Field<int32_t>(row, 4);
    const int32_t b = t.ViaSections.Field<int32_t>(row, 8);
    std::vector<int32_t> atA, atB;
    if (a >= 100) SearchStationKeyEx(t, a, 0, atA);
    if (b >= 100) SearchStationKeyEx(t, b, 0, atB);
    // A section counts in both directions, so an arc matches from a to b or from b to a. The
    // station lists are looked up once per row, outside the walk over the arcs.
    MarkArcsInto(t, bit, byArrival, [&](int32_t end, int32_t source) {
      return (SectionEndHolds(t, a, atA, source) && SectionEndHolds(t, b, atB, end)) ||
             (SectionEndHolds(t, b, atB, source) && SectionEndHolds(t, a, atA, end));
    });
  }
}

// Both arrays are cleared in the whole set before the first via is marked, since the marks are
// OR-ed in and vias share words: via 0 sets 1, via 1 sets 2, via 2 sets 4. A negative station is
// the negated key of a section.
void BuildPassViaMarks(SearchContext const& context, SearchRun const& run, bool byArrival) {
  for (TimetableRecord* t : context.Set) {
    Reset(SearchStateOf(*t).Marks.PassVia, t->StationCount);
    Reset(SearchStateOf(*t).Marks.ArcPassVia, static_cast<size_t>(t->ArcStations.size()));
  }
  for (int k = 0; k < run.Request.ViaCount; ++k) {
    const uint16_t bit = static_cast<uint16_t>(1u << k);
    for (SearchStation const& entry : run.Request.Via[static_cast<size_t>(k)]) {
      if (entry.station >= 0)
        MarkViaStation(*entry.timetable, entry.station, bit, byArrival);
      else
        MarkViaSection(*entry.timetable, -entry.station, bit, byArrival);
    }
  }
}

// Two neighbouring timetables of one kind and area but different names
// split a region between them: the search stays in one region.
bool SplitRegion(std::vector<TimetableRecord*> const& set) {
  // Compares neighbours in the order of the set, so two such timetables with another between them
  // do not count. Writing i + 1 < size keeps an empty set from wrapping below zero.
  for (size_t i = 0; i + 1 < set.size(); ++i) {
    TimetableRecord const& a = *set[i];
    TimetableRecord const& b = *set[i + 1];
    if (TakesPart(a) && TakesPart(b) && a.Kind == b.Kind && a.Area == b.Area &&
        PoolString(a.NamePool, 0) != PoolString(b.NamePool, 0))
      return true;
  }
  return false;
}

// A point given by section key has a negative station and so is not domestic; one such first via
// is enough to keep the search out of scope mode 0.
bool Domestic(SearchStation const& s) {
  return s.timetable && s.station >= 0 &&
         IsDomesticStation(*s.timetable, static_cast<uint16_t>(s.station));
}

// The region name of a station: its region's text up to the first "-".
std::string RegionNameOf(TimetableRecord const& t, int32_t station) {
  // An unknown region gives an empty name, which compares equal to that of other stations without
  // one. With no "-" in the text, find returns npos and substr keeps the whole name.
  if (t.StationRegions.empty() || station < 0 || station >= t.StationRegions.size()) return {};
  const int16_t region = t.StationRegions[station];
  if (region < 0 || region >= GetPoolCount(t.RegionNames)) return {};
  std::string_view name = PoolString(t.RegionNames, region);
  return std::string(name.substr(0, name.find('-')));
}

// The first station of every point of the request: From, To, each via
// (a list of its own, which every search asks for).
struct FirstStationList {
  // Has room for From, To and the largest number of vias, so no heap memory is needed. begin and
  // end let range loops and the standard algorithms run over the filled part.
  std::array<SearchStation, 2 + kMaxViaPoints> At{};
  size_t Count = 0;
  SearchStation const* begin() const { return At.data(); }
  SearchStation const* end() const { return At.data() + Count; }
  bool empty() const { return Count == 0; }
  SearchStation const& front() const { return At[0]; }
};

// Empty lists are skipped, so the entries close up and front() is the first via's station when
// From and To are both empty.
FirstStationList FirstStations(SearchRun const& run) {
  FirstStationList out;
  auto add = [&](StationSet const& set) {
    if (!set.empty()) out.At[out.Count++] = set.front();
  };
  add(run.Request.From);
  add(run.Request.To);
  for (int k = 0; k < std::min(run.Request.ViaCount, kMaxViaPoints); ++k)
    add(run.Request.Via[static_cast<size_t>(k)]);
  return out;
}

}  // namespace

// Keeps the order in which timetables first appear. The linear search for duplicates suits the
// short lists a set yields.
std::vector<TimetableRecord*> CollectDistinctTimetables(StationSet const& set) {
  std::vector<TimetableRecord*> out;
  for (SearchStation const& s : set)
    if (s.timetable && TakesPart(*s.timetable) &&
        std::find(out.begin(), out.end(), s.timetable) == out.end())
      out.push_back(s.timetable);
  return out;
}

// Compares two ways to a region: straight from the station, and through the town the station maps
// to. The first list of type 1 gives towns, the first of type 2 regions. Where there is nothing to
// compare (no such lists, no town, station out of range) the test passes; once a town is found, a
// missing region fails it, as does a direct region 4 against region 6 through the town.
bool PassesTownListTest(TimetableRecord const* t, int station) {
  if (!t || station < 0 || static_cast<uint32_t>(station) >= t->StationCount) return true;
  int towns = -1, regions = -1;
  for (size_t l = 0; l < t->VirtLists.size(); ++l) {
    const int kind = t->VirtLists[l].Type;
    if (kind == 1 && towns < 0) towns = static_cast<int>(l);
    if (kind == 2 && regions < 0) regions = static_cast<int>(l);
  }
  if (towns < 0 || regions < 0) return true;
  const int32_t town = MapVirtListItem(*t, -1, station, towns);
  if (town < 0) return true;
  const int32_t direct = MapVirtListItem(*t, -1, station, regions);
  const int32_t viaTown = MapVirtListItem(*t, towns, town, regions);
  return direct >= 0 && viaTown >= 0 && direct == viaTown;
}

// Must run before ComputeSearchCorridor, which reads ScopeMode. A split region takes precedence
// over a domestic search, so the domestic test is not even made for one.
void PrepareSearchMarks(SearchContext& context, bool byArrival) {
  SearchRun& run = context.Run;
  run.Found.clear();
  run.CoordinatesCut = false;
  run.CoordinatesGivenUp = false;
  run.FirstFrom = run.Request.From.empty() ? SearchStation{} : run.Request.From.front();
  run.FirstTo = run.Request.To.empty() ? SearchStation{} : run.Request.To.front();

  FirstStationList const firsts = FirstStations(run);
  if (SplitRegion(context.Set)) {
    run.ScopeMode = 2;
  } else if (std::all_of(firsts.begin(), firsts.end(), Domestic)) {
    run.ScopeMode = 0;
    // The bit is only taken away here; the other two modes leave the filter as they find it.
    for (TimetableRecord* t : context.Set) DayTypesOf(*t).Filter.TypeMask &= ~kRegionGroupBit;
  } else {
    run.ScopeMode = 1;
  }
  // The later strncpy leaves the last byte untouched, so this zero is what ends a region name that
  // fills the field.
  std::memset(run.CommonRegion, 0, sizeof run.CommonRegion);

  ConnParms& p = run.Settings.Parms;
  if (run.Request.ViaCount > 0) {
    bool keyEntry = false;
    for (int k = 0; k < run.Request.ViaCount; ++k)
      for (SearchStation const& s : run.Request.Via[static_cast<size_t>(k)])
        keyEntry = keyEntry || s.station < 0;
    // A via point given by key is a point between stations, never a stop.
    if (p.StopsInVia && keyEntry) p.StopsInVia = 0;
    // Needed only where a journey may run through a via without stopping, so StopsInVia has to be
    // settled above first.
    if (!p.StopsInVia) BuildPassViaMarks(context, run, byArrival);
  }
}

// Mark 0 means no target. Entries of To for the same station in different timetables share a group
// only when they follow one another, because each is compared with the last usable entry alone.
void BuildTargetMarks(SearchContext const& context, SearchRun const& run) {
  for (TimetableRecord* t : context.Set) {
    SearchMarks& marks = SearchStateOf(*t).Marks;
    // Clears just the stations in TargetSet when it can, so whatever sets a target word must also
    // list its station, as the loop below does.
    ResetListed(marks.Target, marks.TargetSet, t->StationCount, uint8_t{0});
  }
  int group = -1;
  SearchStation previous;
  for (SearchStation const& s : run.Request.To) {
    if (!s.timetable || s.station < 0) continue;
    const int index = context.IndexOf(s.timetable);
    // The first test also guards the second: before the first usable entry `previous` has no
    // timetable to look up. Groups beyond the limit share the last number.
    if (group < 0 ||
        !IsSameStationAcrossTimetables(
            context.Loaded,
            {TimetableIndex{context.IndexOf(previous.timetable)}, StationIndex{previous.station}},
            {TimetableIndex{index}, StationIndex{s.station}}))
      group = std::min(group + 1, kMaxTargetGroups - 1);
    previous = s;
    // Odd marks pass the town test and even ones fail it: group 0 gives 1 or 2, group 1 gives 3 or
    // 4.
    const int mark = 2 * group + 1 + (PassesTownListTest(s.timetable, s.station) ? 0 : 1);
    // A station listed twice keeps its first (best) group.
    SearchMarks& marks = SearchStateOf(*s.timetable).Marks;
    uint8_t& target = marks.Target[static_cast<size_t>(s.station)];
    if (target == 0) {
      target = static_cast<uint8_t>(mark);
      marks.TargetSet.push_back(s.station);
    }
  }
}

bool MeasuresArcs(TimetableRecord const& t) {
  return HasArcs(t) && t.ArcLengths.size() == t.ArcStations.size();
}

namespace {

bool AllStations(StationSet const& set) {
  return std::all_of(set.begin(), set.end(),
                     [](SearchStation const& s) { return s.timetable && s.station >= 0; });
}

// The limit a ride may go, in kilometres, from the shortest ways of the
// corridor (metres); none without a corridor.
int32_t DistanceLimitKm(SearchSettings const& settings, int32_t shortest, bool corridor) {
  // A distance set by hand wins and holds without a corridor too. Adding 500 rounds metres to the
  // nearest kilometre: 12600 gives 13. A result of 0 means no limit.
  if (settings.MaxSearchDistance > 0) return (settings.MaxSearchDistance + 500) / 1000;
  if (!corridor) return 0;
  ConnParms const& p = settings.Parms;
  const int64_t limit = shortest;
  // The percentage widens by at least 8 km. With a shortest way of 100000 m, 5 percent gives
  // 105000, less than 108000, so the limit is 108 km; 10 percent gives 110 km. The 64-bit `limit`
  // keeps the product from overflowing.
  if (p.DeltaMaxType == 1) {
    const int64_t widened = limit * (100 + p.DeltaMaxPercent) / 100;
    return static_cast<int32_t>(widened < limit + 8000 ? (limit + 8500) / 1000
                                                       : (widened + 500) / 1000);
  }
  if (p.DeltaMaxType == 2) return static_cast<int32_t>((limit + p.DeltaMaxMetres + 500) / 1000);
  return 0;
}

// The timetable's stop marks and foreign stations (see TimetableSearchState).
TimetableSearchState& StationMarksOf(TimetableRecord& t) {
  TimetableSearchState& state = SearchStateOf(t);
  // The matching size serves as the sign that the marks are built, so station types changed later
  // under the same count are not picked up.
  if (state.StopMarks.size() == t.StationCount) return state;
  // Without station types every station stays a stop and none is foreign.
  state.StopMarks.assign(t.StationCount, 1);
  state.ForeignStations.clear();
  if (t.StationTypes.empty()) return state;
  for (uint32_t s = 0; s < t.StationCount; ++s) {
    const uint16_t type = t.StationTypes[static_cast<int32_t>(s)];
    state.StopMarks[s] = (type & kStationStop) ? 1 : 0;
    if (type & kStationForeign) state.ForeignStations.push_back(static_cast<int32_t>(s));
  }
  return state;
}

// The next search puts back only the listed stations: whatever wrote any
// other word of a listed array had to give the list up.
[[maybe_unused]] bool AlightingListedHolds(SearchContext const& context) {
  // Rebuilds the array from the defaults plus the listed words and compares. A difference means
  // some step wrote a word without listing its station or clearing AlightingListed, which the next
  // search would then fail to put back.
  for (TimetableRecord* t : context.Set) {
    SearchMarks const& m = SearchStateOf(*t).Marks;
    if (!m.AlightingListed) continue;
    std::vector<int16_t> expected = StationMarksOf(*t).StopMarks;
    if (expected.size() != m.Alighting.size()) return false;
    for (int32_t station : m.AlightingSet)
      expected[static_cast<size_t>(station)] = m.Alighting[static_cast<size_t>(station)];
    if (expected != m.Alighting) return false;
  }
  return true;
}

}  // namespace

// The order of steps matters, as later ones override earlier ones: corridor or defaults, scope,
// ellipse, change points, and last the points of the request themselves.
void ComputeSearchCorridor(SearchContext& context, SearchRun& run) {
  ConnParms const& p = run.Settings.Parms;
  // One measured timetable is enough for DistanceMode, but a corridor needs arc lengths in all
  // that take part. `all` starts out true, so it says something only together with `some`.
  bool some = false, all = true, rail = false, bus = false;
  for (TimetableRecord* t : context.Set) {
    if (!TakesPart(*t)) continue;
    some = some || MeasuresArcs(*t);
    all = all && MeasuresArcs(*t);
    rail = rail || t->Kind == kKindRail;
    bus = bus || t->Kind == kKindBus;
  }
  run.DistanceMode = some;
  run.PreferTrains = p.PreferTrains != 0 && rail && bus;
  run.DistanceLimit = 0;

  const bool deltaType = p.DeltaMaxType == 1 || p.DeltaMaxType == 2;
  const bool corridorAsked = some && all && deltaType;
  for (TimetableRecord* t : context.Set) {
    SearchMarks& m = SearchStateOf(*t).Marks;
    m.Allowed.clear();
    if (!corridorAsked) continue;
    // Every word is about to be overwritten, so the list no longer tells what differs from the
    // defaults.
    m.AlightingListed = false;
    m.Alighting.assign(t->StationCount, 0);
    if (TakesPart(*t)) m.Allowed.assign(t->StationCount, 0);
  }

  int32_t shortest = 0;
  // BuildDistanceCorridor stands last, so it runs only once the cheaper conditions hold. When it
  // fails, the zeroed arrays are replaced by the defaults below.
  const bool corridor = corridorAsked && !run.Settings.ChangeFun && AllStations(run.Request.From) &&
                        AllStations(run.Request.To) &&
                        BuildDistanceCorridor(context, run, &shortest);
  run.DistanceLimit = DistanceLimitKm(run.Settings, shortest, corridor);
  for (TimetableRecord* t : context.Set) {
    SearchMarks& m = SearchStateOf(*t).Marks;
    if (!corridor) {
      // Default alighting: every station where trains stop (all of them
      // without station flags); none in a timetable that takes no part.
      m.Allowed.clear();
      if (!TakesPart(*t)) {
        m.AlightingListed = false;
        m.Alighting.assign(t->StationCount, 0);
        continue;
      }
      // Most searches change a few words (their ends, the foreign
      // stations): those are put back, not the whole array copied.
      std::vector<int16_t> const& stops = StationMarksOf(*t).StopMarks;
      // Listed words go back to their defaults one by one. The list may be emptied only after
      // this, or changes of the last search would stay behind.
      if (m.AlightingListed && m.Alighting.size() == stops.size()) {
        for (int32_t station : m.AlightingSet)
          m.Alighting[static_cast<size_t>(station)] = stops[static_cast<size_t>(station)];
      } else {
        m.Alighting = stops;
      }
      m.AlightingSet.clear();
      m.AlightingListed = true;
    } else {
      // Any nonzero word becomes 1, so both branches leave nothing but 0 and 1.
      for (int16_t& word : m.Alighting) word = word != 0 ? 1 : 0;
    }
  }

  // Scope: a domestic search alights only at domestic stations; a search
  // within one region only in that region.
  bool restrict = run.ScopeMode == 0;
  std::string common;
  if (run.ScopeMode == 2) {
    FirstStationList const firsts = FirstStations(run);
    if (!firsts.empty()) {
      common = RegionNameOf(*firsts.front().timetable, firsts.front().station);
      // One point in another region, or one given by section key, lifts the restriction for the
      // whole search.
      restrict = std::all_of(firsts.begin(), firsts.end(), [&](SearchStation const& s) {
        return s.station >= 0 && RegionNameOf(*s.timetable, s.station) == common;
      });
      std::strncpy(run.CommonRegion, common.c_str(), sizeof run.CommonRegion - 1);
    }
  }
  if (restrict) {
    for (TimetableRecord* t : context.Set) {
      if (!TakesPart(*t) || t->StationTypes.empty()) continue;
      SearchMarks& marks = SearchStateOf(*t).Marks;
      std::vector<int16_t>& alighting = marks.Alighting;
      if (run.ScopeMode == 0) {
        // Closing a few stations keeps the list usable, provided each is added to it. The next
        // search then puts back just these words.
        for (int32_t station : StationMarksOf(*t).ForeignStations) {
          alighting[static_cast<size_t>(station)] = 0;
          if (marks.AlightingListed) marks.AlightingSet.push_back(station);
        }
        continue;
      }
      // The region test may close a large part of the array, so the list is given up and the next
      // search copies the defaults afresh.
      marks.AlightingListed = false;
      for (uint32_t s = 0; s < t->StationCount; ++s)
        if (RegionNameOf(*t, static_cast<int32_t>(s)) != common) alighting[s] = 0;
    }
  }

  // The ellipse bounds where a journey changes. A direct one leaves its
  // train only at an end, which stays allowed below whatever the ellipse.
  // (Where change points follow, they alone decide.)
  if (p.SearchByCoordinates && !run.CoordinatesGivenUp && !run.Settings.ChangeFun &&
      run.Request.ChangesAllowed && RestrictByCoordinates(context, run) &&
      run.Request.ChangePoints.empty())
    run.CoordinatesCut = true;

  // Given change points replace whatever the steps above allowed: everything is closed and just
  // these stations are opened.
  if (!run.Request.ChangePoints.empty()) {
    for (TimetableRecord* t : context.Set) {
      SearchStateOf(*t).Marks.AlightingListed = false;
      std::fill(SearchStateOf(*t).Marks.Alighting.begin(), SearchStateOf(*t).Marks.Alighting.end(),
                0);
    }
    for (SearchStation const& s : run.Request.ChangePoints)
      if (s.station >= 0 && !SearchStateOf(*s.timetable).Marks.Alighting.empty())
        SearchStateOf(*s.timetable).Marks.Alighting[static_cast<size_t>(s.station)] = 1;
  }

  // Opens the points of the request again after the restrictions. A station listed twice in
  // AlightingSet does no harm, since putting its default back twice gives the same word. Section
  // keys are negative and skipped.
  auto alight = [](SearchStation const& s) {
    SearchMarks& marks = SearchStateOf(*s.timetable).Marks;
    std::vector<int16_t>& words = marks.Alighting;
    if (s.station >= 0 && static_cast<size_t>(s.station) < words.size()) {
      words[static_cast<size_t>(s.station)] = 1;
      if (marks.AlightingListed) marks.AlightingSet.push_back(s.station);
    }
  };
  for (SearchStation const& s : run.Request.From) alight(s);
  for (SearchStation const& s : run.Request.To) alight(s);
  for (int k = 0; k < run.Request.ViaCount; ++k)
    for (SearchStation const& s : run.Request.Via[static_cast<size_t>(k)]) alight(s);

  BuildTargetMarks(context, run);
  // Placed after the last write to Alighting in this method, so it covers all the steps above.
  assert(AlightingListedHolds(context));
  if (run.Request.ViaCount > 0) {
    // Cleared once before the loop over the vias, since a station may carry the bits of several. A
    // via given by section key sets no stop bit.
    for (TimetableRecord* t : context.Set) Reset(SearchStateOf(*t).Marks.StopVia, t->StationCount);
    for (int k = 0; k < run.Request.ViaCount; ++k)
      for (SearchStation const& s : run.Request.Via[static_cast<size_t>(k)])
        if (s.station >= 0)
          SearchStateOf(*s.timetable).Marks.StopVia[static_cast<size_t>(s.station)] |=
              static_cast<uint16_t>(1u << k);
  }
}

namespace {

// Into the timetable's stretch of a marks array (zeroed, StationCount long).
void MarkViaStationsAt(TimetableRecord const& t, uint16_t bit, uint8_t* near) {
  // Marks stations with the via's own bit and both ends of each arc that carries it. The size
  // checks let arrays that were not built for this search, or are shorter, count as unmarked.
  const size_t n = t.StationCount;
  SearchMarks const& marks = SearchStateOf(t).Marks;
  for (size_t s = 0; s < n; ++s)
    if ((s < marks.StopVia.size() && (marks.StopVia[s] & bit)) ||
        (s < marks.PassVia.size() && (marks.PassVia[s] & bit)))
      near[s] = 1;
  if (t.ArcOffsets.size() != static_cast<int32_t>(n) + 1) return;
  for (size_t s = 0; s < n; ++s)
    for (int32_t arc = t.ArcOffsets[static_cast<int32_t>(s)];
         arc < t.ArcOffsets[static_cast<int32_t>(s) + 1] && arc < t.ArcStations.size() &&
         static_cast<size_t>(arc) < marks.ArcPassVia.size();
         ++arc)
      if (marks.ArcPassVia[static_cast<size_t>(arc)] & bit) {
        // The via may lie between the two stops, so both ends count: a marked arc 3 to 7 marks 3
        // and 7. An extra station can only lower a bound taken over them, which keeps it a lower
        // one.
        near[s] = 1;
        if (static_cast<size_t>(t.ArcStations[arc]) < n) near[t.ArcStations[arc]] = 1;
      }
}

}  // namespace

void MarkViaStations(TimetableRecord const& t, uint16_t bit, std::vector<uint8_t>& near) {
  near.assign(t.StationCount, 0);
  MarkViaStationsAt(t, bit, near.data());
}

// Station s of timetable i is place Bases[i] + s: with base 1000, station 7 is place 1007. The
// whole array is zeroed first because the helper only ever sets marks.
void MarkSetViaPlaces(SetPlaces const& set, uint16_t bit, std::vector<uint8_t>& near) {
  near.assign(set.Count(), 0);
  for (size_t i = 0; i < set.Timetables.size(); ++i)
    MarkViaStationsAt(*set.Timetables[i], bit, near.data() + set.Bases[i]);
}

}  // namespace qo
