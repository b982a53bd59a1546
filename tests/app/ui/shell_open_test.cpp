#include "windows/common/shell_open.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/init.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <fstream>

#include "ui/ui_test_support.h"

namespace vemo {
namespace {

// The default program is found through xdg-open; a stand-in placed first
// on PATH sees the target as one argument, untouched by any shell.
TEST(ShellOpen, HandsTheTargetOverWhole) {
  test::TempDir dir;
  std::string seen = dir / "seen.txt";
  {
    std::ofstream script(dir / "xdg-open");
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << seen << "'\n";
  }
  chmod((dir / "xdg-open").c_str(), 0755);
  std::string old_path = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", (dir.path() + ":" + old_path).c_str(), 1);
  std::string file = dir / "a b; $(touch gone)'.htm";
  std::ofstream(file) << "x";
  for (std::string const& target : {file, std::string("https://example.invalid/a?b=c&d=e f")}) {
    std::filesystem::remove(seen);
    EXPECT_EQ(ShellOpen(target), std::nullopt) << target;
    // The stand-in's output is complete once its second line has ended.
    std::string count, argument;
    test::WaitFor([&] {
      std::ifstream in(seen);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      return std::count(text.begin(), text.end(), '\n') >= 2;
    });
    std::ifstream in(seen);
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1") << target;
    EXPECT_EQ(argument, target);
  }
  setenv("PATH", old_path.c_str(), 1);
  EXPECT_FALSE(std::filesystem::exists("gone"));
}

// Without the opener the message says so, not that the file is missing.
TEST(ShellOpen, TellsWhatIsMissingWithoutTheOpener) {
  test::TempDir dir;
  std::string file = dir / "tisk.txt";
  std::ofstream(file) << "x";
  std::string old_path = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", dir.path().c_str(), 1);
  std::optional<std::string> error = ShellOpen(file);
  setenv("PATH", old_path.c_str(), 1);
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, "Při pokusu o otevření souboru '" + file +
                        "' došlo k chybě.\r\nChybí program xdg-open (balíček xdg-utils), který "
                        "soubory a adresy otevírá ve výchozích programech.");
}

}  // namespace
}  // namespace vemo
