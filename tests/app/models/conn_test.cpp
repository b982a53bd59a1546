// Found connections against the fake kernel: the cases a small timetable
// cannot easily give (stops the leg does not find on its route, a train
// that calls twice at a station, minutes at midnight, fares in every
// state, change stations offered) and the bookkeeping of the list.
#include "doc/conn.h"

#include <gtest/gtest.h>

#include "doc/conn_doc.h"
#include "doc/conn_list_model.h"
#include "doc/fare_merge.h"
#include "fakes/fake_kernel.h"
#include "shell/program_dates.h"
#include "shell/string_table.h"
#include "fixtures/doc_results.h"

namespace vemo {
namespace {

constexpr int kAston = 0, kBrill = 1, kCorby = 2, kDerby = 3, kEton = 4;
// Trains of the rail timetable.
constexpr int kOs = 0, kR = 1, kLoop = 2, kNight = 3, kWaits = 4;

ROUTE2_REC Stop(int station, int arrival, int departure, int arrival_day = 0,
                int departure_day = 0) {
  return {static_cast<unsigned short>(station),
          static_cast<short>(arrival),
          static_cast<short>(departure),
          static_cast<short>(arrival_day),
          static_cast<short>(departure_day),
          0,
          -1};
}

CONNLEG_REC Leg(int timetable, int train, int from, int departure, int to, int arrival,
                int boarding_offset = 0, int departure_day = 0, int arrival_day = 0) {
  return {timetable,     train,       departure, arrival, boarding_offset,
          departure_day, arrival_day, from,      to};
}

class ConnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::FakeTimetable rail;
    rail.kind = 1;
    rail_ = kernel_.AddTimetable(rail);
    for (const char* name : {"Aston", "Brill", "Corby", "Derby", "Eton"})
      kernel_.AddStation(rail_, name, 0);
    Train(rail_, "100", "", "Os", 1,
          {Stop(kAston, -1, 600), Stop(kBrill, 615, 616), Stop(kCorby, 640, -1)});
    Train(rail_, "200", "Rapid", "R", 2,
          {Stop(kCorby, -1, 650), Stop(kDerby, 680, 682), Stop(kEton, 700, -1)});
    // Round a loop of a day: at Aston again at the minute it left.
    Train(rail_, "300", "", "Os", 1,
          {Stop(kAston, -1, 600), Stop(kBrill, 1000, 1002), Stop(kAston, 600, 602, 1, 1),
           Stop(kCorby, 700, -1, 1, 1)});
    // Through midnight: Brill has only its departure, at 0:00.
    Train(rail_, "400", "", "Os", 1,
          {Stop(kAston, -1, 1430), Stop(kBrill, -1, 0, 1, 1), Stop(kCorby, 10, -1, 1, 1)});
    // Stands no minute at Brill.
    Train(rail_, "102", "", "Os", 1,
          {Stop(kAston, -1, 600), Stop(kBrill, 615, 615), Stop(kCorby, 640, -1)});
    test::FakeTimetable city;
    city.kind = 3;
    city_ = kernel_.AddTimetable(city);
    kernel_.AddStation(city_, "Corby", 0);
    Train(city_, "1", "", "T", 0, {Stop(0, -1, 650), Stop(0, 660, -1)});

    context_.kernel = &kernel_;
    context_.settings = &settings_;
    context_.today = [] { return DmyToDayNumber(2, 3, 2026); };
    context_.minutes_now = [] { return 540; };
    doc_ = std::make_unique<CConnDoc>(context_, 4017, 0, 4009, -1);
    doc_->SnapshotQuery();
  }

  void Train(int timetable, std::string number, std::string name, std::string type, int type_index,
             std::vector<ROUTE2_REC> route) {
    test::FakeTrain train;
    train.number = std::move(number);
    train.name = std::move(name);
    train.type = std::move(type);
    train.type_index = type_index;
    train.route = std::move(route);
    kernel_.timetable(timetable).trains.push_back(std::move(train));
  }

  // A connection of the given legs, found by the kernel and filled as the
  // search run fills it.
  CConn& Found(std::vector<CONNLEG_REC> legs, int id = 1) {
    test::FakeConnection found;
    found.head = {id, static_cast<int>(legs.size()), -1, 100, -1};
    found.legs = std::move(legs);
    kernel_.SetSearchResult({found});
    int count = 0;
    test::DocResults::OnHandle(*doc_, kernel_, [&] {
      kernel_.QoConnection(nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr,
                           nullptr, nullptr, 0, 540, 2, 3, 2026, 1, 1, nullptr, &count);
    });
    doc_->DeleteAllConnections();
    doc_->RebuildResults("Aston", "Eton");
    EXPECT_EQ(doc_->connections().size(), 1u);
    return *doc_->connections()[0];
  }

  std::string Cell(CConn const& conn, int row, int column, uint32_t* flags = nullptr) {
    uint32_t ignored = 0;
    return conn.GetCellText(row, column, flags ? flags : &ignored);
  }

  test::FakeKernel kernel_;
  AppSettings settings_;
  DocContext context_;
  std::unique_ptr<CConnDoc> doc_;
  int rail_ = 0, city_ = 0;
};

// Two legs meeting at Corby: one row for the change when nothing parts
// them, two with a walk between them (kinds of timetable, station texts
// or walking minutes).
TEST_F(ConnTest, ChangesShareARowOrTakeTwo) {
  struct Case {
    const char* what;
    CONNLEG_REC second;
    int walk;  // minutes from Corby of the first leg
    int rows, stop_rows;
    std::string change_train;  // column 6 of the first leg's last row
    std::string trains;        // column 6 of the compact view
  } cases[] = {
      {"on the spot", Leg(0, kR, kCorby, 650, kEton, 700), 0, 5, 6, "R 200 Rapid", "Os 100 R 200"},
      {"a walk", Leg(0, kR, kCorby, 650, kEton, 700), 4, 6, 7, "Přesun asi 4 min",
       "Os 100 x R 200"},
      {"another station", Leg(0, kR, kDerby, 682, kEton, 700), 0, 6, 7, "", "Os 100 x R 200"},
      {"another kind", Leg(1, 0, 0, 650, 0, 660), 0, 6, 7, "", "Os 100 x T 1"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    kernel_.SetLinkMinutes(0, kCorby, c.second.timetable, c.second.from, c.walk);
    CConn& conn = Found({Leg(0, kOs, kAston, 600, kCorby, 640), c.second});
    EXPECT_EQ(conn.GetRowCount(), c.rows);
    EXPECT_EQ(Cell(conn, 1, kColTrain), c.change_train);
    EXPECT_EQ(Cell(conn, 1, kColArrival), "10:40");
    // The second leg's first row, and the rows the legs take.
    int second = c.rows == 5 ? 1 : 2;
    EXPECT_EQ(conn.GetFirstRowOfLeg(1), second);
    int leg_row = -1;
    EXPECT_EQ(conn.GetLegOfRow(second, &leg_row), 1);
    EXPECT_EQ(leg_row, 0);
    EXPECT_EQ(conn.GetLegOfRow(c.rows - 1, &leg_row), 1);  // past the legs: the last one
    EXPECT_EQ(conn.GetRowFlags(second), row_flags::kStationRow);
    EXPECT_EQ(conn.GetRowFlags(1), row_flags::kStationRow);
    conn.show_legs = false;
    EXPECT_EQ(conn.GetRowCount(), 4);
    EXPECT_EQ(conn.GetLegOfRow(0, &leg_row), -1);
    EXPECT_EQ(Cell(conn, 0, kColTrain), c.trains);
    conn.show_legs = true;
    conn.legs[0].show_stops = true;
    EXPECT_EQ(conn.GetRowCount(), c.stop_rows);
  }
}

// The second times: the train's arrival where the leg boards, its
// departure where the leg alights; the arrow where it waits no minute or
// only departs; nothing where it starts or ends.
TEST_F(ConnTest, SecondTimesAtBoardingAndAlighting) {
  struct Case {
    CONNLEG_REC leg;
    std::string arrival, departure;  // column 4 of row 0, column 5 of row 1
    uint32_t flags0, flags1;
  } cases[] = {
      {Leg(0, kOs, kAston, 600, kCorby, 640), "", "", 0, 0},
      {Leg(0, kOs, kBrill, 616, kCorby, 640), "10:15", "", row_flags::kSecondaryArrival, 0},
      {Leg(0, kOs, kAston, 600, kBrill, 615), "", "10:16", 0, row_flags::kSecondaryDeparture},
      {Leg(0, kWaits, kBrill, 615, kCorby, 640), ">     ", "", row_flags::kSecondaryArrival, 0},
      {Leg(0, kWaits, kAston, 600, kBrill, 615), "", ">     ", 0, row_flags::kSecondaryDeparture},
      {Leg(0, kNight, kBrill, 0, kCorby, 10, 1), ">     ", "", row_flags::kSecondaryArrival, 0},
  };
  for (Case const& c : cases) {
    CConn& conn = Found({c.leg});
    uint32_t flags0 = 0, flags1 = 0;
    EXPECT_EQ(Cell(conn, 0, kColArrival, &flags0), c.arrival) << c.leg.from;
    EXPECT_EQ(Cell(conn, 1, kColDeparture, &flags1), c.departure) << c.leg.to;
    EXPECT_EQ(flags0 & row_flags::kSummary, c.flags0);
    EXPECT_EQ(flags1 & row_flags::kSummary, c.flags1);
  }
}

// With every stop shown, a stop without an arrival where the leg alights
// shows its departure, and 0:00 as 24:00.
TEST_F(ConnTest, AlightingAtMidnightWithoutArrival) {
  CConn& conn = Found({Leg(0, kNight, kAston, 1430, kBrill, 0, 0, 0, 1)});
  conn.legs[0].show_stops = true;
  EXPECT_EQ(conn.GetRowCount(), 4);
  EXPECT_EQ(Cell(conn, 1, kColArrival), "24:00");
  EXPECT_EQ(Cell(conn, 1, kColDeparture), ">     ");
  EXPECT_EQ(Cell(conn, 0, kColDate), "2.3.");
  EXPECT_EQ(Cell(conn, 1, kColDate), "3.3.");
  EXPECT_EQ(conn.legs[0].GetDayNumberAtRow(conn, 1), DmyToDayNumber(3, 3, 2026));
}

// The alighting stop is the first one after the boarding stop, and a stop
// the route lacks leaves its cells empty.
TEST_F(ConnTest, StopsFoundInTravelOrderOrNotAtAll) {
  // Round the loop from Brill back to Aston, whose first call has the
  // same minute.
  CConn& loop = Found({Leg(0, kLoop, kBrill, 1002, kAston, 600, 0, 0, 1)});
  EXPECT_EQ(loop.legs[0].board, 1);
  EXPECT_EQ(loop.legs[0].alight, 2);
  loop.legs[0].show_stops = true;
  EXPECT_EQ(loop.GetRowCount(), 4);
  EXPECT_EQ(Cell(loop, 1, kColStation), "Aston");
  EXPECT_EQ(Cell(loop, 1, kColDeparture), "10:02");
  EXPECT_EQ(Cell(loop, 1, kColDate), "3.3.");

  // Minutes that no stop has: neither end is found.
  CConn& lost = Found({Leg(0, kOs, kBrill, 617, kCorby, 641)});
  EXPECT_EQ(lost.legs[0].board, -1);
  EXPECT_EQ(lost.legs[0].alight, -1);
  lost.legs[0].show_stops = true;
  EXPECT_EQ(lost.GetRowCount(), 4);
  std::vector<std::string> row0, row1;
  for (int column = kColDate; column <= kColDeparture; ++column) {
    row0.push_back(Cell(lost, 0, column));
    row1.push_back(Cell(lost, 1, column));
  }
  EXPECT_EQ(row0, (std::vector<std::string>{"2.3.", "Brill", "", "", "10:17"}));
  EXPECT_EQ(row1, (std::vector<std::string>{"2.3.", "Corby", "", "10:41", ""}));
  EXPECT_EQ(lost.legs[0].GetDayNumberAtRow(lost, 1), 0);
  std::string tip;
  EXPECT_FALSE(lost.GetTooltipText(0, kColNotes, &tip));
}

// The train that runs on the day: by date the travel day of the leg, by
// day type the day type and the week days for a leg of the search day.
TEST_F(ConnTest, DatedTrain) {
  kernel_.SetDatedTrain(0, kOs, kWaits);
  CConn& conn = Found({Leg(0, kOs, kBrill, 615, kCorby, 640, 0, 1, 1)});
  ASSERT_EQ(kernel_.map_train_date_calls().size(), 1u);
  EXPECT_EQ(kernel_.map_train_date_calls()[0], (std::array<int, 4>{kBrill, 3, 3, 2026}));
  EXPECT_EQ(conn.legs[0].train, kWaits);
  EXPECT_EQ(conn.legs[0].board, 1);  // on the variant's route

  LastQuery& searched = test::DocResults::last_query(*doc_);
  searched.day_type_mode = true;
  searched.day_type = 2;
  searched.weekday_mask = 0x1F;
  Found({Leg(0, kOs, kAston, 600, kCorby, 640)});
  EXPECT_EQ(kernel_.map_train_date_calls().back(), (std::array<int, 4>{kAston, 2, 0x1F, 0}));
  Found({Leg(0, kOs, kAston, 600, kCorby, 640, 0, 1, 1)});
  EXPECT_EQ(kernel_.map_train_date_calls().size(), 2u);
}

// A train's marks are asked for the day it left its first stop: a night
// train boarded after midnight started the day before the leg.
TEST_F(ConnTest, MarksOfTheTrainsFirstDay) {
  CConn& conn = Found({Leg(0, kNight, kBrill, 0, kCorby, 10, 1, 1, 1)});
  uint32_t flags = 0;
  EXPECT_EQ(Cell(conn, 0, kColTrain, &flags), "Os 400");
  ASSERT_FALSE(kernel_.train_code_days().empty());
  EXPECT_EQ(kernel_.train_code_days().back(), DmyToDayNumber(2, 3, 2026));
  EXPECT_EQ(flags, row_flags::kTrainIcon | 1u << row_flags::kTypeShift);
}

TEST(FareMerge, Fields) {
  struct Case {
    std::string stored, customer;
    int size;
    bool cut;
    std::string merged;
  } cases[] = {
      {"120 Kč", "100 Kč", 32, true, "120/100 Kč"},
      {"120 Kč", "120 Kč", 32, true, "120 Kč"},
      {"120 Kč", "", 32, true, "120 Kč"},
      {"120 Kč", "5 EUR", 32, true, "120 Kč/5 EUR"},
      {"Tarif A", "Tarif B", 100, false, "Tarif A/Tarif B"},
      // Kept within the field: 31 characters, a letter never cut in two.
      {"1234567890123456789012345 Kč", "99 Kč", 32, false, "1234567890123456789012345 Kč/99"},
      {"123456789012345678901234567 Kč", "9", 32, false, "123456789012345678901234567 Kč/"},
      {"12345678901234567890123456789", "čč", 32, false, "12345678901234567890123456789/č"},
  };
  for (Case const& c : cases) {
    std::string stored = c.stored;
    MergeFareField(stored, c.customer, c.size, c.cut);
    EXPECT_EQ(stored, c.merged) << c.stored << " + " << c.customer;
  }
}

FareLine Line(std::string price, std::string rule = "Tarif", std::string measure = "30 km") {
  return {100, std::move(price), std::move(rule), std::move(measure), 0, 0};
}

// The fare in each state the kernel gives: priced and a cheaper customer
// fare, the same customer fare, a customer fare of other lines, a partial
// fare, none. Every price call names the connection by its ID.
TEST_F(ConnTest, Fares) {
  FareSection section{0, kAston, 0, kCorby, {Line("120 Kč", "Obyčejné")}};
  struct Case {
    const char* what;
    test::FakeFare ordinary, customer;
    std::string text, bracketed, note, summary;
  } cases[] = {
      {"customer fare cheaper",
       {0, {Line("120 Kč", "Obyčejné")}, {section}, {0}},
       {0, {Line("100 Kč", "Zákaznické")}, {{0, kAston, 0, kCorby, {Line("100 Kč")}}}, {}},
       "obyčejné jízdné 120 Kč, zákaznické jízdné 100 Kč",
       "obyčejné jízdné 120 Kč, zákaznické jízdné 100 Kč",
       "základní jízdné / zákaznické jízdné",
       "1 hod 40 min, obyčejné jízdné 120 Kč, zákaznické jízdné 100 Kč"},
      {"customer fare the same",
       {0, {Line("120 Kč")}, {section}, {}},
       {0, {Line("120 Kč")}, {section}, {}},
       "obyčejné jízdné 120 Kč",
       "obyčejné jízdné 120 Kč",
       "",
       "1 hod 40 min, obyčejné jízdné 120 Kč"},
      {"customer fare of other lines",
       {0, {Line("120 Kč")}, {section}, {}},
       {0, {Line("100 Kč"), Line("5 EUR")}, {section}, {}},
       "120 Kč",
       "120 Kč",
       "",
       "1 hod 40 min, 120 Kč"},
      {"partly priced",
       {1, {Line("120 Kč"), Line("5 EUR")}, {section}, {}},
       {2, {}, {}, {}},
       "",
       "(120 Kč,5 EUR)",
       "neúplné jízdné (některé tarify nejsou k dispozici)",
       "1 hod 40 min, (120 Kč,5 EUR)"},
      {"no fare", {2, {}, {}, {}}, {2, {}, {}, {}}, "", "", "", "1 hod 40 min"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    kernel_.SetFare(7, 0, c.ordinary);
    kernel_.SetFare(7, 1, c.customer);
    CConn& conn = Found({Leg(0, kOs, kAston, 600, kCorby, 640)}, 7);
    EXPECT_EQ(conn.FormatFareText(false), c.text);
    EXPECT_EQ(conn.FormatFareText(true), c.bracketed);
    EXPECT_EQ(conn.FormatFareNote(), c.note);
    EXPECT_EQ(conn.FormatSummary(0, true), c.summary);
    EXPECT_EQ(kernel_.price_calls().back().first, -7);
  }
  // The merged lines and sections of the first case, and the leg the fare
  // marked.
  kernel_.SetFare(7, 0, cases[0].ordinary);
  kernel_.SetFare(7, 1, cases[0].customer);
  CConn& conn = Found({Leg(0, kOs, kAston, 600, kCorby, 640)}, 7);
  EXPECT_EQ(conn.fare_lines[0].price_text, "120/100 Kč");
  EXPECT_EQ(conn.fare_lines[0].rule, "Obyčejné/Zákaznické");
  EXPECT_EQ(conn.fare_lines[0].measure, "30 km");
  EXPECT_EQ(conn.FormatFareDescription(),
            "ÚSEK: Aston -> Corby\r\nTARIF: Obyčejné/Tarif\r\nCENA: 120/100 Kč  (30 km)\r\n");
  EXPECT_TRUE(conn.legs[0].fare_marked);
  EXPECT_EQ(conn.GetRowFlags(0), row_flags::kStationRow | row_flags::kFareMarked);
  std::string tip;
  EXPECT_TRUE(conn.GetTooltipText(1, kColTrain, &tip));
  EXPECT_EQ(tip, "základní jízdné / zákaznické jízdné");
}

// Other change stations: offered when the kernel's change times allow a
// change at two stops or more; never asked for a connection the kernel no
// longer holds.
TEST_F(ConnTest, AlternativeChangeStations) {
  doc_->parameters().rec().min_change_times[rail_] = 3;
  for (auto [times, offered] : {std::pair{std::vector<int>{-1, 5, 7}, true},
                                std::pair{std::vector<int>{-1, 5, 2}, false}}) {
    kernel_.SetChangeTimes(9, 1, times);
    CConn& conn =
        Found({Leg(0, kOs, kAston, 600, kCorby, 640), Leg(0, kR, kCorby, 650, kEton, 700)}, 9);
    EXPECT_EQ((conn.GetRowFlags(1) & row_flags::kAlternativeChange) != 0, offered);
    EXPECT_FALSE(conn.GetRowFlags(0) & row_flags::kAlternativeChange);
  }
  CConn& conn = *doc_->connections()[0];
  conn.kept_from = 1;
  int asked = kernel_.calls("QoGetConnChangeTime");
  EXPECT_FALSE(conn.HasAlternativeChange(1));
  EXPECT_EQ(kernel_.calls("QoGetConnChangeTime"), asked);
}

// The change-station submenu of a leg's boarding row offers the stops the
// change times allow, the present one checked; taking another moves the
// change there and copies the connection anew, and a change the kernel
// does not make leaves the connection as it was.
TEST_F(ConnTest, ChangeStationMenuMovesTheChange) {
  doc_->parameters().rec().min_change_times[rail_] = 3;
  kernel_.SetChangeTimes(9, 1, {4, 5, 2});
  CConn& conn =
      Found({Leg(0, kOs, kAston, 600, kCorby, 640), Leg(0, kR, kCorby, 650, kEton, 700)}, 9);
  std::vector<ChangeStationItem> items = ChangeStationMenu(conn, 1, 0);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, "Corby\t4 min");
  EXPECT_TRUE(items[0].checked);
  EXPECT_EQ(items[0].station, -1);
  EXPECT_EQ(items[1].text, "Derby\t5 min");
  EXPECT_FALSE(items[1].checked);
  EXPECT_EQ(items[1].station, kDerby);
  EXPECT_TRUE(ChangeStationMenu(conn, 1, 1).empty());  // not the boarding row
  EXPECT_TRUE(ChangeStationMenu(conn, 0, 0).empty());  // no change before the first leg

  ASSERT_TRUE(doc_->MoveChange(0, 1, kDerby));
  ASSERT_EQ(kernel_.change_station_calls().size(), 1u);
  EXPECT_EQ(kernel_.change_station_calls()[0], (std::array<int, 3>{-9, 0, kDerby}));
  EXPECT_EQ(conn.legs[0].leg.to, kDerby);
  EXPECT_EQ(conn.legs[1].leg.from, kDerby);

  kernel_.QoDeleteConnection(doc_->handle(), conn.KernelRef());
  EXPECT_FALSE(doc_->MoveChange(0, 1, kCorby));
  EXPECT_EQ(conn.legs[1].leg.from, kDerby);
  conn.kept_from = 1;
  EXPECT_FALSE(doc_->MoveChange(0, 1, kCorby));
  EXPECT_EQ(kernel_.change_station_calls().size(), 2u);
}

// Later connections merged by ID: the new ones go after the last one found
// again, the unlocked ones the kernel dropped go, the locked one stays,
// kept from an earlier list.
TEST_F(ConnTest, MergeByConnectionId) {
  auto found = [](int id, int departure) {
    test::FakeConnection c;
    c.head = {id, 1, -1, 40, -1};
    c.legs = {Leg(0, kOs, kAston, departure, kCorby, departure + 40)};
    return c;
  };
  kernel_.SetSearchResult({found(1, 600), found(2, 660), found(3, 720)});
  int count = 0;
  kernel_.QoConnection(nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                       nullptr, 0, 540, 2, 3, 2026, 1, 1, nullptr, &count);
  test::DocResults::TakeHandle(*doc_, kernel_.QoGetConnHandle());
  doc_->RebuildResults("Aston", "Corby");
  doc_->connections()[0]->locked = true;
  doc_->connections()[1]->locked = true;

  kernel_.SetNextResult({found(2, 660), found(4, 700), found(3, 720), found(5, 780)}, 1);
  int first = 0;
  int later = 0;
  test::DocResults::OnHandle(*doc_, kernel_,
                             [&] { later = kernel_.QoNextConnection(0, &first, &count); });
  ASSERT_EQ(later, 4);
  doc_->MergeResults("Aston", "Corby");
  std::vector<std::pair<int, int>> list;  // id, kept from
  for (auto const& conn : doc_->connections()) list.emplace_back(conn->head.id, conn->kept_from);
  EXPECT_EQ(list, (std::vector<std::pair<int, int>>{{1, 1}, {2, 0}, {4, 0}, {3, 0}, {5, 0}}));
  EXPECT_EQ(doc_->connection_count(), 5);
  EXPECT_EQ(Cell(*doc_->connections()[2], 0, kColDeparture), "11:40");
  // A new search keeps both locked ones behind the new one, the one kept
  // before with its number and the other with the next.
  kernel_.SetSearchResult({found(6, 900)});
  test::DocResults::OnHandle(*doc_, kernel_, [&] {
    kernel_.QoConnection(nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr,
                         nullptr, nullptr, 0, 540, 2, 3, 2026, 1, 1, nullptr, &count);
  });
  doc_->RebuildResults("Aston", "Corby");
  list.clear();
  for (auto const& conn : doc_->connections()) list.emplace_back(conn->head.id, conn->kept_from);
  EXPECT_EQ(list, (std::vector<std::pair<int, int>>{{6, 0}, {1, 1}, {2, 2}}));
}

}  // namespace
}  // namespace vemo
