// The portable functions of the published models against the C library's:
// within a few units in the last place over their ranges, and the same
// signs of zero and values at the edges.

#include "engine/published/portable_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace corvane::engine::published {
namespace {

// Distance of a from b, counted in steps between neighbouring doubles just above |b|, so b must be
// the reference value. For b = 1 a step is 2^-52. Equal values return early, which covers two
// equal infinities, and also makes 0.0 and -0.0 count as no distance.
double ulpsApart(double a, double b) {
  if (a == b) return 0;
  double unit =
      std::nextafter(std::fabs(b), std::numeric_limits<double>::infinity()) - std::fabs(b);
  return std::fabs(a - b) / unit;
}

TEST(PortableMath, SineCosineArcTangentHypotenuseWithinUlps) {
  std::mt19937_64 random(20261224);
  // The quarter functions are tried only from -pi/4 to pi/4.
  std::uniform_real_distribution<double> quarter(-0.7853981633974483, 0.7853981633974483);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_real_distribution<double> power(-6, 6);
  std::uniform_real_distribution<double> km(0, 7000);
  double worst[4] = {};
  for (int i = 0; i < 200000; ++i) {
    double r = quarter(random);
    // A random sign and size times a power of ten from 1e-6 to 1e6 gives steep and flat ratios in
    // all four quadrants, which plain uniform numbers would seldom do.
    double y = unit(random) * std::pow(10, power(random));
    double x = unit(random) * std::pow(10, power(random));
    double a = km(random), b = km(random);
    worst[0] = std::fmax(worst[0], ulpsApart(portable::sinQuarter(r), std::sin(r)));
    worst[1] = std::fmax(worst[1], ulpsApart(portable::cosQuarter(r), std::cos(r)));
    worst[2] = std::fmax(worst[2], ulpsApart(portable::atan2(y, x), std::atan2(y, x)));
    worst[3] = std::fmax(worst[3], ulpsApart(portable::hypot(a, b), std::hypot(a, b)));
  }
  EXPECT_LE(worst[0], 2);
  EXPECT_LE(worst[1], 2);
  EXPECT_LE(worst[2], 6);
  EXPECT_LE(worst[3], 2);
}

TEST(PortableMath, ArcTangentAtZerosInfinitiesAndEachQuadrant) {
  const double inf = std::numeric_limits<double>::infinity();
  const double cases[][2] = {{0.0, 0.0}, {-0.0, 0.0}, {0.0, -0.0}, {-0.0, -0.0}, {1, 0},
                             {-1, 0},    {0, -1},     {-0.0, -1},  {inf, inf},   {-inf, -inf},
                             {1, inf},   {1, -inf},   {-inf, 1},   {3, 4},       {3, -4},
                             {-3, -4},   {-3, 4},     {1e-300, 1}, {1, 1e-300},  {2, 2}};
  for (const auto& c : cases) {
    double want = std::atan2(c[0], c[1]);
    double got = portable::atan2(c[0], c[1]);
    // The sign needs its own check because ulpsApart takes both zeros as equal: atan2(-0.0, 0.0)
    // is -0.0, and a result of 0.0 would pass the distance test.
    EXPECT_EQ(std::signbit(got), std::signbit(want)) << c[0] << " " << c[1];
    EXPECT_LE(ulpsApart(got, want), 2) << c[0] << " " << c[1];
  }
  // NaN equals nothing, itself included, so these cases cannot go through the comparison in the
  // loop.
  EXPECT_TRUE(std::isnan(portable::atan2(std::nan(""), 1)));
  EXPECT_TRUE(std::isnan(portable::atan2(1, std::nan(""))));
}

}  // namespace
}  // namespace corvane::engine::published
