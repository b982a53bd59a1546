#include "shell/update_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "shell/curl_downloader.h"
#include "shell/kernel_test_support.h"
#include "loopback_server.h"
#include "shell/update_index.h"
#include "test_deadline.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

std::string Read(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(std::string const& path, std::string const& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Serves URLs from a map; an unknown URL fails like a missing file.
class MapDownloader : public Downloader {
 public:
  std::map<std::string, std::string> files;
  std::vector<std::string> asked;
  Result Download(std::string const& url, std::string const& target, int64_t max_bytes,
                  std::string* error) override {
    asked.push_back(url);
    auto it = files.find(url);
    if (it == files.end()) {
      *error = "4e";
      return Result::kFailed;
    }
    if (static_cast<int64_t>(it->second.size()) > max_bytes) {
      Write(target, it->second.substr(0, static_cast<size_t>(max_bytes)));
      return Result::kTooLong;
    }
    Write(target, it->second);
    return Result::kDone;
  }
};

// The real file system, with one rename made to fail, or to stop the
// process there as a kill would (thrown and caught by the test).
class FaultyFiles : public PosixUpdateFiles {
 public:
  std::string fail_rename_to;
  bool kill_instead = false;
  struct Killed {};
  bool Rename(std::string const& from, std::string const& to) override {
    if (!fail_rename_to.empty() && to == fail_rename_to) {
      if (kill_instead) throw Killed{};
      last_error = EIO;
      return false;
    }
    return PosixUpdateFiles::Rename(from, to);
  }
};

std::string IndexLine(std::string const& url, std::string const& name, int64_t size,
                      std::string const& extra = {}) {
  return url + "|" + name + "|" + std::to_string(size) + "|2026|3|14|15|9|26" + extra + "\n";
}

class UpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options_.program_dir = dir_.path() + "/";
    options_.index_url = "idx";
    Write(dir_ / "a.dat", "old a");
    Write(dir_ / "c.dat", "same c");
    Write(dir_ / "d.dat", "doomed d");
    server_.files = {{"u/a", "new version of a"}, {"u/b", "brand new b"}, {"u/c", "same c"}};
    // c is the index's version already.
    std::tm local{};
    local.tm_year = 126, local.tm_mon = 2, local.tm_mday = 14, local.tm_hour = 15, local.tm_min = 9;
    local.tm_sec = 50, local.tm_isdst = -1;
    files_.SetModified(dir_ / "c.dat", mktime(&local));
    index_ = IndexLine("u/a", "a.dat", 16) + IndexLine("u/b", "b.dat", 11) +
             IndexLine("u/c", "c.dat", 6) + IndexLine("u/none", "d.dat", -1);
  }

  int Run(UpdateFiles* files = nullptr) {
    server_.files["idx"] = index_;
    return RunUpdate(options_, &server_, files ? files : &files_, &state_);
  }

  // Every file whole: the old or the new version, never missing, and no
  // temporary left over.
  void ExpectOld() {
    EXPECT_EQ(Read(dir_ / "a.dat"), "old a");
    EXPECT_FALSE(fs::exists(dir_ / "b.dat"));
    EXPECT_EQ(Read(dir_ / "c.dat"), "same c");
    EXPECT_EQ(Read(dir_ / "d.dat"), "doomed d");
    for (auto const& entry : fs::directory_iterator(dir_.path()))
      EXPECT_EQ(entry.path().extension(), entry.path().filename() == "Update.txt" ? ".txt" : ".dat")
          << entry.path();
  }
  void ExpectNew() {
    EXPECT_EQ(Read(dir_ / "a.dat"), "new version of a");
    EXPECT_EQ(Read(dir_ / "b.dat"), "brand new b");
    EXPECT_EQ(Read(dir_ / "c.dat"), "same c");
    EXPECT_FALSE(fs::exists(dir_ / "d.dat"));
    for (auto const& entry : fs::directory_iterator(dir_.path()))
      EXPECT_NE(entry.path().extension(), ".old") << entry.path();
  }

  test::TempDir dir_;
  UpdateRunOptions options_;
  MapDownloader server_;
  PosixUpdateFiles files_;
  UpdateState state_;
  std::string index_;
};

TEST(UpdateIndex, Lines) {
  auto entries = ParseUpdateIndex(
      "; comment\r\n\n  ftp://h/a.exe | Vemo | 120 |2026|3|14|15|9|26 \r\n"
      "|http://h/b||b.qo|||-1|2026|1|2|3|4|5|ABCDEF|ignored\n"
      "too|few|fields\n"
      "\tx\t|\ty\t|1|2|3|4|5|6|7");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].remote_url, "ftp://h/a.exe");
  EXPECT_EQ(entries[0].local_name, "Vemo");
  EXPECT_EQ(entries[0].size, 120);
  EXPECT_EQ(entries[0].second, 26);
  EXPECT_EQ(entries[1].local_name, "b.qo");
  EXPECT_EQ(entries[1].size, -1);
  EXPECT_EQ(entries[1].sha256, "abcdef");
  EXPECT_EQ(entries[2].local_name, "y");
  EXPECT_TRUE(ParseUpdateIndex("").empty());

  for (const char* good : {"Vemo", "data/rail.qo", "a.b"})
    EXPECT_TRUE(IsSafeLocalName(good)) << good;
  for (const char* bad :
       {"", "../x", "data/../../x", "/etc/passwd", "C:x", "c:\\x", "a\\b", "a//b", "./x"})
    EXPECT_FALSE(IsSafeLocalName(bad)) << bad;
}

TEST_F(UpdateTest, FullUpdate) {
  EXPECT_EQ(Run(), 5);
  EXPECT_EQ(state_.text(), "");
  ExpectNew();
  // A second run finds everything up to date.
  EXPECT_EQ(Run(), 3);
  ExpectNew();
}

TEST_F(UpdateTest, NothingToDo) {
  index_ = "; only comments\n\n";
  EXPECT_EQ(Run(), 3);
  EXPECT_EQ(state_.text(), "");
  // Seconds and one hour of daylight saving do not count; a minute does.
  index_ = IndexLine("u/c", "c.dat", 6);
  EXPECT_EQ(Run(), 3);
  index_ = "u/c|c.dat|6|2026|3|14|16|9|0\n";
  EXPECT_EQ(Run(), 3);
  index_ = "u/c|c.dat|6|2026|3|14|15|10|26\n";
  EXPECT_EQ(Run(), 5);
}

// A ".old" beside a file that needs no update may be the user's own copy:
// a run leaves it, whether the run updates other files or none, and so it
// does beside a file the index deletes that is not there.
TEST_F(UpdateTest, FilesThatNeedNoUpdateKeepTheirOldCopies) {
  Write(dir_ / "c.dat.old", "the user's c");
  Write(dir_ / "e.dat.old", "the user's e");
  index_ = IndexLine("u/c", "c.dat", 6) + IndexLine("u/none", "e.dat", -1);
  EXPECT_EQ(Run(), 3);
  index_ += IndexLine("u/a", "a.dat", 16);
  EXPECT_EQ(Run(), 5);
  EXPECT_EQ(Read(dir_ / "a.dat"), "new version of a");
  EXPECT_FALSE(fs::exists(dir_ / "a.dat.old"));
  EXPECT_EQ(Read(dir_ / "c.dat.old"), "the user's c");
  EXPECT_EQ(Read(dir_ / "e.dat.old"), "the user's e");
}

TEST_F(UpdateTest, FailuresBeforeTheSwapLeaveEverythingOld) {
  struct Case {
    const char* name;
    std::string index;
    std::string text;
  };
  std::string a_new = dir_ / "a.dat.new";
  Case const cases[] = {
      {"missing file", IndexLine("u/a", "a.dat", 16) + IndexLine("u/gone", "b.dat", 11),
       "ověření souborů (4e)"},
      {"truncated", IndexLine("u/a", "a.dat", 17),
       "ověření souborů (chybná délka souboru " + a_new + ")"},
      {"wrong checksum", IndexLine("u/a", "a.dat", 16, "|" + std::string(64, '0')),
       "ověření souborů (chybný kontrolní součet souboru " + a_new + ")"},
      {"unsafe name", IndexLine("u/a", "a.dat", 16) + IndexLine("u/b", "../b.dat", 11),
       "ověření souborů (nepřípustný název souboru ../b.dat)"},
      {"deletion before a failure",
       IndexLine("u/none", "d.dat", -1) + IndexLine("u/gone", "e.dat", 3), "ověření souborů (4e)"},
  };
  for (Case const& c : cases) {
    index_ = c.index;
    EXPECT_EQ(Run(), 4) << c.name;
    EXPECT_EQ(state_.text(), c.text) << c.name;
    ExpectOld();
  }
  EXPECT_FALSE(fs::exists(dir_.path() + "/../b.dat"));

  server_.files.erase("idx");
  EXPECT_EQ(RunUpdate(options_, &server_, &files_, &state_), 4);
  EXPECT_EQ(state_.text(), "stažení indexu (4e)");

  // The right checksum passes.
  Write(dir_ / "probe", "new version of a");
  std::string sum;
  ASSERT_TRUE(files_.Sha256(dir_ / "probe", &sum));
  fs::remove(dir_ / "probe");
  index_ = IndexLine("u/a", "a.dat", 16, "|" + sum);
  EXPECT_EQ(Run(), 5);
  EXPECT_EQ(Read(dir_ / "a.dat"), "new version of a");
}

// Two entries of one file, or an entry that is another's working copy or
// the index, would lose a file in the swap: such an index is refused before
// anything but the index is downloaded.
TEST_F(UpdateTest, AnIndexWhoseNamesCollideIsRefusedBeforeAnyDownload) {
  struct Case {
    const char* name;
    std::string index;
    std::string refused;
  };
  Case const cases[] = {
      {"one file twice", IndexLine("u/a", "a.dat", 16) + IndexLine("u/a", "a.dat", 16), "a.dat"},
      {"updated and deleted", IndexLine("u/none", "d.dat", -1) + IndexLine("u/b", "d.dat", 11),
       "d.dat"},
      {"the old copy listed", IndexLine("u/a", "a.dat", 16) + IndexLine("u/b", "a.dat.old", 11),
       "a.dat.old"},
      {"the new copy listed first",
       IndexLine("u/b", "a.dat.new", 11) + IndexLine("u/a", "a.dat", 16), "a.dat.new"},
      {"names differing in case", IndexLine("u/a", "a.dat", 16) + IndexLine("u/b", "A.DAT", 11),
       "A.DAT"},
      {"the index itself", IndexLine("u/b", "update.txt", 11), "update.txt"},
  };
  for (Case const& c : cases) {
    server_.asked.clear();
    index_ = c.index;
    EXPECT_EQ(Run(), 4) << c.name;
    EXPECT_EQ(state_.text(), "ověření souborů (kolidující název souboru " + c.refused + ")")
        << c.name;
    EXPECT_EQ(server_.asked, std::vector<std::string>{"idx"}) << c.name;
    ExpectOld();
  }
}

// A swap that fails half-way puts back every file swapped before it.
TEST_F(UpdateTest, FailureInTheSwapRollsBack) {
  FaultyFiles faulty;
  faulty.fail_rename_to = dir_ / "c.dat";
  index_ = IndexLine("u/a", "a.dat", 16) + IndexLine("u/b", "b.dat", 11) +
           "u/c|c.dat|6|2026|3|14|15|11|0\n" + IndexLine("u/none", "d.dat", -1);
  EXPECT_EQ(Run(&faulty), 4);
  EXPECT_EQ(state_.text().rfind("závěrečné přejmenování (chyba 5 při přejmenování ", 0), 0u)
      << state_.text();
  EXPECT_EQ(Read(dir_ / "a.dat"), "old a");
  EXPECT_FALSE(fs::exists(dir_ / "b.dat"));
  EXPECT_EQ(Read(dir_ / "c.dat"), "same c");
  EXPECT_EQ(Read(dir_ / "d.dat"), "doomed d");
  EXPECT_FALSE(fs::exists(dir_ / "a.dat.old"));
}

// Killed in the middle of the swap: every file is still whole, and the next
// run completes the update.
TEST_F(UpdateTest, RerunAfterAKillCompletes) {
  FaultyFiles killed;
  killed.fail_rename_to = dir_ / "b.dat";
  killed.kill_instead = true;
  EXPECT_THROW(Run(&killed), FaultyFiles::Killed);
  EXPECT_EQ(Read(dir_ / "a.dat"), "new version of a");
  EXPECT_EQ(Read(dir_ / "d.dat"), "doomed d");
  EXPECT_EQ(Run(), 5);
  // The kill left the old version of the file it had swapped: that file
  // needs no update now, so its ".old" stays, as one in use would.
  EXPECT_EQ(Read(dir_ / "a.dat.old"), "old a");
  fs::remove(dir_ / "a.dat.old");
  ExpectNew();
}

TEST_F(UpdateTest, OverHttpAndFtp) {
  test::TempDir site;
  fs::create_directories(site / "ext/qoaktual");
  Write(site / "a", "new version of a");
  Write(site / "b", "brand new b");
  test::LoopbackServer http(test::kHttpServerScript, site.path());
  test::LoopbackServer ftp(test::kFtpServerScript, site.path());
  ASSERT_GT(http.port(), 0);
  ASSERT_GT(ftp.port(), 0) << "the FTP server needs python3-pyftpdlib";
  std::string base = http.url("http");
  std::string ftp_base = ftp.url("ftp");
  Write(site / "ext/qoaktual/update.txt",
        IndexLine(base + "a", "a.dat", 16) + IndexLine(ftp_base + "b", "b.dat", 11) +
            IndexLine(base + "c", "c.dat", 6) + IndexLine(base + "none", "d.dat", -1));
  options_.index_url = ftp_base + "ext/qoaktual/update.txt";

  std::atomic<bool> cancel{false};
  CurlDownloader curl(&cancel);
  EXPECT_EQ(RunUpdate(options_, &curl, &files_, &state_), 5) << state_.text();
  ExpectNew();

  // An HTTP error is a failure, and so is a refused connection.
  std::string error;
  auto download = [&](std::string const& url) {
    return curl.Download(url, dir_ / "x", 99, &error);
  };
  EXPECT_EQ(download(base + "missing"), Downloader::Result::kFailed);
  EXPECT_EQ(error, "16");  // CURLE_HTTP_RETURNED_ERROR
  EXPECT_EQ(download("http://127.0.0.1:1/x"), Downloader::Result::kFailed);
  EXPECT_EQ(error, "7");  // CURLE_COULDNT_CONNECT
  EXPECT_EQ(download("file:///etc/hostname"), Downloader::Result::kFailed);
  cancel = true;
  EXPECT_EQ(download(base + "a"), Downloader::Result::kFailed);
  EXPECT_EQ(error, "přerušeno");
}

// A server that sends without end, one that announces a terabyte, one
// that sends two bytes a second and one that redirects in a loop: each run
// ends in a clear message, leaves every file as it was, and ends soon (the
// stall limit is shortened for the test).
TEST_F(UpdateTest, HostileServersEndInAMessageAndChangeNothing) {
  test::TempDir site;
  test::LoopbackServer http(test::kHostileHttpServerScript, site.path());
  ASSERT_GT(http.port(), 0);
  std::string base = http.url("http");
  Write(site / "update.txt", IndexLine(base + "endless", "a.dat", 16));
  std::atomic<bool> cancel{false};
  CurlDownloader curl(&cancel, {.stall_bytes_per_second = 100, .stall_seconds = 1});
  struct Case {
    const char* name;
    std::string index_url, index, text;
  };
  std::string const a_new = dir_ / "a.dat.new";
  Case const cases[] = {
      {"endless body", base + "update.txt", "",
       "ověření souborů (chybná délka souboru " + a_new + ")"},
      {"endless index", base + "endless", "",
       "stažení indexu (příliš dlouhý soubor " + dir_ / "Update.txt" + ")"},
      {"announced terabyte", base + "update.txt", IndexLine(base + "huge", "a.dat", 16),
       "ověření souborů (chybná délka souboru " + a_new + ")"},
      {"two bytes a second", base + "update.txt", IndexLine(base + "slow", "a.dat", 16),
       "ověření souborů (přenos je příliš pomalý)"},
      {"redirect loop", base + "update.txt", IndexLine(base + "loop", "a.dat", 16),
       "ověření souborů (příliš mnoho přesměrování)"},
      {"redirect to another port", base + "update.txt", IndexLine(base + "away", "a.dat", 16),
       "ověření souborů (přesměrování na jiný server)"},
  };
  // The other port serves the file the index expects: only the redirect
  // can fail the run.
  test::TempDir other_site;
  Write(other_site / "a", "new version of a");
  test::LoopbackServer other(test::kHttpServerScript, other_site.path());
  ASSERT_GT(other.port(), 0);
  Write(site / "away-target", other.url("http") + "a");
  for (Case const& c : cases) {
    if (!c.index.empty()) Write(site / "update.txt", c.index);
    options_.index_url = c.index_url;
    EXPECT_EQ(RunUpdate(options_, &curl, &files_, &state_), 4) << c.name;
    EXPECT_EQ(state_.text(), c.text) << c.name;
    ExpectOld();
  }

  // Two bytes a second keep above a stall limit of one, but not within a
  // deadline of a second: the server would need eight.
  CurlDownloader patient(&cancel, {.stall_bytes_per_second = 1,
                                   .deadline_base_seconds = 1,
                                   .deadline_bytes_per_second = 1 << 30});
  Write(site / "update.txt", IndexLine(base + "slow", "a.dat", 16));
  EXPECT_EQ(RunUpdate(options_, &patient, &files_, &state_), 4);
  EXPECT_EQ(state_.text(), "ověření souborů (přenos překročil časový limit 1 s)");
  ExpectOld();

  // A redirect within the server is followed, and only its target's body
  // is kept.
  Write(site / "a", "new version of a");
  Write(site / "update.txt", IndexLine(base + "hop", "a.dat", 16));
  EXPECT_EQ(RunUpdate(options_, &curl, &files_, &state_), 5) << state_.text();
  EXPECT_EQ(Read(dir_ / "a.dat"), "new version of a");
}

// Each transfer may take a time that follows the most it may bring, up to
// a ceiling.
TEST(CurlDownloader, DeadlineFollowsTheSizeUpToACeiling) {
  CurlLimits limits;
  EXPECT_EQ(TransferDeadlineSeconds(limits, 0), 120);
  EXPECT_EQ(TransferDeadlineSeconds(limits, 40 << 20), 120 + 10240);
  EXPECT_EQ(TransferDeadlineSeconds(limits, int64_t{1} << 30), 6 * 3600);
  EXPECT_EQ(TransferDeadlineSeconds(limits, -1), 120);
}

// A target that cannot be created is named as such.
TEST(CurlDownloader, ATargetThatCannotBeCreated) {
  test::TempDir dir;
  std::string error;
  std::string target = dir / "missing/x";
  EXPECT_EQ(CurlDownloader().Download("http://127.0.0.1:1/x", target, 99, &error),
            Downloader::Result::kFailed);
  EXPECT_EQ(error, "chyba 2 při vytvoření " + target);
}

// The program cancels a download in the middle of a transfer that would
// otherwise go on (at exit): the run ends at once and changes nothing.
TEST_F(UpdateTest, ACancelStopsATransferUnderWay) {
  test::TempDir site;
  test::LoopbackServer http(test::kHostileHttpServerScript, site.path());
  ASSERT_GT(http.port(), 0);
  Write(site / "update.txt", IndexLine(http.url("http") + "slow", "a.dat", 16));
  options_.index_url = http.url("http") + "update.txt";
  std::atomic<bool> cancel{false};
  CurlDownloader curl(&cancel);
  options_.cancel = &cancel;
  std::thread run([&] { RunUpdate(options_, &curl, &files_, &state_); });
  // The server has begun to send; a deadline only as a guard.
  while (!fs::exists(site / "slow-started") && std::chrono::steady_clock::now() < test::Deadline())
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  cancel = true;
  run.join();
  EXPECT_EQ(state_.status(), 4);
  EXPECT_EQ(state_.text(), "ověření souborů (přerušeno)");
  ExpectOld();
}

}  // namespace
}  // namespace vemo
