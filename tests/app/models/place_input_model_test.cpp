// The place input without its box, on the fake kernel's places: the
// digits that take the pop-up's slots, the drop-down list of the field's
// history, and leaving a box whose text was emptied.
#include "doc/place_input_model.h"

#include <gtest/gtest.h>

#include "doc/quick_select_model.h"
#include "fakes/fake_places.h"

namespace vemo {
namespace {

// The box as the model sees it: its text and the history items it lists.
class FakeBox : public IPlaceInputView {
 public:
  std::string text;
  std::vector<std::string> items;

  std::string GetText() const override { return text; }
  void ShowText(std::string const& shown) override { text = shown; }
  void SetHistoryItems(std::vector<std::string> const& shown) override { items = shown; }
  bool IsDroppedDown() const override { return false; }
  void CloseDropDown() override {}
  bool HasEditFocus() const override { return true; }
  void FocusEdit() override {}
};

class PlaceInputModelTest : public ::testing::Test, protected test::PlaceWorld {
 protected:
  void SetUp() override {
    popup_.UpdateListChooser();
    input_.Wire(&box_, &popup_);
    input_.OnSetFocus();
  }
  // Typed into the box, as its view reports every change.
  void Type(std::string const& text) {
    box_.text = text;
    input_.OnEditUpdate();
  }

  std::unique_ptr<CConnDoc> doc_ = std::make_unique<CConnDoc>(context, 0, 0, 0, -1);
  QuickSelectModel popup_{*doc_, messages};
  PlaceInput input_{*doc_, CConnDoc::PlaceField::kFrom};
  FakeBox box_;
};

// "Alfa" has twenty hits, nine to a page: digits 1 to 9 take them.
TEST_F(PlaceInputModelTest, EachDigitTakesItsSlot) {
  struct Case {
    int digit;
    char const* place;  // "" when the digit takes nothing
  } const cases[] = {{1, "Alfa 01"}, {5, "Alfa 05"}, {9, "Alfa 09"}, {0, ""}, {10, ""}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.digit);
    doc_->SetPlace(CConnDoc::PlaceField::kFrom, kNoPlace);
    Type("Alfa");
    input_.OnDigit(c.digit, false);
    EXPECT_EQ(Name(doc_->from()), c.place);
  }
}

// The drop-down list offers the entries found in the enabled timetables;
// the k-th item chosen is the k-th offered, whatever the history keeps
// between them.
TEST_F(PlaceInputModelTest, TheHistoryOffersWhatResolves) {
  auto from = CConnDoc::PlaceField::kFrom;
  doc_->AddToHistory(from, places.Town("Kolín", kernel));
  doc_->AddToHistory(from, test::FakePlaces::Find(kernel, places.bus, places.bus_towns, "Lhota"));
  doc_->AddToHistory(from, places.Town("Ostrov", kernel));
  // Without the bus timetable Lhota is kept, but not offered.
  doc_->SetEnableMask({1, 0});
  doc_->ReloadHistories();
  input_.FillFromHistory();
  ASSERT_EQ(box_.items.size(), 2u);
  input_.OnSelchange(1);
  EXPECT_EQ(Name(doc_->from()), "Kolín");
  input_.OnSelchange(0);
  EXPECT_EQ(Name(doc_->from()), "Ostrov");
}

// A box whose text the user emptied stands for no place once left.
TEST_F(PlaceInputModelTest, LeavingAnEmptiedBoxClearsItsPlace) {
  Type("Ostrov");
  ASSERT_EQ(Name(doc_->from()), "Ostrov");
  box_.text.clear();
  input_.OnKillFocus();
  EXPECT_FALSE(IsPlace(doc_->from()));
}

}  // namespace
}  // namespace vemo
