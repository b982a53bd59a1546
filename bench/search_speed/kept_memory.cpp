/*
 * Measures how much memory a search context still holds and reports it under named parts.
 * KeptMemoryByPart walks the timetables that have search state, then the label pool and the result
 * buffer that the context holds once, and adds byte counts into one map keyed by part name.
 * AddScratch and AddStationGaps fill that same map, so equal names from several timetables run
 * together into one sum. The map is then flattened into a list sorted by size, which
 * PrintKeptMemory writes as a single line.
 */
#include "search_speed/kept_memory.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "search/search_context.h"
#include "search/search_scratch.h"
#include "search/search_state.h"

namespace qo::bench {
namespace {

// Capacity is used, not size, because a cleared vector keeps its storage: one emptied after
// growing to 1,000 uint16_t still counts 2,000 bytes. Memory that the elements own themselves is
// not included.
template <typename T>
size_t Held(std::vector<T> const& v) {
  return v.capacity() * sizeof(T);
}

template <typename T>
size_t Held(MappedArray<T> const& v) {
  return v.capacity() * sizeof(T);
}

// Overload resolution prefers this more specialised form for a vector of vectors, where the plain
// one would count only the outer array and miss what the inner vectors hold.
template <typename T>
size_t Held(std::vector<std::vector<T>> const& v) {
  // Spare slots of the outer array take room too, though they hold no inner vector yet; the loop
  // below therefore meets just the constructed ones.
  size_t bytes = v.capacity() * sizeof(std::vector<T>);
  for (std::vector<T> const& inner : v) bytes += Held(inner);
  return bytes;
}

size_t HopGraphBytes(EngineScratch::HopGraph const& g) {
  return Held(g.Offsets) + Held(g.Targets) + Held(g.Minutes);
}

using Parts = std::map<std::string, size_t>;

// The prefix keeps scratches of different owners apart: the timetables' engines pass an empty one
// and share their rows, while the set bounds' scratch gets rows of its own. A vector added to
// EngineScratch stays out of the report until it is listed here.
void AddScratch(Parts& parts, std::string const& prefix, EngineScratch const& s) {
  auto add = [&](char const* name, size_t bytes) { parts[prefix + name] += bytes; };
  add("profiles' slots", Held(s.Profiles) + s.RideProfiles.Bytes());
  add("profiles' entries", s.ProfileEntries.Capacity() * sizeof(ProfileEntry));
  add("touched lists", Held(s.TouchedProfiles) + Held(s.EndTrainsSet) + Held(s.RunsSet) +
                           Held(s.FromSet) + Held(s.EndMarksSet));
  add("chains' ends", s.Chains.Bytes());
  size_t freeBlocks = 0;
  for (auto const& blocks : s.FreeChainBlocks) freeBlocks += Held(blocks);
  add("chain store", Held(s.ChainStore) + freeBlocks + Held(s.FreeRuns));
  add("ride marks", s.RideMarks.Bytes());
  add("end trains, runs, From places, end marks", Held(s.EndTrains) + Held(s.Runs) +
                                                      Held(s.FromPosition) + Held(s.FromAgrees) +
                                                      Held(s.EndMarks) + Held(s.EndUse));
  add("late departures", Held(s.LateDepartures));
  add("decoded stop lists", Held(s.Decoded) + Held(s.DecodedWords) + Held(s.ComesBack));
  add("boarding stops", Held(s.BoardingStops));
  add("kilometres", Held(s.KilometreIndex) + Held(s.Kilometres));
  add("walks in", Held(s.WalksInOffsets) + Held(s.WalksInFrom) + Held(s.WalksInSlot));
  add("lower bounds", HopGraphBytes(s.HopsOut) + HopGraphBytes(s.HopsIn) + Held(s.HopBuckets) +
                          Held(s.HopQueued) + Held(s.HopSeeds) + Held(s.ToEnd) +
                          Held(s.ToEndStations));
  EngineScratch::RideLines const& l = s.Lines;
  size_t lines = Held(l.LineOffsets) + Held(l.LineStations) + Held(l.CallOffsets) +
                 Held(l.CallLines) + Held(l.CallPositions) + Held(l.SameOffsets) +
                 Held(l.SameTargets);
  for (int d = 0; d < 2; ++d) lines += Held(l.WalkOffsets[d]) + Held(l.WalkTargets[d]);
  add("fewest rides", lines + Held(s.LineDone) + Held(s.RideFrontier) + Held(s.RideNext) +
                          Held(s.AfterByLevel) + Held(s.ViaPlace) + Held(s.ViaLineDone) +
                          Held(s.RideLevels) + Held(s.RideLevelEnds));
}

void AddStationGaps(Parts& parts, char const* kind, StationLineGaps const& g) {
  // Events is a count, so it is turned into bytes at two per event: 500,000 events give 1,000,000
  // bytes.
  parts[std::string("line gaps: ") + kind] += g.Events * sizeof(uint16_t) + Held(g.Known);
  parts[std::string("line gaps: seldom ") + kind] +=
      Held(g.SeldomBegin) + Held(g.SeldomCount) + Held(g.SeldomMinutes) + Held(g.SeldomGaps);
}

}  // namespace

std::vector<KeptPart> KeptMemoryByPart(SearchContext& context) {
  Parts parts;
  for (int i = 0; i < context.Count(); ++i) {
    TimetableRecord const* t = context.At(i);
    // A slot may have no record, or a record without search state; both are passed over, since the
    // lines below dereference them.
    if (!t || !t->Search) continue;
    TimetableSearchState const& state = *t->Search;
    SearchMarks const& m = state.Marks;
    // The map creates a missing part as 0, so the first timetable needs no special case. With no
    // timetable measured, the part is absent from the result and not listed as 0.
    parts["search marks"] +=
        Held(m.Alighting) + Held(m.Allowed) + Held(m.Target) + Held(m.TargetSet) + Held(m.StopVia) +
        Held(m.PassVia) + Held(m.ArcPassVia) + Held(state.StopMarks) + Held(state.ForeignStations);
    parts["change names"] += Held(state.ChangeNameNumbers) + Held(state.NameEventCounts);
    parts["line gaps: trains' ends"] += Held(state.Gaps.Ends) + Held(state.Gaps.Starts);
    AddStationGaps(parts, "departures", state.Gaps.Departures);
    AddStationGaps(parts, "arrivals", state.Gaps.Arrivals);
    for (RunningEventKind const& kind : state.Running.Kinds) {
      parts["running events"] += Held(kind.Apart);
      for (RunningEventDay const& day : kind.Days)
        parts["running events"] += Held(day.Begin) + Held(day.Entries);
    }
    // The engine scratch is optional as well, so a timetable can add its marks and gaps without
    // it.
    if (state.Engine) AddScratch(parts, "", *state.Engine);
  }
  // The pool belongs to the context, not to a timetable, so it is counted once, after the loop.
  LabelPool const& pool = context.Labels;
  size_t blocks = Held(pool.LabelBlocks) + Held(pool.FreeLabels);
  for (auto const& block : pool.LabelBlocks) blocks += block.capacity() * sizeof(Label);
  parts["label pool"] += blocks;
  parts["label pool: rounds' lists"] += Held(pool.Chain) + Held(pool.Cover) +
                                        Held(pool.ChainDeparture) + Held(pool.ChainLevel) +
                                        Held(pool.CoverStack) + Held(pool.RoundStations) +
                                        Held(pool.Walkers) + Held(pool.WalkersBefore);
  parts["label pool: window reach"] +=
      Held(pool.ReachLevel) + Held(pool.ReachNext) + Held(pool.ReachScanned) +
      Held(pool.ReachScannedSet) + Held(pool.ReachOrigins) + Held(pool.ReachOriginsSet) +
      Held(pool.ReachRuns) + Held(pool.ReachTrainRuns) + Held(pool.ReachTrainsSet);
  parts["label pool: look ahead, limits"] +=
      Held(pool.Ahead) + Held(pool.AheadStations) + Held(pool.AheadRound) + Held(pool.AheadNext) +
      Held(pool.AheadTrains) + Held(pool.AheadFeeders) + Held(pool.Limits);
  parts["label pool: via bounds"] += Held(pool.ViaRideLevels) + Held(pool.ViaToEnd) +
                                     Held(pool.ViaRideLevelsFrom) + Held(pool.ViaToEndFrom) +
                                     Held(pool.ViaNear);
  SetBounds const& b = pool.Bounds;
  parts["set bounds"] += HopGraphBytes(b.HopsOut) + HopGraphBytes(b.HopsIn) + Held(b.ToEnd) +
                         Held(b.ToEndEnds) + Held(b.Buckets) + Held(b.Queued) + Held(b.Seeds) +
                         Held(b.RideLevels) + Held(b.RideLevelEnds);
  AddScratch(parts, "set bounds: ", b.Rides);
  parts["set places"] += Held(pool.Places.Bases) + Held(pool.Places.Same) + Held(pool.Places.Links);
  parts["result buffer"] += Held(context.Result);

  std::vector<KeptPart> out;
  for (auto const& [name, bytes] : parts) out.push_back({name, bytes});
  // The map yields the parts by name, but std::sort is not stable, so parts of equal size may come
  // in any order.
  std::sort(out.begin(), out.end(),
            [](KeptPart const& a, KeptPart const& b) { return a.Bytes > b.Bytes; });
  return out;
}

void PrintKeptMemory(std::vector<KeptPart> const& parts, size_t floorBytes) {
  size_t total = 0;
  std::printf("kept by the searches (vector capacities):");
  for (KeptPart const& p : parts) {
    // The sum is taken before the floor is tested, so hidden parts still count: with a floor of 1
    // << 20, parts of 5 MB and 0.5 MB print just the first, yet the total reads 5.5 MB. An MB here
    // is 1,048,576 bytes.
    total += p.Bytes;
    if (p.Bytes >= floorBytes)
      std::printf(" %s %.1f MB;", p.Name.c_str(), static_cast<double>(p.Bytes) / (1 << 20));
  }
  std::printf(" in all %.1f MB\n", static_cast<double>(total) / (1 << 20));
}

}  // namespace qo::bench
