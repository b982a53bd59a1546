/*
 * Draws the program's pictures at run time and loads PNG pictures named by a timetable's resource
 * bundle. CommandBitmap looks a command up in a table of colours and letters and lets LetterTile
 * draw the result. TimetableBitmap tries BundleBitmap first and falls back to that same path when
 * the bitmap it gets is invalid. The drawing functions select a fresh bitmap into a memory DC and
 * paint it through a graphics context; if none can be created, the bitmap comes back without the
 * drawing.
 */
#include "command_art.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/log.h>

#include <algorithm>
#include <memory>

#include "shell/command_ids.h"
#include "wx_text.h"

namespace vemo {
namespace {

struct Art {
  int command;
  unsigned colour;  // 0xRRGGBB
  // A string and not a char, because signs such as "↔" do not fit in one byte.
  const char* letter;
};

constexpr Art kArt[] = {
    {cmd::kNewConnWindow, 0x1F6FB2, "S"},
    {cmd::kArrDepWindow, 0xC0392B, "O"},
    {cmd::kArrDepWindowAir, 0xC0392B, "L"},
    {cmd::kTrainsWindow, 0x27AE60, "V"},
    {cmd::kTrainsWindowAir, 0x27AE60, "L"},
    {cmd::kZjrWindow, 0x8E44AD, "Z"},
    {cmd::kHelp, 0x7F8C8D, "?"},
    {cmd::kExit, 0x555555, "×"},
    {cmd::kToggleTooltips, 0xD4AC0D, "i"},
    {cmd::kOptions, 0x34495E, "M"},
    {cmd::kOptionsChanged, 0xE67E22, "M"},
    {cmd::kCalendar, 0x16A085, "K"},
    {cmd::kDateRemarkOptions, 0x2980B9, "D"},
    {cmd::kColourOptions, 0xD35400, "B"},
    {cmd::kMarksOptions, 0x2C3E50, "Z"},
    {cmd::kPrint, 0x4A4A4A, "T"},
    {cmd::kPrintFromToolbar, 0x4A4A4A, "T"},
    {cmd::kCopy, 0x4A4A4A, "C"},
    {cmd::kShownTimetable, 0x1F6FB2, "J"},
    {cmd::kFind, 0x7D3C98, "H"},
    {cmd::kFindNext, 0x7D3C98, "»"},
    {cmd::kToggleArrDep, 0xC0392B, "P"},
    {cmd::kToggleArrDepAir, 0xC0392B, "P"},
    {cmd::kShowAsZjr, 0x8E44AD, "Z"},
    {cmd::conn::kChooseFrom, 0x117A65, "Z"},
    {cmd::conn::kChooseTo, 0x117A65, "D"},
    {cmd::conn::kSwap, 0x117A65, "↔"},
    {cmd::kObjectStations, 0x117A65, "I"},
    {cmd::kReset, 0x555555, "N"},
    {cmd::kResetItem, 0x555555, "n"},
};

}  // namespace

wxBitmap CommandBitmap(int command, int size) {
  Art art{command, 0x95A5A6, "·"};
  // The search runs to the end of the table, so with two rows for one command the later one would
  // count. A command without a row keeps the grey tile with the dot set above.
  for (Art const& a : kArt)
    if (a.command == command) art = a;
  return LetterTile(art.colour, art.letter, size);
}

wxBitmap LetterTile(unsigned colour, std::string_view letter, int size) {
  wxImage image(size, size);
  image.InitAlpha();
  // InitAlpha makes an image without a mask fully opaque, so each pixel is cleared here; otherwise
  // the corners outside the rounded tile would show black.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) image.SetAlpha(x, y, 0);
  wxBitmap bitmap(image, 32);
  {
    // This inner scope destroys the graphics context and then the DC, so the bitmap is no longer
    // selected into a DC when it is returned.
    wxMemoryDC dc(bitmap);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    if (gc) {
      // Splits 0xRRGGBB into its bytes: 0x1F6FB2 gives 31, 111 and 178.
      wxColour fill((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
      gc->SetBrush(wxBrush(fill));
      gc->SetPen(wxPen(fill.ChangeLightness(70)));
      // The inset keeps the one-pixel border inside the bitmap: at size 16 the outline runs from
      // 0.5 to 15, with corners of radius 3.2.
      gc->DrawRoundedRectangle(0.5, 0.5, size - 1.5, size - 1.5, size / 5.0);
      wxFont font(wxFontInfo(size * 0.55).Bold().Family(wxFONTFAMILY_SWISS));
      gc->SetFont(font, *wxWHITE);
      wxString text = U8(letter);
      double w = 0, h = 0;
      gc->GetTextExtent(text, &w, &h);
      gc->DrawText(text, (size - w) / 2, (size - h) / 2);
    }
  }
  return bitmap;
}

namespace {

// A transparent bitmap of the size to draw on.
wxBitmap Transparent(int width, int height) {
  wxImage image(width, height);
  image.InitAlpha();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.SetAlpha(x, y, 0);
  return wxBitmap(image, 32);
}

constexpr unsigned char kBlue[] = {0x1F, 0x6F, 0xB2};

}  // namespace

// Every measure is a fraction of the size, so the icon scales as a whole. The white pen is size /
// 16 wide but at least 1, since the integer division gives 0 below 16.
wxBitmap ProgramIcon(int size) {
  wxBitmap bitmap = Transparent(size, size);
  wxMemoryDC dc(bitmap);
  std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
  if (!gc) return bitmap;
  wxColour blue(kBlue[0], kBlue[1], kBlue[2]);
  gc->SetBrush(wxBrush(blue));
  gc->SetPen(wxPen(blue.ChangeLightness(70)));
  gc->DrawRoundedRectangle(0.5, 0.5, size - 1.5, size - 1.5, size / 5.0);
  // Two rails under the name.
  gc->SetPen(wxPen(*wxWHITE, std::max(1, size / 16)));
  double rail = size * 0.78;
  gc->StrokeLine(size * 0.15, rail, size * 0.85, rail);
  // Four short cross strokes at 0.22, 0.41, 0.60 and 0.79 of the width, inside the line's span of
  // 0.15 to 0.85.
  for (int i = 0; i < 4; ++i) {
    double x = size * (0.22 + i * 0.19);
    gc->StrokeLine(x, rail - size * 0.06, x, rail + size * 0.06);
  }
  gc->SetFont(wxFont(wxFontInfo(size * 0.38).Bold().Family(wxFONTFAMILY_SWISS)), *wxWHITE);
  double w = 0, h = 0;
  gc->GetTextExtent(U8("Ek"), &w, &h);
  gc->DrawText(U8("Ek"), (size - w) / 2, size * 0.38 - h / 2);
  return bitmap;
}

wxBitmap ProgramLogo() {
  constexpr int kWidth = 160, kHeight = 96;
  wxBitmap bitmap = Transparent(kWidth, kHeight);
  wxMemoryDC dc(bitmap);
  std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
  if (!gc) return bitmap;
  wxColour blue(kBlue[0], kBlue[1], kBlue[2]);
  gc->SetPen(*wxTRANSPARENT_PEN);
  gc->SetBrush(gc->CreateLinearGradientBrush(0, 0, kWidth, kHeight, blue.ChangeLightness(60),
                                             blue.ChangeLightness(140)));
  gc->DrawRoundedRectangle(0, 0, kWidth, kHeight, 10);
  // A track running into the distance.
  gc->SetPen(wxPen(*wxWHITE, 2));
  // The two lines converge from 80 pixels apart at the bottom to 12 apart at y = 58, which gives
  // the depth.
  gc->StrokeLine(40, kHeight - 6, 74, 58);
  gc->StrokeLine(120, kHeight - 6, 86, 58);
  for (int i = 0; i < 4; ++i) {
    // The sleepers narrow with the rails: i = 0 gives y = 86 from x = 44 to 116, i = 3 gives y =
    // 66.5 from x = 66.5 to 93.5.
    double t = i / 4.0, y = kHeight - 10 - t * 26;
    gc->StrokeLine(44 + t * 30, y, 116 - t * 30, y);
  }
  gc->SetFont(wxFont(wxFontInfo(30).Bold().Family(wxFONTFAMILY_SWISS)), *wxWHITE);
  double w = 0, h = 0;
  gc->GetTextExtent(U8("Ek"), &w, &h);
  gc->DrawText(U8("Ek"), (kWidth - w) / 2, 6);
  return bitmap;
}

wxBitmap SplashPicture() {
  constexpr int kWidth = 500, kHeight = 350;
  // No alpha is needed here, because the gradient rectangle covers the whole picture.
  wxBitmap bitmap(kWidth, kHeight, 24);
  wxMemoryDC dc(bitmap);
  std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
  if (!gc) return bitmap;
  wxColour blue(kBlue[0], kBlue[1], kBlue[2]);
  gc->SetPen(*wxTRANSPARENT_PEN);
  gc->SetBrush(gc->CreateLinearGradientBrush(0, 0, 0, kHeight, blue.ChangeLightness(130),
                                             blue.ChangeLightness(50)));
  gc->DrawRectangle(0, 0, kWidth, kHeight);
  gc->DrawBitmap(ProgramLogo(), 24, 24, 160, 96);
  wxString title = U8("Jízdní řád Ek 2009/2010");
  gc->SetFont(wxFont(wxFontInfo(20).Bold().Family(wxFONTFAMILY_SWISS)), *wxWHITE);
  gc->DrawText(title, 24, 150);
  // A track along the bottom, under the status line.
  gc->SetPen(wxPen(wxColour(255, 255, 255, 160), 2));
  gc->StrokeLine(0, 320, kWidth, 320);
  gc->StrokeLine(0, 334, kWidth, 334);
  for (int x = 8; x < kWidth; x += 24) gc->StrokeLine(x, 316, x, 338);
  return bitmap;
}

wxBitmap FramedBigIcon(wxBitmap const& icon, int factor) {
  int inner_w = icon.GetWidth() * factor, inner_h = icon.GetHeight() * factor;
  int width = inner_w + 8, height = inner_h + 8;
  wxBitmap bitmap = Transparent(width, height);
  wxMemoryDC dc(bitmap);
  std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
  if (!gc) return bitmap;
  gc->SetPen(*wxTRANSPARENT_PEN);
  gc->SetBrush(wxBrush(wxColour(0x40, 0x40, 0x40)));
  // The shadow goes first and the white frame over it. A 32 x 32 icon at factor 2 gives a 72 x 72
  // bitmap: the shadow spans 4 to 72 and the frame ends at 68, so 4 pixels of shadow stay visible.
  gc->DrawRectangle(4, 4, width - 4, height - 4);
  gc->SetBrush(*wxWHITE_BRUSH);
  gc->SetPen(*wxBLACK_PEN);
  gc->DrawRectangle(0.5, 0.5, width - 5, height - 5);
  wxImage enlarged = icon.ConvertToImage();
  // Nearest-neighbour scaling turns each pixel into a sharp square instead of blurring it. Both
  // sizes must be positive, so the factor has to be at least 1.
  enlarged.Rescale(inner_w, inner_h, wxIMAGE_QUALITY_NEAREST);
  gc->DrawBitmap(wxBitmap(enlarged), 2, 2, inner_w, inner_h);
  return bitmap;
}

wxBitmap BundleBitmap(std::string const& png_path, int size) {
  if (png_path.empty()) return wxBitmap();
  // LoadFile needs a registered PNG handler. wxImage owns the added handler, and the check avoids
  // registering a second one on later calls.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  // A damaged picture is left out, without a message.
  wxLogNull quiet;
  wxImage image;
  if (!image.LoadFile(U8(png_path), wxBITMAP_TYPE_PNG) || !image.IsOk()) return wxBitmap();
  if (image.GetWidth() != size || image.GetHeight() != size)
    image.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
  return wxBitmap(image);
}

wxBitmap TimetableBitmap(std::string const& png_path, int size) {
  wxBitmap bitmap = BundleBitmap(png_path, size);
  return bitmap.IsOk() ? bitmap : CommandBitmap(cmd::kTrainsWindow, size);
}

}  // namespace vemo
