// The arrival profile answers every stop of every ride: its quick answers
// (from the ends it holds beside the entries, or a search from where the
// last one ended) must agree with a plain reading of the entries.
#include "search/arrival_profile.h"

#include <gtest/gtest.h>

#include <random>

namespace qo {
namespace {

// The key of the first entry departing at `departure` or later, read
// entry by entry.
int32_t PlainQuery(ArrivalProfile const& p, int32_t departure) {
  for (ProfileEntry const& e : p.Entries())
    if (e.Departure >= departure) return e.Key;
  return kNoKey;
}

// The key of the last entry departing at `departure` or later whose key
// is not above `key`, read entry by entry.
int32_t PlainLastNotAbove(ArrivalProfile const& p, int32_t key, int32_t departure) {
  int32_t last = kNoKey;
  for (ProfileEntry const& e : p.Entries())
    if (e.Departure >= departure && e.Key <= key) last = e.Key;
  return last;
}

// The searches start from where the one before ended, so they are asked
// between insertions, at random departures, rising and falling, and of a
// profile cleared and filled again.
TEST(ArrivalProfileTest, QuickAnswersAgreeWithTheEntries) {
  std::mt19937 rng(7);
  ProfileStore store;
  ArrivalProfile p;
  for (int round = 0; round < 200; ++round) {
    p.Clear();
    store.Reset();
    if (round % 3 == 0) p.Start(store, 300);
    const int inserts = static_cast<int>(rng() % 40);
    for (int i = 0; i < inserts; ++i) {
      const int32_t departure = 300 + static_cast<int32_t>(rng() % 120);
      const int32_t arrival = departure + 5 + static_cast<int32_t>(rng() % 90);
      p.Insert(store, ProfileKey(arrival, static_cast<int32_t>(rng() % 4)), departure);
      if (i == inserts / 2 && round % 2 == 0) p.DropDistances();
      const int32_t asked = 290 + static_cast<int32_t>(rng() % 140);
      ASSERT_EQ(p.Query(asked), PlainQuery(p, asked)) << round << " " << asked;
    }
    for (size_t i = 1; i < p.Entries().size(); ++i) {
      ASSERT_LT(p.Entries()[i - 1].Departure, p.Entries()[i].Departure);
      ASSERT_LE(p.Entries()[i - 1].Key, p.Entries()[i].Key);
    }
    for (int32_t step = 0; step <= 280; ++step) {
      const int32_t departure = round % 2 ? 290 + step / 2 : 430 - step / 2;
      const int32_t plain = PlainQuery(p, departure);
      bool exact = false;
      ASSERT_EQ(p.Query(departure, &exact), plain) << round << " " << departure;
      for (int32_t arrival = 290; arrival <= 520; arrival += 7) {
        const int32_t key = ProfileKey(arrival, arrival % 3);
        ASSERT_EQ(p.Improves(key, departure), key < plain) << round << " " << departure;
        const bool shorter = exact && (key & 0xFFFF) < (plain & 0xFFFF);
        ASSERT_EQ(p.ImprovesOrShorter(key, departure), key < plain || shorter)
            << round << " " << departure;
        const auto [later, lastNotAbove] = p.LaterAndLastNotAbove(key, departure);
        ASSERT_EQ(later, PlainQuery(p, departure + 1)) << round << " " << departure;
        ASSERT_EQ(lastNotAbove, PlainLastNotAbove(p, key, departure)) << round << " " << departure;
        ASSERT_EQ(p.LastNotAbove(key, departure), lastNotAbove) << round << " " << departure;
      }
    }
  }
}

}  // namespace
}  // namespace qo
