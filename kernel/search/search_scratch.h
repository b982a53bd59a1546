#pragma once
// The working state of engine passes: per timetable (held in its record)
// the arrival profiles (per via level and station), the label chains (per
// round and station) and the ride marks (per via level and train); and one
// label pool for the kernel. Both are sized once and reused by every pass,
// so a pass does not allocate once the first searches have grown them; only
// what a rare huge pass grew beyond that goes back when it ends.
#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "core/mapped_array.h"
#include "links/station_links.h"
#include "search/arrival_profile.h"
#include "search/ride_mark.h"
#include "search/search_limits.h"
#include "search/sparse_slots.h"

namespace qo {

struct TimetableRecord;
struct SearchMarks;
struct LabelPool;

inline constexpr int32_t kNoLabel = -1;
inline constexpr int32_t kAnyDeparture = INT32_MIN;

inline constexpr uint8_t kEndUseKnown = 1;
inline constexpr uint8_t kEndMayAlight = 2;
inline constexpr uint8_t kEndMayBoard = 4;

// Twenty-four bytes: a pass over most of a network makes hundreds of
// thousands, and the largest passes' labels are most of a search's peak.
// Times are on the pass's scale and fit 16 bits, as the ride marks' do:
// rides and walks end by kLatestTime, and nothing starts before the window
// (a ride also ends before kEarliestTime).
struct Label {
  int32_t Parent = kNoLabel;  // the label at the boarding station
  // The first departure a continuation may take (on the pass's scale):
  // journeys that left no earlier and arrived no later cover every one
  // before, up to their longest wait (kAnyDeparture: no such journey).
  int32_t BoardFrom = kAnyDeparture;
  // A train's number is below 2^24 (the events' 24 bits, the loader's
  // limit); -1: a walk or an external link.
  int32_t Train : 25 = -1;
  uint32_t ViaLevel : 5 = 0;  // 0..kMaxViaPoints
  uint32_t Rail : 1 = 0;
  uint32_t Referenced : 1 = 0;  // a child names it: never reused in this pass
  int16_t Arrival = 0;          // minutes from midnight of the search day
  int16_t OriginDeparture = 0;  // the journey's departure from its From station
  uint16_t Station = 0;         // where the label sits
  uint16_t BoardStation = 0;    // where the ride that made the label began
  int16_t Timetable = 0;        // loaded-set index of the boarding timetable
  // Kilometres from the origin (and a walk's minutes / 5), below 65,536 as
  // the profiles' keys need it: a ride that counts kilometres holds them to
  // kLatestTime, and the walks, at most kMaxArcLength minutes each and one
  // per ride, add a few hundred more.
  uint16_t Distance = 0;
};
static_assert(sizeof(Label) == 24);
static_assert(kMaxViaPoints < 32);
// Asked in debug builds wherever a label takes its times.
inline constexpr bool FitsLabelTime(int32_t minute) {
  return minute >= kEarliestTime && minute <= kLatestTime;
}

// A chain's entry: what a placing reads of each label (its key, arrival
// and distance as in the profiles, its origin departure, via level and
// ride), kept apart from the labels and side by side in the chain's order,
// so that a placing searches and a round reads contiguous memory instead
// of labels made at different times.
struct ChainEntry {
  int32_t Key = 0;
  int16_t OriginDeparture = 0;  // as the label's
  // The label's (boarding) timetable: with the ride, which journey made
  // the entry, told apart without reading the label.
  int16_t Timetable = 0;
  int32_t Label = kNoLabel;
  // The ride: its train + 1 (a train's number fits the events' 24 bits, a
  // walk is -1) below its via level, so that a chain entry takes 16 bytes
  // and two rides compare in one word.
  uint32_t Ride = 0;

  static constexpr int kViaShift = 25;
  static uint32_t RideOf(int32_t train, int via) {
    return static_cast<uint32_t>(train + 1) | static_cast<uint32_t>(via) << kViaShift;
  }
  int32_t Train() const { return static_cast<int32_t>(Ride & ((1u << kViaShift) - 1)) - 1; }
  int ViaLevel() const { return static_cast<int>(Ride >> kViaShift); }
};
static_assert(sizeof(ChainEntry) == 16);
static_assert(kMaxViaPoints < (1 << (32 - ChainEntry::kViaShift)));

// What the label pool and each timetable's chain store, profile store,
// ride profiles, chains and ride marks keep between passes: enough for
// most passes (the label pool 384 KB, a chain store 512 KB, the others 48
// to 128 KB each; on the national-size network the chains, profiles and
// marks of about four passes in five fit). A pass over most of a network
// takes what it needs and gives the rest back when it ends, so that the
// memory of a rare huge search is not held until the timetables are
// unloaded.
inline constexpr size_t kKeptLabels = size_t{1} << 14;
inline constexpr size_t kKeptChainEntries = size_t{1} << 15;
inline constexpr size_t kKeptProfileEntries = ProfileStore::kChunk;
inline constexpr size_t kKeptRideMarks = size_t{1} << 12;
inline constexpr size_t kKeptChains = size_t{1} << 12;
inline constexpr size_t kKeptRideProfiles = size_t{1} << 12;

struct EngineScratch {
  int32_t Stations = 0;
  int32_t Trains = 0;
  int32_t Levels = 0;                    // via levels 0..V
  int32_t Rounds = 0;                    // rounds 0..maximum changes
  std::vector<ArrivalProfile> Profiles;  // [level * Stations + station]
  std::vector<int32_t> TouchedProfiles;
  // The same over arrivals by train alone: a walk's arrival may better a
  // station's profile, but only a train's arrival walks on from there.
  // Asked less often than the others, they are kept only for the stations
  // a pass used.
  SparseSlots<ArrivalProfile, 11> RideProfiles;  // [level * Stations + station]
  // The entries of both kinds of profile, emptied for each pass and kept
  // up to what ReleaseSpareScratch leaves.
  ProfileStore ProfileEntries;
  // Per chain where its entries lie in ChainStore: a block of Capacity
  // entries (4 << k), Size of them in use, with the room left over as a
  // gap before entry GapAt (the entries from there on lie at the block's
  // end). A chain grows where it grew last, a few places on, so the gap
  // moves a few entries where closing it would move the chain's whole
  // rest. A full chain moves to a block twice the size, one a chain left
  // behind or a new one at the store's end (or grows in place when it is
  // the last); the store is emptied for each pass and keeps its memory up
  // to what ReleaseSpareScratch leaves.
  struct ChainEnds {
    int32_t Begin = 0;
    int32_t Size = 0;
    int32_t Capacity = 0;
    int32_t GapAt = 0;
  };
  SparseSlots<ChainEnds, 12> Chains;  // [round * Stations + station]
  MappedArray<ChainEntry> ChainStore;
  // The room the pool keeps between passes (its KeptChainEntries, set for
  // each pass): a pass whose chains outgrow it gives free blocks' pages
  // back (see GivesPagesBack).
  size_t KeptChainEntries = kKeptChainEntries;
  std::array<std::vector<int32_t>, 32> FreeChainBlocks;  // by k, the blocks' starts
  std::vector<std::pair<int32_t, int32_t>> FreeRuns;     // GiveBackFreeRuns: start, end
  SparseSlots<RideMark, 11> RideMarks;                   // [level * Trains + train]
  // Per train 1 where it calls at a station the last round may alight at,
  // and the entries set, to clear for the next pass.
  std::vector<uint8_t> EndTrains;
  std::vector<int32_t> EndTrainsSet;
  // Per station, for the late labels: the first departure (on the pass's
  // scale, from the station or the same station of another timetable) at
  // or after From, kNoBound when none up to UpTo; valid while Stamp is the
  // pass's. Outside a late pass First is the first seldom departure whose
  // line last left before the asking journey was ready: FirstLeft is when
  // its line last left, Least the earliest such time of the departures
  // looked at before it.
  struct LateDeparture {
    uint32_t Stamp = 0;
    int32_t From = 0;
    int32_t UpTo = 0;
    int32_t First = 0;
    int32_t FirstLeft = 0;
    int32_t Least = 0;
  };
  std::vector<LateDeparture> LateDepartures;
  uint32_t PassStamp = 0;
  std::vector<uint8_t> EndMarks;     // From-station groups of a backward pass
  std::vector<int32_t> EndMarksSet;  // the stations EndMarks marks, to clear
  // Whether a train runs on a day, as the pass running found it: per train
  // kRunDays days around the day searched (0: not yet asked, 1: no, 2:
  // yes), and the entries set, to clear for the next pass.
  static constexpr int32_t kRunDays = 8;
  static constexpr int32_t kFirstRunDay = -4;
  std::vector<uint8_t> Runs;
  std::vector<int32_t> RunsSet;
  bool RunsByTrain = false;
  // Per station the place of its first From entry (-1: none), and per
  // entry whether it agrees with its town's region.
  std::vector<int16_t> FromPosition;
  std::vector<int32_t> FromSet;  // the stations given a place, to reset
  std::vector<uint8_t> FromAgrees;
  // Per train where its stop words lie (count -1: not yet known): a train
  // stored as a reference to a shared stop pattern decoded into
  // DecodedWords (Offset), a stored list in the image (Stored). Both live
  // as long as this scratch, so a train is decoded once at most (the
  // words grow to the timetable's stops at most).
  struct DecodedStops {
    int32_t Offset = 0;
    int32_t Count = -1;
    uint8_t const* Stored = nullptr;
  };
  std::vector<DecodedStops> Decoded;
  std::vector<uint8_t> DecodedWords;
  // Per train whether it calls at a station again after others (0: not
  // yet known, 1: no, 2: yes). A ride leaves no label where it boarded, so
  // on such a train a journey already on it does not cover a later
  // boarding: it never arrives again where it got on, the later one may.
  std::vector<uint8_t> ComesBack;
  // Per station event (in the order of the timetable's event array) and
  // direction, forward first: the stop word + 1 a ride from it boards at
  // (0: not yet known). Sized when first asked for.
  std::vector<uint8_t> BoardingStops;
  // Per train, once a search that counts kilometres rode it: where its
  // stops' kilometres from its first stop lie in Kilometres (count -1: the
  // train has no distances; -2: not yet known).
  struct TrainKilometres {
    int32_t Offset = 0;
    int32_t Count = -2;
  };
  std::vector<TrainKilometres> KilometreIndex;
  std::vector<int32_t> Kilometres;
  // Per station the walking links that end there, each as the station it
  // starts from and its place in that station's list (no offsets: not yet
  // built): a backward pass walks a link from its end to its start.
  std::vector<int32_t> WalksInOffsets;
  std::vector<uint16_t> WalksInFrom;
  std::vector<int32_t> WalksInSlot;
  // Per station, once known: whether some train may be left there, and
  // whether some train may be boarded there (kEnd... bits).
  std::vector<uint8_t> EndUse;
  // The most minutes a train of the timetable rides between two of its
  // stops (-1: not yet known), and the most a time-zone step takes one
  // back.
  int32_t LongestRide = -1;
  int32_t LongestStepBack = 0;
  // The station graph of the lower bounds on the minutes to an end
  // station: per station its neighbours by the fewest minutes, out and in
  // (no offsets: not yet built); and the bucket queue of their search.
  // A hop takes a ride's minutes between two stops (at most two days and
  // a day's minutes) or a walk's, which fit 16 bits; a link between
  // timetables longer than that is kept as 65,535 minutes, beyond any
  // journey (the bounds stop at 1 << 16) and still a lower bound.
  struct HopGraph {
    std::vector<int32_t> Offsets;
    std::vector<int32_t> Targets;
    std::vector<uint16_t> Minutes;
  };
  HopGraph HopsOut;
  HopGraph HopsIn;
  std::vector<int32_t> HopBuckets;  // per minute its first queued station
  std::vector<int32_t> HopQueued;   // queued stations: station, next
  std::vector<std::pair<int32_t, int32_t>> HopSeeds;
  // The bounds last found: to (backward from) these end stations.
  std::vector<int32_t> ToEnd;
  std::vector<int32_t> ToEndStations;
  bool ToEndBackward = false;
  // The lines of the fewest rides to an end (search_ride_levels): the
  // stations of each distinct sequence a train calls at, from
  // LineOffsets[line] on; per station the lines that call there and at
  // which of their places, from CallOffsets[station] on; and per station
  // the stations that walk to it (no offsets: not yet built).
  struct RideLines {
    std::vector<int32_t> LineOffsets;
    std::vector<int32_t> LineStations;
    std::vector<int32_t> CallOffsets;
    std::vector<int32_t> CallLines;
    std::vector<int32_t> CallPositions;
    // Per direction (backward second): forward a pass walks a link from
    // its start, backward from its end.
    std::array<std::vector<int32_t>, 2> WalkOffsets;
    std::array<std::vector<int32_t>, 2> WalkTargets;
    // Over several timetables: per station the records of the same
    // station in the others (no offsets: none).
    std::vector<int32_t> SameOffsets;
    std::vector<int32_t> SameTargets;
  };
  RideLines Lines;
  // Per line the places its stations are known from (forward those before
  // it, backward those after), and the stations found at the last level
  // and at the next.
  std::vector<int32_t> LineDone;
  std::vector<int32_t> RideFrontier;
  std::vector<int32_t> RideNext;
  // Before a via point: the stations by their level after it, per place
  // of a line the nearest via place a ride from there passes, and per line
  // the places known by rides that pass it.
  std::vector<int32_t> AfterByLevel;
  std::vector<int32_t> ViaPlace;
  std::vector<int32_t> ViaLineDone;
  // The levels last found: to (backward from) these end stations.
  std::vector<uint8_t> RideLevels;
  std::vector<int32_t> RideLevelEnds;
  bool RideLevelsBackward = false;

  ArrivalProfile& Profile(int level, int32_t station) {
    return Profiles[static_cast<size_t>(level * Stations + station)];
  }
  // Both kinds of profile a pass has written to.
  template <typename F>
  void ForEachTouchedProfile(F&& f) {
    for (int32_t p : TouchedProfiles)
      if (static_cast<size_t>(p) < Profiles.size()) f(Profiles[static_cast<size_t>(p)]);
    for (int32_t p : RideProfiles.Set()) f(*RideProfiles.Find(static_cast<size_t>(p)));
  }
  ArrivalProfile const& RideProfile(int level, int32_t station) const {
    ArrivalProfile const* p = RideProfiles.Find(static_cast<size_t>(level * Stations + station));
    return p ? *p : NoArrivals;
  }
  // What a station without a ride profile answers (a profile asked moves
  // its finger, so each scratch has its own).
  ArrivalProfile NoArrivals;
  void InsertRide(int level, int32_t station, int32_t key, int32_t departure) {
    RideProfiles[static_cast<size_t>(level * Stations + station)].Insert(ProfileEntries, key,
                                                                         departure);
  }
  ChainEnds& Chain(int round, int32_t station) {
    return Chains[static_cast<size_t>(round * Stations + station)];
  }
  // A chain whole, its gap moved to the end.
  std::span<ChainEntry> ChainOf(int round, int32_t station) {
    ChainEnds& ends = Chain(round, station);
    MoveChainGap(ends, ends.Size);
    return {ChainStore.data() + ends.Begin, static_cast<size_t>(ends.Size)};
  }
  // Moves the chain's gap to before its entry `to` (0..Size).
  void MoveChainGap(ChainEnds& ends, int32_t to) {
    const int32_t gap = ends.Capacity - ends.Size;
    if (gap > 0 && to != ends.GapAt) {
      ChainEntry* chain = ChainStore.data() + ends.Begin;
      if (to < ends.GapAt)
        std::copy_backward(chain + to, chain + ends.GapAt, chain + ends.GapAt + gap);
      else
        std::copy(chain + ends.GapAt + gap, chain + to + gap, chain + ends.GapAt);
    }
    ends.GapAt = to;
  }
  // The stations whose chain of `round` holds entries, ascending: a round
  // looks at those alone, not at every station of the timetable.
  void StationsWithChain(int round, std::vector<int32_t>& out) const;
  // Room for one more entry in the chain, its gap before entry `at`; may
  // move the store. A full chain that moves to a larger block is copied
  // with the gap there at once.
  void OpenChainAt(ChainEnds& ends, int32_t at);
  // The chain's block goes to the free blocks, for the chains of the
  // round running to grow into; the chain is empty.
  void DropChain(ChainEnds& ends);
  // To the free blocks, a large one without its pages.
  void FreeChainBlock(ChainEnds const& ends);
  // The whole pages that free blocks side by side cover go back: a round
  // frees the blocks of the chains it took up, and smaller ones wait for
  // chains of their sizes, in a round over most of a network many more
  // than come.
  void GiveBackFreeRuns();
  // A pass whose chains fit the room kept between passes keeps their
  // pages: they would only be backed again, a fault each, by the passes to
  // come.
  bool GivesPagesBack() const { return ChainStore.size() > KeptChainEntries; }
  // Empties what a pass set, by the entries it listed: profiles, chains,
  // ride marks, end trains, running days, From places and end marks.
  void ClearPass();
  RideMark& Mark(int level, uint32_t train) {
    return RideMarks[static_cast<size_t>(level) * static_cast<size_t>(Trains) + train];
  }
};

// The timetable's engine scratch, made when first asked for.
EngineScratch& EngineScratchOf(TimetableRecord& t);

// Makes a timetable's scratch ready for a pass with `levels` via levels and
// `rounds` rounds: empty profiles and chains, fresh ride marks.
EngineScratch& PrepareEngineScratch(TimetableRecord& t, int levels, int rounds);

// After a pass, when nothing reads its labels and chains any more: empties
// what the pass set in each timetable's scratch while it is still in the
// cache, rather than leaving it to the next search (a short search would
// pay for a long one before it).
void ClearPassScratch(std::vector<TimetableRecord*> const& set);

// ClearPassScratch, and gives back what the pool and the chain stores hold
// beyond what they keep.
void ReleaseSpareScratch(LabelPool& pool, std::vector<TimetableRecord*> const& set);

// What bounds over a via point are worked out from: the loaded data and
// the timetables of the pass (one by its index, several by their layout's
// number), its direction, the via point's stations as the bounds mark
// them, and the bounds after it (`afterBytes` bytes from `after`).
struct ViaSource {
  uint64_t Data = 0;
  uint64_t Set = 0;
  uint64_t Timetables = 0;
  uint64_t Backward = 0;
  std::vector<uint8_t> const* Near = nullptr;
  void const* After = nullptr;
  size_t AfterBytes = 0;
};
// Whether `kept` holds the source as KeepViaSource kept it.
bool IsViaSource(std::vector<uint8_t> const& kept, ViaSource const& source);
void KeepViaSource(std::vector<uint8_t>& kept, ViaSource const& source);

// Lays out the scratch's WalksIn... from the timetable's walking links.
void BuildWalksIn(TimetableRecord const& t, EngineScratch& s);

// Calls f(station walked from, minutes) for each walking link of the
// timetable that ends at the station (the barrier-free minutes when asked
// and the timetable has them; negative: switched off or none).
template <typename F>
void ForEachWalkInto(TimetableRecord const& t, EngineScratch& s, uint16_t station, bool barrierFree,
                     F&& f) {
  if (s.WalksInOffsets.size() != t.StationCount + 1u) BuildWalksIn(t, s);
  if (station >= t.StationCount) return;
  for (int32_t i = s.WalksInOffsets[station]; i < s.WalksInOffsets[station + 1u]; ++i) {
    const uint16_t from = s.WalksInFrom[static_cast<size_t>(i)];
    f(from, InternLinks(t, from, barrierFree).Minutes(s.WalksInSlot[static_cast<size_t>(i)]));
  }
}

// The timetables taking part in a pass, laid out one after the other:
// station s of Timetables[i] is place Bases[i] + s (Bases holds one more,
// the count of places). A journey goes from one timetable to another where
// they share a station (`Same`: the two places are one station) and over
// their links (`Links`: from, to, minutes; each listed once and walked
// both ways). Kept while the same timetables of the same data take part;
// `Layout` is a new number each time it is laid out again, by which what
// is built over it (SetBounds) knows whether it is still of this one.
struct SetPlaces {
  uint64_t Layout = 0;
  uint32_t Generation = 0;
  std::vector<int32_t> TakingPart;  // loaded-set indexes
  std::vector<TimetableRecord*> Timetables;
  std::vector<int32_t> Bases;
  std::vector<std::pair<int32_t, int32_t>> Same;
  std::vector<std::array<int32_t, 3>> Links;

  size_t Count() const { return Bases.empty() ? 0 : static_cast<size_t>(Bases.back()); }
};

// The bounds of a pass over several timetables, per place of its
// SetPlaces: the fewest minutes to an end (search_lower_bound) and the
// fewest rides (search_ride_levels), with what their searches keep.
struct SetBounds {
  // The graph of the minutes over the set each way (for the layout
  // GraphLayout, 0: none), the bounds last found with their ends, and per
  // place 1 where a via point may be passed.
  EngineScratch::HopGraph HopsOut;
  EngineScratch::HopGraph HopsIn;
  uint64_t GraphLayout = 0;
  std::vector<int32_t> ToEnd;
  std::vector<int32_t> ToEndEnds;
  bool ToEndBackward = false;
  std::vector<int32_t> Buckets;
  std::vector<int32_t> Queued;
  std::vector<std::pair<int32_t, int32_t>> Seeds;
  // The lines of every timetable of the set as one (for the layout
  // RidesLayout, 0: none), their search, and the levels last found with
  // their ends.
  EngineScratch Rides;
  uint64_t RidesLayout = 0;
  std::vector<uint8_t> RideLevels;
  std::vector<int32_t> RideLevelEnds;
  bool RideLevelsBackward = false;
};

// The label pool's blocks: 16,384 labels, 384 KB each.
inline constexpr size_t kLabelBlockBits = 14;
inline constexpr size_t kLabelBlock = size_t{1} << kLabelBlockBits;
// The labels a block is backed by at a time (48 KB).
inline constexpr size_t kLabelStretch = size_t{1} << 11;

struct LabelPool {
  // The labels of the pass, kLabelBlock to a block: a pass that grows
  // takes a block more and never moves the labels it made, where one array
  // that doubled held the old and the new copy, and twice the room the
  // labels needed, at the largest pass's peak. Each block has pages of its
  // own, so the blocks a large pass took go back to the system when it
  // ends.
  std::vector<MappedArray<Label>> LabelBlocks;
  size_t LabelCount = 0;                // the labels made in the pass, taken back or not
  std::vector<int32_t> FreeLabels;      // labels a chain gave back, to be used again
  std::vector<int32_t> FromTimetables;  // distinct, in the order named
  std::vector<int32_t> TakingPart;      // loaded-set indexes
  std::vector<uint8_t> Takes;           // per loaded-set index: 1 when it takes part
  // Per loaded-set index, for the pass running: the state of a timetable
  // that takes part (null for the others).
  std::vector<EngineScratch*> HeldScratch;
  std::vector<SearchMarks const*> HeldMarks;
  std::vector<int32_t> HeldMaxWaits;  // per loaded-set index, the longest wait
  // The chain a round continues from at one station, in its order, and per
  // label the arrival of the first later one that covers its departures
  // (kNoCover: none); the chain does not change while the round reads it.
  static constexpr int32_t kNoCover = 0x7FFFFFFF;
  std::vector<int32_t> Chain;
  std::vector<int32_t> Cover;
  std::vector<int32_t> ChainDeparture;
  std::vector<int16_t> ChainLevel;
  std::vector<int32_t> CoverStack;
  std::vector<int32_t> RoundStations;  // EngineScratch::StationsWithChain
  // Arrivals by train kept only for the walks on from them (see
  // KeepForWalks): those of the round running and of the one before.
  std::vector<int32_t> Walkers;
  std::vector<int32_t> WalkersBefore;
  // The end stations of a pass (loaded-set index, station) and the times
  // a ride can end at each: those of end k from EndTimeStarts[k] on.
  std::vector<std::pair<int32_t, int32_t>> EndStations;
  std::vector<int32_t> EndTimes;
  std::vector<int32_t> EndTimeStarts;
  std::vector<int32_t> EndStationNumbers;  // the stations alone, for the lower bounds
  std::vector<std::pair<int32_t, int32_t>> LowerBoundEnds;  // the ends the lower bounds go to
  std::vector<int32_t> RideEnds;  // every end station, for the fewest rides
  // Below the last via level, the fewest rides to the end over the via
  // points still to pass (search_ride_levels).
  std::vector<std::vector<uint8_t>> ViaRideLevels;
  // Below the last via level, the lower bounds on the way to the end
  // over the via points still to pass (search_lower_bound).
  std::vector<std::vector<int32_t>> ViaToEnd;
  // What each of those was last worked out from (see OverViaPoints), and
  // the via point's stations marked for it.
  std::vector<std::vector<uint8_t>> ViaRideLevelsFrom;
  std::vector<std::vector<uint8_t>> ViaToEndFrom;
  std::vector<uint8_t> ViaNear;
  // The same over several timetables, and per loaded-set index the place
  // of its station 0 among them (0 with one timetable taking part).
  SetPlaces Places;
  SetBounds Bounds;
  std::vector<int32_t> PlaceBase;
  // Per minute of origin departure from the window's start: the earliest
  // arrival at the first end that a look ahead found for journeys leaving
  // then or later; and the stations it looks from.
  std::vector<int32_t> Ahead;
  std::vector<std::pair<int32_t, int32_t>> AheadStations;
  std::vector<int32_t> AheadRound;  // the stations with a chain it looks among
  // The same found during a round from its own labels, for journeys of
  // the round after it (see LookAheadOfNextRound).
  std::vector<int32_t> AheadNext;
  std::vector<int32_t> AheadPromised;
  // Per train of the first end's timetable: 1 when it calls there (the
  // only trains the look ahead rides); per station: 1 when such a train
  // calls there too (the only stations it looks from).
  std::vector<uint8_t> AheadTrains;
  std::vector<uint8_t> AheadFeeders;
  // The rides a window's first pass ended at an end with, each with its
  // round, origin departure and end; and for its late pass per minute of
  // origin departure from the window's start, the earliest arrival at the
  // first end of journeys leaving then or later that the round after the
  // current one will have found again (see EndBy).
  struct FirstPassEnd {
    int32_t Round = 0;
    int32_t OriginDeparture = 0;
    int32_t Arrival = 0;
    int32_t Timetable = 0;
    int32_t Station = 0;
    // Its walks' distance (a fifth of their minutes each): a journey as
    // early in its round that walks less is not beaten by it.
    int32_t Distance = 0;
  };
  std::vector<FirstPassEnd> FirstPassEnds;
  std::vector<int32_t> FoundByNextRound;
  // What bounds the journeys per minute of origin departure from the
  // window's start, as last worked out, and the stamp of the ends' state
  // then: it holds until a profile of an end station changes.
  struct HeldLimits {
    int32_t Stamp = -1;
    int32_t Bound = 0;
    int32_t By = 0;
    int32_t ByLater = 0;
  };
  std::vector<HeldLimits> Limits;
  int32_t LimitsStamp = 0;
  // The most labels a pass of the search has made so far, and the look
  // back from the ends at whether a window can reach one (see the pass's
  // WindowReachesEnd): the times found with as many rides as those taken
  // up, and with one more (time, place: the count of via points passed
  // times the places, plus the place); per place and count the earliest
  // time up to which the arrivals there were looked at, and per place the
  // first minute an origin there departs within the window (none:
  // INT32_MAX), each with the places it set; and per run of a train that
  // leads to an end and count the stop word furthest along its ride from
  // where it was taken back: the runs of a train (its place among the
  // trains of the timetables taking part, from ReachTrainBase per
  // loaded-set index, plus the count times all those trains) are a list in
  // ReachRuns from ReachTrainRuns (-1: none met), the trains met listed to
  // be cleared.
  // The lists of times and runs have pages of their own: a long look grows
  // them to a megabyte or more, and the allocator kept that room resident
  // between the blocks still in use once they were cut back.
  size_t LargestPass = 0;
  struct ReachTime {
    int32_t Time = 0;
    int32_t Place = 0;
    auto operator<=>(ReachTime const&) const = default;
  };
  MappedArray<ReachTime> ReachLevel;
  MappedArray<ReachTime> ReachNext;
  std::vector<int32_t> ReachScanned;
  std::vector<int32_t> ReachScannedSet;
  std::vector<int32_t> ReachOrigins;
  std::vector<int32_t> ReachOriginsSet;
  struct ReachRunEntry {
    int32_t Day = 0;
    int32_t Word = 0;
    int32_t Next = -1;
  };
  MappedArray<ReachRunEntry> ReachRuns;
  std::vector<int32_t> ReachTrainRuns;
  std::vector<int32_t> ReachTrainsSet;
  std::vector<int32_t> ReachTrainBase;

  // Makes the pool empty again; its memory stays for the next pass.
  void ResetLabels() {
    LabelCount = 0;
    FreeLabels.clear();
    Walkers.clear();
    WalkersBefore.clear();
  }
  int32_t TakeLabel();
  // What ReleaseSpareScratch leaves the pool and each chain store (a test
  // may keep less, to release after every pass).
  size_t KeptLabels = kKeptLabels;
  size_t KeptChainEntries = kKeptChainEntries;
  size_t KeptProfileEntries = kKeptProfileEntries;
  size_t KeptRideMarks = kKeptRideMarks;
  size_t KeptChains = kKeptChains;
  size_t KeptRideProfiles = kKeptRideProfiles;
  // Between passes: the memory of a pass larger than most goes back.
  void ReleaseSpare();
  void ReturnLabel(int32_t label) { FreeLabels.push_back(label); }
  Label& At(int32_t label) {
    return LabelBlocks[static_cast<size_t>(label) >> kLabelBlockBits]
                      [static_cast<size_t>(label) & (kLabelBlock - 1)];
  }
};

}  // namespace qo
