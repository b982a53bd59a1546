/*
 * Turns the text lines of a QMap into the tables of one extension file: coordinate records that
 * carry arcs, polylines with their neighbours, and nodes with their edges. The body is read in
 * several passes. The first collects coordinates, points and ids; the coordinates are then sorted
 * and copied into the model, and only after that can QMapRecord search them, because it relies on
 * their order and returns positions in the table. The later passes read polylines and nodes again
 * and then arcs and edges, which refer to these tables by index.
 */
#include "qobuild/source_compiler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace qo::textsource {

// A coordinate in the QMap plane: a decimal number, "-742600" or
// "-742600.5".
double Compiler::QMapNumber(int line, std::string const& s, std::string const& role) const {
  // The sign is cut off only for the check; strtod below reads the whole word. Since both parts
  // must be digits, forms that strtod alone would accept, such as "1e5", "inf" or "+5", are
  // refused.
  std::string body = !s.empty() && s[0] == '-' ? s.substr(1) : s;
  size_t dot = body.find('.');
  std::string whole = body.substr(0, dot);
  std::string frac = dot == std::string::npos ? "" : body.substr(dot + 1);
  if (!IsDigits(whole) || whole.size() > 12 || (dot != std::string::npos && !IsDigits(frac)))
    Fail(line, role + " must be a number (-742600 or -742600.5), not '" + s + "'");
  return std::strtod(s.c_str(), nullptr);
}

writer::QMapPoint Compiler::QMapVertex(int line, std::string const& word) const {
  // The split is at the first comma, so in "1,2,3" the y part is "2,3", which QMapNumber refuses.
  size_t comma = word.find(',');
  if (comma == std::string::npos)
    Fail(line, "a point is written x,y (-742600,-1043300), not '" + word + "'");
  return {QMapNumber(line, word.substr(0, comma), "x"),
          QMapNumber(line, word.substr(comma + 1), "y")};
}

// The key of a place of the QMap: a station (id or key) or a key that a
// 'place' line declared.
int32_t Compiler::QMapKey(int line, std::string const& word,
                          std::set<int32_t> const& places) const {
  // Ten digits are enough for INT32_MAX, and atoll cannot overflow on them. A longer run of digits
  // goes on to the lookup by id.
  if (IsDigits(word) && word.size() <= 10) {
    int64_t key = std::atoll(word.c_str());
    if (stationKeys_.count(key) || places.count(static_cast<int32_t>(key)))
      return static_cast<int32_t>(key);
    Fail(line, "unknown station or place key " + word);
  }
  auto it = stationIds_.find(word);
  if (it == stationIds_.end()) Fail(line, "unknown station " + word);
  return model().stations[static_cast<size_t>(it->second)].key;
}

// "PHA" (the place's newest coordinate) or "PHA@1.6.2026" (its
// coordinate that holds on that day): the coordinate record's index.
int32_t Compiler::QMapRecord(int line, std::string const& word, std::set<int32_t> const& places,
                             std::vector<writer::QMapCoor> const& coors) const {
  size_t at = word.find('@');
  int32_t key = QMapKey(line, word.substr(0, at), places);
  // The records are sorted by key by now.
  auto first = std::lower_bound(coors.begin(), coors.end(), key,
                                [](writer::QMapCoor const& c, int32_t k) { return c.key < k; });
  // lower_bound gives the next larger key when this one is absent, so the key has to be compared
  // again.
  if (first == coors.end() || first->key != key)
    Fail(line, word.substr(0, at) + " has no coordinate");
  // The records of one key stand newest first, so the first of them is the newest.
  if (at == std::string::npos) return static_cast<int32_t>(first - coors.begin());
  uint16_t day = Date(line, word.substr(at + 1));
  // With records from days 300, 200 and 0, day 250 skips the first and takes the one from 200. The
  // walk must go from new to old, or the record from day 0 would match every day.
  for (auto c = first; c != coors.end() && c->key == key; ++c)
    if (c->valid_from <= day) return static_cast<int32_t>(c - coors.begin());
  Fail(line, word.substr(0, at) + " has no coordinate on " + word.substr(at + 1));
}

// The QMap extension: dated coordinates, arcs drawn over polylines and
// the path network. Ids and places may be used before the line that
// declares them, so the lines that declare run first.
void Compiler::QMapStatement(Statement const& s) {
  int line = s.head.number;
  if (qmapSet_) Fail(line, "a timetable has one QMap");
  qmapSet_ = true;
  Args a(*this, s.head, "qmap");
  ExtensionFile file = NewExtension(a, writer::ExtensionType::kQMap);
  writer::QMapModel& q = file.model.qmap;
  if (auto v = a.Option("version"))
    q.version = static_cast<uint16_t>(Integer(line, *v, "QMap version", 0, 1));
  file.model.qmap_version = q.version;
  a.Finish();

  struct Pending {
    Line const* line;
    int32_t key;
    uint16_t from;
    writer::QMapPoint at;
  };
  std::vector<Pending> coors;
  // Each pair of key and first day may occur once, so no two records compare equal in the sort
  // below and a lookup by day has one answer.
  std::set<std::pair<int32_t, uint16_t>> dated;
  std::set<int32_t> places;
  std::map<std::string, int> polylines, nodes;
  // For each polyline and node, the index of its line in s.body, in the order of q.polylines and
  // q.nodes. The later passes use it to read the same line again.
  std::vector<int> polylineLines, nodeLines;
  for (Line const& b : s.body) {
    std::string const& k = b.tokens[0].value;
    if (b.tokens[0].kind != Token::Kind::kWord)
      Fail(b.number, "a line of a QMap starts with a word");
    Args p(*this, b, k);
    if (k == "coor" || k == "place") {
      int32_t key = 0;
      if (k == "coor") {
        key = model().stations[Station(b.number, p.Next("station"))].key;
      } else {
        key =
            static_cast<int32_t>(Integer(b.number, p.Word("place key"), "place key", 1, INT32_MAX));
        if (stationKeys_.count(key))
          Fail(b.number, "key " + std::to_string(key) + " is a station's: give it by 'coor'");
        // A place may have several lines with different from= days; the set keeps its key once,
        // while placeLines_ gets an entry for each line.
        places.insert(key);
        placeLines_.push_back({b.number, key});
      }
      double x = QMapNumber(b.number, p.Word("x"), "x");
      double y = QMapNumber(b.number, p.Word("y"), "y");
      // A coordinate without from= starts on day 0 and so holds on any day before the next newer
      // record.
      uint16_t from = 0;
      if (auto v = p.Option("from")) from = Date(b.number, *v);
      if (!dated.insert({key, from}).second)
        Fail(b.number, "this place already has a coordinate from that day");
      coors.push_back({&b, key, from, {x, y}});
      p.Finish();
    } else if (k == "polyline") {
      // The id gets the index that the polyline will have, so it has to be declared before the
      // push below. The next= option waits for the later pass, when all polyline ids are known.
      Declare(b.number, polylines, p.Word("polyline id"), static_cast<int>(q.polylines.size()),
              "polyline");
      std::vector<writer::QMapPoint> points;
      while (p.More()) points.push_back(QMapVertex(b.number, p.Word("point")));
      if (points.size() < 2) Fail(b.number, "a polyline needs at least two points");
      q.polylines.push_back(std::move(points));
      polylineLines.push_back(static_cast<int>(&b - s.body.data()));
    } else if (k == "node") {
      if (q.version < 1) Fail(b.number, "the path network needs QMap version 1");
      Declare(b.number, nodes, p.Word("node id"), static_cast<int>(q.nodes.size()), "node");
      // The node is only a placeholder here: its at= can be resolved only once the coordinates are
      // sorted. Pushing it now fixes the index that edges will use.
      q.nodes.push_back({});
      nodeLines.push_back(static_cast<int>(&b - s.body.data()));
    } else if (k != "arc" && k != "edge") {
      Fail(b.number, "a QMap takes 'coor', 'place', 'polyline', 'arc', 'node' and 'edge' lines");
    }
  }
  // The kernel looks the records of a key up newest first.
  std::stable_sort(coors.begin(), coors.end(), [](Pending const& x, Pending const& y) {
    // Records (7, day 0), (5, day 100) and (5, day 300) come out as (5, 300), (5, 100), (7, 0).
    return x.key != y.key ? x.key < y.key : x.from > y.from;
  });
  // From here on q.coors keeps its order and size, because nodes and arcs store positions in it.
  for (Pending const& c : coors) q.coors.push_back({c.key, c.from, c.at, {}});

  auto named = [&](int l, std::map<std::string, int> const& table, std::string const& id,
                   char const* what) { return Named(l, table, id, what); };
  q.neighbours.resize(q.polylines.size());
  for (size_t i = 0; i < q.polylines.size(); ++i) {
    Line const& b = s.body[static_cast<size_t>(polylineLines[i])];
    Args p(*this, b, "polyline");
    // The id and the points were stored in the first pass; they are read past here so that Finish
    // finds no words left over.
    p.Word("polyline id");
    while (p.More()) p.Word("point");
    if (auto v = p.Option("next")) {
      size_t start = 0;
      // For next=a,b the first round takes "a" and sets start to 2, and the second finds no comma
      // and takes the rest, "b". A trailing comma leaves an empty id, which is looked up like the
      // others.
      while (start <= v->size()) {
        size_t comma = v->find(',', start);
        std::string id = v->substr(start, comma == std::string::npos ? comma : comma - start);
        q.neighbours[i].push_back(named(b.number, polylines, id, "polyline"));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    }
    p.Finish();
  }
  for (size_t i = 0; i < q.nodes.size(); ++i) {
    Line const& b = s.body[static_cast<size_t>(nodeLines[i])];
    Args p(*this, b, "node");
    p.Word("node id");
    writer::QMapNode& n = q.nodes[i];
    if (auto v = p.Option("at")) {
      // The node keeps both the index of the record and a copy of its point, because edge lengths
      // are worked out from n.at.
      n.coor = QMapRecord(b.number, *v, places, q.coors);
      n.at = q.coors[static_cast<size_t>(n.coor)].at;
    } else if (!p.More()) {
      Fail(b.number, "a node is written 'node ID X Y' (or 'node ID at=STATION')");
    }
    // Coordinates written after at= replace the copied point, while n.coor still names the record.
    if (p.More()) {
      n.at.x = QMapNumber(b.number, p.Word("x"), "x");
      n.at.y = QMapNumber(b.number, p.Word("y"), "y");
    }
    p.Finish();
  }
  for (Line const& b : s.body) {
    std::string const& k = b.tokens[0].value;
    Args p(*this, b, k);
    if (k == "arc") {
      // An arc is stored in the record of its first place and points to the record of the second
      // by index. Without "@DATE" both are the newest records, whatever the arc's own from= says.
      int32_t from = QMapRecord(b.number, p.Word("first place"), places, q.coors);
      writer::QMapArc arc;
      arc.target = QMapRecord(b.number, p.Word("second place"), places, q.coors);
      if (arc.target == from) Fail(b.number, "an arc joins two places");
      while (p.More())
        arc.polylines.push_back(named(b.number, polylines, p.Word("polyline"), "polyline"));
      if (auto v = p.Option("kind"))
        arc.kind = static_cast<int16_t>(Integer(b.number, *v, "arc kind", INT16_MIN, INT16_MAX));
      if (auto v = p.Option("from")) arc.valid_from = Date(b.number, *v);
      q.coors[static_cast<size_t>(from)].arcs.push_back(std::move(arc));
      p.Finish();
    } else if (k == "edge") {
      if (q.version < 1) Fail(b.number, "the path network needs QMap version 1");
      std::vector<int> chain;
      bool oneway = false;
      // The word 'oneway' may stand anywhere among the nodes and applies to the whole chain.
      while (p.More()) {
        std::string word = p.Word("node");
        if (word == "oneway") {
          oneway = true;
        } else {
          chain.push_back(named(b.number, nodes, word, "node"));
        }
      }
      if (chain.size() < 2) Fail(b.number, "an edge joins two nodes or more");
      std::optional<int32_t> length;
      if (auto v = p.Option("length")) {
        // One number cannot be shared out among the several edges of a longer chain.
        if (chain.size() != 2) Fail(b.number, "length= is for an edge between two nodes");
        length = static_cast<int32_t>(Integer(b.number, *v, "edge length", 0, INT32_MAX));
      }
      // Each pair of neighbours in the chain becomes an edge: "edge A B C" gives A-B and B-C, but
      // not A-C.
      for (size_t i = 0; i + 1 < chain.size(); ++i) {
        auto& na = q.nodes[static_cast<size_t>(chain[i])];
        auto& nb = q.nodes[static_cast<size_t>(chain[i + 1])];
        if (chain[i] == chain[i + 1]) Fail(b.number, "an edge joins two nodes");
        // Without a length the edge is as long as the straight line.
        const double straight = std::round(std::hypot(nb.at.x - na.at.x, nb.at.y - na.at.y));
        if (!length && straight > INT32_MAX) Fail(b.number, "an edge longer than 2147483647");
        const int32_t l = length.value_or(static_cast<int32_t>(straight));
        na.edges.push_back({chain[i + 1], l});
        // The way back is a separate entry at the other node, with the same length.
        if (!oneway) nb.edges.push_back({chain[i], l});
      }
      p.Finish();
    }
  }
  AddExtension(std::move(file));
}

}  // namespace qo::textsource
