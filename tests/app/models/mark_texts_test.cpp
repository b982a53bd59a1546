#include "base/mark_texts.h"

#include <gtest/gtest.h>

#include <thread>

#include "fakes/fake_kernel.h"

namespace vemo {
namespace {

// One timetable in Czech and English: station Alfa with the marks bike
// (symbol "b") and dining car ("r", no description), Beta with bike and
// wheelchair (no symbol); train 0 "Os 1001" with notes at Beta.
class MarkTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::FakeTimetable t;
    t.letters = "CE";
    t.area = 0;
    t.codes = {{"Kolo", "b", {"Přeprava kol", "Bicycles"}},
               {"Vozík", "", {"Přístup s vozíkem", "Wheelchairs"}},
               {"Jídelní", "r", {}}};
    t.trains = {{"1001", "", "Os", 0, {0, 1}}, {"2001", "Vltava", "R", 1, {}}};
    t.physical_types = {{"EL", "Elektrická jednotka"}, {"MV", ""}};
    timetable_ = kernel_.AddTimetable(t);
    alfa_ = kernel_.AddStation(timetable_, "Alfa", 10);
    beta_ = kernel_.AddStation(timetable_, "Beta", 20);
    auto& data = kernel_.timetable(timetable_);
    data.station_codes[alfa_] = {0, 2};
    data.station_codes[beta_] = {0, 1};
    data.train_station_codes[{0, beta_}] = {0};
    data.zones[beta_] = "2";
    data.station_remarks[beta_] = "{I}ℹ|Informace o stanici";
  }

  // A stop of train 0 at Beta with these flags.
  ROUTE2_REC Stop(unsigned short flags) const {
    ROUTE2_REC stop{};
    stop.station = static_cast<unsigned short>(beta_);
    stop.flags = flags;
    return stop;
  }
  void AddNote(std::string code, std::string text) {
    kernel_.timetable(timetable_).notes.push_back({0, beta_, std::move(code), {text, text}});
  }

  test::FakeKernel kernel_;
  int timetable_ = 0, alfa_ = 0, beta_ = 0;
};

TEST_F(MarkTextsTest, StationWithMarksByModeAndMarkup) {
  struct Case {
    int mode;
    const char* open;
    const char* close;
    const char* alfa;
    const char* beta;
  } const cases[] = {
      {2, "{", "}", "Alfa  {b} {r}", "Beta  {b} Vozík"},
      {1, "{", "}", "Alfa  Kolo Jídelní", "Beta  Kolo Vozík"},
      {0, "{", "}", "Alfa  Kolo Jídelní", "Beta  Kolo Vozík"},
      // Tooltips: an empty opening markup shows names in every mode.
      {2, "", "}", "Alfa  Kolo Jídelní", "Beta  Kolo Vozík"},
      // Print's own markup.
      {2, "<S>", "</S>", "Alfa  <S>b</S> <S>r</S>", "Beta  <S>b</S> Vozík"},
  };
  for (Case const& c : cases) {
    MarkTexts texts(kernel_, c.mode, 'C');
    std::string out;
    EXPECT_TRUE(texts.FormatStationWithMarks(timetable_, alfa_, &out, c.open, c.close));
    EXPECT_EQ(out, c.alfa) << c.mode << c.open;
    texts.FormatStationWithMarks(timetable_, beta_, &out, c.open, c.close);
    EXPECT_EQ(out, c.beta) << c.mode << c.open;
  }
  kernel_.timetable(timetable_).station_codes.erase(alfa_);
  std::string out;
  EXPECT_FALSE(
      MarkTexts(kernel_, 2, 'C').FormatStationWithMarks(timetable_, alfa_, &out, "{", "}"));
  EXPECT_EQ(out, "Alfa");
}

TEST_F(MarkTextsTest, LongFormLeavesOutMarksWithoutDescription) {
  MarkTexts symbols(kernel_, 2, 'C'), names(kernel_, 1, 'C');
  EXPECT_EQ(symbols.GetStationMarksText(timetable_, 'C', alfa_, "{", "}"), "{b}: Přeprava kol");
  EXPECT_EQ(symbols.GetStationMarksText(timetable_, 'E', beta_, "{", "}"),
            "{b}: Bicycles\r\nVozík: Wheelchairs");
  EXPECT_EQ(names.GetStationMarksText(timetable_, 'C', beta_, "", "}"),
            "Kolo: Přeprava kol\r\nVozík: Přístup s vozíkem");
  EXPECT_EQ(symbols.GetTrainMarksText(timetable_, 'C', 0, -1, -1, 0, "<S>", "</S>", "; ", true),
            "<S>b</S>: Přeprava kol; Vozík: Přístup s vozíkem");
  // With the duplicate check an item already printed stands once.
  std::string out = "<S>b</S>: Přeprava kol";
  symbols.AppendMarkExplanations(timetable_, 0, 0, std::vector<uint8_t>{0, 1}, &out, "<S>", "</S>",
                                 "; ", true);
  EXPECT_EQ(out, "<S>b</S>: Přeprava kol; Vozík: Přístup s vozíkem");
}

TEST_F(MarkTextsTest, TrainMarksFollowTheText) {
  MarkTexts texts(kernel_, 2, 'C');
  std::string out = "Os 1001";
  EXPECT_TRUE(texts.AppendTrainMarks(timetable_, 0, -1, -1, 0, &out, "{", "}"));
  EXPECT_EQ(out, "Os 1001   {b} Vozík");
  out.clear();
  EXPECT_FALSE(texts.AppendTrainMarks(timetable_, 1, -1, -1, 0, &out, "{", "}"));
  EXPECT_EQ(out, "");
}

TEST_F(MarkTextsTest, StopRestrictions) {
  struct Case {
    int mode;
    const char* open;
    unsigned short flags;
    const char* short_text;
    const char* long_text;
  } const cases[] = {
      {2, "{", 0x0800 | 0x1000, "*", "*: není možný výstup a nástup"},
      {1, "{", 0x0800 | 0x1000, "*", "*:  není možný výstup a nástup"},
      {2, "{", 0x0800, "{l}", "{l}: zastavuje jen pro výstup"},
      {2, "{", 0x1000, "{m}", "{m}: zastavuje jen pro nástup"},
      {1, "{", 0x1000, ">", ">: zastavuje jen pro nástup"},
      // Mode 2 with an empty opening markup: the label stays, the long form
      // is the explanation alone.
      {2, "", 0x0800, "<", "zastavuje jen pro výstup"},
      // The kernel's own "no boarding" bit; with the "no alighting" bit it
      // marks a request stop, which is neither.
      {2, "{", 0x4000, "{l}", "{l}: zastavuje jen pro výstup"},
      {2, "{", 0x1000 | 0x4000, "", ""},
  };
  kernel_.timetable(timetable_).zones.clear();
  kernel_.timetable(timetable_).station_remarks.clear();
  for (Case const& c : cases) {
    MarkTexts texts(kernel_, c.mode, 'C');
    EXPECT_EQ(texts.BuildTrainStopNotes(timetable_, 0, 0, Stop(c.flags), c.open, "}"), c.short_text)
        << c.mode << " " << c.flags;
    EXPECT_EQ(texts.BuildTrainStopNotesLong(timetable_, 0, 0, Stop(c.flags), c.open, "}"),
              c.long_text)
        << c.mode << " " << c.flags;
  }
}

TEST_F(MarkTextsTest, NotesOfATrainAtAStop) {
  AddNote("x", "x: na znamení");
  AddNote("\x02H", "skrytá");     // flag 2: hidden everywhere
  AddNote("\x01R", "Rezervace");  // other flags: dropped, the rest shown
  AddNote("", "bez kódu");        // no code: hidden
  AddNote("1", "Jede jen v pondělí");
  MarkTexts texts(kernel_, 2, 'C');
  // Marks and notes only when the stop says it has some.
  EXPECT_EQ(texts.BuildTrainStopNotes(timetable_, 0, 0, Stop(0), "{", "}"), "2 ℹ");
  EXPECT_EQ(texts.BuildTrainStopNotes(timetable_, 0, 0, Stop(0x8000), "{", "}"), "2 ℹ {b} x R 1");
  EXPECT_EQ(texts.BuildTrainStopNotesLong(timetable_, 0, 0, Stop(0x8000 | 0x1000), "{", "}"),
            "2: tar. pásmo\r\nℹ: Informace o stanici\r\n{m}: zastavuje jen pro nástup\r\n"
            "{b}: Přeprava kol\r\nx: na znamení\r\nR: Rezervace\r\n1: Jede jen v pondělí");
  // In a city timetable (area 3) the zone is a "zóna"; a zone text with a
  // label of its own stays as it is.
  kernel_.timetable(timetable_).area = 3;
  EXPECT_EQ(texts.BuildTrainStopNotesLong(timetable_, 0, 0, Stop(0), "{", "}"),
            "2: zóna\r\nℹ: Informace o stanici");
  kernel_.timetable(timetable_).zones[beta_] = "P: Praha";
  EXPECT_EQ(texts.BuildTrainStopNotes(timetable_, 0, 0, Stop(0), "{", "}"), "P ℹ");
}

TEST_F(MarkTextsTest, PrintedNoteBlockHoldsEachNoteOnce) {
  AddNote("x", "x: Jede v pondělí a v úterý");
  AddNote("x", "x: Jede v pondělí");
  AddNote("2", "číslovaná poznámka");
  MarkTexts texts(kernel_, 2, 'C');
  std::string block;
  for (int stop = 0; stop < 3; ++stop)
    texts.BuildStationNotesLong(timetable_, 0, 0, Stop(0x8000), &block, "<S>", "</S>", true);
  // A numbered note is left out of the block (the tooltip shows it), and a
  // note that another one contains is still a note of its own.
  EXPECT_EQ(block,
            "<S>b</S>: Přeprava kol; Vozík: Přístup s vozíkem; ℹ: Informace o stanici; "
            "x: Jede v pondělí a v úterý; x: Jede v pondělí");
  EXPECT_NE(texts.BuildTrainStopNotesLong(timetable_, 0, 0, Stop(0x8000), "{", "}")
                .find("2: číslovaná poznámka"),
            std::string::npos);
}

TEST_F(MarkTextsTest, TrainTitleAndType) {
  MarkTexts texts(kernel_, 2, 'C');
  EXPECT_EQ(texts.FormatTrainTitle(timetable_, 0, -1, -1, -1, -1), "");
  EXPECT_EQ(texts.FormatTrainTitle(timetable_, 0, 0, beta_, -1, -1), "Os 1001");
  EXPECT_EQ(texts.FormatTrainTitle(timetable_, 0, 1, -1, -1, -1), "R 2001 Vltava");
  EXPECT_EQ(texts.GetTrainTypeText(timetable_, 0, true, -1), "Elektrická jednotka");
  EXPECT_EQ(texts.GetTrainTypeText(timetable_, 0, false, -1), "EL: Elektrická jednotka");
  EXPECT_EQ(texts.GetTrainTypeText(timetable_, 1, true, -1), "MV");
  EXPECT_EQ(texts.GetTrainTypeText(timetable_, 1, false, -1), "");
}

TEST_F(MarkTextsTest, SameTextsOnAnotherThread) {
  // The search worker builds list texts while the windows are disabled.
  MarkTexts texts(kernel_, 2, 'C');
  std::string here = texts.GetTrainStopNotesLongText(timetable_, 'C', 0, Stop(0x8000), "{", "}");
  std::string there;
  std::thread worker(
      [&] { there = texts.GetTrainStopNotesLongText(timetable_, 'C', 0, Stop(0x8000), "{", "}"); });
  worker.join();
  EXPECT_EQ(there, here);
  EXPECT_FALSE(here.empty());
}

}  // namespace
}  // namespace vemo
