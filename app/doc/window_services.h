#pragma once
// What the program holds once for every window's model: the kernel
// interface over the bound library, the place memory that lives for the
// whole run, the application's copy of the search parameters (every
// window's defaults) and the context each search state is built with. The
// application makes one after the timetables are loaded and keeps it until
// the last window has closed.
#include "conn_doc.h"
#include "shell/kernel_api.h"
#include "base/bound_kernel.h"
#include "base/global_index_cache.h"
#include "base/presets.h"

namespace vemo {

class WindowServices {
 public:
  // Tells the kernel the parameter layout the program uses, copies its
  // default parameters as the application's and loads the presets.
  WindowServices(KernelApi const& api, Profile* profile, AppSettings const* settings,
                 bool direct_default, char language_letter);
  WindowServices(WindowServices const&) = delete;
  WindowServices& operator=(WindowServices const&) = delete;

  IKernel& kernel() { return kernel_; }
  DocContext& context() { return context_; }
  CGICache& global_index() { return global_index_; }
  ObjectStationMemory& object_stations() { return object_stations_; }
  ConnParms& app_parameters() { return app_parameters_; }
  // Saved by the application at exit.
  CPresets& presets() { return presets_; }
  // The trains of a timetable that run on no further day are marked once
  // (the search state asks before it filters by "Active only"); a new day
  // forgets the mark, so that the next filter marks them again.
  void ForgetInvalidTrains(int timetable);

 private:
  BoundKernel kernel_;
  ObjectStationMemory object_stations_;
  CGICache global_index_;
  ConnParms app_parameters_;
  CPresets presets_;
  DocContext context_;
  std::vector<char> invalid_marked_;
};

}  // namespace vemo
