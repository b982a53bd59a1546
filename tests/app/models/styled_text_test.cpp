#include "base/styled_text.h"

#include <gtest/gtest.h>

#include "shell/kernel_api.h"

namespace vemo {
namespace {

std::string Show(std::vector<StyledRun> const& runs) {
  std::string out;
  for (StyledRun const& run : runs) {
    out += run.symbol ? "S" : run.bold ? "B" : "N";
    out += "[" + run.text + "]";
  }
  return out;
}

TEST(StyledText, RunsOfSymbolsAndBold) {
  struct Case {
    const char* text;
    const char* runs;
  } const cases[] = {
      {"", ""},
      {"Praha", "N[Praha]"},
      {"Praha  {b} {n}", "N[Praha  ]S[b]N[ ]S[n]"},
      {"«Os 1001» Ashford", "B[Os 1001]N[ Ashford]"},
      {"«Bold {x} still»", "B[Bold ]S[x]B[ still]"},
      // A symbol may be any byte, the bold markers too: only "}" ends it.
      {"{«}»", "S[«]"},
      // A run left open ends with the text; a stray closing marker is dropped.
      {"a{bc", "N[a]S[bc]"},
      {"a}b»c", "N[abc]"},
      {"{}«»", ""},
  };
  for (Case const& c : cases) EXPECT_EQ(Show(ParseStyledRuns(c.text)), c.runs) << c.text;
}

TEST(StyledText, SymbolRunsGiveTheFontsBytes) {
  // The symbols cross the kernel as Windows-1250 bytes decoded to UTF-8;
  // every byte, an undefined one too, comes back.
  std::string bytes = "\x6C\x81\xAB\xFF";
  auto runs = ParseStyledRuns("{" + Cp1250ToUtf8(bytes) + "}");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(SymbolBytes(runs[0]), bytes);
  EXPECT_EQ(StripStyleMarkers("«R 2001»  {n}"), "R 2001  n");
}

}  // namespace
}  // namespace vemo
