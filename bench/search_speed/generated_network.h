#pragma once
// A seeded national-size network for the search benchmark: a rail, a bus
// and a city timetable over one grid of places, about 30,000 stations and
// 50,000 trips a day of about 20 stops at scale 1, fifty calendar classes
// over a year, walking links between neighbouring stops, the bus and city
// stops that stand at a rail station merged with it and linked to it, and
// long lines along rows and columns of each grid that join the short ones
// and, through the merged stops, the grids.
#include <cstdint>
#include <string>
#include <vector>

#include "writer/timetable_model.h"
#include "writer/timetable_writer.h"

namespace qo::bench {

struct GeneratedNetwork {
  std::vector<writer::TimetableModel> timetables;  // rail, bus, city
  writer::WriteOptions options;
};

GeneratedNetwork GenerateNetwork(uint32_t seed, double scale);

// A day of the generated calendars on which most classes run (a Wednesday).
inline constexpr uint16_t kGeneratedSearchDay = writer::DayNumberOf(2025, 6, 11);

// A seeded rail network of a country, written as a GTFS feed into `folder`
// (made when missing), to be imported as a user imports a feed, with the
// map file the import writes: about 250 stations at scale 1 over some
// 720 x 440 km of central Europe. Towns joined by a sparse net of bending
// lines (so that a journey between two of them changes at junctions well
// off the straight line), branches that end in the country, regional
// trains on every line, expresses between the towns and night trains over
// the longest ways. `scale` multiplies the towns (and so the stations).
void WriteCountryFeed(std::string const& folder, uint32_t seed, double scale = 1.0);

// A Wednesday of the country feed's year.
inline constexpr uint16_t kCountrySearchDay = writer::DayNumberOf(2025, 6, 11);

}  // namespace qo::bench
