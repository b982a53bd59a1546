/*
 * Drives the compilation: Run sends each statement to its handler through Dispatch, in source
 * order, and Finish then settles what only the whole source can tell. Handlers write into the
 * model held in out_ and note ids, source lines and flags in members, by which later statements
 * find earlier declarations and refuse an order that would make earlier results wrong. Finish
 * fills in defaults, compares the noted version needs with the final format version and calls the
 * other finishing steps. Errors are thrown as SourceError, so the first one ends the run.
 */
#include "qobuild/source_compiler.h"

#include <algorithm>

#include "writer/model_text.h"

namespace qo::textsource {

namespace {

// The first n characters of a UTF-8 text.
std::string CutCharacters(std::string const& s, size_t n) {
  // Each round takes one lead byte and the continuation bytes (10xxxxxx) after it, so a character
  // is never split: n = 1 on a two-byte letter keeps both bytes, and a text shorter than n is
  // returned whole.
  size_t i = 0;
  for (size_t count = 0; i < s.size() && count < n; ++count) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return s.substr(0, i);
}

}  // namespace

CompiledSource Compiler::Run(std::string_view text) {
  for (Statement const& s : SplitStatements(text, out_.file_name)) Dispatch(s);
  Finish();
  // Moves the result out, so a Compiler serves one source.
  return std::move(out_);
}

void Compiler::Fail(int line, std::string const& why) const {
  throw SourceError(out_.file_name + ":" + std::to_string(line) + ": " + why);
}

// A text checked against Windows-1250 here, so that its fault has a line.
void Compiler::CheckText(int line, std::string const& text, std::string const& role) const {
  try {
    // Only the exception matters; the converted text is dropped, and the caller keeps its UTF-8
    // text.
    writer::ToCp1250(text, role);
  } catch (writer::ModelError const& e) {
    Fail(line, e.what());
  }
}

int Compiler::Named(int line, std::map<std::string, int> const& table, std::string const& name,
                    std::string const& what) const {
  auto it = table.find(name);
  if (it == table.end()) Fail(line, "unknown " + what + " " + name);
  return it->second;
}

void Compiler::NoBody(Statement const& s) {
  if (!s.body.empty()) {
    Fail(s.body.front().number, "'" + s.head.tokens[0].value + "' takes no indented lines");
  }
}

// The indented "long TEXTS" lines of a statement that takes no others; the
// last one gives the long text.
void Compiler::LongLines(Statement const& s, std::string const& what, std::string const& role,
                         LangText& texts) {
  for (Line const& b : s.body) {
    Args p(*this, b, b.tokens[0].value);
    if (b.tokens[0].value != "long") Fail(b.number, what + " takes only 'long' lines");
    texts = p.Texts(role, true);
    p.Finish();
  }
}

void Compiler::Declare(int line, std::map<std::string, int>& table, std::string const& name,
                       int index, std::string const& what) {
  // Throws before the caller appends its record, so the table and the list its index points into
  // keep step; the callers here pass the list's current size as index.
  if (!table.emplace(name, index).second) Fail(line, what + " " + name + " is declared twice");
}

void Compiler::Dispatch(Statement const& s) {
  Token const& key = s.head.tokens[0];
  int line = s.head.number;
  if (key.kind != Token::Kind::kWord)
    Fail(line,
         "a statement starts with a keyword such as station or train, not '" + key.value + "'");
  std::string const& k = key.value;
  // These handlers receive the whole statement with its indented lines and return, so the NoBody
  // and Finish calls below concern one-line statements only.
  if (k == "station") return StationStatement(s);
  if (k == "train") return TrainStatement(s);
  if (k == "calendar") return CalendarStatement(s);
  if (k == "list") return ListStatement(s);
  if (k == "track") return TrackStatement(s);
  if (k == "link") return LinkStatement(s);
  if (k == "traintype") return TrainTypeStatement(s);
  if (k == "physicaltype") return PhysicalTypeStatement(s);
  if (k == "service") return ServiceStatement(s);
  if (k == "day-types") return DayTypesStatement(s);
  if (k == "map") return MapStatement(s);
  if (k == "qmap") return QMapStatement(s);
  if (k == "pattern") return PatternStatement(s);
  if (k == "extension") return ExtensionStatement(s);
  if (k == "table") return FareTableStatement(s);
  if (k == "rule") return FareRuleStatement(s);
  NoBody(s);
  Args a(*this, s.head, k);
  if (k == "id") {
    model().id = static_cast<uint32_t>(Integer(line, a.Word("id"), "id", 0, UINT32_MAX));
  } else if (k == "version") {
    model().format_version =
        static_cast<uint32_t>(Integer(line, a.Word("version"), "version", 0, 23));
  } else if (k == "kind") {
    model().kind = TimetableKind(line, Lower(a.Word("kind")), 0);
  } else if (k == "area") {
    model().area = static_cast<uint8_t>(Integer(line, a.Word("area"), "area", 0, 255));
  } else if (k == "variant") {
    model().variant =
        static_cast<uint32_t>(Integer(line, a.Word("variant"), "variant", 0, UINT32_MAX));
  } else if (k == "languages") {
    // Words are joined, so 'C E' and 'CE' both declare two languages.
    std::string letters;
    while (a.More()) letters += a.Word("language letters");
    if (letters.empty()) Fail(line, "missing language letters");
    for (char c : letters) {
      if (c < 'A' || c > 'Z')
        Fail(line, "a language is one capital letter (C, E, G, S, P), not '" + letters + "'");
    }
    // Texts given per language were counted against the earlier number of languages; single texts
    // fit any number and do not block this.
    if (multiTexts_) Fail(line, "declare 'languages' before the first text given per language");
    model().languages = letters;
  } else if (k == "valid" || k == "data") {
    uint16_t from = Date(line, a.Word("first day"));
    uint16_t to = Date(line, a.Word("last day"));
    if (from > to) Fail(line, "the first day lies after the last day");
    if (k == "valid") {
      // A second 'valid' would shift the days under calendars already built; 'data' may be
      // repeated, the last one counting.
      if (validSet_) Fail(line, "'valid' is given twice");
      validSet_ = true;
      model().first_day = from;
      model().last_day = to;
    } else {
      dataSet_ = true;
      model().data_from = from;
      model().data_to = to;
    }
  } else if (k == "created") {
    createdSet_ = true;
    model().creation_date = Date(line, a.Word("date"));
  } else if (k == "name") {
    model().names = a.Texts("name", true);
    nameSet_ = true;
  } else if (k == "decoration") {
    model().decorations = a.Texts("decoration", true);
  } else if (k == "description") {
    model().descriptions = a.Texts("description", true);
  } else if (k == "code") {
    model().code = OneText(a, "code");
    // Measured in Windows-1250, one byte per character, so a letter of two bytes in UTF-8 counts
    // once.
    if (writer::ToCp1250(model().code, "code").size() > 8)
      Fail(line, "a code has at most 8 characters");
  } else if (k == "resource") {
    model().resource_name = OneText(a, "resource name");
  } else if (k == "summary") {
    model().description = OneText(a, "summary");
    summarySet_ = true;
    if (writer::ToCp1250(model().description, "summary").size() > 99) {
      Fail(line, "a summary has at most 99 characters");
    }
  } else if (k == "town-key") {
    model().town_key =
        static_cast<uint32_t>(Integer(line, a.Word("key"), "town key", 0, INT32_MAX));
    NeedVersion(line, 5, "a town key");
  } else if (k == "holidays") {
    // Calendars take over the holidays as they are read, so a later addition would be missing from
    // them.
    if (holidaysUsed_) Fail(line, "declare 'holidays' before the calendars that use them");
    if (!a.More()) Fail(line, "missing dates");
    while (a.More()) {
      std::string word = a.Word("date");
      // The set drops dates given twice, and its order makes days_off ascending in Finish.
      for (uint16_t day : DateSpan(line, word)) holidays_.insert(day);
    }
    NeedVersion(line, 3, "a list of holidays");
  } else if (k == "share-stop-patterns") {
    out_.options.share_stop_patterns = true;
  } else if (k == "search") {
    SearchStatement(a);
  } else if (k == "region") {
    std::string id = a.Word("region id");
    Declare(line, regions_, id, static_cast<int>(model().regions.size()), "region");
    model().regions.push_back(OneText(a, "region name"));
  } else if (k == "arc") {
    uint16_t from = Station(line, a.Next("first station"));
    uint16_t to = Station(line, a.Next("second station"));
    int32_t length = Kilometres(line, a.Word("length"));
    bool oneway = false;
    if (a.More()) {
      if (a.Word("option") != "oneway") Fail(line, "an arc ends with its length, or with 'oneway'");
      oneway = true;
    }
    AddArc(from, to, length, oneway);
  } else if (k == "walk") {
    WalkStatement(a);
  } else if (k == "line" || k == "owner") {
    std::string id = a.Word(k + " id");
    // table and texts must be chosen by the same test, since the index stored in one counts
    // entries of the other.
    auto& table = k == "line" ? lines_ : owners_;
    auto& texts = k == "line" ? model().lines : model().owners;
    Declare(line, table, id, static_cast<int>(texts.size()), k);
    texts.push_back(a.Texts(k + " text", true));
  } else if (k == "remark") {
    std::string id = a.Word("remark id");
    if (!remarks_.emplace(id, a.Texts("remark text", true)).second) {
      Fail(line, "remark " + id + " is declared twice");
    }
  } else if (k == "note") {
    NoteLine(a, -1, -1);
  } else if (k == "validity") {
    ValidityStatement(a);
  } else if (k == "service-filter") {
    ServiceFilterStatement(a);
  } else if (k == "service-types") {
    ServiceTypesStatement(a);
  } else if (k == "merge") {
    MergeStatement(a);
  } else if (k == "continuation") {
    ContinuationStatement(a);
  } else if (k == "pass-via") {
    PassViaStatement(a);
  } else if (k == "fares") {
    FaresStatement(a);
  } else if (k == "currency") {
    CurrencyStatement(a);
  } else if (k == "fare-zone") {
    FareZoneStatement(a);
  } else if (k == "fare-transfer" || k == "fare-border") {
    FareDistanceStatement(a, k == "fare-transfer");
  } else if (k == "fare-category") {
    FareCategoryStatement(a);
  } else {
    Fail(line, "unknown statement '" + k + "'");
  }
  // Handlers given a, such as SearchStatement and MergeStatement, leave the check for leftover
  // tokens to this call.
  a.Finish();
}

std::string Compiler::OneText(Args& a, std::string const& role) {
  // Next rather than Word: a bare word and a quoted text are both accepted.
  Token const& t = a.Next(role);
  CheckText(a.line(), t.value, role);
  return t.value;
}

void Compiler::NeedVersion(int line, uint32_t version, std::string const& what) {
  // Only noted, because 'version' may follow the statement that needs it; Finish compares.
  versionNeeds_.push_back({line, version, what});
}

void Compiler::SearchStatement(Args& a) {
  auto take = [&](char const* key, uint32_t& field) {
    // An absent option leaves the field's default in place.
    if (auto v = a.Option(key)) {
      field = static_cast<uint32_t>(Integer(a.line(), *v, key, 0, INT32_MAX));
    }
  };
  take("max-change", model().search.max_change_time);
  take("min-change", model().search.min_change_time);
  take("change-penalty", model().search.change_penalty);
  take("max-changes", model().search.max_changes);
}

// "merge kind=rail|bus|city|air|N [area=N]"
void Compiler::MergeStatement(Args& a) {
  int line = a.line();
  auto kind = a.Option("kind");
  if (!kind) Fail(line, "'merge' needs the kind of the timetable merged with (kind=rail, ...)");
  // The last argument is 1 where 'kind' passes 0, because FinishTrainData reads merge_kind 0 as no
  // 'merge' line given.
  model().merge_kind = TimetableKind(line, *kind, 1);
  if (auto v = a.Option("area"))
    model().merge_area = static_cast<uint8_t>(Integer(line, *v, "area", 0, 255));
  NeedVersion(line, 15, "a merge");
}

void Compiler::Finish() {
  auto& m = model();
  // What is missing altogether has no line to name.
  auto missing = [&](std::string const& why) { throw SourceError(out_.file_name + ": " + why); };
  if (!validSet_) missing("the source gives no validity ('valid FIRST LAST')");
  // The defaults derive from the first and last day, so they come after the check that 'valid' was
  // given.
  if (!dataSet_) {
    m.data_from = m.first_day;
    m.data_to = m.last_day;
  }
  if (!createdSet_) m.creation_date = m.first_day;
  if (!nameSet_) missing("the source gives no name ('name TEXT', or one text per language)");
  if (m.stations.empty()) missing("the source declares no station");
  for (auto const& need : versionNeeds_) {
    if (m.format_version < need.version) {
      Fail(need.line, need.what + " needs format version " + std::to_string(need.version) +
                          " or later (the source gives " + std::to_string(m.format_version) + ")");
    }
  }
  for (uint16_t d : holidays_) m.days_off.push_back(d);
  FinishValidity();
  FinishTrainData();
  FinishTowns();
  // A station declared after the QMap would take over a place's key.
  for (TownLine const& place : placeLines_) {
    if (stationKeys_.count(place.key))
      Fail(place.line, "key " + std::to_string(place.key) + " is a station's: give it by 'coor'");
  }
  // names[0] exists, because nameSet_ is set only after Texts has returned at least one text; the
  // cut keeps to the limit a 'summary' line has.
  if (!summarySet_) m.description = CutCharacters(m.names[0], 99);
  // Set this late because 'id' may come after the extension statements.
  for (ExtensionFile& e : out_.extensions) e.model.owner_id = static_cast<int32_t>(m.id);
  if (!fareCategories_.empty()) {
    writer::FareModel& f = Fares(0);
    // One entry per train, in the order of the trains; -1 marks a type without a fare category.
    for (writer::Train const& t : m.trains) {
      auto it = fareCategories_.find(t.type);
      f.train_categories.push_back(
          static_cast<int8_t>(it == fareCategories_.end() ? -1 : it->second));
    }
  }
}

void Compiler::FinishTrainData() {
  auto& m = model();
  if (!m.physical_types.empty()) {
    // Checked at the end, since a physical type declared after a train still obliges it;
    // train_lines runs parallel to trains.
    for (size_t t = 0; t < m.trains.size(); ++t) {
      if (m.trains[t].physical_type < 0)
        Fail(out_.train_lines[t],
             "the timetable has physical types: give this train one (physical=ID)");
    }
  }
  // A 'merge' line may follow the lines that use merge=, so the two are compared here and the
  // first such line is named.
  if (m.merge_kind == 0 && !mergeKeyLines_.empty())
    Fail(mergeKeyLines_.front(), "merge= needs a 'merge' line naming the merged timetable's kind");
  if (!passVia_.empty()) {
    // Every station gets an entry, empty where passVia_ holds nothing for it.
    m.pass_via.assign(m.stations.size(), {});
    for (auto const& [station, arcs] : passVia_) m.pass_via[station] = arcs;
  }
  if (!dayTypes_.empty()) {
    // A calendar below 0 means a daily train; such trains form one more class, numbered after the
    // last calendar.
    bool everyDay = std::any_of(m.trains.begin(), m.trains.end(),
                                [](writer::Train const& t) { return t.calendar < 0; });
    size_t classes = m.calendars.size() + (everyDay ? 1 : 0);
    // One bit per class, rounded up to whole bytes: 8 calendars and the daily class make 9 bits,
    // so 2 bytes, with the daily class in byte 1, bit 0. The 9 * 25 rows match the index made in
    // DayTypesStatement; rows the source does not give stay zero.
    m.day_type_windows.assign(9 * 25, std::vector<uint8_t>((classes + 7) / 8, 0));
    for (DayTypeSet const& set : dayTypes_) {
      for (int c : set.calendars) {
        // Without a daily train the class has no bit: with 8 calendars, number 8 would fall
        // outside the single byte.
        if (c < 0 && !everyDay) Fail(set.line, "no train runs daily, so 'daily' is no class here");
        size_t cls = c < 0 ? m.calendars.size() : static_cast<size_t>(c);
        m.day_type_windows[set.index][cls / 8] |= static_cast<uint8_t>(1u << (cls % 8));
      }
    }
  }
}

}  // namespace qo::textsource
