/*
 * Reads stations and what is built on them: tracks, walks, pass-via lines, links to other
 * timetables and lists. StationStatement gives each station its index and enters it under both id
 * and key; the other statements turn names into that index through Station, which knows only
 * stations entered before the call. Arcs are likewise named by their position in the model, so
 * PassViaStatement finds only arcs that are already there. Statements with a body collect their
 * lines in a local record and add it to the model at the end.
 */
#include "qobuild/source_compiler.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "format/stored_bits.h"

namespace qo::textsource {

uint16_t Compiler::Station(int line, Token const& t) const {
  if (t.kind != Token::Kind::kWord)
    Fail(line, "a station is named by its id or key, not by a text");
  // Digits always mean a key and anything else an id. The two cannot be confused, because
  // StationStatement refuses an id made of digits.
  if (IsDigits(t.value)) {
    auto it = stationKeys_.find(std::atoll(t.value.c_str()));
    if (it == stationKeys_.end()) Fail(line, "unknown station key " + t.value);
    return it->second;
  }
  auto it = stationIds_.find(t.value);
  if (it == stationIds_.end()) Fail(line, "unknown station " + t.value);
  return it->second;
}

void Compiler::StationStatement(Statement const& s) {
  int line = s.head.number;
  Args a(*this, s.head, "station");
  std::string id = a.Word("station id");
  // Digits alone would be read as a key by Station, and a ':' would be taken by PatternStatement
  // for the start of an arc kind, as in "KOL:2".
  if (IsDigits(id) || id[0] == '-' || id.find(':') != std::string::npos) {
    Fail(line, "a station id starts with a letter and holds no ':' (" + id + ")");
  }
  if (IsTrainWord(id)) Fail(line, "'" + id + "' is a keyword of trains and cannot be a station id");
  writer::Station st;
  st.key = static_cast<int32_t>(Integer(line, a.Word("station key"), "station key", 1, INT32_MAX));
  st.name = a.Texts("station name", true);
  // A station stated without a type is a stop where travellers may get off.
  st.type = kStationStop;
  if (auto v = a.Option("type"))
    st.type = static_cast<uint16_t>(Integer(line, *v, "type", 0, 0xFFFF));
  if (auto v = a.Option("region"))
    st.region = static_cast<int16_t>(Named(line, regions_, *v, "region"));
  if (auto v = a.Option("change")) {
    st.change_time = static_cast<int16_t>(Integer(line, *v, "change time", 0, 0x7FFF));
  }
  if (auto v = a.Option("shift")) {
    st.time_shift = static_cast<int16_t>(Integer(line, *v, "time shift", -1440, 1440));
  }
  if (auto v = a.Option("remark")) {
    CheckText(line, *v, "station remark");
    st.remark = *v;
  }
  if (auto v = a.Option("merge")) {
    st.merge_key = static_cast<int32_t>(Integer(line, *v, "merge key", 1, INT32_MAX));
    mergeKeyLines_.push_back(line);
  }
  // Stations with the same codes share one index into the table of sets.
  if (auto v = a.Option("services")) st.service_set = SetOf(line, Split(*v));
  a.Finish();
  // Entries are in rising order of their last days, which the check below enforces; the list built
  // from them depends on it.
  std::vector<std::pair<int32_t, int16_t>> shifts;  // until day, shift; in source order
  for (Line const& b : s.body) {
    std::string const& k = b.tokens[0].value;
    Args p(*this, b, k);
    if (k == "remark") {
      // This replaces a remark= from the head line, and a later 'remark' line replaces an earlier
      // one.
      st.remark = OneText(p, "station remark");
    } else if (k == "shift") {
      // "shift MINUTES until DATE": the shift up to and including that day.
      int16_t minutes =
          static_cast<int16_t>(Integer(b.number, p.Word("minutes"), "time shift", -1440, 1440));
      if (p.Word("'until'") != "until") Fail(b.number, "write 'shift MINUTES until DATE'");
      int32_t until = Date(b.number, p.Word("last day"));
      if (!shifts.empty() && until <= shifts.back().first)
        Fail(b.number, "the shift lines of a station go by their last days, earliest first");
      shifts.push_back({until, minutes});
    } else {
      Fail(b.number, "a station takes only 'remark' and 'shift' lines");
    }
    p.Finish();
  }
  if (!shifts.empty()) {
    // The kernel scans a list from its end and takes the first entry that
    // still holds on the day; the first entry serves every later day.
    st.time_shift_list.push_back({INT32_MAX, st.time_shift});
    // Take shift=0 in the head, 60 until day 100 and 30 until day 200. The list becomes (max, 0),
    // (200, 30), (100, 60). Scanned from the end, day 100 gives 60, day 150 gives 30 and day 201
    // gives 0.
    for (auto it = shifts.rbegin(); it != shifts.rend(); ++it)
      st.time_shift_list.push_back({it->first, it->second});
  }
  // The index is taken before the push below, so it equals the station's place in the model. Both
  // lookup tables get this same number.
  uint16_t index = static_cast<uint16_t>(model().stations.size());
  Declare(line, stationIds_, id, index, "station");
  if (!stationKeys_.emplace(st.key, index).second) {
    Fail(line, "station key " + std::to_string(st.key) + " is given twice");
  }
  model().stations.push_back(std::move(st));
  // Runs parallel to model().stations: the entry at an index is the source line of the station
  // with that index.
  out_.station_lines.push_back(line);
}

void Compiler::TrackStatement(Statement const& s) {
  Args a(*this, s.head, "track");
  if (a.More()) OneText(a, "track name");  // for the reader of the source only
  a.Finish();
  // The stop above, with its kilometre mark; empty on the first line, which has nothing to be
  // joined to.
  std::optional<std::pair<uint16_t, int32_t>> previous;
  for (Line const& b : s.body) {
    // These lines have no keyword, so reading starts at word 0, the station itself.
    Args p(*this, b, "track", 0);
    uint16_t station = Station(b.number, p.Next("station"));
    int32_t at = Kilometres(b.number, p.Word("kilometre"));
    p.Finish();
    if (previous) {
      if (previous->first == station) Fail(b.number, "a track passes a station twice in a row");
      // Marks are positions along the track, so the length is their difference, and abs allows
      // marks that fall. Marks 10, 14 and 12 give arcs of 4 and 2, each in both directions.
      AddArc(previous->first, station, std::abs(at - previous->second), false);
    }
    previous = {station, at};
  }
  if (s.body.size() < 2) Fail(s.head.number, "a track needs at least two stations");
}

// Arcs have one direction, so a two-way connection is two entries, the way back right after the
// way there. Entries must keep their positions, since passVia_ refers to them by index.
void Compiler::AddArc(uint16_t from, uint16_t to, int32_t length, bool oneway) {
  model().arcs.push_back({from, to, length});
  if (!oneway) model().arcs.push_back({to, from, length});
}

void Compiler::WalkStatement(Args& a) {
  int line = a.line();
  writer::Transfer t;
  t.from = Station(line, a.Next("first station"));
  t.to = Station(line, a.Next("second station"));
  t.minutes = static_cast<int8_t>(Integer(line, a.Word("minutes"), "minutes", -128, 127));
  bool oneway = false;
  if (a.More()) {
    if (a.Word("option") != "oneway") Fail(line, "a walk ends with its minutes, or with 'oneway'");
    oneway = true;
  }
  if (auto v = a.Option("barrier-free")) {
    t.barrier_free_minutes =
        static_cast<int8_t>(Integer(line, *v, "barrier-free minutes", -128, 127));
  }
  model().transfers.push_back(t);
  // The way back is the same record with its ends swapped, so both minute values hold in both
  // directions.
  if (!oneway) {
    std::swap(t.from, t.to);
    model().transfers.push_back(t);
  }
}

// "pass-via STATION FROM>TO ...": the arcs that lead towards the station.
void Compiler::PassViaStatement(Args& a) {
  int line = a.line();
  uint16_t target = Station(line, a.Next("station"));
  std::vector<int32_t> arcs;
  while (a.More()) {
    std::string word = a.Word("arc FROM>TO");
    size_t gt = word.find('>');
    if (gt == std::string::npos) Fail(line, "an arc is written FROM>TO, not '" + word + "'");
    // Only the values are filled in; Station accepts nothing but words, so this relies on the
    // default kind of a Token.
    Token from, to;
    from.value = word.substr(0, gt);
    to.value = word.substr(gt + 1);
    uint16_t f = Station(line, from), t = Station(line, to);
    auto& all = model().arcs;
    // The direction counts: "A>B" does not match an arc from B to A. If several arcs join the same
    // pair, the first one is taken.
    auto it = std::find_if(all.begin(), all.end(),
                           [&](writer::Arc const& arc) { return arc.from == f && arc.to == t; });
    if (it == all.end()) Fail(line, "no arc leads from " + from.value + " to " + to.value);
    arcs.push_back(static_cast<int32_t>(it - all.begin()));
  }
  if (arcs.empty()) Fail(line, "'pass-via' needs arcs FROM>TO");
  // emplace does not overwrite, so a second line for the same station is refused instead of being
  // merged with the first.
  if (!passVia_.emplace(target, arcs).second) Fail(line, "the station has a pass-via line already");
}

void Compiler::LinkStatement(Statement const& s) {
  int line = s.head.number;
  Args a(*this, s.head, "link");
  writer::LinkRecord link;
  auto kind = a.Option("kind");
  if (!kind) Fail(line, "a link needs the kind of the other timetable (kind=rail, bus, city, air)");
  link.kind = TimetableKind(line, *kind, 0);
  if (auto v = a.Option("area"))
    link.area = static_cast<uint8_t>(Integer(line, *v, "area", 0, 255));
  a.Finish();
  for (Line const& b : s.body) {
    Args p(*this, b, "link", 0);
    writer::LinkEntry e;
    e.station = Station(b.number, p.Next("station"));
    // This key belongs to the other timetable, so only its range is checked and it is not looked
    // up among the stations here.
    e.other_key = static_cast<int32_t>(
        Integer(b.number, p.Word("key in the other timetable"), "key", 1, INT32_MAX));
    e.value = static_cast<uint8_t>(Integer(b.number, p.Word("minutes"), "minutes", 0, 255));
    p.Finish();
    link.entries.push_back(e);
  }
  if (link.entries.empty()) Fail(line, "a link needs lines 'STATION KEY MINUTES'");
  model().links.push_back(std::move(link));
  NeedVersion(line, 3, "a link");
}

void Compiler::ListStatement(Statement const& s) {
  int line = s.head.number;
  Args a(*this, s.head, "list");
  std::string id = a.Word("list id");
  writer::VirtList list;
  auto type = a.Option("type");
  if (!type) Fail(line, "a list needs its type (type=1 towns, type=2 stops, ...)");
  list.type = static_cast<uint32_t>(Integer(line, *type, "list type", 0, INT32_MAX));
  // The limit of 127 lets the kind pass unchanged into the signed byte of each item below. An
  // item's own kind= may also be negative.
  if (auto v = a.Option("kind"))
    list.default_kind = static_cast<uint8_t>(Integer(line, *v, "kind", 0, 127));
  list.name = a.Texts("list name", true);
  a.Finish();
  // Keys have to differ within one list only. Items without key= are not entered here, so any
  // number of them may occur.
  std::set<int32_t> keys;
  for (Line const& b : s.body) {
    Args p(*this, b, "item");
    if (b.tokens[0].value != "item") Fail(b.number, "a list takes only 'item' lines");
    writer::VirtListItem item;
    item.kind = static_cast<int8_t>(list.default_kind);
    if (auto v = p.Option("key")) {
      item.key = static_cast<int32_t>(Integer(b.number, *v, "item key", 1, INT32_MAX));
      if (!keys.insert(item.key).second)
        Fail(b.number, "item key " + *v + " is given twice in this list");
    }
    if (auto v = p.Option("kind"))
      item.kind = static_cast<int8_t>(Integer(b.number, *v, "kind", -128, 127));
    // The name comes before the stations. A text further on would reach Station, which refuses
    // texts.
    if (p.NextIsText()) item.name = p.Texts("item name", false);
    while (p.More()) item.stations.push_back(Station(b.number, p.Next("station")));
    p.Finish();
    if (item.stations.empty()) Fail(b.number, "an item needs at least one station");
    list.items.push_back(std::move(item));
  }
  if (list.items.empty()) Fail(line, "a list needs 'item' lines");
  Declare(line, lists_, id, static_cast<int>(model().virtual_lists.size()), "list");
  model().virtual_lists.push_back(std::move(list));
}

}  // namespace qo::textsource
