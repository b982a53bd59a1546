// A print template as a user might have edited it: every line is read or
// skipped, every text line is formatted over typed arguments and shaped by
// its directives without reading beyond an argument, and a wrapped line
// never comes out wider than the template's width.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "print/print_template.h"
#include "shell/string_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // The first byte chooses the job's filter bits.
  int bits = size > 0 ? static_cast<int>(data[0] * 0x01010101u) : 0;
  vemo::PrintTemplate parsed = vemo::ParseTemplate(text, {bits, bits >> 3, (bits & 1) != 0});
  vemo::ParseGdiSection(parsed);
  std::vector<vemo::SubstPair> pairs = vemo::SubstPairs(parsed);
  const std::vector<vemo::TextArg> args = {std::string("Brno {střed} & <x>"), int64_t{-42},
                                           std::string("a|b\r\nc"), int64_t{255}};
  for (vemo::CSection const& section : parsed.sections) {
    for (size_t i = 0; i < section.lines.size(); ++i) {
      std::string line = section.lines[i];
      vemo::ApplySubst(line, pairs);
      std::string formatted = vemo::FormatInserts(line, args);
      vemo::ApplySubst(formatted, pairs);
      std::vector<std::string> shaped =
          vemo::ShapeTemplateLine(formatted, section.lines[i], section.flags[i], parsed.width);
      if (section.flags[i] & vemo::kLineWrap)
        for (std::string const& out : shaped)
          if (static_cast<int>(out.size()) > std::max(parsed.width, 1)) __builtin_trap();
    }
  }
  return 0;
}
