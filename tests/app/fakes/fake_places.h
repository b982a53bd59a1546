#pragma once
// Places to type into the place inputs and to pick in the place dialogs,
// in the fake kernel: a rail timetable (Czech and English, with regions)
// with towns and stops, and a bus timetable whose towns share Kolín with
// it, so that the towns are a list of mixed kinds.
//
//   rail towns:  Alfa 01..20, Beta 01..30 (region "Okres B"), Kolín,
//                Koněprusy, Ostrava, Ostrov, Nová Ves (two, in two regions)
//   rail stops:  Kolín, Kolín zastávka, Nová Ves (each of one station)
//   bus towns:   Kolín, Lhota
#include <string>

#include "doc/conn_doc.h"
#include "fakes/fake_kernel.h"
#include "fakes/recording_messages.h"
#include "base/global_index_cache.h"
#include "base/presets.h"

namespace vemo::test {

struct FakePlaces {
  int rail = 0, bus = 0;
  int towns = 0, stops = 0, bus_towns = 0;

  Place Town(std::string const& name, FakeKernel& kernel) const {
    return Find(kernel, rail, towns, name);
  }
  Place Stop(std::string const& name, FakeKernel& kernel) const {
    return Find(kernel, rail, stops, name);
  }
  static Place Find(FakeKernel& kernel, int timetable, int list, std::string const& name) {
    auto const& items = kernel.timetable(timetable).lists[list].items;
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].names[0] == name)
        return Place{static_cast<unsigned char>(timetable), static_cast<unsigned char>(list),
                     static_cast<int>(i)};
    ADD_FAILURE() << "no place " << name;
    return kNoPlace;
  }
};

inline std::string Numbered(std::string const& prefix, int n) {
  return prefix + (n < 10 ? " 0" : " ") + std::to_string(n);
}

inline FakePlaces AddFakePlaces(FakeKernel& kernel) {
  FakePlaces p;
  FakeTimetable rail;
  rail.kind = 1;
  rail.letters = "CE";
  rail.region_count = 2;
  p.rail = kernel.AddTimetable(rail);
  FakeTimetable bus;
  bus.kind = 2;
  bus.letters = "C";
  p.bus = kernel.AddTimetable(bus);

  p.towns = kernel.AddList(p.rail, 1, {"Obce", "Towns"});
  p.stops = kernel.AddList(p.rail, 2, {"Zastávky", "Stops"});
  p.bus_towns = kernel.AddList(p.bus, 1, {"Obce"});
  auto town = [&](std::string name, int key, std::string region = "") {
    int station = kernel.AddStation(p.rail, name, key);
    kernel.AddItem(p.rail, p.towns, {key, {name}, region, {station}, {}});
    return station;
  };
  for (int n = 1; n <= 20; ++n) town(Numbered("Alfa", n), 1000 + n);
  for (int n = 1; n <= 30; ++n) town(Numbered("Beta", n), 2000 + n, "Okres B");
  int kolin = town("Kolín", 533165, "Kolín");
  town("Koněprusy", 531944, "Beroun");
  town("Nová Ves", 533211, "Kolín");
  town("Nová Ves", 533212, "Praha-východ");
  town("Ostrava", 554821, "Ostrava-město");
  town("Ostrov", 555428, "Karlovy Vary");
  int kolin_stop = kernel.AddStation(p.rail, "Kolín zastávka", 533166);
  kernel.AddItem(p.rail, p.stops, {0, {"Kolín"}, "", {kolin}, {}});
  kernel.AddItem(p.rail, p.stops, {0, {"Kolín zastávka"}, "", {kolin_stop}, {}});
  int ves = kernel.AddStation(p.rail, "Nová Ves u Kolína", 533213);
  kernel.AddItem(p.rail, p.stops, {0, {"Nová Ves"}, "", {ves}, {}});

  kernel.AddItem(p.bus, p.bus_towns, {533165, {"Kolín"}, "Kolín", {}, {}});
  kernel.AddItem(p.bus, p.bus_towns, {571822, {"Lhota"}, "", {}, {}});
  return p;
}

// The fake kernel with these places and what a search window shares over
// it: the settings (the kinds of transport drawn after names), the presets
// on a fixed clock, the global-index cache and the beeps heard.
struct PlaceWorld {
  PlaceWorld() {
    places = AddFakePlaces(kernel);
    settings.symbol_font = true;
    context.kernel = &kernel;
    context.settings = &settings;
    context.presets = &presets;
  }
  PlaceWorld(PlaceWorld const&) = delete;
  PlaceWorld& operator=(PlaceWorld const&) = delete;
  std::string Name(Place place) {
    return IsPlace(place) ? kernel.QoItemName(place.timetable, place.list, 0, place.item) : "";
  }

  FakeKernel kernel;
  FakePlaces places;
  RecordingMessages messages;
  AppSettings settings;
  CPresets presets{kernel, nullptr, 'C', [] { return int64_t{1'800'000'000}; }};
  CGICache cache;
  DocContext context;
};

}  // namespace vemo::test
