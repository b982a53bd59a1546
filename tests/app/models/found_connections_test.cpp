// Found connections on the real kernel and the fixture timetables: what the
// result list shows of the connections a search finds (a direct one, a
// change on the spot, a walk, a train past midnight, a partly priced one,
// the ordinary and the customer fare), and of the list that later
// connections leave when the kernel drops one the window keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/conn.h"
#include "doc/conn_doc.h"
#include "fixtures/fixture_timetables.h"
#include "shell/profile.h"
#include "shell/string_table.h"
#include "base/bound_kernel.h"
#include "fixtures/doc_results.h"

namespace vemo {
namespace {

constexpr int kConnParameters = 4017, kConnHistory = 4033, kConnDate = 4009;

// The rows of a connection as the list shows them: the cells from the date
// to the train, "|" between them, then the row flags in hexadecimal.
std::vector<std::string> Rows(CConn const& conn) {
  std::vector<std::string> rows;
  for (int row = 0; row < conn.GetRowCount(); ++row) {
    std::string line;
    uint32_t flags = conn.GetRowFlags(row);
    for (int column = kColDate; column <= kColTrain; ++column) {
      if (column > kColDate) line += "|";
      line += conn.GetCellText(row, column, &flags);
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, " %x", flags);
    rows.push_back(line + hex);
  }
  return rows;
}

class FoundConnectionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::FixtureFiles files = test::WriteFixtureTimetables(dir_);
    test::LoadFixtureTimetables({files.rail, files.city});
    rail_ = test::FixtureIndex(1);
    city_ = test::FixtureIndex(3);
    ASSERT_GE(rail_, 0);
    ASSERT_GE(city_, 0);
    settings_.marks_mode = 2;
    context_.kernel = &kernel_;
    context_.profile = &profile_;
    context_.object_stations = &object_stations_;
    context_.settings = &settings_;
    context_.today = [] { return test::FixtureDay(); };
    context_.minutes_now = [] { return 7 * 60 + 55; };
    doc_ = std::make_unique<CConnDoc>(context_, kConnParameters, kConnHistory, kConnDate, -1);
  }
  void TearDown() override {
    doc_.reset();
    test::CloseAllTimetables();
  }

  int Station(int timetable, std::string const& name) {
    return test::FixtureStation(kernel_, timetable, name);
  }

  // A new search between two stations, as the search run makes it, and the
  // window's list rebuilt from it.
  int Search(int from_timetable, std::string const& from, int to_timetable, std::string const& to,
             int time, int day = test::FixtureDay()) {
    doc_->SetDate(day);
    doc_->SetTime(time);
    doc_->SnapshotQuery();
    int from_station = Station(from_timetable, from), to_station = Station(to_timetable, to);
    int list = -1, count = 0;
    test::DocResults::OnHandle(*doc_, kernel_, [&] {
      kernel_.QoConnection(&from_station, &list, &from_timetable, 1, &to_station, &list,
                           &to_timetable, 1, nullptr, nullptr, nullptr, 0, time,
                           doc_->GetQueryDay(), doc_->GetQueryMonth(), doc_->GetQueryYear(), 1, 1,
                           nullptr, &count);
    });
    EXPECT_GT(count, 0) << "error " << kernel_.QoError();
    doc_->RebuildResults(from, to);
    return count;
  }

  test::TempDir dir_;
  BoundKernel kernel_{test::RealKernel()};
  Profile profile_{dir_ / "Qo.conf"};
  ObjectStationMemory object_stations_;
  AppSettings settings_;
  DocContext context_;
  std::unique_ptr<CConnDoc> doc_;
  int rail_ = -1, city_ = -1;
};

// The first connection of each search, in its three views: with its
// changes, compact, and with every stop; each row its cells from the date to
// the train and its flags.
TEST_F(FoundConnectionsTest, RowsOfTheFirstConnection) {
  struct Case {
    const char *from, *to;
    int time;
    std::vector<std::string> rows, compact, stops;
  } cases[] = {
      // Direct, with the ordinary and the customer fare.
      {"Ashford",
       "Carlton",
       7 * 60 + 55,
       {"2.3.|Ashford  {b}|1 ashford.htm||8:00|Os 1001   {b} 90000000",
        "2.3.|Carlton|{l}|8:40|| 80000000",
        "|40 min, 30 km, obyčejné jízdné 80 Kc, zákaznické jízdné 60 Kc|||| c00", "||||| 0"},
       {},
       {"2.3.|Ashford  {b}|1 ashford.htm||8:00|Os 1001   {b} 90000000",
        "2.3.|Bexley|X|8:15|8:16| 0", "2.3.|Carlton|{l}|8:40|| 80000000",
        "|40 min, 30 km, obyčejné jízdné 80 Kc, zákaznické jízdné 60 Kc|||| c00", "||||| 0"}},
      // Boarding and alighting where the train stops on its way: its own
      // arrival and departure there as the second times.
      {"Bexley",
       "Carlton",
       7 * 60 + 55,
       {"2.3.|Bexley|X|8:15|8:16|Os 1001   {b} 90000400", "2.3.|Carlton|{l}|8:40|| 80000000",
        "|24 min, 18 km, obyčejné jízdné 80 Kc, zákaznické jízdné 60 Kc|||| c00", "||||| 0"},
       {},
       {}},
      {"Ashford",
       "Bexley",
       7 * 60 + 55,
       {"2.3.|Ashford  {b}|1 ashford.htm||8:00|Os 1001   {b} 90000000",
        "2.3.|Bexley|X|8:15|8:16| 80000800",
        "|15 min, 12 km, obyčejné jízdné 80 Kc, zákaznické jízdné 60 Kc|||| c00", "||||| 0"},
       {},
       {}},
      // A change on the spot shares its row: the arrival of the first train,
      // the rest of the second.
      {"Ashford",
       "Elmstead",
       7 * 60 + 55,
       {"2.3.|Ashford  {b}|1 ashford.htm||8:00|Os 1001   {b} 90000000",
        "2.3.|Bexley||8:15|8:20|Os 3001 90000000", "2.3.|Elmstead||8:40|| 80000000",
        "|40 min, 26 km, obyčejné jízdné 80 Kc, zákaznické jízdné 60 Kc|||| c00", "||||| 0"},
       {"2.3.|Ashford  {b}|1 ashford.htm||8:00|Os 1001 Os 3001 80000000",
        "2.3.|Elmstead||8:40|| 80000000",
        "|40 min, 26 km, obyčejné jízdné 80 Kc, zákaznické jízdné 60 Kc|||| c00", "||||| 0"},
       {}},
      // A walk between two stations: rows of their own, the walk after the
      // first train; an "x" before it in the compact view.
      {"Ashford",
       "Dover Priory",
       7 * 60 + 55,
       {"2.3.|Ashford  {b}|1 ashford.htm||8:00|Os 1001   {b} 90000000",
        "2.3.|Carlton|{l}|8:40||Přesun asi 5 min 80000000",
        "2.3.|Carlton North|{m}||8:50|R 2001   {n} 90001000", "2.3.|Dover Priory||9:20|| 80000000",
        "|1 hod 20 min, 55 km, obyčejné jízdné 160 Kc, zákaznické jízdné 120 Kc|||| c00",
        "||||| 0"},
       {"2.3.|Ashford  {b}|1 ashford.htm||8:00|Os 1001 x R 2001 80000000",
        "2.3.|Dover Priory||9:20|| 80000000",
        "|1 hod 20 min, 55 km, obyčejné jízdné 160 Kc, zákaznické jízdné 120 Kc|||| c00",
        "||||| 0"},
       {"2.3.|Ashford  {b}|1 ashford.htm||8:00|Os 1001   {b} 90000000",
        "2.3.|Bexley|X|8:15|8:16| 0", "2.3.|Carlton|{l}|8:40||Přesun asi 5 min 80000000",
        "2.3.|Carlton North|{m}||8:50|R 2001   {n} 90001000", "2.3.|Dover Priory||9:20|| 80000000",
        "|1 hod 20 min, 55 km, obyčejné jízdné 160 Kc, zákaznické jízdné 120 Kc|||| c00",
        "||||| 0"}},
      // Past midnight: the stops after it on the next day.
      {"Carlton North",
       "Folkestone",
       23 * 60 + 30,
       {"2.3.|Carlton North|||23:40|R 2901 Night 90001000", "3.3.|Folkestone||0:30|| 80000000",
        "|50 min, 40 km, obyčejné jízdné 80 Kc, zákaznické jízdné 60 Kc|||| c00", "||||| 0"},
       {},
       {"2.3.|Carlton North|||23:40|R 2901 Night 90001000", "3.3.|Dover Priory||0:10|0:12| 0",
        "3.3.|Folkestone||0:30|| 80000000",
        "|50 min, 40 km, obyčejné jízdné 80 Kc, zákaznické jízdné 60 Kc|||| c00", "||||| 0"}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " - " + c.to);
    Search(rail_, c.from, rail_, c.to, c.time);
    ASSERT_FALSE(doc_->connections().empty());
    CConn& conn = *doc_->connections()[0];
    EXPECT_EQ(Rows(conn), c.rows);
    conn.show_legs = false;
    EXPECT_EQ(Rows(conn), c.compact.empty() ? c.rows : c.compact);
    conn.show_legs = true;
    for (CConnTr& leg : conn.legs) leg.show_stops = true;
    EXPECT_EQ(Rows(conn), c.stops.empty() ? c.rows : c.stops);
    EXPECT_EQ(conn.CollapseLegs(), static_cast<int>(conn.legs.size()));
    EXPECT_EQ(Rows(conn), c.rows);
  }
}

// From the tram to the train: kinds of timetable differ, so the change
// has rows of its own with the walk; the tram has no fare, so the fare is
// partial, in brackets, and its note says so.
TEST_F(FoundConnectionsTest, PartlyPricedAcrossTimetables) {
  Search(city_, "Castle Street", rail_, "Dover Priory", 7 * 60 + 25);
  ASSERT_FALSE(doc_->connections().empty());
  CConn& conn = *doc_->connections()[0];
  EXPECT_EQ(
      Rows(conn),
      (std::vector<std::string>{
          "2.3.|Castle Street|||7:50|Tram 1 90100000",
          "2.3.|Ashford Station||7:58||Přesun asi 2 min 80000000",
          "2.3.|Ashford  {b}|1 ashford.htm||8:00|Os 1001   {b} 90000000",
          "2.3.|Carlton|{l}|8:40||Přesun asi 5 min 80000000",
          "2.3.|Carlton North|{m}||8:50|R 2001   {n} 90001000",
          "2.3.|Dover Priory||9:20|| 80000000",
          // No distance: the tram has none.
          "|1 hod 30 min, (obyčejné jízdné 160 Kc, zákaznické jízdné 120 Kc)|||| c00", "||||| 0"}));
  EXPECT_EQ(conn.fare_status, 1);
  EXPECT_EQ(conn.FormatFareText(false), "");
  EXPECT_EQ(conn.FormatFareNote(),
            "základní jízdné / zákaznické jízdné\r\n"
            "neúplné jízdné (některé tarify nejsou k dispozici)");
  EXPECT_EQ(conn.FormatFareDescription(),
            "ÚSEK: Ashford -> Carlton\r\n"
            "TARIF: Standard fare/Zakaznicke jizdne\r\n"
            "CENA: 80/60 Kc  (30 km)\r\n"
            "\r\n"
            "ÚSEK: Carlton North -> Dover Priory\r\n"
            "TARIF: Standard fare/Zakaznicke jizdne\r\n"
            "CENA: 80/60 Kc  (25 km)\r\n");
  // The fare note is the tooltip of the last train row, and the compact
  // view's second row.
  std::string tip;
  EXPECT_TRUE(conn.GetTooltipText(5, kColTrain, &tip));
  EXPECT_EQ(tip, conn.FormatFareNote());
  EXPECT_FALSE(conn.GetTooltipText(1, kColTrain, &tip));
  EXPECT_TRUE(conn.GetTooltipText(2, kColTrain, &tip));
  EXPECT_EQ(tip, "Os: Osobni vlak\r\nBike: Bicycles carried");
  EXPECT_TRUE(conn.GetTooltipText(2, kColStation, &tip));
  EXPECT_EQ(tip, "Bike: Bicycles carried");
  EXPECT_TRUE(conn.GetTooltipText(3, kColNotes, &tip));
  EXPECT_EQ(tip, "zastavuje jen pro výstup");
  conn.show_legs = false;
  EXPECT_TRUE(conn.GetTooltipText(1, kColTrain, &tip));
  EXPECT_EQ(tip, conn.FormatFareNote());
  EXPECT_FALSE(conn.GetTooltipText(0, kColTrain, &tip));
}

// By day type the dates are offsets from the day of the search.
TEST_F(FoundConnectionsTest, DayTypeShowsOffsets) {
  doc_->SetDayTypeMode(true);
  doc_->SetDayType(0);
  Search(rail_, "Carlton North", rail_, "Folkestone", 23 * 60 + 30);
  ASSERT_FALSE(doc_->connections().empty());
  CConn& conn = *doc_->connections()[0];
  EXPECT_EQ(conn.GetCellText(0, kColDate, nullptr), "");
  EXPECT_EQ(conn.GetCellText(1, kColDate, nullptr), "+1");
  EXPECT_EQ(conn.GetLegDayNumber(conn.legs[0]), 0);
  EXPECT_EQ(conn.FormatLegDate(1, 0), "+1");
}

// Later connections: the kernel's merge keeps what it held with its IDs,
// and a connection it no longer holds stays in the window when locked,
// kept from an earlier list, in the middle of it. Every connection after
// it is still asked about by its own ID.
TEST_F(FoundConnectionsTest, LaterConnectionsAroundOneTheKernelDropped) {
  Search(rail_, "Ashford", rail_, "Dover Priory", 7 * 60 + 55);
  ASSERT_EQ(doc_->connections().size(), 6u);  // 8:00 to 13:00
  CConn& dropped = *doc_->connections()[2];
  EXPECT_EQ(dropped.GetCellText(0, kColDeparture, nullptr), "10:00");
  dropped.locked = true;
  // The kernel's clean-up drops it from its list, as its merge may drop a
  // duplicate or a dominated connection.
  int dropped_id = dropped.head.id;
  kernel_.QoDeleteConnection(doc_->handle(), -dropped_id);
  int first = -1, count = 0;
  int later = 0;
  test::DocResults::OnHandle(*doc_, kernel_,
                             [&] { later = kernel_.QoNextConnection(0, &first, &count); });
  ASSERT_GT(later, 0) << kernel_.QoError();
  doc_->MergeResults("Ashford", "Dover Priory");

  std::vector<std::string> list;
  for (auto const& conn : doc_->connections())
    list.push_back(conn->GetCellText(0, kColDeparture, nullptr) + " " +
                   std::to_string(conn->kept_from) + (conn->locked ? " locked" : ""));
  EXPECT_EQ(list, (std::vector<std::string>{"8:00 0", "9:00 0", "10:00 1 locked", "11:00 0",
                                            "12:00 0", "13:00 0", "14:00 0", "15:00 0", "16:00 0",
                                            "17:00 0", "18:00 0", "19:00 0"}));
  ASSERT_EQ(kernel_.QoGetConnCount(doc_->handle()), 11);
  // Each connection reads as the kernel's connection of its ID: the rows
  // built again from the kernel match those the window holds.
  for (int i = 3; i < 12; ++i) {
    CConn& conn = *doc_->connections()[i];
    CConn again(*doc_);
    again.TakeDateContext();
    ASSERT_TRUE(doc_->FillConnection(again, conn.KernelRef()));
    EXPECT_EQ(Rows(again), Rows(conn)) << i;
    EXPECT_EQ(again.fare_texts, conn.fare_texts);
  }
  // Deleting the one after the kept one removes that one from the kernel's
  // list, not the one at its position there; the kept one asks the kernel
  // nothing and deletes nothing there.
  int after_id = doc_->connections()[3]->head.id, next_id = doc_->connections()[4]->head.id;
  doc_->DeleteConnection(3);
  EXPECT_EQ(kernel_.QoGetConnCount(doc_->handle()), 10);
  CONNHEAD_REC head;
  EXPECT_FALSE(kernel_.QoGetConnection(doc_->handle(), -after_id, &head, nullptr));
  EXPECT_EQ(kernel_.QoError(), 33);
  EXPECT_TRUE(kernel_.QoGetConnection(doc_->handle(), -next_id, &head, nullptr));
  EXPECT_FALSE(doc_->connections()[2]->HasAlternativeChange(1));
  doc_->DeleteConnection(2);
  EXPECT_EQ(kernel_.QoGetConnCount(doc_->handle()), 10);
  EXPECT_EQ(doc_->connections()[2]->GetCellText(0, kColDeparture, nullptr), "12:00");
}

// A new search: the new connections first, the locked ones after them,
// kept from the earlier list.
TEST_F(FoundConnectionsTest, NewSearchKeepsLockedOnesBehind) {
  Search(rail_, "Ashford", rail_, "Carlton", 7 * 60 + 55);
  doc_->connections()[1]->locked = true;
  Search(rail_, "Ashford", rail_, "Bexley", 12 * 60);
  ASSERT_GE(doc_->connections().size(), 2u);
  CConn const& kept = *doc_->connections().back();
  EXPECT_EQ(kept.kept_from, 1);
  EXPECT_EQ(kept.to_text, "Carlton");
  EXPECT_EQ(kept.GetCellText(0, kColDeparture, nullptr), "9:00");
  EXPECT_EQ(doc_->connections()[0]->to_text, "Bexley");
  EXPECT_EQ(doc_->connections()[0]->kept_from, 0);
}

}  // namespace
}  // namespace vemo
