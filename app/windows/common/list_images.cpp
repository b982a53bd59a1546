#include "list_images.h"

#include <wx/image.h>

#include "command_art.h"

namespace vemo {
namespace {

struct Picture {
  int index;
  unsigned colour;
  const char* letter;
};

constexpr Picture kPictures[] = {
    {1, 0xC0392B, "D"},   // running days
    {2, 0x1F6FB2, "i"},   // remark
    {3, 0x27AE60, "L"},   // line, carrier
    {4, 0x8E44AD, "→"},   // the train's route
    {6, 0x555555, "P"},   // print mark
    {9, 0xD4AC0D, "r"},   // reservation possible
    {10, 0x7F8C8D, "Z"},  // lock
    {11, 0xB0B0B0, "Z"},  // lock of a kept connection
    {12, 0xE67E22, "R"},  // reservation required
};
constexpr int kCount = 13;

}  // namespace

wxImageList* SmallImageList() {
  // Made once and kept to the end of the process: its pictures may be
  // drawn until the last window goes.
  static wxImageList* images = nullptr;
  if (!images) {
    images = new wxImageList(16, 16, true, kCount);
    wxImage empty(16, 16);
    empty.InitAlpha();
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) empty.SetAlpha(x, y, 0);
    for (int i = 0; i < kCount; ++i) {
      wxBitmap picture(empty, 32);
      for (Picture const& p : kPictures)
        if (p.index == i) picture = LetterTile(p.colour, p.letter, 16);
      images->Add(picture);
    }
  }
  return images;
}

}  // namespace vemo
