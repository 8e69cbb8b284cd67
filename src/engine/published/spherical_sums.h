#pragma once

/// The synthesis of a field from Schmidt semi-normalised Gauss coefficients
/// at any degree, in double precision, split where points share work:
/// - OrderSums: on one circle (one geocentric latitude and radius) the sums
///   over degrees for every order, formed once: O(degree^2);
/// - OrderSums::at: the field at one longitude of the circle, the sum over
///   orders only: O(degree).
/// The Legendre functions are carried divided by sin^m(colatitude) (a
/// polynomial in cos(colatitude), finite at the poles), and the sum over
/// orders is a Horner scheme in sin(colatitude) times e^(i longitude), so
/// that nothing is divided by sin(colatitude): the field at a pole is
/// exact and continuous. A power-of-two scale (exact) keeps the largest of
/// those polynomials within range up to degrees in the thousands.

#include <vector>

#include "engine/published/published_table.h"

namespace corvane::engine::published {

/// The field in the geocentric frame of the circle: north (along the
/// meridian), east, and down (towards the centre), nT or nT per year.
struct SphericalVector {
  double north = 0;
  double east = 0;
  double down = 0;
};

/// The factors of the recursion in degree of the functions of each order,
/// for degrees up to `degree`, computed once per model.
class LegendreFactors {
 public:
  explicit LegendreFactors(int degree = 0);
  int degree() const { return degree_; }
  /// Q(n,m) = alpha * t * Q(n-1,m) - beta * Q(n-2,m), at GaussSet::index.
  const std::vector<double>& alpha() const { return alpha_; }
  const std::vector<double>& beta() const { return beta_; }
  /// sqrt(n^2 - m^2), of the derivative in colatitude.
  const std::vector<double>& root() const { return root_; }
  /// The scaled Q(m,m).
  const std::vector<double>& sectoral() const { return sectoral_; }

 private:
  int degree_ = 0;
  std::vector<double> alpha_, beta_, root_, sectoral_;
};

/// Where on the sphere: cos and sin of the colatitude (t = sin of the
/// geocentric latitude, u = its cosine >= 0) and reference radius / radius.
struct CirclePlace {
  double t = 0;
  double u = 1;
  double ratio = 1;
};

/// The sums over degrees of one coefficient set on one circle.
class OrderSums {
 public:
  OrderSums() = default;
  OrderSums(const GaussSet& set, int degree, const LegendreFactors& factors,
            const CirclePlace& place);
  /// The field at the longitude whose cosine and sine are given.
  SphericalVector at(double cosLon, double sinLon) const;

 private:
  // Per order m, complex sums c = sum(g ...) - i sum(h ...) of the three
  // components, each to be multiplied by sin^(m-1) (north, east) or sin^m
  // (down) of the colatitude and by e^(i m longitude).
  // {re, im} pairs, two lanes of one register: the sum over orders is
  // made of complex multiply-adds, and the lanes halve their operations.
  // Two orders above the degree are kept at 0 (see at()).
  using Pair = double __attribute__((vector_size(16)));
  struct Sums {
    Pair north, east, down;
  };
  std::vector<Sums> sums_;
  double zonalNorth_ = 0;  // the north component of order 0
  double u_ = 1;
};

}  // namespace corvane::engine::published
