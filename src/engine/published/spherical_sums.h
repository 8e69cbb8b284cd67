#pragma once

/// The synthesis of a field from Schmidt semi-normalised Gauss coefficients
/// at any degree, in double precision, split where points share work:
/// - SumTerms: a coefficient set laid out for the sums, once per model;
/// - OrderSums: on one circle (one geocentric latitude and radius) the sums
///   over degrees for every order, formed once: O(degree^2);
/// - OrderSums::at: the field at one longitude of the circle, the sum over
///   orders only: O(degree);
/// - sumsAt: the field at several places at once, one place a lane of the
///   compiler's vector extensions (SIMD registers: SSE2 or AVX2 natively,
///   SIMD128 in the WebAssembly build), each lane the same operations in
///   the same order as one place alone, so that any lane count gives the
///   same bits; one place (and a circle) has its orders in the lanes.
/// The Legendre functions are carried divided by sin^m(colatitude) (a
/// polynomial in cos(colatitude), finite at the poles), and the sum over
/// orders is a Horner scheme in sin(colatitude) times e^(i longitude), so
/// that nothing is divided by sin(colatitude): the field at a pole is
/// exact and continuous. A power-of-two scale (exact) keeps the largest of
/// those polynomials within range up to degrees in the thousands.

#include <span>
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

/// One coefficient set to `degree` (the highest it holds that is not
/// zero), with the recursion's factors beside its coefficients: a sum over
/// the degrees of an order reads one record a degree, in order.
class SumTerms {
 public:
  /// Two numbers side by side in one register.
  using Pair = double __attribute__((vector_size(16)));
  /// Of degree n and order m, at GaussSet::index(degree, n, m): the
  /// factors twice, one for each of two places; each coefficient of g
  /// beside that of h, which take the same Q(n).
  struct Term {
    Pair alpha{}, beta{};  // of Q(n) from Q(n-1) and Q(n-2)
    Pair value{};          // g, h
    Pair degree{};         // n g, n h
    /// sqrt((n+1)^2 - m^2) g(n+1,m) and the same of h: the term of Q(n)
    /// in the derivative in colatitude of the next degree.
    Pair back{};
  };

  SumTerms() = default;
  SumTerms(const GaussSet& set, int degree, const LegendreFactors& factors);
  int degree() const { return degree_; }
  const Term* order(int m) const { return terms_.data() + GaussSet::index(degree_, m, m); }
  double sectoral(int m) const { return sectoral_[static_cast<size_t>(m)]; }
  const double* sectorals() const { return sectoral_.data(); }

  /// The same terms for one place, orders side by side: orders 1 + w j to
  /// w (j + 1), w = groupWidth(), make group j (while they are at most
  /// the degree); step k of it holds the terms of degree m + k of each
  /// order m, for the steps all its orders have (to the degree of its
  /// last), as eight rows of w numbers: alpha, beta, g, h, n g, n h and
  /// the two of the next degree's derivative.
  int groupWidth() const { return groupWidth_; }
  int groups() const { return static_cast<int>(groupStarts_.size()); }
  const double* group(int j) const {
    return grouped_.data() + groupStarts_[static_cast<size_t>(j)];
  }

 private:
  int degree_ = 0;
  std::vector<Term> terms_;
  std::vector<double> sectoral_;
  int groupWidth_ = 2;
  std::vector<double> grouped_;
  std::vector<size_t> groupStarts_;
};

/// The lane counts sumsAt and OrderSums::at are made for.
constexpr int laneCounts[] = {1, 2, 4};
constexpr int mostLanes = 4;

/// (a/r)^(n+2) for n = 0 to degree at `lanes` places, place after place
/// within each degree: power[n * lanes + lane], as sumsAt takes them.
void powersOf(std::span<const CirclePlace> places, int degree, std::span<double> power);

/// Whether four lanes run in registers of four doubles (AVX2 on x86-64).
bool wideRegisters();

/// fieldOut[lane] and changeOut[lane]: the field of `field` and of
/// `change` at places[lane], at the longitude whose cosine and sine are
/// cosLon[lane] and sinLon[lane], for lanes (1, 2 or 4) places at once;
/// one place alone takes its orders side by side instead (SumTerms::group,
/// as a circle does). `power` from powersOf for the same places, to at
/// least the degree of either set.
void sumsAt(const SumTerms& field, const SumTerms& change, std::span<const CirclePlace> places,
            const double* cosLon, const double* sinLon, std::span<const double> power,
            SphericalVector* fieldOut, SphericalVector* changeOut);

/// The sums over degrees of one coefficient set on one circle.
class OrderSums {
 public:
  OrderSums() = default;
  OrderSums(const SumTerms& terms, const CirclePlace& place);
  /// The field at the longitude whose cosine and sine are given.
  SphericalVector at(double cosLon, double sinLon) const;
  /// out[i]: at(cosLon[i], sinLon[i]) for count (at most mostLanes)
  /// longitudes, side by side in lanes; the same bits.
  void at(const double* cosLon, const double* sinLon, int count, SphericalVector* out) const;

  /// Per order m, complex sums c = sum(g ...) - i sum(h ...) of the three
  /// components, each to be multiplied by sin^(m-1) (north, east) or sin^m
  /// (down) of the colatitude and by e^(i m longitude).
  struct Sums {
    double northRe, northIm, eastRe, eastIm, downRe, downIm;
  };

 private:
  int degree() const { return static_cast<int>(sums_.size()) - 1; }
  std::vector<Sums> sums_;
  double zonalNorth_ = 0;  // the north component of order 0
  double u_ = 1;
};

}  // namespace corvane::engine::published
