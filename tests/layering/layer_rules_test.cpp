// The layer check bites on every way a lower folder can reach an upper
// one, each planted alone in a scratch copy of the kernel (or, for a call,
// added to the kernel's objects).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "layering/rules/layer_rules.h"

namespace fs = std::filesystem;
using namespace layers;

namespace {

// Each test gets an empty scratch folder and the layer order read from the kernel's own
// layers.txt. A test typically copies real sources into the scratch folder, plants one offending
// file and expects the checker to report exactly that. Because the rest of the copy is the real
// tree, a genuine breach in the kernel also fails these tests, as an extra problem in the count.
class LayerRules : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    scratch_ = fs::temp_directory_path() /
               ("layer_rules_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A killed run leaves its folder behind and process ids come round again; leftover files would
    // make the copy in KernelWith throw.
    fs::remove_all(scratch_);
    fs::create_directories(scratch_);
    std::string error;
    // A fatal failure here makes gtest skip the test body, so no test runs with an order that was
    // not read.
    ASSERT_TRUE(ReadLayerOrder(fs::path(QO_KERNEL_DIR) / "layers.txt", order_, &error)) << error;
  }
  void TearDown() override { fs::remove_all(scratch_); }

  // A copy of the kernel's sources with one more file.
  fs::path KernelWith(std::string const& file, std::string const& text) {
    const fs::path kernel = scratch_ / "kernel";
    // Without an overwrite option the copy throws on a file that already exists, so a test that
    // calls KernelWith twice must remove the first copy in between.
    fs::copy(QO_KERNEL_DIR, kernel, fs::copy_options::recursive);
    Write(kernel / file, text);
    return kernel;
  }
  static void Write(fs::path const& path, std::string const& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // check reads it.
    std::ofstream(path) << text;
  }
  // An empty list gives "", so comparing with "" asserts that there are no problems and prints
  // them all if there are some.
  static std::string Joined(std::vector<std::string> const& problems) {
    std::string text;
    for (std::string const& p : problems) text += p + "\n";
    return text;
  }

  fs::path scratch_;
  LayerOrder order_;
};

TEST_F(LayerRules, EveryFormOfAnUpwardIncludeIsCaught) {
  struct Case {
    const char* file;
    const char* include;
    const char* expected;
  };
  // The expected texts are only the beginnings of the messages; whatever the checker adds after
  // them is left open.
  const Case cases[] = {
      {"core/planted.h", "#include \"search/search_run.h\"",
       "kernel/core/planted.h:2: includes \"search/search_run.h\", but search/ lies above core/"},
      {"core/planted.h", "#include <search/search_run.h>",
       "kernel/core/planted.h:2: includes <search/search_run.h>, but search/ lies above core/"},
      {"core/planted.cpp", "#  include \"../search/search_run.h\"",
       "kernel/core/planted.cpp:2: includes \"../search/search_run.h\", but search/ lies above "
       "core/"},
      // Qo.h belongs to the exports' side.
      {"load/planted.cpp", "#include \"Qo.h\"",
       "kernel/load/planted.cpp:2: includes \"Qo.h\", but include/ lies above load/"},
      // A header that no longer exists still names its folder.
      {"text/planted.cpp", "#include \"../boards/gone.h\"",
       "kernel/text/planted.cpp:2: includes \"../boards/gone.h\", but boards/ lies above text/"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.include);
    const fs::path kernel = KernelWith(c.file, std::string("#pragma once\n") + c.include + "\n");
    const std::vector<std::string> problems = CheckIncludes(kernel, order_);
    ASSERT_EQ(problems.size(), 1u) << Joined(problems);
    // rfind with position 0 can match only at the start, so a result of 0 means the message begins
    // with the expected text.
    EXPECT_EQ(problems[0].rfind(c.expected, 0), 0u) << problems[0];
    // Makes room for the next case's copy. If the assertion above leaves the test early, TearDown
    // removes the folder instead.
    fs::remove_all(kernel);
  }
}

TEST_F(LayerRules, IncludesWithinAFolderAndDownwardPass) {
  // Covers the permitted forms: a bare name in the same folder, a relative path downward, a system
  // header and a path from the kernel's root.
  const fs::path kernel =
      KernelWith("search/planted.cpp",
                 "#include \"search_run.h\"\n#include \"../load/loaded_set.h\"\n#include <vector>\n"
                 "#include \"core/crc32.h\"\n");
  EXPECT_EQ(Joined(CheckIncludes(kernel, order_)), "");
}

TEST_F(LayerRules, AFolderWithoutAPlaceInTheOrderIsNamed) {
  // The planted header includes nothing, so the one problem comes from its folder alone.
  const fs::path kernel = KernelWith("newfolder/thing.h", "#pragma once\n");
  const std::vector<std::string> problems = CheckIncludes(kernel, order_);
  ASSERT_EQ(problems.size(), 1u) << Joined(problems);
  EXPECT_NE(problems[0].find("its folder 'newfolder' has no place"), std::string::npos);
}

TEST_F(LayerRules, PeersThatReadOneAnotherInACircleAreCaught) {
  // The test rests on both folders sharing a level. If layers.txt ranks one above the other, this
  // stops here with a clear message rather than failing later on the wording of another problem.
  ASSERT_EQ(order_.Level.at("stations"), order_.Level.at("virtlists")) << "no longer peers";
  fs::path kernel =
      KernelWith("stations/planted_a.h", "#pragma once\n#include \"virtlists/planted_b.h\"\n");
  // Closes the circle: planted_a.h reads virtlists/ and this file reads stations/ back. The two
  // includes together must give one problem, not one each.
  Write(kernel / "virtlists" / "planted_b.h",
        "#pragma once\n#include \"../stations/planted_a.h\"\n");
  const std::vector<std::string> problems = CheckIncludes(kernel, order_);
  ASSERT_EQ(problems.size(), 1u) << Joined(problems);
  EXPECT_NE(problems[0].find("the peers stations/ virtlists/ read one another in a circle"),
            std::string::npos)
      << problems[0];
  EXPECT_NE(problems[0].find("stations/planted_a.h:2"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("(virtlists/ -> stations/)"), std::string::npos) << problems[0];
}

// The program's layers are folders one or two deep; a window's own folder
// may include a lower window folder but never the other way round.
TEST_F(LayerRules, TheProgramsFoldersAreLayeredToo) {
  // The program has its own layers.txt, so the fixture's order_, which is the kernel's, is not
  // used here.
  LayerOrder order;
  std::string error;
  ASSERT_TRUE(ReadLayerOrder(fs::path(QO_APP_DIR) / "layers.txt", order, &error)) << error;
  const fs::path app = scratch_ / "app";
  fs::copy(QO_APP_DIR, app, fs::copy_options::recursive);
  // The copy must pass before anything is planted; then the single problem in each case below is
  // the planted one.
  EXPECT_EQ(Joined(CheckIncludes(app, order)), "");

  struct Case {
    const char* file;
    const char* include;
    const char* expected;
  };
  const Case cases[] = {
      {"base/planted.h", "#include \"doc/conn_doc.h\"",
       "app/base/planted.h:2: includes \"doc/conn_doc.h\", but doc/ lies above base/"},
      {"windows/common/planted.cpp", "#include \"windows/conn/conn_window.h\"",
       "app/windows/common/planted.cpp:2: includes \"windows/conn/conn_window.h\", but "
       "windows/conn/ lies above windows/common/"},
      {"models/map/planted.cpp", "#include \"../../windows/map/map_view.h\"",
       "app/models/map/planted.cpp:2: includes \"../../windows/map/map_view.h\", but "
       "windows/map/ lies above models/map/"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.include);
    const fs::path planted = app / c.file;
    Write(planted, std::string("#pragma once\n") + c.include + "\n");
    const std::vector<std::string> problems = CheckIncludes(app, order);
    ASSERT_EQ(problems.size(), 1u) << Joined(problems);
    EXPECT_EQ(problems[0].rfind(c.expected, 0), 0u) << problems[0];
    // All cases share one copy of the program, so each planted file has to go before the next case
    // counts its problems.
    fs::remove(planted);
  }
}

TEST_F(LayerRules, AHandDeclaredCallUpwardIsCaughtInTheObjects) {
  std::vector<ObjectFile> objects;
  // The list holds one object path per line; each object is paired with the folder derived from
  // its path.
  std::ifstream list(QO_KERNEL_OBJECTS);
  for (std::string line; std::getline(list, line);)
    if (!line.empty()) objects.push_back({FolderOfObject(line), line});
  // With an empty or truncated list the check below would find nothing and pass without having
  // looked at the kernel.
  ASSERT_GT(objects.size(), 100u);
  std::vector<std::string> problems;
  std::string error;
  ASSERT_TRUE(CheckSymbols(order_, objects, QO_NM, problems, &error)) << error;
  EXPECT_EQ(Joined(problems), "") << "the kernel itself";

  // The folder is stated by hand, which makes the checker treat the planted object as part of
  // core/, below search/.
  objects.push_back({"core", QO_PLANTED_OBJECT});
  problems.clear();
  ASSERT_TRUE(CheckSymbols(order_, objects, QO_NM, problems, &error)) << error;
  ASSERT_EQ(problems.size(), 1u) << Joined(problems);
  EXPECT_EQ(problems[0].rfind("core/upward_call.cpp.o uses qo::SearchClockNanoseconds(), which "
                              "search/ defines",
                              0),
            0u)
      << problems[0];
}

TEST_F(LayerRules, AStaticOfAnExportIsCaughtInTheObjects) {
  std::vector<ObjectFile> objects;
  std::ifstream list(QO_KERNEL_OBJECTS);
  for (std::string line; std::getline(list, line);)
    if (!line.empty()) objects.push_back({FolderOfObject(line), line});
  std::vector<std::string> problems;
  std::string error;
  ASSERT_TRUE(CheckOwnState(objects, "api", "kernel_context.cpp.o", QO_NM, problems, &error))
      << error;
  EXPECT_EQ(Joined(problems), "") << "the kernel itself";

  // The context's own object holds the one instance; another object of
  // api/ may hold none, and an object elsewhere is not looked at.
  objects.push_back({"api", QO_PLANTED_STATE_OBJECT});
  problems.clear();
  ASSERT_TRUE(CheckOwnState(objects, "api", "kernel_context.cpp.o", QO_NM, problems, &error))
      << error;
  // One problem is a static inside a function, the other a variable in an unnamed namespace. Both
  // are looked up in the joined text, so their order does not matter.
  ASSERT_EQ(problems.size(), 2u) << Joined(problems);
  const std::string text = Joined(problems);
  EXPECT_NE(text.find("api/static_buffer.cpp.o keeps PlantedExport(int)::buffer of its own"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("(anonymous namespace)::plantedSetting"), std::string::npos) << text;
  problems.clear();
  // The same object is now named as the home of the state, and what was reported twice above is
  // accepted.
  const std::vector<ObjectFile> planted = {{"api", QO_PLANTED_STATE_OBJECT}};
  ASSERT_TRUE(CheckOwnState(planted, "api", "static_buffer.cpp.o", QO_NM, problems, &error));
  EXPECT_EQ(Joined(problems), "") << "its home";
  ASSERT_TRUE(CheckOwnState({{"core", QO_PLANTED_STATE_OBJECT}}, "api", "kernel_context.cpp.o",
                            QO_NM, problems, &error));
  EXPECT_EQ(Joined(problems), "") << "another folder";
}

TEST_F(LayerRules, TheProgramIncludesOnlyThePublicHeaders) {
  const fs::path kernel = KernelWith("core/unused.h", "#pragma once\n");
  const fs::path app = scratch_ / "app";
  Write(app / "shell" / "uses_kernel.cpp",
        "#include \"Qo.h\"\n#include \"text/cp1250.h\"\n#include \"shell/own.h\"\n"
        "#include <search/search_run.h>\n#include \"../../kernel/load/loaded_set.h\"\n");
  Write(app / "shell" / "own.h", "#pragma once\n");
  const std::vector<std::string> problems = CheckClientIncludes(kernel, app, {"include/Qo.h"});
  ASSERT_EQ(problems.size(), 3u) << Joined(problems);
  EXPECT_EQ(problems[0].rfind("app/shell/uses_kernel.cpp:2: includes \"text/cp1250.h\"", 0), 0u)
      << problems[0];
  EXPECT_EQ(problems[1].rfind("app/shell/uses_kernel.cpp:4: includes <search/search_run.h>", 0), 0u)
      << problems[1];
  EXPECT_NE(problems[2].find("the kernel's load/loaded_set.h"), std::string::npos) << problems[2];
}

// A header-only table of the kernel listed for the program would let the
// program include it again: the list itself is refused.
TEST_F(LayerRules, TheListGivesTheProgramOnlyThePublicFolder) {
  // Both entries list the same private header, yet one problem is expected: only the entry of the
  // program asked for is judged, and tools/ may keep it.
  const PublicHeaders headers = {{"app", {"include/Qo.h", "text/cp1250.h"}},
                                 {"tools", {"include/Qo.h", "text/cp1250.h"}}};
  const std::vector<std::string> problems = CheckProgramList(headers, "app");
  ASSERT_EQ(problems.size(), 1u) << Joined(problems);
  EXPECT_NE(problems[0].find("gives app/ the kernel's text/cp1250.h"), std::string::npos)
      << problems[0];
  EXPECT_EQ(Joined(CheckProgramList({{"app", {"include/Qo.h"}}}, "app")), "");
}

}  // namespace
