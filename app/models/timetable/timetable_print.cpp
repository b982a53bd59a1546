/*
 * Turns the rows of a departure or arrival board, and the route of one selected train, into print
 * sections. In both sources Prepare sets the level bits and the number of steps and leaves state
 * behind that Emit relies on, so it has to run before Emit. The board source fetches each row's
 * route anew and finds the board's stop in it, from which the times at the other station follow.
 * The train source loads its route once in Prepare and walks it stop by stop in Emit.
 */
#include "timetable_print.h"

#include "print/print_engine.h"
#include "print/print_template.h"
#include "shell/text_formats.h"

namespace vemo {
namespace {

// Returns its own copy of the records, so callers can keep them across further kernel calls. An
// empty route is followed by the kernel's error check and comes back as an empty vector.
std::vector<ROUTE2_REC> RouteOf(IKernel& kernel, int timetable, int train) {
  std::span<const ROUTE2_REC> route = kernel.QoTrainRoute(timetable, train);
  if (route.empty()) kernel.QoError();
  return {route.begin(), route.end()};
}

// A negative minute stands for no time and prints as nothing; 0 is midnight and does print.
std::string Time(int minute) { return minute < 0 ? std::string() : FormatTimeOfDay(minute); }

std::vector<PrintArg> Colour(CPrintParam& engine, int timetable, int train, int station) {
  // Splits the value into three arguments, lowest byte first: 0x00302010 gives 16, 32 and 48.
  uint32_t colour = engine.GetTrainColorIndex(timetable, train, station);
  return {int64_t{colour & 0xFF}, int64_t{(colour >> 8) & 0xFF}, int64_t{(colour >> 16) & 0xFF}};
}

}  // namespace

PrintJobSource::Job BoardPrintSource::Prepare(CPrintParam const& engine) {
  BoardRows const& rows = model_.rows();
  bool several_board = false, several_other = false;
  // Comparing neighbours is enough to tell whether a column holds more than one value, since a
  // list without any change is all the same. With no row or a single one both flags stay false.
  for (int r = 1; r < rows.count(); ++r) {
    several_board |= rows.records()[r].station != rows.records()[r - 1].station;
    several_other |= rows.records()[r].other != rows.records()[r - 1].other;
  }
  std::string const& other_text =
      rows.departures() ? model_.board_to_text() : model_.board_from_text();
  // 1 is departures and 2 arrivals; a text for the other end adds 2. Arrivals with such a text
  // give 4, which sets categories 4 and 9 besides the two for the columns. Emit takes 3 and above
  // as the sign to fill the other station.
  board_kind_ = (rows.departures() ? 1 : 2) + (other_text.empty() ? 0 : 2);
  Job job;
  job.timetables = {doc_.current_timetable()};
  job.level_bits = MakeCategoryBit(board_kind_) | MakeCategoryBit(several_board ? 5 : 6) |
                   MakeCategoryBit(several_other ? 7 : 8) |
                   MakeCategoryBit(board_kind_ >= 3 ? 9 : 10);
  job.title = doc_.FormatDateText(engine.settings().language, true);
  job.steps = rows.count();
  return job;
}

void BoardPrintSource::Emit(CPrintParam& engine, std::function<void()> const& step) {
  BoardRows const& rows = model_.rows();
  IKernel& kernel = doc_.kernel();
  int t = rows.timetable();
  bool departures = rows.departures();
  bool with_other = board_kind_ >= 3;
  MarkTexts marks = doc_.Marks();
  int language = engine.GetLangIndex(t);
  engine.EmitHeader(model_.board_from_text(), model_.board_to_text(), "", "");
  for (int r = 0; r < rows.count() && !engine.aborted(); ++r) {
    if (r > 0) engine.EmitSection(PrintTarget::kBody, CPrintParam::kTrainSep, {});
    ARRDEP_REC const& entry = rows.records()[r];
    // The minute sits in the low 11 bits; the bits above must go before it is compared with route
    // times.
    int minute = entry.minute & 0x7FF;
    std::vector<ROUTE2_REC> route = RouteOf(kernel, t, entry.train);
    // The stop at the board's station at the row's minute; a route that
    // lacks it leaves the stop's fields empty.
    int k = -1;
    // The minute tells apart two calls at one station: with calls at 480 and 540, a row at 540
    // takes the second. The search ends at the first match.
    for (size_t i = 0; i < route.size() && k < 0; ++i)
      if (route[i].station == entry.station &&
          (route[i].arrival == minute || route[i].departure == minute))
        k = static_cast<int>(i);
    ROUTE2_REC stop{};
    stop.station = entry.station;
    // Times of -1 print as empty and cannot be mistaken for midnight, which the zeroed record
    // would show.
    stop.arrival = stop.departure = -1;
    if (k >= 0) stop = route[k];
    int first = 0, second = 0;
    rows.TravelPair(r, &first, &second);
    int day = rows.FirstDay(r);
    std::string remarks = marks.BuildTrainMarksText(t, language, entry.train, first, second, day,
                                                    "", "", "; ", false);
    if (k >= 0) marks.BuildStationNotesLong(t, language, entry.train, stop, &remarks, "", "", true);
    std::string other_name, other_time;
    int other = rows.other_station(r);
    if (with_other && other >= 0) {
      other_name = GetDisplayStationName(kernel, t, other);
      if (k >= 0 && departures) {
        // A departure looks ahead from the stop for the next call at the other station. It shows
        // the arrival there, or the departure if the call has no arrival time.
        for (size_t i = k + 1; i < route.size(); ++i)
          if (route[i].station == other) {
            other_time = Time(route[i].arrival >= 0 ? route[i].arrival : route[i].departure);
            break;
          }
      } else if (k >= 0) {
        // An arrival looks back for the nearest earlier call, so on a route that passes the other
        // station twice the later departure is shown.
        for (int i = k - 1; i >= 0; --i)
          if (route[i].station == other) {
            other_time = Time(route[i].departure);
            break;
          }
      }
    }
    std::string first_text, last_text, first_time, last_time;
    // front and back need at least one stop; without a route the four texts stay empty and the row
    // still prints.
    if (!route.empty()) {
      first_text = engine.FormatStationText(t, route.front().station);
      last_text = engine.FormatStationText(t, route.back().station);
      first_time = Time(route.front().departure);
      last_time = Time(route.back().arrival);
    }
    // The arguments go by position. Both ends of the route are passed, followed by the end that
    // matters for this board: the last stop for departures, the first for arrivals. Unused fields
    // are passed as empty texts so that the later ones keep their places.
    std::vector<PrintArg> args = {
        Time(minute),
        engine.FormatTrainName(t, entry.train, entry.station, true, first, second, day),
        engine.FormatStationText(t, entry.station),
        with_other ? other_name : std::string(),
        first_text,
        last_text,
        departures ? last_text : first_text,
        other_time,
        first_time,
        last_time,
        departures ? last_time : first_time,
        k >= 0 ? engine.FormatTrainStopNotes(t, entry.train, stop) : std::string()};
    // Twelve arguments precede these, so the colour parts are the 13th to 15th, the remarks the
    // 16th and the type text the 17th.
    for (PrintArg& c : Colour(engine, t, entry.train, entry.station)) args.push_back(std::move(c));
    args.emplace_back(remarks);
    args.emplace_back(marks.FormatTrainTypeText(t, entry.train, entry.station, false, language));
    engine.EmitSection(PrintTarget::kBody, CPrintParam::kArrDep, args);
    CPrintParam::TrainDescription description;
    description.timetable = t;
    description.train = entry.train;
    description.day_offset = static_cast<int16_t>(entry.day_offset);
    description.first_stop = first;
    description.last_stop = second;
    description.date = day;
    engine.FormatTrainDescription(description);
    step();
  }
}

PrintJobSource::Job TrainPrintSource::Prepare(CPrintParam const&) {
  int t = doc_.current_timetable();
  // Emit prints from this stored route and does not fetch it again.
  route_ = RouteOf(doc_.kernel(), t, train_);
  std::vector<int> metres;
  for (ROUTE2_REC const& stop : route_) metres.push_back(stop.distance);
  distances_ = HasDistances(metres);
  Job job;
  job.timetables = {t};
  job.level_bits = MakeCategoryBit(distances_ ? 1 : 2);
  // One step for each stop and one for the closing description, so a route of five stops has six.
  job.steps = static_cast<int>(route_.size()) + 1;
  return job;
}

void TrainPrintSource::Emit(CPrintParam& engine, std::function<void()> const& step) {
  int t = doc_.current_timetable();
  MarkTexts marks = doc_.Marks();
  int language = engine.GetLangIndex(t);
  std::vector<PrintArg> colour = Colour(engine, t, train_, -1);
  engine.EmitTrainListHeader(engine.FormatTrainName(t, train_, -1, true, -1, -1, 0), colour[0],
                             colour[1], colour[2],
                             marks.GetTrainTypeText(t, train_, false, language),
                             engine.FormatTrainName(t, train_, -1, false, -1, -1, 0));
  std::vector<int> metres;
  for (ROUTE2_REC const& stop : route_) metres.push_back(stop.distance);
  // Worked out from all distances of the route, so every line shows the same number of decimals.
  int decimals = GetKmDecimals(metres);
  for (ROUTE2_REC const& stop : route_) {
    // Esc stops the job between two stops; nothing is written after it.
    if (engine.CheckAbort()) return;
    engine.EmitSection(
        PrintTarget::kBody, CPrintParam::kTrainRoute,
        {engine.FormatStationText(t, stop.station), engine.FormatTrainStopNotes(t, train_, stop),
         Time(stop.arrival), Time(stop.departure),
         distances_ ? FormatKilometres(stop.distance, decimals) : std::string(),
         engine.FormatTrainRemarks(t, train_, stop)});
    step();
  }
  CPrintParam::TrainDescription description;
  description.timetable = t;
  description.train = train_;
  engine.FormatTrainDescription(description);
  // The extra step counted in Prepare; a job stopped between two stops does not reach it.
  step();
}

}  // namespace vemo
