// Writes the generated national-size network (rail, bus and city) with a
// list of its stops in each timetable, so that the program's benchmarks
// load it through the kernel by name, as the program does, without a
// second copy of the kernel linked in beside it.
//
//   national_network_writer SCALE FOLDER    writes FOLDER/t0.qo ... t2.qo
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "search_speed/generated_network.h"
#include "text/collate.h"

namespace w = qo::writer;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SCALE FOLDER\n", argv[0]);
    return 2;
  }
  double scale = std::atof(argv[1]);
  std::string folder = argv[2];
  std::filesystem::create_directories(folder);
  qo::bench::GeneratedNetwork net = qo::bench::GenerateNetwork(26, scale);
  size_t stations = 0;
  for (size_t i = 0; i < net.timetables.size(); ++i) {
    w::TimetableModel& m = net.timetables[i];
    // The stops in name order, as timetables keep their lists; an item
    // takes its name from its station.
    std::vector<uint16_t> order(m.stations.size());
    for (size_t s = 0; s < order.size(); ++s) order[s] = static_cast<uint16_t>(s);
    std::sort(order.begin(), order.end(), [&](uint16_t a, uint16_t b) {
      return qo::CompareCzech(m.stations[a].name[0].c_str(), m.stations[b].name[0].c_str(), true) <
             0;
    });
    w::VirtList stops{.type = 2, .name = {"Zastávky"}};
    for (uint16_t s : order) stops.items.push_back({.stations = {s}, .key = m.stations[s].key});
    m.virtual_lists = {stops};
    w::SaveFile(folder + "/t" + std::to_string(i) + ".qo", w::WriteTimetable(m, net.options).bytes);
    stations += m.stations.size();
  }
  std::printf("%zu stations in %zu timetables\n", stations, net.timetables.size());
  return 0;
}
