#include "shell/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "shell/string_table.h"

namespace vemo {
namespace {

constexpr int kDamagedProfile = 10004, kUnreadableProfileKept = 10005, kUnreadableProfile = 10006,
              kDamagedProfileNotKept = 10007;
// Problems the message names one by one; the rest are counted.
constexpr size_t kProblemsShown = 5;

std::string Id(int id) { return std::string(LoadResString(id)); }

// A value name is stored so that wx's format keeps it whole: it trims
// the blanks at a name's end when it reads it back ("Iitem ID " would be
// lost after a restart), so they are stored as "%20"; it takes "/" as a
// path and a leading "!" as a lock, so they are "%2F" and "%21"; and "%"
// itself is "%25", so that a name that has "%20" of its own stays apart.
std::string EncodeName(std::string const& name) {
  size_t kept = name.find_last_not_of(' ') + 1;
  std::string encoded;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '%') {
      encoded += "%25";
    } else if (name[i] == '/') {
      encoded += "%2F";
    } else if (i == 0 && name[i] == '!') {
      encoded += "%21";
    } else if (i >= kept) {
      encoded += "%20";
    } else {
      encoded += name[i];
    }
  }
  return encoded;
}

wxString Utf8(std::string const& text) { return wxString::FromUTF8(CleanProfileText(text)); }

// "Connection\Window" -> "/Connection/Window".
wxString GroupPath(std::string const& section) {
  std::string path = "/" + section;
  std::replace(path.begin(), path.end(), '\\', '/');
  return Utf8(path);
}

wxString EntryPath(std::string const& section, std::string const& name) {
  return GroupPath(section) + L"/" + Utf8(EncodeName(CleanProfileText(name)));
}

// A line break or another control character in a name could not be
// written as a name of the file.
bool HasControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

std::string SystemError(int error) { return std::strerror(error); }

}  // namespace

Profile::Profile(std::string path) : path_(std::move(path)) {
  std::string text = Read();
  wxMemoryInputStream in(text.data(), text.size());
  // wx's own words on the file would only repeat the mender's, in a
  // dialog of their own.
  wxLogNull quiet;
  config_ = std::make_unique<wxFileConfig>(in, wxConvUTF8);
  // Stored texts are taken as they stand: "%d" and "$" are no variables.
  config_->SetExpandEnvVars(false);
}

// Whatever is left unsaved goes to disk with the profile.
Profile::~Profile() { Flush(); }

std::string Profile::Read() {
  int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // No file yet: the first run. Any other failure leaves the file alone.
    if (errno == ENOENT) return {};
    load_.error = SystemError(errno);
    load_.read_only = true;
    return {};
  }
  struct stat info;
  // A FIFO or a device would hold the start until someone writes to it.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    load_.error = "není to obyčejný soubor";
    load_.read_only = true;
    return {};
  }
  if (info.st_size > kMaxProfileBytes) {
    close(fd);
    load_.error = FormatText("soubor má %d bajtů", {int64_t{info.st_size}});
    if (!KeepAside({}, true)) load_.read_only = true;
    return {};
  }
  std::string bytes(static_cast<size_t>(info.st_size), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      load_.error = SystemError(errno);
      load_.read_only = true;
      close(fd);
      return {};
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  close(fd);
  bytes.resize(done);
  if (bytes.empty()) return {};
  MendedProfile mended = MendProfile(bytes);
  load_.encoding = mended.encoding;
  load_.problems = std::move(mended.problems);
  load_.problem_count = mended.problem_count;
  // The mended settings are written at the next flush, over a file that
  // is kept as it was; one that cannot be kept is not written.
  if (load_.problem_count != 0) {
    if (KeepAside(bytes, false))
      dirty_ = true;
    else
      load_.read_only = true;
  }
  return std::move(mended.text);
}

bool Profile::KeepAside(std::string const& bytes, bool move) {
  for (int n = 1; n < 100; ++n) {
    std::string aside = path_ + ".damaged" + (n > 1 ? "-" + std::to_string(n) : std::string());
    if (move) {
      // A hard link claims the name only when it is free.
      if (link(path_.c_str(), aside.c_str()) == 0) {
        if (unlink(path_.c_str()) != 0) {
          unlink(aside.c_str());
          return false;
        }
        load_.kept_as = aside;
        return true;
      }
      if (errno == EEXIST) continue;
      struct stat taken;
      if (lstat(aside.c_str(), &taken) == 0) continue;
      if (rename(path_.c_str(), aside.c_str()) != 0) return false;
      load_.kept_as = aside;
      return true;
    }
    int fd = open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    bool written = WriteAll(fd, bytes);
    if (close(fd) != 0 || !written) {
      unlink(aside.c_str());
      return false;
    }
    load_.kept_as = aside;
    return true;
  }
  return false;
}

std::string Profile::DefaultPath() {
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home ? home : ".") + "/.config";
  }
  return base + "/" + Id(4001) + "/" + Id(4000) + ".conf";
}

bool Profile::WriteInt(std::string const& section, std::string const& name, int value) {
  return WriteString(section, name, std::to_string(value));
}

bool Profile::WriteString(std::string const& section, std::string const& name,
                          std::string const& value) {
  if (name.empty() || HasControl(name) || HasControl(section)) return false;
  std::string text = CleanProfileText(value);
  // The file is left as it is when nothing changes.
  if (Find(section, name) == text) return true;
  if (!config_->Write(EntryPath(section, name), wxString::FromUTF8(text))) return false;
  dirty_ = true;
  return true;
}

std::optional<std::string> Profile::Find(std::string const& section,
                                         std::string const& name) const {
  // wx makes the groups of a path it reads; a group that is not there is
  // not asked, so that reading never adds one.
  if (!config_->HasGroup(GroupPath(section))) return std::nullopt;
  wxString value;
  if (!config_->Read(EntryPath(section, name), &value)) return std::nullopt;
  return value.utf8_string();
}

std::string Profile::GetString(std::string const& section, std::string const& name,
                               std::string const& default_value) const {
  return Find(section, name).value_or(default_value);
}

int Profile::GetInt(std::string const& section, std::string const& name, int default_value) const {
  int64_t value = GetInt64(section, name, default_value);
  // As a long was read and cast: a number past 32 bits keeps its low ones.
  return static_cast<int>(value);
}

bool Profile::WriteInt64(std::string const& section, std::string const& name, int64_t value) {
  return WriteString(section, name, std::to_string(value));
}

int64_t Profile::GetInt64(std::string const& section, std::string const& name,
                          int64_t default_value) const {
  std::optional<std::string> found = Find(section, name);
  if (!found) return default_value;
  std::string text = *found;
  // Blanks behind the number do not matter; anything else does.
  while (!text.empty() && std::strchr(" \t\r\n\v\f", text.back())) text.pop_back();
  errno = 0;
  char* end = nullptr;
  long long value = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str() || *end || errno == ERANGE) return default_value;
  return value;
}

bool Profile::WriteProfileIntSecText(std::string const& section, int value_id, int value) {
  return WriteInt(section, Id(value_id), value);
}
bool Profile::WriteProfileIntIds(int section_id, int value_id, int value) {
  return WriteInt(Id(section_id), Id(value_id), value);
}
bool Profile::WriteProfileIntKeyText(int section_id, std::string const& name, int value) {
  return WriteInt(Id(section_id), name, value);
}
bool Profile::WriteProfileStringSecText(std::string const& section, int value_id,
                                        std::string const& value) {
  return WriteString(section, Id(value_id), value);
}
bool Profile::WriteProfileStringIds(int section_id, int value_id, std::string const& value) {
  return WriteString(Id(section_id), Id(value_id), value);
}
bool Profile::WriteProfileStringKeyText(int section_id, std::string const& name,
                                        std::string const& value) {
  return WriteString(Id(section_id), name, value);
}
int Profile::GetProfileIntSecText(std::string const& section, int value_id,
                                  int default_value) const {
  return GetInt(section, Id(value_id), default_value);
}
int Profile::GetProfileIntIds(int section_id, int value_id, int default_value) const {
  return GetInt(Id(section_id), Id(value_id), default_value);
}
int Profile::GetProfileIntKeyText(int section_id, std::string const& name,
                                  int default_value) const {
  return GetInt(Id(section_id), name, default_value);
}
std::string Profile::GetProfileStringSecText(std::string const& section, int value_id,
                                             std::string const& default_value) const {
  return GetString(section, Id(value_id), default_value);
}
std::string Profile::GetProfileStringIds(int section_id, int value_id,
                                         std::string const& default_value) const {
  return GetString(Id(section_id), Id(value_id), default_value);
}
std::string Profile::GetProfileStringKeyText(int section_id, std::string const& name,
                                             std::string const& default_value) const {
  return GetString(Id(section_id), name, default_value);
}

bool Profile::ProfileKeyExists(std::string const& section) const {
  return config_->HasGroup(GroupPath(section));
}

bool Profile::DeleteProfileKey(std::string const& section) {
  wxString group = GroupPath(section);
  if (!config_->HasGroup(group)) return false;
  config_->SetPath(group);
  bool top = config_->GetPath().empty();
  size_t subgroups = config_->GetNumberOfGroups(false);
  config_->SetPath(L"/");
  if (top || subgroups > 0 || !config_->DeleteGroup(group)) return false;
  dirty_ = true;
  return true;
}

std::string Profile::GetGreatestSubkeyName(std::string const& section) const {
  wxString group = GroupPath(section);
  if (!config_->HasGroup(group)) return {};
  config_->SetPath(group);
  std::string greatest;
  wxString name;
  long cookie = 0;
  for (bool more = config_->GetFirstGroup(name, cookie); more;
       more = config_->GetNextGroup(name, cookie)) {
    std::string text = name.utf8_string();
    if (text.size() <= 99 && text > greatest) greatest = text;
  }
  config_->SetPath(L"/");
  return greatest;
}

bool Profile::Flush() {
  if (!dirty_) return true;
  if (load_.read_only) return false;
  wxMemoryOutputStream out;
  {
    wxLogNull quiet;
    if (!config_->Save(out, wxConvUTF8)) return false;
  }
  std::string text(out.GetSize(), '\0');
  out.CopyTo(text.data(), text.size());
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ignored);
  // Written beside the file and renamed over it: the file is whole, old or
  // new, whatever happens on the way.
  std::string temporary = path_ + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  struct stat old;
  if (stat(path_.c_str(), &old) == 0) fchmod(fd, old.st_mode & 07777);
  bool written = WriteAll(fd, text);
  if (close(fd) != 0) written = false;
  if (!written || rename(temporary.c_str(), path_.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  dirty_ = false;
  return true;
}

std::string ProfileLoadMessage(std::string const& path, ProfileLoad const& load) {
  if (!load.error.empty()) {
    return load.kept_as.empty()
               ? FormatResString(kUnreadableProfile, {path, load.error})
               : FormatResString(kUnreadableProfileKept, {path, load.error, load.kept_as});
  }
  if (load.problem_count == 0) return {};
  std::string lines;
  for (size_t i = 0; i < load.problems.size() && i < kProblemsShown; ++i)
    lines += FormatText("řádek %d: %s\n", {int64_t{load.problems[i].line}, load.problems[i].what});
  if (load.problem_count > kProblemsShown)
    lines += FormatText("a další (celkem %d)\n", {static_cast<int64_t>(load.problem_count)});
  return load.kept_as.empty() ? FormatResString(kDamagedProfileNotKept, {path, lines})
                              : FormatResString(kDamagedProfile, {path, lines, load.kept_as});
}

std::string FormatPlacement(WindowPlacement const& p) {
  return FormatResString(
      165, {p.flags, p.show, p.min_x, p.min_y, p.max_x, p.max_y, p.left, p.top, p.right, p.bottom});
}

std::optional<WindowPlacement> ParsePlacement(std::string const& text) {
  int values[10];
  size_t position = 0;
  for (int i = 0; i < 10; ++i) {
    if (i > 0) {
      if (position >= text.size() || text[position] != '|') return std::nullopt;
      ++position;
    }
    const char* start = text.c_str() + position;
    char* end = nullptr;
    long value = std::strtol(start, &end, 10);
    if (end == start || value < -1000000 || value > 1000000) return std::nullopt;
    values[i] = static_cast<int>(value);
    position = end - text.c_str();
  }
  if (position != text.size()) return std::nullopt;
  return WindowPlacement{values[0], values[1], values[2], values[3], values[4],
                         values[5], values[6], values[7], values[8], values[9]};
}

}  // namespace vemo
