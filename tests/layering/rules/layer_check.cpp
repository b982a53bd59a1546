// Checks the kernel's layers, and the includes of the program's (see
// layer_rules.h), and prints what goes against them:
//
//   layer_check includes ROOT LAYERS
//   layer_check clients KERNEL PUBLIC CLIENT...
//   layer_check symbols LAYERS NM OBJECT-LIST
//   layer_check state NM OBJECT-LIST FOLDER HOME
//
// OBJECT-LIST names one object of the kernel per line. Exit code 0 when
// every rule holds, 1 when one does not, 2 on a usage or read error.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "layering/rules/layer_rules.h"

namespace fs = std::filesystem;
using namespace layers;

namespace {

// Turns a problem list into the exit code: an empty list gives 0 and one line of output, anything
// else gives 1 with every message indented and the advice printed once at the end. Both outcomes
// go to standard output, unlike Fail.
int Report(std::vector<std::string> const& problems, std::string const& what,
           std::string const& advice) {
  if (problems.empty()) {
    std::cout << what << ": kept\n";
    return 0;
  }
  std::cout << problems.size() << " problem(s) with " << what << ":\n";
  for (std::string const& p : problems) std::cout << "  " << p << "\n";
  std::cout << advice << "\n";
  return 1;
}

// Writes to standard error and returns 2, so a caller can tell a check that could not run from one
// that ran and found a problem.
int Fail(std::string const& error) {
  std::cerr << "layer_check: " << error << "\n";
  return 2;
}

const char kLayerAdvice[] =
    "A lower layer never reaches an upper one: pass what it needs as arguments, hold an upper "
    "layer's state through a forward-declared type, or glue the two in the layer above both "
    "(kernel/api for the kernel's exports). See docs/architecture.md and docs/program.md.";

// One object of the kernel per line.
bool ReadObjectList(std::string const& file, std::vector<ObjectFile>& objects, std::string* error) {
  std::ifstream list(file);
  if (!list) {
    *error = "cannot read " + file;
    return false;
  }
  // A line is taken whole, so a path with blanks in it stays one path. The folder comes from the
  // text of the path alone; the object itself is not opened here.
  for (std::string line; std::getline(list, line);)
    if (!line.empty()) objects.push_back({FolderOfObject(line), line});
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The program's own name is left out, so the sizes tested below count the mode word: "includes
  // ROOT LAYERS" makes 3.
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string mode = args.empty() ? "" : args[0];
  std::string error;
  if (mode == "includes" && args.size() == 3) {
    LayerOrder order;
    if (!ReadLayerOrder(args[2], order, &error)) return Fail(error);
    return Report(CheckIncludes(fs::path(args[1]).lexically_normal(), order),
                  "the includes of " + args[1] + " in the order of " + args[2], kLayerAdvice);
  }
  if (mode == "clients" && args.size() >= 4) {
    PublicHeaders headers;
    if (!ReadPublicHeaders(args[2], headers, &error)) return Fail(error);
    // The list itself is checked first, so a header wrongly granted to the program is reported in
    // the same run as the includes that break the list.
    std::vector<std::string> problems = CheckProgramList(headers, "app");
    // The clients start at index 3, after the mode, the kernel folder and the public list.
    for (size_t i = 3; i < args.size(); ++i) {
      const fs::path client = fs::path(args[i]).lexically_normal();
      // The last component of the path is the key into the list, so a client is given without a
      // trailing slash: "src/app" looks up "app", while "src/app/" would look up an empty name.
      const std::string name = client.filename().string();
      // A client without a line ends the run with 2, and problems collected so far are not
      // printed. The test also guards headers.at(name) below, which throws for a missing key.
      if (!headers.count(name)) return Fail(args[2] + " has no line for " + name);
      for (std::string& p :
           CheckClientIncludes(fs::path(args[1]).lexically_normal(), client, headers.at(name)))
        problems.push_back(std::move(p));
    }
    return Report(problems, "the kernel headers the program and the tools include",
                  "Outside the kernel only the headers listed in " + args[2] +
                      " are included: the program binds the kernel by name and knows it "
                      "through Qo.h alone.");
  }
  if (mode == "symbols" && args.size() == 4) {
    LayerOrder order;
    if (!ReadLayerOrder(args[1], order, &error)) return Fail(error);
    std::vector<ObjectFile> objects;
    if (!ReadObjectList(args[3], objects, &error)) return Fail(error);
    std::vector<std::string> problems;
    // Problems are an output of a successful run; a false return means the symbols could not be
    // listed, which is exit code 2 and not a broken rule.
    if (!CheckSymbols(order, objects, args[2], problems, &error)) return Fail(error);
    return Report(problems,
                  "the symbols of " + std::to_string(objects.size()) +
                      " kernel objects in the order of " + args[1],
                  kLayerAdvice);
  }
  if (mode == "state" && args.size() == 5) {
    std::vector<ObjectFile> objects;
    if (!ReadObjectList(args[2], objects, &error)) return Fail(error);
    std::vector<std::string> problems;
    // The command line gives NM first, but CheckOwnState takes the folder, the home object and
    // then nm, hence the indices 3, 4, 1.
    if (!CheckOwnState(objects, args[3], args[4], args[1], problems, &error)) return Fail(error);
    return Report(problems, "the writable data of the objects of " + args[3] + "/ but " + args[4],
                  "No export keeps a static of its own: its buffers, scratch and the state "
                  "it leaves for later calls are members of the kernel context. See "
                  "docs/architecture.md.");
  }
  return Fail(
      "usage: layer_check includes ROOT LAYERS | clients KERNEL PUBLIC CLIENT... | symbols "
      "LAYERS NM OBJECT-LIST | state NM OBJECT-LIST FOLDER HOME");
}
