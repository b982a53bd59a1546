#include "frame/module_paths.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>

namespace qo {
namespace {

// The file as an absolute path, taken while the working directory is still
// the one the name was given against. A program linked with the kernel is
// named as it was started, which may be relative or found through PATH.
std::string AbsoluteFile(const char* name) {
  char resolved[PATH_MAX];
  if (std::strchr(name, '/') == nullptr) {
    const ssize_t n = readlink("/proc/self/exe", resolved, sizeof resolved - 1);
    if (n <= 0) return name;
    resolved[n] = '\0';
    return resolved;
  }
  return realpath(name, resolved) ? resolved : name;
}

}  // namespace

std::string DirectoryOfPath(std::string_view path) {
  size_t cut = path.find_last_of("/\\");
  if (cut == std::string_view::npos) return "./";
  return std::string(path.substr(0, cut + 1));
}

std::string LibraryDirectory() {
  // Our own file, found through any of our symbols.
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&LibraryDirectory), &info) && info.dli_fname &&
      info.dli_fname[0] != '\0')
    return DirectoryOfPath(AbsoluteFile(info.dli_fname));
  return "./";
}

}  // namespace qo
