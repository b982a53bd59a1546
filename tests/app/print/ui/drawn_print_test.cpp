// Drawn output as it reaches paper: a job through the installed drawn
// templates into a PDF, read back by poppler's tools.
#include <gtest/gtest.h>

#include "print/fixture_jobs.h"
#include "windows/print/job_printout.h"
#include "print/ui/pdf_print.h"
#include "windows/common/wx_text.h"

namespace vemo::test {
namespace {

class DrawnPrintTest : public FixtureJobBed {
 protected:
  // The connection job with `copies` connections, drawn into a PDF.
  PdfContent PrintConnections(int copies, int* page_count, PageAddition addition = {}) {
    Engine().settings().mode = kModeDrawn;
    EXPECT_TRUE(StartFixture('C'));
    Connections(copies);
    JobPrintout printout(Engine(), "Vemo", std::move(addition));
    std::string pdf = dir_ / "job.pdf";
    EXPECT_TRUE(PrintToPdf(printout, pdf));
    *page_count = printout.page_count();
    Engine().EndJob(false);
    return ReadPdf(pdf);
  }
};

TEST_F(DrawnPrintTest, AConnectionOnOnePage) {
  int pages = 0;
  PdfContent pdf = PrintConnections(1, &pages);
  EXPECT_EQ(pages, 1);
  ASSERT_EQ(pdf.pages, 1) << pdf.text;
  // Czech letters and the characters markup breaks on come out as they
  // are; the header, body and footer are all there.
  for (auto [text, count] : {std::pair{"Spojení: Praha hl.n. -> Žďár nad Sázavou", 1},
                             {"Kolín & Vltava", 1},
                             {"Pardubice <hl.n.>", 1},
                             {"Brno {střed}", 4},
                             {"Vůz <1. třídy> & {lůžka}", 1},
                             {"X: zastavuje na znamení", 1},
                             {"vytištěno 2.3.2026 7:05", 1}})
    EXPECT_EQ(Occurrences(pdf.text, text), count) << text << "\n" << pdf.text;
}

TEST_F(DrawnPrintTest, ALongJobRunsOverPagesWithHeaderAndFooterOnEach) {
  constexpr int kCopies = 25;
  int pages = 0;
  PdfContent pdf = PrintConnections(kCopies, &pages);
  EXPECT_GE(pages, 3);
  // The system's printing prints the pages the layout announced.
  ASSERT_EQ(pdf.pages, pages);
  ASSERT_EQ(static_cast<int>(pdf.page_texts.size()), pages);
  for (std::string const& page : pdf.page_texts) {
    EXPECT_EQ(Occurrences(page, "Spojení: Praha hl.n. -> Žďár nad Sázavou"), 1) << page;
    EXPECT_EQ(Occurrences(page, "vytištěno 2.3.2026 7:05"), 1) << page;
  }
  // No line is lost or printed twice at a page break.
  for (const char* text : {"Doba jízdy: 4 hod 10 min", "Osobní vlak: Brno {střed}",
                           "X: zastavuje na znamení", "(příj. 12:10)"})
    EXPECT_EQ(Occurrences(pdf.text, text), kCopies) << text;
}

TEST_F(DrawnPrintTest, AWindowDrawsBelowTheBodyAndOnAPageOfItsOwn) {
  // As the map does: a framed area from where the body ended, and a page of
  // its own after the job's.
  std::vector<std::pair<int, double>> calls;
  int job_pages = 0;
  double header = 0, bottom = 0;
  PageAddition addition;
  addition.own_pages = [&](DrawnOutput const& output, double last_body_end) {
    job_pages = output.page_count();
    EXPECT_GT(last_body_end, output.header_height());
    return 1;
  };
  addition.draw = [&](wxDC& dc, DrawnOutput const& output, int page, double body_end) {
    calls.emplace_back(page, body_end);
    header = output.header_height();
    bottom = output.geometry().height - output.footer_height();
    PageGeometry const& at = output.geometry();
    auto y = [&](double tenths) { return at.top + static_cast<int>(tenths * at.units_y); };
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(at.left, y(body_end), static_cast<int>(at.width * at.units_x),
                     y(bottom) - y(body_end));
    dc.DrawText(U8("Mapa " + std::to_string(page + 1)), at.left, y(body_end));
  };
  int pages = 0;
  PdfContent pdf = PrintConnections(10, &pages, addition);
  ASSERT_GE(job_pages, 2);
  ASSERT_EQ(pages, job_pages + 1);
  ASSERT_EQ(static_cast<int>(calls.size()), pages);
  ASSERT_EQ(static_cast<int>(pdf.page_texts.size()), pages);
  for (int page = 0; page < pages; ++page) {
    std::string const& text = pdf.page_texts[page];
    EXPECT_EQ(calls[page].first, page);
    EXPECT_LE(calls[page].second, bottom);
    EXPECT_EQ(Occurrences(text, "Mapa " + std::to_string(page + 1)), 1) << text;
    EXPECT_EQ(Occurrences(text, "Spojení: Praha hl.n. -> Žďár nad Sázavou"), 1) << text;
    EXPECT_EQ(Occurrences(text, "vytištěno 2.3.2026 7:05"), 1) << text;
  }
  // The page of its own has no body.
  EXPECT_EQ(calls.back().second, header);
  EXPECT_EQ(Occurrences(pdf.page_texts.back(), "Doba jízdy"), 0) << pdf.page_texts.back();
  EXPECT_EQ(Occurrences(pdf.text, "Doba jízdy: 4 hod 10 min"), 10);
}

// A template written to stop the layout: a header and footer taller than
// the page, and remarks at a wrapping stop too near the page's edge.
class EndlessPagesTest : public PrintTestBed {};

TEST_F(EndlessPagesTest, JobsThatCouldPrintForeverEnd) {
  // 40 lines of 4 mm over and under the body of an A4 page.
  std::string header, footer;
  for (int i = 0; i < 40; ++i) {
    header += "\"[[F1]]Záhlaví\"\n";
    footer += "\"[[F1,T2]]Zápatí\"\n";
  }
  Template('C', "WIN",
           "[GDI]\n\"F1=40,0,0,0,238,DejaVu Sans\"\n\"T1=1650,0,1\"\n\"T2=800,0,0\"\n"
           "[Header]\n" +
               header + "[Footer]\n" + footer + "[Remark]\n\"[[F1,T1]]%1\"\n");
  Engine().settings().mode = kModeDrawn;
  ASSERT_TRUE(Start('C'));
  Engine().EmitHeader("", "", "", "");
  for (const char* remark : {"Příliš žluťoučký kůň úpěl ďábelské ódy", "Druhá poznámka"})
    Engine().EmitRemark(remark);
  JobPrintout printout(Engine(), "Vemo");
  std::string path = dir_ / "endless.pdf";
  ASSERT_TRUE(PrintToPdf(printout, path));
  Engine().EndJob(false);
  PdfContent pdf = ReadPdf(path);
  // One remark a page, each drawn once, cut at the page's edge.
  EXPECT_EQ(printout.page_count(), 2);
  ASSERT_EQ(pdf.pages, 2);
  for (std::string const& page : pdf.page_texts) {
    EXPECT_EQ(Occurrences(page, "Záhlaví"), 40) << page;
    EXPECT_EQ(Occurrences(page, "Zápatí"), 40) << page;
  }
  EXPECT_EQ(Occurrences(pdf.page_texts[0], "P"), 1) << pdf.page_texts[0];
  EXPECT_EQ(Occurrences(pdf.page_texts[1], "D"), 1) << pdf.page_texts[1];
}

}  // namespace
}  // namespace vemo::test
