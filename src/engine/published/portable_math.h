#pragma once

/// The sine, cosine, arc tangent and hypotenuse of a published model's
/// evaluation, made of + - * / and sqrt alone. IEEE 754 rounds those
/// exactly, so the values of a published model are the same bits on every
/// system: the C libraries' sin, cos, atan2 and hypot differ in the last
/// bit from one library to another (the WebAssembly build's from glibc's
/// in some percent of their arguments). Each is within a few units in the
/// last place of the true value, far below what the models can tell.

#include <array>
#include <cmath>
#include <cstddef>

namespace corvane::engine::published::portable {

namespace detail {

constexpr double pi = 3.141592653589793;
constexpr double halfPi = 1.5707963267948966;
constexpr double quarterPi = 0.7853981633974483;
constexpr double tanEighthPi = 0.41421356237309503;

/// The coefficients of a series, from the term of degree `first` on in
/// steps of two, largest degree last: (-1)^k / n! (or / n for the arc
/// tangent), each rounded once.
template <int first, int count, bool factorial>
constexpr std::array<double, count> seriesTerms() {
  std::array<double, count> terms{};
  for (int i = 0; i < count; ++i) {
    int n = first + 2 * i;
    double divisor = n;
    if (factorial) {
      divisor = 1;
      for (int k = 2; k <= n; ++k) divisor *= k;  // exact up to 18!
    }
    terms[static_cast<std::size_t>(i)] = (i % 2 == 0 ? -1 : 1) / divisor;
  }
  return terms;
}

constexpr auto sinTerms = seriesTerms<3, 8, true>();     // r^3 to r^17
constexpr auto cosTerms = seriesTerms<4, 8, true>();     // r^4 to r^18, the first negated
constexpr auto atanTerms = seriesTerms<3, 13, false>();  // u^3 to u^27

/// sum of terms[i] x^(2 i + 2), by Horner's rule from the last.
template <std::size_t count>
double evenSeries(const std::array<double, count>& terms, double x2) {
  double sum = 0;
  for (std::size_t i = count; i-- > 0;) sum = x2 * (terms[i] + sum);
  return sum;
}

/// The arc tangent of 0 <= t <= 1: above tan(pi/8) taken as pi/4 plus the
/// arc tangent of (t - 1) / (t + 1), then halved once more by
/// atan(u) = 2 atan(u / (1 + sqrt(1 + u^2))), so that |u| < 0.2 and the
/// series to u^27 leaves less than 1e-20.
inline double atanUnit(double t) {
  double base = 0;
  if (t > tanEighthPi) {
    base = quarterPi;
    t = (t - 1) / (t + 1);
  }
  double u = t / (1 + std::sqrt(1 + t * t));
  return base + 2 * (u + u * evenSeries(atanTerms, u * u));
}

}  // namespace detail

/// sin(r) for |r| <= pi/4 (the caller reduces the angle): the series to
/// r^17, whose next term is below 1e-19.
inline double sinQuarter(double r) { return r + r * detail::evenSeries(detail::sinTerms, r * r); }

/// cos(r) for |r| <= pi/4: the series to r^18.
inline double cosQuarter(double r) {
  double r2 = r * r;
  return (1 - 0.5 * r2) - r2 * detail::evenSeries(detail::cosTerms, r2);
}

/// atan2(y, x) in (-pi, pi], with the C library's signs of zero and its
/// values at infinities.
inline double atan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  double ax = std::fabs(x), ay = std::fabs(y);
  double angle;
  if (std::isinf(ax) && std::isinf(ay)) {
    angle = detail::quarterPi;
  } else if (ay > ax) {
    angle = detail::halfPi - detail::atanUnit(ax / ay);
  } else if (ax == 0) {
    angle = 0;
  } else {
    angle = detail::atanUnit(ay / ax);
  }
  if (std::signbit(x)) angle = detail::pi - angle;
  return std::copysign(angle, y);
}

/// sqrt(x^2 + y^2), for values whose squares neither overflow nor
/// underflow (kilometres about the Earth).
inline double hypot(double x, double y) { return std::sqrt(x * x + y * y); }

}  // namespace corvane::engine::published::portable
