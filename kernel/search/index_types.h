#pragma once
// Timetables, stations and trains as types of their own in the search.
//
// All three are small integers, and a station number means nothing
// without the timetable whose list it indexes: passed in the wrong order
// they used to search the wrong place without a word. Each type holds one
// int32_t, is built from an int only explicitly, compares only with its
// own kind and hands its number out through value(); it is passed and
// stored exactly as the int it wraps (one register, four bytes), so the
// engine pays nothing for it. The C interface, the stored formats and the
// result buffer keep their plain ints: the search wraps them where it
// takes them over and unwraps them where it indexes a timetable's arrays.
#include <compare>
#include <cstdint>

#include "load/loaded_set.h"

namespace qo {

template <class Tag>
class SearchIndex {
 public:
  constexpr SearchIndex() = default;
  constexpr explicit SearchIndex(int32_t value) : value_(value) {}
  constexpr int32_t value() const { return value_; }
  constexpr auto operator<=>(SearchIndex const&) const = default;

 private:
  int32_t value_ = 0;
};

// A timetable's position in the loaded set.
using TimetableIndex = SearchIndex<struct TimetableIndexTag>;
// A station's number in its timetable's station list; -1 for none.
using StationIndex = SearchIndex<struct StationIndexTag>;
// A train's number in its timetable; -1 for none.
using TrainIndex = SearchIndex<struct TrainIndexTag>;

// A station with the timetable it belongs to: what compares stations
// across timetables takes the two as pairs, so that neither a station can
// go where its timetable belongs nor a timetable with the other station.
struct TimetableStation {
  TimetableIndex Timetable;
  StationIndex Station;
  constexpr bool operator==(TimetableStation const&) const = default;
};

// The record a timetable index names; null when it names none (a list
// handed back after a reload, a list built by hand).
inline TimetableRecord* RecordAt(LoadedTimetables const& loaded, TimetableIndex timetable) {
  return loaded.At(timetable.value());
}

static_assert(sizeof(TimetableIndex) == sizeof(int32_t) &&
              sizeof(StationIndex) == sizeof(int32_t) && sizeof(TrainIndex) == sizeof(int32_t));

}  // namespace qo
