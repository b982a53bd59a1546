/*
 * Reads an 'extension' statement into the description of a file that goes with the timetable.
 * ExtensionStatement takes the type and name from the head line, then adds one row per indented
 * line, which the station-key type alone accepts. The description is built as a local value and
 * handed to AddExtension last, so KeyRow can compare a new row with those before it. The map
 * statement builds its file through the same NewExtension and AddExtension.
 */
#include "qobuild/source_compiler.h"

namespace qo::textsource {

void Compiler::ExtensionStatement(Statement const& s) {
  static const std::map<std::string, writer::ExtensionType> types = {
      {"fares", writer::ExtensionType::kFares},
      {"gis", writer::ExtensionType::kGis},
      {"keys", writer::ExtensionType::kStationKeys},
      {"qmap", writer::ExtensionType::kQMap}};
  Args a(*this, s.head, "extension");
  std::string type = Lower(a.Word("extension type"));
  auto it = types.find(type);
  if (it == types.end())
    Fail(a.line(), "unknown extension type " + type + " (fares, gis, keys, qmap)");
  ExtensionFile file = NewExtension(a, it->second);
  a.Finish();
  if (!s.body.empty() && file.model.type != writer::ExtensionType::kStationKeys) {
    Fail(s.body.front().number, "only 'extension keys' takes indented lines");
  }
  for (Line const& b : s.body) file.model.station_key_rows.push_back(KeyRow(b, file));
  AddExtension(std::move(file));
}

// The file named next on the line, of that type.
ExtensionFile Compiler::NewExtension(Args& a, writer::ExtensionType type) {
  ExtensionFile file{ExtensionName(a), {}};
  file.model.type = type;
  return file;
}

// The extension file written with the timetable, its name stored in the
// timetable file.
void Compiler::AddExtension(ExtensionFile file) {
  out_.extensions.push_back(std::move(file));
  // The name is read back from the stored element because file has been moved from.
  model().extension_names.push_back(out_.extensions.back().name);
}

// "STATION [tcv=KEY] [reservation=KEY]": the station's keys in other
// systems; a key not given is the station's own.
writer::StationKeyRow Compiler::KeyRow(Line const& b, ExtensionFile const& file) {
  Args p(*this, b, "a row of station keys", 0);
  int32_t key = model().stations[Station(b.number, p.Next("station"))].key;
  for (writer::StationKeyRow const& row : file.model.station_key_rows)
    if (row.station_key == key) Fail(b.number, "a station has one row of keys");
  // All three keys start as the station's own, and an option replaces just its field: station key
  // 7 with tcv=1200 gives tcv_key 1200 and reservation_key 7.
  writer::StationKeyRow row{key, key, key};
  if (auto v = p.Option("tcv"))
    row.tcv_key = static_cast<int32_t>(Integer(b.number, *v, "TCV key", 1, INT32_MAX));
  if (auto v = p.Option("reservation")) {
    row.reservation_key =
        static_cast<int32_t>(Integer(b.number, *v, "reservation key", 1, INT32_MAX));
  }
  p.Finish();
  return row;
}

std::string Compiler::ExtensionName(Args& a) {
  Token const& name = a.Next("file name");
  CheckText(a.line(), name.value, "extension file name");
  // Both kinds of slash are refused, so the name cannot hold a directory.
  if (name.value.empty() || name.value.find_first_of("/\\") != std::string::npos) {
    Fail(a.line(), "an extension file name is a plain file name, written beside the timetable");
  }
  return name.value;
}

}  // namespace qo::textsource
