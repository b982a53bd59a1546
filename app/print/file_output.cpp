/*
 * Delivers a job's bytes so that the target path changes only once the whole output has been
 * written and synced. CreateFileOutput opens a temporary file beside the target, Write appends to
 * it, and Commit syncs, closes and renames it over the target, while Discard, which the destructor
 * also runs, closes and removes it. The descriptor is the shared state: at -1 the output is
 * finished, so Write and Commit return false and Discard does nothing.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "print/print_output.h"

namespace vemo {
namespace {

std::string SystemError(int code) { return std::strerror(code); }

class FileOutput : public IJobOutput {
 public:
  FileOutput(std::string path, std::string temp, int fd)
      : path_(std::move(path)), temp_(std::move(temp)), fd_(fd) {}
  ~FileOutput() override { Discard(); }

  bool Write(std::string_view bytes) override {
    if (fd_ < 0) return false;
    while (!bytes.empty()) {
      ssize_t written = ::write(fd_, bytes.data(), bytes.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        error_ = SystemError(errno);
        return false;
      }
      // write may take fewer bytes than it was given; the next round sends the rest.
      bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
  }

  bool Commit() override {
    if (fd_ < 0) return false;
    bool ok = ::fsync(fd_) == 0;
    if (!ok) error_ = SystemError(errno);
    // Closed even when the sync failed, but then the sync's error is the one kept.
    if (::close(fd_) != 0 && ok) {
      ok = false;
      error_ = SystemError(errno);
    }
    fd_ = -1;
    if (ok && std::rename(temp_.c_str(), path_.c_str()) != 0) {
      ok = false;
      error_ = SystemError(errno);
    }
    if (!ok) ::unlink(temp_.c_str());
    return ok;
  }

  void Discard() override {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    ::unlink(temp_.c_str());
  }

  std::string error() const override { return error_; }

 private:
  std::string path_, temp_;
  int fd_;
  std::string error_;
};

}  // namespace

std::unique_ptr<IJobOutput> CreateFileOutput(std::string const& path, std::string* error) {
  // The folder must take a new file, as the target itself would.
  std::string temp = path + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    *error = SystemError(errno);
    return nullptr;
  }
  // mkstemp makes the file private; the result gets the mode a new file
  // would have, or that of the file it replaces.
  struct stat existing {};
  mode_t mode;
  if (::stat(path.c_str(), &existing) == 0) {
    mode = existing.st_mode & 07777;
  } else {
    // umask can be read only by setting it, hence the second call to put it back. A mask of 022
    // gives mode 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  return std::make_unique<FileOutput>(path, std::move(temp), fd);
}

}  // namespace vemo
