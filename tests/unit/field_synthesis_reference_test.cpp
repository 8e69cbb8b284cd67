// The synthesis against an independent double-precision evaluation of a
// published model (IGRF-14 at 2025.0, degree 13).

#include <gtest/gtest.h>

#include "field/synthesis.h"
#include "support/program_run.h"
#include "support/published_models.h"
#include "support/reference_field.h"

namespace corvane {
namespace {

constexpr int degree = 13;
constexpr field::CoordinateSystem geodetic = field::CoordinateSystem::geodetic;
constexpr field::CoordinateSystem geocentric = field::CoordinateSystem::geocentric;

using testing::GaussCoefficients;

// Flattens the triangular g and h tables into the 1-based order the synthesis reads: for each n,
// g(n,0), then g(n,m) and h(n,m) in turn. Degree 1 fills positions 1 to 3, degree 2 starts at 4,
// and degree 13 ends at 195. h(n,0) has no position, as its sine factor is zero.
modelfile::CoefficientArray packed(const GaussCoefficients& model) {
  modelfile::CoefficientArray c;
  int k = 1;
  for (int n = 1; n <= degree; ++n) {
    c.at(k++) = static_cast<float>(model.g[n][0]);
    for (int m = 1; m <= n; ++m) {
      c.at(k++) = static_cast<float>(model.g[n][m]);
      c.at(k++) = static_cast<float>(model.h[n][m]);
    }
  }
  return c;
}

TEST(SynthesizeFieldReference, Igrf2025AgreesWithinOneNanotesla) {
  const testing::ShcTable table =
      testing::readShcFile(testing::sourcePath("data/published/IGRF14.shc"));
  const GaussCoefficients model = testing::shcCoefficients(table, 2025.0, 2025.0);
  ASSERT_EQ(model.degree, degree);
  // The first and last coefficients are checked before any field, so a misread table stops the
  // test here instead of showing up as field differences.
  ASSERT_EQ(model.g[1][0], -29350.0);
  ASSERT_EQ(model.h[13][13], -0.5);
  const modelfile::CoefficientArray coefficients = packed(model);
  const struct {
    field::CoordinateSystem system;
    // For geocentric points the elevation is the distance from the Earth's centre in km; for
    // geodetic points it is the height above the ellipsoid.
    float latitude, longitude, elevation;
  } points[] = {
      {geocentric, 0.0f, 0.0f, 6371.2f},     {geocentric, 45.0f, -120.0f, 6500.0f},
      {geocentric, -60.0f, 135.0f, 7000.0f}, {geocentric, 80.5f, 10.0f, 6371.2f},
      {geocentric, -33.9f, 18.4f, 6380.0f},  {geocentric, -89.0f, 45.0f, 6371.2f},
      {geodetic, 50.0f, 5.0f, 0.0f},         {geodetic, -75.0f, 100.0f, 3.5f},
      {geodetic, 10.0f, -110.7f, 100.0f},    {geodetic, 80.0f, -30.0f, 0.0f},
      {geodetic, -45.5f, 170.2f, 1000.0f},   {geodetic, 89.5f, -60.0f, 0.0f},
  };
  for (const auto& p : points) {
    field::FieldVector v = field::synthesizeField({p.system, p.latitude, p.longitude, p.elevation},
                                                  degree, coefficients);
    // The reference takes the unpacked double coefficients, so a mistake in the packing order
    // would also show as a difference.
    testing::ReferenceVector expected =
        testing::referenceField(model, p.system, p.latitude, p.longitude, p.elevation);
    SCOPED_TRACE(::testing::Message() << (p.system == geodetic ? "geodetic " : "geocentric ")
                                      << p.latitude << " " << p.longitude << " " << p.elevation);
    EXPECT_NEAR(v.x, expected.x, 1.0);
    EXPECT_NEAR(v.y, expected.y, 1.0);
    EXPECT_NEAR(v.z, expected.z, 1.0);
  }
}

}  // namespace
}  // namespace corvane
