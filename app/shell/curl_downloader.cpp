#include "shell/curl_downloader.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>

#include "shell/string_table.h"

namespace vemo {
namespace {

using Clock = std::chrono::steady_clock;

struct Sink {
  FILE* file;
  int64_t written = 0;
  int64_t max_bytes;
  bool too_long = false;
};

// A body that would grow past its limit is stopped before the first byte
// beyond it is written, whatever length the server announced (or did not).
size_t WriteToFile(char* data, size_t size, size_t count, void* sink_pointer) {
  auto* sink = static_cast<Sink*>(sink_pointer);
  const size_t bytes = size * count;
  if (static_cast<uint64_t>(sink->written) + bytes > static_cast<uint64_t>(sink->max_bytes)) {
    sink->too_long = true;
    return 0;
  }
  sink->written += static_cast<int64_t>(bytes);
  return std::fwrite(data, 1, bytes, sink->file);
}

struct Watch {
  std::atomic<bool> const* cancel;
  Clock::time_point deadline;
  bool late = false;
};

// Called by libcurl about once a second even while nothing arrives, so
// that both the program's cancel and the deadline end a silent transfer.
int Progress(void* watch_pointer, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* watch = static_cast<Watch*>(watch_pointer);
  if (watch->cancel && watch->cancel->load()) return 1;
  if (Clock::now() >= watch->deadline) {
    watch->late = true;
    return 1;
  }
  return 0;
}

// The failures a user can act on in words; any other as libcurl's code.
std::string ErrorText(CURLcode result) {
  switch (result) {
    case CURLE_OPERATION_TIMEDOUT:
      return "přenos je příliš pomalý";
    case CURLE_TOO_MANY_REDIRECTS:
      return "příliš mnoho přesměrování";
    case CURLE_ABORTED_BY_CALLBACK:
      return "přerušeno";
    default:
      return FormatText("%x", {int64_t{result}});
  }
}

// Scheme, host and port of a URL as libcurl reads it (the port filled in
// from the scheme where the URL has none); empty when it is no URL.
std::string Origin(const char* url) {
  CURLU* parsed = curl_url();
  std::string origin;
  if (parsed && curl_url_set(parsed, CURLUPART_URL, url, 0) == CURLUE_OK) {
    char *scheme = nullptr, *host = nullptr, *port = nullptr;
    if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
      origin = std::string(scheme) + "://" + host + ":" + port;
      std::transform(origin.begin(), origin.end(), origin.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
  }
  curl_url_cleanup(parsed);
  return origin;
}

// A redirect starts the body again from nothing.
bool EmptyTarget(Sink* sink) {
  sink->written = 0;
  return std::fflush(sink->file) == 0 && ftruncate(fileno(sink->file), 0) == 0 &&
         std::fseek(sink->file, 0, SEEK_SET) == 0;
}

}  // namespace

long TransferDeadlineSeconds(CurlLimits const& limits, int64_t max_bytes) {
  int64_t rate = std::max<long>(limits.deadline_bytes_per_second, 1);
  int64_t seconds = limits.deadline_base_seconds + std::max<int64_t>(max_bytes, 0) / rate;
  return static_cast<long>(std::min<int64_t>(seconds, limits.deadline_ceiling_seconds));
}

Downloader::Result CurlDownloader::Download(std::string const& url, std::string const& target,
                                            int64_t max_bytes, std::string* error) {
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)initialised;
  Sink sink{std::fopen(target.c_str(), "wb"), 0, max_bytes};
  if (!sink.file) {
    *error = FormatText("chyba %x při vytvoření %s", {int64_t{errno}, target});
    return Result::kFailed;
  }
  const long deadline = TransferDeadlineSeconds(limits_, max_bytes);
  Watch watch{cancel_, Clock::now() + std::chrono::seconds(deadline)};
  const std::string origin = Origin(url.c_str());
  bool elsewhere = false;
  CURL* curl = curl_easy_init();
  CURLcode result = CURLE_FAILED_INIT;
  if (curl) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp,http,https");
    // Redirects are followed here, one at a time, so that each target can
    // be checked before anything is asked of it.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits_.connect_seconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits_.stall_bytes_per_second);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits_.stall_seconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &watch);
    for (long redirects = 0;; ++redirects) {
      result = curl_easy_perform(curl);
      if (result != CURLE_OK) break;
      long status = 0;
      char* next = nullptr;
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
      curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next);
      if (status < 300 || status > 399 || !next) break;
      if (origin.empty() || Origin(next) != origin) {
        elsewhere = true;
        break;
      }
      if (redirects == limits_.max_redirects) {
        result = CURLE_TOO_MANY_REDIRECTS;
        break;
      }
      // The URL is copied by libcurl before the next transfer replaces it.
      curl_easy_setopt(curl, CURLOPT_URL, next);
      if (!EmptyTarget(&sink)) {
        result = CURLE_WRITE_ERROR;
        break;
      }
    }
    curl_easy_cleanup(curl);
  }
  bool closed = std::fclose(sink.file) == 0;
  if (sink.too_long) return Result::kTooLong;
  if (elsewhere) {
    *error = "přesměrování na jiný server";
    return Result::kFailed;
  }
  if (watch.late && result == CURLE_ABORTED_BY_CALLBACK) {
    *error = FormatText("přenos překročil časový limit %d s", {int64_t{deadline}});
    return Result::kFailed;
  }
  if (result == CURLE_OK && closed) return Result::kDone;
  *error = ErrorText(result == CURLE_OK ? CURLE_WRITE_ERROR : result);
  return Result::kFailed;
}

}  // namespace vemo
