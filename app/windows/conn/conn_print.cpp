/*
 * Turns the chosen connections into template sections for a print engine. The constructor fixes
 * which connections take part, Prepare walks them to gather the job's timetables, categories,
 * title and step count, and Emit walks the same list to write a header and then each connection
 * leg by leg. Prepare announces three steps a leg, and EmitConnection calls step three times for a
 * leg of either kind, so the two must be changed together. printed_ holds bare pointers into the
 * document's connections, which must stay in place while the source is used.
 */
#include "conn_print.h"

#include <algorithm>

#include "doc/conn_doc.h"
#include "print/print_engine.h"
#include "print/print_template.h"
#include "shell/string_table.h"
#include "shell/text_formats.h"

namespace vemo {
namespace {

constexpr int kWalkText = 530;

}  // namespace

// Marked connections win over the selection: with 0 and 2 marked and 4 selected, 0 and 2 are
// printed. Without marks an index outside the list leaves printed_ empty, which IsEmpty reports.
ConnPrintSource::ConnPrintSource(CConnDoc& doc, int selected) : doc_(doc), selected_(selected) {
  for (auto const& conn : doc_.connections())
    if (conn->marked) printed_.push_back(conn.get());
  if (printed_.empty() && selected_ >= 0 && selected_ < doc_.connection_count())
    printed_.push_back(doc_.connections()[selected_].get());
}

PrintJobSource::Job ConnPrintSource::Prepare(CPrintParam const&) {
  Job job;
  bool fare = false, distance = false;
  int legs = 0;
  for (CConn const* conn : printed_) {
    for (CConnTr const& leg : conn->legs) {
      // Keeps one entry for each timetable, in the order the legs first use them.
      if (std::find(job.timetables.begin(), job.timetables.end(), leg.leg.timetable) ==
          job.timetables.end())
        job.timetables.push_back(leg.leg.timetable);
    }
    legs += static_cast<int>(conn->legs.size());
    fare |= conn->fare_status != 2;
    distance |= conn->head.distance > 0;
  }
  // One category is set from each pair. A job with a fare, no distance and a dated query sets 5, 4
  // and 1; one connection with a fare or a distance is enough to turn its pair.
  job.level_bits = MakeCategoryBit(fare ? 5 : 6) | MakeCategoryBit(distance ? 3 : 4) |
                   MakeCategoryBit(doc_.last_query().day_type_mode ? 2 : 1);
  std::string from, to;
  // The title comes from the selected connection, even when marked ones are printed in its place.
  doc_.CollectTitleTexts(selected_, &from, &to);
  job.title = from + " - " + to;
  job.steps = 3 * legs;
  return job;
}

void ConnPrintSource::Emit(CPrintParam& engine, std::function<void()> const& step) {
  std::string from, to;
  doc_.CollectTitleTexts(selected_, &from, &to);
  engine.EmitHeader(from, to, "", "");
  bool first = true;
  for (CConn const* conn : printed_) {
    if (engine.aborted()) return;
    if (!first) engine.EmitConnSep();
    first = false;
    EmitConnection(engine, *conn, step);
  }
}

void ConnPrintSource::EmitConnection(CPrintParam& engine, CConn const& conn,
                                     std::function<void()> const& step) {
  int language = engine.settings().language;
  auto body = [&](int section, std::vector<PrintArg> args) {
    engine.EmitSection(PrintTarget::kBody, section, args);
  };
  int first_day = conn.legs.empty() ? 0 : conn.legs.front().leg.departure_day;
  // Arguments count by position, so a missing distance is passed as an empty string and not left
  // out.
  body(CPrintParam::kConnHeader,
       {conn.FormatLegDate(first_day, language),
        conn.head.distance > 0 ? FormatDistance(conn.head.distance) : std::string(),
        FormatDuration(conn.head.duration, true, language), conn.FormatFareText(true),
        conn.FormatFareText(false), conn.FormatSummary(language, true),
        conn.FormatSummary(language, false)});
  for (size_t i = 0; i < conn.legs.size(); ++i) {
    if (engine.aborted()) return;
    CConnTr const& leg = conn.legs[i];
    int timetable = leg.leg.timetable;
    if (i > 0) body(CPrintParam::kTrainSep, {});
    // Both stops must lie in the route, the alighting one later. In a route of five stops, board 1
    // and alight 4 pass, while alight 5 does not.
    bool found =
        leg.board >= 0 && leg.alight > leg.board && leg.alight < static_cast<int>(leg.route.size());
    if (leg.leg.train < 0 || !found) {
      // A walk, or a leg whose stops its route lacks: the stations alone.
      std::string station = engine.FormatStationText(timetable, leg.leg.to);
      engine.EmitRemark(FormatResString(
          kWalkText + 100 * language,
          {station, FormatDuration(leg.leg.arrival - leg.leg.departure, true, language)}));
      // Takes the leg's three steps at once, since none of the calls below is reached.
      for (int k = 0; k < 3; ++k) step();
      continue;
    }
    ROUTE2_REC const& board = leg.route[leg.board];
    // The colour is split from its low byte up: 0x112233 is passed as 0x33, 0x22, 0x11.
    uint32_t colour = engine.GetTrainColorIndex(timetable, leg.train, board.station);
    uint32_t flags = 0;
    body(CPrintParam::kFrom,
         {engine.FormatStationText(timetable, board.station),
          engine.FormatTrainStopNotes(timetable, leg.train, board),
          FormatTimeOfDay(board.departure), leg.FormatTrainText(&flags, conn),
          engine.FormatStationText(timetable, leg.route.front().station), int64_t{colour & 0xFF},
          int64_t{(colour >> 8) & 0xFF}, int64_t{(colour >> 16) & 0xFF},
          engine.FormatTrainRemarks(timetable, leg.train, board)});
    step();
    if (engine.settings().routes)
      for (int k = leg.board + 1; k < leg.alight; ++k) {
        ROUTE2_REC const& stop = leg.route[k];
        body(CPrintParam::kVia, {engine.FormatStationText(timetable, stop.station),
                                 engine.FormatTrainStopNotes(timetable, leg.train, stop),
                                 FormatTimeOfDay(stop.arrival), FormatTimeOfDay(stop.departure),
                                 engine.FormatTrainRemarks(timetable, leg.train, stop)});
      }
    step();
    ROUTE2_REC const& alight = leg.route[leg.alight];
    // The empty fourth argument stands where kVia has the departure.
    body(CPrintParam::kTo, {engine.FormatStationText(timetable, alight.station),
                            engine.FormatTrainStopNotes(timetable, leg.train, alight),
                            FormatTimeOfDay(alight.arrival), std::string(),
                            doc_.kernel().QoStName(timetable, alight.station),
                            engine.FormatTrainRemarks(timetable, leg.train, alight)});
    CPrintParam::TrainDescription record;
    record.timetable = timetable;
    record.train = leg.train;
    record.with_routing = true;
    record.first_stop = board.station;
    record.last_stop = alight.station;
    record.date = conn.GetLegDayNumber(leg);
    engine.FormatTrainDescription(record);
    step();
  }
}

}  // namespace vemo
