#include "engine/published/spherical_sums.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

// Vectors wider than a register pass only between inlined functions, so
// the ABI they would have across a call does not matter.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace corvane::engine::published {

namespace {

/// Multiplying by a power of two is exact, so the scaled sums round as the
/// unscaled ones would.
constexpr double scale = 0x1p-900;
constexpr double unscale = 0x1p900;

// One place a lane. Only + - * of whole vectors and of a vector by a
// number: each lane rounds as a double alone would (no fused
// multiply-add: -ffp-contract=off).
template <int lanes>
struct LaneTypes;
template <>
struct LaneTypes<1> {
  using type = double;  // a vector of one goes through memory
};
template <>
struct LaneTypes<2> {
  using type = double __attribute__((vector_size(16)));
};
template <>
struct LaneTypes<4> {
  using type = double __attribute__((vector_size(32)));
};
template <int lanes>
using Lanes = typename LaneTypes<lanes>::type;

// Inlined whole: vectors wider than the registers would otherwise pass
// through memory at every call.
#define CORVANE_INLINE [[gnu::always_inline]] inline

CORVANE_INLINE double laneOf(double v, int) { return v; }
template <class V>
CORVANE_INLINE double laneOf(const V& v, int i) {
  return v[i];
}
CORVANE_INLINE void setLane(double& v, int, double x) { v = x; }
template <class V>
CORVANE_INLINE void setLane(V& v, int i, double x) {
  v[i] = x;
}

template <int lanes>
CORVANE_INLINE Lanes<lanes> load(const double* from) {
  Lanes<lanes> v;
  std::memcpy(&v, from, sizeof v);
  return v;
}

template <int lanes>
CORVANE_INLINE Lanes<lanes> splat(double x) {
  Lanes<lanes> v;
  for (int i = 0; i < lanes; ++i) setLane(v, i, x);
  return v;
}

template <class V>
struct Complex {
  V re{}, im{};
};

/// acc * w + c.
template <class V>
CORVANE_INLINE Complex<V> multiplyAdd(const Complex<V>& acc, const Complex<V>& w,
                                      const Complex<V>& c) {
  return {acc.re * w.re - acc.im * w.im + c.re, acc.re * w.im + acc.im * w.re + c.im};
}

/// The sums of one order, before the powers of w.
template <class V>
struct Order {
  Complex<V> north, east, down;
};

using Pair = SumTerms::Pair;

/// A factor of the recursion, stored twice, for the lanes.
template <int lanes>
CORVANE_INLINE Lanes<lanes> factor(const Pair& twice) {
  if constexpr (lanes == 1) {
    return twice[0];
  } else if constexpr (lanes == 2) {
    return twice;
  } else {
    return splat<lanes>(twice[0]);
  }
}

// With P = u^m Q (u the sine and t the cosine of the colatitude), the
// derivative in colatitude is u^(m-1) (n t Q(n) - sqrt(n^2 - m^2) Q(n-1)),
// so that for m >= 1 the north component needs no derivative of Q, only
// sums of Q: those of n g and of sqrt((n+1)^2 - m^2) g(n+1), the terms of
// the next degree, against each Q(n). Down is the sum of (n + 1) g.

/// The sums over the degrees of one order of one set, Q(n) (a/r)^(n+2)
/// given degree after degree. Up to two lanes the sums of g and h of a
/// place lie side by side in a Pair; from four lanes each sum is in lanes,
/// as registers of four doubles take them. Each place's operations are
/// the same, in the same order, either way.
template <int lanes, bool wide = (lanes > 2)>
struct OrderAccumulator;

template <int lanes>
struct OrderAccumulator<lanes, false> {
  using V = Lanes<lanes>;
  Pair v[lanes]{}, n[lanes]{}, b[lanes]{};

  CORVANE_INLINE void start(const SumTerms::Term& c, const V& value) {
    for (int i = 0; i < lanes; ++i) {
      const Pair x = {laneOf(value, i), laneOf(value, i)};
      v[i] = c.value * x;
      n[i] = c.degree * x;
      b[i] = c.back * x;
    }
  }
  CORVANE_INLINE void add(const SumTerms::Term& c, const V& value) {
    for (int i = 0; i < lanes; ++i) {
      const Pair x = {laneOf(value, i), laneOf(value, i)};
      v[i] += c.value * x;
      n[i] += c.degree * x;
      b[i] += c.back * x;
    }
  }
  /// (a/r)^(n+2) against the derivative's (a/r)^(n+1): one ratio more.
  /// Each sum of g less i times that of h.
  CORVANE_INLINE Order<V> sums(int m, const V& t, const V& ratio) const {
    const double order = m;
    Order<V> o;
    for (int i = 0; i < lanes; ++i) {
      const Pair north = laneOf(t, i) * n[i] - laneOf(ratio, i) * b[i];
      const Pair east = order * v[i], down = n[i] + v[i];
      setLane(o.north.re, i, north[0]);
      setLane(o.north.im, i, -north[1]);
      setLane(o.east.re, i, east[0]);
      setLane(o.east.im, i, -east[1]);
      setLane(o.down.re, i, down[0]);
      setLane(o.down.im, i, -down[1]);
    }
    return o;
  }
};

template <int lanes>
struct OrderAccumulator<lanes, true> {
  using V = Lanes<lanes>;
  V vg{}, vh{}, ng{}, nh{}, bg{}, bh{};

  CORVANE_INLINE void start(const SumTerms::Term& c, const V& value) {
    vg = c.value[0] * value;
    vh = c.value[1] * value;
    ng = c.degree[0] * value;
    nh = c.degree[1] * value;
    bg = c.back[0] * value;
    bh = c.back[1] * value;
  }
  CORVANE_INLINE void add(const SumTerms::Term& c, const V& value) {
    vg += c.value[0] * value;
    vh += c.value[1] * value;
    ng += c.degree[0] * value;
    nh += c.degree[1] * value;
    bg += c.back[0] * value;
    bh += c.back[1] * value;
  }
  CORVANE_INLINE Order<V> sums(int m, const V& t, const V& ratio) const {
    const double order = m;
    return {{t * ng - ratio * bg, -(t * nh - ratio * bh)},
            {order * vg, -(order * vh)},
            {ng + vg, -(nh + vh)}};
  }
};

/// Q(n) of one order from degree to degree, times (a/r)^(n+2).
template <int lanes>
struct Recursion {
  using V = Lanes<lanes>;
  V t, q1, q2;
  const double* power;  // of the order's first degree

  CORVANE_INLINE V next(const SumTerms::Term& c, int k) {
    const V q = factor<lanes>(c.alpha) * t * q1 - factor<lanes>(c.beta) * q2;
    q2 = q1;
    q1 = q;
    return load<lanes>(power + static_cast<size_t>(k) * lanes) * q;
  }
};

/// Order m >= 1 of the sets `one` and, when given, `other` (both of
/// degree m or more): Q(n) formed once for both.
template <int lanes>
CORVANE_INLINE void orderSums(const SumTerms& one, const SumTerms* other, int m,
                              const Lanes<lanes>& t, const Lanes<lanes>& ratio, const double* power,
                              Order<Lanes<lanes>>& oneSums, Order<Lanes<lanes>>* otherSums) {
  using V = Lanes<lanes>;
  const SumTerms::Term* a = one.order(m);
  const SumTerms::Term* b = other != nullptr ? other->order(m) : nullptr;
  const double* p = power + static_cast<size_t>(m) * lanes;
  Recursion<lanes> q{t, splat<lanes>(one.sectoral(m)), V{}, p};
  const V value = load<lanes>(p) * q.q1;
  OrderAccumulator<lanes> sumA, sumB;
  sumA.start(a[0], value);
  const int countA = one.degree() - m, countB = b != nullptr ? other->degree() - m : 0;
  const int both = countA < countB ? countA : countB;
  if (b != nullptr) sumB.start(b[0], value);
  int k = 1;
  for (; k <= both; ++k) {
    const V next = q.next(a[k], k);
    sumA.add(a[k], next);
    sumB.add(b[k], next);
  }
  // The sums of the set that ends first are made before the other goes
  // on, so that its registers are free.
  if (countA <= both) {
    oneSums = sumA.sums(m, t, ratio);
    for (; k <= countB; ++k) sumB.add(b[k], q.next(b[k], k));
  } else {
    if (b != nullptr) *otherSums = sumB.sums(m, t, ratio);
    for (; k <= countA; ++k) sumA.add(a[k], q.next(a[k], k));
    oneSums = sumA.sums(m, t, ratio);
  }
  if (b != nullptr && countA <= both) *otherSums = sumB.sums(m, t, ratio);
}

/// The sums of order 0 of one set, whose north factor would be 1/u: it
/// takes the derivative dQ/dt instead, north = -u^2 dQ/dt / u, formed apart
/// (`north`, unscaled).
template <int lanes>
struct ZonalAccumulator {
  using V = Lanes<lanes>;
  V vg{}, ng{}, slope{};

  CORVANE_INLINE void add(const SumTerms::Term& c, const V& p, const V& value, const V& d) {
    vg += c.value[0] * value;
    ng += c.degree[0] * value;
    slope += c.value[0] * (p * d);
  }
  CORVANE_INLINE Order<V> sums(const V& u, V& north) const {
    north = -u * slope * unscale;
    return {{}, {}, {ng + vg, V{}}};
  }
};

/// Order 0 of `one` and, when given, `other`.
template <int lanes>
CORVANE_INLINE void zonalSums(const SumTerms& one, const SumTerms* other, const Lanes<lanes>& t,
                              const Lanes<lanes>& u, const double* power,
                              Order<Lanes<lanes>>& oneSums, Lanes<lanes>& oneNorth,
                              Order<Lanes<lanes>>* otherSums, Lanes<lanes>* otherNorth) {
  using V = Lanes<lanes>;
  const SumTerms::Term* a = one.order(0);
  const SumTerms::Term* b = other != nullptr ? other->order(0) : nullptr;
  V q1 = splat<lanes>(one.sectoral(0)), q2{}, d1{}, d2{};
  ZonalAccumulator<lanes> sumA, sumB;
  const int degreeB = b != nullptr ? other->degree() : 0;
  const int top = one.degree() > degreeB ? one.degree() : degreeB;
  for (int n = 1; n <= top; ++n) {
    const SumTerms::Term& c = n <= one.degree() ? a[n] : b[n];
    const V alpha = factor<lanes>(c.alpha), beta = factor<lanes>(c.beta);
    V q = alpha * t * q1 - beta * q2;
    V d = alpha * (q1 + t * d1) - beta * d2;
    q2 = q1;
    q1 = q;
    d2 = d1;
    d1 = d;
    const V p = load<lanes>(power + static_cast<size_t>(n) * lanes);
    const V value = p * q;
    if (n <= one.degree()) sumA.add(a[n], p, value, d);
    if (n <= degreeB) sumB.add(b[n], p, value, d);
  }
  oneSums = sumA.sums(u, oneNorth);
  if (b != nullptr) *otherSums = sumB.sums(u, *otherNorth);
}

/// The three sums over orders, polynomials in w = u e^(i lon): north and
/// east summed over m >= 1 times w^(m-1), down over m >= 0 times w^m. Each
/// as two Horner sums in w^2, of its odd and its even powers, so that six
/// short chains of multiply-adds run side by side. Fed the orders of each
/// odd j from degree | 1 down to 1 by step(j, order j, order j - 1);
/// those above the degree are 0.
template <class V>
struct Horner {
  Complex<V> z, northOdd, northEven, eastOdd, eastEven, downOdd, downEven;
  Order<V> above{};  // order j + 1

  CORVANE_INLINE explicit Horner(const Complex<V>& w)
      : z{w.re * w.re - w.im * w.im, 2.0 * w.re * w.im} {}
  CORVANE_INLINE void step(const Order<V>& odd, const Order<V>& even) {
    downOdd = multiplyAdd(downOdd, z, odd.down);
    downEven = multiplyAdd(downEven, z, even.down);
    northOdd = multiplyAdd(northOdd, z, above.north);
    northEven = multiplyAdd(northEven, z, odd.north);
    eastOdd = multiplyAdd(eastOdd, z, above.east);
    eastEven = multiplyAdd(eastEven, z, odd.east);
    above = even;
  }
  CORVANE_INLINE Order<V> total(const Complex<V>& w) const {
    return {multiplyAdd(northOdd, w, northEven), multiplyAdd(eastOdd, w, eastEven),
            multiplyAdd(downOdd, w, downEven)};
  }
};

/// The orders j and j - 1 of `field` and `change` at the lanes' places,
/// where each set's sum over orders takes them (both when both do, Q(n)
/// formed once for both with two lanes).
template <int lanes>
struct TwoSets {
  using V = Lanes<lanes>;
  // Four lanes run out of registers for the sums of both sets at once:
  // there each set forms Q(n) for itself, which is no slower.
  static constexpr bool wide = lanes > 2;
  const SumTerms &field, &change;
  V t, u, ratio;
  const double* power;
  V fieldNorth{}, changeNorth{};  // of order 0

  CORVANE_INLINE void order(int m, bool ofField, bool ofChange, Order<V>& f, Order<V>& c) {
    if (m == 0) {
      zonalSums<lanes>(field, &change, t, u, power, f, fieldNorth, &c, &changeNorth);
    } else if (ofField && ofChange && !wide) {
      orderSums<lanes>(field, &change, m, t, ratio, power, f, &c);
    } else {
      if (ofField) orderSums<lanes>(field, nullptr, m, t, ratio, power, f, nullptr);
      if (ofChange) orderSums<lanes>(change, nullptr, m, t, ratio, power, c, nullptr);
    }
  }
};

template <int lanes>
CORVANE_INLINE void sumsAtLanes(const SumTerms& field, const SumTerms& change,
                                std::span<const CirclePlace> places, const double* cosLon,
                                const double* sinLon, const double* power,
                                SphericalVector* fieldOut, SphericalVector* changeOut) {
  using V = Lanes<lanes>;
  TwoSets<lanes> sets{field, change, V{}, V{}, V{}, power};
  for (int i = 0; i < lanes; ++i) {
    setLane(sets.t, i, places[i].t);
    setLane(sets.u, i, places[i].u);
    setLane(sets.ratio, i, places[i].ratio);
  }
  const V c = load<lanes>(cosLon), s = load<lanes>(sinLon);
  const Complex<V> w = {sets.u * c, sets.u * s};
  Horner<V> fieldSums(w), changeSums(w);
  const int fieldTop = field.degree() | 1, changeTop = change.degree() | 1;
  for (int j = fieldTop > changeTop ? fieldTop : changeTop; j > 0; j -= 2) {
    const bool ofField = j <= fieldTop, ofChange = j <= changeTop;
    Order<V> fieldOdd{}, fieldEven{}, changeOdd{}, changeEven{};
    sets.order(j, ofField && j <= field.degree(), ofChange && j <= change.degree(), fieldOdd,
               changeOdd);
    sets.order(j - 1, ofField, ofChange, fieldEven, changeEven);
    if (ofField) fieldSums.step(fieldOdd, fieldEven);
    if (ofChange) changeSums.step(changeOdd, changeEven);
  }
  finish(fieldSums.total(w), c, s, sets.fieldNorth, lanes, fieldOut);
  finish(changeSums.total(w), c, s, sets.changeNorth, lanes, changeOut);
}

/// Times e^(i lon): the real part of the north sum, the imaginary part of
/// the east one; unscaled, into out[0 .. count).
template <class V>
CORVANE_INLINE void finish(const Order<V>& sums, const V& cosLon, const V& sinLon,
                           const V& zonalNorth, int count, SphericalVector* out) {
  V north = cosLon * sums.north.re - sinLon * sums.north.im;
  V east = cosLon * sums.east.im + sinLon * sums.east.re;
  north = north * unscale + zonalNorth;
  east = east * unscale;
  V down = -sums.down.re * unscale;
  for (int i = 0; i < count; ++i) out[i] = {laneOf(north, i), laneOf(east, i), laneOf(down, i)};
}

/// The sums of orders 1 to the degree of one place into out[m], the
/// orders `width` at a time side by side (SumTerms::group), each the same
/// operations in the same order as orderSums; the steps past the end of a
/// group's last order, and the orders of no whole group, one at a time.
template <int width>
CORVANE_INLINE void groupedOrders(const SumTerms& terms, double t, double ratio,
                                  const double* power, OrderSums::Sums* out) {
  using V = Lanes<width>;
  const int degree = terms.degree();
  const V tt = splat<width>(t);
  for (int j = 0; j < terms.groups(); ++j) {
    const int first = 1 + width * j;
    const double* step = terms.group(j);
    V q1 = load<width>(terms.sectorals() + first), q2{};
    V value = load<width>(power + first) * q1;
    V vg = load<width>(step + 2 * width) * value, vh = load<width>(step + 3 * width) * value,
      ng = load<width>(step + 4 * width) * value, nh = load<width>(step + 5 * width) * value;
    V bg = load<width>(step + 6 * width) * value, bh = load<width>(step + 7 * width) * value;
    const int steps = degree - (first + width - 1);
    for (int k = 1; k <= steps; ++k) {
      step += 8 * width;
      V q = load<width>(step) * tt * q1 - load<width>(step + width) * q2;
      q2 = q1;
      q1 = q;
      value = load<width>(power + first + k) * q;
      vg += load<width>(step + 2 * width) * value;
      vh += load<width>(step + 3 * width) * value;
      ng += load<width>(step + 4 * width) * value;
      nh += load<width>(step + 5 * width) * value;
      bg += load<width>(step + 6 * width) * value;
      bh += load<width>(step + 7 * width) * value;
    }
    for (int i = 0; i < width; ++i) {
      const int m = first + i;
      const SumTerms::Term* term = terms.order(m);
      double a1 = laneOf(q1, i), a2 = laneOf(q2, i);
      double g = laneOf(vg, i), h = laneOf(vh, i), gn = laneOf(ng, i), hn = laneOf(nh, i);
      double gb = laneOf(bg, i), hb = laneOf(bh, i);
      for (int k = steps + 1; k <= degree - m; ++k) {
        const SumTerms::Term& c = term[k];
        const double q = c.alpha[0] * t * a1 - c.beta[0] * a2;
        a2 = a1;
        a1 = q;
        const double v = power[m + k] * q;
        g += c.value[0] * v;
        h += c.value[1] * v;
        gn += c.degree[0] * v;
        hn += c.degree[1] * v;
        gb += c.back[0] * v;
        hb += c.back[1] * v;
      }
      const double order = m;
      out[m] = {
          t * gn - ratio * gb, -(t * hn - ratio * hb), order * g, -(order * h), gn + g, -(hn + h)};
    }
  }
  for (int m = 1 + width * terms.groups(); m <= degree; ++m) {
    Order<double> o;
    orderSums<1>(terms, nullptr, m, t, ratio, power, o, nullptr);
    out[m] = {o.north.re, o.north.im, o.east.re, o.east.im, o.down.re, o.down.im};
  }
}

/// The sums of an order of a circle, the same in every lane.
template <int lanes>
CORVANE_INLINE Order<Lanes<lanes>> storedOrder(const OrderSums::Sums& o) {
  return {{splat<lanes>(o.northRe), splat<lanes>(o.northIm)},
          {splat<lanes>(o.eastRe), splat<lanes>(o.eastIm)},
          {splat<lanes>(o.downRe), splat<lanes>(o.downIm)}};
}

template <int lanes>
CORVANE_INLINE void storedAt(const OrderSums::Sums* stored, int degree, double u, double zonalNorth,
                             const double* cosLon, const double* sinLon, int count,
                             SphericalVector* out) {
  using V = Lanes<lanes>;
  V c = splat<lanes>(1), s{};
  for (int i = 0; i < count; ++i) {
    setLane(c, i, cosLon[i]);
    setLane(s, i, sinLon[i]);
  }
  const V uu = splat<lanes>(u);
  const Complex<V> w = {uu * c, uu * s};
  Horner<V> horner(w);
  for (int j = degree | 1; j > 0; j -= 2)
    horner.step(j <= degree ? storedOrder<lanes>(stored[static_cast<size_t>(j)]) : Order<V>{},
                storedOrder<lanes>(stored[static_cast<size_t>(j - 1)]));
  finish(horner.total(w), c, s, splat<lanes>(zonalNorth), count, out);
}

}  // namespace

#if defined(__x86_64__)
bool wideRegisters() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}
#else
bool wideRegisters() { return false; }
#endif

namespace {

#if defined(__x86_64__)
// Four lanes in the 256-bit registers of AVX2 where the processor has
// them: the same operations, twice as many at a time (no fused
// multiply-add: the build does not contract).
[[gnu::target("avx2")]] void sumsAtWide(const SumTerms& field, const SumTerms& change,
                                        std::span<const CirclePlace> places, const double* cosLon,
                                        const double* sinLon, const double* power,
                                        SphericalVector* fieldOut, SphericalVector* changeOut) {
  sumsAtLanes<4>(field, change, places, cosLon, sinLon, power, fieldOut, changeOut);
}

[[gnu::target("avx2")]] void groupedOrdersWide(const SumTerms& terms, double t, double ratio,
                                               const double* power, OrderSums::Sums* out) {
  groupedOrders<4>(terms, t, ratio, power, out);
}

[[gnu::target("avx2")]] void storedAtWide(const OrderSums::Sums* stored, int degree, double u,
                                          double zonalNorth, const double* cosLon,
                                          const double* sinLon, int count, SphericalVector* out) {
  storedAt<4>(stored, degree, u, zonalNorth, cosLon, sinLon, count, out);
}
#else
void groupedOrdersWide(const SumTerms&, double, double, const double*, OrderSums::Sums*) {}
void sumsAtWide(const SumTerms&, const SumTerms&, std::span<const CirclePlace>, const double*,
                const double*, const double*, SphericalVector*, SphericalVector*) {}
void storedAtWide(const OrderSums::Sums*, int, double, double, const double*, const double*, int,
                  SphericalVector*) {}
#endif

/// The sums of every order of one place, as a circle keeps them.
void formSums(const SumTerms& terms, const CirclePlace& place, const double* power,
              OrderSums::Sums* out, double& zonalNorth) {
  Order<double> o;
  zonalSums<1>(terms, nullptr, place.t, place.u, power, o, zonalNorth, nullptr, nullptr);
  out[0] = {o.north.re, o.north.im, o.east.re, o.east.im, o.down.re, o.down.im};
  if (terms.groupWidth() == 4) {
    groupedOrdersWide(terms, place.t, place.ratio, power, out);
  } else {
    groupedOrders<2>(terms, place.t, place.ratio, power, out);
  }
}

/// One place's field of one set: its sums formed in `room` (of degree + 1),
/// then the sum over orders.
void oneAt(const SumTerms& terms, const CirclePlace& place, double cosLon, double sinLon,
           const double* power, OrderSums::Sums* room, SphericalVector* out) {
  double zonalNorth = 0;
  formSums(terms, place, power, room, zonalNorth);
  storedAt<1>(room, terms.degree(), place.u, zonalNorth, &cosLon, &sinLon, 1, out);
}

}  // namespace

LegendreFactors::LegendreFactors(int degree)
    : degree_(degree),
      alpha_(GaussSet::size(degree), 0.0),
      beta_(GaussSet::size(degree), 0.0),
      root_(GaussSet::size(degree), 0.0),
      sectoral_(static_cast<size_t>(degree) + 1, scale) {
  for (int m = 2; m <= degree; ++m)
    sectoral_[m] = sectoral_[m - 1] * std::sqrt((2.0 * m - 1) / (2.0 * m));
  for (int m = 0; m <= degree; ++m) {
    for (int n = m + 1; n <= degree; ++n) {
      size_t k = GaussSet::index(degree, n, m);
      root_[k] = std::sqrt(double(n) * n - double(m) * m);
      alpha_[k] = (2.0 * n - 1) / root_[k];
      beta_[k] = std::sqrt(double(n - 1) * (n - 1) - double(m) * m) / root_[k];
    }
  }
}

SumTerms::SumTerms(const GaussSet& set, int degree, const LegendreFactors& factors)
    : degree_(degree),
      terms_(GaussSet::size(degree)),
      sectoral_(factors.sectoral().begin(), factors.sectoral().begin() + degree + 1) {
  for (int m = 0; m <= degree; ++m) {
    for (int n = m; n <= degree; ++n) {
      Term& term = terms_[GaussSet::index(degree, n, m)];
      const size_t k = GaussSet::index(factors.degree(), n, m);
      term.alpha = Pair{factors.alpha()[k], factors.alpha()[k]};
      term.beta = Pair{factors.beta()[k], factors.beta()[k]};
      term.value = Pair{set.gOf(n, m), set.hOf(n, m)};
      term.degree = n * term.value;
      if (n < degree)
        term.back = factors.root()[k + 1] * Pair{set.gOf(n + 1, m), set.hOf(n + 1, m)};
    }
  }
  groupWidth_ = wideRegisters() ? 4 : 2;
  const int w = groupWidth_;
  for (int first = 1; first + w - 1 <= degree; first += w) {
    groupStarts_.push_back(grouped_.size());
    for (int k = 0; first + w - 1 + k <= degree; ++k) {
      const size_t step = grouped_.size();
      grouped_.resize(step + 8 * static_cast<size_t>(w));
      for (int i = 0; i < w; ++i) {
        const Term& t = order(first + i)[k];
        const double rows[8] = {t.alpha[0],  t.beta[0],   t.value[0], t.value[1],
                                t.degree[0], t.degree[1], t.back[0],  t.back[1]};
        for (int row = 0; row < 8; ++row)
          grouped_[step + static_cast<size_t>(row * w + i)] = rows[row];
      }
    }
  }
}

void powersOf(std::span<const CirclePlace> places, int degree, std::span<double> power) {
  const size_t lanes = places.size();
  for (size_t i = 0; i < lanes; ++i) {
    double p = places[i].ratio * places[i].ratio;
    for (int n = 0; n <= degree; ++n) {
      power[static_cast<size_t>(n) * lanes + i] = p;
      p *= places[i].ratio;
    }
  }
}

void sumsAt(const SumTerms& field, const SumTerms& change, std::span<const CirclePlace> places,
            const double* cosLon, const double* sinLon, std::span<const double> power,
            SphericalVector* fieldOut, SphericalVector* changeOut) {
  const double* p = power.data();
  switch (places.size()) {
    case 1: {
      // Room on the stack up to degree 255; a larger model allocates
      // once for its O(degree^2) point.
      std::array<OrderSums::Sums, 256> local;
      std::vector<OrderSums::Sums> large;
      const size_t orders = static_cast<size_t>(std::max(field.degree(), change.degree())) + 1;
      if (orders > local.size()) large.resize(orders);
      OrderSums::Sums* room = orders > local.size() ? large.data() : local.data();
      oneAt(field, places[0], cosLon[0], sinLon[0], p, room, fieldOut);
      oneAt(change, places[0], cosLon[0], sinLon[0], p, room, changeOut);
      return;
    }
    case 2:
      return sumsAtLanes<2>(field, change, places, cosLon, sinLon, p, fieldOut, changeOut);
    default:
      if (wideRegisters())
        return sumsAtWide(field, change, places, cosLon, sinLon, p, fieldOut, changeOut);
      return sumsAtLanes<4>(field, change, places, cosLon, sinLon, p, fieldOut, changeOut);
  }
}

OrderSums::OrderSums(const SumTerms& terms, const CirclePlace& place)
    : sums_(static_cast<size_t>(terms.degree()) + 1), u_(place.u) {
  std::vector<double> power(sums_.size());
  powersOf({&place, 1}, terms.degree(), power);
  formSums(terms, place, power.data(), sums_.data(), zonalNorth_);
}

SphericalVector OrderSums::at(double cosLon, double sinLon) const {
  SphericalVector v;
  storedAt<1>(sums_.data(), degree(), u_, zonalNorth_, &cosLon, &sinLon, 1, &v);
  return v;
}

void OrderSums::at(const double* cosLon, const double* sinLon, int count,
                   SphericalVector* out) const {
  if (count <= 1)
    return storedAt<1>(sums_.data(), degree(), u_, zonalNorth_, cosLon, sinLon, count, out);
  if (count <= 2)
    return storedAt<2>(sums_.data(), degree(), u_, zonalNorth_, cosLon, sinLon, count, out);
  if (wideRegisters())
    return storedAtWide(sums_.data(), degree(), u_, zonalNorth_, cosLon, sinLon, count, out);
  storedAt<4>(sums_.data(), degree(), u_, zonalNorth_, cosLon, sinLon, count, out);
}

}  // namespace corvane::engine::published
