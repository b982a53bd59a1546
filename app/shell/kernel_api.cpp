/*
 * Loads the kernel library, checks its version and converts texts between UTF-8 and the kernel's
 * code page. LoadKernel fills a KernelApi with function pointers; after a failed load they stay
 * null. SetDia records the mode in text_mode, which FromKernel and ToKernel read at each call, so
 * a text has to be decoded under the mode it was made in. Both go through Windows-1250, mode 3, as
 * the middle step.
 */
#include "shell/kernel_api.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>

#include "shell/code_pages.h"
#include "shell/paths.h"
#include "shell/program_dates.h"
#include "shell/string_ids.h"
#include "shell/string_table.h"
#include "shell/utf8_code.h"

namespace vemo {
namespace {

// The oldest kernel the program can work with at all.
constexpr std::string_view kOldestKernel = "1.78";

// Leaves *i behind the digits and gives 0 when there are none. Once value reaches 100000000,
// further digits are consumed but dropped, so the result stays within 999999999 and fits an int.
int ReadNumber(std::string_view text, size_t* i) {
  long value = 0;
  while (*i < text.size() && text[*i] >= '0' && text[*i] <= '9') {
    if (value < 100000000) value = value * 10 + (text[*i] - '0');
    ++*i;
  }
  return static_cast<int>(value);
}

}  // namespace

int CompareVersions(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    // A text that has run out reads as 0, so "1.78" equals "1.78.0". For "1.100" and "1.84" the
    // first numbers tie, then 100 against 84 gives 1.
    int x = ReadNumber(a, &i), y = ReadNumber(b, &j);
    if (x != y) return x < y ? -1 : 1;
    // Skip the separator (or anything else that is no digit).
    while (i < a.size() && (a[i] < '0' || a[i] > '9')) ++i;
    while (j < b.size() && (b[j] < '0' || b[j] > '9')) ++j;
  }
  return 0;
}

std::string Cp1250ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (char ch : text) {
    auto byte = static_cast<uint8_t>(ch);
    PutUtf8(out, byte < 0x80 ? byte : kCp1250HighHalf[byte - 0x80]);
  }
  return out;
}

std::string Utf8ToCp1250(std::string_view utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t code = 0;
    const size_t length = Utf8Length(utf8, i, &code);
    // Where no character can be decoded, one byte becomes one replacement and decoding resumes at
    // the next byte.
    if (length == 0) {
      out += replacement;
      ++i;
      continue;
    }
    i += length;
    if (code < 0x80) {
      out += static_cast<char>(code);
      continue;
    }
    int byte = -1;
    for (int k = 0; k < 128 && byte < 0; ++k)
      if (kCp1250HighHalf[k] == code) byte = 0x80 + k;
    out += byte < 0 ? replacement : static_cast<char>(byte);
  }
  return out;
}

void KernelApi::SetDia(int mode) {
  if (QoSetDia) QoSetDia(mode);
  if (mode >= 0 && mode <= 5) text_mode = mode;
}

void KernelApi::SetDiaFromDigit(char ch) {
  if (ch >= '0' && ch <= '6') SetDia(ch - '0');
}

std::string KernelApi::FromKernel(const char* text) const {
  if (!text) return {};
  std::string bytes(text);
  ConvertCodePage(bytes, text_mode, 3);
  return Cp1250ToUtf8(bytes);
}

std::string KernelApi::ToKernel(std::string_view utf8) const {
  std::string bytes = Utf8ToCp1250(utf8);
  ConvertCodePage(bytes, 3, text_mode);
  return bytes;
}

KernelLoadResult LoadKernel(std::string const& library, KernelApi* api) {
  *api = KernelApi{};
  // A bare name is looked for beside the program first, where it is
  // installed, then where the system looks.
  void* handle = nullptr;
  if (library.find('/') == std::string::npos) {
    std::string beside = GetModuleDir() + library;
    if (access(beside.c_str(), F_OK) == 0) handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  // Clears an error left by the try beside the program, so that the text reported below belongs to
  // this second dlopen.
  dlerror();
  if (!handle) handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    return {10000, why ? why : library};
  }
  // The pointers gather in a local copy, so a missing export or a refused version leaves *api
  // unbound.
  KernelApi bound;
#define VEMO_KERNEL_BIND(name)                                               \
  bound.name = reinterpret_cast<decltype(bound.name)>(dlsym(handle, #name)); \
  if (!bound.name) {                                                         \
    dlclose(handle);                                                         \
    return {370, "missing export " #name};                                   \
  }
  VEMO_KERNEL_EXPORTS(VEMO_KERNEL_BIND)
#undef VEMO_KERNEL_BIND

  std::string_view required = LoadResString(sid::kRequiredKernelVersion);
  if (required.empty() || CompareVersions(required, kOldestKernel) < 0) required = kOldestKernel;
  const char* returned = bound.QoVer();
  // Copied before dlclose, since the text may live in the library's own memory. Null becomes "",
  // which compares as 0 and is refused.
  std::string version = returned ? returned : "";
  if (CompareVersions(required, version) > 0) {
    dlclose(handle);
    return {370, "kernel version " + version};
  }
  // The handle is never closed: the kernel's state lives as long as the
  // program.
  *api = bound;
  return {};
}

}  // namespace vemo
