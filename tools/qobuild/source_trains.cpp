/*
 * Reads trains and what belongs to them: stops, notes, continuations, stop patterns and train
 * types. TrainStatement first sorts the body into properties and stop lines, has BuildStops check
 * and fill the stops, and then copies the finished train once per departure of its 'every' lines.
 * Only then are the indexes of the trains known, so notes, service sets and regional numbers wait
 * in local lists until the end and are stored for the range from the first to the last copy.
 * ContinuationStatement later finds single trains through their ref.
 */
#include "qobuild/source_compiler.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <set>

#include "format/stored_bits.h"
#include "writer/model_text.h"

namespace qo::textsource {

namespace {

constexpr int kMinutesPerDay = 1440;

// Writes minutes as a clock time for messages: 485 becomes "8:05". Hours go on past 24, so 1505
// becomes "25:05", the form in which times after midnight are written in the source.
std::string TimeText(int minutes) {
  std::string mm = std::to_string(minutes % 60);
  return std::to_string(minutes / 60) + ":" + (mm.size() < 2 ? "0" : "") + mm;
}

// "every MINUTES [from TIME] until TIME [step=N] [days=CALENDAR]"
struct Series {
  // Without 'from' the series starts at the train's own first departure, step 0 leaves the train
  // number as it is, and without a calendar the train's own one stands.
  int line = 0;
  int every = 0;
  std::optional<int> from;
  int until = 0;
  int step = 0;
  std::optional<int> calendar;
};

struct StationNote {
  uint16_t station;
  std::string code;
  LangText text;
};

}  // namespace

// A stop line as written. What a single time means depends on whether the stop is first, last or
// in between, which is known only when all lines are read, so BuildStops decides it.
struct Compiler::RawStop {
  int line = 0;
  uint16_t station = 0;
  std::vector<int> times;  // one or two entries, writer::kNoTime for '-'
  uint16_t flags = 0;
  std::optional<int32_t> distance;
};

// A station id may not be one of these words, or a stop line could not be
// told from a property.
bool IsTrainWord(std::string const& word) {
  // TrainStatement takes a line whose first word is not in this set for a stop. A new property
  // therefore needs its word here as well as a branch there, and the word is then barred as a
  // station id.
  static const std::set<std::string> words = {
      "days",     "line",     "owner",         "remark",  "note",      "every",  "attributes",
      "validity", "services", "region-number", "through", "line-ends", "pattern"};
  return words.count(word) != 0;
}

void Compiler::TrainStatement(Statement const& s) {
  int line = s.head.number;
  Args a(*this, s.head, "train");
  writer::Train train;
  std::string type = a.Word("train type");
  // A '-' stands for no type and is accepted only while the timetable has declared none;
  // train.type then keeps its default.
  if (type == "-") {
    if (!model().train_types.empty()) Fail(line, "this timetable has train types: name one");
  } else {
    train.type = Named(line, types_, type, "train type");
  }
  Token const& number = a.Next("train number");
  CheckText(line, number.value, "train number");
  train.number = number.value;
  if (a.NextIsText()) train.second_number = OneText(a, "train name");
  if (auto v = a.Option("days")) train.calendar = CalendarOf(line, *v);
  if (auto v = a.Option("line")) train.line = static_cast<int16_t>(Named(line, lines_, *v, "line"));
  if (auto v = a.Option("owner"))
    train.owner = static_cast<int16_t>(Named(line, owners_, *v, "owner"));
  if (auto v = a.Option("physical"))
    train.physical_type = static_cast<int16_t>(Named(line, physicalIds_, *v, "physical type"));
  // Read now so that Finish accepts the line, but declared only at the end, when the index of the
  // train is known.
  std::optional<std::string> ref = a.Option("ref");
  a.Finish();

  // What is collected here is either checked as a whole or stored by train index, so it has to
  // wait until the body has been read.
  std::vector<RawStop> stops;
  std::vector<StationNote> notes;
  std::vector<Series> series;
  std::vector<uint16_t> validity;
  std::vector<std::pair<uint16_t, int16_t>> stationSets;  // station, service-code set
  std::vector<std::pair<std::string, std::string>> regionNumbers;
  std::optional<writer::ThroughRunning> through;
  for (Line const& b : s.body) {
    Token const& first = b.tokens[0];
    if (first.kind != Token::Kind::kWord) Fail(b.number, "a line of a train starts with a word");
    std::string const& k = first.value;
    if (!IsTrainWord(k)) {
      stops.push_back(StopLine(b));
      continue;
    }
    Args p(*this, b, k);
    if (k == "days") {
      // A line in the body replaces the option of the same name in the head.
      train.calendar = CalendarOf(b.number, p.Word("calendar"));
    } else if (k == "line") {
      train.line = static_cast<int16_t>(Named(b.number, lines_, p.Word("line"), "line"));
    } else if (k == "owner") {
      train.owner = static_cast<int16_t>(Named(b.number, owners_, p.Word("owner"), "owner"));
    } else if (k == "validity") {
      // Several 'validity' lines add up to one list, which every copy of the train receives.
      while (p.More()) {
        validity.push_back(static_cast<uint16_t>(
            Named(b.number, validityIds_, p.Word("validity id"), "validity record")));
      }
      if (validity.empty()) Fail(b.number, "'validity' needs the ids of validity records");
    } else if (k == "services") {
      std::vector<std::string> codes;
      while (p.More()) codes.push_back(p.Word("service code"));
      int16_t set = SetOf(b.number, codes);
      // With at= the set applies at one station and is stored later as a station remark; without
      // it the set belongs to the whole train.
      if (auto v = p.Option("at")) {
        Token at;
        at.value = *v;
        stationSets.push_back({Station(b.number, at), set});
      } else {
        train.service_set = set;
      }
    } else if (k == "region-number") {
      std::string code = OneText(p, "region code");
      std::string number = OneText(p, "number");
      // The length is counted after conversion to CP1250, where a character is one byte, so an
      // accented letter counts as one and not as two.
      if (writer::ToCp1250(code, "region code").size() > 4)
        Fail(b.number, "a region code has at most 4 characters");
      if (writer::ToCp1250(number, "number").size() > 8)
        Fail(b.number, "a regional number has at most 8 characters");
      regionNumbers.push_back({code, number});
      NeedVersion(b.number, 13, "a regional number");
    } else if (k == "through") {
      writer::ThroughRunning r;
      r.station = Station(b.number, p.Next("station"));
      if (auto v = p.Option("line"))
        r.line_value = static_cast<int32_t>(Integer(b.number, *v, "line number", 1, INT32_MAX));
      through = r;
      NeedVersion(b.number, 11, "through running");
    } else if (k == "line-ends") {
      while (p.More()) {
        std::string w = p.Word("'not-start' or 'not-end'");
        // In a signed byte the bit 0x80 is the value -128, hence the cast; 0x40 fits without one.
        if (w == "not-start")
          train.start_end_flags |= static_cast<int8_t>(0x80);
        else if (w == "not-end")
          train.start_end_flags |= 0x40;
        else
          Fail(b.number, "write 'line-ends [not-start] [not-end]', not '" + w + "'");
      }
      NeedVersion(b.number, 11, "line ends");
    } else if (k == "pattern") {
      train.stop_pattern = Named(b.number, patterns_, p.Word("pattern id"), "pattern");
      // The group takes the low six bits, and the two words below add 0x80 and 0x40. It is
      // assigned, not or-ed, so it must come first: group=5 with not-start gives 0x85.
      if (auto v = p.Option("group"))
        train.stop_pattern_byte = static_cast<uint8_t>(Integer(b.number, *v, "group", 0, 63));
      while (p.More()) {
        std::string w = p.Word("'not-start' or 'not-end'");
        if (w == "not-start")
          train.stop_pattern_byte |= 0x80;
        else if (w == "not-end")
          train.stop_pattern_byte |= 0x40;
        else
          Fail(b.number, "write 'pattern ID [group=N] [not-start] [not-end]', not '" + w + "'");
      }
    } else if (k == "attributes") {
      train.attributes =
          static_cast<uint32_t>(Integer(b.number, p.Word("bits"), "attributes", 0, UINT32_MAX));
    } else if (k == "remark") {
      // A remark is either written out here as text or named by an id that remarks_ already holds;
      // in both cases the train gets the text itself.
      if (p.NextIsText()) {
        train.remarks.push_back(p.Texts("remark", true));
      } else {
        std::string id = p.Word("remark id or text");
        auto it = remarks_.find(id);
        if (it == remarks_.end()) Fail(b.number, "unknown remark " + id);
        train.remarks.push_back(it->second);
      }
    } else if (k == "note") {
      StationNote n;
      n.station = Station(b.number, p.Next("station"));
      n.code = NoteCode(p);
      n.text = p.Texts("note text", false);
      notes.push_back(std::move(n));
    } else if (k == "every") {
      Series r;
      r.line = b.number;
      // An interval of at least 1 also makes sure that the loop over the departures below moves
      // on.
      r.every =
          static_cast<int>(Integer(b.number, p.Word("minutes"), "interval", 1, kMinutesPerDay));
      std::string word = p.Word("'from' or 'until'");
      if (word == "from") {
        r.from = Time(b.number, p.Word("first departure"));
        word = p.Word("'until'");
      }
      if (word != "until") Fail(b.number, "write 'every MINUTES [from TIME] until TIME'");
      r.until = Time(b.number, p.Word("last departure"));
      if (auto v = p.Option("step")) {
        r.step = static_cast<int>(Integer(b.number, *v, "number step", 0, 1000000));
        if (!IsDigits(train.number)) Fail(b.number, "step= needs a train number made of digits");
      }
      if (auto v = p.Option("days")) r.calendar = CalendarOf(b.number, *v);
      series.push_back(r);
    }
    p.Finish();
  }
  // This has to run before the next step: it guarantees that there is a first stop and that it has
  // a departure.
  BuildStops(line, stops, train);
  // A repeated train becomes one model train per departure, series after
  // series, so that its notes can name them as one range of trains.
  int start = train.stops.front().departure;
  // A train without 'every' lines is treated as a series with first and last departure equal, so
  // the loop below makes exactly one copy.
  if (series.empty()) series.push_back({line, 1, start, start, 0, std::nullopt});
  int32_t firstTrain = static_cast<int32_t>(model().trains.size());
  // A train number of digits may be longer than any integer holds; it only
  // has to be one when step= counts on from it.
  int64_t nextNumber = 0;
  char const* digits = train.number.data();
  // IsDigits makes sure that from_chars reads to the end of the number, so the only error left is
  // a number too large for int64_t. That alone is no failure, as the number is kept as text.
  bool numberFits =
      IsDigits(train.number) &&
      std::from_chars(digits, digits + train.number.size(), nextNumber).ec == std::errc{};
  for (Series const& r : series) {
    int from = r.from.value_or(start);
    if (r.until < from) Fail(r.line, "the last departure lies before the first one");
    // The limit applies to the departure from the first stop; later stops of a copy may well lie
    // after midnight.
    if (r.until >= kMinutesPerDay) Fail(r.line, "the last departure must lie before 24:00");
    // From 8:00 until 9:00 every 25 minutes gives 8:00, 8:25 and 8:50. The time after 'until' is
    // itself used when the interval hits it exactly.
    for (int departure = from; departure <= r.until; departure += r.every) {
      writer::Train copy = train;
      if (r.calendar) copy.calendar = *r.calendar;
      if (r.step) {
        if (!numberFits) Fail(r.line, "step= counts the train number past the largest number");
        // The first copy keeps the written number and the next ones count on: 101 with step=2
        // gives 101, 103, 105. The count is not reset between series, so a second series with a
        // step goes on at 107.
        copy.number = std::to_string(nextNumber);
        // The room is tested before adding, because overflow of a signed integer is undefined.
        // Running out of numbers becomes an error only if another copy with a step follows.
        numberFits = nextNumber <= INT64_MAX - r.step;
        if (numberFits) nextNumber += r.step;
      }
      // All times move by the same amount. If the train is written from 6:00 and this copy leaves
      // at 7:00, an arrival at 6:40 becomes 7:40. The marker kNoTime must stay as it is, or it
      // would turn into a time.
      for (writer::Stop& stop : copy.stops) {
        if (stop.arrival != writer::kNoTime) stop.arrival += departure - start;
        if (stop.departure != writer::kNoTime) stop.departure += departure - start;
      }
      model().trains.push_back(std::move(copy));
      // The source line and the validity list are kept at the same index as the train, so all
      // three must grow together.
      out_.train_lines.push_back(line);
      trainValidity_.push_back(validity);
    }
  }
  int32_t lastTrain = static_cast<int32_t>(model().trains.size()) - 1;
  // A ref stands for a single train index, which would be ambiguous for a series.
  if (ref) {
    if (firstTrain != lastTrain)
      Fail(line, "ref= names one train, but 'every' lines make several of this one");
    Declare(line, trainRefs_, *ref, firstTrain, "train ref");
  }
  for (auto const& [station, set] : stationSets) {
    writer::StationRemark r;
    // One record covers all copies, from firstTrain up to and including lastTrain. It carries a
    // service set but no code or text, unlike the records made from notes below.
    r.train = firstTrain;
    r.last_train = lastTrain;
    r.station = station;
    r.service_set = set;
    model().station_remarks.push_back(std::move(r));
  }
  // Through running has no range of trains, so each copy gets its own record.
  for (int32_t t = firstTrain; through && t <= lastTrain; ++t) {
    writer::ThroughRunning r = *through;
    r.train = t;
    model().through_running.push_back(r);
  }
  for (auto const& [code, number] : regionNumbers) {
    model().region_numbers.push_back({firstTrain, lastTrain, code, number});
  }
  for (StationNote& n : notes) {
    writer::StationRemark r;
    r.train = firstTrain;
    r.last_train = lastTrain;
    r.station = n.station;
    r.code = n.code;
    r.text = std::move(n.text);
    model().station_remarks.push_back(std::move(r));
  }
}

// "from 'PHA 8:03 8:05 out km=12.3'"
Compiler::RawStop Compiler::StopLine(Line const& b) {
  Args p(*this, b, "stop", 0);
  RawStop stop;
  stop.line = b.number;
  stop.station = Station(b.number, p.Next("station"));
  // Times and words may be mixed in any order; only the order of the times among themselves
  // matters. A word with a ':' is taken for a time.
  while (p.More() && !p.NextIsText()) {
    std::string w = p.Word("time");
    if (w == "-") {
      stop.times.push_back(writer::kNoTime);
    } else if (w.find(':') != std::string::npos) {
      stop.times.push_back(Time(b.number, w));
    } else if (w == "in") {
      stop.flags |= kStopNoAlighting;
    } else if (w == "out") {
      stop.flags |= kStopNoBoarding;
    } else if (w == "request") {
      stop.flags |= kStopRequest;
    } else {
      Fail(b.number,
           "a stop line is 'STATION [ARRIVAL] DEPARTURE [in|out|request]', not '" + w + "'");
    }
    if (stop.times.size() > 2)
      Fail(b.number, "a stop has at most two times: arrival and departure");
  }
  // flags= adds to the bits set by 'in', 'out' and 'request' and does not replace them. Bits
  // outside the mask are refused.
  if (auto v = p.Option("flags")) {
    uint16_t f = static_cast<uint16_t>(Integer(b.number, *v, "flags", 0, 0xFFFF));
    if (f & ~writer::kStopFlagMask)
      Fail(b.number, "stop flags are bits 0x0800, 0x1000, 0x4000, 0x8000");
    stop.flags |= f;
  }
  if (auto v = p.Option("km")) stop.distance = Kilometres(b.number, *v);
  p.Finish();
  // A lone '-' passes here, since it fills an entry in times; BuildStops refuses it.
  if (stop.times.empty()) Fail(b.number, "a stop needs a time");
  return stop;
}

void Compiler::BuildStops(int line, std::vector<RawStop> const& raw, writer::Train& train) {
  if (raw.size() < 2) Fail(line, "a train needs at least two stops");
  size_t withDistance = 0;
  // The latest time seen so far, carried from stop to stop. It starts below 0:00 so that any first
  // time is accepted.
  int previous = -1;
  for (size_t i = 0; i < raw.size(); ++i) {
    RawStop const& r = raw[i];
    bool first = i == 0, last = i + 1 == raw.size();
    writer::Stop stop;
    stop.station = r.station;
    stop.flags = r.flags;
    stop.distance = r.distance;
    if (r.distance) ++withDistance;
    // With two times the first is the arrival. A single time is the departure at the first stop,
    // the arrival at the last, and both at a stop in between.
    if (r.times.size() == 2) {
      stop.arrival = r.times[0];
      stop.departure = r.times[1];
    } else if (first) {
      stop.departure = r.times[0];
    } else if (last) {
      stop.arrival = r.times[0];
    } else {
      stop.arrival = stop.departure = r.times[0];
    }
    if (first && stop.departure == writer::kNoTime)
      Fail(r.line, "the first stop needs a departure");
    if (last && stop.arrival == writer::kNoTime) Fail(r.line, "the last stop needs an arrival");
    if (stop.arrival == writer::kNoTime && stop.departure == writer::kNoTime) {
      Fail(r.line, "a stop needs a time");
    }
    // An arrival written at the first stop or a departure at the last is dropped, and this happens
    // before the order check, so a dropped time is not compared with the others.
    if (first) stop.arrival = writer::kNoTime;
    if (last) stop.departure = writer::kNoTime;
    // Times may stay equal but not fall, within a stop or from one stop to the next. After 23:50 a
    // stop at 0:10 is refused, and the message proposes 24:10.
    for (int t : {stop.arrival, stop.departure}) {
      if (t == writer::kNoTime) continue;
      if (t < previous) {
        Fail(r.line, "time " + TimeText(t) + " lies before the time " + TimeText(previous) +
                         " above it (after midnight write " + TimeText(t + kMinutesPerDay) + ")");
      }
      previous = t;
    }
    if (first && stop.departure >= kMinutesPerDay) {
      Fail(r.line, "a train's first departure lies before 24:00");
    }
    train.stops.push_back(stop);
  }
  // Distances are all or nothing: the count must be zero or match the number of stops.
  if (withDistance != 0 && withDistance != raw.size()) {
    Fail(line, "give km= at every stop of a train or at none");
  }
}

// Shared by the notes inside a train and by NoteLine, so both apply the same limit. The code may
// be a word or a text, and its length is counted in CP1250 characters.
std::string Compiler::NoteCode(Args& p) {
  Token const& t = p.Next("note code");
  CheckText(p.line(), t.value, "note code");
  if (writer::ToCp1250(t.value, "note code").size() > 4)
    Fail(p.line(), "a note code has at most 4 characters");
  return t.value;
}

// Adds one note for the trains from train to lastTrain, both included, in the same form as
// TrainStatement stores its own notes. The caller chooses the range.
void Compiler::NoteLine(Args& a, int32_t train, int32_t lastTrain) {
  writer::StationRemark r;
  r.train = train;
  r.last_train = lastTrain;
  r.station = Station(a.line(), a.Next("station"));
  r.code = NoteCode(a);
  r.text = a.Texts("note text", false);
  model().station_remarks.push_back(std::move(r));
}

// "continuation REF STATION REF": the first train goes on as the second.
void Compiler::ContinuationStatement(Args& a) {
  int line = a.line();
  writer::Continuation c;
  // Both trains are found by their ref, so they must have been declared by now, and neither can be
  // one of a series.
  c.train_a = Named(line, trainRefs_, a.Word("train ref"), "train ref");
  c.station = Station(line, a.Next("station"));
  auto const train_b = Named(line, trainRefs_, a.Word("train ref"), "train ref");
  // The index is tested before it is narrowed to 16 bits; 65536 would otherwise turn into train 0.
  if (train_b > 0xFFFF) Fail(line, "the continuing train lies beyond train 65535");
  c.train_b = static_cast<uint16_t>(train_b);
  model().continuations.push_back(c);
}

// "pattern ID PHA KOL:2 ... [kind=N]": the stations of a stop pattern,
// each with the kind of the QMap arc that leads to it from the stop
// before.
void Compiler::PatternStatement(Statement const& s) {
  NoBody(s);
  int line = s.head.number;
  Args a(*this, s.head, "pattern");
  std::string id = a.Word("pattern id");
  int16_t kind = 0;
  // Read before the stations although it may stand after them, because it is the default for each
  // station without a kind of its own. "PHA KOL:2 kind=1" gives PHA kind 1 and KOL kind 2.
  if (auto v = a.Option("kind"))
    kind = static_cast<int16_t>(Integer(line, *v, "arc kind", INT16_MIN, INT16_MAX));
  std::vector<writer::PatternStop> stops;
  while (a.More()) {
    // A copy of the token, since the ":KIND" part is cut off below before Station looks the name
    // up.
    Token stop = a.Next("station");
    writer::PatternStop p{0, kind};
    size_t colon = stop.value.find(':');
    if (stop.kind == Token::Kind::kWord && colon != std::string::npos) {
      p.arc_kind = static_cast<int16_t>(
          Integer(line, stop.value.substr(colon + 1), "arc kind", INT16_MIN, INT16_MAX));
      stop.value.resize(colon);
    }
    p.station = Station(line, stop);
    stops.push_back(p);
  }
  a.Finish();
  if (stops.empty()) Fail(line, "a pattern names its stations");
  Declare(line, patterns_, id, static_cast<int>(model().stop_patterns.size()), "pattern");
  model().stop_patterns.push_back(std::move(stops));
  NeedVersion(line, 16, "a stop pattern");
}

// "ID [ABBREVIATION...]" of a train type or a physical type: without an
// abbreviation the id stands for it.
writer::TrainType Compiler::TypeAbbreviation(Args& a, std::string const& id) {
  // Used for train types and physical types alike. It leaves the head line unfinished, so that the
  // caller can still read options such as type=.
  writer::TrainType type;
  type.abbreviation = a.More() ? a.Texts("abbreviation", true) : LangText{id};
  CheckText(a.line(), type.abbreviation[0], "type abbreviation");
  return type;
}

// "traintype ID [ABBREVIATION...]" + "long TEXTS"
void Compiler::TrainTypeStatement(Statement const& s) {
  int line = s.head.number;
  Args a(*this, s.head, "traintype");
  std::string id = a.Word("type id");
  writer::TrainType type = TypeAbbreviation(a, id);
  a.Finish();
  LongLines(s, "a train type", "long name", type.description);
  // The index given here is the one that trains store as their type and that ServiceTypesStatement
  // uses as a bit number.
  Declare(line, types_, id, static_cast<int>(model().train_types.size()), "train type");
  model().train_types.push_back(std::move(type));
}

// "physicaltype ID [ABBREVIATION...] type=TRAINTYPE" + "long TEXTS"
void Compiler::PhysicalTypeStatement(Statement const& s) {
  int line = s.head.number;
  Args a(*this, s.head, "physicaltype");
  std::string id = a.Word("physical type id");
  writer::TrainType type = TypeAbbreviation(a, id);
  auto of = a.Option("type");
  if (!of) Fail(line, "a physical type names the train type it belongs to (type=ID)");
  // Holds the index of the train type, which must already be declared for Named to find it.
  type.type_bit = static_cast<uint8_t>(Named(line, types_, *of, "train type"));
  a.Finish();
  LongLines(s, "a physical type", "long name", type.description);
  if (model().physical_types.size() >= 255) Fail(line, "more than 255 physical types");
  Declare(line, physicalIds_, id, static_cast<int>(model().physical_types.size()), "physical type");
  model().physical_types.push_back(std::move(type));
  NeedVersion(line, 20, "a physical type");
}

}  // namespace qo::textsource
