/*
 * Builds the shared services and wires them into the context, which holds pointers to members of
 * this object and callbacks that capture it. The object must therefore stay in place and outlive
 * whatever uses the context.
 */
#include "window_services.h"

namespace vemo {
namespace {

// The layout of the parameter record the program reads and writes.
constexpr int kClientVersion = 1;

}  // namespace

WindowServices::WindowServices(KernelApi const& api, Profile* profile, AppSettings const* settings,
                               bool direct_default, char language_letter)
    : kernel_(api), app_parameters_(kernel_), presets_(kernel_, profile, language_letter) {
  // Set before the parameter record is read, because the version tells the kernel which layout to
  // use.
  api.QoSetClientVersion(kClientVersion);
  app_parameters_.CopyFrom(kernel_.QoGetConnectionParms());
  context_.kernel = &kernel_;
  context_.profile = profile;
  context_.object_stations = &object_stations_;
  context_.language_letter = language_letter;
  context_.direct_default = direct_default;
  context_.settings = settings;
  context_.app_parameters = &app_parameters_.rec();
  presets_.Load();
  context_.presets = &presets_;
  // A fresh From is the first preset.
  context_.best_preset = [this](CConnDoc const& doc) { return presets_.GetBest(0, doc.mask()); };
  context_.mark_invalid_trains = [this](int timetable) {
    if (timetable < 0) return;
    // Grows on demand with unmarked entries: timetable 2 on an empty vector makes three, of which
    // only the last gets marked.
    if (static_cast<size_t>(timetable) >= invalid_marked_.size())
      invalid_marked_.resize(static_cast<size_t>(timetable) + 1, 0);
    if (invalid_marked_[timetable]) return;
    kernel_.QoSetInvalid(timetable, 0);
    kernel_.QoError();
    invalid_marked_[timetable] = 1;
  };
}

void WindowServices::ForgetInvalidTrains(int timetable) {
  if (timetable >= 0 && static_cast<size_t>(timetable) < invalid_marked_.size())
    invalid_marked_[timetable] = 0;
}

}  // namespace vemo
