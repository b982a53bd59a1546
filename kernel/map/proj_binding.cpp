// The PROJ library, bound by name. Its entry points are looked up once for
// the process; each session (see coor_transform.h) makes its own context and
// operations from them on first use. Nothing that fails is kept, so a
// library or database installed later is found by the next call.
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "map/coor_transform.h"

namespace qo {

// The few entry points used, declared by their documented C signatures.
using ContextCreate = void* (*)();
using ContextDestroy = void* (*)(void*);
using Destroy = void* (*)(void*);
using DatabasePath = const char* (*)(void*);
using LogLevel = int (*)(void*, int);
using CrsToCrs = void* (*)(void*, const char*, const char*, void*);
using TransGeneric = size_t (*)(void*, int, double*, size_t, size_t, double*, size_t, size_t,
                                double*, size_t, size_t, double*, size_t, size_t);
using Errno = int (*)(const void*);
using ErrnoReset = int (*)(void*);

// One mapped library's entry points.
struct ProjLibrary {
  void* Handle = nullptr;
  ContextCreate contextCreate = nullptr;
  ContextDestroy contextDestroy = nullptr;
  DatabasePath databasePath = nullptr;
  Destroy destroy = nullptr;
  LogLevel logLevel = nullptr;
  CrsToCrs crsToCrs = nullptr;
  TransGeneric transGeneric = nullptr;
  Errno errorOf = nullptr;
  ErrnoReset errorReset = nullptr;
};

namespace {

constexpr int kProjForward = 1;
constexpr int kProjLogNone = 0;

// Which library the sessions use. A library mapped with dlopen belongs to
// the process, whoever asked for it, and is never unmapped here: its entry
// points stay valid for every session that made objects with them, so the
// binding is the one process-wide part. The lock keeps two kernels' threads
// from binding at once.
struct Binding {
  std::mutex Lock;
  std::vector<std::string> Names{"libproj.so.25", "libproj.so"};
  ProjLibrary const* Current = nullptr;
  // Advanced when the names change: sessions made under an older binding
  // release what they made and start afresh.
  uint32_t Generation = 1;
  // Every library bound so far, one record per mapping.
  std::vector<std::unique_ptr<ProjLibrary>> Bound;
};

// Kept for the life of the process (never destroyed at exit: a session may
// release its objects through a record after static destructors have run).
Binding& TheBinding() {
  static Binding* binding = new Binding;
  return *binding;
}

template <class F>
bool Bind(void* library, const char* name, F* out) {
  *out = reinterpret_cast<F>(dlsym(library, name));
  return *out != nullptr;
}

ProjLibrary const* BindLibrary(std::vector<std::string> const& names,
                               std::vector<std::unique_ptr<ProjLibrary>>& bound) {
  for (std::string const& name : names) {
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) continue;
    for (auto const& known : bound) {
      if (known->Handle != handle) continue;
      dlclose(handle);  // mapped already: drop the reference just taken
      return known.get();
    }
    ProjLibrary p;
    p.Handle = handle;
    bool complete =
        Bind(handle, "proj_context_create", &p.contextCreate) &&
        Bind(handle, "proj_context_destroy", &p.contextDestroy) &&
        Bind(handle, "proj_context_get_database_path", &p.databasePath) &&
        Bind(handle, "proj_destroy", &p.destroy) && Bind(handle, "proj_log_level", &p.logLevel) &&
        Bind(handle, "proj_create_crs_to_crs", &p.crsToCrs) &&
        Bind(handle, "proj_trans_generic", &p.transGeneric) &&
        Bind(handle, "proj_errno", &p.errorOf) && Bind(handle, "proj_errno_reset", &p.errorReset);
    if (complete) return bound.emplace_back(std::make_unique<ProjLibrary>(p)).get();
    dlclose(handle);
  }
  return nullptr;
}

// The library to use and the binding's generation; null when none of the
// names gives one (looked for again next time).
std::pair<ProjLibrary const*, uint32_t> CurrentLibrary() {
  Binding& b = TheBinding();
  std::lock_guard<std::mutex> lock(b.Lock);
  if (!b.Current) b.Current = BindLibrary(b.Names, b.Bound);
  return {b.Current, b.Generation};
}

void Release(ProjSession& s) {
  if (s.Library) {
    for (ProjSession::Operation const& op : s.Operations) s.Library->destroy(op.Handle);
    if (s.Context) s.Library->contextDestroy(s.Context);
  }
  s.Operations.clear();
  s.Context = nullptr;
  s.Library = nullptr;
}

bool Open(ProjSession& s) {
  auto [library, generation] = CurrentLibrary();
  if (s.Binding != generation || s.Library != library) {
    Release(s);
    s.Binding = generation;
  }
  if (!library) return false;
  if (s.Context) return true;
  void* context = library->contextCreate();
  if (!context) return false;
  library->logLevel(context, kProjLogNone);
  // Without its database PROJ still makes some operations, which then
  // give poor results: treat it as missing and look again next time.
  if (!library->databasePath(context)) {
    library->contextDestroy(context);
    return false;
  }
  s.Context = context;
  s.Library = library;
  return true;
}

void* OperationFor(ProjSession& s, std::string const& from, std::string const& to) {
  for (ProjSession::Operation const& op : s.Operations)
    if (op.From == from && op.To == to) return op.Handle;
  void* handle = s.Library->crsToCrs(s.Context, from.c_str(), to.c_str(), nullptr);
  if (handle) s.Operations.push_back({from, to, handle});
  return handle;
}

}  // namespace

ProjSession::~ProjSession() { Release(*this); }

void SetProjLibraryNames(std::vector<std::string> names) {
  Binding& b = TheBinding();
  std::lock_guard<std::mutex> lock(b.Lock);
  b.Names = std::move(names);
  b.Current = nullptr;
  ++b.Generation;
}

bool ProjTransform(ProjSession& session, std::string const& from, std::string const& to, double* x,
                   double* y, int32_t count) {
  if (count < 0 || (count > 0 && (!x || !y))) return false;
  if (!Open(session)) return false;
  void* op = OperationFor(session, from, to);
  if (!op) return false;
  if (count == 0) return true;
  ProjLibrary const& p = *session.Library;
  // Into a copy first: a failed call leaves the caller's points as they were.
  std::vector<double>& sx = session.ScratchX;
  std::vector<double>& sy = session.ScratchY;
  sx.assign(x, x + count);
  sy.assign(y, y + count);
  p.errorReset(op);
  auto n = static_cast<size_t>(count);
  size_t done = p.transGeneric(op, kProjForward, sx.data(), sizeof(double), n, sy.data(),
                               sizeof(double), n, nullptr, 0, 0, nullptr, 0, 0);
  if (done != n || p.errorOf(op) != 0) return false;
  for (size_t i = 0; i < n; ++i)
    if (!std::isfinite(sx[i]) || !std::isfinite(sy[i])) return false;
  std::copy(sx.begin(), sx.end(), x);
  std::copy(sy.begin(), sy.end(), y);
  return true;
}

bool CoorTransform(ProjSession& session, int from, int to, double* x, double* y, int32_t count) {
  static const char* const kDefinitions[] = {
      "+proj=tmerc +lat_0=0 +lon_0=15 +k=1 +x_0=3500000 +y_0=0 +ellps=krass +units=m "
      "+towgs84=26,-121,-78 +no_defs",
      "+proj=krovak +lat_0=49.5 +lon_0=24.83333333333333 +alpha=30.28813975277778 +k=0.9999 "
      "+x_0=0 +y_0=0 +ellps=bessel +units=m "
      "+towgs84=570.83789,85.682641,462.84673,4.9984501,1.5867074,5.2611106,3.5610256 +no_defs",
      "+proj=utm +zone=33 +ellps=WGS84 +datum=WGS84 +units=m +no_defs",
  };
  if (static_cast<unsigned>(from) > 2u || static_cast<unsigned>(to) > 2u) return false;
  return ProjTransform(session, kDefinitions[from], kDefinitions[to], x, y, count);
}

}  // namespace qo
