// Redrawing the map window's picture on the Plzeň feed as users import it
// (qobuild with the map file it writes): a connection across the city, the
// view computed, the labels laid out and the picture drawn into a bitmap
// of a window's size, at the basic view, zoomed in as far as it goes and
// zoomed out to the whole map. Aim: under 30 ms per redraw. Needs a
// display (xvfb-run -a) and the feed beside the project.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "doc/conn_doc.h"
#include "doc/search_run.h"
#include "windows/map/map_painter.h"
#include "quiet_load.h"
#include "shell/kernel_binding.h"
#include "shell/timetable_loader.h"
#include "base/bound_kernel.h"

namespace {

void BM_MapRedraw(benchmark::State& state) {
  if (!getenv("DISPLAY")) return state.SkipWithError("needs a display (xvfb-run -a)");
  std::string timetable = vemo::bench::PlzenTimetable();
  if (timetable.empty()) return state.SkipWithError("the Plzeň feed is absent");
  vemo::KernelApi api;
  std::string error =
      vemo::bench::BindAndLoad({timetable}, vemo::DmyToDayNumber(11, 3, 2026), &api);
  if (!error.empty()) return state.SkipWithError(error.c_str());

  vemo::BoundKernel kernel(api);
  vemo::BoundGisKernel gis(api);
  vemo::DocContext context;
  context.kernel = &kernel;
  auto doc = std::make_unique<vemo::CConnDoc>(context, 0, 0, 0, -1);
  // The longest run of the first line, boarded at its first stop, asked
  // for as the connection window asks.
  std::span<const ROUTE2_REC> route = kernel.QoTrainRoute(0, 0);
  auto place = [&](int station) {
    int list = 0;
    const int item = kernel.QoMapStation(0, station, &list);
    return vemo::Place{0, static_cast<uint8_t>(list), item};
  };
  doc->SetPlace(vemo::CConnDoc::PlaceField::kFrom, place(route.front().station));
  doc->SetPlace(vemo::CConnDoc::PlaceField::kTo, place(route.back().station));
  doc->SetDate(vemo::DmyToDayNumber(11, 3, 2026));
  doc->SetTime(route.front().departure);
  vemo::SearchJob job = doc->TakeSearchJob(vemo::SearchMode::kNew);
  job.from_text = "A";
  job.to_text = "B";
  doc->TakeSearchOutcome(job, vemo::RunSearch(kernel, job));
  const int count = doc->connection_count();
  vemo::MapViewModel model({&kernel, &gis, nullptr, 'C'});
  if (count == 0 || !model.SetConnection(doc.get(), 0) || model.legs().empty())
    return state.SkipWithError("no connection on the map");

  wxBitmap bitmap(1000, 700);
  wxMemoryDC dc(bitmap);
  vemo::MapPaintStyle style;
  style.station_font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  style.town_font = style.station_font;
  vemo::MapPainter painter(gis);
  vemo::WxLabelMeasurer measurer(dc, style);
  vemo::DeviceMetrics screen = vemo::DeviceMetrics::Of(0, 0, 96);
  model.ComputeView(1000, 700, screen);
  int zoom = static_cast<int>(state.range(0));
  while (zoom != 0 && model.Zoom(zoom < 0 ? -1 : +1)) {
  }
  for (auto _ : state) {
    model.ComputeView(1000, 700, screen);
    model.LayoutLabels(measurer);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    painter.Paint(dc, model, style);
  }
  state.counters["scale"] = model.scale();
  dc.SelectObject(wxNullBitmap);
  doc.reset();
  void* library = dlopen("libQo.so", RTLD_NOW | RTLD_NOLOAD);
  if (library) {
    reinterpret_cast<void (*)()>(dlsym(library, "QoCloseData"))();
    dlclose(library);
  }
}
// 0 the basic view, -1 zoomed in to the limit, +1 out to the whole map.
BENCHMARK(BM_MapRedraw)->Arg(0)->Arg(-1)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
