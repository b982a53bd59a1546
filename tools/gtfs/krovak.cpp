#include "gtfs/krovak.h"

#include <cmath>

namespace qo::gtfs {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadians = kPi / 180;

// The grid's definition, as PROJ spells it: Bessel's ellipsoid; the
// projection's centre at 49°30' N, 24°50' E of Greenwich (42°30' E of
// Ferro); the cone's axis 30°17'17.30311" from the pole on the Gaussian
// sphere; the pseudo standard parallel at 78°30', where the scale is
// 0.9999.
constexpr double kSemiMajorAxis = 6377397.155;
constexpr double kInverseFlattening = 299.1528128;
constexpr double kCentreLatitude = 49.5;
constexpr double kCentreLongitude = 24.83333333333333;
constexpr double kAxisColatitude = 30.28813975277778;
constexpr double kPseudoParallel = 78.5;
constexpr double kScale = 0.9999;

// How far lengths on the plane may stray from those on the ground: far
// enough for a national network a continent away (India's lengths are
// 14-30% off) to keep a usable map, not so far that a place at the
// antipodes takes a point.
constexpr double kMaxLengthError = 0.5;

// What follows from the definition, worked out once.
struct Constants {
  double e;          // the ellipsoid's eccentricity
  double b;          // the Gaussian sphere's stretch of longitudes
  double t0;         // its latitude's constant
  double n;          // the cone's constant
  double rhoFactor;  // radius on the cone times tan(T / 2 + pi / 4)^n
  double sinAxis, cosAxis;
  double centreLongitude;

  Constants() {
    double f = 1 / kInverseFlattening;
    double e2 = f * (2 - f);
    e = std::sqrt(e2);
    double phiC = kCentreLatitude * kRadians;
    double sinC = std::sin(phiC);
    double a = kSemiMajorAxis * std::sqrt(1 - e2) / (1 - e2 * sinC * sinC);
    b = std::sqrt(1 + e2 * std::pow(std::cos(phiC), 4) / (1 - e2));
    double gamma0 = std::asin(sinC / b);
    t0 = std::tan(kPi / 4 + gamma0 / 2) * std::pow((1 + e * sinC) / (1 - e * sinC), e * b / 2) /
         std::pow(std::tan(kPi / 4 + phiC / 2), b);
    double phiP = kPseudoParallel * kRadians;
    n = std::sin(phiP);
    rhoFactor = kScale * a / std::tan(phiP) * std::pow(std::tan(kPi / 4 + phiP / 2), n);
    sinAxis = std::sin(kAxisColatitude * kRadians);
    cosAxis = std::cos(kAxisColatitude * kRadians);
    centreLongitude = kCentreLongitude * kRadians;
  }
};

}  // namespace

std::optional<JtskPoint> KrovakPoint(double latitude, double longitude) {
  static const Constants k;
  double phi = latitude * kRadians;
  double es = k.e * std::sin(phi);
  // Latitude and longitude on the Gaussian sphere, the longitude counted
  // westward from the centre's.
  double u = 2 * (std::atan(k.t0 * std::pow(std::tan(phi / 2 + kPi / 4), k.b) /
                            std::pow((1 + es) / (1 - es), k.e * k.b / 2)) -
                  kPi / 4);
  double v = k.b * (k.centreLongitude - longitude * kRadians);
  // Turned about the cone's axis: latitude t and longitude d on the
  // oblique sphere. The longitude comes from its sine, as the grid's own
  // formulas (and PROJ) take it, which holds only while its cosine is
  // positive; beyond, points land on others' places.
  double cosDCosT = k.cosAxis * std::cos(u) * std::cos(v) - k.sinAxis * std::sin(u);
  if (!(cosDCosT > 0)) return std::nullopt;
  double t = std::asin(k.cosAxis * std::sin(u) + k.sinAxis * std::cos(u) * std::cos(v));
  double d = std::asin(std::cos(u) * std::sin(v) / std::cos(t));
  double rho = k.rhoFactor / std::pow(std::tan(t / 2 + kPi / 4), k.n);
  double theta = k.n * d;
  // The scale is the same in every direction (the projection is
  // conformal): the sphere's over the ellipsoid's, times the cone's.
  double primeVertical = kSemiMajorAxis / std::sqrt(1 - es * es);
  double scale = k.b * std::cos(u) * k.n * rho / (primeVertical * std::cos(phi) * std::cos(t));
  if (!(std::fabs(scale - 1) <= kMaxLengthError)) return std::nullopt;
  return JtskPoint{-rho * std::sin(theta), -rho * std::cos(theta)};
}

}  // namespace qo::gtfs
