// What an export hands out stays as it was until the next call of the same
// export: a caller may hold a station's name while it asks for a train's
// texts, a board while it prices a connection. Each export below is called,
// every other one after it, and what the first handed out is read again.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Qo.h"
#include "api/search_instance.h"
#include "kernel/load/loading_test_support.h"
#include "kernel/load/rich_timetable.h"
#include "search/search_handle.h"
#include "search/search_params.h"

namespace qo::test {
namespace {

// The memory one call handed out, and a copy of it.
struct Region {
  // Borrowed from the export's own buffer and not freed here. A null pointer comes with zero
  // bytes, so such a region copies and compares as an empty string.
  void const* at = nullptr;
  size_t bytes = 0;
};
using Regions = std::vector<Region>;

// The terminating zero is counted, so "Os" is three bytes and even an empty text is one byte,
// which still counts as something handed out. The length is fixed at this moment: a later read
// covers the same bytes even if the text there has since become shorter or longer.
Region Text(char const* text) { return {text, text ? std::strlen(text) + 1 : 0}; }
// The bytes of the items are held raw. Pointers inside a record are compared as pointers and the
// texts behind them are not followed, so a probe that cares about those adds a Text region for
// them.
template <class T>
Region Items(T const* items, int count) {
  // The sign is tested before the cast, since a negative count would turn into a huge size_t.
  // Three ints give 12 bytes; a count of zero or less gives none.
  return {items, items && count > 0 ? sizeof(T) * static_cast<size_t>(count) : 0};
}

// An export's call and what it handed out. Exports of one group share
// their buffers, as they always have, and are not held against each other.
struct Probe {
  std::string name;
  // Runs the export afresh with fixed arguments that fit the timetable and the search of SetUp.
  std::function<Regions()> call;
  // Defaults to the probe's own name, which is set before it as the members are initialised in
  // order. The probe is then skipped only against its own group, itself included, because a
  // repeated call may reuse its buffer.
  std::string group = name;
};

class ExportBuffers : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    // Train 0, an R, from Praha to Plzeň on a day it runs, and on to Cheb
    // by a train of its own after a change at Plzeň.
    w::TimetableModel m = RichModel(23);
    // Both edits are made before the model is written, as Load is given the file and not the
    // model. The "or" keeps the type bits the station already has.
    m.stations[2].type |= 0x01;
    m.trains.push_back({.stops = {{.station = 2, .departure = 600, .distance = 0},
                                  {.station = 3, .arrival = 680, .distance = 90000}},
                        .number = "Sp 9"});
    // A fatal failure in SetUp keeps the test body from running, so no probe is called without
    // timetable 0.
    ASSERT_EQ(Load({dir_.Write("rich.qo", m)}), 1);
    // The parameters live behind TheSearch() and not in the fixture, so they are reset before the
    // search here and again in TearDown.
    ResetConnParms(TheSearch(), nullptr);
    int from = 0, to = 3, list = -1, timetable = 0, count = 0;
    // This search has to come after the load, and its result has to stay in place: the connection
    // probes pass a null first argument and ask for connection 0 of what was found here. Both ends
    // share one list and one timetable variable, so changing either changes origin and destination
    // together.
    QoConnectionExt2(&from, &list, &timetable, nullptr, 1, &to, &list, &timetable, nullptr, 1,
                     nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0, 470, 6, 1, 2025, 1,
                     1, nullptr, &count, nullptr);
    ASSERT_GT(count, 0) << QoError();
    QoError();
  }
  // The search result is dropped first and the base class goes last, the reverse of SetUp.
  void TearDown() override {
    TheSearch().Handle = SearchHandle{};
    ResetConnParms(TheSearch(), nullptr);
    LoadingTest::TearDown();
  }
};

// Building the list calls no export; each call runs only when the test asks for it. A new probe
// needs arguments that yield at least one byte with the data of SetUp, or the test stops at it.
std::vector<Probe> Probes() {
  // Every bit is set, so these masks leave no train out. The lambdas can use it without a capture
  // because it is a constant that they only pass by value.
  const unsigned all = 0xFFFFFFFF;
  return {
      {"QoErrorText", [] { return Regions{Text(QoErrorText(3, 'E'))}; }},
      {"QoQoInfo",
       [] {
         TIMETABLEINFO_REC* info = QoQoInfo(0);
         // The record's own bytes hold only the addresses of these texts, so the texts are held as
         // regions of their own.
         return Regions{Items(info, 1), Text(info->names[0]), Text(info->path)};
       }},
      {"QoGetDecoration", [] { return Regions{Text(QoGetDecoration(0, 0))}; }},
      {"QoStName", [] { return Regions{Text(QoStName(0, 2))}; }},
      {"QoStRem", [] { return Regions{Text(QoStRem(0, 0))}; }},
      {"QoStKeyChar", [] { return Regions{Text(QoStKeyChar(0, 1))}; }},
      {"QoItemName", [] { return Regions{Text(QoItemName(0, 0, 1, 1))}; }},
      {"QoVirtListItem", [] { return Regions{Text(QoVirtListItem(0, 0, 0, 0))}; }},
      {"QoVirtListInfo",
       [] {
         // Starts as null so that an export that sets nothing yields an empty region and fails the
         // test's size check, rather than a read through a stray pointer.
         char const* name = nullptr;
         QoVirtListInfo(0, 0, 1, nullptr, nullptr, &name);
         return Regions{Text(name)};
       }},
      {"QoRegName", [] { return Regions{Text(QoRegName(0, 0))}; }},
      {"QoSearchStKeyEx",
       [] {
         int count = 0;
         int const* stations = QoSearchStKeyEx(0, 5457096, 0, &count);
         return Regions{Items(stations, count)};
       }},
      // Train 0 is an R, the train after the change an Os: the fare
      // category worked out from the connection's trains leaves the texts
      // of the train asked for be.
      {"QoTrainInfo",
       [] {
         char const *number = nullptr, *type = nullptr;
         QoTrainInfo(0, 0, 0, &number, nullptr, &type, nullptr);
         return Regions{Text(number), Text(type)};
       }},
      {"QoTrainInfoExt",
       [] {
         char const *number = nullptr, *type = nullptr;
         QoTrainInfoExt(0, 1, 1, &number, nullptr, &type, nullptr, nullptr);
         return Regions{Text(number), Text(type)};
       }},
      {"QoTrainStationInfo",
       [] {
         char const *number = nullptr, *type = nullptr;
         QoTrainStationInfo(0, 0, 1, 1, &number, nullptr, &type, nullptr);
         return Regions{Text(number), Text(type)};
       }},
      {"QoTrainStationInfoExt",
       [] {
         char const *number = nullptr, *type = nullptr;
         QoTrainStationInfoExt(0, 0, 2, -1, -1, -1, &number, nullptr, &type, nullptr, nullptr);
         return Regions{Text(number), Text(type)};
       }},
      {"QoTrTypeInfo",
       [] {
         char const *abbreviation = nullptr, *description = nullptr;
         QoTrTypeInfo(0, 1, 0, &abbreviation, &description);
         return Regions{Text(abbreviation), Text(description)};
       }},
      {"QoTrainRoute",
       [] {
         ROUTE2_REC* route = nullptr;
         int n = QoTrainRoute(0, 1, &route);
         return Regions{Items(route, n)};
       }},
      {"QoTrRem1", [] { return Regions{Text(QoTrRem1(0, 0, 0, 0))}; }},
      {"QoTrRem1Process",
       [] {
         char const* code = nullptr;
         // Braced initialisers are evaluated from left to right, so the export has filled in code
         // before the second Text reads it. In an ordinary argument list that order would not be
         // guaranteed.
         return Regions{Text(QoTrRem1Process(0, 1, 0, 0, nullptr, &code)), Text(code)};
       }},
      {"QoTrStRemExt",
       [] {
         char const *code = nullptr, *text = nullptr;
         QoTrStRemExt(0, 0, 0, 1, 0, &code, &text);
         return Regions{Text(code), Text(text)};
       }},
      {"QoTrOwnerExt",
       [] {
         int const* owners = nullptr;
         char const* const* texts = nullptr;
         int n = QoTrOwnerExt(0, 0, -1, -1, 0, &owners, &texts);
         // For texts it is the table of n pointers that is held, not the strings they point to.
         return Regions{Items(owners, n), Items(texts, n)};
       }},
      {"QoLineDesc", [] { return Regions{Text(QoLineDesc(0, 0, 0))}; }},
      {"QoOwnerDesc", [] { return Regions{Text(QoOwnerDesc(0, 0, 0))}; }},
      {"QoOwnerDescProcess", [] { return Regions{Text(QoOwnerDescProcess(0, 0, 0))}; }},
      {"QoFCValueExt",
       [] {
         char const *name = nullptr, *description = nullptr;
         QoFCValueExt(0, -1, 0, 0, &name, nullptr, &description);
         return Regions{Text(name), Text(description)};
       }},
      {"QoFCStation",
       [] {
         unsigned char const* list = nullptr;
         int n = QoFCStation(0, 0, &list);
         return Regions{Items(list, n)};
       }},
      {"QoFCTrain",
       [] {
         unsigned char const* list = nullptr;
         int n = QoFCTrain(0, 0, &list);
         return Regions{Items(list, n)};
       }},
      {"QoArrDep",
       [] {
         ARRDEP_REC* board = nullptr;
         int n = QoArrDep(0, 0, 1, 1, all, all, &board);
         return Regions{Items(board, n)};
       }},
      {"QoArrDepExt",
       [] {
         ARRDEP_REC* board = nullptr;
         int from = 1, to = 2;
         int n = QoArrDepExt(0, &from, 1, &to, 1, 1, all, all, &board);
         return Regions{Items(board, n)};
       }},
      {"QoStLines",
       [] {
         STLINE_REC* lines = nullptr;
         int n = QoStLines(0, 1, 1, 1, all, all, &lines);
         return Regions{Items(lines, n)};
       }},
      {"QoStationsFrom", [] { return Regions{Items(QoStationsFrom(0, 0, all, all), 4)}; }},
      {"QoStationsTo", [] { return Regions{Items(QoStationsTo(0, 2, all, all), 4)}; }},
      {"QoLineTrains",
       [] {
         int* trains = nullptr;
         int n = QoLineTrains(0, all, &trains);
         return Regions{Items(trains, n)};
       }},
      {"QoTrainRunsFlags",
       [] {
         unsigned char const* days = QoTrainRunsFlags(0, 0);
         // The day bytes are a counted array: the int just before the first byte is their number,
         // hence index -1. A null result gives no bytes.
         return Regions{Items(days, days ? reinterpret_cast<int const*>(days)[-1] : 0)};
       }},
      {"QoGetDateRemTxt",
       [] {
         // A week of which the train runs on Monday and Tuesday, as a
         // counted array of day bytes.
         static const int32_t week[4] = {7, 7, 0x00000101, 0};
         // Skips two ints, so that week[1], the 7, lies just before the days as their count. On a
         // little-endian machine 0x00000101 is the bytes 1, 1, 0, 0: days 0 and 1 run, counted
         // from Monday, 6 January 2025.
         auto const* days = reinterpret_cast<unsigned char const*>(week + 2);
         return Regions{Text(QoGetDateRemTxt(w::DayNumberOf(2025, 1, 6), days, 'C', 0))};
       }},
      {"QoObjectStations",
       [] {
         int const *timetables = nullptr, *stations = nullptr, *minutes = nullptr;
         int n = QoObjectStations(0, 0, 1, nullptr, &timetables, &stations, &minutes);
         return Regions{Items(timetables, n), Items(stations, n)};
       }},
      {"QoGlobalLists",
       [] {
         int* types = nullptr;
         char** names = nullptr;
         int n = QoGlobalLists(nullptr, 'C', &types, &names, nullptr);
         return Regions{Items(types, n), Text(n > 0 ? names[0] : nullptr)};
       }},
      {"QoGetConnectionParms", [] { return Regions{Items(QoGetConnectionParms(), 1)}; }},
      {"QoGetConnChanges",
       [] {
         int const *timetables = nullptr, *stations = nullptr;
         int n = QoGetConnChanges(nullptr, 0, 0, &timetables, &stations);
         return Regions{Items(timetables, n), Items(stations, n)};
       }},
      {"QoGetFullVia",
       [] {
         int const *timetables = nullptr, *keys = nullptr;
         // A plain number stored in the probe's own variable, so there is no memory of the
         // export's to hold.
         int category = 0;
         int n = QoGetFullVia(nullptr, 0, 1, 2, 0, &timetables, &keys, nullptr, nullptr, &category);
         return Regions{Items(timetables, n), Items(keys, n)};
       }},
      {"QoGetTrainFullVia",
       [] {
         int const* keys = nullptr;
         int n = QoGetTrainFullVia(0, 1, 0, 0, 0, 0, &keys, nullptr);
         return Regions{Items(keys, n)};
       }},
      {"QoGetConnDateRemExt",
       [] { return Regions{Text(QoGetConnDateRemExt(nullptr, 0, 'C', nullptr, nullptr))}; },
       "QoGetConnDateRem"},
      {"QoGetConnChangeTime",
       [] {
         int const* times = nullptr;
         int n = QoGetConnChangeTime(nullptr, 0, 0, &times, 1, 1);
         return Regions{Items(times, n)};
       }},
  };
}

// Each export is held in turn and called anew, so what earlier rounds overwrote does not matter.
// With probes A, B and C, A is held while B and C run, then B while A and C run, then C.
TEST_F(ExportBuffers, WhatOneExportHandsOutSurvivesTheOthers) {
  std::vector<Probe> const probes = Probes();
  for (Probe const& held : probes) {
    Regions const regions = held.call();
    size_t bytes = 0;
    std::vector<std::string> copies;
    for (Region const& r : regions) {
      // Copied with an explicit length, so zero bytes inside records do not cut the copy short. It
      // must happen before the other exports run.
      copies.emplace_back(static_cast<char const*>(r.at), r.bytes);
      bytes += r.bytes;
    }
    // Only the sum is tested: parts of 5 and 0 bytes pass. A failure ends the whole test, and
    // later probes are not tried.
    ASSERT_GT(bytes, 0u) << held.name << " handed out nothing to hold";
    for (Probe const& other : probes)
      if (other.group != held.group) other.call();
    // Reads the old addresses again, not those of a new call. A buffer that was freed or moved
    // meanwhile is thus read after its release, which AddressSanitizer reports even if the bytes
    // still match.
    for (size_t i = 0; i < regions.size(); ++i)
      EXPECT_EQ(std::string(static_cast<char const*>(regions[i].at), regions[i].bytes), copies[i])
          << held.name << ", part " << i << ", after the other exports";
  }
}

}  // namespace
}  // namespace qo::test
