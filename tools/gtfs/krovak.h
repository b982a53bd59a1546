#pragma once
// Krovak's oblique conformal conic projection of the national grid S-JTSK,
// from latitude and longitude on the Bessel ellipsoid, in closed form: the
// ellipsoid onto the Gaussian sphere, the sphere turned about the cone's
// axis, and the cone unrolled. It places a point where PROJ's krovak does,
// to well under a millimetre, anywhere it gives a point at all.
#include <optional>

namespace qo::gtfs {

// A point of the S-JTSK plane in metres, negated as the maps keep it:
// x = -Y, y = -X (both negative in the country).
struct JtskPoint {
  double x = 0;
  double y = 0;
};

// Latitude and longitude in degrees (east positive) on the Bessel
// ellipsoid to the plane. Nothing where the plane cannot serve as a map in
// metres: beyond the great circle through the cone's axis, where the
// projection folds the far side of the globe back onto the near one, and
// where lengths on the plane differ from those on the ground by more than
// 5%. What is left is Europe up to about 59° N (Oslo, Helsinki and
// St Petersburg lie beyond the fold, Stockholm just before it) with the
// Mediterranean and the Near East, as far as Lisbon, Cairo and the Urals.
std::optional<JtskPoint> KrovakPoint(double latitude, double longitude);

}  // namespace qo::gtfs
