#pragma once
#include <string>
#include <string_view>

namespace qo {

// The directory part of a path, cut after its last '/' or '\' so that it keeps
// the separator; "./" when the path has none.
std::string DirectoryOfPath(std::string_view path);

// The directory of the library file itself (of the program, linked
// statically), made absolute: where QoInit and QoMakeListExt look when the
// caller names no directory. A relative name is resolved against the
// working directory of the moment, so the kernel context asks once, when
// the library is attached, and keeps the answer.
std::string LibraryDirectory();

}  // namespace qo
