// The texts of a train for print from the real kernel: the template's
// markup reaches the kernel's remark texts as placeholders and comes out
// as the template has it, the program's own markers return afterwards, and
// an export of the train reads whole with names that markup would break.
#include <gtest/gtest.h>

#include <fstream>

#include "fixtures/fixture_timetables.h"
#include "export_checks.h"
#include "print_test_support.h"
#include "qobuild/text_source.h"
#include "base/bound_kernel.h"

namespace vemo::test {
namespace {

// Names and remarks carry the characters that HTML (& < >) and RTF ({ }) treat as markup. The
// tests look for these texts literally, so a change here must be repeated in their expected
// strings. PRA has to stay the first station, as a later test renames stations[0].
constexpr const char* kSource = R"(id 7301
version 23
kind rail
area 0
languages C E
valid 1.1.2026 31.12.2026
name "Tisk & spol." "Print & Co"
holidays 1.1.2026 6.4.2026

owner CD "České dráhy & spol." "Czech Railways & Co"

calendar workdays
  run Mo-Fr
  except holidays

station PRA 7301 "Praha <hl.n.>"
station KOL 7302 "Kolín & Vltava"
station BRN 7303 "Brno {střed}"

traintype R
  long "Rychlík" "Fast train"

train R 871 "Vysočina" days=workdays owner=CD
  remark "Vůz <1. třídy> & {lůžka}" "Coach <1st class> & {beds}"
  note KOL X "X: zastavuje na znamení" "X: stops on request"
  PRA 8:00 km=0
  KOL 8:40 8:42 flags=0x8000 km=62
  BRN 10:30 km=255
)";

// Holds what the engine only points to: kernel, settings and messages. Engines are locals of a
// test body, so they are gone before these members are.
class RealKernelPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The single compiled timetable is the reason the tests address the timetable, and its one
    // train, as 0.
    LoadFixtureTimetables({Compile(dir_, "print", kSource)});
    context_.kernel = &kernel_;
    // A fixed day and a fixed time of 7 * 60 = 420 minutes, that is 7:00, keep the texts
    // independent of the machine's clock.
    context_.today = [] { return FixtureDay(); };
    context_.minutes_now = [] { return 7 * 60; };
    doc_ = std::make_unique<CConnDoc>(context_, 4017, 0, 4009, -1);
    app_.marks_mode = 2;
  }
  // The loaded timetables belong to no member, so they must be closed here or they would still be
  // open for the next test.
  void TearDown() override { CloseAllTimetables(); }

  // The folder decides the templates: a test passes either one it has filled itself or the
  // installed program folder. Settings are changed on the finished engine, since the services are
  // moved into it.
  std::unique_ptr<CPrintParam> Engine(std::string const& program) {
    PrintServices services;
    services.kernel = &kernel_;
    services.messages = &messages_;
    services.app = &app_;
    services.program_folder = program;
    // Exports land in the temporary folder, where the tests read them back as dir_ / file.
    services.documents_folder = dir_ / "";
    services.program_version = "1.85.01";
    services.today = context_.today;
    services.minutes_now = context_.minutes_now;
    auto engine = std::make_unique<CPrintParam>(std::move(services));
    PrintSettings& s = engine->settings();
    s.from_to = s.owner = s.date_rem = s.info_rem = s.fixed_codes = true;
    s.auto_open = false;
    return engine;
  }

  TempDir dir_;
  BoundKernel kernel_{RealKernel()};
  DocContext context_;
  std::unique_ptr<CConnDoc> doc_;
  AppSettings app_;
  RecordingMessages messages_;
};

TEST_F(RealKernelPrintTest, RemarkMarkupGoesThroughTheKernel) {
  std::string program = dir_ / "program/";
  std::filesystem::create_directories(program);
  // The file name ends in the job letter T and the output kind TXT. With < and > as the markup,
  // its effect shows in plain text: the kernel's "jede v {X}" has to come out as "jede v <X>",
  // while the braces in "{lůžka}" are data and stay.
  WriteCp1250(program + "VemoTTXT.prt", "QoOPENREM=<\nQoCLOSEREM=>\n[Remark]\n\"%1\"\n");
  auto engine = Engine(program);
  std::vector<int> timetables{0};
  // The final true asks for a clipboard job, and EndJob below gets the same value. The lines are
  // compared in memory, so no file is read.
  ASSERT_TRUE(engine->StartJob('T', *doc_, timetables, 0, "", true));
  CPrintParam::TrainDescription record;
  // Routing adds the line from the first station to the last with its times; the other fields keep
  // their defaults.
  record.with_routing = true;
  engine->FormatTrainDescription(record);
  // The kernel framed the day remark's mark in the template's markup, so
  // the mark is explained.
  EXPECT_EQ(
      Utf8Lines(engine->body_lines()),
      (std::vector<std::string>{"Rychlík: Praha <hl.n.> (odj. 8:00) -> Brno {střed} (příj. 10:30)",
                                "České dráhy & spol.", "jede v <X>", "Vůz <1. třídy> & {lůžka}",
                                "Značky: <X>: Pracovní dny"}));
  // The job has to end before the kernel is asked again below, because the template's markers are
  // in force only while it runs.
  engine->EndJob(true);
  // The program's own markers are back.
  EXPECT_EQ(kernel_.QoTrRem2(0, 'C', 0, 0, 0), "jede v {X}");
  EXPECT_TRUE(messages_.boxes.empty());
}

TEST_F(RealKernelPrintTest, AnExportOfTheTrainReadsWhole) {
  auto engine = Engine(VEMO_PROGRAM_DIR);
  std::vector<int> timetables{0};
  // One engine runs both jobs in turn, and the file's extension selects the HTML or the RTF
  // template.
  for (std::string file : {"train.htm", "train.rtf"}) {
    engine->settings().mode = kModeFile;
    engine->settings().file = file;
    ASSERT_TRUE(engine->StartJob('T', *doc_, timetables, MakeCategoryBit(1), "", false));
    engine->EmitTrainListHeader(engine->FormatTrainName(0, 0, -1, true, -1, -1, 0), 0, 0, 0, "R",
                                engine->FormatTrainName(0, 0, -1, false, -1, -1, 0));
    std::span<const ROUTE2_REC> route = kernel_.QoTrainRoute(0, 0);
    // The route is a span over memory that the test does not own. The copy keeps the stops valid
    // while the formatting calls in the loop go back to the kernel.
    std::vector<ROUTE2_REC> stops(route.begin(), route.end());
    for (ROUTE2_REC const& stop : stops)
      engine->EmitSection(
          PrintTarget::kBody, CPrintParam::kTrainRoute,
          {engine->FormatStationText(0, stop.station), engine->FormatTrainStopNotes(0, 0, stop), "",
           "", "", engine->FormatTrainRemarks(0, 0, stop)});
    CPrintParam::TrainDescription record;
    engine->FormatTrainDescription(record);
    engine->WriteOutput();
    engine->EndJob(false);
    std::string out = ReadFile(dir_ / file);
    // For RTF only the balance of the braces is checked; the names are looked up in the HTML.
    if (file == "train.rtf") {
      ExpectBalancedRtf(out, file);
      continue;
    }
    // The search runs on the parsed text, because the file itself holds "&lt;hl.n.&gt;" where the
    // reader sees "<hl.n.>".
    std::string page = ParseHtml(out, file);
    for (const char* text : {"Praha <hl.n.>", "Kolín & Vltava", "Brno {střed}",
                             "X: zastavuje na znamení", "Vůz <1. třídy> & {lůžka}"})
      EXPECT_NE(page.find(text), std::string::npos) << text;
  }
  EXPECT_TRUE(messages_.boxes.empty());
}

// A station named with the bytes that print takes for its markup, in a
// file our importers would not write but the writer does: the train's HTML
// and RTF exports read whole, and the name stays text wherever it stands,
// in the route and in the routing remark.
TEST_F(RealKernelPrintTest, ControlBytesInANameAreNoMarkup) {
  // The blank after \x19 is needed: a hex escape takes every hex digit that follows, so "\x19end"
  // would swallow the "e".
  const std::string hostile = "Ctl \x0e\x0f\x10 place\x11holders\x19 end";
  qo::textsource::CompiledSource source = qo::textsource::ParseTimetableSource(kSource, "print");
  // The name is put into the parsed model, past the text parser, once for each of the two
  // languages. Station 0 is where the train starts, so the name turns up both as a stop and in the
  // routing remark.
  source.model.stations[0].name = {hostile, hostile};
  std::vector<uint8_t> bytes = qo::textsource::WriteCompiledSource(source).timetable.bytes;
  std::string path = dir_ / "hostile.qo";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is loaded. Binary mode keeps the bytes unchanged.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // From here on index 0 is this timetable and no longer the one from SetUp.
  LoadFixtureTimetables({path});

  auto engine = Engine(VEMO_PROGRAM_DIR);
  std::vector<int> timetables{0};
  for (std::string file : {"hostile.htm", "hostile.rtf"}) {
    engine->settings().mode = kModeFile;
    engine->settings().file = file;
    ASSERT_TRUE(engine->StartJob('T', *doc_, timetables, MakeCategoryBit(1), "", false));
    engine->EmitTrainListHeader(engine->FormatTrainName(0, 0, -1, true, -1, -1, 0), 0, 0, 0, "R",
                                engine->FormatTrainName(0, 0, -1, false, -1, -1, 0));
    std::span<const ROUTE2_REC> route = kernel_.QoTrainRoute(0, 0);
    std::vector<ROUTE2_REC> stops(route.begin(), route.end());
    for (ROUTE2_REC const& stop : stops)
      engine->EmitSection(
          PrintTarget::kBody, CPrintParam::kTrainRoute,
          {engine->FormatStationText(0, stop.station), engine->FormatTrainStopNotes(0, 0, stop), "",
           "", "", engine->FormatTrainRemarks(0, 0, stop)});
    CPrintParam::TrainDescription record;
    record.with_routing = true;
    engine->FormatTrainDescription(record);
    engine->WriteOutput();
    engine->EndJob(false);
    std::string out = ReadFile(dir_ / file);
    // Each control byte is one "?": the route's stop and the routing remark.
    const std::string shown = "Ctl ??? place?holders? end";
    // The expected text has no character that either format escapes, so the raw file can be
    // searched in both cases. Starting again at first + 1 finds the second occurrence.
    size_t first = out.find(shown);
    EXPECT_NE(first, std::string::npos) << file;
    EXPECT_NE(out.find(shown, first + 1), std::string::npos) << file;
    if (file == "hostile.rtf") {
      ExpectBalancedRtf(out, file);
    } else {
      std::string page = ParseHtml(out, file);
      EXPECT_NE(page.find(shown), std::string::npos);
    }
  }
  EXPECT_TRUE(messages_.boxes.empty());
}

}  // namespace
}  // namespace vemo::test
