/*
 * Turns the tables of a GTFS feed into the timetable model that the writer takes, with a list of
 * warnings beside it. Importer reads the tables in an order where each finds the ids it refers to
 * already indexed; ids become positions in vectors, and the later steps work with those positions.
 * Trips are then checked, shifted to their real first day, sorted and turned into trains that
 * share calendars. Contradictory or unreadable data throws FeedError, while what can be mended or
 * left out is counted as a warning, or thrown as well in strict mode.
 */
#include "gtfs/gtfs_import.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <climits>
#include <map>
#include <numeric>
#include <unordered_map>

#include "format/stored_bits.h"
#include "text/collate.h"
#include "gtfs/control_characters.h"
#include "gtfs/cp1250_fit.h"
#include "gtfs/krovak.h"
#include "writer/model_text.h"
#include "writer/train_stops.h"

namespace qo::gtfs {

namespace {

using writer::DayNumberOf;
using writer::kNoTime;

// The note that marks a stop on request at the stops where a trip carries it.
constexpr char kRequestCode[] = "x";
constexpr char kRequestText[] = "zastávka na znamení";

// Day numbers the format can carry: 0 and 0xFFFF mean "no date", and the
// kernel's dates end with 2078. Feeds often state "for ever" as 2099.
constexpr int kFirstUsableDay = DayNumberOf(1900, 1, 2);
// The usable days stay below 0xFFFF, which is why a day checked against these two bounds can be
// cast to uint16_t.
constexpr int kLastUsableDay = DayNumberOf(2078, 12, 31);

// With 65535 stops the largest index is 65534, so a station index fits the uint16_t used for it
// throughout the import.
constexpr size_t kMaxStations = 0xFFFF;
constexpr size_t kMaxTransfers = 0x7FFF;
constexpr size_t kMaxCalendars = 0x7FFF;

// ---- route types ----------------------------------------------------------

// The kinds of vehicle the import tells apart; each used one becomes a
// train type, in this order.
enum class Mode {
  kTram,
  kMetro,
  kTrolleybus,
  kBus,
  kCableTram,
  kFunicular,
  kAerialLift,
  kMonorail,
  kRail,
  kCoach,
  kFerry,
  kAir,
  kTaxi,
  kOther
};

// The two texts become the name and description of a train type. The city flag helps to choose the
// kind of the whole timetable in BuildTrains.
struct ModeText {
  char const* abbreviation;
  char const* description;
  bool city;  // what city transport runs
};

// Indexed by the value of Mode, so the rows must keep the order of the enumerators, and a new mode
// needs a row at the same place.
constexpr ModeText kModeTexts[] = {
    {"Tram", "Tramvaj", true},
    {"Metro", "Metro", true},
    {"Trol", "Trolejbus", true},
    {"Bus", "Autobus", true},
    {"Lan", "Kabelová tramvaj", true},
    {"Lan", "Pozemní lanovka", true},
    {"LD", "Lanová dráha", true},
    {"Mono", "Jednokolejka", true},
    {"Vlak", "Vlak", false},
    {"DBus", "Dálkový autobus", false},
    {"Loď", "Loď", false},
    {"Let", "Letadlo", false},
    {"Taxi", "Taxi", false},
    {"Jiné", "Jiná doprava", false},
};

// The basic route types and the ranges of the extended ones; the first
// range that holds a type wins.
bool ModeOf(int type, Mode* mode) {
  struct Range {
    int first, last;
    Mode mode;
  };
  // The order matters where ranges overlap: 402 meets 400 to 404 and is a metro, 405 is a
  // monorail, and 450 falls through to 400 to 499 and is rail. Putting the wide range first would
  // hide the two narrow ones.
  static constexpr Range kRanges[] = {
      {0, 0, Mode::kTram},
      {1, 1, Mode::kMetro},
      {2, 2, Mode::kRail},
      {3, 3, Mode::kBus},
      {4, 4, Mode::kFerry},
      {5, 5, Mode::kCableTram},
      {6, 6, Mode::kAerialLift},
      {7, 7, Mode::kFunicular},
      {11, 11, Mode::kTrolleybus},
      {12, 12, Mode::kMonorail},
      {100, 199, Mode::kRail},
      {200, 299, Mode::kCoach},
      {400, 404, Mode::kMetro},
      {405, 405, Mode::kMonorail},
      {400, 499, Mode::kRail},
      {700, 799, Mode::kBus},
      {800, 899, Mode::kTrolleybus},
      {900, 999, Mode::kTram},
      {1000, 1099, Mode::kFerry},
      {1100, 1199, Mode::kAir},
      {1200, 1299, Mode::kFerry},
      {1300, 1399, Mode::kAerialLift},
      {1400, 1499, Mode::kFunicular},
      {1500, 1599, Mode::kTaxi},
      {1700, 1799, Mode::kOther},
  };
  for (Range const& r : kRanges) {
    if (type >= r.first && type <= r.last) {
      *mode = r.mode;
      return true;
    }
  }
  // Types in a gap, such as 300 to 399, end here with *mode untouched, so the caller has to choose
  // a mode itself.
  return false;
}

// ---- small parsers --------------------------------------------------------

bool ParseInt(std::string_view s, int* value) {
  // The whole text must be one number that fits an int: "12a" and a number too large both give
  // false. from_chars takes a minus sign but no plus sign, so a leading plus is removed first.
  // After a false result *value may have been written ("12a" stores 12), so callers should not
  // rely on it.
  if (s.empty()) return false;
  if (s.front() == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *value);
  return ec == std::errc() && end == s.data() + s.size();
}

// "H:MM:SS" (hours may pass 24) as whole minutes; seconds are dropped, so
// that a departure is never later than the feed says. -1 for an empty field.
int ParseTime(CsvReader const& csv, std::string_view s, char const* column) {
  if (s.empty()) return -1;
  int h = 0, m = 0, sec = 0;
  // Positions are checked as well as digits: one to three for the hours, two each for minutes and
  // seconds. "25:10:30" has its colons at 2 and 5 and a length of 8, and gives 25 * 60 + 10 =
  // 1510. If the first colon is missing, the second search starts at npos and finds nothing
  // either.
  size_t c1 = s.find(':'), c2 = s.find(':', c1 == std::string_view::npos ? c1 : c1 + 1);
  bool ok = c1 != std::string_view::npos && c2 != std::string_view::npos && c1 >= 1 && c1 <= 3 &&
            c2 == c1 + 3 && s.size() == c2 + 3 && ParseInt(s.substr(0, c1), &h) &&
            ParseInt(s.substr(c1 + 1, 2), &m) && ParseInt(s.substr(c2 + 1, 2), &sec) && h >= 0 &&
            m >= 0 && m < 60 && sec >= 0 && sec < 60;
  if (!ok) csv.Fail(std::string(column) + " '" + std::string(s) + "' is not a time H:MM:SS");
  return h * 60 + m;
}

// "YYYYMMDD" as days since 1 January 1900; dates before or after what the
// format can carry come out below kFirstUsableDay or above kLastUsableDay.
int ParseDate(CsvReader const& csv, std::string_view s, char const* column) {
  int y = 0, m = 0, d = 0;
  bool ok = s.size() == 8 && ParseInt(s.substr(0, 4), &y) && ParseInt(s.substr(4, 2), &m) &&
            ParseInt(s.substr(6, 2), &d) && m >= 1 && m <= 12 && d >= 1;
  if (ok) {
    // February is entered with 29 days and the leap test then bars the 29th in other years:
    // 20240229 passes, 20230229 does not, and neither does 19000229.
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    ok = d <= kDays[m - 1] && (m != 2 || d <= 28 || leap);
  }
  if (!ok) csv.Fail(std::string(column) + " '" + std::string(s) + "' is not a date YYYYMMDD");
  return writer::DaysSince1900(y, m, d);
}

// Bit of a day's weekday in a calendar row's mask (Monday bit 0); day 0,
// 1 January 1900, was a Monday.
int WeekdayBit(int day) { return 1 << (((day % 7) + 7) % 7); }

// Hours are not wrapped at midnight, so 1510 prints as 25:10, as the feed writes it.
std::string TimeText(int minutes) {
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", minutes / 60, minutes % 60);
  return text;
}

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

// ---- the import -----------------------------------------------------------

struct StopRow {
  // One call of a trip. Times are minutes counted from the start of the service day and may pass
  // 1440; -1 means the feed gave none, and PrepareTrip replaces it. The station is an index into
  // the model's stations, and line is kept so that a later message can point at the row.
  int sequence = 0;
  int arrival = -1;
  int departure = -1;
  uint16_t station = 0;
  uint16_t flags = 0;
  // Set when boarding or alighting has to be arranged (pickup_type or drop_off_type 2 or 3).
  // BuildTrains turns it into the note for stops on request.
  bool request = false;
  size_t line = 0;
  double distance = -1;  // shape_dist_traveled; negative when not given
};

// A trip as read, with route and service as indices into routes_ and services_. The stops stand in
// file order until PrepareTrip sorts them.
struct TripRow {
  std::string id;
  int route = 0;
  int service = 0;
  int direction = -1;
  size_t line = 0;
  std::vector<StopRow> stops;
  bool prepared = false;       // stops already ordered and timed (a copy of a frequency)
  // Such a trip is never made into a train itself; only the copies that ReadFrequencies makes of
  // it are.
  bool template_only = false;  // its times only describe the trips of frequencies.txt
};

// The number is what trains of the route are called by, and line_text is the longer text that goes
// into the model's lines. Agency and route order carry over unchanged to the model's owners and
// lines.
struct Route {
  std::string number;
  std::string line_text;
  int agency = 0;
  int type = 0;  // index into the model's train types, set once all routes are read
  Mode mode = Mode::kBus;
};

// Days of a calendar row or an added date that the format cannot carry.
struct OutsideDays {
  int first = 0;
  int last = 0;
  int weekdays = 0;  // mask, Monday in bit 0
};

// While the calendars are read, days may be unsorted and hold duplicates. After ReadServices they
// are sorted and unique, with the removed dates taken out, and the binary searches in BuildTrains
// rely on that. The added and removed lists are empty from then on.
struct Service {
  std::string id;
  std::vector<uint16_t> days;  // the days the format can carry
  std::vector<uint16_t> added;
  std::vector<uint16_t> removed;
  // What the service runs beyond them, kept only to say why a trip is left
  // out: whether it runs before 2 January 1900 and after 31 December 2078.
  std::vector<OutsideDays> outside;
  std::vector<int> removedOutside;
  bool runsBefore = false;
  bool runsAfter = false;
};

// Holds the state of one import. The feed is kept by reference and must outlive the object, while
// the options are copied.
class Importer {
 public:
  Importer(FeedFiles& feed, ImportOptions const& options) : feed_(feed), options_(options) {}

  // Works once per object, because the result is moved out at the end. Stop times must be in
  // before ReadFrequencies copies the stops of its model trips, and those copies must exist before
  // BuildTrains looks at the trips.
  ImportResult Run() {
    Progress("reading stops", 0, 1);
    ReadAgencies();
    ReadStops();
    ReadRoutes();
    Progress("reading calendars", 0, 1);
    ReadServices();
    Progress("reading trips", 0, 1);
    ReadTrips();
    ReadStopTimes();
    ReadFrequencies();
    BuildTrains();
    ReadTransfers();
    BuildPlaces();
    BuildHeader();
    result_.options.share_stop_patterns = true;
    return std::move(result_);
  }

 private:
  // ---- files and warnings ----

  std::optional<std::string> Read(char const* name, bool required) {
    // A missing optional table comes back as an empty optional. With required set the function
    // throws instead, so such callers may dereference the result at once.
    std::optional<std::string> text = feed_.Read(name);
    if (!text && required) FailAt(feed_.Label(), 0, std::string("missing required file ") + name);
    return text;
  }

  void Warn(std::string const& kind, CsvReader const& csv, std::string const& text) {
    WarnAt(kind, csv.File() + ":" + std::to_string(csv.Line()) + ": " + text);
  }
  void WarnAt(std::string const& kind, std::string const& text) {
    if (options_.strict) throw FeedError(text + " (refused: --strict)");
    // Warnings are grouped by kind: the first one creates the entry and gives it its text, later
    // ones only raise the count. Three stops without a name thus make one warning with count 3
    // that shows the first. In strict mode the first warning of any kind ends the import before it
    // is recorded.
    auto [it, added] = warningIndex_.emplace(kind, result_.warnings.size());
    if (added) result_.warnings.push_back({text, 0, {}});
    ++result_.warnings[it->second].count;
  }
  // A trip that cannot be stored: left out, counted by its reason.
  void LeaveOut(std::string const& reason, size_t line, TripRow const& trip,
                std::string const& detail) {
    std::string text = "stop_times.txt:" + std::to_string(line) + ": trip " + Quote(trip.id) +
                       ": " + detail + " (left out)";
    WarnAt("left out: " + reason, text);
    // WarnAt has just made sure that the entry exists, so the lookup finds it. The reason stored
    // here is what LeftOut later picks out.
    result_.warnings[warningIndex_["left out: " + reason]].left_out = reason;
  }
  // A trip without a day the timetable can carry, and why: its service
  // runs on none, or only before or after the days the format has.
  void LeaveOutTrip(TripRow const& trip, Service const& service, bool movedPastTheEnd) {
    // movedPastTheEnd covers a service that has usable days, but whose trip starts so late after
    // midnight that its shift carries each of them past the last day. Together with the two flags
    // from ReadServices this gives four cases. A service with neither flag and no such shift has
    // no running day at all.
    bool after = service.runsAfter || movedPastTheEnd;
    std::string reason, detail;
    if (!service.runsBefore && !after) {
      reason = "no running day";
      detail = "runs on no day: its service " + Quote(service.id) + " gives none";
    } else if (!after) {
      reason = "only before 1900";
      detail = "leaves only before 2 January 1900, the first day a timetable can carry";
    } else if (!service.runsBefore) {
      reason = "only after 2078";
      detail = "leaves only after 31 December 2078, the last day a timetable can carry";
    } else {
      reason = "only before 1900 and after 2078";
      detail =
          "leaves only on days a timetable cannot carry, before 2 January 1900 and after "
          "31 December 2078";
    }
    WarnAt("left out: " + reason, "trips.txt:" + std::to_string(trip.line) + ": trip " +
                                      Quote(trip.id) + " " + detail + " (left out)");
    result_.warnings[warningIndex_["left out: " + reason]].left_out = reason;
  }
  std::string StopName(StopRow const& s) const {
    return "stop " + Quote(result_.station_ids[s.station]);
  }

  void Progress(std::string const& phase, size_t done, size_t total) {
    // The callback hears only of changes in phase or whole percent, so callers may report often at
    // little cost. A total of 0 counts as finished.
    if (!options_.progress) return;
    int percent = total ? static_cast<int>(done * 100 / total) : 100;
    if (phase == lastPhase_ && percent == lastPercent_) return;
    lastPhase_ = phase;
    lastPercent_ = percent;
    options_.progress(phase, percent);
  }

  // A feed text with every character in Windows-1250.
  std::string Fit(CsvReader const& csv, std::string_view text, char const* column) {
    // Control characters are replaced first, since that step copes with malformed UTF-8; whether
    // the text is valid is decided by FitToCp1250. One text can cause both warnings, and the
    // second quotes the text as the first step left it.
    std::string cleaned(text);
    if (ReplaceControlCharacters(cleaned)) {
      Warn("control characters", csv,
           std::string(column) + " " + Quote(ShowControlCharacters(std::string(text))) +
               " has control characters, written " + Quote(cleaned));
    }
    std::string out;
    size_t changed = 0;
    if (!FitToCp1250(cleaned, out, &changed)) csv.Fail(std::string(column) + " is not valid UTF-8");
    if (changed) {
      Warn("transliterated", csv,
           std::string(column) + " " + Quote(cleaned) +
               " has characters that Windows-1250 lacks, written " + Quote(out));
    }
    return out;
  }

  // ---- agency.txt ----

  void ReadAgencies() {
    // The text is held in a local because the reader keeps only a view into it. The other tables
    // follow the same pattern.
    std::string text = *Read("agency.txt", true);
    CsvReader csv(text, "agency.txt");
    int id = csv.Column("agency_id"), name = csv.Require("agency_name");
    while (csv.Next()) {
      // Without an agency_id column the id is the empty string. A single agency may therefore go
      // without one, and a route that names none still finds it under that key; a second agency
      // without an id fails as a duplicate.
      std::string agencyId(csv.Field(id));
      if (!agencyIndex_.emplace(agencyId, static_cast<int>(agencyNames_.size())).second) {
        csv.Fail("agency " + Quote(agencyId) + " is listed twice");
      }
      agencyNames_.push_back(Fit(csv, csv.Field(name), "agency_name"));
    }
    if (agencyNames_.empty()) FailAt("agency.txt", 0, "the feed names no agency");
  }

  // ---- stops.txt ----

  void ReadStops() {
    std::string text = *Read("stops.txt", true);
    CsvReader csv(text, "stops.txt");
    int id = csv.Require("stop_id"), name = csv.Require("stop_name");
    int type = csv.Column("location_type"), parent = csv.Column("parent_station");
    int lat = csv.Column("stop_lat"), lon = csv.Column("stop_lon");
    // One entry per stop that became a station, so its size is also the next station index. It
    // lasts only until the parents are resolved below.
    struct Pending {
      size_t line;
      std::string parent;
    };
    std::vector<Pending> pending;
    std::unordered_map<std::string, std::string> parentNames;
    while (csv.Next()) {
      std::string stopId(csv.Field(id));
      if (stopId.empty()) csv.Fail("a stop without stop_id");
      int locationType = 0;
      if (!csv.Field(type).empty() &&
          (!ParseInt(csv.Field(type), &locationType) || locationType < 0 || locationType > 4)) {
        csv.Fail("location_type " + Quote(csv.Field(type)) + " is not 0 to 4");
      }
      std::string stopName = Fit(csv, csv.Field(name), "stop_name");
      // Ids must be unique across the location types, so each row is entered here, even one that
      // yields no station. A plain stop gets its station index; an entrance, type 2, gets -3, from
      // which the type can be recovered as -1 - (-3) = 2.
      if (!stopIds_
               .emplace(stopId,
                        locationType == 0 ? static_cast<int>(pending.size()) : -1 - locationType)
               .second) {
        csv.Fail("stop " + Quote(stopId) + " is listed twice");
      }
      // A parent station becomes no station of the model. It only lends its name to the place that
      // its stops form, or its id when it has no name.
      if (locationType == 1) {
        parentNames[stopId] = stopName.empty() ? Fit(csv, stopId, "stop_id") : stopName;
        continue;
      }
      if (locationType != 0) continue;  // entrances, nodes, boarding areas: no trains call there
      if (stopName.empty()) {
        Warn("unnamed stop", csv, "stop " + Quote(stopId) + " has no name; its id stands in");
        stopName = Fit(csv, stopId, "stop_id");
      }
      // Tested only for rows that would become a station, so entrances and parent stations do not
      // use up the limit.
      if (pending.size() == kMaxStations) {
        csv.Fail(
            "the feed has more than 65535 stops (location_type 0), more than a timetable "
            "can index");
      }
      writer::Station station;
      station.name = {stopName};
      // Every stop of a feed is a place where riders may get off.
      station.type = kStationStop;
      station.change_time = options_.default_change_time;
      // The model's stations, station_ids, pending and points_ each grow by one per accepted stop,
      // so one index serves them all.
      result_.model.stations.push_back(std::move(station));
      result_.station_ids.push_back(stopId);
      pending.push_back({csv.Line(), std::string(csv.Field(parent))});
      points_.push_back(StopPoint(csv, csv.Field(lat), csv.Field(lon)));
    }
    // Parents may follow their children in the file.
    groupOf_.resize(pending.size());
    // A stop without a parent forms a place under its own name. A stop with one takes the parent's
    // name, and is also noted under the parent's id so that a transfer naming the station can be
    // spread over its stops.
    for (size_t s = 0; s < pending.size(); ++s) {
      std::string const& p = pending[s].parent;
      if (p.empty()) {
        groupOf_[s] = result_.model.stations[s].name[0];
        continue;
      }
      auto it = parentNames.find(p);
      if (it == parentNames.end()) {
        FailAt("stops.txt", pending[s].line,
               "parent_station " + Quote(p) + " is not a station (location_type 1)");
      }
      groupOf_[s] = it->second;
      childrenOf_[p].push_back(static_cast<uint16_t>(s));
    }
    // Keys come first, because BuildMap copies them into the points.
    AssignStationKeys();
    BuildMap();
  }

  // A stop's point on the map: its position in the S-JTSK plane, negated
  // as the map keeps it (x = -Y, y = -X, metres). The feed's WGS 84 degrees
  // are taken as Bessel degrees, without datum shift: the points move by
  // 110 to 135 m together in the country (a few hundred metres at the far
  // ends of the area), and lengths between stops change by a part in
  // 8,000. The map of a feed stands alone, so nothing is there to be off
  // from. A stop without a position, or one outside the area the plane
  // serves, has no point.
  std::optional<writer::GisVertex> StopPoint(CsvReader const& csv, std::string_view latText,
                                             std::string_view lonText) {
    // With both coordinates missing the stop silently has no point. With only one missing, the
    // empty text fails to parse and a warning follows.
    if (latText.empty() && lonText.empty()) return std::nullopt;
    double latitude = 0, longitude = 0;
    // strtod needs a terminated string, which a view does not promise, hence the copy. The text
    // must be consumed to its end, and "nan" or "inf", which strtod accepts, are turned away by
    // isfinite.
    auto parse = [](std::string_view text, double* value) {
      std::string copy(text);
      char* end = nullptr;
      *value = std::strtod(copy.c_str(), &end);
      return !copy.empty() && end == copy.c_str() + copy.size() && std::isfinite(*value);
    };
    std::string position = "stop position " + Quote(latText) + ", " + Quote(lonText);
    if (!parse(latText, &latitude) || !parse(lonText, &longitude) || latitude < -90 ||
        latitude > 90 || longitude < -180 || longitude > 180) {
      Warn("stop position", csv,
           position + " is no latitude and longitude; the stop has no point on the map");
      return std::nullopt;
    }
    // Feeds write 0, 0 for a stop whose position they do not know.
    std::optional<JtskPoint> point =
        latitude == 0 && longitude == 0 ? std::nullopt : KrovakPoint(latitude, longitude);
    if (!point) {
      Warn("stop outside the map", csv,
           position + " lies outside the area the map can show; the stop has no point on it");
      return std::nullopt;
    }
    // The map holds whole metres, so the point is rounded to the nearest one.
    return writer::GisVertex{static_cast<int32_t>(std::lround(point->x)),
                             static_cast<int32_t>(std::lround(point->y))};
  }

  // Writes one point per station that has a position, sorted by station key and not in feed order.
  // The extension is named in the model only when at least one point exists.
  void BuildMap() {
    auto const& stations = result_.model.stations;
    for (size_t s = 0; s < stations.size(); ++s)
      if (points_[s])
        result_.map.station_points.push_back({points_[s]->x, points_[s]->y, stations[s].key});
    if (result_.map.station_points.empty()) return;
    std::sort(result_.map.station_points.begin(), result_.map.station_points.end(),
              [](auto const& a, auto const& b) { return a.key < b.key; });
    result_.model.extension_names.push_back(kMapExtension);
  }

  // A stop id that is a positive number is the station's key; other ids are
  // numbered on after the largest such key.
  void AssignStationKeys() {
    auto& stations = result_.model.stations;
    // The first pass gives numeric ids their own value, the second numbers the rest. The ids "5",
    // "A", "05", "12" get the keys 5, 13, 14 and 12. Two passes are needed because a later row may
    // hold a larger number than any seen so far, which a key handed out early could then repeat.
    std::vector<bool> numeric(stations.size());
    int32_t largest = 0;
    std::unordered_map<int32_t, bool> used;
    for (size_t s = 0; s < stations.size(); ++s) {
      std::string const& id = result_.station_ids[s];
      int value = 0;
      // A leading zero or plus is not taken as a number, as "05" and "5" are different stops that
      // would share a key. ReadStops refuses empty ids, so id[0] is there.
      if (id[0] != '0' && id[0] != '+' && ParseInt(id, &value) && value > 0 &&
          used.emplace(value, true).second) {
        stations[s].key = value;
        numeric[s] = true;
        largest = std::max(largest, value);
      }
    }
    for (size_t s = 0; s < stations.size(); ++s) {
      if (numeric[s]) continue;
      // Checked before the increment, which would overflow a signed number.
      if (largest == INT32_MAX)
        FailAt("stops.txt", 0, "stop ids leave no key for stop " + Quote(result_.station_ids[s]));
      stations[s].key = ++largest;
    }
  }

  // ---- routes.txt ----

  void ReadRoutes() {
    std::string text = *Read("routes.txt", true);
    CsvReader csv(text, "routes.txt");
    int id = csv.Require("route_id"), type = csv.Require("route_type");
    int shortName = csv.Column("route_short_name"), longName = csv.Column("route_long_name");
    int agency = csv.Column("agency_id");
    // Either name column will do. With neither, this call is certain to throw and names the short
    // one in its message.
    if (shortName < 0 && longName < 0) csv.Require("route_short_name");
    while (csv.Next()) {
      std::string routeId(csv.Field(id));
      if (!routeIndex_.emplace(routeId, static_cast<int>(routes_.size())).second) {
        csv.Fail("route " + Quote(routeId) + " is listed twice");
      }
      Route route;
      std::string shortText = Fit(csv, csv.Field(shortName), "route_short_name");
      std::string longText = Fit(csv, csv.Field(longName), "route_long_name");
      // Each name stands in for the other when only one is given, so number and line_text are both
      // empty or both filled. That is why testing the number alone is enough below.
      route.number = shortText.empty() ? longText : shortText;
      route.line_text = longText.empty() ? shortText : longText;
      if (route.number.empty()) {
        Warn("unnamed route", csv, "route " + Quote(routeId) + " has no name; its id stands in");
        route.number = route.line_text = Fit(csv, routeId, "route_id");
      }
      int routeType = 0;
      if (!ParseInt(csv.Field(type), &routeType)) {
        csv.Fail("route_type " + Quote(csv.Field(type)) + " is not a number");
      }
      if (!ModeOf(routeType, &route.mode)) {
        Warn("route type", csv,
             "route_type " + std::to_string(routeType) + " is not known; the route runs as a bus");
        // ModeOf leaves the mode alone for an unknown type, so it is set here.
        route.mode = Mode::kBus;
      }
      std::string agencyId(csv.Field(agency));
      // The lookup also succeeds for an empty id when the feed's agency was listed without one.
      // Only if it fails does the empty id fall back to the first agency, with a warning when
      // there is a choice.
      auto a = agencyIndex_.find(agencyId);
      if (a != agencyIndex_.end()) {
        route.agency = a->second;
      } else if (agencyId.empty()) {
        if (agencyNames_.size() > 1) {
          Warn("route agency", csv,
               "route " + Quote(routeId) + " names no agency; the first stands in");
        }
        route.agency = 0;
      } else {
        csv.Fail("unknown agency " + Quote(agencyId));
      }
      routes_.push_back(std::move(route));
    }
  }

  // ---- calendar.txt, calendar_dates.txt ----

  int ServiceOf(std::string const& id) {
    // An id not met before gets a new, empty service, so calendar_dates.txt can define services
    // that calendar.txt does not list. Adding one may move the vector's elements, so a reference
    // to a service holds only until the next call.
    auto [it, added] = serviceIndex_.emplace(id, static_cast<int>(services_.size()));
    if (added) services_.emplace_back().id = id;
    return it->second;
  }

  void ReadServices() {
    std::optional<std::string> calendar = Read("calendar.txt", false);
    std::optional<std::string> dates = Read("calendar_dates.txt", false);
    // Either table alone can describe the services, so only the lack of both is an error.
    if (!calendar && !dates) {
      FailAt(feed_.Label(), 0, "missing required file calendar.txt (or calendar_dates.txt)");
    }
    if (calendar) {
      CsvReader csv(*calendar, "calendar.txt");
      static constexpr char const* kWeekdays[] = {"monday", "tuesday",  "wednesday", "thursday",
                                                  "friday", "saturday", "sunday"};
      int id = csv.Require("service_id"), start = csv.Require("start_date"),
          end = csv.Require("end_date");
      int weekday[7];
      for (int w = 0; w < 7; ++w) weekday[w] = csv.Require(kWeekdays[w]);
      // ServiceOf would quietly return the existing service for a repeated id, so repeats within
      // calendar.txt are caught with a set of their own.
      std::unordered_map<std::string, bool> seen;
      while (csv.Next()) {
        std::string serviceId(csv.Field(id));
        if (!seen.emplace(serviceId, true).second)
          csv.Fail("service " + Quote(serviceId) + " is listed twice");
        Service& service = services_[ServiceOf(serviceId)];
        // Bit 0 is Monday, as in WeekdayBit: a service from Monday to Friday has the mask 0x1F.
        int mask = 0;
        for (int w = 0; w < 7; ++w) {
          std::string_view f = csv.Field(weekday[w]);
          if (f != "0" && f != "1")
            csv.Fail(std::string(kWeekdays[w]) + " must be 0 or 1, not " + Quote(f));
          if (f == "1") mask |= 1 << w;
        }
        int first = ParseDate(csv, csv.Field(start), "start_date");
        int last = ParseDate(csv, csv.Field(end), "end_date");
        if (last < first) csv.Fail("end_date lies before start_date");
        // A row without weekdays adds no days, but its service is already registered. Trips can
        // refer to it, and calendar_dates.txt may still give it days.
        if (!mask) continue;
        // The range is cut into up to three parts: before, within and after the usable days. A
        // service from 1 January 2024 to 31 December 2099 gets its days up to the end of 2078
        // listed one by one, while 1 January 2079 onwards is kept as a single range.
        if (first < kFirstUsableDay)
          service.outside.push_back({first, std::min(last, kFirstUsableDay - 1), mask});
        if (last > kLastUsableDay)
          service.outside.push_back({std::max(first, kLastUsableDay + 1), last, mask});
        for (int d = std::max(first, kFirstUsableDay); d <= std::min(last, kLastUsableDay); ++d) {
          if (mask & WeekdayBit(d)) service.days.push_back(static_cast<uint16_t>(d));
        }
      }
    }
    if (dates) {
      CsvReader csv(*dates, "calendar_dates.txt");
      int id = csv.Require("service_id"), date = csv.Require("date"),
          type = csv.Require("exception_type");
      while (csv.Next()) {
        Service& service = services_[ServiceOf(std::string(csv.Field(id)))];
        int day = ParseDate(csv, csv.Field(date), "date");
        std::string_view t = csv.Field(type);
        if (t != "1" && t != "2") csv.Fail("exception_type must be 1 or 2, not " + Quote(t));
        if (day < kFirstUsableDay || day > kLastUsableDay) {
          if (t == "1") {
            // The mask 0x7F has each weekday set, so a single added date counts whatever day of
            // the week it is.
            service.outside.push_back({day, day, 0x7F});
          } else {
            service.removedOutside.push_back(day);
          }
          continue;
        }
        (t == "1" ? service.added : service.removed).push_back(static_cast<uint16_t>(day));
      }
    }
    for (Service& s : services_) {
      // Added dates join the weekly ones, then the removed ones go: days 10, 11, 12 with 15 added
      // and 11 removed become 10, 12, 15. A date both added and removed is removed. set_difference
      // needs both lists sorted, and unique must come after the sort to find the duplicates.
      s.days.insert(s.days.end(), s.added.begin(), s.added.end());
      std::sort(s.days.begin(), s.days.end());
      s.days.erase(std::unique(s.days.begin(), s.days.end()), s.days.end());
      std::sort(s.removed.begin(), s.removed.end());
      std::vector<uint16_t> kept;
      std::set_difference(s.days.begin(), s.days.end(), s.removed.begin(), s.removed.end(),
                          std::back_inserter(kept));
      s.days = std::move(kept);
      s.added.clear();
      s.removed.clear();
      // A run's weekdays meet a day within a week and each removed day costs
      // one step more, so the look ends soon even on a run up to 9999.
      std::sort(s.removedOutside.begin(), s.removedOutside.end());
      // Looks for one day in each outside range on which the service really runs, and notes only
      // on which side of the usable days it lies.
      for (OutsideDays const& o : s.outside) {
        for (int d = o.first; d <= o.last; ++d) {
          if (!(o.weekdays & WeekdayBit(d)) ||
              std::binary_search(s.removedOutside.begin(), s.removedOutside.end(), d))
            continue;
          (d < kFirstUsableDay ? s.runsBefore : s.runsAfter) = true;
          break;
        }
      }
      s.outside.clear();
      s.removedOutside.clear();
    }
  }

  // ---- trips.txt ----

  void ReadTrips() {
    std::string text = *Read("trips.txt", true);
    CsvReader csv(text, "trips.txt");
    int route = csv.Require("route_id"), service = csv.Require("service_id"),
        id = csv.Require("trip_id");
    int direction = csv.Column("direction_id");
    while (csv.Next()) {
      TripRow trip;
      trip.id = std::string(csv.Field(id));
      trip.line = csv.Line();
      // The position is entered before the trip is appended, so the size of trips_ is the index it
      // will get.
      if (!tripIndex_.emplace(trip.id, static_cast<int>(trips_.size())).second) {
        csv.Fail("trip " + Quote(trip.id) + " is listed twice");
      }
      auto r = routeIndex_.find(std::string(csv.Field(route)));
      if (r == routeIndex_.end()) csv.Fail("unknown route " + Quote(csv.Field(route)));
      trip.route = r->second;
      auto s = serviceIndex_.find(std::string(csv.Field(service)));
      if (s == serviceIndex_.end()) csv.Fail("unknown service " + Quote(csv.Field(service)));
      trip.service = s->second;
      // The direction is optional and serves only to order the trains, so a value that is no
      // number is not an error here.
      if (!csv.Field(direction).empty()) ParseInt(csv.Field(direction), &trip.direction);
      trips_.push_back(std::move(trip));
    }
  }

  // ---- stop_times.txt ----

  void ReadStopTimes() {
    std::string text = *Read("stop_times.txt", true);
    CsvReader csv(text, "stop_times.txt");
    int trip = csv.Require("trip_id"), stop = csv.Require("stop_id"),
        sequence = csv.Require("stop_sequence");
    int arrival = csv.Require("arrival_time"), departure = csv.Require("departure_time");
    int pickup = csv.Column("pickup_type"), dropOff = csv.Column("drop_off_type");
    int distance = csv.Column("shape_dist_traveled");
    // One buffer is reused for the lookups, since this table has a row for each call of each trip.
    std::string key;
    size_t rows = 0;
    Progress("reading stop_times.txt", 0, 1);
    while (csv.Next()) {
      if (++rows % 8192 == 0) Progress("reading stop_times.txt", csv.Offset(), text.size());
      key.assign(csv.Field(trip));
      auto t = tripIndex_.find(key);
      if (t == tripIndex_.end()) csv.Fail("unknown trip " + Quote(key));
      key.assign(csv.Field(stop));
      auto s = stopIds_.find(key);
      if (s == stopIds_.end()) csv.Fail("unknown stop " + Quote(key));
      // Negative values mark stations, entrances and other places where no trip can call.
      if (s->second < 0) {
        csv.Fail("stop " + Quote(key) + " is not a stop but location_type " +
                 std::to_string(-1 - s->second));
      }
      StopRow row;
      row.station = static_cast<uint16_t>(s->second);
      row.line = csv.Line();
      // The numbers need not be consecutive or in file order; PrepareTrip sorts by them and
      // refuses repeats.
      if (!ParseInt(csv.Field(sequence), &row.sequence) || row.sequence < 0) {
        csv.Fail("stop_sequence " + Quote(csv.Field(sequence)) + " is not a number");
      }
      if (std::string_view d = csv.Field(distance); !d.empty()) {
        auto [end, ec] = std::from_chars(d.data(), d.data() + d.size(), row.distance);
        // Written as a negated comparison so that NaN fails too. The upper bound also refuses
        // infinity and keeps the distances finite for the interpolation.
        if (ec != std::errc() || end != d.data() + d.size() || !(row.distance >= 0) ||
            row.distance > 1e12) {
          csv.Fail("shape_dist_traveled " + Quote(d) + " is not a distance");
        }
      }
      row.arrival = ParseTime(csv, csv.Field(arrival), "arrival_time");
      row.departure = ParseTime(csv, csv.Field(departure), "departure_time");
      // A missing column reads as an empty field and leaves the value 0, an ordinary stop. Value 1
      // bars boarding or alighting, depending on the column; 2 and 3 both count as a stop on
      // request.
      for (int column : {pickup, dropOff}) {
        std::string_view f = csv.Field(column);
        int value = 0;
        if (!f.empty() && (!ParseInt(f, &value) || value < 0 || value > 3)) {
          csv.Fail((column == pickup ? "pickup_type " : "drop_off_type ") + Quote(f) +
                   " is not 0 to 3");
        }
        if (value == 1) row.flags |= column == pickup ? kStopNoBoarding : kStopNoAlighting;
        if (value >= 2) row.request = true;
      }
      trips_[t->second].stops.push_back(row);
    }
  }

  // ---- frequencies.txt ----

  // "H:MM:SS" in seconds, for the windows of frequencies.txt.
  static int ParseSeconds(CsvReader const& csv, std::string_view s, char const* column) {
    // ParseTime has already checked the form, so the last two characters are the seconds that it
    // drops. "6:10:30" gives 370 * 60 + 30 = 22230.
    int minutes = ParseTime(csv, s, column);
    if (minutes < 0) csv.Fail(std::string(column) + " is missing");
    int seconds = 0;
    ParseInt(s.substr(s.size() - 2), &seconds);
    return minutes * 60 + seconds;
  }

  // A trip named in frequencies.txt only describes its trips: one is made
  // for every departure of each window, from start_time every headway_secs
  // while before end_time. exact_times 1 states these very departures;
  // with 0 they are what a rider may expect on average, and are expanded
  // the same way, as other GTFS consumers do.
  void ReadFrequencies() {
    std::optional<std::string> text = Read("frequencies.txt", false);
    if (!text) return;
    CsvReader csv(*text, "frequencies.txt");
    int trip = csv.Require("trip_id"), start = csv.Require("start_time"),
        end = csv.Require("end_time"), headway = csv.Require("headway_secs");
    int exact = csv.Column("exact_times");
    struct Window {
      int start, end, headway;
    };
    // Windows are gathered per trip first, so that each model trip is prepared once. The map is
    // ordered by trip index, which keeps the copies in the order of trips.txt.
    std::map<int, std::vector<Window>> windows;
    while (csv.Next()) {
      auto t = tripIndex_.find(std::string(csv.Field(trip)));
      if (t == tripIndex_.end()) csv.Fail("unknown trip " + Quote(csv.Field(trip)));
      Window w;
      w.start = ParseSeconds(csv, csv.Field(start), "start_time");
      w.end = ParseSeconds(csv, csv.Field(end), "end_time");
      if (w.end < w.start) csv.Fail("end_time lies before start_time");
      if (!ParseInt(csv.Field(headway), &w.headway) || w.headway < 1 || w.headway > 86400) {
        csv.Fail("headway_secs " + Quote(csv.Field(headway)) + " is not 1 to 86400");
      }
      std::string_view e = csv.Field(exact);
      if (!e.empty() && e != "0" && e != "1")
        csv.Fail("exact_times must be 0 or 1, not " + Quote(e));
      windows[t->second].push_back(w);
    }
    // The copies wait in a list of their own, because appending to trips_ in the loop could move
    // its elements and leave model dangling.
    std::vector<TripRow> copies;
    for (auto& [index, list] : windows) {
      TripRow& model = trips_[index];
      // Set before PrepareTrip, so a model trip that fails there is reported once and not examined
      // again in BuildTrains.
      model.template_only = true;
      if (!PrepareTrip(model)) continue;
      int first = model.stops.front().departure;
      for (Window const& w : list) {
        // The window's end is exclusive: 6:00:00 to 7:00:00 every 1200 seconds gives 6:00, 6:20
        // and 6:40. When start and end are equal, the second condition still lets exactly one trip
        // through.
        for (int at = w.start; at < w.end || (at == w.start && w.end == w.start); at += w.headway) {
          // Checked before each copy, so a short headway over many windows is stopped before the
          // copies fill the memory.
          if (trips_.size() + copies.size() >= (1u << 24))
            FailAt("frequencies.txt", 0, "more trips than the format can hold");
          TripRow copy;
          copy.id = model.id + "@" + TimeText(at / 60);
          copy.route = model.route;
          copy.service = model.service;
          copy.direction = model.direction;
          copy.line = model.line;
          copy.prepared = true;
          copy.stops = model.stops;
          // The whole trip moves by one amount, so running and waiting times are kept. With a
          // model leaving at 8:00 (480) and a departure at 6:10:30 (370 whole minutes) the shift
          // is -110, and a stop at 8:07 becomes 6:17.
          int shift = at / 60 - first;
          for (StopRow& s : copy.stops) {
            s.arrival += shift;
            s.departure += shift;
          }
          copies.push_back(std::move(copy));
        }
      }
    }
    for (TripRow& c : copies) trips_.push_back(std::move(c));
  }

  // ---- trains ----

  // Puts a trip's stops in order and gives every stop its times; throws
  // for what cannot be repaired.
  bool PrepareTrip(TripRow& trip) {
    // Works on the trip in place, each step relying on the one before: sort, refuse repeated
    // numbers, fill in times, check their order. False means that the trip has been reported as
    // left out and must not be used; its stops may already be changed by then.
    auto& stops = trip.stops;
    if (stops.size() < 2) {
      WarnAt("left out: fewer than two stop times",
             "trips.txt:" + std::to_string(trip.line) + ": trip " + Quote(trip.id) +
                 " has fewer than two stop times (left out)");
      result_.warnings[warningIndex_["left out: fewer than two stop times"]].left_out =
          "fewer than two stop times";
      return false;
    }
    std::stable_sort(stops.begin(), stops.end(),
                     [](StopRow const& a, StopRow const& b) { return a.sequence < b.sequence; });
    // Repeats are neighbours after the sort, so comparing pairs is enough. The message points at
    // whichever of the two rows stands later in the file.
    for (size_t i = 1; i < stops.size(); ++i) {
      if (stops[i].sequence == stops[i - 1].sequence) {
        LeaveOut("a stop_sequence repeated", std::max(stops[i].line, stops[i - 1].line), trip,
                 "stop_sequence " + std::to_string(stops[i].sequence) + " is given twice (" +
                     StopName(stops[i]) + ")");
        return false;
      }
    }
    // One given time serves for both. If neither is given, both stay at -1, so from here on
    // testing the arrival alone is enough.
    for (StopRow& s : stops) {
      if (s.arrival < 0) s.arrival = s.departure;
      if (s.departure < 0) s.departure = s.arrival;
    }
    // The first and last stop must have times, since the filling below works between two known
    // times. The search for the next timed stop depends on it to end within the list.
    for (size_t end : {size_t{0}, stops.size() - 1}) {
      if (stops[end].arrival < 0) {
        LeaveOut("no time at an end", stops[end].line, trip,
                 std::string("its ") + (end ? "last" : "first") + " stop, " + StopName(stops[end]) +
                     ", has no time");
        return false;
      }
    }
    // Stops without times (not time points) are timed between their
    // neighbours: by the distance travelled where the feed gives it along
    // the whole gap, else evenly.
    for (size_t i = 1; i + 1 < stops.size(); ++i) {
      if (stops[i].arrival >= 0) continue;
      size_t next = i + 1;
      while (stops[next].arrival < 0) ++next;
      int from = stops[i - 1].departure, to = stops[next].arrival;
      double d0 = stops[i - 1].distance, d1 = stops[next].distance;
      // Distances are used only if they grow over the gap, which also rules out a division by
      // zero, and if the stops between lie inside it without going back. A missing distance is -1
      // and fails the test, so the gap is then divided evenly.
      bool byDistance = d0 >= 0 && d1 > d0;
      for (size_t k = i; k < next && byDistance; ++k) {
        byDistance = stops[k].distance >= d0 && stops[k].distance <= d1 &&
                     (k == i || stops[k].distance >= stops[k - 1].distance);
      }
      // Suppose a gap from 600 to 610. Two untimed stops divided evenly get 600 + 10 * 1 / 3 = 603
      // and 600 + 10 * 2 / 3 = 606. By distance, a stop at 250 of 1000 gets 600 + 2 = 602, as
      // fractions of a minute are dropped.
      for (size_t k = i; k < next; ++k) {
        int at =
            byDistance
                ? from + static_cast<int>((to - from) * (stops[k].distance - d0) / (d1 - d0))
                : from + (to - from) * static_cast<int>(k - i + 1) / static_cast<int>(next - i + 1);
        stops[k].arrival = stops[k].departure = at;
      }
      WarnAt("interpolated", "stop_times.txt:" + std::to_string(stops[i].line) + ": trip " +
                                 Quote(trip.id) +
                                 " has stops without times (timed between their neighbours)");
      // The loop's own increment then lands on the next timed stop, so a gap is filled and
      // reported once.
      i = next - 1;
    }
    // Runs after the filling, so a gap whose end lies before its start is caught as well.
    for (size_t i = 0; i < stops.size(); ++i) {
      StopRow const& s = stops[i];
      if (s.departure < s.arrival) {
        LeaveOut("times go backwards", s.line, trip,
                 "at " + StopName(s) + " the departure " + TimeText(s.departure) +
                     " lies before the arrival " + TimeText(s.arrival));
        return false;
      }
      if (i == 0) continue;
      StopRow const& p = stops[i - 1];
      // Equal times are accepted, since with the seconds dropped two calls can fall into the same
      // minute.
      if (s.arrival < p.departure) {
        LeaveOut("times go backwards", s.line, trip,
                 "times go backwards at " + StopName(s) + " (" + TimeText(s.arrival) +
                     " after the departure " + TimeText(p.departure) + " before it)");
        return false;
      }
      if (s.station == p.station) {
        WarnAt("repeated stop",
               "stop_times.txt:" + std::to_string(s.line) + ": trip " + Quote(trip.id) +
                   " calls at " + Quote(result_.station_ids[s.station]) + " twice in a row (kept)");
      }
    }
    return true;
  }

  // Works in two passes over the trips. The first finds which of them run, by how many days each
  // must shift, and the first and last day of the timetable. The second builds the trains in
  // sorted order, because a calendar can be recognised as daily only once that period is known.
  void BuildTrains() {
    // Train types: the modes the routes use, in the order of Mode.
    std::vector<int> typeOfMode(std::size(kModeTexts), -1);
    // The 0 only marks a mode as used. The loop below replaces it with the real index of the train
    // type, and unused modes keep -1 and get no type.
    for (Route const& r : routes_) typeOfMode[static_cast<int>(r.mode)] = 0;
    bool city = true;
    for (size_t m = 0; m < typeOfMode.size(); ++m) {
      if (typeOfMode[m] < 0) continue;
      typeOfMode[m] = static_cast<int>(result_.model.train_types.size());
      result_.model.train_types.push_back(
          {{kModeTexts[m].abbreviation}, {kModeTexts[m].description}});
      city = city && kModeTexts[m].city;
    }
    for (Route& r : routes_) r.type = typeOfMode[static_cast<int>(r.mode)];
    auto uses = [&](Mode m) { return typeOfMode[static_cast<int>(m)] >= 0; };
    bool onlyAir = std::all_of(routes_.begin(), routes_.end(),
                               [](Route const& r) { return r.mode == Mode::kAir; });
    // Only city modes give 3. Otherwise any rail gives 1, air alone gives 4, and a mixture such as
    // coaches and ferries gives 2. A feed of trams and trains is therefore kind 1.
    result_.model.kind = city ? 3 : uses(Mode::kRail) ? 1 : onlyAir && !routes_.empty() ? 4 : 2;

    // Trips that run, with their first departure moved into its first day.
    std::vector<int> kept;
    std::vector<int> shift(trips_.size(), 0);
    int first = kLastUsableDay + 1, last = kFirstUsableDay - 1;
    for (size_t t = 0; t < trips_.size(); ++t) {
      if (t % 4096 == 0) Progress("checking trips", t, trips_.size());
      TripRow& trip = trips_[t];
      if (trip.template_only || (!trip.prepared && !PrepareTrip(trip))) continue;
      Service const& service = services_[trip.service];
      std::vector<uint16_t> const& days = service.days;
      // Whole days in the first departure: a trip leaving at 25:10 (1510) shifts by 1. Its days
      // move on by one and its times go back by 1440, so it leaves at 1:10 on the following day.
      shift[t] = trip.stops.front().departure / 1440;
      // A night trip's days move on with it, maybe past the last day.
      auto carried = std::upper_bound(days.begin(), days.end(), kLastUsableDay - shift[t]);
      if (carried == days.begin()) {
        LeaveOutTrip(trip, service, !days.empty());
        continue;
      }
      // Days are sorted, so the front and the last carried day bound the trip's running days after
      // its shift.
      first = std::min(first, days.front() + shift[t]);
      last = std::max(last, *(carried - 1) + shift[t]);
      kept.push_back(static_cast<int>(t));
    }
    // Without a single usable trip the period comes from the services, so the timetable can still
    // be made, only without trains.
    if (kept.empty()) {
      for (Service const& s : services_) {
        if (s.days.empty()) continue;
        first = std::min<int>(first, s.days.front());
        last = std::max<int>(last, s.days.back());
      }
    }
    if (first > last) FailAt(feed_.Label(), 0, "no service day lies within what the format allows");
    // The creation date is the first day of the timetable and not the day of the import, so it
    // depends on the feed alone.
    result_.model.first_day = result_.model.data_from = static_cast<uint16_t>(first);
    result_.model.last_day = result_.model.data_to = static_cast<uint16_t>(last);
    result_.model.creation_date = static_cast<uint16_t>(first);

    // Trains in the order of their routes, directions and departures.
    std::stable_sort(kept.begin(), kept.end(), [&](int a, int b) {
      TripRow const& x = trips_[a];
      TripRow const& y = trips_[b];
      if (x.route != y.route) return x.route < y.route;
      if (x.direction != y.direction) return x.direction < y.direction;
      return x.stops.front().departure < y.stops.front().departure;
    });

    // Two levels of sharing: this map saves building the days again for trips of one service and
    // shift, and the next one joins different services that run on the same days.
    std::map<std::pair<int, int>, int> calendarOf;        // (service, shift)
    std::map<std::vector<uint16_t>, int> calendarByDays;  // shared by equal days
    std::map<uint16_t, std::vector<int32_t>> requestTrains;
    auto& model = result_.model;
    size_t done = 0;
    for (int t : kept) {
      if (done++ % 4096 == 0) Progress("building trains", done, kept.size());
      TripRow const& trip = trips_[t];
      auto [c, added] = calendarOf.emplace(std::make_pair(trip.service, shift[t]), 0);
      if (added) {
        std::vector<uint16_t> days;
        // Days carried past the end of the period are dropped, as the model cannot name them.
        for (uint16_t d : services_[trip.service].days) {
          int day = d + shift[t];
          if (day >= first && day <= last) days.push_back(static_cast<uint16_t>(day));
        }
        // In a period of 7 days a service with 7 days runs daily and needs no calendar. The days
        // are unique and within the period, so comparing the counts is enough.
        if (days.size() == static_cast<size_t>(last - first + 1)) {
          c->second = -1;  // every day: the writer's class of daily trains
        } else {
          // The map takes a copy of the days, so the original can still be moved into a new
          // calendar. Known days give back the index of the calendar made earlier.
          auto [byDays, fresh] =
              calendarByDays.emplace(days, static_cast<int>(model.calendars.size()));
          if (fresh) {
            if (model.calendars.size() == kMaxCalendars) {
              FailAt("trips.txt", trip.line, "more than 32767 different sets of running days");
            }
            model.calendars.push_back({std::move(days), {}});
          }
          c->second = byDays->second;
        }
      }
      Route const& route = routes_[trip.route];
      writer::Train train;
      train.number = route.number;
      train.type = route.type;
      train.calendar = c->second;
      train.line = static_cast<int16_t>(trip.route);
      train.owner = static_cast<int16_t>(route.agency);
      // Taken off each time, so the first departure lies between 0 and 1439 and later calls may
      // still pass midnight.
      int base = shift[t] * 1440;
      int32_t index = static_cast<int32_t>(model.trains.size());
      for (StopRow const& s : trip.stops) {
        writer::Stop stop;
        stop.station = s.station;
        stop.arrival = s.arrival - base;
        stop.departure = s.departure - base;
        stop.flags = s.flags;
        if (s.request) {
          stop.flags |= kStopHasNotes;
          auto& trains = requestTrains[s.station];
          if (trains.empty() || trains.back() != index) trains.push_back(index);
        }
        train.stops.push_back(stop);
      }
      // Tried before the train is appended, since the size of model.trains is the number it will
      // have.
      if (!Storable(train, trip)) continue;
      model.trains.push_back(std::move(train));
      // Trip ids and day shifts grow together with the trains, so entry n in each describes train
      // n.
      result_.trip_ids.push_back(trip.id);
      result_.trip_day_shift.push_back(shift[t]);
    }
    if (model.trains.size() >= (1u << 24))
      FailAt("trips.txt", 0, "more trips than the format can hold");

    // Stops on request: one note per station and run of consecutive trains.
    for (auto const& [station, trains] : requestTrains) {
      // The trains 4, 5, 6 and 9 give two notes, one for 4 to 6 and one for 9 with last_train -1.
      // This relies on the indices being in ascending order, which the loop above provides.
      for (size_t i = 0; i < trains.size();) {
        size_t j = i;
        while (j + 1 < trains.size() && trains[j + 1] == trains[j] + 1) ++j;
        writer::StationRemark note;
        note.train = trains[i];
        note.last_train = j > i ? trains[j] : -1;
        note.station = station;
        note.code = kRequestCode;
        note.text = {kRequestText};
        model.station_remarks.push_back(std::move(note));
        i = j + 1;
      }
    }

    // Trains already hold route and agency indices as their line and owner, so both lists must be
    // filled in just this order and without gaps.
    for (Route const& r : routes_) model.lines.push_back({r.line_text});
    for (std::string const& a : agencyNames_) model.owners.push_back({a});
  }

  // The file's stop words count days from the first departure and can say
  // only so much: a trip they cannot carry is left out, named at its stop.
  bool Storable(writer::Train const& train, TripRow const& trip) {
    // A trial run: the train is encoded only to see whether the writer raises ModelError, and the
    // encoded form is thrown away. Other exceptions pass through.
    writer::StopContext context{result_.model.kind, result_.model.stations.size(), {}};
    try {
      writer::EncodeTrain(train, result_.model.trains.size(), context);
    } catch (writer::ModelError const& e) {
      std::string why = e.what();
      // The first stop's line stands in when the message names no stop.
      size_t line = trip.stops.front().line;
      // "train N: stop K: why"
      size_t colon = why.find(": ");
      // From "train 12: stop 3: why" this leaves "stop 3: why". The next step reads the 3 after
      // the five characters of "stop ", takes line and name from that stop, and keeps only "why".
      // A message of another shape is passed on whole, so a change of the writer's wording costs
      // detail but does not fail.
      if (colon != std::string::npos) why = why.substr(colon + 2);
      std::string at;
      if (why.rfind("stop ", 0) == 0) {
        size_t end = why.find(": ");
        int k = 0;
        if (end != std::string::npos && ParseInt(std::string_view(why).substr(5, end - 5), &k) &&
            k >= 0 && static_cast<size_t>(k) < trip.stops.size()) {
          line = trip.stops[k].line;
          at = "at " + StopName(trip.stops[k]) + ": ";
          why = why.substr(end + 2);
        }
      }
      // The writer says which limit: a hop of more than twelve hours, or a
      // run past the days its words can count.
      std::string reason = why.find("too long after the previous stop") != std::string::npos
                               ? "more than 12 hours between two stops"
                               : "runs too long for the format";
      // The reason is chosen by a phrase in the writer's message, so the two must be changed
      // together; otherwise long hops are counted under the other reason.
      LeaveOut(reason, line, trip, at + why);
      return false;
    }
    return true;
  }

  // ---- transfers.txt ----

  // The stations a transfer's stop id stands for: the stop, or the stops of
  // a parent station.
  std::vector<uint16_t> StationsOf(CsvReader const& csv, std::string const& id) {
    // An unknown id ends the import. A known place without stops of its own, such as an entrance
    // or a station without children, gives an empty list, and the transfer then has no effect.
    auto it = stopIds_.find(id);
    if (it == stopIds_.end()) csv.Fail("unknown stop " + Quote(id));
    if (it->second >= 0) return {static_cast<uint16_t>(it->second)};
    auto children = childrenOf_.find(id);
    return children == childrenOf_.end() ? std::vector<uint16_t>{} : children->second;
  }

  void ReadTransfers() {
    std::optional<std::string> text = Read("transfers.txt", false);
    if (!text) return;
    CsvReader csv(*text, "transfers.txt");
    int from = csv.Require("from_stop_id"), to = csv.Require("to_stop_id");
    int type = csv.Column("transfer_type"), time = csv.Column("min_transfer_time");
    int specific[] = {csv.Column("from_trip_id"), csv.Column("to_trip_id"),
                      csv.Column("from_route_id"), csv.Column("to_route_id")};
    // Pairs are directed: a transfer from A to B does not stand in the way of one from B to A.
    std::map<std::pair<uint16_t, uint16_t>, bool> seen;
    auto& model = result_.model;
    while (csv.Next()) {
      int transferType = 0;
      if (!csv.Field(type).empty() &&
          (!ParseInt(csv.Field(type), &transferType) || transferType < 0 || transferType > 5)) {
        csv.Fail("transfer_type " + Quote(csv.Field(type)) + " is not 0 to 5");
      }
      // Resolved before the row can be skipped, so an unknown stop is an error even in a transfer
      // that would be left out.
      std::vector<uint16_t> fromStations = StationsOf(csv, std::string(csv.Field(from)));
      std::vector<uint16_t> toStations = StationsOf(csv, std::string(csv.Field(to)));
      // The model's transfers lie between stations, so a row tied to a trip or route, or one of
      // type 4 or 5, is not applied. Taking it for the stations in general would change other
      // connections too.
      if (std::any_of(std::begin(specific), std::end(specific),
                      [&](int c) { return !csv.Field(c).empty(); }) ||
          transferType >= 4) {
        Warn("trip transfer", csv, "a transfer between particular trips or routes (left out)");
        continue;
      }
      int seconds = -1;
      if (!csv.Field(time).empty() && (!ParseInt(csv.Field(time), &seconds) || seconds < 0)) {
        csv.Fail("min_transfer_time " + Quote(csv.Field(time)) + " is not a number of seconds");
      }
      if (transferType == 2 && seconds < 0) {
        Warn("transfer time", csv, "transfer_type 2 without min_transfer_time (taken as 0)");
      }
      // In 64 bits: a time near INT_MAX must not overflow on its way to
      // minutes, and the warning says the time the feed gives.
      const int64_t wanted = seconds < 0 ? 0 : (int64_t{seconds} + 59) / 60;
      // Rounded up to whole minutes, so that a rider is not promised too little time: 90 seconds
      // become 2. The limit of 127 is what an int8_t holds, so 7620 seconds still fit and 7621 are
      // cut.
      int minutes = static_cast<int>(std::min<int64_t>(wanted, 127));
      if (wanted > 127)
        Warn("long transfer", csv,
             "a transfer of " + std::to_string(wanted) + " minutes (cut to 127)");
      if (transferType == 3) minutes = -1;  // a link switched off: no change there
      // A parent station on either side means each combination: two stops to three stops make six
      // transfers, all with the same time.
      for (uint16_t a : fromStations) {
        for (uint16_t b : toStations) {
          // A stop paired with itself needs no transfer; a given time replaces the default change
          // time set in ReadStops. For a station listed to itself this applies to each of its
          // stops, while the other pairs become transfers.
          if (a == b) {
            // The minimal change time at one stop.
            if (seconds >= 0 && transferType != 3)
              model.stations[a].change_time = static_cast<int16_t>(minutes);
            continue;
          }
          if (!seen.emplace(std::make_pair(a, b), true).second) {
            Warn("repeated transfer", csv, "a second transfer between the same stops (left out)");
            continue;
          }
          if (model.transfers.size() == kMaxTransfers) csv.Fail("more than 32767 transfers");
          model.transfers.push_back({a, b, static_cast<int8_t>(minutes), {}});
        }
      }
    }
  }

  // ---- places and header ----

  // Stops of one parent station, and stops of one name, are one place. The
  // places are stored in name order, the kernel's order of a list of stops
  // (its searches merge and look up the lists of timetables in that order),
  // whatever order the feed gives its stops in.
  void BuildPlaces() {
    writer::VirtList list;
    list.type = 2;
    list.name = {"Zastávky"};
    // Places are found by name alone, so two parent stations of one name, or a parent and a lone
    // stop of its name, end up together.
    std::unordered_map<std::string, size_t> itemOf;
    for (size_t s = 0; s < groupOf_.size(); ++s) {
      auto [it, added] = itemOf.emplace(groupOf_[s], list.items.size());
      if (added) {
        writer::VirtListItem item;
        item.name = {groupOf_[s]};
        list.items.push_back(std::move(item));
      }
      list.items[it->second].stations.push_back(static_cast<uint16_t>(s));
    }
    // Compared as the kernel compares them: in the file's code page.
    std::vector<std::string> texts;
    texts.reserve(list.items.size());
    for (writer::VirtListItem const& item : list.items)
      texts.push_back(writer::ToCp1250(item.name[0], "stop name"));
    // Indices are sorted and not the items, because the comparison reads texts, which stands in
    // the original order of the items. The items are moved into place in one go afterwards.
    std::vector<size_t> order(list.items.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return CompareStructured(texts[a], texts[b]) < 0; });
    std::vector<writer::VirtListItem> sorted;
    sorted.reserve(order.size());
    for (size_t i : order) sorted.push_back(std::move(list.items[i]));
    list.items = std::move(sorted);
    if (!list.items.empty()) result_.model.virtual_lists.push_back(std::move(list));
  }

  // Reads only the options and agency names, which Fit has already brought into valid UTF-8 that
  // Windows-1250 can hold.
  void BuildHeader() {
    auto& model = result_.model;
    model.id = options_.id;
    model.area = options_.area;
    model.languages = "C";
    std::string name;
    for (std::string const& a : agencyNames_) name += (name.empty() ? "" : ", ") + a;
    model.names = {name};
    // The description block holds 99 characters (Windows-1250 bytes).
    std::string description;
    size_t characters = 0;
    for (size_t i = 0; i < name.size() && characters < 99; ++characters) {
      size_t length = 1;
      uint8_t b = static_cast<uint8_t>(name[i]);
      // The lead byte tells how many bytes the character has, so the cut never falls inside one:
      // "Č" is two bytes here but counts once. The names are valid UTF-8, so the length does not
      // reach past the end.
      if (b >= 0xF0)
        length = 4;
      else if (b >= 0xE0)
        length = 3;
      else if (b >= 0xC0)
        length = 2;
      description.append(name, i, length);
      i += length;
    }
    model.description = description;
    // The field is unsigned, so a negative default becomes 0 and does not wrap to a huge value.
    model.search.min_change_time =
        static_cast<uint32_t>(std::max<int16_t>(0, options_.default_change_time));
  }

  FeedFiles& feed_;
  ImportOptions options_;
  ImportResult result_;
  std::vector<std::optional<writer::GisVertex>> points_;  // per station
  // Kind of warning to its index in result_.warnings.
  std::map<std::string, size_t> warningIndex_;
  std::string lastPhase_;
  int lastPercent_ = -1;

  std::vector<std::string> agencyNames_;
  std::unordered_map<std::string, int> agencyIndex_;
  // Stop id to station index; a stop of another location type maps to
  // -1 - its type.
  std::unordered_map<std::string, int> stopIds_;
  std::vector<std::string> groupOf_;  // per station the name of its place
  // Parent station id to the indices of its stops; a parent without stops has no entry.
  std::unordered_map<std::string, std::vector<uint16_t>> childrenOf_;
  std::vector<Route> routes_;
  std::unordered_map<std::string, int> routeIndex_;
  // In the order their ids were first met, first in calendar.txt and then in calendar_dates.txt.
  std::vector<Service> services_;
  std::unordered_map<std::string, int> serviceIndex_;
  std::vector<TripRow> trips_;
  std::unordered_map<std::string, int> tripIndex_;
};

}  // namespace

// One pair per reason with the number of trips it cost. Warnings about things that were kept or
// mended have an empty reason and are passed over.
std::vector<std::pair<std::string, size_t>> ImportResult::LeftOut() const {
  std::vector<std::pair<std::string, size_t>> out;
  for (Warning const& w : warnings) {
    if (!w.left_out.empty()) out.push_back({w.left_out, w.count});
  }
  return out;
}

// Counts single occurrences, so it can be far larger than the number of entries in warnings.
size_t ImportResult::WarningCount() const {
  size_t n = 0;
  for (Warning const& w : warnings) n += w.count;
  return n;
}

ImportResult ImportFeed(FeedFiles& feed, ImportOptions const& options) {
  return Importer(feed, options).Run();
}

ImportResult ImportFeed(std::string const& path, ImportOptions const& options) {
  // The opened feed lives until the import has returned, as the importer only refers to it.
  std::unique_ptr<FeedFiles> feed = OpenFeed(path, options.archive_limits);
  return ImportFeed(*feed, options);
}

}  // namespace qo::gtfs
