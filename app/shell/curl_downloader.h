#pragma once
// Downloads with libcurl: ftp, http and https only; an HTTP error status is
// a failure; a cancel flag set by the program stops a transfer at once. A
// hostile or broken server cannot hold a download: the body is cut at its
// limit, a transfer that stalls or crawls is stopped, and so is a chain of
// redirects.
#include <atomic>

#include "shell/update_run.h"

namespace vemo {

struct CurlLimits {
  // Slower than this many bytes a second for this many seconds: stalled.
  long stall_bytes_per_second = 1024;
  long stall_seconds = 60;
  long connect_seconds = 30;
  long max_redirects = 10;
};

class CurlDownloader : public Downloader {
 public:
  explicit CurlDownloader(std::atomic<bool> const* cancel = nullptr, CurlLimits limits = {})
      : cancel_(cancel), limits_(limits) {}
  Result Download(std::string const& url, std::string const& target, int64_t max_bytes,
                  std::string* error) override;

 private:
  std::atomic<bool> const* cancel_;
  CurlLimits limits_;
};

}  // namespace vemo
