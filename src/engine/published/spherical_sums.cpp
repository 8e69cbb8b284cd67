#include "engine/published/spherical_sums.h"

#include <cmath>
#include <cstring>

// Vectors wider than a register pass only between inlined functions, so
// the ABI they would have across a call does not matter.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace corvane::published {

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

/// A factor stored twice, for each lane.
template <int lanes>
CORVANE_INLINE Lanes<lanes> factor(Pair twice) {
  if constexpr (lanes == 1) {
    return twice[0];
  } else if constexpr (lanes == 2) {
    return twice;
  } else {
    return __builtin_shufflevector(twice, twice, 0, 1, 0, 1);
  }
}

/// orderSums for four lanes and more, as registers of four doubles take
/// them: each sum in lanes, the coefficients of g and h apart; the same
/// operations of each place in the same order.
template <int lanes>
CORVANE_INLINE Order<Lanes<lanes>> wideOrderSums(const SumTerms& terms, int m, Lanes<lanes> t,
                                                 Lanes<lanes> ratio, const double* power) {
  using V = Lanes<lanes>;
  const SumTerms::Term* term = terms.order(m);
  const double* p = power + static_cast<size_t>(m) * lanes;
  V q1 = splat<lanes>(terms.sectoral(m)), q2{};
  V value = load<lanes>(p) * q1;
  V vg = term[0].value[0] * value, vh = term[0].value[1] * value;
  V ng = term[0].degree[0] * value, nh = term[0].degree[1] * value;
  V bg = term[0].back[0] * value, bh = term[0].back[1] * value;
  const int count = terms.degree() - m;
  for (int k = 1; k <= count; ++k) {
    const SumTerms::Term& c = term[k];
    V q = c.alpha[0] * t * q1 - c.beta[0] * q2;
    q2 = q1;
    q1 = q;
    value = load<lanes>(p + static_cast<size_t>(k) * lanes) * q;
    vg += c.value[0] * value;
    vh += c.value[1] * value;
    ng += c.degree[0] * value;
    nh += c.degree[1] * value;
    bg += c.back[0] * value;
    bh += c.back[1] * value;
  }
  const double order = m;
  return {{t * ng - ratio * bg, -(t * nh - ratio * bh)},
          {order * vg, -(order * vh)},
          {ng + vg, -(nh + vh)}};
}

// With P = u^m Q (u the sine and t the cosine of the colatitude), the
// derivative in colatitude is u^(m-1) (n t Q(n) - sqrt(n^2 - m^2) Q(n-1)),
// so that for m >= 1 the north component needs no derivative of Q, only
// sums of Q: those of n g and of sqrt((n+1)^2 - m^2) g(n+1), the terms of
// the next degree, against each Q(n). Down is the sum of (n + 1) g. The
// recursion runs in lanes, one place each; the sums of g and h of a place
// side by side in a Pair.
template <int lanes>
CORVANE_INLINE Order<Lanes<lanes>> orderSums(const SumTerms& terms, int m, Lanes<lanes> t,
                                             Lanes<lanes> ratio, const double* power) {
  using V = Lanes<lanes>;
  if constexpr (lanes > 2) return wideOrderSums<lanes>(terms, m, t, ratio, power);
  const SumTerms::Term* term = terms.order(m);
  const double* p = power + static_cast<size_t>(m) * lanes;
  V q1 = splat<lanes>(terms.sectoral(m)), q2{};
  V value = load<lanes>(p) * q1;
  Pair v[lanes], n[lanes], b[lanes];
  for (int i = 0; i < lanes; ++i) {
    const Pair x = {laneOf(value, i), laneOf(value, i)};
    v[i] = term[0].value * x;
    n[i] = term[0].degree * x;
    b[i] = term[0].back * x;
  }
  const int count = terms.degree() - m;
  for (int k = 1; k <= count; ++k) {
    const SumTerms::Term& c = term[k];
    V q = factor<lanes>(c.alpha) * t * q1 - factor<lanes>(c.beta) * q2;
    q2 = q1;
    q1 = q;
    value = load<lanes>(p + static_cast<size_t>(k) * lanes) * q;
    for (int i = 0; i < lanes; ++i) {
      const Pair x = {laneOf(value, i), laneOf(value, i)};
      v[i] += c.value * x;
      n[i] += c.degree * x;
      b[i] += c.back * x;
    }
  }
  // (a/r)^(n+2) against the derivative's (a/r)^(n+1): one ratio more.
  // Each sum of g less i times that of h.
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

/// Order 0, whose north factor would be 1/u, takes the derivative dQ/dt
/// instead: north = -u^2 dQ/dt / u, formed apart (`zonalNorth`, unscaled).
template <int lanes>
CORVANE_INLINE Order<Lanes<lanes>> zonalSums(const SumTerms& terms, Lanes<lanes> t, Lanes<lanes> u,
                                             const double* power, Lanes<lanes>& zonalNorth) {
  using V = Lanes<lanes>;
  const SumTerms::Term* term = terms.order(0);
  V q1 = splat<lanes>(terms.sectoral(0)), q2{}, d1{}, d2{};
  V vg{}, ng{}, slope{};
  for (int n = 1; n <= terms.degree(); ++n) {
    const SumTerms::Term& c = term[n];
    const V alpha = factor<lanes>(c.alpha), beta = factor<lanes>(c.beta);
    V q = alpha * t * q1 - beta * q2;
    V d = alpha * (q1 + t * d1) - beta * d2;
    q2 = q1;
    q1 = q;
    d2 = d1;
    d1 = d;
    V p = load<lanes>(power + static_cast<size_t>(n) * lanes);
    V value = p * q;
    vg += c.value[0] * value;
    ng += c.degree[0] * value;
    slope += c.value[0] * (p * d);
  }
  zonalNorth = -u * slope * unscale;
  return {{}, {}, {ng + vg, V{}}};
}

/// The three sums over orders, polynomials in w = u e^(i lon): north and
/// east summed over m >= 1 times w^(m-1), down over m >= 0 times w^m. Each
/// as two Horner sums in w^2, of its odd and its even powers, so that six
/// short chains of multiply-adds run side by side. orderOf(m) gives the
/// sums of order m, asked from the top order down, each once.
template <class V, class OrderOf>
CORVANE_INLINE Order<V> ordersSummed(int degree, const Complex<V>& w, OrderOf orderOf) {
  const Complex<V> z = {w.re * w.re - w.im * w.im, 2.0 * w.re * w.im};
  Complex<V> northOdd, northEven, eastOdd, eastEven, downOdd, downEven;
  Order<V> above{};  // order j + 1; those above the degree are 0
  for (int j = degree | 1; j > 0; j -= 2) {
    const Order<V> odd = j <= degree ? orderOf(j) : Order<V>{};
    const Order<V> even = orderOf(j - 1);
    downOdd = multiplyAdd(downOdd, z, odd.down);
    downEven = multiplyAdd(downEven, z, even.down);
    northOdd = multiplyAdd(northOdd, z, above.north);
    northEven = multiplyAdd(northEven, z, odd.north);
    eastOdd = multiplyAdd(eastOdd, z, above.east);
    eastEven = multiplyAdd(eastEven, z, odd.east);
    above = even;
  }
  return {multiplyAdd(northOdd, w, northEven), multiplyAdd(eastOdd, w, eastEven),
          multiplyAdd(downOdd, w, downEven)};
}

/// Times e^(i lon): the real part of the north sum, the imaginary part of
/// the east one; unscaled, into out[0 .. count).
template <class V>
CORVANE_INLINE void finish(const Order<V>& sums, V cosLon, V sinLon, V zonalNorth, int count,
                           SphericalVector* out) {
  V north = cosLon * sums.north.re - sinLon * sums.north.im;
  V east = cosLon * sums.east.im + sinLon * sums.east.re;
  north = north * unscale + zonalNorth;
  east = east * unscale;
  V down = -sums.down.re * unscale;
  for (int i = 0; i < count; ++i) out[i] = {laneOf(north, i), laneOf(east, i), laneOf(down, i)};
}

template <int lanes>
CORVANE_INLINE void sumsAtLanes(const SumTerms& terms, std::span<const CirclePlace> places,
                                const double* cosLon, const double* sinLon, const double* power,
                                SphericalVector* out) {
  using V = Lanes<lanes>;
  V t, u, ratio;
  for (int i = 0; i < lanes; ++i) {
    setLane(t, i, places[i].t);
    setLane(u, i, places[i].u);
    setLane(ratio, i, places[i].ratio);
  }
  const V c = load<lanes>(cosLon), s = load<lanes>(sinLon);
  V zonalNorth{};
  Order<V> sums = ordersSummed<V>(terms.degree(), {u * c, u * s}, [&](int m) {
    return m == 0 ? zonalSums<lanes>(terms, t, u, power, zonalNorth)
                  : orderSums<lanes>(terms, m, t, ratio, power);
  });
  finish(sums, c, s, zonalNorth, lanes, out);
}

template <int lanes>
void storedAt(const std::vector<OrderSums::Sums>& stored, double u, double zonalNorth,
              const double* cosLon, const double* sinLon, int count, SphericalVector* out) {
  using V = Lanes<lanes>;
  V c = splat<lanes>(1), s{};
  for (int i = 0; i < count; ++i) {
    setLane(c, i, cosLon[i]);
    setLane(s, i, sinLon[i]);
  }
  const V uu = splat<lanes>(u);
  Order<V> sums = ordersSummed<V>(static_cast<int>(stored.size()) - 1, {uu * c, uu * s},
                                  [&](int m) -> Order<V> {
                                    const OrderSums::Sums& o = stored[static_cast<size_t>(m)];
                                    return {{splat<lanes>(o.northRe), splat<lanes>(o.northIm)},
                                            {splat<lanes>(o.eastRe), splat<lanes>(o.eastIm)},
                                            {splat<lanes>(o.downRe), splat<lanes>(o.downIm)}};
                                  });
  finish(sums, c, s, splat<lanes>(zonalNorth), count, out);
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
/// Four lanes in the 256-bit registers of AVX2 where the processor has
/// them: the same operations, twice as many at a time (no fused
/// multiply-add: the build does not contract).
[[gnu::target("avx2")]] void sumsAtWide(const SumTerms& terms, std::span<const CirclePlace> places,
                                        const double* cosLon, const double* sinLon,
                                        const double* power, SphericalVector* out) {
  sumsAtLanes<4>(terms, places, cosLon, sinLon, power, out);
}
#else
void sumsAtWide(const SumTerms&, std::span<const CirclePlace>, const double*, const double*,
                const double*, SphericalVector*) {}
#endif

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

void sumsAt(const SumTerms& terms, std::span<const CirclePlace> places, const double* cosLon,
            const double* sinLon, std::span<const double> power, SphericalVector* out) {
  switch (places.size()) {
    case 1:
      return sumsAtLanes<1>(terms, places, cosLon, sinLon, power.data(), out);
    case 2:
      return sumsAtLanes<2>(terms, places, cosLon, sinLon, power.data(), out);
    default:
      if (wideRegisters()) return sumsAtWide(terms, places, cosLon, sinLon, power.data(), out);
      return sumsAtLanes<4>(terms, places, cosLon, sinLon, power.data(), out);
  }
}

OrderSums::OrderSums(const SumTerms& terms, const CirclePlace& place)
    : sums_(static_cast<size_t>(terms.degree()) + 1), u_(place.u) {
  std::vector<double> power(sums_.size());
  powersOf({&place, 1}, terms.degree(), power);
  using V = Lanes<1>;
  const V t = splat<1>(place.t), u = splat<1>(place.u), ratio = splat<1>(place.ratio);
  V zonalNorth{};
  for (int m = 0; m <= terms.degree(); ++m) {
    Order<V> o = m == 0 ? zonalSums<1>(terms, t, u, power.data(), zonalNorth)
                        : orderSums<1>(terms, m, t, ratio, power.data());
    sums_[static_cast<size_t>(m)] = {o.north.re, o.north.im, o.east.re,
                                     o.east.im,  o.down.re,  o.down.im};
  }
  zonalNorth_ = zonalNorth;
}

SphericalVector OrderSums::at(double cosLon, double sinLon) const {
  SphericalVector v;
  storedAt<1>(sums_, u_, zonalNorth_, &cosLon, &sinLon, 1, &v);
  return v;
}

void OrderSums::at(const double* cosLon, const double* sinLon, int count,
                   SphericalVector* out) const {
  if (count <= 1) return storedAt<1>(sums_, u_, zonalNorth_, cosLon, sinLon, count, out);
  if (count <= 2) return storedAt<2>(sums_, u_, zonalNorth_, cosLon, sinLon, count, out);
  storedAt<4>(sums_, u_, zonalNorth_, cosLon, sinLon, count, out);
}

}  // namespace corvane::published
