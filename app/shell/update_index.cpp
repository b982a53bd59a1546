/*
 * Turns the text of the index into entries and judges whether their local names can be used
 * together. Parsing works line by line and drops a line it cannot use without affecting the
 * others, while the name check is all or nothing: one bad or clashing name gives a message that
 * refuses the whole list. RunUpdate parses first and asks for that message before it downloads any
 * listed file.
 */
#include "shell/update_index.h"

#include <cstdlib>
#include <set>

#include "shell/string_table.h"

namespace vemo {
namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";

std::string_view Trim(std::string_view text) {
  size_t start = text.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kBlanks) - start + 1);
}

// Reads the leading number and ignores what follows: "12a" gives 12, "x" gives 0. The minus sign
// is kept, since a negative size marks a deletion.
int64_t Number(std::string const& text) { return std::strtoll(text.c_str(), nullptr, 10); }

std::string Folded(std::string_view name) {
  std::string out(name);
  for (char& ch : out)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return out;
}

}  // namespace

std::vector<UpdateIndexEntry> ParseUpdateIndex(std::string_view bytes) {
  std::vector<UpdateIndexEntry> entries;
  size_t start = 0;
  // With "<=" the end of the text is handled like a line end: for "a\nb" start goes 0, 2, 4 and
  // the last line needs no newline. A text that ends in one only adds an empty line, which is
  // skipped.
  while (start <= bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = Trim(bytes.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == ';') continue;
    // A run of "|" is one separator, so no field is empty.
    std::vector<std::string> fields;
    size_t at = 0;
    // Stops after the tenth field; whatever follows it is ignored.
    while (at < line.size() && fields.size() < 10) {
      while (at < line.size() && line[at] == '|') ++at;
      if (at >= line.size()) break;
      size_t next = line.find('|', at);
      if (next == std::string_view::npos) next = line.size();
      std::string_view field = Trim(line.substr(at, next - at));
      // A field of blanks alone is dropped as well, so "a| |b" gives two fields and the later ones
      // move up.
      if (!field.empty()) fields.emplace_back(field);
      at = next;
    }
    if (fields.size() < 9) continue;
    UpdateIndexEntry entry;
    entry.remote_url = fields[0];
    entry.local_name = fields[1];
    entry.size = Number(fields[2]);
    entry.year = static_cast<int>(Number(fields[3]));
    entry.month = static_cast<int>(Number(fields[4]));
    entry.day = static_cast<int>(Number(fields[5]));
    entry.hour = static_cast<int>(Number(fields[6]));
    entry.minute = static_cast<int>(Number(fields[7]));
    entry.second = static_cast<int>(Number(fields[8]));
    if (fields.size() >= 10) {
      entry.sha256 = fields[9];
      // RunUpdate compares this text directly with a lower-case digest, so capitals would never
      // match.
      for (char& ch : entry.sha256)
        if (ch >= 'A' && ch <= 'F') ch = static_cast<char>(ch - 'A' + 'a');
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool IsSafeLocalName(std::string_view name) {
  if (name.empty() || name[0] == '/' || name.find('\\') != std::string_view::npos) return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  size_t start = 0;
  // "<=" lets a name that ends in "/" be seen: for "dir/" the last round starts at 4, finds an
  // empty part and refuses the name.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string RefusedLocalName(std::vector<UpdateIndexEntry> const& entries) {
  for (UpdateIndexEntry const& entry : entries)
    if (!IsSafeLocalName(entry.local_name))
      return FormatText("nepřípustný název souboru %s", {entry.local_name});
  // The index and its download's temporary name, then every listed file.
  std::set<std::string> names = {"update.txt", "update.txt.part"};
  for (UpdateIndexEntry const& entry : entries)
    if (!names.insert(Folded(entry.local_name)).second)
      return FormatText("kolidující název souboru %s", {entry.local_name});
  // Needs a second pass, when the set holds every entry: "a.txt.new" may be listed after "a.txt".
  for (UpdateIndexEntry const& entry : entries)
    for (const char* suffix : {".new", ".old", ".new.part"})
      if (names.count(Folded(entry.local_name + suffix)))
        return FormatText("kolidující název souboru %s", {entry.local_name + suffix});
  return {};
}

}  // namespace vemo
