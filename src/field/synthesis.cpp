#include "field/synthesis.h"

#include <array>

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

/// The factors of the Legendre recursion that depend only on n and m,
/// computed once with the same single-precision steps as the recursion
/// itself, so the results do not depend on whether they are cached.
struct Term {
  std::int32_t n = 0;
  std::int32_t m = 0;
  float fn = 0;
  float fm = 0;
  float s = 0;              // sectoral: sqrt(1 - 0.5 / fm)
  float sectoralScale = 0;  // sectoral: (1 + 1/fm) * s
  float b = 0;              // otherwise: sqrt((fn-1)^2 - fm^2) / a
  float c = 0;              // otherwise: (2 fn - 1) / a
  float bOverPrevious = 0;  // otherwise: b / (fn - 1)
};

using TermTable = std::array<Term, termCount + 1>;

void fillFactors(Term& term) {
  float fn = term.fn;
  float fm = term.fm;
  if (term.m == term.n) {
    term.s = singleSqrt(1.0f - 0.5f / fm);
    term.sectoralScale = (1.0f + 1.0f / fm) * term.s;
  } else {
    float a = singleSqrt(fn * fn - fm * fm);
    term.b = singleSqrt((fn - 1.0f) * (fn - 1.0f) - fm * fm) / a;
    term.c = (2.0f * fn - 1.0f) / a;
    term.bOverPrevious = term.b / (fn - 1.0f);
  }
}

TermTable buildTerms() {
  TermTable table{};
  std::int32_t n = 0;
  std::int32_t m = 1;
  for (int k = 1; k <= termCount; ++k) {
    if (n < m) {
      m = 0;
      n = n + 1;
    }
    Term& term = table[k];
    term.n = n;
    term.m = m;
    term.fn = static_cast<float>(n);
    term.fm = static_cast<float>(m);
    if (k >= 5) fillFactors(term);
    m = m + 1;
  }
  return table;
}

const TermTable& terms() {
  static const TermTable table = buildTerms();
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

void fillDegreeValues(std::int32_t degree, float ratio, float slat, float clat, DegreeValues& d) {
  for (std::int32_t n = 1; n <= degree; ++n) {
    float fn = static_cast<float>(n);
    d.slatOverN[n] = slat / fn;
    d.clatOverN[n] = clat / fn;
    d.rr[n] = singlePow(ratio, static_cast<float>(n + 2));
    d.eastDivisor[n] = (fn + 1.0f) * clat;
  }
}

void recurseLegendre(int k, const Term& term, const DegreeValues& d, float slat, float clat,
                     float sl1, float cl1, Legendre& t) {
  if (term.m == term.n) {
    int j = k - term.n - 1;
    t.p[k] = term.sectoralScale * clat * t.p[j];
    t.q[k] = term.s * (clat * t.q[j] + d.slatOverN[term.n] * t.p[j]);
    int m = term.m;
    t.sinM[m] = t.sinM[m - 1] * cl1 + t.cosM[m - 1] * sl1;
    t.cosM[m] = t.cosM[m - 1] * cl1 - t.sinM[m - 1] * sl1;
  } else {
    int i = k - term.n;
    int j = k - 2 * term.n + 1;
    float fn = term.fn;
    t.p[k] = (fn + 1.0f) * (term.c * slat / fn * t.p[i] - term.bOverPrevious * t.p[j]);
    t.q[k] = term.c * (slat * t.q[i] - d.clatOverN[term.n] * t.p[i]) - term.b * t.q[j];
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
        v[s].x = v[s].x + w * qk;
        v[s].z = v[s].z - w * pk;
        if constexpr (eastByDivision) {
          v[s].y = v[s].y + (g * sinM - h * cosM) * fm * pk / divisor;
        } else {
          v[s].y = v[s].y + (g * sinM - h * cosM) * qk * slat;
        }
      }
    }
  }
}

void preparePoint(const FieldPoint& point, std::int32_t degree, PointTables& p) {
  p.pos.slat = singleSin(point.latitude * degreesToRadians);
  p.pos.clat = singleCos(guardedLatitude(point.latitude) * degreesToRadians);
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
  const TermTable& table = terms();
  const int kmax = degree * (degree + 3) / 2;
  for (int k = 5; k <= kmax; ++k) recurseLegendre(k, table[k], p.d, p.slat, p.clat, sl1, cl1, p.t);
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
