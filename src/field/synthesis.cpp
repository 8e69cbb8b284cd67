#include "field/synthesis.h"

#include <array>
#include <bit>
#include <cstdint>

#include "field/single_math.h"

namespace corvane {

namespace {

/// The reference radius of the models, and the squares of the ellipsoid's
/// semi-axes, km.
constexpr float referenceRadius = 6371.2f;
constexpr float equatorialRadiusSquared = 40680924.0f;
constexpr float polarRadiusSquared = 40408588.0f;

constexpr float degreesToRadians = 0.01745329f;
/// Entries (n, m) for 1 <= n <= 14, 0 <= m <= n, numbered k = n(n+1)/2 + m.
constexpr int termCount = coefficientLineCount(maxModelDegree);

/// The factors of the Legendre recursion that depend only on n and m, by
/// k, computed once with the same single-precision steps as the recursion
/// itself, so the results do not depend on whether they are cached.
struct Factors {
  std::array<float, termCount + 1> s{};              // sectoral: sqrt(1 - 0.5 / fm)
  std::array<float, termCount + 1> sectoralScale{};  // sectoral: (1 + 1/fm) * s
  std::array<float, termCount + 1> b{};              // otherwise: sqrt((fn-1)^2 - fm^2) / a
  std::array<float, termCount + 1> c{};              // otherwise: (2 fn - 1) / a
  std::array<float, termCount + 1> bOverPrevious{};  // otherwise: b / (fn - 1)
};

/// Terms (n, m) are numbered k = n(n+1)/2 + m from 1.
constexpr int termIndex(std::int32_t n, std::int32_t m) { return n * (n + 1) / 2 + m; }

Factors buildFactors() {
  Factors f;
  for (std::int32_t n = 2; n <= maxModelDegree; ++n) {
    float fn = static_cast<float>(n);
    for (std::int32_t m = n == 2 ? 2 : 0; m <= n; ++m) {
      const size_t k = static_cast<size_t>(termIndex(n, m));
      float fm = static_cast<float>(m);
      if (m == n) {
        f.s[k] = singleSqrt(1.0f - 0.5f / fm);
        f.sectoralScale[k] = (1.0f + 1.0f / fm) * f.s[k];
      } else {
        float a = singleSqrt(fn * fn - fm * fm);
        f.b[k] = singleSqrt((fn - 1.0f) * (fn - 1.0f) - fm * fm) / a;
        f.c[k] = (2.0f * fn - 1.0f) / a;
        f.bOverPrevious[k] = f.b[k] / (fn - 1.0f);
      }
    }
  }
  return f;
}

const Factors& factors() {
  static const Factors table = buildFactors();
  return table;
}

/// Position of the point in the frame the sums are taken in: sine and
/// cosine of the (geocentric) latitude, the radius, and the cosine and sine
/// of the angle between the geodetic and geocentric verticals.
struct Position {
  float slat = 0;
  float clat = 0;
  float r = 0;
  float cd = 1;
  float sd = 0;
};

/// The cosine is taken a thousandth of a degree away from a pole, so that
/// the east component can still divide by it.
float guardedLatitude(float latitude) {
  if (90.0f - latitude < 0.001f) return 89.999f;
  if (90.0f + latitude < 0.001f) return -89.999f;
  return latitude;
}

void toGeocentric(float elevation, float a2, float b2, Position& p) {
  float aa = a2 * (p.clat * p.clat);
  float bb = b2 * (p.slat * p.slat);
  float cc = aa + bb;
  float dd = singleSqrt(cc);
  p.r = singleSqrt(elevation * (elevation + 2.0f * dd) + (a2 * aa + b2 * bb) / cc);
  p.cd = (elevation + dd) / p.r;
  p.sd = (a2 - b2) / dd * p.slat * p.clat / p.r;
  float oldSlat = p.slat;
  p.slat = p.slat * p.cd - p.clat * p.sd;
  p.clat = p.clat * p.cd + oldSlat * p.sd;
}

/// P holds (n+1) times the Schmidt quasi-normalized function, Q its
/// derivative with respect to the colatitude; both indexed by k from 1.
struct Legendre {
  std::array<float, termCount + 1> p{};
  std::array<float, termCount + 1> q{};
  std::array<float, maxModelDegree + 1> sinM{};
  std::array<float, maxModelDegree + 1> cosM{};
};

void seedLegendre(float slat, float clat, Legendre& t) {
  float s3 = singleSqrt(3.0f);
  t.p[1] = 2.0f * slat;
  t.p[2] = 2.0f * clat;
  t.p[3] = 4.5f * (slat * slat) - 1.5f;
  t.p[4] = 3.0f * s3 * clat * slat;
  t.q[1] = -clat;
  t.q[2] = slat;
  t.q[3] = -3.0f * clat * slat;
  t.q[4] = s3 * ((slat * slat) - (clat * clat));
}

/// Values that depend on the point and the degree only, formed once per
/// degree with the same operations as in the terms that use them.
struct DegreeValues {
  std::array<float, maxModelDegree + 1> slatOverN{};    // slat / fn, = slat / fm when m = n
  std::array<float, maxModelDegree + 1> clatOverN{};    // clat / fn
  std::array<float, maxModelDegree + 1> rr{};           // ratio^(n+2)
  std::array<float, maxModelDegree + 1> eastDivisor{};  // (fn + 1) * clat
};

/// Units in the last place of a double within which a product of powers
/// may lie from pow's result: fifteen roundings of 2^-53 each and pow's
/// own error (below one unit) come to less than 17 units; this leaves room.
constexpr std::uint64_t powerMargin = 64;
/// The bits a double has beyond a float's, and the pattern of a halfway
/// point between two floats in them.
constexpr int extraBits = 52 - 23;
constexpr std::uint64_t halfway = std::uint64_t{1} << (extraBits - 1);

/// x^e (e = 3 to 16) exactly as singlePow(x, e) gives it. The power is
/// multiplied up in double, which stays within powerMargin units of pow's
/// double result; unless that lies so close to a halfway point between two
/// floats that the two could round apart, both round to the same float.
/// The rare ones that close, and anything outside the normal float range,
/// are taken from pow itself.
float integerPower(double product, float x, int e) {
  double magnitude = product < 0 ? -product : product;
  if (magnitude > 1e-37 && magnitude < 1e38) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(product);
    std::uint64_t low = bits & ((std::uint64_t{1} << extraBits) - 1);
    std::uint64_t distance = low > halfway ? low - halfway : halfway - low;
    if (distance > powerMargin) return static_cast<float>(product);
  }
  return singlePow(x, static_cast<float>(e));
}

void fillDegreeValues(std::int32_t degree, float ratio, float slat, float clat, DegreeValues& d) {
  const double x = ratio;
  double product = x * x;
  for (std::int32_t n = 1; n <= degree; ++n) {
    float fn = static_cast<float>(n);
    d.slatOverN[n] = slat / fn;
    d.clatOverN[n] = clat / fn;
    product = product * x;
    d.rr[n] = integerPower(product, ratio, n + 2);
    d.eastDivisor[n] = (fn + 1.0f) * clat;
  }
}

/// The tables from degree 2 on: for each degree, the terms below the
/// sectoral one from the two degrees before, then the sectoral term and the
/// sine and cosine of m times the longitude.
void recurseLegendre(std::int32_t degree, const DegreeValues& d, float slat, float clat, float sl1,
                     float cl1, Legendre& t) {
  const Factors& f = factors();
  float* p = t.p.data();
  float* q = t.q.data();
  for (std::int32_t n = 2; n <= degree; ++n) {
    const int k0 = termIndex(n, 0);
    const float fn = static_cast<float>(n);
    if (n >= 3) {
      const float clatOverN = d.clatOverN[n];
      for (int k = k0; k < k0 + n; ++k) {
        const int i = k - n;
        const int j = k - 2 * n + 1;
        p[k] = (fn + 1.0f) * (f.c[k] * slat / fn * p[i] - f.bOverPrevious[k] * p[j]);
        q[k] = f.c[k] * (slat * q[i] - clatOverN * p[i]) - f.b[k] * q[j];
      }
    }
    const int k = k0 + n;
    const int j = k - n - 1;
    p[k] = f.sectoralScale[k] * clat * p[j];
    q[k] = f.s[k] * (clat * q[j] + d.slatOverN[n] * p[j]);
    t.sinM[n] = t.sinM[n - 1] * cl1 + t.cosM[n - 1] * sl1;
    t.cosM[n] = t.cosM[n - 1] * cl1 - t.sinM[n - 1] * sl1;
  }
}

/// Everything of one evaluation that depends on the point and the degree
/// but not on the coefficients.
struct PointTables {
  Position pos;
  float slat = 0;
  float clat = 0;
  std::int32_t degree = 0;
  DegreeValues d;
  Legendre t;
};

/// The sums over the terms, for one or more coefficient sets at once: each
/// set's sums take exactly the steps, in exactly the order, that they take
/// alone, and the values of the point are loaded once for all sets. Terms
/// go by degree n and order m; k = n(n+1)/2 + m numbers them in the
/// tables, and the coefficients of degree n start at position n * n.
/// Away from the poles the east sum divides by (n + 1) cos(latitude); at a
/// pole it takes the limit form instead.
template <bool eastByDivision, std::size_t sets>
void sumTerms(const PointTables& p, const std::array<const CoefficientArray*, sets>& coefficients,
              std::array<FieldVector, sets>& v) {
  const float slat = p.slat;
  for (std::int32_t n = 1; n <= p.degree; ++n) {
    const int k0 = n * (n + 1) / 2;
    const int l0 = n * n;
    const float rr = p.d.rr[n];
    const float divisor = p.d.eastDivisor[n];
    {
      const float pk = p.t.p[k0];
      const float qk = p.t.q[k0];
      for (std::size_t s = 0; s < sets; ++s) {
        float g = rr * coefficients[s]->at(l0);
        v[s].x = v[s].x + g * qk;
        v[s].z = v[s].z - g * pk;
      }
    }
    // Each term's shares first (independent of each other), then the sums
    // in the order of the terms.
    std::array<std::array<float, maxModelDegree + 1>, sets> x, y, z;
    for (std::int32_t m = 1; m <= n; ++m) {
      const int k = k0 + m;
      const int l = l0 + 2 * m - 1;
      const float pk = p.t.p[k];
      const float qk = p.t.q[k];
      const float cosM = p.t.cosM[m];
      const float sinM = p.t.sinM[m];
      const float fm = static_cast<float>(m);
      for (std::size_t s = 0; s < sets; ++s) {
        float g = rr * coefficients[s]->at(l);
        float h = rr * coefficients[s]->at(l + 1);
        float w = g * cosM + h * sinM;
        x[s][m] = w * qk;
        z[s][m] = w * pk;
        if constexpr (eastByDivision) {
          y[s][m] = (g * sinM - h * cosM) * fm * pk / divisor;
        } else {
          y[s][m] = (g * sinM - h * cosM) * qk * slat;
        }
      }
    }
    for (std::int32_t m = 1; m <= n; ++m) {
      for (std::size_t s = 0; s < sets; ++s) {
        v[s].x = v[s].x + x[s][m];
        v[s].z = v[s].z - z[s][m];
        v[s].y = v[s].y + y[s][m];
      }
    }
  }
}

void preparePoint(const FieldPoint& point, std::int32_t degree, PointTables& p) {
  const float latitude = point.latitude * degreesToRadians;
  const float guarded = guardedLatitude(point.latitude) * degreesToRadians;
  // Away from the poles both take the same argument, and the compiler can
  // take them in one call.
  if (guarded == latitude) {
    p.pos.slat = singleSin(latitude);
    p.pos.clat = singleCos(latitude);
  } else {
    p.pos.slat = singleSin(latitude);
    p.pos.clat = singleCos(guarded);
  }
  float sl1 = singleSin(point.longitude * degreesToRadians);
  float cl1 = singleCos(point.longitude * degreesToRadians);
  p.pos.r = point.elevation;
  if (point.system == CoordinateSystem::geodetic)
    toGeocentric(point.elevation, equatorialRadiusSquared, polarRadiusSquared, p.pos);
  float ratio = referenceRadius / p.pos.r;
  p.slat = p.pos.slat;
  p.clat = p.pos.clat;
  p.degree = degree;

  fillDegreeValues(degree, ratio, p.slat, p.clat, p.d);
  p.t.sinM[1] = sl1;
  p.t.cosM[1] = cl1;
  seedLegendre(p.slat, p.clat, p.t);
  recurseLegendre(degree, p.d, p.slat, p.clat, sl1, cl1, p.t);
}

/// Back into the frame of the input; nothing changes in the geocentric one.
FieldVector turned(const PointTables& p, const FieldVector& v) {
  FieldVector t;
  t.x = v.x * p.pos.cd + v.z * p.pos.sd;
  t.y = v.y;
  t.z = v.z * p.pos.cd - v.x * p.pos.sd;
  return t;
}

template <std::size_t sets>
std::array<FieldVector, sets> evaluate(const PointTables& p,
                                       const std::array<const CoefficientArray*, sets>& c) {
  std::array<FieldVector, sets> v{};
  if (p.clat > 0.0f) {
    sumTerms<true>(p, c, v);
  } else {
    sumTerms<false>(p, c, v);
  }
  for (FieldVector& each : v) each = turned(p, each);
  return v;
}

}  // namespace

FieldVector synthesizeField(const FieldPoint& point, std::int32_t degree,
                            const CoefficientArray& coefficients) {
  PointTables tables;
  preparePoint(point, degree, tables);
  return evaluate<1>(tables, {&coefficients})[0];
}

void synthesizeFieldPair(const FieldPoint& point, std::int32_t degree,
                         const CoefficientArray& first, const CoefficientArray& second,
                         FieldVector& firstField, FieldVector& secondField) {
  PointTables tables;
  preparePoint(point, degree, tables);
  std::array<FieldVector, 2> fields = evaluate<2>(tables, {&first, &second});
  firstField = fields[0];
  secondField = fields[1];
}

}  // namespace corvane
