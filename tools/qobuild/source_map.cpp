/*
 * Compiles a 'map' statement into a map extension file with station points and layers of drawings.
 * MapStatement walks the indented lines in order: a 'layer' line becomes the current layer, and
 * the 'line', 'area' and 'label' lines after it go there. Towns are only noted in towns_;
 * FinishTowns turns their keys into positions in the timetable's first list, so it must run once
 * that list has its final items.
 */
#include "qobuild/source_compiler.h"

#include <algorithm>
#include <type_traits>

#include "writer/model_text.h"

namespace qo::textsource {

// "x,y": a vertex of a line or an area.
writer::GisVertex Compiler::Vertex(int line, std::string const& word) const {
  size_t comma = word.find(',');
  if (comma == std::string::npos)
    Fail(line, "a vertex is written x,y (-743000,-1043000), not '" + word + "'");
  return {static_cast<int32_t>(Integer(line, word.substr(0, comma), "x", INT32_MIN, INT32_MAX)),
          static_cast<int32_t>(Integer(line, word.substr(comma + 1), "y", INT32_MIN, INT32_MAX))};
}

int32_t Compiler::MapCoordinate(Args& a, std::string const& role) {
  return static_cast<int32_t>(Integer(a.line(), a.Word(role), role, INT32_MIN, INT32_MAX));
}

void Compiler::MapStatement(Statement const& s) {
  int line = s.head.number;
  // mapSet_ outlasts the statement, so a second map anywhere in the source is refused.
  if (mapSet_) Fail(line, "a timetable has one map");
  mapSet_ = true;
  Args a(*this, s.head, "map");
  ExtensionFile file = NewExtension(a, writer::ExtensionType::kGis);
  writer::GisModel& gis = file.model.gis;
  if (auto v = a.Option("id"))
    gis.map_id = static_cast<uint32_t>(Integer(line, *v, "map id", 0, UINT32_MAX));
  LangText names = a.Texts("map name", false);
  a.Finish();
  if (LanguageCount() > 5) Fail(line, "a map names itself in at most 5 languages");
  gis.letters = model().languages;
  file.model.gis_languages = static_cast<uint8_t>(gis.letters.size());
  if (!names.empty()) {
    // Languages without a name of their own take the first one: a single name with three languages
    // is stored three times.
    names.resize(gis.letters.size(), names[0]);
    gis.map_names = names;
  }
  std::set<int32_t> pointKeys;
  // Points into gis.layers. A push to the same array could move its elements, but pushes happen in
  // MapLayer, whose result replaces this pointer at once.
  writer::GisLayer* layer = nullptr;
  for (Line const& b : s.body) {
    std::string const& k = b.tokens[0].value;
    Args p(*this, b, k);
    if (k == "point") {
      uint16_t station = Station(b.number, p.Next("station"));
      int32_t key = model().stations[station].key;
      if (!pointKeys.insert(key).second) Fail(b.number, "a station has one point");
      int32_t x = MapCoordinate(p, "x");
      gis.station_points.push_back({x, MapCoordinate(p, "y"), key});
    } else if (k == "town") {
      // The line number is kept so that FinishTowns can still report where a wrong key was
      // written.
      towns_.push_back({b.number, static_cast<int32_t>(Integer(b.number, p.Word("item key"),
                                                               "item key", 1, INT32_MAX))});
      NeedVersion(b.number, 9, "a town label");
    } else if (k == "layer") {
      layer = &MapLayer(p, gis);
    } else if (k == "line" || k == "area" || k == "label") {
      if (!layer) Fail(b.number, "'" + k + "' belongs to a layer: put a 'layer' line before it");
      if (k == "label") {
        writer::GisLabel label;
        label.x = MapCoordinate(p, "x");
        label.y = MapCoordinate(p, "y");
        label.text = OneText(p, "label text");
        if (auto v = p.Option("angle"))
          label.angle = static_cast<int32_t>(Integer(b.number, *v, "angle", -7, 7));
        if (auto v = p.Option("align"))
          label.alignment = static_cast<int32_t>(Integer(b.number, *v, "alignment", 0, 0xFFFF));
        layer->labels.push_back(std::move(label));
      } else {
        std::vector<writer::GisVertex> vertices;
        while (p.More()) vertices.push_back(Vertex(b.number, p.Word("vertex")));
        if (vertices.size() < 2) Fail(b.number, "a " + k + " needs at least two vertices");
        (k == "line" ? layer->lines : layer->areas).push_back(std::move(vertices));
      }
    } else {
      Fail(b.number, "a map takes 'point', 'town', 'layer', 'line', 'area' and 'label' lines");
    }
    p.Finish();
  }
  // pointKeys has kept the keys unique, so the result does not depend on the order of the 'point'
  // lines.
  std::sort(gis.station_points.begin(), gis.station_points.end(),
            [](auto const& x, auto const& y) { return x.key < y.key; });
  AddExtension(std::move(file));
}

// "layer 2 name=... pen=0xBBGGRR width=N ...": a layer of array 1 (the
// background), 2 or 3, with its drawing style.
writer::GisLayer& Compiler::MapLayer(Args& p, writer::GisModel& gis) {
  int line = p.line();
  auto array = static_cast<size_t>(Integer(line, p.Word("layer array"), "layer array", 1, 3));
  writer::GisLayer layer;
  // Sets the field when the option is given and otherwise leaves the default of GisLayer. The
  // limits passed in must fit the field's type, because the cast does not check.
  auto number = [&](char const* key, int64_t lo, int64_t hi, auto& field) {
    if (auto v = p.Option(key))
      field = static_cast<std::remove_reference_t<decltype(field)>>(Integer(line, *v, key, lo, hi));
  };
  if (auto v = p.Option("name")) {
    CheckText(line, *v, "layer name");
    auto it = std::find(gis.layer_names.begin(), gis.layer_names.end(), *v);
    // For a new name this index equals the old size, which is the place push_back then gives it.
    // It must be taken first, since the push can invalidate the iterator. Layers named a, b, a get
    // 0, 1, 0.
    layer.name = static_cast<int32_t>(it - gis.layer_names.begin());
    if (it == gis.layer_names.end()) gis.layer_names.push_back(*v);
  }
  number("pen", 0, 0xFFFFFF, layer.pen_color);
  number("width", 0, 255, layer.pen_width);
  number("pen-style", 0, 6, layer.pen_style);
  number("brush", 0, 0xFFFFFF, layer.brush_color);
  number("brush-style", 0, 3, layer.brush_style);
  number("hatch", 0, 5, layer.brush_hatch);
  number("size", 0, 200, layer.font_size);
  number("charset", 0, 255, layer.charset);
  if (auto v = p.Option("font")) {
    CheckText(line, *v, "font face");
    // The limit counts bytes in CP1250, where each character takes one, and not UTF-8 bytes, of
    // which a letter such as ž takes two.
    if (writer::ToCp1250(*v, "font face").size() > 31)
      Fail(line, "a font face has at most 31 characters");
    layer.face = *v;
  }
  // Arrays are numbered from 1 in the source and from 0 in gis.layers.
  gis.layers[array - 1].push_back(std::move(layer));
  return gis.layers[array - 1].back();
}

// The town lines name items of the first list by key.
void Compiler::FinishTowns() {
  for (TownLine const& town : towns_) {
    if (model().virtual_lists.empty())
      Fail(town.line, "town labels name items of the first list, and the source has no list");
    auto const& items = model().virtual_lists[0].items;
    auto it = std::find_if(items.begin(), items.end(),
                           [&](writer::VirtListItem const& i) { return i.key == town.key; });
    if (it == items.end())
      Fail(town.line, "the first list has no item with key " + std::to_string(town.key));
    // Stores the position and not the key: with items keyed 10, 20 and 30, a town with key 30
    // stores 2. Items inserted before it or reordered afterwards would make the label refer to
    // another one.
    model().gis_town_items.push_back(static_cast<uint16_t>(it - items.begin()));
  }
}

}  // namespace qo::textsource
