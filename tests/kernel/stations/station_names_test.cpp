// Station names with their region parts, and the name helpers of list
// items and remark texts.
#include "stations/station_names.h"

#include <gtest/gtest.h>

#include <string>

#include "Qo.h"
#include "frame/error_codes.h"
#include "kernel/load/loading_test_support.h"
#include "writer/model_text.h"

namespace qo::test {
namespace {

// Expected texts are written in UTF-8 here, while the kernel's names are in Windows-1250.
std::string Cp(std::string const& utf8) { return w::ToCp1250(utf8, "expected text"); }

// Fixture with a rail and a bus timetable. The rail stations vary the type bits and the form of
// the region (with a dash, without one, or none at all), since these two decide what stands in the
// brackets.
class StationNames : public LoadingTest {
 protected:
  // Two timetables whose names differ, so that the re-index marks none of
  // them as same-named across timetables.
  void SetUp() override {
    LoadingTest::SetUp();
    w::TimetableModel rail = SmallModel(1, 1, 0, 5);
    rail.regions = {"CZ-Kolín", "D-Sachsen", "Brno"};
    rail.stations[0] = {.name = {"Nová Ves"}, .region = 0};
    rail.stations[1] = {.name = {"Nová Ves u Kolína"}, .type = 0x04, .region = 0};
    rail.stations[2] = {.name = {"Dresden Hbf"}, .type = 0x08, .region = 1};
    rail.stations[3] = {.name = {"Brno, hl.n."}, .type = 0x04, .region = 2};
    rail.stations[4] = {.name = {"Praha"}};
    w::TimetableModel bus = SmallModel(2, 2, 0, 2);
    bus.regions = {"CZ-Kolín"};
    bus.stations[0] = {.name = {"Zásmuky"}, .type = 0x04, .region = 0};
    ASSERT_EQ(Load({dir_.Write("rail.qo", rail), dir_.Write("bus.qo", bus)}), 2);
  }
  // Kind tells the two apart, so the tests do not rely on the order of loading.
  TimetableRecord& Rail() { return At(0).Kind == 1 ? At(0) : At(1); }
  TimetableRecord& Bus() { return At(0).Kind == 1 ? At(1) : At(0); }
};

TEST_F(StationNames, RegionPartsByNameMode) {
  struct Case {
    bool bus;
    int station, mode;
    bool plain;
    char const* name;
  };
  // In mode 0 the type bits choose: 0x04 shows the part after the dash, 0x08 the part before it,
  // and no bits show nothing. Mode 1 shows the whole region and mode 2 none. Modes 3 and 4 differ
  // at the 0x08 station: "D-Sachsen" against "Sachsen".
  const Case cases[] = {
      {false, 0, 0, false, "Nová Ves"},
      {false, 1, 0, false, "Nová Ves u Kolína [Kolín]"},
      {false, 2, 0, false, "Dresden Hbf [D]"},
      {false, 3, 0, false, "Brno [Brno], hl.n."},  // before the comma; a single part serves
      {false, 4, 0, false, "Praha"},               // no region
      {false, 1, 0, true, "Nová Ves u Kolína"},    // plain names of rail timetables
      {true, 0, 0, true, "Zásmuky [Kolín]"},       // ... but not of bus timetables
      {false, 1, 1, true, "Nová Ves u Kolína [CZ-Kolín]"},
      {false, 0, 1, false, "Nová Ves [CZ-Kolín]"},
      {false, 1, 2, false, "Nová Ves u Kolína"},
      {false, 0, 3, false, "Nová Ves [Kolín]"},
      {false, 2, 3, false, "Dresden Hbf [D-Sachsen]"},
      {false, 2, 4, false, "Dresden Hbf [Sachsen]"},
      {false, 3, 4, false, "Brno [Brno], hl.n."},
      {false, 0, 9, false, "Nová Ves"},  // an unknown mode shows no region
  };
  for (Case const& c : cases) {
    std::string name;
    EXPECT_EQ(GetStationName(c.bus ? Bus() : Rail(), c.station, c.mode, c.plain, name), 0);
    EXPECT_EQ(name, Cp(c.name)) << c.station << " in mode " << c.mode;
  }
  // The old content shows that a failing call empties the name rather than leaving it as it was.
  std::string name = "kept";
  EXPECT_EQ(GetStationName(Rail(), 5, 0, false, name), ErrStationIndex);
  EXPECT_EQ(name, "");
  EXPECT_EQ(GetStationName(Rail(), -1, 0, false, name), ErrStationIndex);
}

TEST_F(StationNames, ShownNamesCrossInTheTextMode) {
  int const rail = At(0).Kind == 1 ? 0 : 1;
  // No region appears although the station has type 0x04: this matches the plain rail row of mode
  // 0 in the table above.
  EXPECT_EQ(std::string(QoStName(rail, 1)), Cp("Nová Ves u Kolína"));
  QoSetRegMode(NameModeWholeRegion);
  // In text mode 4 the region loses its diacritics together with the name.
  QoSetDia(4);
  EXPECT_STREQ(QoStName(rail, 1), "Nova Ves u Kolina [CZ-Kolin]");
  QoSetDia(3);
  QoSetRegMode(NameModeByType);
  // The two failures look different to a caller: a wrong station gives an empty string, a wrong
  // timetable gives null.
  EXPECT_STREQ(QoStName(rail, 5), "");
  EXPECT_EQ(QoError(), ErrStationIndex);
  EXPECT_EQ(QoStName(2, 0), nullptr);
  EXPECT_EQ(QoError(), ErrTimetableIndex);
}

TEST(NameHelpers, CommaParts) {
  struct Case {
    char const* name;
    char const* first;   // cut at the first comma
    char const* second;  // cut at the second
    char const* swapped;
  };
  // The swap joins the first two parts with a slash and drops a blank after the comma. Behind them
  // it keeps only what follows the last comma, so "A,B,C,D" becomes "B/A,D". A name with fewer
  // commas than asked for stays whole, and cutting "A,,B" at the second comma leaves no comma at
  // the end.
  const Case cases[] = {
      {"Praha", "Praha", "Praha", "Praha"},
      {"Praha, Florenc", "Praha", "Praha, Florenc", "Florenc/Praha"},
      {"Brno,Královo Pole,nádr.", "Brno", "Brno,Královo Pole", "Královo Pole/Brno,nádr."},
      {"A,B,C,D", "A", "A,B", "B/A,D"},
      {"A,,B", "A", "A", "/A,B"},
  };
  for (Case const& c : cases) {
    // The helpers change their argument in place, so each gets a copy of its own.
    std::string first = c.name, second = c.name, swapped = c.name;
    CutAtComma(first, 1);
    CutAtComma(second, 2);
    SwapCommaParts(swapped);
    EXPECT_EQ(first, c.first) << c.name;
    EXPECT_EQ(second, c.second) << c.name;
    EXPECT_EQ(swapped, c.swapped) << c.name;
  }
}

TEST_F(StationNames, BracketedCodesBecomeTheirRendering) {
  // SetUp has already loaded two timetables; they must go so that At(0) is the one with the codes.
  Clear();
  w::TimetableModel m = SmallModel(3);
  m.service_codes.codes = {{.name = "WC", .short_text = "w", .description = {"Toaleta"}},
                           {.name = "BF", .description = {"Bezbariérový"}}};
  ASSERT_EQ(Load({dir_.Write("codes.qo", m)}), 1);
  // [XX] names no known code and the last bracket is never closed: both must come through as
  // written.
  const std::string text = "Vlak [WC] a [BF], [XX] a [WC";
  struct Case {
    CodeMarkers markers;
    char const* expanded;
  };
  // The first pair of markers encloses a code's name, the second its short text. With the second
  // pair empty, WC is shown by name although it has a short text.
  const Case cases[] = {
      {{}, "Vlak WC a BF, [XX] a [WC"},
      {{"<", ">", "", ""}, "Vlak <WC> a <BF>, [XX] a [WC"},
      {{"<", ">", "{", "}"}, "Vlak {w} a <BF>, [XX] a [WC"},  // BF has no symbol
      {{"", "", "{", "}"}, "Vlak {w} a BF, [XX] a [WC"},
  };
  std::string out;
  for (Case const& c : cases) {
    ExpandBracketRefs(At(0), text, c.markers, out);
    EXPECT_EQ(out, c.expanded);
  }
  // out still holds the last result, so this also shows that the text is replaced and not appended
  // to.
  ExpandBracketRefs(At(0), "Bez kódů", {"<", ">", "{", "}"}, out);
  EXPECT_EQ(out, "Bez kódů");
}

}  // namespace
}  // namespace qo::test
