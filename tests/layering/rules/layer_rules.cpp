/*
 * Finds dependencies between folders in two ways, from the text of #include lines and from the
 * symbol tables nm prints, and judges both against one LayerOrder. ReadLayerOrder must fill that
 * order first; a larger level means a higher layer. CheckIncludes and CheckSymbols report an
 * upward dependency at once and pass the remaining edges to FindPeerCycles, which looks for
 * circles inside one level. The client checks and CheckOwnState need no order: they compare
 * against a list of allowed headers and against nm's type letters. Broken rules come back as
 * message texts, while a false return means that an input could not be read or nm failed.
 */
#include "layering/rules/layer_rules.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace layers {
namespace {

// Cuts the comment before trimming, so the blanks in front of '#' go too: "  core util  # peers"
// becomes "core util". The '\r' in the blank set lets files with Windows line ends read the same.
std::string Trimmed(std::string text) {
  const auto hash = text.find('#');
  if (hash != std::string::npos) text.erase(hash);
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::vector<std::string> Words(std::string const& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool IsSource(fs::path const& p) {
  const std::string ext = p.extension().string();
  return ext == ".h" || ext == ".cpp" || ext == ".c";
}

std::vector<fs::path> Sources(fs::path const& root) {
  std::vector<fs::path> files;
  for (auto const& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file() && IsSource(entry.path())) files.push_back(entry.path());
  // The directory iterator gives no fixed order; sorting keeps the messages in the same order from
  // run to run.
  std::sort(files.begin(), files.end());
  return files;
}

// The path below `root`, or empty when it lies outside it.
fs::path Below(fs::path const& root, fs::path const& path) {
  // Works on the text of the paths only: with root "kernel", "kernel/api/../core/x.h" gives
  // "core/x.h" and "kernel/../app/x.h" gives nothing. Both paths must be absolute or both
  // relative, otherwise the relative path is empty and the file counts as outside.
  const fs::path relative = path.lexically_normal().lexically_relative(root.lexically_normal());
  if (relative.empty() || *relative.begin() == "..") return {};
  return relative;
}

std::string FirstComponent(fs::path const& relative) {
  return relative.empty() ? std::string() : relative.begin()->string();
}

// The kernel folder of a path below the kernel: Qo.h lies in "include".
std::string FolderBelow(fs::path const& relative) {
  // A single component is a file lying directly in the top folder, which belongs to no layer.
  if (std::distance(relative.begin(), relative.end()) < 2) return {};
  return FirstComponent(relative);
}

// The layer of a path below the root: the longest run of leading folders
// the order names ("windows/common" for windows/common/x.h), else its first
// folder, which the order then lacks.
std::string FolderIn(LayerOrder const& order, fs::path const& relative) {
  if (std::distance(relative.begin(), relative.end()) < 2) return {};
  std::string folder, known;
  // Stops before the last component, the file name. The walk goes on past a prefix the order
  // lacks, since "windows/common" may be listed where "windows" is not; each longer match replaces
  // the shorter one.
  for (auto part = relative.begin(); std::next(part) != relative.end(); ++part) {
    folder += (folder.empty() ? "" : "/") + part->string();
    if (order.Knows(folder)) known = folder;
  }
  return known.empty() ? FirstComponent(relative) : known;
}

// Starts the path with the root's own name, so "/src/kernel/api/x.cpp" below "/src/kernel" is
// shown as "kernel/api/x.cpp".
std::string Shown(fs::path const& kernel, fs::path const& file) {
  return (kernel.filename() / Below(kernel, file)).generic_string();
}

std::string Demangled(std::string const& symbol) {
  int status = 0;
  // __cxa_demangle returns memory from malloc, so it is released with free. A name it cannot
  // demangle, as most C names are, comes back unchanged.
  std::unique_ptr<char, decltype(&std::free)> text(
      abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status), &std::free);
  return status == 0 && text ? std::string(text.get()) : symbol;
}

// The output of a command, and whether it ended well.
bool RunCommand(std::string const& command, std::string& output) {
  // Standard error is merged into the output, so when the command fails the callers can put its
  // own complaint into their error text.
  std::unique_ptr<FILE, decltype(&pclose)> pipe(popen((command + " 2>&1").c_str(), "r"), &pclose);
  if (!pipe) return false;
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
  // release() takes the stream away from the unique_ptr, so that pclose runs once here, where its
  // status is needed, and not again in the deleter.
  return pclose(pipe.release()) == 0;
}

}  // namespace

// The folder must be known to the order, because Level.at throws otherwise. For a folder at level
// 2 the text joins Lines[0] and Lines[1].
std::string LayerOrder::Below(std::string const& folder) const {
  std::string text;
  for (int line = 0; line < Level.at(folder); ++line)
    text += (text.empty() ? "" : " ") + Lines[static_cast<size_t>(line)];
  return text.empty() ? "nothing" : text;
}

bool ReadLayerOrder(fs::path const& file, LayerOrder& order, std::string* error) {
  std::ifstream in(file);
  if (!in) {
    *error = "cannot read " + file.string();
    return false;
  }
  // Drops whatever the caller's order held. After a failure further down, the order is left partly
  // filled and is not to be used.
  order = {};
  for (std::string line; std::getline(in, line);) {
    line = Trimmed(line);
    if (line.empty()) continue;
    std::vector<std::string> const folders = Words(line);
    for (std::string const& folder : folders) {
      // The level is the number of lines kept so far, so blank and comment lines use up no level:
      // "base", an empty line and "core util" give base 0, core 1 and util 1. emplace refuses a
      // second entry, which catches a repeat on the same line as well as on a later one.
      if (!order.Level.emplace(folder, static_cast<int>(order.Lines.size())).second) {
        *error = file.string() + " names " + folder + " twice";
        return false;
      }
    }
    std::string joined;
    for (std::string const& folder : folders) joined += (joined.empty() ? "" : " ") + folder;
    // Pushed only after its folders were entered, so that each folder's Level is the index of its
    // own text in Lines.
    order.Lines.push_back(joined);
  }
  return true;
}

// Scans the text line by line without preprocessing: an include inside an inactive #if counts too,
// and one whose name is a macro is passed over. "#  include <low/low.h>" gives the path
// "low/low.h" with Angle true.
std::vector<Include> ReadIncludes(fs::path const& file) {
  std::ifstream in(file);
  std::vector<Include> includes;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Counted before any line is skipped, so the number in a message is the real line of the file,
    // starting at 1.
    ++number;
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') continue;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) continue;
    at = line.find_first_not_of(" \t", at + 7);
    // Also turns away directives that merely begin with "include", such as include_next, since the
    // next character is then neither a quote nor an angle bracket.
    if (at == std::string::npos || (line[at] != '"' && line[at] != '<')) continue;
    const char close = line[at] == '"' ? '"' : '>';
    const size_t end = line.find(close, at + 1);
    if (end == std::string::npos) continue;
    includes.push_back({line.substr(at + 1, end - at - 1), close == '>', number});
  }
  return includes;
}

std::string IncludedFolder(fs::path const& kernel, std::vector<fs::path> const& roots,
                           fs::path const& file, Include const& include, std::string* header) {
  std::vector<fs::path> candidates;
  if (!include.Angle) candidates.push_back(file.parent_path() / include.Path);
  for (fs::path const& root : roots) candidates.push_back(root / include.Path);
  // Sets *header to the path below the kernel and returns its first folder. The two can differ in
  // emptiness: a header directly in the kernel's top folder has a path but no folder.
  auto folderOf = [&](fs::path const& candidate) {
    const fs::path relative = Below(kernel, candidate);
    if (header) *header = relative.generic_string();
    return FolderBelow(relative);
  };
  for (fs::path const& candidate : candidates) {
    // The first file that exists settles the question, even when it lies outside the kernel and
    // the answer is empty; later roots are then not tried.
    if (fs::is_regular_file(candidate)) return folderOf(candidate);
  }
  // A header found nowhere (a planted one, or one a rename left behind):
  // its path still says which folder it means, as written beside the file
  // or from the kernel's top.
  std::vector<fs::path> written;
  if (!include.Angle) written.push_back(file.parent_path() / include.Path);
  written.push_back(kernel / include.Path);
  for (fs::path const& candidate : written) {
    const fs::path relative = Below(kernel, candidate);
    // Guessing needs both a folder in the path and a directory of that name in the kernel. So
    // <sys/types.h>, when found in no root, is not taken for a kernel header unless the kernel has
    // a folder "sys".
    if (!FolderBelow(relative).empty() && fs::is_directory(kernel / FirstComponent(relative)))
      return folderOf(candidate);
  }
  if (header) header->clear();
  return {};
}

std::vector<std::string> CheckIncludes(fs::path const& root, LayerOrder const& order) {
  std::vector<std::string> problems;
  std::vector<Edge> edges;
  const std::vector<fs::path> roots = {root, root / "include"};
  for (fs::path const& file : Sources(root)) {
    const std::string from = FolderIn(order, Below(root, file));
    // Files directly in the root belong to no layer, so their includes are not checked.
    if (from.empty()) continue;
    const std::string shown = Shown(root, file);
    if (!order.Knows(from)) {
      problems.push_back(shown + ": its folder '" + from +
                         "' has no place in the layer order; add it to the line of its layer");
      continue;
    }
    for (Include const& include : ReadIncludes(file)) {
      std::string header;
      if (IncludedFolder(root, roots, file, include, &header).empty()) continue;
      // IncludedFolder yields just the first folder, so it serves only to tell whether the header
      // is in the tree. The layer is worked out again from the full path, as the order may name a
      // deeper folder such as "windows/common".
      const std::string to = FolderIn(order, header);
      // A target folder the order lacks is passed over here; the sources in that folder get their
      // own message above.
      if (to == from || !order.Knows(to)) continue;
      const std::string where = shown + ":" + std::to_string(include.Line);
      const std::string written =
          (include.Angle ? "<" : "\"") + include.Path + (include.Angle ? ">" : "\"");
      if (order.Level.at(to) > order.Level.at(from)) {
        problems.push_back(where + ": includes " + written + ", but " + to + "/ lies above " +
                           from + "/; " + from + "/ may include its own layer (" +
                           order.Lines[static_cast<size_t>(order.Level.at(from))] +
                           ") and below it: " + order.Below(from));
      }
      // Upward and downward edges are handed over as well; FindPeerCycles drops those whose ends
      // are on different levels.
      edges.push_back({from, to, where, written});
    }
  }
  for (std::string& cycle : FindPeerCycles(order, edges)) problems.push_back(std::move(cycle));
  return problems;
}

std::vector<std::string> FindPeerCycles(LayerOrder const& order, std::vector<Edge> const& edges) {
  // Only peers can close a circle: every other dependency goes downward or
  // is reported as going up.
  std::map<std::string, std::map<std::string, Edge const*>> graph;
  // The graph keeps pointers into `edges`, which must therefore stay unchanged until the messages
  // are built. emplace keeps the first edge of each pair of folders, so a message shows one place
  // per direction, not every include.
  for (Edge const& e : edges) {
    if (e.From == e.To || !order.Knows(e.From) || !order.Knows(e.To) ||
        order.Level.at(e.From) != order.Level.at(e.To))
      continue;
    graph[e.From].emplace(e.To, &e);
    // Gives a folder that is only a target an entry too, so that graph[v] inside visit finds every
    // node and adds none while the graph is being walked.
    graph[e.To];
  }
  // Tarjan's strongly connected components; each with more than one
  // folder is a circle.
  std::map<std::string, int> index, low;
  std::vector<std::string> stack;
  std::set<std::string> onStack;
  std::vector<std::vector<std::string>> components;
  int next = 0;
  // index is the order of discovery, and low the smallest index found reachable among folders
  // still on the stack. With a -> b and b -> a: a gets 0, b gets 1, b sees a on the stack and
  // lowers its low to 0, and a then closes the component {a, b}.
  std::function<void(std::string const&)> visit = [&](std::string const& v) {
    index[v] = low[v] = next++;
    stack.push_back(v);
    onStack.insert(v);
    for (auto const& [w, edge] : graph[v]) {
      if (!index.count(w)) {
        visit(w);
        low[v] = std::min(low[v], low[w]);
      } else if (onStack.count(w)) {
        // Only folders still on the stack count. One already popped belongs to a finished
        // component, and lowering low through it would merge folders that have no way back.
        low[v] = std::min(low[v], index[w]);
      }
    }
    // A low below the index means v can reach an earlier folder, so it stays on the stack for that
    // folder to collect.
    if (low[v] != index[v]) return;
    std::vector<std::string> component;
    std::string w;
    do {
      w = stack.back();
      stack.pop_back();
      onStack.erase(w);
      component.push_back(w);
    } while (w != v);
    // One folder alone is no circle, as edges from a folder to itself were left out of the graph.
    if (component.size() > 1) components.push_back(component);
  };
  for (auto const& [v, out] : graph)
    if (!index.count(v)) visit(v);

  std::vector<std::string> problems;
  for (std::vector<std::string>& component : components) {
    // Components come off the stack in search order; sorting gives the message a fixed order of
    // names.
    std::sort(component.begin(), component.end());
    const std::set<std::string> members(component.begin(), component.end());
    std::string text = "the peers";
    for (std::string const& f : component) text += " " + f + "/";
    text += " read one another in a circle:";
    for (std::string const& f : component)
      for (auto const& [to, edge] : graph[f])
        if (members.count(to))
          text += "\n    " + edge->Where + " (" + f + "/ -> " + to + "/): " + edge->What;
    problems.push_back(text);
  }
  return problems;
}

bool ReadPublicHeaders(fs::path const& file, PublicHeaders& out, std::string* error) {
  std::ifstream in(file);
  if (!in) {
    *error = "cannot read " + file.string();
    return false;
  }
  out.clear();
  for (std::string line; std::getline(in, line);) {
    line = Trimmed(line);
    if (line.empty()) continue;
    const auto colon = line.find(':');
    if (colon == std::string::npos) {
      *error = file.string() + ": a line without 'client:' (" + line + ")";
      return false;
    }
    // Several lines for one client add up to one set. A client with nothing after the colon still
    // gets an entry, an empty set: it is known, but may include no kernel header.
    std::set<std::string>& headers = out[Trimmed(line.substr(0, colon))];
    for (std::string const& header : Words(line.substr(colon + 1))) headers.insert(header);
  }
  return true;
}

std::vector<std::string> CheckProgramList(PublicHeaders const& headers,
                                          std::string const& program) {
  std::vector<std::string> problems;
  auto const found = headers.find(program);
  // No line for the program is no problem here; the command line tool fails on its own for a
  // client the list lacks.
  if (found == headers.end()) return problems;
  for (std::string const& header : found->second)
    if (header.rfind("include/", 0) != 0)
      problems.push_back("the list gives " + program + "/ the kernel's " + header +
                         ", but the program reaches the kernel through include/ alone: what "
                         "else it needs it keeps in its own code");
  return problems;
}

std::vector<std::string> CheckClientIncludes(fs::path const& kernel, fs::path const& client,
                                             std::set<std::string> const& allowed) {
  std::vector<std::string> problems;
  // As the client's targets see the headers: its own folder first, then the
  // kernel's public folder and the kernel itself.
  const std::vector<fs::path> roots = {client, kernel / "include", kernel};
  std::string listed;
  // Built once for all files, as the hint at the end of each message.
  for (std::string const& header : allowed) listed += (listed.empty() ? "" : " ") + header;
  for (fs::path const& file : Sources(client)) {
    for (Include const& include : ReadIncludes(file)) {
      std::string header;
      // Lets through headers outside the kernel and, since they have no folder, those lying
      // directly in its top folder.
      if (IncludedFolder(kernel, roots, file, include, &header).empty()) continue;
      // Compares the path below the kernel, not the text of the include, so "Qo.h" found in the
      // public folder is looked up as "include/Qo.h" however it was written.
      if (allowed.count(header)) continue;
      problems.push_back(
          (client.filename() / Below(client, file)).generic_string() + ":" +
          std::to_string(include.Line) + ": includes " + (include.Angle ? "<" : "\"") +
          include.Path + (include.Angle ? ">" : "\"") + ", the kernel's " + header + ", which " +
          client.filename().string() +
          "/ may not include; it may include: " + (listed.empty() ? "nothing" : listed));
    }
  }
  return problems;
}

// Takes the single component after the last "*.dir" one: "build/CMakeFiles/Qo.dir/api/x.cpp.o"
// gives "api". Deeper folders are not joined to it.
std::string FolderOfObject(std::string const& path) {
  const fs::path p(path);
  std::string folder;
  bool afterTarget = false;
  for (fs::path const& part : p) {
    if (part == ".") continue;
    if (afterTarget) {
      folder = part.string();
      afterTarget = false;
    }
    const std::string name = part.string();
    // The size test asks for a target name before the suffix, so a directory called just ".dir"
    // does not count.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dir") == 0) afterTarget = true;
  }
  return folder;
}

bool CheckSymbols(LayerOrder const& order, std::vector<ObjectFile> const& objects,
                  std::string const& nm, std::vector<std::string>& problems, std::string* error) {
  // Every object's external symbols in one run of nm: "file: symbol type ...".
  std::map<std::string, std::string> folderOf;
  // -P prints name and type as the first fields, -A puts the object's path before each line, and
  // -g leaves out local symbols, which cannot link two objects.
  std::string command = "'" + nm + "' -P -A -g";
  for (ObjectFile const& o : objects) {
    // An object the order cannot place would pass unchecked.
    if (!order.Knows(o.Folder))
      problems.push_back(o.Path + ": its folder '" + o.Folder +
                         "' has no place in the layer order");
    // Keyed by the path exactly as passed to nm, because the same text is looked up again when it
    // comes back at the front of each line.
    folderOf[o.Path] = o.Folder;
    command += " '" + o.Path + "'";
  }
  std::map<std::string, std::set<std::string>> definedIn;  // symbol -> folders
  std::map<std::string, std::string> definingObject;       // symbol -> an object
  std::vector<std::pair<std::string, std::string>> uses;   // object, symbol
  std::string output;
  if (!RunCommand(command, output)) {
    *error = nm + " failed:\n" + output;
    return false;
  }
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const auto colon = line.find(": ");
    // Lines without the separator, such as messages merged in from standard error, are ignored.
    if (colon == std::string::npos) continue;
    const std::string object = line.substr(0, colon);
    std::vector<std::string> const fields = Words(line.substr(colon + 2));
    if (fields.size() < 2 || !folderOf.count(object)) continue;
    const std::string& symbol = fields[0];
    const char type = fields[1][0];
    if (type == 'U') {
      uses.emplace_back(object, symbol);
    } else if (std::string("TDBRVWuiCGS").find(type) != std::string::npos) {
      // A set of folders, because inline functions and template instances can be defined in many
      // objects at once. Weak references that nm marks 'w' or 'v' count neither as a use nor as a
      // definition.
      definedIn[symbol].insert(folderOf[object]);
      definingObject.emplace(symbol, object);
    }
  }

  std::vector<Edge> edges;
  std::set<std::string> reported;
  // Uses are judged only now, after the whole output was read, since an object may come before the
  // one that defines its symbol.
  for (auto const& [object, symbol] : uses) {
    auto const found = definedIn.find(symbol);
    if (found == definedIn.end()) continue;  // outside the kernel
    const std::string& from = folderOf[object];
    // A definition in the user's own folder satisfies the use, whatever other folders define the
    // symbol too.
    if (!order.Knows(from) || found->second.count(from)) continue;
    std::string const shownObject = from + "/" + fs::path(object).filename().string();
    // With several defining folders the lowest decides: used at level 2 and defined at levels 1
    // and 3, the symbol counts as a downward dependency and is not reported.
    std::string lowest;
    for (std::string const& to : found->second)
      if (order.Knows(to) && (lowest.empty() || order.Level.at(to) < order.Level.at(lowest)))
        lowest = to;
    if (lowest.empty()) continue;
    const int toLevel = order.Level.at(lowest);
    const int fromLevel = order.Level.at(from);
    if (toLevel > fromLevel) {
      // The object and symbol together form the key, so the same pair is reported once, while
      // another object using that symbol gets its own message.
      if (reported.insert(object + " " + symbol).second)
        problems.push_back(shownObject + " uses " + Demangled(symbol) + ", which " + lowest +
                           "/ defines (" + fs::path(definingObject[symbol]).filename().string() +
                           "), but " + lowest + "/ lies above " + from + "/");
    } else if (toLevel == fromLevel) {
      edges.push_back({from, lowest, shownObject, Demangled(symbol)});
    }
  }
  for (std::string& cycle : FindPeerCycles(order, edges)) problems.push_back(std::move(cycle));
  return true;
}

bool CheckOwnState(std::vector<ObjectFile> const& objects, std::string const& folder,
                   std::string const& home, std::string const& nm,
                   std::vector<std::string>& problems, std::string* error) {
  // Without -g, unlike CheckSymbols: variables in unnamed namespaces and static locals are local
  // symbols and would otherwise not be listed.
  std::string command = "'" + nm + "' -P -A";
  bool any = false;
  for (ObjectFile const& o : objects) {
    // `home` is compared with the whole file name of the object, extension included.
    if (o.Folder != folder || fs::path(o.Path).filename() == home) continue;
    command += " '" + o.Path + "'";
    any = true;
  }
  // Nothing to look at is a success. Without this return nm would run with no file named and fall
  // back on its default, a.out.
  if (!any) return true;
  std::string output;
  if (!RunCommand(command, output)) {
    *error = nm + " failed:\n" + output;
    return false;
  }
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const auto colon = line.find(": ");
    if (colon == std::string::npos) continue;
    std::vector<std::string> const fields = Words(line.substr(colon + 2));
    if (fields.size() < 2) continue;
    const std::string& symbol = fields[0];
    const char type = fields[1][0];
    // Data and bss, local or global; a function-local static of an inline
    // function is a unique or weak object.
    const bool local = symbol.rfind("_ZZ", 0) == 0;
    const bool writable = std::string("bBdD").find(type) != std::string::npos ||
                          (local && (type == 'u' || type == 'V' || type == 'v'));
    if (!writable) continue;
    // These carry data letters without being variables declared in the source. A guard (_ZGV) goes
    // with a static that is listed under its own name, so skipping it hides nothing.
    if (symbol.rfind("_ZTI", 0) == 0 || symbol.rfind("_ZTV", 0) == 0 ||
        symbol.rfind("_ZTS", 0) == 0 || symbol.rfind("_ZGV", 0) == 0)
      continue;
    // The standard library's inline functions keep their own constants.
    const std::string name = Demangled(symbol);
    // Tests the start of the readable name, not the variable's type: a static std::vector in an
    // export reads PlantedExport(int)::buffer and is still reported.
    if (name.rfind("std::", 0) == 0 || name.rfind("__gnu_cxx::", 0) == 0) continue;
    problems.push_back(folder + "/" + fs::path(line.substr(0, colon)).filename().string() +
                       " keeps " + name +
                       " of its own: what an export hands out, reuses or leaves for another "
                       "call belongs to the kernel context (api/export_buffers.h)");
  }
  return true;
}

}  // namespace layers
