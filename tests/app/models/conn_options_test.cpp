// The connection option pages and sheets on a window's search state: what
// each page shows, refuses and saves, and that the sheets' defaults and
// Cancel leave the state as it was.
#include "doc/conn_options.h"

#include <gtest/gtest.h>

#include "fakes/fake_kernel.h"
#include "fixtures/options_state_text.h"

namespace vemo {
namespace {

constexpr int kConnParameters = 4017, kArrDepParameters = 4051;

// A rail timetable with three train types, filter letters and a penalty
// table; a bus timetable with one type, its route deviations in the data.
class ConnOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::FakeTimetable rail;
    rail.kind = 1;
    rail.type_count = 3;
    rail.type_names = {"Os Osobni vlak", "R Rychlik", "Ex Expres"};
    rail.filter_letters = std::string("\x00\x01", 2);
    rail.codes = {{"Bicycles", "b", {"Bicycles carried"}}, {"Beds", "l", {"Sleeping car"}}};
    rail.penalty_table = true;
    rail_ = kernel_.AddTimetable(rail);
    test::FakeTimetable bus;
    bus.id = 2;
    bus.kind = 2;
    bus.type_count = 1;
    bus.has_distances = true;
    bus_ = kernel_.AddTimetable(bus);
    context_.kernel = &kernel_;
    context_.settings = &settings_;
    context_.today = [] { return 46000; };
    context_.minutes_now = [] { return 600; };
    app_.CopyFrom(kernel_.QoGetConnectionParms());
    context_.app_parameters = &app_.rec();
    doc_ = std::make_unique<CConnDoc>(context_, kConnParameters, 0, 0, -1);
  }

  // The user's own settings, unlike every default.
  void Personalise() {
    ChangeParameters(*doc_, [&](CONNPARMS_REC& r) {
      r.max_changes = 2;
      r.window_changes = 300;
      r.max_change_times[rail_] = 45;
      r.min_change_times[bus_] = 7;
      r.penalty_tables[rail_][1][2] = 9;
    });
    doc_->SetTypeMask(0, 0xFBFFFFFA);
    doc_->SetTypeMask(1, 0xFBFFFFF0);
    doc_->SetFixedCodesOn(0, true);
    doc_->SetFixedCodesOn(1, false);
    doc_->SetFixedCodes(0, 2);
    doc_->SetFixedCodes(1, 0);
    doc_->SetEnableMask({1, 0});
    doc_->SetDirectOnly(1);
  }

  std::string State() const { return test::OptionsStateText(*doc_); }

  test::FakeKernel kernel_;
  AppSettings settings_;
  DocContext context_;
  ConnParms app_{kernel_};
  std::unique_ptr<CConnDoc> doc_;
  int rail_ = 0, bus_ = 0;
};

TEST_F(ConnOptionsTest, DefaultsThenCancelLeaveTheStateAsItWas) {
  Personalise();
  std::string before = State();
  ConnDocCopy kept(*doc_);
  // The pages see the defaults while they load.
  MeansPage means;
  ParametersPage parameters;
  ShowDefaults(*doc_, [&] {
    means = MeansPage::Load(*doc_, rail_);
    parameters = ParametersPage::Load(*doc_);
  });
  EXPECT_EQ(means.types, (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(means.code_filter);
  EXPECT_EQ(parameters.max_changes.value, 5);
  // The choice of timetables and "direct only" come back at once.
  EXPECT_EQ(doc_->enable_mask(), (std::vector<int>{1, 0}));
  EXPECT_EQ(doc_->direct_only(), 1);
  EXPECT_NE(State(), before);
  kept.Restore(*doc_);
  EXPECT_EQ(State(), before);
}

// The sheet of one timetable shows its defaults without resetting any other
// timetable's settings, and its Cancel gives back its own.
TEST_F(ConnOptionsTest, TimetableDefaultsTouchOnlyThatTimetable) {
  Personalise();
  std::string before = State();
  TimetableEntriesCopy own(*doc_, bus_);
  ChangeTimesPage shown;
  ShowTimetableDefaults(*doc_, bus_, [&] { shown = ChangeTimesPage::Load(*doc_, bus_); });
  EXPECT_EQ(shown.min_change, 0);  // the defaults' "0 min"
  EXPECT_EQ(doc_->type_masks()[rail_], 0xFBFFFFFAu);
  EXPECT_EQ(doc_->fixed_codes_on()[rail_], 1);
  EXPECT_EQ(doc_->type_masks()[bus_], CConnDoc::kDefaultTypeMask);
  EXPECT_EQ(doc_->parameters().rec().max_changes, 2);
  EXPECT_EQ(doc_->parameters().rec().min_change_times[bus_], 7);
  own.Restore(*doc_);
  EXPECT_EQ(State(), before);
}

TEST_F(ConnOptionsTest, ParametersPage) {
  ChangeParameters(*doc_, [](CONNPARMS_REC& r) {
    r.window_changes = 13 * 60;  // above what the field offers
    r.window_direct = 90;
    r.delta_max_metres = 7000;
    r.arc_length_from = 25;
  });
  ParametersPage page = ParametersPage::Load(*doc_);
  EXPECT_EQ(page.interval_changes, (NumberValue{12, 1, 12}));
  EXPECT_EQ(page.interval_direct, (NumberValue{1, 1, 24}));
  EXPECT_EQ(page.retries_changes, (NumberValue{2, 0, 32}));
  EXPECT_EQ(page.max_changes, (NumberValue{5, 0, 15}));
  EXPECT_EQ(kDeviationKilometreEntries[page.deviation_kilometres], "5 km");
  EXPECT_EQ(kWalkEndEntries[page.walk_ends], "20 min");
  // A bus timetable's data allow deviations; no city is linked to a town.
  EXPECT_TRUE(page.deviation_enabled);
  EXPECT_FALSE(page.walk_city_shown);

  page.walk_ends = 0;  // "(není)"
  page.deviation_percent = 2;
  page.walk = -1;  // no selection: the value stays
  ChangeParameters(*doc_, [](CONNPARMS_REC& r) { r.arc_length = 17; });
  page.Save(*doc_);
  CONNPARMS_REC const& r = doc_->parameters().rec();
  EXPECT_EQ(r.window_changes, 720);  // what the field showed
  EXPECT_EQ(r.window_direct, 60);
  EXPECT_EQ(r.arc_length_from, -1);
  EXPECT_EQ(r.arc_length_to, -1);
  EXPECT_EQ(r.delta_max_percent, 25);
  EXPECT_EQ(r.delta_max_metres, 5000);
  EXPECT_EQ(r.arc_length, 17);
}

TEST_F(ConnOptionsTest, ConnectionPageKeepsTheDefaultsOfWhatIsNotOffered) {
  app_.rec().prefer_trains = 1;
  ChangeParameters(*doc_, [](CONNPARMS_REC& rec) {
    rec.prefer_trains = 0;
    rec.low_floor_only = 1;
  });
  kernel_.SetOffers(false, false, false);
  ConnectionPage page = ConnectionPage::Load(*doc_);
  EXPECT_FALSE(page.via_enabled);
  EXPECT_TRUE(page.stops_in_via);
  EXPECT_TRUE(page.beds_shown);
  EXPECT_FALSE(page.preference_shown);
  EXPECT_FALSE(page.low_floor_enabled);
  EXPECT_FALSE(page.low_floor);
  page.direct_only = 1;
  page.beds = 2;
  page.Save(*doc_);
  CONNPARMS_REC const& r = doc_->parameters().rec();
  EXPECT_EQ(doc_->direct_only(), 1);
  EXPECT_EQ(r.use_beds, 2);
  EXPECT_EQ(r.prefer_trains, 1);
  EXPECT_EQ(r.stops_in_via, app_.rec().stops_in_via);
  EXPECT_EQ(r.low_floor_only, 0);
}

TEST_F(ConnOptionsTest, ChangeTimesPage) {
  ChangeTimesPage page = ChangeTimesPage::Load(*doc_, rail_);
  // A row for each ordered pair of types.
  ASSERT_TRUE(page.penalty_table);
  EXPECT_EQ(page.pair_penalties.size(), 9u);
  EXPECT_EQ(page.type_names[1], "R Rychlik");
  EXPECT_EQ(kMaxChangeEntries[page.max_change], "4 hod");
  EXPECT_FALSE(ChangeTimesPage::Load(*doc_, bus_).penalty_table);

  // Only a shortest change above the longest wait is refused.
  struct Case {
    int max, min;  // entries
    int message;
  } const cases[] = {
      {0, 7, kMsgMinAboveMax},  // 10 min, 20 min
      {0, 6, 0},                // 10 min, 10 min
      {0, 5, 0},                // 10 min, 5 min
  };
  for (Case const& c : cases) {
    page.max_change = c.max;
    page.min_change = c.min;
    EXPECT_EQ(page.Validate(*doc_), c.message)
        << kMaxChangeEntries[c.max] << " " << kMinChangeEntries[c.min];
  }
  page.set_minimum = 1;
  page.pair_penalties[1 * 3 + 2] = 7;
  page.Save(*doc_);
  CONNPARMS_REC const& r = doc_->parameters().rec();
  EXPECT_EQ(r.max_change_times[rail_], 10);
  EXPECT_EQ(r.min_change_times[rail_], 5);
  EXPECT_EQ(r.default_min_times[rail_], 0);
  EXPECT_EQ(r.penalty_tables[rail_][1][2], 7);
  EXPECT_EQ(ChangeTimesPage::PenaltyText(0), "0 min");
  EXPECT_EQ(ChangeTimesPage::PenaltyText(90), "1 hod 30 min");
}

TEST_F(ConnOptionsTest, MeansPage) {
  doc_->SetTypeMask(rail_, 0xFBFFFFFD);
  doc_->SetFixedCodesOn(rail_, 1);
  doc_->SetFixedCodes(rail_, 2);
  MeansPage page = MeansPage::Load(*doc_, rail_);
  EXPECT_EQ(page.type_names,
            (std::vector<std::string>{"Os Osobni vlak", "R Rychlik", "Ex Expres"}));
  EXPECT_EQ(page.types, (std::vector<bool>{true, false, true}));
  ASSERT_TRUE(page.codes_offered);
  EXPECT_EQ(page.code_names, (std::vector<std::string>{"Bicycles", "Beds"}));
  EXPECT_EQ(page.codes, (std::vector<bool>{false, true}));
  EXPECT_FALSE(page.ShowsVariants());

  page.codes = {false, false};
  EXPECT_EQ(page.Validate(), kMsgNoFixedCode);
  page.code_filter = false;
  page.types = {false, false, false};
  EXPECT_EQ(page.Validate(), kMsgNoMeans);
  page.types = {false, true, false};
  page.codes = {true, false};
  ASSERT_EQ(page.Validate(), 0);
  page.Save(*doc_);
  EXPECT_EQ(doc_->type_masks()[rail_], 0xFBFFFFFAu);
  EXPECT_EQ(doc_->fixed_codes_on()[rail_], 0);
  EXPECT_EQ(doc_->fixed_codes()[rail_], 1u);

  // The bus timetable's one type: the list cannot be changed, the page is
  // taken, and the type stays allowed though its stored bit was clear; the
  // bits of variants and direct coaches are set.
  doc_->SetTypeMask(bus_, 0x00000000);
  MeansPage bus = MeansPage::Load(*doc_, bus_);
  EXPECT_FALSE(bus.TypesChangeable());
  EXPECT_FALSE(bus.codes_offered);
  EXPECT_EQ(bus.Validate(), 0);
  bus.Save(*doc_);
  EXPECT_EQ(doc_->type_masks()[bus_], 0xFBFFFFFFu);
}

TEST_F(ConnOptionsTest, TheMeansPageOfATimetablesOwnWindow) {
  doc_ = std::make_unique<CConnDoc>(context_, kArrDepParameters, 0, 0, rail_);
  doc_->SetFixedCodesOn(rail_, 1);
  doc_->SetTypeMask(rail_, 0xF3FFFFFF);
  MeansPage page = MeansPage::Load(*doc_, rail_);
  // No fixed codes outside the connection window.
  EXPECT_FALSE(page.codes_offered);
  EXPECT_EQ(doc_->fixed_codes_on()[rail_], 0);
  EXPECT_TRUE(page.ShowsVariants());
  EXPECT_TRUE(page.variants);
  EXPECT_FALSE(page.direct_coaches);
  page.variants = false;
  page.direct_coaches = true;
  page.Save(*doc_);
  EXPECT_EQ(doc_->type_masks()[rail_], 0xEBFFFFFFu);
}

TEST_F(ConnOptionsTest, TimetablesPage) {
  TimetablesPage page = TimetablesPage::Load(*doc_);
  EXPECT_EQ(page.names, (std::vector<std::string>{"Jizdni rad", "Jizdni rad"}));
  EXPECT_EQ(page.checked, (std::vector<bool>{true, true}));
  EXPECT_FALSE(page.Save(*doc_));
  page.checked = {false, false};
  EXPECT_EQ(page.Validate(), kMsgNoTimetable);
  page.checked = {false, true};
  EXPECT_EQ(page.Validate(), 0);
  EXPECT_TRUE(page.Save(*doc_));
  EXPECT_EQ(doc_->enable_mask(), (std::vector<int>{0, 1}));

  // A window of one timetable chooses one.
  auto own = std::make_unique<CConnDoc>(context_, kArrDepParameters, 0, 0, rail_);
  TimetablesPage single = TimetablesPage::Load(*own);
  EXPECT_EQ(single.selected, rail_);
  single.selected = -1;
  EXPECT_EQ(single.Validate(), kMsgChooseTimetable);
  single.selected = bus_;
  EXPECT_TRUE(single.Save(*own));
  EXPECT_EQ(own->current_timetable(), bus_);
  EXPECT_EQ(own->enable_mask(), (std::vector<int>{0, 1}));
}

// The kernel refuses a record with a value out of range; the window learns
// of it instead of taking it as applied.
TEST_F(ConnOptionsTest, ApplyTellsTheKernelsRefusal) {
  EXPECT_EQ(ApplyParameters(*doc_), 0);
  EXPECT_TRUE(doc_->settings_changed());
  EXPECT_EQ(kernel_.calls("QoSetConnectionParms"), 1);
  ChangeParameters(*doc_, [](CONNPARMS_REC& rec) { rec.window_direct = 30; });
  EXPECT_EQ(ApplyParameters(*doc_), 19);
}

}  // namespace
}  // namespace vemo
