#include "shell/curl_downloader.h"

#include <curl/curl.h>

#include <cstdio>

#include "shell/string_table.h"

namespace vemo {
namespace {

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

int Progress(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto const* flag = static_cast<std::atomic<bool> const*>(cancel);
  return flag && flag->load() ? 1 : 0;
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

}  // namespace

Downloader::Result CurlDownloader::Download(std::string const& url, std::string const& target,
                                            int64_t max_bytes, std::string* error) {
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)initialised;
  Sink sink{std::fopen(target.c_str(), "wb"), 0, max_bytes};
  if (!sink.file) {
    *error = FormatText("chyba %x při výmazu %s", {int64_t{errno}, target});
    return Result::kFailed;
  }
  CURL* curl = curl_easy_init();
  CURLcode result = CURLE_FAILED_INIT;
  if (curl) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp,http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "ftp,http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits_.max_redirects);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits_.connect_seconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits_.stall_bytes_per_second);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits_.stall_seconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel_));
    result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
  }
  bool closed = std::fclose(sink.file) == 0;
  if (sink.too_long) return Result::kTooLong;
  if (result == CURLE_OK && closed) return Result::kDone;
  *error = ErrorText(result == CURLE_OK ? CURLE_WRITE_ERROR : result);
  return Result::kFailed;
}

}  // namespace vemo
