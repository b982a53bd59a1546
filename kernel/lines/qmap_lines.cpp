/*
 * Answers map queries about lines by joining the trains' stop patterns with station coordinates
 * and the arcs between stations. The rectangle queries walk the trains in table order, filter them
 * by mask, by InsideTest and by QMapRunning, and rely on the trains of a line standing next to
 * each other. FindQMapArc turns each pair of neighbouring stops into an arc, and DescribeArcLists
 * groups and chains the polylines behind given lists of arcs. The working arrays live in the
 * caller's scratch and are reset by the query that uses them, so one scratch must not serve two
 * queries at the same time.
 */
#include "lines/qmap_lines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "format/qmap_layout.h"
#include "lines/line_directions.h"
#include "map/qmap_coors.h"
#include "text/text_fold.h"

namespace qo {
namespace {

constexpr int32_t kArcKind = 4;
constexpr int32_t kArcValidFrom = 6;
constexpr uint8_t kNoStartFlag = 0x80;  // the pattern does not begin the line's course
constexpr uint8_t kNoEndFlag = 0x40;    // nor end it
// These six bits hold a continuation number, which the cover puts into the low byte of an arc
// kind; 0 means no continuation.
constexpr uint8_t kContinuationBits = 0x3F;
// Past this many entries a line's memory lists stop growing. Later patterns may then be worked
// through again, but the checks on the line's own lists still keep duplicates out.
constexpr size_t kLineMemory = 100;

int32_t PatternOf(TimetableRecord const& t, uint32_t train) {
  // PatternStops and InsideTest both reject -1, so callers can pass the result on untested.
  if (t.TrainStopPattern.empty()) return -1;
  return t.TrainStopPattern[static_cast<int32_t>(train)];
}

uint8_t PatternByteOf(TimetableRecord const& t, uint32_t train) {
  return t.TrainPatternByte.empty() ? 0 : t.TrainPatternByte[static_cast<int32_t>(train)];
}

// The pattern's stops are entries [*begin, *end) of the stop table.
bool PatternStops(TimetableRecord const& t, int32_t pattern, int32_t* begin, int32_t* end) {
  *begin = *end = 0;
  // The index has one entry more than there are patterns, as each pattern ends where the next
  // begins. On failure both bounds stay 0, so a loop over them does nothing.
  if (pattern < 0 || pattern + 1 >= t.StopPatternIndex.size()) return false;
  *begin = t.StopPatternIndex[pattern];
  *end = t.StopPatternIndex[pattern + 1];
  return true;
}

int32_t StopStation(TimetableRecord const& t, int32_t i) {
  return t.StopPatternStops.Field<uint16_t>(i, 0);
}
// The kind describes the arc arriving at stop i from stop i - 1, so it has to be read at the later
// stop of a pair.
int16_t StopKind(TimetableRecord const& t, int32_t i) {
  return t.StopPatternStops.Field<int16_t>(i, 2);
}

int32_t ArcTarget(QMapData const& q, int32_t arc) { return q.Arcs.Field<int32_t>(arc, 0); }
int16_t ArcKind(QMapData const& q, int32_t arc) { return q.Arcs.Field<int16_t>(arc, kArcKind); }
int32_t ArcFrom(QMapData const& q, int32_t arc) {
  return q.Arcs.Field<int32_t>(arc, kArcValidFrom);
}
int32_t CoorKey(QMapData const& q, int32_t r) { return q.Coors.Field<int32_t>(r, 0); }

// Which patterns have a station inside the rectangle, each pattern and
// each station tested once per query.
class InsideTest {
 public:
  // Binds the test to one rectangle and one date. The answers kept in the scratch are valid only
  // for these, so both arrays are set back to -1 each time.
  InsideTest(TimetableRecord const& t, QMapData const& q, QMapRect const& rect, int32_t date,
             QMapLinesScratch& scratch)
      : t_(t),
        q_(q),
        rect_(rect),
        date_(date),
        patterns_(&scratch.PatternInside),
        stations_(&scratch.StationInside) {
    // An empty index would give a count of -1, which the lower bound turns into no patterns.
    patterns_->assign(static_cast<size_t>(std::max(t.StopPatternIndex.size() - 1, 0)), -1);
    stations_->assign(t.StationCount, -1);
  }

  bool Inside(int32_t pattern) {
    if (pattern < 0 || static_cast<size_t>(pattern) >= patterns_->size()) return false;
    int8_t& state = (*patterns_)[static_cast<size_t>(pattern)];
    if (state < 0) {
      // This must come before the loop, which runs while the state is zero; the -1 of an untested
      // pattern would end it at once and count as inside.
      state = 0;
      int32_t begin, end;
      PatternStops(t_, pattern, &begin, &end);
      // One station inside is enough, so the remaining stops are not tested.
      for (int32_t i = begin; i < end && !state; ++i) state = StationInside(StopStation(t_, i));
    }
    return state != 0;
  }

 private:
  // The same three states per station let patterns that share stations share the coordinate
  // lookup. The station number must be below the timetable's station count.
  int8_t StationInside(int32_t station) {
    int8_t& state = (*stations_)[static_cast<size_t>(station)];
    if (state < 0) {
      double x, y;
      QMapCoor(q_, station, date_, &x, &y);
      state = rect_.Holds(x, y) ? 1 : 0;
    }
    return state;
  }

  TimetableRecord const& t_;
  QMapData const& q_;
  QMapRect rect_;
  int32_t date_;
  std::vector<int8_t>* patterns_;
  std::vector<int8_t>* stations_;
};

// Appends the stops [begin, end) of a pattern to a course.
void CourseOf(TimetableRecord const& t, QMapData const& q, int32_t begin, int32_t end, int32_t date,
              QMapCourse& out) {
  out.Clear();
  const auto n = static_cast<size_t>(end - begin);
  out.stations.reserve(n);
  out.x.reserve(n);
  out.y.reserve(n);
  out.arcs.reserve(n);
  for (int32_t i = begin; i < end; ++i) {
    const int32_t station = StopStation(t, i);
    double x, y;
    QMapCoor(q, station, date, &x, &y);
    out.stations.push_back(station);
    out.x.push_back(x);
    out.y.push_back(y);
    // The first stop has no arc leading to it within the course. A missing arc is stored as -1, so
    // that arcs[k] always joins stations[k] and stations[k + 1].
    if (i > begin)
      out.arcs.push_back(FindQMapArc(q, StopStation(t, i - 1), station, StopKind(t, i), date));
  }
}

template <class T>
bool Contains(std::vector<T> const& v, T const& value) {
  return std::find(v.begin(), v.end(), value) != v.end();
}

// The first record with `key`, -1 when none (the records are sorted by key).
int32_t FirstRecordOfKey(QMapData const& q, int32_t key) {
  // Narrows to the lowest index whose key is not below the wanted one, which is the first of
  // several records with equal keys.
  int32_t low = 0, high = q.Coors.size();
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    if (CoorKey(q, middle) < key) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  // When all keys are smaller, `low` equals the size, so the bound is tested before the record is
  // read.
  return low < q.Coors.size() && CoorKey(q, low) == key ? low : -1;
}

// Among the arcs of record r, the first of `kind` valid on the date whose
// target lies in key group `group`.
int32_t GroupArcOf(QMapData const& q, int32_t r, int16_t kind, int32_t date, int32_t group) {
  // A base point that was not found arrives here as -1, which spares the caller a test.
  if (r < 0) return -1;
  for (int32_t a = q.ArcIndex[r]; a < q.ArcIndex[r + 1]; ++a)
    if (ArcKind(q, a) == kind && ArcFrom(q, a) <= date &&
        CoorKey(q, ArcTarget(q, a)) / 10000 == group)
      return a;
  return -1;
}

// The arc that continues a line from its last station into the station
// group: first from the station's own point, then from the group's base
// point.
int32_t FindGroupArc(QMapData const& q, int32_t station, int16_t kind, int32_t date) {
  // StationCoor holds the record number plus one, so 0 becomes -1 here and means that the station
  // has no coordinate.
  const int32_t r = q.StationCoor[static_cast<size_t>(station)] - 1;
  if (r < 0) return -1;
  // The key divided by 10000 is the group: key 1230045 lies in group 123, whose base point has key
  // 1230000.
  const int32_t group = CoorKey(q, r) / 10000;
  int32_t arc = GroupArcOf(q, r, kind, date, group);
  if (arc < 0) arc = GroupArcOf(q, FirstRecordOfKey(q, group * 10000), kind, date, group);
  return arc;
}

// A filter text of the cover, read once for all lines: as a decimal
// number and as a line name.
struct LineFilter {
  bool empty = false;
  bool whole = false;  // the text is one decimal number, `value`
  long value = 0;
  bool fitsName = false;  // no longer than a name; `upper` then the text in upper case
  char upper[40] = {};
};

LineFilter ReadLineFilter(std::string const& text) {
  LineFilter f;
  f.empty = text.empty();
  char* end = nullptr;
  f.value = std::strtol(text.c_str(), &end, 10);
  // The text counts as a number only if the conversion reached its end, so "12a" does not and
  // "012" is 12. Empty text also ends at once and has to be excluded separately.
  f.whole = !text.empty() && *end == 0;
  // At most 39 characters leave the last of the 40 bytes zero. The copy below brings no terminator
  // and depends on that.
  f.fitsName = text.size() <= 39;
  if (f.fitsName) {
    std::memcpy(f.upper, text.data(), text.size());
    MakeUpperCase(f.upper);
  }
  return f;
}

// Whether the line's number matches one of the filters: a number by its
// decimal value, a named line by its name ignoring case, a line without
// number by the empty text.
bool MatchLineFilters(TimetableRecord const& t, int32_t number,
                      std::vector<LineFilter> const& filters) {
  auto any = [&](auto matches) { return std::any_of(filters.begin(), filters.end(), matches); };
  // The sign of the number selects the comparison: positive is a plain number, zero a line without
  // one, negative a name in the text pool.
  if (number > 0) return any([&](LineFilter const& f) { return f.whole && f.value == number; });
  if (number == 0) return any([](LineFilter const& f) { return f.empty; });
  if (filters.empty()) return false;
  char name[40] = {};
  // Names are numbered downwards from -1, so -1 is pool entry 0 and -5 is entry 4. The limit of 39
  // matches the one for filter texts, so both sides are compared at the same length.
  GetPoolString(-number - 1, t.MainNumbers.Texts, name, 39);
  MakeUpperCase(name);
  return any([&](LineFilter const& f) { return f.fitsName && std::strcmp(name, f.upper) == 0; });
}

}  // namespace

bool HasStopPatterns(TimetableRecord const& t) {
  return !t.StopPatternIndex.empty() && !t.TrainStopPattern.empty();
}

int32_t FindQMapArc(QMapData const& q, int32_t a, int32_t b, int16_t kind, int32_t date) {
  const auto stations = q.StationCoor.size();
  if (a < 0 || b < 0 || static_cast<size_t>(a) >= stations || static_cast<size_t>(b) >= stations)
    return -1;
  const int32_t ra = q.StationCoor[static_cast<size_t>(a)] - 1;
  const int32_t rb = q.StationCoor[static_cast<size_t>(b)] - 1;
  if (ra < 0 || rb < 0) return -1;
  // The arcs of record ra are the entries from ArcIndex[ra] up to ArcIndex[ra + 1]. The first
  // match wins, so their order in the table decides between several valid ones.
  for (int32_t arc = q.ArcIndex[ra]; arc < q.ArcIndex[ra + 1]; ++arc)
    if (ArcTarget(q, arc) == rb && ArcKind(q, arc) == kind && ArcFrom(q, arc) <= date) return arc;
  return -1;
}

// Works out the range once, so that Runs can be called for each train without doing it again. Only
// a pointer to the timetable is kept, so the timetable must outlive this object. A negative day is
// treated like day 0.
QMapRunning::QMapRunning(TimetableRecord const& timetable, LineSettings const& settings, int32_t d,
                         bool week)
    : t(&timetable), day(d < 0 ? 0 : d) {
  if (day == 0) return;
  const DayRange range = DayRangeOf(timetable, settings, day, week);
  from = range.from;
  to = range.to;
  weekMode2 = range.weekMode2;
}

bool QMapRunning::Runs(uint32_t train) const {
  if (day == 0) return true;
  // Both kinds of record are accepted and no trace is kept, as the map queries only need yes or
  // no.
  return TripRunsInRange(*t, from, to, train, day, weekMode2, false, false, nullptr);
}

void QMapLinesInRect(TimetableRecord const& t, QMapData const& q, QMapRect const& rect,
                     uint32_t mask, int32_t coorDate, QMapRunning const& running,
                     QMapLinesScratch& scratch, std::vector<int32_t>& trains) {
  trains.clear();
  InsideTest inside(t, q, rect, coorDate, scratch);
  bool any = false;
  int32_t last = 0;
  for (uint32_t train = 0; train < t.TrainCount; ++train) {
    const int32_t number = LineNumberOf(t, train);
    // Once a train of a line is taken, the following ones with its number are skipped before the
    // costlier tests. `any` is needed because 0 is itself a line number and would otherwise match
    // the initial `last`.
    if (any && number == last) continue;
    if (!TripInsideMask(t, train, mask)) continue;
    // A train that fails leaves `last` unchanged, so the next train of the same line still gets
    // its chance.
    if (!inside.Inside(PatternOf(t, train)) || !running.Runs(train)) continue;
    trains.push_back(static_cast<int32_t>(train));
    any = true;
    last = number;
  }
}

void QMapTrainPatterns(TimetableRecord const& t, uint32_t start, QMapRunning const& running,
                       QMapLinesScratch& scratch, std::vector<int32_t>& trains) {
  trains.clear();
  std::vector<int32_t>& patterns = scratch.Patterns;
  patterns.clear();
  const int32_t number = LineNumberOf(t, start);
  // The search goes on to the end of the table rather than stopping at the first other number,
  // unless the limit is reached.
  for (uint32_t train = start; train < t.TrainCount && trains.size() < kMaxTrainPatterns; ++train) {
    if (LineNumberOf(t, train) != number || PatternByteOf(t, train) >= 64) continue;
    const int32_t pattern = PatternOf(t, train);
    // A pattern is remembered only when a train with it runs. Otherwise a train that does not run
    // would hide a later one with the same pattern.
    if (pattern < 0 || Contains(patterns, pattern) || !running.Runs(train)) continue;
    patterns.push_back(pattern);
    trains.push_back(static_cast<int32_t>(train));
  }
  // The caller can therefore count on at least one train, even when nothing runs.
  if (trains.empty()) trains.push_back(static_cast<int32_t>(start));
}

bool QMapTrainCourse(TimetableRecord const& t, QMapData const& q, uint32_t train, int32_t date,
                     QMapCourse& out) {
  out.Clear();
  int32_t begin, end;
  // A single stop has no arc and so makes no course; `out` is already empty at this point.
  if (!PatternStops(t, PatternOf(t, train), &begin, &end) || end - begin < 2) return false;
  CourseOf(t, q, begin, end, date, out);
  return true;
}

bool QMapLegCourse(TimetableRecord const& t, QMapData const& q, uint32_t train, int32_t from,
                   int32_t to, int32_t date, QMapCourse& out) {
  out.Clear();
  int32_t begin, end;
  if (!PatternStops(t, PatternOf(t, train), &begin, &end) || end - begin < 2) return false;
  int32_t boarding = -1;
  for (int32_t i = begin; i < end; ++i) {
    const int32_t station = StopStation(t, i);
    // The destination is tested before the boarding stop is moved. If both are the same station,
    // the first visit boards and the second ends the leg, which gives the loop between them.
    if (boarding >= 0 && station == to) {
      CourseOf(t, q, boarding, i + 1, date, out);
      return true;
    }
    // Each further visit moves the boarding stop on: with stops A, B, A, C a leg from A to C
    // becomes just A, C.
    if (station == from) boarding = i;
  }
  return false;
}

int32_t QMapMissingArc(TimetableRecord const& t, QMapData const& q, int32_t position, int32_t* a,
                       int32_t* b, int32_t* kind) {
  *a = *b = *kind = 0;
  const int32_t patterns = t.StopPatternIndex.size() - 1;
  // The search starts just after the given position, so a caller that passes back each result
  // walks through all the gaps. A negative position starts at the beginning.
  const int32_t from = position < 0 ? 0 : position + 1;
  // The pattern that holds `from`: the last whose first stop is not after it.
  int32_t p = 0;
  {
    int32_t low = 0, high = patterns;
    while (low < high) {
      const int32_t middle = low + (high - low) / 2;
      // Comparing the end of a pattern also passes over empty ones: with index 0, 5, 5, 9 and
      // `from` 5, patterns 0 and 1 are skipped and pattern 2 is found.
      if (t.StopPatternIndex[middle + 1] <= from) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    p = low;
  }
  for (; p < patterns; ++p) {
    const int32_t begin = t.StopPatternIndex[p], end = t.StopPatternIndex[p + 1];
    // A pattern's first stop has no predecessor, so the earliest stop to test is begin + 1, even
    // when `from` points at the first.
    for (int32_t i = std::max(from, begin + 1); i < end; ++i) {
      const int32_t sa = StopStation(t, i - 1), sb = StopStation(t, i);
      const int16_t k = StopKind(t, i);
      // Every valid-from day is at or below this date, so an arc that starts in the future also
      // counts as present.
      if (FindQMapArc(q, sa, sb, k, INT32_MAX) >= 0) continue;
      *a = sa;
      *b = sb;
      *kind = k;
      return i;
    }
  }
  return -1;
}

void QMapLinesCover(TimetableRecord const& t, QMapData const& q, QMapCoverRequest const& request,
                    QMapRunning const& running, QMapLinesScratch& scratch, QMapCover& out) {
  out.stations.clear();
  out.lines.clear();
  InsideTest inside(t, q, request.rect, request.date, scratch);
  std::vector<int32_t>& position = scratch.Position;
  position.assign(t.StationCount, -1);
  // Gives a station its place in the output list on first use and the same place afterwards. Lines
  // refer to stations by these places, so the list may only grow while the cover is built.
  auto place = [&](int32_t station) {
    int32_t& at = position[static_cast<size_t>(station)];
    if (at < 0) {
      at = static_cast<int32_t>(out.stations.size());
      out.stations.push_back(station);
    }
    return at;
  };

  std::vector<LineFilter> filters;
  for (std::string const& text : request.filters) filters.push_back(ReadLineFilter(text));
  std::vector<int32_t>& linePatterns = scratch.LinePatterns;
  std::vector<std::pair<int32_t, int32_t>>& lineContinuations = scratch.LineContinuations;
  QMapCoverLine* line = nullptr;
  bool lineMatches = false, any = false;
  int32_t number = 0;
  for (uint32_t train = 0; train < t.TrainCount; ++train) {
    const int32_t n = LineNumberOf(t, train);
    // A change of number starts a new line, so the memory lists are cleared and the filters are
    // tested once for the whole run of trains.
    if (!any || n != number) {
      // A new line.
      any = true;
      number = n;
      line = nullptr;
      linePatterns.clear();
      lineContinuations.clear();
      // A request that has filters switched on but lists none matches no line.
      lineMatches = !request.hasFilters || MatchLineFilters(t, n, filters);
    }
    if (!lineMatches || !TripInsideMask(t, train, request.mask)) continue;
    const int32_t pattern = PatternOf(t, train);
    // The tests that use remembered answers come first, so the running test is made only for
    // patterns that are still new to the line.
    if (!inside.Inside(pattern) || Contains(linePatterns, pattern) || !running.Runs(train))
      continue;
    if (linePatterns.size() < kLineMemory) linePatterns.push_back(pattern);
    // The entry is made only when a train passes all tests, so lines without one leave no empty
    // entry. The pointer stays valid because nothing is added to `out.lines` until the next line
    // resets it.
    if (!line) {
      out.lines.emplace_back();
      line = &out.lines.back();
      line->train = static_cast<int32_t>(train);
    }

    int32_t begin, end;
    PatternStops(t, pattern, &begin, &end);
    if (begin == end) continue;
    int32_t previous = place(StopStation(t, begin));
    for (int32_t i = begin + 1; i < end; ++i) {
      const int32_t here = place(StopStation(t, i));
      const int32_t arc =
          FindQMapArc(q, StopStation(t, i - 1), StopStation(t, i), StopKind(t, i), request.date);
      // Patterns of a line often share arcs, and each is listed once. The three lists grow
      // together, so equal indexes belong to one arc; a pair without an arc still puts its
      // stations into the list.
      if (arc >= 0 && !Contains(line->arcs, arc)) {
        line->from.push_back(previous);
        line->to.push_back(here);
        line->arcs.push_back(arc);
      }
      previous = here;
    }

    const uint8_t flags = PatternByteOf(t, train);
    const int32_t last = StopStation(t, end - 1);
    const int32_t continuation = flags & kContinuationBits;
    // A pattern marked as not ending the line's course is left out here, even if it carries a
    // continuation number.
    if (request.continuations && !(flags & kNoEndFlag) && continuation != 0) {
      const std::pair<int32_t, int32_t> pair{continuation, last};
      // The pair of number and last station determines the search nearly always, so remembering it
      // avoids looking for the same arc for each further pattern.
      if (!Contains(lineContinuations, pair)) {
        if (lineContinuations.size() < kLineMemory) lineContinuations.push_back(pair);
        // The high byte comes from the kind at the last stop and the low byte is the continuation
        // number: 0x0203 with continuation 5 gives 0x0205.
        const auto kind =
            static_cast<int16_t>((static_cast<uint16_t>(StopKind(t, end - 1)) & 0xFF00) |
                                 static_cast<uint16_t>(continuation));
        const int32_t arc = FindGroupArc(q, last, kind, request.date);
        if (arc >= 0 && !Contains(line->continuations, arc)) line->continuations.push_back(arc);
      }
    }
    if (request.ends) {
      // Both end stations were placed while the arcs were gathered, so these positions are never
      // -1.
      const int32_t first = position[static_cast<size_t>(StopStation(t, begin))];
      if (!(flags & kNoStartFlag) && !Contains(line->starts, first)) line->starts.push_back(first);
      const int32_t final = position[static_cast<size_t>(last)];
      if (!(flags & kNoEndFlag) && !Contains(line->ends, final)) line->ends.push_back(final);
    }
  }
}

// Works in three steps: it collects for each polyline the lists that use it, gives equal sets of
// lists one group, and links neighbouring polylines of a group into chains.
bool DescribeArcLists(QMapData const& q, std::vector<std::vector<int32_t>> const& lists,
                      size_t held, QMapLinesScratch& scratch, QMapLegend& legend) {
  const auto polylines = q.Polylines.size();
  std::vector<std::vector<int32_t>>& sets = scratch.Sets;
  sets.assign(polylines, {});
  for (size_t l = 0; l < lists.size(); ++l) {
    for (int32_t arc : lists[l]) {
      // Only scratch has been written so far, so a refused arc leaves the legend as it was.
      if (arc < 0 || arc + 1 >= q.Arcs.size()) return false;
      int32_t first = 0, count = 0;
      QMapArcPolylines(q, arc, &first, &count);
      for (int32_t r = first; r < first + count; ++r) {
        std::vector<int32_t>& set = sets[static_cast<size_t>(q.PolylineRefs[r])];
        // Lists are handled in rising order, so looking at the last entry is enough to avoid
        // duplicates. It also keeps the sets sorted, so that equal sets compare equal below.
        if (set.empty() || set.back() != static_cast<int32_t>(l))
          set.push_back(static_cast<int32_t>(l));
      }
    }
  }

  // Groups that are kept retain their numbers, so a later call gives the same set of lists the
  // same number. If `held` exceeds the table, all of it stays.
  if (held < legend.groups.size()) legend.groups.resize(held);
  std::vector<int32_t>& group = scratch.Group;
  group.assign(polylines, 0);
  for (size_t p = 0; p < polylines; ++p) {
    if (sets[p].empty()) continue;
    // If list 0 uses polylines 1 and 2 and list 1 uses only 2, polyline 1 has the set 0 and
    // polyline 2 the set 0, 1, which makes two groups.
    auto it = std::find(legend.groups.begin(), legend.groups.end(), sets[p]);
    if (it == legend.groups.end()) it = legend.groups.insert(legend.groups.end(), sets[p]);
    // Adding one leaves 0 free for polylines that no list uses; the chains subtract it again.
    group[p] = static_cast<int32_t>(it - legend.groups.begin()) + 1;
  }

  std::vector<int32_t>& successor = scratch.Successor;
  std::vector<int32_t>& predecessor = scratch.Predecessor;
  successor.assign(polylines, -1);
  predecessor.assign(polylines, -1);
  for (size_t p = 0; p < polylines; ++p) {
    if (!group[p]) continue;
    const auto pi = static_cast<int32_t>(p);
    // Each polyline takes the first neighbour of its group that has no predecessor yet. As it gets
    // at most one successor and one predecessor, chains never branch or share a polyline.
    for (int32_t k = q.NeighbourIndex[pi]; k < q.NeighbourIndex[pi + 1]; ++k) {
      const int32_t n = q.Neighbours[k];
      if (n == pi || group[static_cast<size_t>(n)] != group[p] ||
          predecessor[static_cast<size_t>(n)] >= 0)
        continue;
      successor[p] = n;
      predecessor[static_cast<size_t>(n)] = pi;
      break;
    }
  }

  legend.chains.clear();
  legend.chainGroups.clear();
  auto firstPoint = [&](int32_t p) {
    RecordArray const& line = q.Polylines[static_cast<size_t>(p)];
    return line.empty() ? QMapPoint{} : QMapPointAt(line, 0);
  };
  auto lastPoint = [&](int32_t p) {
    RecordArray const& line = q.Polylines[static_cast<size_t>(p)];
    return line.empty() ? QMapPoint{} : QMapPointAt(line, line.size() - 1);
  };
  for (size_t p = 0; p < polylines; ++p) {
    // A chain starts where there is a successor but no predecessor. Single polylines and closed
    // rings have no such start and give no chain.
    if (successor[p] < 0 || predecessor[p] >= 0) continue;
    std::vector<int32_t> chain;
    // The walk cannot come back to its start, because that has no predecessor. The limit cuts long
    // chains, and what lies beyond it does not start a chain of its own.
    for (int32_t c = static_cast<int32_t>(p); c >= 0 && chain.size() < kMaxChainPolylines;
         c = successor[static_cast<size_t>(c)])
      chain.push_back(c);
    const int32_t g = group[p] - 1;
    bool reversed = false;
    for (size_t e = 0; e < legend.chains.size() && !reversed; ++e) {
      std::vector<int32_t> const& earlier = legend.chains[e];
      // A chain counts as the way back of an earlier one if group and length agree and the end
      // points are swapped. Only the ends are compared, not the polylines between, and the earlier
      // chain is the one that stays.
      reversed = legend.chainGroups[e] == g && earlier.size() == chain.size() &&
                 firstPoint(chain.front()) == lastPoint(earlier.back()) &&
                 lastPoint(chain.back()) == firstPoint(earlier.front());
    }
    if (reversed) continue;
    legend.chains.push_back(std::move(chain));
    legend.chainGroups.push_back(g);
  }
  return true;
}

}  // namespace qo
