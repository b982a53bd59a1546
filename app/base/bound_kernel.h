#pragma once
// The windows' kernel interface over the library the shell bound at
// start-up: each method calls its export and converts texts between UTF-8
// and the kernel's text mode. Its methods are those of kernel_methods.inc.
#include <type_traits>

#include "shell/kernel_api.h"
#include "kernel.h"

namespace vemo {

class BoundKernel : public IKernel {
 public:
  // `api` stays bound for the life of this object.
  explicit BoundKernel(KernelApi const& api) : api_(api) {}

#define VEMO_KERNEL_METHOD(result, name, parameters) result name parameters override;
#include "kernel_methods.inc"
#undef VEMO_KERNEL_METHOD

 private:
  // Kernel texts come from timetable files. A control character in one is
  // damage, and print takes 0x0E..0x19 for its markup: each becomes U+FFFD,
  // but for the markers this program handed the kernel, in the texts the
  // kernel marks with them (FromMarked).
  std::string From(const char* text) const;
  std::string FromMarked(const char* text) const;
  std::string To(std::string_view utf8) const { return api_.ToKernel(utf8); }

  KernelApi const& api_;
  uint32_t marker_controls_ = 0;  // bit b: byte b is part of a marker
};

// Each method calls the export of its name, one the shell binds at
// start-up (shell/kernel_exports.h), so that a kernel without it is refused
// there and not in the middle of a session: a method named after any other
// fails to compile here, KernelApi having no member of its name.
#define VEMO_KERNEL_METHOD(result, name, parameters) \
  static_assert(std::is_same_v<decltype(KernelApi::name), decltype(&::name)>);
#include "kernel_methods.inc"
#undef VEMO_KERNEL_METHOD

}  // namespace vemo
