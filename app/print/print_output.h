#pragma once
// Where the bytes of a job go: a file, replaced only when the job ends well,
// or a printer's raw queue on the print server.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vemo {

// One open output. Write reports a failure (and `error()` says why);
// Commit makes the output whole, Discard drops it. Either ends it.
class IJobOutput {
 public:
  virtual ~IJobOutput() = default;
  virtual bool Write(std::string_view bytes) = 0;
  virtual bool Commit() = 0;
  virtual void Discard() = 0;
  virtual std::string error() const = 0;
};

// A file written beside its target under a temporary name and renamed over
// it at Commit, so that an aborted or failed job leaves the user's earlier
// file as it was. Null with *error set when the file cannot be created.
std::unique_ptr<IJobOutput> CreateFileOutput(std::string const& path, std::string* error);

// A raw job of a print server queue.
struct RawJobResult {
  std::unique_ptr<IJobOutput> output;
  // 0 when open; else the message to show: 262 no printer at all, 308 the
  // queue cannot be reached, 309 the job was refused. `error` says why.
  int message_id = 0;
  std::string error;
};

// The printers of the system, as the print server knows them.
class IPrintServer {
 public:
  virtual ~IPrintServer() = default;
  // Every queue, by name.
  virtual std::vector<std::string> ListPrinters() = 0;
  // The default queue; empty when there is none.
  virtual std::string DefaultPrinter() = 0;
  // A job that takes raw bytes, as a character-mode printer wants them.
  virtual RawJobResult StartRawJob(std::string const& printer, std::string const& title) = 0;
};

}  // namespace vemo
