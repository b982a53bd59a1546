/*
 * Collects what accompanies a loaded timetable: icons and strings of its resource bundle, colours
 * of its train types, and a folder of information pages. Init fills everything for one timetable,
 * reading the bundle first because the train types come from its strings, and then looks for the
 * page folder. The lookups afterwards work on the lists kept in memory, with page indexes from the
 * Find methods passed on to the path getters. Names are matched without regard to case, as they
 * may be written differently from the files on disk.
 */
#include "shell/timetable_support.h"

#include <wx/string.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "shell/kernel_api.h"
#include "shell/paths.h"
#include "shell/profile.h"
#include "shell/string_table.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

// The prefix length is in bytes. A cut inside a UTF-8 character makes the conversion give an empty
// string, which matches no prefix that has characters.
bool StartsWithNoCase(std::string const& text, std::string const& prefix) {
  if (text.size() < prefix.size()) return false;
  return wxString::FromUTF8(text.substr(0, prefix.size())).CmpNoCase(wxString::FromUTF8(prefix)) ==
         0;
}

bool SameNoCase(std::string const& a, std::string const& b) {
  return wxString::FromUTF8(a).CmpNoCase(wxString::FromUTF8(b)) == 0;
}

// Carriage returns are stripped too, so manifest lines ending in CR LF read the same as those
// ending in LF.
std::string Trim(std::string const& text) {
  size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
}

// Files of a folder, sorted by name, so that "the first" is the same on
// every run.
std::vector<std::string> FileNames(std::string const& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (auto const& entry : fs::directory_iterator(folder, error))
    if (entry.is_regular_file(error)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// Reads "slot|colour|icon" with the colour in hex: "3|ff00|12" gives slot 3, colour 0xff00 and
// icon 12. Fields missing at the end keep their defaults, so "3" sets the slot alone; a text over
// 100 bytes sets nothing.
TrainTypeResource ParseTrainTypeResource(std::string const& text) {
  TrainTypeResource resource;
  if (text.size() > 100) return resource;
  int slot = 0, icon = 0;
  unsigned colour = 0;
  int read = std::sscanf(text.c_str(), "%d|%x|%d", &slot, &colour, &icon);
  if (read >= 1) resource.slot = slot;
  if (read >= 2) resource.colour = colour;
  if (read >= 3) resource.icon = icon;
  return resource;
}

// Reads manifest lines of the form "icon 12 name" or "string 1003 text". Lines that do not fit are
// skipped, and a later line with the same word and id replaces the earlier one. The folder stays
// empty unless the manifest could be opened.
ResourceBundle LoadResourceBundle(std::string const& path) {
  ResourceBundle bundle;
  if (path.empty() || path.back() == '/' || path.back() == '\\') return bundle;
  std::string folder = FindFileNoCase(SplitDriveDir(path), path.substr(path.rfind('/') + 1));
  if (folder.empty() || !IsDirectory(folder)) return bundle;
  std::string manifest = FindFileNoCase(folder, "manifest.txt");
  std::ifstream in(manifest);
  if (!in) return bundle;
  bundle.folder = folder + "/";
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    size_t first = line.find(' ');
    if (first == std::string::npos) continue;
    std::string word = line.substr(0, first);
    std::string rest = Trim(line.substr(first + 1));
    size_t second = rest.find(' ');
    if (second == std::string::npos) continue;
    char* end = nullptr;
    long id = std::strtol(rest.c_str(), &end, 10);
    // The number must reach exactly to the blank, so an id such as "12x" drops the line.
    if (end != rest.c_str() + second) continue;
    std::string value = Trim(rest.substr(second + 1));
    if (word == "icon") {
      std::string file = FindFileNoCase(folder, value);
      // Only names inside the bundle's folder.
      if (!file.empty() && value.find('/') == std::string::npos)
        bundle.icons[static_cast<int>(id)] = file;
    } else if (word == "string") {
      bundle.strings[static_cast<int>(id)] = value;
    }
  }
  return bundle;
}

// Can be called again for another timetable, as it resets all it fills. The pages list belongs to
// the caller and is only added to, so several timetables can share one.
void TimetableSupport::Init(int timetable, std::string const& timetable_path,
                            std::string const& resource_path, int train_type_count,
                            char language_letter, int kind, int area, Profile const* profile,
                            InfoPages* pages) {
  timetable_ = timetable;
  bundle_ = LoadResourceBundle(resource_path);
  train_types_.clear();
  colours_.clear();
  for (int t = 0; t < train_type_count; ++t) {
    // Train type t is described by string 1000 + t, so type 3 reads string 1003; without it the
    // defaults apply.
    auto it = bundle_.strings.find(1000 + t);
    TrainTypeResource resource =
        it == bundle_.strings.end() ? TrainTypeResource{} : ParseTrainTypeResource(it->second);
    uint32_t colour = resource.colour;
    // A slot other than 0 lets the profile override the bundle's colour, which serves as the
    // default when the profile has none.
    if (resource.slot != 0 && profile)
      colour = static_cast<uint32_t>(profile->GetProfileIntKeyText(
          4059, std::to_string(resource.slot), static_cast<int>(colour)));
    // Both lists grow together and share the type as index: train_types_ keeps the bundle's colour
    // for DefaultColour, colours_ the one in use.
    train_types_.push_back(resource);
    colours_.push_back(colour);
  }
  FindInfoFolder(timetable_path, language_letter, kind, area, pages);
}

uint32_t TimetableSupport::Colour(int type) const {
  return type >= 0 && type < static_cast<int>(colours_.size()) ? colours_[type] : 0xFFFFFFFF;
}

uint32_t TimetableSupport::DefaultColour(int type) const {
  return type >= 0 && type < static_cast<int>(train_types_.size()) ? train_types_[type].colour
                                                                   : 0xFFFFFFFF;
}

// Changes only the colour in memory; the profile is not written here.
void TimetableSupport::SetColour(int type, uint32_t colour) {
  if (type >= 0 && type < static_cast<int>(colours_.size())) colours_[type] = colour;
}

void TimetableSupport::FindInfoFolder(std::string const& timetable_path, char letter, int kind,
                                      int area, InfoPages* pages) {
  info_folder_.clear();
  station_pages_.clear();
  town_pages_.clear();
  std::string base = SplitDriveDir(timetable_path);
  if (base.empty()) base = "./";
  char name[64];
  // Letter C, kind 1 and area 5 look for "C1_5", and area 0 for "C1". If there is no such folder,
  // the letter with the timetable's file title is tried.
  if (area != 0)
    std::snprintf(name, sizeof name, "%c%d_%d", letter, kind, area);
  else
    std::snprintf(name, sizeof name, "%c%d", letter, kind);
  std::string folder = FindFileNoCase(base, name);
  if (folder.empty() || !IsDirectory(folder)) {
    folder = FindFileNoCase(base, std::string(1, letter) + GetFileTitlePart(timetable_path));
    if (folder.empty() || !IsDirectory(folder)) return;
  }
  std::vector<std::string> files = FileNames(folder);
  for (int n = 0; n <= 4 && pages; ++n) {
    // The dot ends the number, so "default1." does not match "default10.htm".
    std::string prefix = "default" + std::to_string(n) + ".";
    auto found = std::find_if(files.begin(), files.end(),
                              [&](std::string const& f) { return StartsWithNoCase(f, prefix); });
    if (found == files.end()) continue;
    std::string path = folder + "/" + *found;
    // Timetables in the same directory can share a page folder; this keeps a page from being
    // listed twice.
    bool known = std::any_of(pages->paths.begin(), pages->paths.end(),
                             [&](std::string const& p) { return SameNoCase(p, path); });
    if (known) continue;
    std::ifstream probe(path);
    if (!probe) continue;
    // Paths and titles must be added together, because a page has the same index in both.
    pages->paths.push_back(path);
    pages->titles.push_back(PageTitle(path));
  }
  info_folder_ = folder + "/";
  for (std::string const& file : files) {
    // The last four characters must be ".htm", so ".html" files are not taken. The first letter
    // then sorts pages into towns (C) and stations (S).
    if (file.size() < 4 || !SameNoCase(file.substr(file.size() - 4), ".htm")) continue;
    if (file[0] == 'C' || file[0] == 'c') town_pages_.push_back(file);
    if (file[0] == 'S' || file[0] == 's') station_pages_.push_back(file);
  }
}

int FindPagePrefix(std::vector<std::string> const& names, std::string const& prefix) {
  for (size_t i = 0; i < names.size(); ++i)
    if (StartsWithNoCase(names[i], prefix)) return static_cast<int>(i);
  return -1;
}

// Looks for the title in the first 2048 bytes only; without a complete title element there, or
// when the file cannot be read, the file's own title is used.
std::string PageTitle(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  std::string head(2048, '\0');
  in.read(head.data(), head.size());
  head.resize(in.gcount());
  std::string folded = head;
  // Folding ASCII letters alone keeps every byte in place, so positions found in the folded copy
  // also hold in head.
  for (char& ch : folded)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  size_t close = folded.find("</title>");
  size_t open = close == std::string::npos ? std::string::npos : folded.rfind("<title>", close);
  if (open == std::string::npos) return GetFileTitlePart(path);
  std::string title = Trim(head.substr(open + 7, close - open - 7));
  // Pages without UTF-8 are taken as Windows-1250, as the timetables are.
  if (wxString::FromUTF8(title).empty() && !title.empty()) title = Cp1250ToUtf8(title);
  return title;
}

// The dot after the key keeps station 12 from finding "S123.htm".
int TimetableSupport::FindStationPage(int station_key) const {
  if (station_pages_.empty()) return -1;
  return FindPagePrefix(station_pages_, "S" + std::to_string(station_key) + ".");
}

int TimetableSupport::FindTownPage(int town_key) const {
  if (town_pages_.empty() || town_key <= 0) return -1;
  return FindPagePrefix(town_pages_, "C" + std::to_string(town_key) + ".");
}

// An index out of range gives an empty path, so the -1 of FindStationPage can be passed straight
// in.
std::string TimetableSupport::GetStationPagePath(int index) const {
  return index >= 0 && index < static_cast<int>(station_pages_.size())
             ? info_folder_ + station_pages_[index]
             : std::string();
}

std::string TimetableSupport::GetTownPagePath(int index) const {
  return index >= 0 && index < static_cast<int>(town_pages_.size())
             ? info_folder_ + town_pages_[index]
             : std::string();
}

}  // namespace vemo
