#pragma once
// The rules that keep the kernel's folders, and the program's, in layers,
// read from the source tree and from the compiled objects:
//
// - an #include of a file of the tree, in any of its forms ("folder/x.h",
//   <folder/x.h>, "../folder/x.h", a header of its own folder named
//   relative to it), names a folder on an earlier line of the layer order,
//   or one on its own line;
// - folders on one line (peers) may read one another, but never in a
//   circle;
// - every symbol an object of the kernel uses and the kernel defines is
//   defined in its own folder or a lower one: a function declared by hand
//   and called upward compiles, but is caught here as an unresolved call
//   would be at link time were the layer its own library;
// - no object of the exports' folder (api/) keeps writable data of its own
//   but the kernel context: what an export hands out, reuses or leaves for
//   another call is a part of the context;
// - the program and the tools include only the kernel headers the public
//   list gives them, and the list gives the program only the kernel's
//   public folder.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace layers {

struct LayerOrder {
  // The text of each line, lowest first, and each folder's line.
  std::vector<std::string> Lines;
  std::map<std::string, int> Level;

  bool Knows(std::string const& folder) const { return Level.count(folder) != 0; }
  // The lines below the folder's own, as one text ("nothing" for none).
  std::string Below(std::string const& folder) const;
};

// Reads the order (one line per layer, lowest first, peers on one line,
// '#' comments). False with *error set when the file cannot be read or
// names a folder twice.
bool ReadLayerOrder(std::filesystem::path const& file, LayerOrder& order, std::string* error);

struct Include {
  std::string Path;
  bool Angle = false;
  int Line = 0;
};

// The #include lines of a source file.
std::vector<Include> ReadIncludes(std::filesystem::path const& file);

// The kernel folder an include of `file` names ("include" for Qo.h), or
// an empty text for a header outside the kernel. A quoted include is looked
// for beside the file first, then, as an angle include, in `roots` in
// their order; one found nowhere still names a kernel folder when its path
// reads as one.
std::string IncludedFolder(std::filesystem::path const& kernel,
                           std::vector<std::filesystem::path> const& roots,
                           std::filesystem::path const& file, Include const& include,
                           std::string* header = nullptr);

// A dependency of one folder on another, for the messages and the cycle
// search: `Where` names the file (and line) and `What` the header or
// symbol.
struct Edge {
  std::string From;
  std::string To;
  std::string Where;
  std::string What;
};

// One message per problem in the sources below `root` (the kernel's or the
// program's folder): a folder the order lacks, an upward include, a circle
// among peers. A layer is a folder below the root or one below that
// ("windows/common"), as the order names it.
std::vector<std::string> CheckIncludes(std::filesystem::path const& root, LayerOrder const& order);

// The circles among peers of the dependencies, one message each.
std::vector<std::string> FindPeerCycles(LayerOrder const& order, std::vector<Edge> const& edges);

// Per client folder (its name, e.g. "app") the kernel headers it may
// include, as paths under the kernel folder.
using PublicHeaders = std::map<std::string, std::set<std::string>>;
bool ReadPublicHeaders(std::filesystem::path const& file, PublicHeaders& out, std::string* error);

// The program binds the kernel by name at run time: the list may give it
// the headers of the kernel's public folder (include/) and nothing else.
// One message per other header the list gives `program`.
std::vector<std::string> CheckProgramList(PublicHeaders const& headers, std::string const& program);

// One message per include of a kernel header `client` may not include.
std::vector<std::string> CheckClientIncludes(std::filesystem::path const& kernel,
                                             std::filesystem::path const& client,
                                             std::set<std::string> const& allowed);

struct ObjectFile {
  std::string Folder;
  std::string Path;
};

// The kernel folder of an object a build made: the folder after its
// target's "<target>.dir" directory, empty when it has none.
std::string FolderOfObject(std::string const& path);

// One message per symbol an object uses upward, and per circle among peers
// (`nm` is the program that lists the objects' symbols). False with *error
// set when nm fails.
bool CheckSymbols(LayerOrder const& order, std::vector<ObjectFile> const& objects,
                  std::string const& nm, std::vector<std::string>& problems, std::string* error);

// One message per writable object (a static buffer, a namespace-scope
// variable, a constant made at start-up) that an object of `folder`
// defines, but for the objects named `home` (the kernel context's own).
// Type information, vtables and guard variables are no state of their own.
// False with *error set when nm fails.
bool CheckOwnState(std::vector<ObjectFile> const& objects, std::string const& folder,
                   std::string const& home, std::string const& nm,
                   std::vector<std::string>& problems, std::string* error);

}  // namespace layers
