#include "engine/published/spherical_sums.h"

#include <cmath>

namespace corvane::engine::published {

namespace {

/// Multiplying by a power of two is exact, so the scaled sums round as the
/// unscaled ones would.
constexpr double scale = 0x1p-900;
constexpr double unscale = 0x1p900;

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

// With P = u^m Q (u the sine and t the cosine of the colatitude), the
// derivative in colatitude is u^(m-1) (n t Q(n) - sqrt(n^2 - m^2) Q(n-1)),
// so that for m >= 1 the north component needs no derivative of Q, only
// sums the other components form anyway: n Q = (n + 1) Q - Q. Order 0,
// whose factor would be 1/u, takes the derivative dQ/dt instead:
// -u^2 dQ/dt / u.
OrderSums::OrderSums(const GaussSet& set, int degree, const LegendreFactors& factors,
                     const CirclePlace& place)
    : sums_(static_cast<size_t>(degree) + 3, Sums{}), u_(place.u) {
  // (a/r)^(n+2) and (n+1) (a/r)^(n+2).
  std::vector<double> power(static_cast<size_t>(degree) + 1), radial(power.size());
  double p = place.ratio * place.ratio;
  for (int n = 0; n <= degree; ++n) {
    power[n] = p;
    radial[n] = (n + 1) * p;
    p *= place.ratio;
  }
  const double t = place.t;
  const double* alpha = factors.alpha().data();
  const double* beta = factors.beta().data();
  const double* root = factors.root().data();
  {
    const double* g = set.g.data();
    double q1 = factors.sectoral()[0], q2 = 0, d1 = 0, d2 = 0, slope = 0, down = 0;
    for (int n = 1; n <= degree; ++n) {
      double a = alpha[n], b = beta[n];
      double q = a * t * q1 - b * q2;
      double d = a * (q1 + t * d1) - b * d2;
      q2 = q1;
      q1 = q;
      d2 = d1;
      d1 = d;
      slope += g[n] * power[n] * d;
      down += g[n] * radial[n] * q;
    }
    zonalNorth_ = -u_ * slope * unscale;
    sums_[0] = {Pair{0, 0}, Pair{0, 0}, Pair{down, 0}};
  }
  for (int m = 1; m <= degree; ++m) {
    size_t first = GaussSet::index(set.degree, m, m),
           column = GaussSet::index(factors.degree(), m, m);
    const double* g = set.g.data() + first;
    const double* h = set.h.data() + first;
    double q1 = factors.sectoral()[m], q2 = 0;
    double value = power[m] * q1;
    double vg = g[0] * value, vh = h[0] * value;
    double rg = g[0] * radial[m] * q1, rh = h[0] * radial[m] * q1;
    // sum of sqrt(n^2 - m^2) (a/r)^(n+1) Q(n-1): one power of a/r short.
    double bg = 0, bh = 0;
    for (int n = m + 1; n <= degree; ++n) {
      size_t k = static_cast<size_t>(n - m);
      double q = alpha[column + k] * t * q1 - beta[column + k] * q2;
      double back = root[column + k] * value;
      q2 = q1;
      q1 = q;
      value = power[n] * q;
      double r = radial[n] * q;
      vg += g[k] * value;
      vh += h[k] * value;
      rg += g[k] * r;
      rh += h[k] * r;
      bg += g[k] * back;
      bh += h[k] * back;
    }
    double north = t * (rg - vg) - bg * place.ratio, northH = t * (rh - vh) - bh * place.ratio;
    sums_[m] = {Pair{north, -northH}, Pair{m * vg, -m * vh}, Pair{rg, -rh}};
  }
}

namespace {

using Pair = double __attribute__((vector_size(16)));

/// acc * w + c for complex numbers held as {re, im}, with turned = i w.
Pair multiplyAdd(Pair acc, Pair w, Pair turned, Pair c) { return acc[0] * w + acc[1] * turned + c; }

}  // namespace

SphericalVector OrderSums::at(double cosLon, double sinLon) const {
  // Polynomials in w = u e^(i lon): north and east summed over m >= 1 times
  // w^(m-1), down over m >= 0 times w^m. Each as two Horner sums in w^2,
  // of its odd and its even powers, so that six short chains of
  // multiply-adds run side by side; the orders above the degree are 0.
  const Pair w = {u_ * cosLon, u_ * sinLon}, wTurned = {-w[1], w[0]};
  const Pair z = {w[0] * w[0] - w[1] * w[1], 2 * w[0] * w[1]}, zTurned = {-z[1], z[0]};
  Pair northOdd{}, northEven{}, eastOdd{}, eastEven{}, downOdd{}, downEven{};
  const Sums* s = sums_.data();
  for (long j = static_cast<long>(sums_.size() - 3) | 1; j > 0; j -= 2) {
    downOdd = multiplyAdd(downOdd, z, zTurned, s[j].down);
    downEven = multiplyAdd(downEven, z, zTurned, s[j - 1].down);
    northOdd = multiplyAdd(northOdd, z, zTurned, s[j + 1].north);
    northEven = multiplyAdd(northEven, z, zTurned, s[j].north);
    eastOdd = multiplyAdd(eastOdd, z, zTurned, s[j + 1].east);
    eastEven = multiplyAdd(eastEven, z, zTurned, s[j].east);
  }
  Pair north = multiplyAdd(northOdd, w, wTurned, northEven);
  Pair east = multiplyAdd(eastOdd, w, wTurned, eastEven);
  Pair down = multiplyAdd(downOdd, w, wTurned, downEven);
  // Times e^(i lon): the real part of the north sum, the imaginary part of
  // the east one.
  double n = cosLon * north[0] - sinLon * north[1], e = cosLon * east[1] + sinLon * east[0];
  return {n * unscale + zonalNorth_, e * unscale, -down[0] * unscale};
}

}  // namespace corvane::engine::published
