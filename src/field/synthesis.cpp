#include "field/synthesis.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "field/single_math.h"

namespace corvane::field {

namespace {

/// The reference radius of the models, and the squares of the ellipsoid's
/// semi-axes, km.
constexpr float referenceRadius = 6371.2f;
constexpr float equatorialRadiusSquared = 40680924.0f;
constexpr float polarRadiusSquared = 40408588.0f;

constexpr float degreesToRadians = 0.01745329f;
/// Entries (n, m) for 1 <= n <= 14, 0 <= m <= n, numbered k = n(n+1)/2 + m.
constexpr int termCount = modelfile::coefficientLineCount(modelfile::maxModelDegree);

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
  for (std::int32_t n = 2; n <= modelfile::maxModelDegree; ++n) {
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
void seedLegendre(float slat, float clat, MeridianTables& t) {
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

/// Values that depend on the latitude and the degree only, formed once per
/// degree with the same operations as in the terms that use them.
struct DegreeValues {
  std::array<float, modelfile::maxModelDegree + 1>
      slatOverN{};  // slat / fn, = slat / fm when m = n
  std::array<float, modelfile::maxModelDegree + 1> clatOverN{};  // clat / fn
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

void fillDegreeValues(float ratio, DegreeValues& d, MeridianTables& t) {
  const double x = ratio;
  double product = x * x;
  for (std::int32_t n = 1; n <= t.degree; ++n) {
    float fn = static_cast<float>(n);
    d.slatOverN[n] = t.slat / fn;
    d.clatOverN[n] = t.clat / fn;
    product = product * x;
    t.rr[n] = integerPower(product, ratio, n + 2);
    t.eastDivisor[n] = (fn + 1.0f) * t.clat;
  }
}

/// The tables from degree 2 on: for each degree, the terms below the
/// sectoral one from the two degrees before, then the sectoral term.
void recurseLegendre(const DegreeValues& d, MeridianTables& t) {
  const Factors& f = factors();
  const float slat = t.slat;
  const float clat = t.clat;
  float* p = t.p.data();
  float* q = t.q.data();
  for (std::int32_t n = 2; n <= t.degree; ++n) {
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
  }
}

void prepareMeridian(CoordinateSystem system, float latitudeDegrees, float elevation,
                     std::int32_t degree, MeridianTables& t) {
  Position pos;
  const float latitude = latitudeDegrees * degreesToRadians;
  const float guarded = guardedLatitude(latitudeDegrees) * degreesToRadians;
  // Away from the poles both take the same argument, and the compiler can
  // take them in one call.
  if (guarded == latitude) {
    pos.slat = singleSin(latitude);
    pos.clat = singleCos(latitude);
  } else {
    pos.slat = singleSin(latitude);
    pos.clat = singleCos(guarded);
  }
  pos.r = elevation;
  if (system == CoordinateSystem::geodetic) {
    toGeocentric(elevation, equatorialRadiusSquared, polarRadiusSquared, pos);
  }
  float ratio = referenceRadius / pos.r;
  t.slat = pos.slat;
  t.clat = pos.clat;
  t.cd = pos.cd;
  t.sd = pos.sd;
  t.degree = degree;

  DegreeValues d;
  fillDegreeValues(ratio, d, t);
  seedLegendre(t.slat, t.clat, t);
  recurseLegendre(d, t);
}

/// sin(m lambda) and cos(m lambda) for m = 2 to the degree, from those of
/// the longitude itself.
void fillOrders(std::int32_t degree, OrderTerms& o) {
  const float sl1 = o.sinM[1];
  const float cl1 = o.cosM[1];
  for (std::int32_t n = 2; n <= degree; ++n) {
    o.sinM[n] = o.sinM[n - 1] * cl1 + o.cosM[n - 1] * sl1;
    o.cosM[n] = o.cosM[n - 1] * cl1 - o.sinM[n - 1] * sl1;
  }
}

void prepareOrders(float longitude, std::int32_t degree, OrderTerms& o) {
  o.sinM[1] = singleSin(longitude * degreesToRadians);
  o.cosM[1] = singleCos(longitude * degreesToRadians);
  fillOrders(degree, o);
}

/// One term's shares of the north, down and east sums: the same steps
/// wherever the term is summed. Away from the poles the east share divides
/// by (n + 1) cos(latitude); at a pole it takes the limit form instead.
template <bool eastByDivision, class T>
inline void termShares(T g, T h, T cosM, T sinM, T pk, T qk, T fm, T divisor, T slat, T& x, T& z,
                       T& y) {
  T w = g * cosM + h * sinM;
  x = w * qk;
  z = w * pk;
  if constexpr (eastByDivision) {
    y = (g * sinM - h * cosM) * fm * pk / divisor;
  } else {
    y = (g * sinM - h * cosM) * qk * slat;
  }
}

/// The sums over the terms at one point, for one or more coefficient sets
/// at once: each set's sums take exactly the steps, in exactly the order,
/// that they take alone, and the values of the point are loaded once for
/// all sets. Terms go by degree n and order m; k = n(n+1)/2 + m numbers
/// them in the tables, and the coefficients of degree n start at position
/// n * n.
template <bool eastByDivision, std::size_t sets>
void sumTerms(const MeridianTables& t, std::int32_t degree, const OrderTerms& o,
              const std::array<const modelfile::CoefficientArray*, sets>& coefficients,
              std::array<FieldVector, sets>& v) {
  const float slat = t.slat;
  for (std::int32_t n = 1; n <= degree; ++n) {
    const int k0 = n * (n + 1) / 2;
    const int l0 = n * n;
    const float rr = t.rr[n];
    const float divisor = t.eastDivisor[n];
    {
      const float pk = t.p[k0];
      const float qk = t.q[k0];
      for (std::size_t s = 0; s < sets; ++s) {
        float g = rr * coefficients[s]->at(l0);
        v[s].x = v[s].x + g * qk;
        v[s].z = v[s].z - g * pk;
      }
    }
    // Each term's shares first (independent of each other), then the sums
    // in the order of the terms.
    std::array<std::array<float, modelfile::maxModelDegree + 1>, sets> x, y, z;
    for (std::int32_t m = 1; m <= n; ++m) {
      const int k = k0 + m;
      const int l = l0 + 2 * m - 1;
      const float pk = t.p[k];
      const float qk = t.q[k];
      const float cosM = o.cosM[m];
      const float sinM = o.sinM[m];
      const float fm = static_cast<float>(m);
      for (std::size_t s = 0; s < sets; ++s) {
        float g = rr * coefficients[s]->at(l);
        float h = rr * coefficients[s]->at(l + 1);
        termShares<eastByDivision>(g, h, cosM, sinM, pk, qk, fm, divisor, slat, x[s][m], z[s][m],
                                   y[s][m]);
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

/// Back into the frame of the input; nothing changes in the geocentric one.
FieldVector turned(const MeridianTables& t, float x, float y, float z) {
  FieldVector v;
  v.x = x * t.cd + z * t.sd;
  v.y = y;
  v.z = z * t.cd - x * t.sd;
  return v;
}

template <std::size_t sets>
std::array<FieldVector, sets> evaluateAt(
    const MeridianTables& t, std::int32_t degree, const OrderTerms& o,
    const std::array<const modelfile::CoefficientArray*, sets>& c) {
  std::array<FieldVector, sets> v{};
  if (t.clat > 0.0f) {
    sumTerms<true>(t, degree, o, c, v);
  } else {
    sumTerms<false>(t, degree, o, c, v);
  }
  for (FieldVector& each : v) each = turned(t, each.x, each.y, each.z);
  return v;
}

template <std::size_t sets>
std::array<FieldVector, sets> evaluatePoint(
    const FieldPoint& point, std::int32_t degree,
    const std::array<const modelfile::CoefficientArray*, sets>& c) {
  MeridianTables t;
  prepareMeridian(point.system, point.latitude, point.elevation, degree, t);
  OrderTerms o;
  prepareOrders(point.longitude, degree, o);
  return evaluateAt(t, degree, o, c);
}

/// Longitudes of a circle taken this many at a time, side by side: each
/// operation on Lanes is the same operation on each of its floats, done at
/// once.
constexpr std::size_t blockWidth = 4;
using Lanes = float __attribute__((vector_size(blockWidth * sizeof(float))));

/// sin(m lambda) and cos(m lambda) of a block of longitudes, by m; each
/// as prepareOrders forms it.
struct OrderBlock {
  std::array<Lanes, modelfile::maxModelDegree + 1> sinM;
  std::array<Lanes, modelfile::maxModelDegree + 1> cosM;
};

void prepareOrderBlock(const float* longitudes, std::int32_t degree, OrderBlock& o) {
  for (std::size_t b = 0; b < blockWidth; ++b) {
    o.sinM[1][b] = singleSin(longitudes[b] * degreesToRadians);
    o.cosM[1][b] = singleCos(longitudes[b] * degreesToRadians);
  }
  const Lanes sl1 = o.sinM[1];
  const Lanes cl1 = o.cosM[1];
  for (std::int32_t n = 2; n <= degree; ++n) {
    o.sinM[n] = o.sinM[n - 1] * cl1 + o.cosM[n - 1] * sl1;
    o.cosM[n] = o.cosM[n - 1] * cl1 - o.sinM[n - 1] * sl1;
  }
}

Lanes splat(float value) {
  Lanes lanes;
  for (std::size_t i = 0; i < blockWidth; ++i) lanes[i] = value;
  return lanes;
}

/// What every block of a circle reads for its two sets, each value in
/// every lane: by degree the shares of the term of order 0, by k the
/// factors of the other terms. Formed once for all the blocks.
struct CircleTerms {
  struct Zonal {
    Lanes xa, za, xb, zb;
  };
  struct Term {
    Lanes ga, ha, gb, hb, pk, qk, fm, divisor;
  };
  Lanes slat;
  std::array<Zonal, modelfile::maxModelDegree + 1> zonal;
  std::array<Term, modelfile::coefficientLineCount(modelfile::maxModelDegree) + 1> terms;
};

void prepareCircleTerms(const MeridianTables& t, std::int32_t degree,
                        const modelfile::CoefficientArray& first,
                        const modelfile::CoefficientArray& second, CircleTerms& c) {
  c.slat = splat(t.slat);
  for (std::int32_t n = 1; n <= degree; ++n) {
    const int k0 = n * (n + 1) / 2;
    const int l0 = n * n;
    const float rr = t.rr[n];
    const float ga = rr * first.at(l0);
    const float gb = rr * second.at(l0);
    c.zonal[n] = {splat(ga * t.q[k0]), splat(ga * t.p[k0]), splat(gb * t.q[k0]),
                  splat(gb * t.p[k0])};
    for (std::int32_t m = 1; m <= n; ++m) {
      const int l = l0 + 2 * m - 1;
      c.terms[k0 + m] = {splat(rr * first.at(l)),      splat(rr * first.at(l + 1)),
                         splat(rr * second.at(l)),     splat(rr * second.at(l + 1)),
                         splat(t.p[k0 + m]),           splat(t.q[k0 + m]),
                         splat(static_cast<float>(m)), splat(t.eastDivisor[n])};
    }
  }
}

/// The sums of a set at a block of longitudes of one circle.
struct BlockSums {
  Lanes x{};
  Lanes y{};
  Lanes z{};
};

/// The sums of the two sets at a block of longitudes of one circle: at
/// each longitude the same steps in the same order as sumTerms.
template <bool eastByDivision>
void sumBlockTerms(const CircleTerms& c, std::int32_t degree, const OrderBlock& o,
                   std::array<BlockSums, 2>& sums) {
  BlockSums a, b;
  for (std::int32_t n = 1; n <= degree; ++n) {
    const int k0 = n * (n + 1) / 2;
    const CircleTerms::Zonal& zonal = c.zonal[n];
    a.x = a.x + zonal.xa;
    a.z = a.z - zonal.za;
    b.x = b.x + zonal.xb;
    b.z = b.z - zonal.zb;
    for (std::int32_t m = 1; m <= n; ++m) {
      const CircleTerms::Term& t = c.terms[k0 + m];
      Lanes x, y, z;
      termShares<eastByDivision>(t.ga, t.ha, o.cosM[m], o.sinM[m], t.pk, t.qk, t.fm, t.divisor,
                                 c.slat, x, z, y);
      a.x = a.x + x;
      a.z = a.z - z;
      a.y = a.y + y;
      termShares<eastByDivision>(t.gb, t.hb, o.cosM[m], o.sinM[m], t.pk, t.qk, t.fm, t.divisor,
                                 c.slat, x, z, y);
      b.x = b.x + x;
      b.z = b.z - z;
      b.y = b.y + y;
    }
  }
  sums = {a, b};
}

}  // namespace

FieldVector synthesizeField(const FieldPoint& point, std::int32_t degree,
                            const modelfile::CoefficientArray& coefficients) {
  return evaluatePoint<1>(point, degree, {&coefficients})[0];
}

void synthesizeFieldPair(const FieldPoint& point, std::int32_t degree,
                         const modelfile::CoefficientArray& first,
                         const modelfile::CoefficientArray& second, FieldVector& firstField,
                         FieldVector& secondField) {
  std::array<FieldVector, 2> fields = evaluatePoint<2>(point, degree, {&first, &second});
  firstField = fields[0];
  secondField = fields[1];
}

SynthesisCircle::SynthesisCircle(CoordinateSystem system, float latitude, float elevation,
                                 std::int32_t degree) {
  prepareMeridian(system, latitude, elevation, degree, tables_);
}

void SynthesisCircle::evaluatePair(const modelfile::CoefficientArray& first,
                                   const modelfile::CoefficientArray& second,
                                   std::span<const float> longitudes,
                                   std::span<FieldVector> firstFields,
                                   std::span<FieldVector> secondFields) const {
  const std::int32_t degree = tables_.degree;
  CircleTerms terms;
  prepareCircleTerms(tables_, degree, first, second, terms);
  for (std::size_t begin = 0; begin < longitudes.size(); begin += blockWidth) {
    const std::size_t count = std::min(blockWidth, longitudes.size() - begin);
    // A last block of fewer longitudes repeats its last one.
    std::array<float, blockWidth> block;
    for (std::size_t b = 0; b < blockWidth; ++b) {
      block[b] = longitudes[begin + std::min(b, count - 1)];
    }
    OrderBlock o;
    prepareOrderBlock(block.data(), degree, o);
    std::array<BlockSums, 2> v;
    if (tables_.clat > 0.0f) {
      sumBlockTerms<true>(terms, degree, o, v);
    } else {
      sumBlockTerms<false>(terms, degree, o, v);
    }
    for (std::size_t b = 0; b < count; ++b) {
      firstFields[begin + b] = turned(tables_, v[0].x[b], v[0].y[b], v[0].z[b]);
      secondFields[begin + b] = turned(tables_, v[1].x[b], v[1].y[b], v[1].z[b]);
    }
  }
}

SynthesisPlace::SynthesisPlace(const FieldPoint& point, std::int32_t degree) {
  prepareMeridian(point.system, point.latitude, point.elevation, degree, tables_);
  prepareOrders(point.longitude, degree, orders_);
}

void SynthesisPlace::evaluatePair(std::int32_t degree, const modelfile::CoefficientArray& first,
                                  const modelfile::CoefficientArray& second,
                                  FieldVector& firstField, FieldVector& secondField) const {
  std::array<FieldVector, 2> fields = evaluateAt<2>(tables_, degree, orders_, {&first, &second});
  firstField = fields[0];
  secondField = fields[1];
}

}  // namespace corvane::field
