/*
 * Fills a fake timetable with two trains and replays, section by section, what the engine needs
 * for a connection, a board, a train and a stop timetable. A test sets the output mode and file,
 * calls StartFixture to open the job, then EmitFixture with the same letter, and afterwards writes
 * and ends the job itself. The emitters read stops back from the kernel and format them through
 * the engine. Section arguments are positional, so an unused one is passed as an empty string
 * rather than left out.
 */
#pragma once
// A job of every document as its window would emit it, over the default
// templates as the program installs them: a rail timetable whose names
// carry Czech letters and the characters markup breaks on ("&", "<",
// "{"), a connection with a change, a board row, a train and a stop
// timetable.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "print_test_support.h"
#include "shell/text_fields.h"
#include "shell/text_formats.h"

namespace vemo::test {

// One letter per document, walked up to the terminating null. A new letter also needs an entry in
// both maps of StartFixture and a case in EmitFixture.
constexpr const char* kDocuments = "ACTZ";
constexpr const char* kKinds[] = {"TXT", "RTF", "HTM", "WIN"};

// Names that break markup when they are not escaped.
constexpr const char* kAwkward[] = {"Kolín & Vltava", "Pardubice <hl.n.>", "Brno {střed}"};

// The emitters address trains and stations by their index in SetUp, so reordering those lists
// changes what is printed, and any change of data or argument order also changes the golden
// outputs.
class FixtureJobBed : public PrintTestBed {
 protected:
  // VEMO_PROGRAM_DIR ends in a slash, as golden_test.cpp appends file names straight to it, so
  // parent_path() only drops that slash.
  void SetUp() override {
    // The templates as installed beside the program.
    program_ = std::filesystem::path(VEMO_PROGRAM_DIR).parent_path();
    PrintTestBed::SetUp();
    FakeTimetable& t = kernel_.timetable(rail_);
    t.stations = {"Praha hl.n.", kAwkward[0], kAwkward[1], kAwkward[2], "Žďár nad Sázavou"};
    // Runs parallel to the stations, one key for each.
    t.station_keys = {1, 2, 3, 4, 5};
    t.codes = {{"Kolo", "b", {"Přeprava kol", "Bicycles"}}};
    t.station_codes[3] = {0};
    t.physical_types = {{"R", "Rychlík"}, {"Os", "Osobní vlak"}};
    t.owners = {{"České dráhy & spol.", "Czech Railways & Co"}};
    t.notes = {{0, 2, "X", {"X: zastavuje na znamení", "X: stops on request"}}};
    const short kNone = -1;
    FakeTrain fast;
    fast.number = "871";
    fast.name = "Vysočina";
    fast.type = "R";
    fast.physical = 0;
    fast.codes = {0};
    // Each row starts with station, arrival and departure and ends with the distance. Times are
    // minutes after midnight, -1 where there is none: 480 is 8:00, and Brno is reached at 630,
    // which is 10:30.
    fast.route = {{0, kNone, 480, 0, 0, 0, 0},
                  {1, 520, 522, 0, 0, 0, 62000},
                  {2, 545, 547, 0, 0, 0x8000, 104000},
                  {3, 630, kNone, 0, 0, 0, 255000}};
    fast.remarks = {{{"Vůz <1. třídy> & {lůžka}"}, false, "", -1, -1}};
    fast.day_remarks = {{"jede v [X], nejede [+]"}};
    fast.owners = {{0, ""}};
    FakeTrain local;
    local.number = "5011";
    local.type = "Os";
    local.physical = 1;
    local.type_index = 1;
    // Leaves Brno at 645, 15 minutes after the fast train arrives, and counts its distance from
    // zero again.
    local.route = {{3, kNone, 645, 0, 0, 0, 0}, {4, 730, kNone, 0, 0, 0, 41000}};
    t.trains = {fast, local};
    // Red is the low byte, as Colour splits it: 0x0000C0 gives 192, 0, 0 and 0x008000 gives 0,
    // 128, 0.
    type_colours_ = {0x0000C0, 0x008000};

    PrintSettings& s = Engine().settings();
    s.from_to = s.owner = s.date_rem = s.info_rem = s.line_rem = s.routes = true;
    s.colors = true;
    app_.marks_mode = 1;
  }

  std::string Time(int minutes) { return FormatTimeOfDay(minutes); }

  // Red, green and blue of a train's colour (or palette position).
  std::vector<PrintArg> Colour(int train, int station) {
    uint32_t colour = Engine().GetTrainColorIndex(rail_, train, station);
    return {int64_t{colour & 0xFF}, int64_t{(colour >> 8) & 0xFF}, int64_t{(colour >> 16) & 0xFF}};
  }

  void Emit(int section, std::vector<PrintArg> args) {
    Engine().EmitSection(PrintTarget::kBody, section, args);
  }

  // The callers pass station indexes, not positions in the route: the second leg gives 3 and 4
  // though its route has two stops. Train() passes -1 for both ends.
  void Description(int train, int first, int last) {
    CPrintParam::TrainDescription record;
    record.timetable = rail_;
    record.train = train;
    record.with_routing = true;
    record.first_stop = first;
    record.last_stop = last;
    Engine().FormatTrainDescription(record);
  }

  // The connection Praha - Žďár with a change at Brno, `copies` times.
  void Connections(int copies = 1) {
    CPrintParam& e = Engine();
    e.EmitHeader("Praha hl.n.", "Žďár nad Sázavou", "", "");
    for (int i = 0; i < copies; ++i) {
      // Separators stand only between copies, so three copies get two.
      if (i > 0) e.EmitConnSep();
      Connection();
    }
  }

  void Connection() {
    CPrintParam& e = Engine();
    // These totals are typed in, not computed, and must follow the routes: 255000 + 41000 metres
    // is 296 km, and 480 to 730 is 250 minutes, or 4 h 10 min.
    Emit(CPrintParam::kConnHeader,
         {"2.3.2026 Pondělí", "296 km", "4 hod 10 min", "Jízdné: 412 Kč", "412 Kč", "", ""});
    struct Leg {
      int train;
      // Positions in the train's route, not station indexes.
      size_t from, to;
    } const legs[] = {{0, 0, 3}, {1, 0, 1}};
    for (Leg const& leg : legs) {
      if (leg.train == 1) Emit(CPrintParam::kTrainSep, {});
      auto route = kernel_.QoTrainRoute(rail_, leg.train);
      std::vector<ROUTE2_REC> stops(route.begin(), route.end());
      ROUTE2_REC const& board = stops[leg.from];
      std::vector<PrintArg> from = {
          e.FormatStationText(rail_, board.station),
          e.FormatTrainStopNotes(rail_, leg.train, board), Time(board.departure),
          e.FormatTrainName(rail_, leg.train, board.station, true, -1, -1, 0),
          e.FormatStationText(rail_, stops[0].station)};
      // The three colour parts become arguments 6 to 8, which leaves the remarks as the ninth.
      for (PrintArg& c : Colour(leg.train, board.station)) from.push_back(std::move(c));
      from.emplace_back(e.FormatTrainRemarks(rail_, leg.train, board));
      Emit(CPrintParam::kFrom, from);
      // Only stops strictly between the ends: 1 and 2 on the first leg, none on the second.
      for (size_t k = leg.from + 1; k < leg.to; ++k)
        Emit(CPrintParam::kVia,
             {e.FormatStationText(rail_, stops[k].station),
              e.FormatTrainStopNotes(rail_, leg.train, stops[k]), Time(stops[k].arrival),
              Time(stops[k].departure), e.FormatTrainRemarks(rail_, leg.train, stops[k])});
      ROUTE2_REC const& alight = stops[leg.to];
      Emit(CPrintParam::kTo, {e.FormatStationText(rail_, alight.station),
                              e.FormatTrainStopNotes(rail_, leg.train, alight),
                              Time(alight.arrival), "", kernel_.QoStName(rail_, alight.station),
                              e.FormatTrainRemarks(rail_, leg.train, alight)});
      Description(leg.train, board.station, alight.station);
    }
  }

  // Departures from Kolín & Vltava.
  void Board() {
    CPrintParam& e = Engine();
    e.EmitHeader(kAwkward[0], "", "", "");
    auto route = kernel_.QoTrainRoute(rail_, 0);
    std::vector<ROUTE2_REC> stops(route.begin(), route.end());
    // Twelve arguments here, then three for the colour and two texts, 17 in all. Train 0 is shown
    // at station 1, with its start at station 0 and its end at station 3; Pardubice is not named.
    std::vector<PrintArg> row = {
        Time(stops[1].departure),      e.FormatTrainName(rail_, 0, 1, true, 1, 3, 0),
        e.FormatStationText(rail_, 1), "",
        e.FormatStationText(rail_, 0), e.FormatStationText(rail_, 3),
        e.FormatStationText(rail_, 3), "",
        Time(stops[0].departure),      Time(stops[3].arrival),
        Time(stops[3].arrival),        e.FormatTrainStopNotes(rail_, 0, stops[1])};
    for (PrintArg& c : Colour(0, 1)) row.push_back(std::move(c));
    row.emplace_back("Kolo: Přeprava kol");
    row.emplace_back("Rychlík");
    Emit(CPrintParam::kArrDep, row);
    Description(0, 1, 3);
  }

  void Train() {
    CPrintParam& e = Engine();
    // There is no single station here, so -1 stands in its place.
    std::vector<PrintArg> colour = Colour(0, -1);
    e.EmitTrainListHeader(e.FormatTrainName(rail_, 0, -1, true, -1, -1, 0), colour[0], colour[1],
                          colour[2], "R: Rychlík",
                          e.FormatTrainName(rail_, 0, -1, false, -1, -1, 0));
    auto route = kernel_.QoTrainRoute(rail_, 0);
    std::vector<ROUTE2_REC> stops(route.begin(), route.end());
    // Both end stops are included, so Time also gets the -1 of the first arrival and the last
    // departure.
    for (ROUTE2_REC const& stop : stops)
      Emit(CPrintParam::kTrainRoute,
           {e.FormatStationText(rail_, stop.station), e.FormatTrainStopNotes(rail_, 0, stop),
            Time(stop.arrival), Time(stop.departure), FormatKilometres(stop.distance, 0),
            e.FormatTrainRemarks(rail_, 0, stop)});
    Description(0, -1, -1);
  }

  // One group of days, 24 hour lines beside four stops.
  void StopTimetable() {
    CPrintParam& e = Engine();
    e.EmitHeader(kAwkward[2], "Žďár nad Sázavou", "5011", "Os");
    std::string days = "Pracovní dny";
    // PadRight changes its argument in place, so it works on a copy and the section gets both the
    // plain and the padded text.
    std::string padded = days;
    PadRight(padded, 14);
    Emit(CPrintParam::kZjrHeader, {days, "", padded, ""});
    const char* stops[] = {kAwkward[2], "Žďár nad Sázavou"};
    for (int line = 0; line < 24; ++line) {
      if (line > 0) Emit(CPrintParam::kTrainSep, {});
      bool stop = line < 2;
      std::string minutes = stop ? std::to_string(line * 45) : "";
      std::string name = stop ? e.FormatStationText(rail_, line == 0 ? 3 : 4) : "";
      // Hours 5 to 21 have departures; the other lines get an empty cell, still padded to 14.
      std::string cell = line >= 5 && line <= 21 ? "05 45" : "";
      std::string padded_cell = cell;
      PadRight(padded_cell, 14);
      Emit(CPrintParam::kZjrLine, {minutes, name, "", std::to_string(line), cell,
                                   stop ? stops[line] : "", "", padded_cell, ""});
    }
    e.EmitRemark("platí od 14.12.2025 do 12.12.2026");
    // The tag is expanded before the remark is emitted, while the rest of the text holds
    // characters that markup must escape.
    e.EmitRemark(e.ExpandMarkTag("{H}: nízkopodlažní vůz & <bezbariérový>"));
  }

  // A job of the document with the level bits and title its window gives.
  bool StartFixture(char letter, bool to_clipboard = false) {
    // The bit numbers are those a template's .LEVEL lines name: bit 5 keeps the lines under
    // .LEVEL=5.
    static const std::map<char, int> kLevels = {
        {'C', MakeCategoryBit(1) | MakeCategoryBit(3) | MakeCategoryBit(5)},
        {'A', MakeCategoryBit(1) | MakeCategoryBit(6) | MakeCategoryBit(8) | MakeCategoryBit(10)},
        {'T', MakeCategoryBit(1)},
        {'Z', MakeCategoryBit(5) | MakeCategoryBit(3)}};
    static const std::map<char, std::string> kTitles = {
        {'C', ""}, {'A', "2.3.2026 Pondělí"}, {'T', ""}, {'Z', "2.3.2026 Pondělí"}};
    // at() throws for a letter without an entry, before any job is started.
    return Start(letter, kLevels.at(letter), to_clipboard, kTitles.at(letter));
  }

  // Needs the job that StartFixture opened for the same letter. Any letter but C, A and T gets the
  // stop timetable.
  void EmitFixture(char letter) {
    switch (letter) {
      case 'C':
        Connections();
        break;
      case 'A':
        Board();
        break;
      case 'T':
        Train();
        break;
      default:
        StopTimetable();
        break;
    }
  }
};

}  // namespace vemo::test
