// Placeholders become markup that nests whatever the text held, and data
// is text of its output kind whatever bytes it holds.
#include <gtest/gtest.h>

#include "print/print_escape.h"

namespace vemo {
namespace {

std::string P(Markup key) { return std::string(1, MarkupPlaceholder(key)); }

TEST(PrintEscape, PlaceholdersAlwaysNest) {
  std::array<std::string, kMarkupCount> markup;
  markup[static_cast<int>(Markup::kBoldOpenRem)] = "<b>";
  markup[static_cast<int>(Markup::kBoldCloseRem)] = "</b>";
  markup[static_cast<int>(Markup::kQoOpenRem)] = "<i>";
  markup[static_cast<int>(Markup::kQoCloseRem)] = "</i>";
  markup[static_cast<int>(Markup::kQoCloseSt)] = ")";  // its opening string left empty
  const std::string b = P(Markup::kBoldOpenRem), eb = P(Markup::kBoldCloseRem),
                    i = P(Markup::kQoOpenRem), ei = P(Markup::kQoCloseRem),
                    est = P(Markup::kQoCloseSt), etr = P(Markup::kQoCloseTr);
  struct Case {
    std::string text, expanded;
  };
  Case const cases[] = {
      {"a " + b + "bold" + eb + " " + i + "X" + ei, "a <b>bold</b> <i>X</i>"},
      {b + "a" + i + "b" + ei + "c" + eb, "<b>a<i>b</i>c</b>"},
      {eb + "stray" + ei, "stray"},
      {b + "left open", "<b>left open</b>"},
      // A close passes the pairs opened after its own first.
      {b + "a" + i + "b" + eb + "c" + ei, "<b>a<i>b</i></b>c"},
      // A pair with an empty string expands as it stands.
      {"x" + est + etr, "x)"},
  };
  for (Case const& c : cases)
    EXPECT_EQ(ExpandPlaceholders(c.text, markup), c.expanded) << c.expanded;
}

TEST(PrintEscape, ControlCharactersAreNoText) {
  const std::string text =
      "a\x01"
      "b\x7F"
      "c\td" +
      P(Markup::kBoldOpenRem);
  EXPECT_EQ(EscapeForKind(text, OutputKind::kHtm), "a?b?c\td" + P(Markup::kBoldOpenRem));
  EXPECT_EQ(EscapeForKind(text, OutputKind::kRtf), "a?b?c\td" + P(Markup::kBoldOpenRem));
  EXPECT_EQ(EscapeForKind(text, OutputKind::kTxt), text);
}

}  // namespace
}  // namespace vemo
