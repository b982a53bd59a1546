/*
 * Compiles the fare statements into the FareModel of the first fare extension, which must
 * therefore stand before them in the source. Currencies and tables are declared under an id that
 * stands for their position in the model, and rules and prices store these positions. The lists
 * may thus only grow at the end: removing or reordering entries would change what the rules refer
 * to. Amounts are read by Money and open or closed intervals by Range, while stations are stored
 * by key.
 */
#include "qobuild/source_compiler.h"

#include <algorithm>
#include <cstdlib>

#include "format/fare_layout.h"

namespace qo::textsource {

// The fare file the fare statements describe: the first 'extension fares'.
writer::FareModel& Compiler::Fares(int line) {
  // The result refers into out_.extensions, so do not hold it across AddExtension, which adds to
  // that container. Fare extensions after the first get nothing from these statements.
  for (ExtensionFile& e : out_.extensions)
    if (e.model.type == writer::ExtensionType::kFares) return e.model.fares;
  Fail(line, "fare statements need an 'extension fares NAME' line before them");
  // Fail reports the error; the throw only ensures that no path runs off the end of a function
  // that must return a reference.
  throw SourceError("unreachable");
}

// "12", "12.5" or "12.50" units of money as hundredths.
int32_t Compiler::Money(int line, std::string const& s) const {
  // The sign is taken off first and put back on the finished sum, so -0.05 becomes -5 although its
  // whole part is 0.
  bool negative = !s.empty() && s[0] == '-';
  std::string body = negative ? s.substr(1) : s;
  size_t dot = body.find('.');
  std::string whole = body.substr(0, dot);
  std::string frac = dot == std::string::npos ? "" : body.substr(dot + 1);
  // Seven digits before the point keep the result in range: the largest amount, 9999999.99, is
  // 999999999 hundredths.
  if (!IsDigits(whole) || whole.size() > 7 || frac.size() > 2 ||
      (dot != std::string::npos && !IsDigits(frac)))
    Fail(line, "an amount is written in units with at most two decimals (12.50), not '" + s + "'");
  while (frac.size() < 2) frac.push_back('0');
  // "12.5" has its fraction padded to "50", giving 12 * 100 + 50 = 1250; unpadded it would come
  // out as 12.05.
  int32_t v = std::atoi(whole.c_str()) * 100 + std::atoi(frac.c_str());
  return negative ? -v : v;
}

// "LO-HI" (either side may be empty: open) as two i16.
void Compiler::Range(int line, std::string const& s, int16_t* lo, int16_t* hi) const {
  size_t dash = s.find('-');
  // A single number sets both ends, so 5 means 5 to 5, while "5-" gives 5 and -1, and "-5" gives
  // -1 and 5. A leading dash marks an open side, so a negative bound cannot be written.
  if (dash == std::string::npos) {
    *lo = *hi = static_cast<int16_t>(Integer(line, s, "range", 0, 0x7FFF));
    return;
  }
  std::string a = s.substr(0, dash), b = s.substr(dash + 1);
  *lo = a.empty() ? int16_t{-1} : static_cast<int16_t>(Integer(line, a, "range", 0, 0x7FFF));
  *hi = b.empty() ? int16_t{-1} : static_cast<int16_t>(Integer(line, b, "range", 0, 0x7FFF));
}

void Compiler::FaresStatement(Args& a) {
  int line = a.line();
  writer::FareModel& f = Fares(line);
  static const std::map<std::string, uint8_t> flags = {
      {"force-join", kFareFlagForceJoin}, {"fill-zones", kFareFlagFillZones},
      {"through", kFareFlagThrough},      {"no-links", kFareFlagNoLinks},
      {"split", kFareFlagSplit},          {"second-price", kFareFlagTwoVariants}};
  while (a.More()) {
    std::string word = a.Word("fare option");
    auto it = flags.find(word);
    if (it == flags.end())
      Fail(line, "unknown fare option " + word +
                     " (force-join, fill-zones, through, no-links, split, second-price)");
    // Bits are added to those already set, so a second fares line extends the flags, whereas basis
    // and languages replace the earlier value.
    f.flags |= it->second;
  }
  if (auto v = a.Option("basis")) {
    static const std::map<std::string, uint8_t> bases = {
        {"earlier", 0}, {"today", 1}, {"travel", 2}};
    auto it = bases.find(*v);
    if (it == bases.end()) Fail(line, "basis is earlier, today or travel");
    f.date_basis = it->second;
  }
  if (auto v = a.Option("languages")) {
    if (v->empty() || v->size() > 8) Fail(line, "one to eight fare language letters");
    f.languages = *v;
  }
}

void Compiler::CurrencyStatement(Args& a) {
  int line = a.line();
  writer::FareModel& f = Fares(line);
  std::string id = a.Word("currency id");
  writer::FareCurrency c;
  if (auto v = a.Option("rate")) {
    char* end = nullptr;
    c.rate = std::strtod(v->c_str(), &end);
    // Refuses a value without a number at its start, one with anything after the number, and zero
    // or less; the form !(rate > 0) also catches a NaN.
    if (end == v->c_str() || *end || !(c.rate > 0)) Fail(line, "a rate is a positive number");
  }
  if (auto v = a.Option("divide")) c.divide = *v == "yes";
  if (auto v = a.Option("rounding")) {
    static const std::map<std::string, uint8_t> modes = {{"units", 0}, {"tens", 1}, {"cents", 2}};
    auto it = modes.find(*v);
    if (it == modes.end()) Fail(line, "rounding is units, tens or cents");
    c.rounding = it->second;
  }
  if (auto v = a.Option("mark"))
    c.mark = static_cast<uint8_t>(Integer(line, *v, "total mark", 0, 255));
  c.format_cents = OneText(a, "format with hundredths");
  c.format_whole = a.More() ? OneText(a, "format without hundredths") : c.format_cents;
  // The size before the push is the index the currency is about to get, so the declaration must
  // come before push_back.
  Declare(line, currencies_, id, static_cast<int>(f.currencies.size()), "currency");
  f.currencies.push_back(std::move(c));
}

// "fare-zone STATION ZONE...": the zones a station lies in.
void Compiler::FareZoneStatement(Args& a) {
  int line = a.line();
  int32_t key = model().stations[Station(line, a.Next("station"))].key;
  if (!a.More()) Fail(line, "missing zones");
  while (a.More()) {
    int16_t zone = static_cast<int16_t>(Integer(line, a.Word("zone"), "zone", 0, 0x7FFF));
    // One entry per zone: a station in zones 3 and 4 gets two entries with the same key.
    Fares(line).station_zones.push_back({.key = key, .zone = zone});
  }
}

// "fare-transfer|fare-border STATION STATION KILOMETRES"
void Compiler::FareDistanceStatement(Args& a, bool transfer) {
  int line = a.line();
  int32_t first = model().stations[Station(line, a.Next("station"))].key;
  int32_t second = model().stations[Station(line, a.Next("station"))].key;
  int32_t metres = Kilometres(line, a.Word("kilometres"));
  (transfer ? Fares(line).transfers : Fares(line).borders).push_back({first, second, metres});
}

// "fare-category N TYPE...": the fare category of the trains of those types.
void Compiler::FareCategoryStatement(Args& a) {
  int line = a.line();
  int category = static_cast<int>(Integer(line, a.Word("category"), "fare category", 0, 31));
  if (!a.More()) Fail(line, "missing train types");
  while (a.More())
    fareCategories_[Named(line, types_, a.Word("train type"), "train type")] = category;
  // Called for its check alone: the categories are kept in the compiler, not in the fare model,
  // but the statement still needs a fare extension.
  Fares(line);
}

// Builds one table from its indented lines. Zone-pair kinds take 'zone' lines, which give names or
// station ranges, and 'prices' lines, whose amounts run on in one list from line to line. The
// other kinds take a threshold and one or two prices per line. The table joins the model only
// after its whole body has been read.
void Compiler::FareTableStatement(Statement const& s) {
  int line = s.head.number;
  writer::FareModel& f = Fares(line);
  Args a(*this, s.head, "table");
  std::string id = a.Word("table id");
  static const std::map<std::string, uint8_t> kinds = {{"distance", kTableDistance},
                                                       {"duration", kTableDuration},
                                                       {"stops", kTableStops},
                                                       {"zones", kTableZones},
                                                       {"zone-price", kTableZonePrice},
                                                       {"zone-number", kTableZoneNumber},
                                                       {"zone-measure", kTableZonePairMeasure}};
  std::string kind = a.Word("table kind");
  auto it = kinds.find(kind);
  if (it == kinds.end())
    Fail(line,
         "a table is distance, duration, stops, zones, zone-price, zone-number or zone-measure");
  writer::FareTable t;
  t.kind = it->second;
  if (auto v = a.Option("base"))
    t.base = static_cast<int32_t>(Integer(line, *v, "base", -100000, 100000));
  if (auto v = a.Option("formats")) {
    CheckText(line, *v, "measure formats");
    t.formats = *v;
  }
  a.Finish();
  bool zonePair = IsZonePairTable(t.kind);
  std::vector<int32_t> seconds;  // per threshold its second price
  bool withSecond = false;
  for (Line const& b : s.body) {
    Args p(*this, b, "table", 0);
    if (zonePair) {
      std::string k = p.Word("'zone' or 'prices'");
      if (k == "zone") {
        if (p.NextIsText()) {
          t.zone_names = true;
          t.zone_names_list.push_back(OneText(p, "zone name"));
        } else {
          int32_t first = model().stations[Station(b.number, p.Next("first station"))].key;
          int32_t last = first;
          if (p.More()) last = model().stations[Station(b.number, p.Next("last station"))].key;
          // The two stations may come in either order, as the range is stored from the lower key
          // to the higher; a single station gives a range of one key.
          t.zone_ranges.push_back({std::min(first, last), std::max(first, last)});
        }
      } else if (k == "prices") {
        while (p.More()) t.values.push_back(Money(b.number, p.Word("price")));
      } else {
        Fail(b.number, "a zone-pair table takes 'zone' and 'prices' lines");
      }
    } else {
      std::string upto = p.Word("threshold");
      t.thresholds.push_back(
          t.kind == kTableDistance
              ? Kilometres(b.number, upto)
              : static_cast<int32_t>(Integer(b.number, upto, "threshold", 0, INT32_MAX)));
      t.values.push_back(Money(b.number, p.Word("price")));
      // This must look before the second price is consumed. A line without one repeats its first
      // price, so that seconds stays as long as t.values.
      withSecond |= p.More();
      seconds.push_back(p.More() ? Money(b.number, p.Word("second price")) : t.values.back());
    }
    p.Finish();
  }
  // One second price anywhere turns the whole table into pairs: the lines "10 12 9" and "20 20"
  // give 1200, 900, 2000, 2000. With none, the table keeps one value per threshold.
  if (withSecond) {
    std::vector<int32_t> pairs;
    for (size_t i = 0; i < t.values.size(); ++i) {
      pairs.push_back(t.values[i]);
      pairs.push_back(seconds[i]);
    }
    t.values = pairs;
  }
  Declare(line, fareTables_, id, static_cast<int>(f.tables.size()), "fare table");
  f.tables.push_back(std::move(t));
}

// Reads the price options shared by a rule's head and its 'price' lines. The flag any is set by
// table, zone-table and fixed, since a base amount or a zone range alone makes no price. It is not
// cleared here, so the caller must start it at false.
void Compiler::FarePrice(Args& a, writer::FarePrice& p, bool* any) {
  int line = a.line();
  if (auto v = a.Option("table")) {
    p.table = static_cast<int16_t>(Named(line, fareTables_, *v, "fare table"));
    *any = true;
  }
  if (auto v = a.Option("zone-table")) {
    p.zone_table = static_cast<int16_t>(Named(line, fareTables_, *v, "fare table"));
    *any = true;
  }
  if (auto v = a.Option("for-zones")) Range(line, *v, &p.zone_lo, &p.zone_hi);
  if (auto v = a.Option("base")) p.base = Money(line, *v);
  if (auto v = a.Option("fixed")) {
    std::vector<std::string> parts = Split(*v);
    if (parts.size() > 2) Fail(line, "fixed takes one or two amounts");
    p.fixed[0] = Money(line, parts[0]);
    // A single amount fills both places: fixed=30 gives 3000 and 3000.
    p.fixed[1] = parts.size() > 1 ? Money(line, parts[1]) : p.fixed[0];
    *any = true;
  }
}

std::vector<int32_t> Compiler::StationKeys(int line, std::string const& list) {
  std::vector<int32_t> keys;
  // Each id is wrapped as a plain word token because Station takes a token, as it would come from
  // a line.
  for (std::string const& id : Split(list))
    keys.push_back(model().stations[Station(line, Token{Token::Kind::kWord, id, {}, false})].key);
  return keys;
}

// Reads one rule: the options of the head line set its conditions and may give a first price, and
// each indented line adds one more, in source order. Conditions left out keep the defaults of
// FareRule, but a currency and at least one price are required.
void Compiler::FareRuleStatement(Statement const& s) {
  int line = s.head.number;
  writer::FareModel& f = Fares(line);
  Args a(*this, s.head, "rule");
  writer::FareRule r;
  r.names = a.Texts("rule name", true);
  if (auto v = a.Option("currency"))
    r.currency = static_cast<int16_t>(Named(line, currencies_, *v, "currency"));
  else
    Fail(line, "a rule names its currency (currency=ID)");
  if (auto v = a.Option("measure"))
    r.measure_table = static_cast<int16_t>(Named(line, fareTables_, *v, "fare table"));
  if (auto v = a.Option("category"))
    r.category = static_cast<uint8_t>(Integer(line, *v, "category", 0, 255));
  if (auto v = a.Option("days")) {
    static const std::map<std::string, uint8_t> rules = {
        {"working", 0}, {"holiday", 1}, {"not-working", 4}};
    auto it = rules.find(*v);
    if (it != rules.end()) {
      r.day_rule = it->second;
    } else {
      // Mo is bit 0 and Su bit 6, so Mo and We give 1 + 4 = 5. The mask is filled only together
      // with day_rule 2.
      static const char* days[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
      r.day_rule = 2;
      for (std::string const& d : Split(*v)) {
        int found = -1;
        for (int i = 0; i < 7; ++i)
          if (d == days[i]) found = i;
        if (found < 0) Fail(line, "days is working, holiday, not-working or week days (Mo,Tu,...)");
        r.weekdays |= static_cast<uint8_t>(1u << found);
      }
    }
  }
  if (auto v = a.Option("valid")) {
    // Dates are written with dots, so the first dash is the one between them.
    size_t dash = v->find('-');
    if (dash == std::string::npos) Fail(line, "valid is FIRST-LAST (dates)");
    r.valid_from = Date(line, v->substr(0, dash));
    r.valid_to = Date(line, v->substr(dash + 1));
  }
  if (auto v = a.Option("window")) {
    size_t dash = v->find('-');
    if (dash == std::string::npos) Fail(line, "window is FROM-TO (times)");
    r.window_start = static_cast<int16_t>(Time(line, v->substr(0, dash)));
    r.window_end = static_cast<int16_t>(Time(line, v->substr(dash + 1)));
  }
  if (auto v = a.Option("region")) {
    CheckText(line, *v, "region");
    r.region = *v;
  }
  if (auto v = a.Option("zones")) Range(line, *v, &r.zones[0], &r.zones[1]);
  if (auto v = a.Option("stops")) Range(line, *v, &r.stops[0], &r.stops[1]);
  if (auto v = a.Option("duration")) Range(line, *v, &r.duration[0], &r.duration[1]);
  if (auto v = a.Option("first")) r.first_stops = StationKeys(line, *v);
  if (auto v = a.Option("last")) r.last_stops = StationKeys(line, *v);
  if (auto v = a.Option("every")) r.all_stops = StationKeys(line, *v);
  if (auto v = a.Option("needs-zones"))
    for (std::string const& z : Split(*v))
      r.required_zones.push_back(static_cast<int16_t>(Integer(line, z, "zone", 0, 0x7FFF)));
  if (auto v = a.Option("flags")) {
    for (std::string const& word : Split(*v)) {
      if (word == "not-final")
        r.final = false;
      else if (word == "one-leg")
        r.several_legs = false;
      else if (word == "single-leg")
        r.single_leg = true;
      else if (word == "single-price")
        r.single_variant = true;
      else if (word == "either-end")
        r.either_end = true;
      else
        Fail(line, "rule flags are not-final, one-leg, single-leg, single-price, either-end");
    }
  }
  writer::FarePrice first;
  bool any = false;
  FarePrice(a, first, &any);
  if (any) r.prices.push_back(first);
  a.Finish();
  for (Line const& b : s.body) {
    Args p(*this, b, "price");
    // Reading tokens[0] needs no check, because SplitStatements drops lines without tokens.
    if (b.tokens[0].value != "price") Fail(b.number, "a rule takes only 'price' lines");
    writer::FarePrice entry;
    bool named = false;
    FarePrice(p, entry, &named);
    // A price is optional on the head line but required here, where the line has no other purpose.
    if (!named) Fail(b.number, "a price line names a table, a zone table or a fixed amount");
    r.prices.push_back(entry);
    p.Finish();
  }
  if (r.prices.empty())
    Fail(line, "a rule needs a price (table=, zone-table=, fixed= or 'price' lines)");
  f.rules.push_back(std::move(r));
}

}  // namespace qo::textsource
