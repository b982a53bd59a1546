#pragma once
// Downloads with libcurl: ftp, http and https only; an HTTP error status is
// a failure; a cancel flag set by the program stops a transfer at once. A
// hostile or broken server cannot hold a download: the body is cut at its
// limit, a transfer that stalls or crawls is stopped, every transfer has a
// deadline that follows its size, and a redirect is followed only within
// the server that was asked (same scheme, host and port), a few times.
#include <atomic>
#include <cstdint>

#include "shell/update_run.h"

namespace vemo {

struct CurlLimits {
  // Slower than this many bytes a second for this many seconds: stalled.
  long stall_bytes_per_second = 1024;
  long stall_seconds = 60;
  long connect_seconds = 30;
  long max_redirects = 10;
  // The whole transfer, redirects and all, ends within this many seconds
  // plus one for every this many bytes it may bring, and never later than
  // the ceiling: a server that keeps just above the stall limit cannot hold
  // a file for days.
  long deadline_base_seconds = 120;
  long deadline_bytes_per_second = 4096;
  long deadline_ceiling_seconds = 6 * 3600;
};

// The seconds a transfer of at most `max_bytes` may take.
long TransferDeadlineSeconds(CurlLimits const& limits, int64_t max_bytes);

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
