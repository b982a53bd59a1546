// The program's copy of the code-page tables undoes what the kernel's
// conversions do only while the two are equal.
#include "shell/code_pages.h"

#include <gtest/gtest.h>

#include "text/cp1250.h"
#include "text/letter_rows.h"

namespace vemo {
namespace {

TEST(CodePages, TheProgramsTablesAreTheKernels) {
  static_assert(kLetterCount == qo::kLetterCount);
  for (size_t mode = 0; mode < kLetterRows.size(); ++mode)
    for (int i = 0; i < kLetterCount; ++i)
      EXPECT_EQ(kLetterRows[mode][i], qo::kLetterRows[mode][i])
          << "mode " << mode << " letter " << i;
  for (size_t i = 0; i < kCp1250HighHalf.size(); ++i)
    EXPECT_EQ(kCp1250HighHalf[i], qo::kCp1250HighHalf[i]) << "byte " << 0x80 + i;
}

}  // namespace
}  // namespace vemo
