/*
 * Lists the CUPS server's printers and sends ready-made bytes to one of them as a raw job, which
 * CUPS passes on unconverted. StartRawJob opens a connection, checks the printer, creates the job
 * and starts its single document, then hands the connection to a RawJob. The caller feeds that
 * object through Write and ends with Commit; one that is discarded or destroyed before Commit
 * cancels its job. Failures come back as a message number, with CUPS's own text where there is
 * one.
 */
#include "print/cups_print_server.h"

#include <cups/cups.h>

#include <cerrno>
#include <cstring>

namespace vemo {
namespace {

// In order: an empty printer name, a server or printer that cannot be reached, a job or document
// that the server refuses.
constexpr int kNoPrinter = 262, kCannotOpen = 308, kCannotStart = 309;
constexpr int kConnectMilliseconds = 5000;
constexpr double kRequestSeconds = 15.0;

// errno steps in when CUPS has left no text. Call this straight after the failure, since a later
// call can replace both.
std::string LastError() {
  const char* text = cupsLastErrorString();
  return text && *text ? text : std::strerror(errno);
}

struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpClose>;

// A connection of its own per job, with time limits on every request.
Http Connect(std::string* error) {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              kConnectMilliseconds, nullptr);
  if (!http) {
    *error = LastError();
    return nullptr;
  }
  // Returning 0 from the callback makes CUPS give up once the time is over; 1 would let it go on
  // waiting.
  httpSetTimeout(
      http, kRequestSeconds, [](http_t*, void*) { return 0; }, nullptr);
  return Http(http);
}

class RawJob : public IJobOutput {
 public:
  RawJob(Http http, std::string printer, int job)
      : http_(std::move(http)), printer_(std::move(printer)), job_(job) {}
  ~RawJob() override { Discard(); }

  bool Write(std::string_view bytes) override {
    if (!http_) return false;
    // The request's data goes in chunks, and a chunk of no bytes is the one
    // that ends it: an empty line's text would end the document there.
    if (bytes.empty()) return true;
    if (cupsWriteRequestData(http_.get(), bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
      error_ = LastError();
      return false;
    }
    return true;
  }

  // Drops the connection, so that the destructor's Discard returns at once and does not cancel the
  // job just handed over.
  bool Commit() override {
    if (!http_) return false;
    ipp_status_t status = cupsFinishDocument(http_.get(), printer_.c_str());
    http_.reset();
    // Statuses up to this one are IPP's successes, some with ignored or conflicting attributes;
    // the higher ones are errors.
    if (status > IPP_STATUS_OK_CONFLICTING) {
      error_ = LastError();
      return false;
    }
    return true;
  }

  void Discard() override {
    if (!http_) return;
    // Closing the connection ends the document unfinished; the job itself
    // is cancelled, so that nothing of it is printed.
    http_.reset();
    std::string ignored;
    // The old connection stood in the middle of a document, so the cancel request goes out on a
    // fresh one.
    if (Http http = Connect(&ignored)) cupsCancelJob2(http.get(), printer_.c_str(), job_, 0);
  }

  std::string error() const override { return error_; }

 private:
  Http http_;
  std::string printer_;
  int job_;
  std::string error_;
};

class CupsPrintServer : public IPrintServer {
 public:
  std::vector<std::string> ListPrinters() override {
    std::vector<std::string> names;
    std::string error;
    Http http = Connect(&error);
    if (!http) return names;
    cups_dest_t* dests = nullptr;
    int count = cupsGetDests2(http.get(), &dests);
    // An instance is a saved set of options for the same queue; skipping those lists a printer
    // once.
    for (int i = 0; i < count; ++i)
      if (!dests[i].instance) names.emplace_back(dests[i].name);
    cupsFreeDests(count, dests);
    return names;
  }

  std::string DefaultPrinter() override {
    std::string error;
    Http http = Connect(&error);
    if (!http) return {};
    cups_dest_t* dests = nullptr;
    int count = cupsGetDests2(http.get(), &dests);
    cups_dest_t* dest = cupsGetDest(nullptr, nullptr, count, dests);
    // Copied before the list is freed, because dest points into it.
    std::string name = dest ? dest->name : "";
    cupsFreeDests(count, dests);
    return name;
  }

  RawJobResult StartRawJob(std::string const& printer, std::string const& title) override {
    RawJobResult result;
    if (printer.empty()) {
      result.message_id = kNoPrinter;
      return result;
    }
    Http http = Connect(&result.error);
    if (!http) {
      result.message_id = kCannotOpen;
      return result;
    }
    cups_dest_t* dest = cupsGetNamedDest(http.get(), printer.c_str(), nullptr);
    if (!dest) {
      result.message_id = kCannotOpen;
      result.error = LastError();
      return result;
    }
    cupsFreeDests(1, dest);
    int job = cupsCreateJob(http.get(), printer.c_str(), title.c_str(), 0, nullptr);
    if (job == 0) {
      result.message_id = kCannotStart;
      result.error = LastError();
      return result;
    }
    if (cupsStartDocument(http.get(), printer.c_str(), job, title.c_str(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
      result.message_id = kCannotStart;
      result.error = LastError();
      // The job exists by now although its document does not, so it is cancelled rather than left
      // in the queue.
      http.reset();
      std::string ignored;
      if (Http cancel = Connect(&ignored)) cupsCancelJob2(cancel.get(), printer.c_str(), job, 0);
      return result;
    }
    result.output = std::make_unique<RawJob>(std::move(http), printer, job);
    return result;
  }
};

}  // namespace

std::unique_ptr<IPrintServer> CreateCupsPrintServer() {
  return std::make_unique<CupsPrintServer>();
}

}  // namespace vemo
