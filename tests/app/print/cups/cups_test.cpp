// Raw jobs through a real print server: the private cupsd that
// with_cupsd.sh starts, whose queues write what they get to files.
#include <cups/cups.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "print/cups_print_server.h"
#include "print_test_support.h"
#include "test_deadline.h"

namespace vemo::test {
namespace {

using V = std::vector<std::string>;

class CupsTest : public PrintTestBed {
 protected:
  void SetUp() override {
    const char* capture = getenv("VEMO_CAPTURE_DIR");
    // Never a system printer: without the private server there is no test.
    ASSERT_TRUE(capture && getenv("CUPS_SERVER")) << "run through with_cupsd.sh";
    capture_ = capture;
    PrintTestBed::SetUp();
    cups_ = CreateCupsPrintServer();
    print_server_ = cups_.get();
  }

  // Waits until the queue has passed every job to its backend; the test's
  // own time limit only guards against a server that never does.
  bool QueueDone(std::string const& queue) {
    while (std::chrono::steady_clock::now() < Deadline()) {
      cups_job_t* jobs = nullptr;
      int active = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
      cupsFreeJobs(active, jobs);
      if (active == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  std::string Captured(std::string const& queue) {
    EXPECT_TRUE(QueueDone(queue));
    return ReadFile(capture_ + "/" + queue + ".prn");
  }

  std::unique_ptr<IPrintServer> cups_;
  std::string capture_;
};

TEST_F(CupsTest, ARawJobArrivesByteForByte) {
  // A prologue, two pages of CP 852 lines with their header and footer,
  // the epilogue and the closing form feed.
  WriteCp1250(program_ + "/tisk1.prt", "\x1b@");
  WriteCp1250(program_ + "/tisk2.prt",
              "\x1b"
              "E");
  Template('T', "TXT",
           "PAGE=4\n[Header]\n\"Vlak %1\"\n[Footer]\n\"-- %12 --\"\n[TrainRoute]\n\"%1 %2\"\n");
  Engine().settings().mode = kModeCharacter;
  Engine().settings().code = kCodeCp852;
  ASSERT_TRUE(Start('T', 0, false, "Řád"));
  Engine().EmitHeader("Ostrava–Brno", "", "", "");
  for (const char* stop : {"Ostrava", "Přerov", "Kroměříž"})
    Engine().EmitSection(PrintTarget::kBody, CPrintParam::kTrainRoute, {stop, "8:00"});
  Engine().WriteOutput();
  Engine().EndJob(false);
  EXPECT_TRUE(messages_.boxes.empty());
  std::string header = "Vlak Ostrava-Brno\r\n", footer =
                                                    "-- \xFC\xA0"
                                                    "d --";
  EXPECT_EQ(Captured("rawcap"), "\x1b@" + header +
                                    "Ostrava 8:00\r\nP\xFD"
                                    "erov 8:00\r\n" +
                                    footer + "\f\r" + header + "Krom\xD8\xFD\xA1\xA7 8:00\r\n" +
                                    footer +
                                    "\r\n\x1b"
                                    "E\f");
}

TEST_F(CupsTest, EmptyLinesArePrintedAndTheWholeJobArrives) {
  // An empty line of the template is a line of its own, not the end of the
  // document: everything after it reaches the printer too.
  Template('C', "TXT",
           "[Header]\n\"Spojení\"\n\"\"\n.EXPAND\n\"=\"\n[ConnHeader]\n\"%1\"\n\"\"\n"
           "[Footer]\n\"\"\n\"konec\"\n");
  Engine().settings().mode = kModeCharacter;
  Engine().settings().code = kCodeCp1250;
  Engine().settings().form_feed = false;
  ASSERT_TRUE(Start('C'));
  Engine().EmitHeader("", "", "", "");
  Engine().EmitSection(PrintTarget::kBody, CPrintParam::kConnHeader, {"Plzeň"});
  Engine().WriteOutput();
  Engine().EndJob(false);
  EXPECT_EQ(messages_.boxes, V{});
  EXPECT_EQ(Captured("rawcap"), Utf8ToCp1250("Spojení\r\n\r\n" + std::string(65, '=') +
                                             "\r\nPlzeň\r\n\r\n\r\nkonec\r\n"));
}

TEST_F(CupsTest, EveryQueueIsListedAndTheChosenOneGetsTheJob) {
  std::vector<std::string> printers = cups_->ListPrinters();
  std::sort(printers.begin(), printers.end());
  EXPECT_EQ(printers, (V{"rawcap", "second"}));
  EXPECT_EQ(cups_->DefaultPrinter(), "rawcap");

  Template('T', "TXT", "[TrainRoute]\n\"%1\"\n");
  Engine().settings().mode = kModeCharacter;
  Engine().settings().form_feed = false;
  Engine().settings().printer_name = "second";
  ASSERT_TRUE(Start('T'));
  Engine().EmitSection(PrintTarget::kBody, CPrintParam::kTrainRoute, {"to the second queue"});
  Engine().WriteOutput();
  Engine().EndJob(false);
  EXPECT_EQ(Captured("second"), "to the second queue\r\n");

  // An aborted job is cancelled: nothing of it is printed.
  ASSERT_TRUE(Start('T'));
  Engine().EmitSection(PrintTarget::kBody, CPrintParam::kTrainRoute, {"never printed"});
  abort_after_polls_ = polls_;
  Engine().WriteOutput();
  Engine().EndJob(false);
  EXPECT_EQ(Captured("second"), "to the second queue\r\n");
}

TEST_F(CupsTest, NoQueueOrNoServerIsReportedNotWaitedFor) {
  Template('T', "TXT", "[TrainRoute]\n\"%1\"\n");
  Engine().settings().mode = kModeCharacter;
  Engine().settings().printer_name = "gone";
  EXPECT_FALSE(Start('T'));
  ASSERT_EQ(messages_.boxes.size(), 1u);
  EXPECT_EQ(messages_.boxes[0].rfind("308: Nelze otevřít tiskárnu 'gone' pro tisk.", 0), 0u)
      << messages_.boxes[0];

  // The server is gone: no printer at all, or the named one unreachable.
  std::string server = getenv("CUPS_SERVER");
  setenv("CUPS_SERVER", (capture_ + "/no-such-server.sock").c_str(), 1);
  cupsSetServer(nullptr);
  EXPECT_TRUE(cups_->ListPrinters().empty());
  Engine().settings().printer_name.clear();
  EXPECT_FALSE(Start('T'));
  Engine().settings().printer_name = "rawcap";
  EXPECT_FALSE(Start('T'));
  setenv("CUPS_SERVER", server.c_str(), 1);
  cupsSetServer(nullptr);
  ASSERT_EQ(messages_.boxes.size(), 3u);
  EXPECT_EQ(messages_.boxes[1],
            "262: Tisk nelze realizovat, protože není instalovaná žádná tiskárna.");
  EXPECT_EQ(messages_.boxes[2].rfind("308: Nelze otevřít tiskárnu 'rawcap' pro tisk.", 0), 0u)
      << messages_.boxes[2];
  EXPECT_FALSE(Engine().job_open());
}

}  // namespace
}  // namespace vemo::test
