#include "search/search_scratch.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "links/station_links.h"
#include "load/timetable_record.h"
#include "search/reset_listed.h"
#include "search/search_state.h"
#include "trains/train_stops.h"

namespace qo {

EngineScratch& EngineScratchOf(TimetableRecord& t) {
  std::shared_ptr<EngineScratch>& held = SearchStateOf(t).Engine;
  if (!held) held = std::make_shared<EngineScratch>();
  return *held;
}

namespace {

// The bytes of the stop words of every train stored as a reference to a
// shared pattern, decoded.
size_t PatternTrainWords(TimetableRecord const& t) {
  size_t words = 0;
  for (uint32_t train = 0; train < t.TrainCount; ++train) {
    const StopRange range(t, train);
    if (range.IsReference()) words += static_cast<size_t>(range.size());
  }
  return words * kStopWordBytes;
}

}  // namespace

EngineScratch& PrepareEngineScratch(TimetableRecord& record, int levels, int rounds) {
  EngineScratch& s = EngineScratchOf(record);
  const int32_t stations = static_cast<int32_t>(record.StationCount);
  const int32_t trains = static_cast<int32_t>(record.TrainCount);
  if (s.Stations != stations || s.Trains != trains) {
    s = EngineScratch();
    s.Stations = stations;
    s.Trains = trains;
  }
  // Normally the last pass left nothing set (see ReleaseSpareScratch).
  s.ClearPass();
  s.Levels = levels;
  s.Rounds = rounds;
  if (s.Profiles.size() < static_cast<size_t>(levels * stations))
    s.Profiles.resize(static_cast<size_t>(levels * stations));
  s.RideProfiles.Cover(static_cast<size_t>(levels * stations));
  // The chains and marks of more rounds and via levels than a pass has
  // stay (a direct search has one round, one with changes six), so that
  // searches of both kinds in turn do not clear them all each time.
  const auto chains = static_cast<size_t>(rounds * stations);
  s.Chains.Cover(chains);
  s.RideMarks.Cover(static_cast<size_t>(levels) * static_cast<size_t>(trains));
  ResetListed(s.EndTrains, s.EndTrainsSet, static_cast<size_t>(trains), uint8_t{0});
  if (s.LateDepartures.size() != static_cast<size_t>(stations) || ++s.PassStamp == 0) {
    s.LateDepartures.assign(static_cast<size_t>(stations), {});
    s.PassStamp = 1;
  }
  // The shared patterns' ranges follow the trains' in the offsets table.
  const int32_t offsets = record.TrainStopOffsets.size();
  if (s.Decoded.size() != static_cast<size_t>(trains)) {
    s.Decoded.assign(static_cast<size_t>(trains), {});
    s.ComesBack.assign(static_cast<size_t>(trains), 0);
    // Room for every train stored as a pattern at once: grown train by
    // train, the words doubled and copied, and held nearly twice what the
    // trains decoded take.
    s.DecodedWords = {};
    if (offsets > trains + 1) s.DecodedWords.reserve(PatternTrainWords(record));
  }
  if (s.KilometreIndex.size() != static_cast<size_t>(trains))
    s.KilometreIndex.assign(static_cast<size_t>(trains), {});
  return s;
}

void EngineScratch::ClearPass() {
  for (int32_t p : TouchedProfiles)
    if (static_cast<size_t>(p) < Profiles.size()) Profiles[static_cast<size_t>(p)].Clear();
  RideProfiles.Clear();
  TouchedProfiles.clear();
  ProfileEntries.Reset();
  Chains.Clear();
  // A block is given back only by a chain that moved out of the store, so
  // an empty store has none (most passes at most a few sizes' worth).
  if (ChainStore.size() > 0)
    for (std::vector<int32_t>& blocks : FreeChainBlocks) blocks.clear();
  ChainStore.clear();
  RideMarks.Clear();
  ResetListed(EndTrains, EndTrainsSet, EndTrains.size(), uint8_t{0});
  ResetListed(Runs, RunsSet, Runs.size(), uint8_t{0});
  ResetListed(FromPosition, FromSet, FromPosition.size(), int16_t{-1});
  ResetListed(EndMarks, EndMarksSet, EndMarks.size(), uint8_t{0});
}

void BuildWalksIn(TimetableRecord const& t, EngineScratch& s) {
  const size_t n = t.StationCount;
  s.WalksInOffsets.assign(n + 1, 0);
  auto forEach = [&](auto&& f) {
    for (size_t from = 0; from < n; ++from) {
      const InternLinkRange links = InternLinks(t, static_cast<uint16_t>(from), false);
      for (int32_t i = 0; i < links.count; ++i)
        if (links.Target(i) < n) f(links.Target(i), static_cast<uint16_t>(from), i);
    }
  };
  forEach([&](uint16_t to, uint16_t, int32_t) { ++s.WalksInOffsets[to + 1u]; });
  for (size_t station = 0; station < n; ++station)
    s.WalksInOffsets[station + 1] += s.WalksInOffsets[station];
  s.WalksInFrom.resize(static_cast<size_t>(s.WalksInOffsets[n]));
  s.WalksInSlot.resize(s.WalksInFrom.size());
  std::vector<int32_t> at(s.WalksInOffsets.begin(), s.WalksInOffsets.end() - 1);
  forEach([&](uint16_t to, uint16_t from, int32_t slot) {
    const auto place = static_cast<size_t>(at[to]++);
    s.WalksInFrom[place] = from;
    s.WalksInSlot[place] = slot;
  });
}

int32_t LabelPool::TakeLabel() {
  int32_t label = 0;
  if (!FreeLabels.empty()) {
    label = FreeLabels.back();
    FreeLabels.pop_back();
  } else {
    // A block is mapped whole, so that its labels never move, and backed
    // a stretch at a time as the pass takes them.
    const size_t block = LabelCount >> kLabelBlockBits;
    if (block == LabelBlocks.size()) {
      LabelBlocks.emplace_back();
      LabelBlocks.back().Reserve(kLabelBlock);
    }
    MappedArray<Label>& labels = LabelBlocks[block];
    const size_t in = LabelCount & (kLabelBlock - 1);
    if (in == labels.size()) labels.Extend(std::min(kLabelBlock, in + kLabelStretch));
    label = static_cast<int32_t>(LabelCount++);
  }
  At(label) = Label{};
  return label;
}

namespace {

// Empties `v` and leaves it room for `kept` elements when it holds more
// (its contents are of a pass that ended).
template <typename T>
void KeepRoomFor(std::vector<T>& v, size_t kept) {
  if (v.capacity() <= kept) return;
  std::vector<T> smaller;
  smaller.reserve(kept);
  v.swap(smaller);
}

}  // namespace

void LabelPool::ReleaseSpare() {
  const size_t blocks = (KeptLabels + kLabelBlock - 1) / kLabelBlock;
  if (LabelBlocks.size() > blocks) LabelBlocks.resize(blocks);
  KeepRoomFor(FreeLabels, KeptLabels);
  // The look back from the ends of a large pass lists as many times as
  // it made labels.
  ReachLevel.KeepRoomFor(KeptLabels / 4);
  ReachNext.KeepRoomFor(KeptLabels / 4);
  ReachRuns.KeepRoomFor(KeptLabels / 4);
}

namespace {

// The source's parts in turn, as bytes.
template <typename F>
void ForViaSourceBytes(ViaSource const& source, F&& put) {
  const uint64_t head[] = {source.Data, source.Set, source.Timetables, source.Backward};
  put(head, sizeof head);
  put(source.Near->data(), source.Near->size());
  put(source.After, source.AfterBytes);
}

}  // namespace

bool IsViaSource(std::vector<uint8_t> const& kept, ViaSource const& source) {
  size_t at = 0;
  bool same = true;
  ForViaSourceBytes(source, [&](void const* bytes, size_t n) {
    same =
        same && at + n <= kept.size() && (n == 0 || std::memcmp(kept.data() + at, bytes, n) == 0);
    at += n;
  });
  return same && at == kept.size();
}

void KeepViaSource(std::vector<uint8_t>& kept, ViaSource const& source) {
  kept.clear();
  ForViaSourceBytes(source, [&](void const* bytes, size_t n) {
    auto const* b = static_cast<uint8_t const*>(bytes);
    kept.insert(kept.end(), b, b + n);
  });
}

void ClearPassScratch(std::vector<TimetableRecord*> const& set) {
  for (TimetableRecord* t : set)
    if (t && t->Search && t->Search->Engine) t->Search->Engine->ClearPass();
}

void ReleaseSpareScratch(LabelPool& pool, std::vector<TimetableRecord*> const& set) {
  pool.ReleaseSpare();
  for (TimetableRecord* t : set)
    if (t && t->Search && t->Search->Engine) {
      EngineScratch& s = *t->Search->Engine;
      // Emptied, no chain or free block names a place in the store: what
      // it holds beyond the kept room can go.
      s.ClearPass();
      s.ChainStore.KeepRoomFor(pool.KeptChainEntries);
      s.ProfileEntries.KeepRoomFor(pool.KeptProfileEntries);
      s.RideMarks.KeepRoomFor(pool.KeptRideMarks);
      s.Chains.KeepRoomFor(pool.KeptChains);
      s.RideProfiles.KeepRoomFor(pool.KeptRideProfiles);
    }
}

void EngineScratch::StationsWithChain(int round, std::vector<int32_t>& out) const {
  out.clear();
  const int32_t first = round * Stations;
  for (int32_t at : Chains.Set())
    if (at >= first && at - first < Stations && Chains.Find(static_cast<size_t>(at))->Size > 0)
      out.push_back(at - first);
  std::sort(out.begin(), out.end());
}

namespace {

// The free list of blocks of 4 << k entries, and back.
size_t ChainSizeClass(int32_t blockCapacity) {
  return static_cast<size_t>(std::countr_zero(static_cast<uint32_t>(blockCapacity)) - 2);
}
int32_t ChainClassCapacity(size_t k) { return int32_t{4} << k; }

// The entries of a page; a block of twice as many or more holds at least
// one whole page.
int32_t PageOfEntries() {
  static const auto entries = static_cast<int32_t>(WholePages(1) / sizeof(ChainEntry));
  return entries;
}
int32_t BlockWithPages() { return 2 * PageOfEntries(); }

}  // namespace

void EngineScratch::FreeChainBlock(ChainEnds const& ends) {
  if (ends.Capacity == 0) return;
  // The largest chains' blocks wait for a chain to grow as large, often
  // not before the pass ends; meanwhile their pages would only swell the
  // search's peak.
  if (ends.Capacity >= BlockWithPages() && GivesPagesBack())
    ChainStore.DropPages(static_cast<size_t>(ends.Begin), static_cast<size_t>(ends.Capacity));
  FreeChainBlocks[ChainSizeClass(ends.Capacity)].push_back(ends.Begin);
}

void EngineScratch::GiveBackFreeRuns() {
  if (!GivesPagesBack()) return;
  FreeRuns.clear();
  for (size_t k = 0; k < FreeChainBlocks.size(); ++k)
    for (int32_t begin : FreeChainBlocks[k])
      FreeRuns.emplace_back(begin, begin + ChainClassCapacity(k));
  std::sort(FreeRuns.begin(), FreeRuns.end());
  for (size_t i = 0; i < FreeRuns.size();) {
    const int32_t begin = FreeRuns[i].first;
    int32_t end = FreeRuns[i].second;
    size_t j = i + 1;
    while (j < FreeRuns.size() && FreeRuns[j].first == end) end = FreeRuns[j++].second;
    // A large block alone gave its pages back when it was freed.
    if (j - i > 1 && end - begin >= PageOfEntries())
      ChainStore.DropPages(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
    i = j;
  }
}

void EngineScratch::DropChain(ChainEnds& ends) {
  FreeChainBlock(ends);
  ends = {};
}

void EngineScratch::OpenChainAt(ChainEnds& ends, int32_t at) {
  if (ends.Size < ends.Capacity) {
    MoveChainGap(ends, at);
    return;
  }
  // Full: no gap, the entries side by side.
  const int32_t capacity = std::max(4, ends.Capacity * 2);
  const auto end = static_cast<int32_t>(ChainStore.size());
  if (ends.Capacity > 0 && ends.Begin + ends.Capacity == end) {
    ChainStore.Extend(static_cast<size_t>(ends.Begin + capacity));
    ends.Capacity = capacity;
    ends.GapAt = ends.Size;
    MoveChainGap(ends, at);
    return;
  }
  std::vector<int32_t>& free = FreeChainBlocks[ChainSizeClass(capacity)];
  int32_t begin = end;
  if (!free.empty()) {
    begin = free.back();
    free.pop_back();
    if (capacity >= BlockWithPages() && GivesPagesBack())
      ChainStore.BackPages(static_cast<size_t>(begin), static_cast<size_t>(capacity));
  } else {
    ChainStore.Extend(static_cast<size_t>(end + capacity));
  }
  ChainEntry const* const from = ChainStore.data() + ends.Begin;
  ChainEntry* const to = ChainStore.data() + begin;
  std::copy_n(from, at, to);
  std::copy(from + at, from + ends.Size, to + capacity - (ends.Size - at));
  FreeChainBlock(ends);
  ends.Begin = begin;
  ends.Capacity = capacity;
  ends.GapAt = at;
}

}  // namespace qo
