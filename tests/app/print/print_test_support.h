#pragma once
// A print engine as the tests drive it: the fake kernel with one rail
// timetable, the connection window's search state over it, a program
// folder for templates in a temporary directory, and recording stand-ins
// for the messages, the clipboard and the print server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "doc/conn_doc.h"
#include "fakes/fake_kernel.h"
#include "fakes/recording_messages.h"
#include "print/print_engine.h"
#include "shell/kernel_api.h"
#include "shell/program_dates.h"
#include "temp_dir.h"

namespace vemo::test {

// A raw queue in memory: what a job wrote, whether it was finished or
// cancelled; writes fail once `fail_after` bytes have gone.
class MemoryPrintServer : public IPrintServer {
 public:
  struct Queue {
    std::string bytes;
    bool finished = false, cancelled = false;
  };
  std::vector<std::string> printers{"raw"};
  std::string default_printer = "raw";
  std::vector<Queue> jobs;
  size_t fail_after = std::string::npos;

  std::vector<std::string> ListPrinters() override { return printers; }
  std::string DefaultPrinter() override { return default_printer; }
  RawJobResult StartRawJob(std::string const& printer, std::string const&) override {
    RawJobResult result;
    if (std::find(printers.begin(), printers.end(), printer) == printers.end()) {
      result.message_id = 308;
      result.error = "No such queue";
      return result;
    }
    jobs.emplace_back();
    result.output = std::make_unique<Output>(this, jobs.size() - 1);
    return result;
  }

 private:
  class Output : public IJobOutput {
   public:
    Output(MemoryPrintServer* server, size_t job) : server_(server), job_(job) {}
    bool Write(std::string_view bytes) override {
      Queue& queue = server_->jobs[job_];
      if (queue.bytes.size() + bytes.size() > server_->fail_after) return false;
      queue.bytes += bytes;
      return true;
    }
    bool Commit() override { return server_->jobs[job_].finished = true; }
    void Discard() override { server_->jobs[job_].cancelled = true; }
    std::string error() const override { return "Queue full"; }

   private:
    MemoryPrintServer* server_;
    size_t job_;
  };
};

class MemoryClipboard : public IClipboard {
 public:
  std::string text;
  ClipboardResult result = ClipboardResult::kDone;
  ClipboardResult PutText(std::string const& utf8, std::string* error) override {
    if (result != ClipboardResult::kDone) {
      *error = "busy";
      return result;
    }
    text = utf8;
    return result;
  }
};

// Writes a file, its text given in UTF-8 and stored in Windows-1250 as
// templates are.
inline void WriteCp1250(std::string const& path, std::string const& utf8) {
  std::ofstream(path, std::ios::binary) << Utf8ToCp1250(utf8);
}

// Lines of a job (Windows-1250) in UTF-8, to compare with texts here.
inline std::vector<std::string> Utf8Lines(std::vector<std::string> const& lines) {
  std::vector<std::string> out;
  for (std::string const& line : lines) out.push_back(Cp1250ToUtf8(line));
  return out;
}

inline std::string ReadFile(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PrintTestBed : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeTimetable rail;
    rail.id = 7001;
    rail.kind = 1;
    rail.letters = "CE";
    rail.names = {"Vlaky a autobusy", "Trains and buses"};
    rail.created = {1, 12, 2025};
    rail.first_day = {14, 12, 2025};
    rail.last_day = {12, 12, 2026};
    rail_ = kernel_.AddTimetable(rail);
    context_.kernel = &kernel_;
    context_.today = [] { return DmyToDayNumber(2, 3, 2026); };
    context_.minutes_now = [] { return 7 * 60 + 5; };
    doc_ = std::make_unique<CConnDoc>(context_, 4017, 0, 4009, -1);
    std::filesystem::create_directories(program_);
    std::filesystem::create_directories(documents_);
  }

  // The engine; `configure` may change the services first.
  CPrintParam& Engine() {
    if (!engine_) {
      PrintServices services;
      services.kernel = &kernel_;
      services.messages = &messages_;
      services.print_server = print_server_ ? print_server_ : &server_;
      services.clipboard = clipboard_for_engine_ ? clipboard_for_engine_ : &clipboard_;
      services.app = &app_;
      services.program_folder = program_ + "/";
      services.documents_folder = documents_ + "/";
      services.program_version = "1.85.01";
      services.type_colours = [this](int) { return type_colours_; };
      services.enable_main_window = [this](bool enable) { enabled_.push_back(enable); };
      services.poll_abort = [this] {
        return poll_abort_ ? poll_abort_() : ++polls_ > abort_after_polls_;
      };
      services.open_file = [this](std::string const& path) { opened_.push_back(path); };
      services.today = context_.today;
      services.minutes_now = context_.minutes_now;
      engine_ = std::make_unique<CPrintParam>(std::move(services));
      engine_->settings().auto_open = false;
    }
    return *engine_;
  }

  // A template of the program folder, in UTF-8 here.
  void Template(char letter, std::string const& kind, std::string const& utf8) {
    WriteCp1250(program_ + "/Vemo" + letter + kind + ".prt", utf8);
  }

  bool Start(char letter, int level_bits = 0, bool to_clipboard = false,
             std::string const& title = "Title") {
    std::vector<int> timetables{rail_};
    return Engine().StartJob(letter, *doc_, timetables, level_bits, title, to_clipboard);
  }

  FakeKernel kernel_;
  DocContext context_;
  std::unique_ptr<CConnDoc> doc_;
  AppSettings app_;
  RecordingMessages messages_;
  MemoryPrintServer server_;
  IPrintServer* print_server_ = nullptr;  // another server than server_
  MemoryClipboard clipboard_;
  IClipboard* clipboard_for_engine_ = nullptr;  // another clipboard than clipboard_
  TempDir dir_;
  std::string program_ = dir_ / "program";
  std::string documents_ = dir_ / "documents";
  std::vector<uint32_t> type_colours_;
  std::vector<bool> enabled_;
  std::vector<std::string> opened_;
  int polls_ = 0;
  int abort_after_polls_ = 1 << 30;
  std::function<bool()> poll_abort_;  // instead of counting the polls
  int rail_ = 0;
  std::unique_ptr<CPrintParam> engine_;
};

}  // namespace vemo::test
