// A connection request as a careless or hostile caller may make it, with the
// search behind it on the sample timetables (rail, bus and city, compiled
// from data/ by the project's writer and loaded as the program loads them):
// a parameter record with any values, places as stations, list items,
// pass-through keys or nonsense, their access minutes, via and change
// points, a date and a time, the changes allowed, the direction and type
// masks; then the found connections asked by any index or id, their change
// points, the next ones either way, and one deleted. What is refused is
// refused with an error, and nothing is read or written out of bounds (the
// sanitizers watch every access).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Qo.h"
#include "fuzz/fuzz_temp_dir.h"
#include "qobuild/text_source.h"

namespace {

// The input read as the request's values; past its end every value is 0.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
  int32_t I32() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= uint32_t{U8()} << (8 * i);
    return static_cast<int32_t>(value);
  }
  // Mostly a value below `bound` (one the kernel takes), else any: a byte
  // below 224, then two bytes; or any other byte, then four.
  int Small(int bound) {
    if (U8() >= 224) return I32();
    int value = U8();
    return (value | U8() << 8) % bound;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

int LoadSamples() {
  std::string const dir = qo::fuzz::TempDir("connection");
  std::vector<std::string> paths;
  for (const char* name : {"rail", "bus", "city"}) {
    std::ifstream in(std::string(QO_SOURCE_DIR) + "/data/" + name + ".txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto files =
        qo::textsource::WriteCompiledSource(qo::textsource::ParseTimetableSource(text, name));
    std::string path = dir + name + ".qo";
    qo::writer::SaveFile(path, files.timetable.bytes);
    for (auto const& [extension, file] : files.extensions)
      qo::writer::SaveFile(qo::textsource::ExtensionPath(path, extension), file.bytes);
    paths.push_back(path);
  }
  std::vector<const char*> names;
  for (std::string const& path : paths) names.push_back(path.c_str());
  QoSetClientVersion(2);
  QoInit2(names.data(), static_cast<int>(names.size()), nullptr);
  QoError();
  // Closed at the end, so that a leak check sees only what a search left.
  std::atexit([] { QoCloseData(); });
  return QoQoCount();
}

// The parameters in force after loading, given back before every input.
CONNPARMS_REC const& Defaults() {
  static CONNPARMS_REC const defaults = [] {
    CONNPARMS_REC record{};
    QoCopyConnectionParms(&record, QoGetConnectionParms());
    return record;
  }();
  return defaults;
}

void SetParameters(Input& in, int timetables) {
  CONNPARMS_REC parms{};
  QoCopyConnectionParms(&parms, &Defaults());
  int* fields[] = {&parms.max_changes,      &parms.window_direct,         &parms.window_changes,
                   &parms.stops_in_via,     &parms.delta_max_type,        &parms.delta_max_percent,
                   &parms.delta_max_metres, &parms.retries_direct,        &parms.retries_changes,
                   &parms.use_beds,         &parms.prefer_trains,         &parms.arc_length,
                   &parms.arc_length_city,  &parms.search_by_coordinates, &parms.limit_on_target,
                   &parms.arc_length_from,  &parms.arc_length_to,         &parms.from_same_group,
                   &parms.to_same_group,    &parms.limit_walk_arcs,       &parms.low_floor_only,
                   &parms.auto_strategy,    &parms.code_values[0],        &parms.code_values[4]};
  for (int* field : fields)
    if (in.U8() & 1) *field = in.Small(64);
  for (int* array : {parms.max_change_times, parms.min_change_times, parms.default_min_times,
                     parms.change_penalties})
    for (int t = 0; array && t < timetables; ++t)
      if (in.U8() & 1) array[t] = in.Small(256);
  QoSetConnectionParms(&parms);
  QoError();
  QoFreeConnectionParms(&parms);
}

// Places of one kind: items, lists, timetables and (for From and To)
// access minutes.
struct Places {
  std::vector<int> items, lists, timetables, minutes;
  int count() const { return static_cast<int>(items.size()); }
  const int* Items() const { return items.empty() ? nullptr : items.data(); }
  const int* Lists() const { return lists.empty() ? nullptr : lists.data(); }
  const int* Timetables() const { return timetables.empty() ? nullptr : timetables.data(); }
  const int* Minutes() const { return minutes.empty() ? nullptr : minutes.data(); }
};

Places ReadPlaces(Input& in, int timetables, bool with_minutes) {
  Places places;
  int count = in.U8() % 4;
  for (int i = 0; i < count; ++i) {
    int timetable = in.Small(timetables);
    // A station (list -1), an item of a virtual list, or a negated key
    // (list -3) of a pass-through point.
    int list = in.U8() % 4 == 0 ? in.Small(4) : -1 - in.U8() % 3;
    places.items.push_back(in.Small(128));
    places.lists.push_back(list);
    places.timetables.push_back(timetable);
    if (with_minutes) places.minutes.push_back(in.Small(90));
  }
  if (with_minutes && in.U8() % 2) places.minutes.clear();
  return places;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int const timetables = LoadSamples();
  if (timetables != 3) __builtin_trap();
  Input in(data, size);
  QoSetConnectionParms(&Defaults());
  if (in.U8() & 1) SetParameters(in, timetables);

  Places from = ReadPlaces(in, timetables, true), to = ReadPlaces(in, timetables, true),
         via = ReadPlaces(in, timetables, false), change = ReadPlaces(in, timetables, false);
  // Mostly a day of the samples' validity (14.12.2025 to 12.12.2026).
  bool valid_day = in.U8() < 224;
  int day = valid_day ? 1 + in.U8() % 28 : in.I32();
  int month = valid_day ? 1 + in.U8() % 12 : in.I32();
  int year = valid_day ? 2026 : in.I32();
  int time = in.Small(1441), changes_allowed = in.Small(8), by_departure = in.U8() & 1;
  std::vector<int> masks;
  if (in.U8() & 1)
    for (int t = 0; t < timetables; ++t) masks.push_back(in.I32());
  int count = 0;
  unsigned char* buffer = nullptr;
  int found = QoConnectionExt2(from.Items(), from.Lists(), from.Timetables(), from.Minutes(),
                               from.count(), to.Items(), to.Lists(), to.Timetables(), to.Minutes(),
                               to.count(), via.Items(), via.Lists(), via.Timetables(), via.count(),
                               change.Items(), change.Lists(), change.Timetables(), change.count(),
                               time, day, month, year, changes_allowed, by_departure,
                               masks.empty() ? nullptr : masks.data(), &count, &buffer);
  QoError();
  if (found <= 0) return 0;
  for (int i = 0; i < 4; ++i) {
    // An index, an id (negated), or any number at all.
    uint8_t how = in.U8() % 3;
    int connection = how == 0 ? in.Small(found + 2) : how == 1 ? -1 - in.U8() % 64 : in.I32();
    QoGetConnection(nullptr, connection);
    const int *changed_timetables = nullptr, *stations = nullptr;
    QoGetConnChanges(nullptr, connection, in.U8() % 4, &changed_timetables, &stations);
    QoGetLevelVia(nullptr, connection, in.Small(8));
    QoError();
  }
  int first = 0;
  QoNextConnection(in.U8() & 1, &first, &count, &buffer);
  QoDeleteConnection(nullptr, in.I32());
  QoError();
  return 0;
}
