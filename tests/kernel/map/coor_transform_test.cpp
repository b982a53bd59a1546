// Coordinate transforms: PROJ between the three systems (bound by name on
// first use, failing softly without the library or its database) and the
// built-in S-JTSK conversion.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Qo.h"
#include "map/coor_transform.h"

namespace qo {
namespace {

// Plzeň, Praha and Ostrava in UTM zone 33.
const std::vector<double> kUtmX = {383000.0, 458000.0, 731000.0};
const std::vector<double> kUtmY = {5511000.0, 5550000.0, 5524000.0};

class Proj : public ::testing::Test {
 protected:
  void TearDown() override {
    unsetenv("PROJ_DATA");
    unsetenv("PROJ_LIB");
    SetProjLibraryNames({"libproj.so.25", "libproj.so"});
  }
};

TEST_F(Proj, RoundTrips) {
  // PROJ inverts the seven-parameter shift of system 1 only to about a
  // millimetre; the three-parameter shift of system 0 exactly.
  for (auto [via, tolerance] : {std::pair{0, 0.001}, std::pair{1, 0.002}}) {
    std::vector<double> x = kUtmX, y = kUtmY;
    ASSERT_EQ(QoCoorTransform(2, via, x.data(), y.data(), 3), 1) << via;
    EXPECT_GT(std::fabs(x[1] - kUtmX[1]), 1000.0) << via;  // it did move
    ASSERT_EQ(QoCoorTransform(via, 2, x.data(), y.data(), 3), 1) << via;
    for (size_t i = 0; i < x.size(); ++i) {
      EXPECT_NEAR(x[i], kUtmX[i], tolerance) << via;
      EXPECT_NEAR(y[i], kUtmY[i], tolerance) << via;
    }
  }
  // S-JTSK in the sign convention of the national grid: both negative.
  std::vector<double> x = kUtmX, y = kUtmY;
  ASSERT_EQ(QoCoorTransform(2, 1, x.data(), y.data(), 3), 1);
  EXPECT_LT(x[1], -700000.0);
  EXPECT_LT(y[1], -1000000.0);
}

TEST_F(Proj, FailuresLeaveThePointsAlone) {
  struct Case {
    int from, to;
    double x;
  };
  const Case cases[] = {
      {3, 1, 458000.0}, {1, -1, 458000.0}, {-1, 2, 458000.0}, {2, 0, NAN}, {2, 1, HUGE_VAL}};
  for (Case const& c : cases) {
    std::vector<double> x = {383000.0, c.x}, y = {5511000.0, 5550000.0};
    EXPECT_EQ(QoCoorTransform(c.from, c.to, x.data(), y.data(), 2), 0) << c.from << "->" << c.to;
    EXPECT_EQ(x[0], 383000.0);
    EXPECT_EQ(y[1], 5550000.0);
  }
}

TEST_F(Proj, MissingLibraryOrDatabaseIsTriedAgain) {
  std::vector<double> x = kUtmX, y = kUtmY;
  SetProjLibraryNames({"libproj-not-installed.so.25"});
  EXPECT_EQ(QoCoorTransform(2, 1, x.data(), y.data(), 3), 0);
  EXPECT_EQ(x, kUtmX);
  SetProjLibraryNames({"libproj.so.25", "libproj.so"});
  EXPECT_EQ(QoCoorTransform(2, 1, x.data(), y.data(), 3), 1);

  std::string empty = ::testing::TempDir();
  setenv("PROJ_DATA", empty.c_str(), 1);
  setenv("PROJ_LIB", empty.c_str(), 1);
  SetProjLibraryNames({"libproj.so.25"});
  x = kUtmX;
  EXPECT_EQ(QoCoorTransform(2, 0, x.data(), y.data(), 3), 0);
  EXPECT_EQ(x, kUtmX);
  unsetenv("PROJ_DATA");
  unsetenv("PROJ_LIB");
  EXPECT_EQ(QoCoorTransform(2, 0, x.data(), y.data(), 3), 1);
}

TEST(BuiltInJtsk, AgreesWithProjOnTheBesselEllipsoid) {
  // Longitude and latitude in milliarcseconds, west to east along the
  // projection's central parallel (49.5°), where the built-in series holds
  // to a metre; away from it the series drifts (3 m at 50.1°).
  std::vector<double> lon = {12.6 * 3600000, 15.6 * 3600000, 18.2 * 3600000};
  std::vector<double> lat = {49.7 * 3600000, 49.4 * 3600000, 49.8 * 3600000};
  std::vector<double> x = lon, y = lat;
  QoQMapFiLambda2JTSK(x.data(), y.data(), 3);

  std::vector<double> px(3), py(3);
  for (size_t i = 0; i < 3; ++i) {
    px[i] = lon[i] / 3600000;
    py[i] = lat[i] / 3600000;
  }
  ProjSession session;
  ASSERT_TRUE(ProjTransform(session, "+proj=longlat +ellps=bessel +no_defs",
                            "+proj=krovak +lat_0=49.5 +lon_0=24.83333333333333 "
                            "+alpha=30.28813975277778 +k=0.9999 +x_0=0 +y_0=0 +ellps=bessel "
                            "+units=m +no_defs",
                            px.data(), py.data(), 3));
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_LT(x[i], 0);
    EXPECT_LT(y[i], 0);
    EXPECT_NEAR(x[i], px[i], 1.0) << i;
    EXPECT_NEAR(y[i], py[i], 1.0) << i;
  }

  // And back to whole milliarcseconds near the start.
  QoQMapJTSK2FiLambda(x.data(), y.data(), 3);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(x[i], std::floor(x[i]));
    EXPECT_NEAR(x[i], lon[i], 50.0) << i;  // 50 mas is about a metre
    EXPECT_NEAR(y[i], lat[i], 50.0) << i;
  }
}

// The geographic side is the nearest whole milliarcsecond: checked against
// the grid's series worked out in long double.
TEST(BuiltInJtsk, GeographicCoordinatesAreTheNearestWholeMilliarcseconds) {
  auto reference = [](long double gx, long double gy, long double* lon, long double* lat) {
    gx = std::fabs(gx);
    gy = std::fabs(gy);
    const long double rho = std::sqrt(gx * gx + gy * gy);
    const long double s =
        2 * (std::atan(9.931008767326L * std::pow(1298039.00461L / rho, 1.02048656931L)) -
             0.7853981633974L);
    const long double d = 1.02048656931L * std::atan2(gx, gy);
    const long double u =
        std::asin(0.8634999695344L * std::sin(s) - 0.5043488897718L * std::cos(s) * std::cos(d));
    const long double v = std::asin(std::cos(s) * std::sin(d) / std::cos(u));
    const long double du = u - 0.8632391026640L;
    *lon = ((0.7422081354325L - v) / 1.000597498367L - 0.3083415011845L) * 57.29577951308232L *
           3600000;
    *lat = (0.8639379797372L + 1.001416022789L * du - 0.00008687150417L * du * du +
            1.670197e-7L * du * du * du + 1.175089e-8L * du * du * du * du) *
           57.29577951308232L * 3600000;
  };
  // Metres of the grid across the country (Y, X), both given negative.
  std::vector<double> x = {-840000.25, -740000.5, -600000.75, -480000.125, -520000.375};
  std::vector<double> y = {-1050000.5, -1120000.25, -1150000.75, -1220000.5, -1180000.625};
  std::vector<double> gx = x, gy = y;
  QoQMapJTSK2FiLambda(x.data(), y.data(), static_cast<int>(x.size()));
  for (size_t i = 0; i < x.size(); ++i) {
    long double lon, lat;
    reference(gx[i], gy[i], &lon, &lat);
    // Well away from a half, where the two precisions could round apart.
    ASSERT_GT(std::fabs(lon - std::floor(lon) - 0.5L), 1e-3L) << i;
    ASSERT_GT(std::fabs(lat - std::floor(lat) - 0.5L), 1e-3L) << i;
    EXPECT_EQ(x[i], static_cast<double>(std::floor(lon + 0.5L))) << i;
    EXPECT_EQ(y[i], static_cast<double>(std::floor(lat + 0.5L))) << i;
  }
}

TEST(BuiltInJtsk, PairsWithAZeroStayAsTheyAre) {
  std::vector<double> x = {0, 0, 5}, y = {0, 5, 0};
  QoQMapFiLambda2JTSK(x.data(), y.data(), 3);
  EXPECT_EQ(x, (std::vector<double>{0, 0, 5}));
  EXPECT_EQ(y, (std::vector<double>{0, 5, 0}));
  QoQMapJTSK2FiLambda(x.data(), y.data(), 3);
  EXPECT_EQ(x, (std::vector<double>{0, 0, 5}));
  EXPECT_EQ(y, (std::vector<double>{0, 5, 0}));
}

}  // namespace
}  // namespace qo
