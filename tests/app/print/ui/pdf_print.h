#pragma once
// Drawn output into a PDF file, without a print server: the printout's
// pages drawn by the framework's own steps on a cairo PDF surface of an A4
// sheet, as the system's printing draws them at 300 dots per inch; and
// what poppler's tools read back from a PDF (its page count and text).
#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/print.h>

#include <memory>
#include <string>
#include <vector>

namespace vemo::test {

inline bool PrintToPdf(wxPrintout& printout, std::string const& path) {
  constexpr int kPpi = 300;
  constexpr double kWidthMm = 210, kHeightMm = 297;
  int width = static_cast<int>(kWidthMm / 25.4 * kPpi + 0.5);
  int height = static_cast<int>(kHeightMm / 25.4 * kPpi + 0.5);
  cairo_surface_t* surface =
      cairo_pdf_surface_create(path.c_str(), kWidthMm / 25.4 * 72, kHeightMm / 25.4 * 72);
  cairo_t* cr = cairo_create(surface);
  // The surface counts in points, the printout in the printer's dots.
  cairo_scale(cr, 72.0 / kPpi, 72.0 / kPpi);
  bool ok = true;
  {
    wxGCDC dc(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr));
    printout.SetDC(&dc);
    printout.SetPPIScreen(kPpi, kPpi);
    printout.SetPPIPrinter(kPpi, kPpi);
    printout.SetPageSizePixels(width, height);
    printout.SetPaperRectPixels(wxRect(0, 0, width, height));
    printout.SetPageSizeMM(static_cast<int>(kWidthMm), static_cast<int>(kHeightMm));
    printout.OnPreparePrinting();
    int min_page = 0, max_page = 0, from = 0, to = 0;
    printout.GetPageInfo(&min_page, &max_page, &from, &to);
    printout.OnBeginPrinting();
    for (int page = from; page <= to && printout.HasPage(page); ++page) {
      ok = printout.OnPrintPage(page) && ok;
      cairo_show_page(cr);
    }
    printout.OnEndPrinting();
    printout.SetDC(nullptr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  ok = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

// A command's standard output.
inline std::string CommandOutput(std::string const& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t read;
  while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, read);
  pclose(pipe);
  return out;
}

struct PdfContent {
  int pages = 0;
  // The text of each page, as pdftotext reads it.
  std::vector<std::string> page_texts;
  std::string text;
};

// Needs poppler's pdfinfo and pdftotext (Debian: poppler-utils).
inline PdfContent ReadPdf(std::string const& path) {
  PdfContent content;
  std::string info = CommandOutput("pdfinfo '" + path + "' 2>&1");
  size_t pages = info.find("Pages:");
  if (pages != std::string::npos) content.pages = std::atoi(info.c_str() + pages + 6);
  content.text = CommandOutput("pdftotext -enc UTF-8 '" + path + "' - 2>&1");
  // pdftotext ends every page with a form feed.
  size_t start = 0, feed;
  while ((feed = content.text.find('\f', start)) != std::string::npos) {
    content.page_texts.push_back(content.text.substr(start, feed - start));
    start = feed + 1;
  }
  return content;
}

inline int Occurrences(std::string const& text, std::string const& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace vemo::test
