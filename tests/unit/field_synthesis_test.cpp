/*
 * Tests the field synthesis in two ways. Simple dipoles, an empty model and a linearity check
 * compare single evaluations with values known from the formulas. The remaining tests require the
 * faster forms, which share work between two coefficient sets, along a circle of latitude or at
 * one place, to match bit for bit. The circle and place results are compared with
 * synthesizeFieldPair, which is itself compared with synthesizeField, so all of them rest on the
 * single evaluation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "field/synthesis.h"

namespace corvane {
namespace {

constexpr field::CoordinateSystem geodetic = field::CoordinateSystem::geodetic;
constexpr field::CoordinateSystem geocentric = field::CoordinateSystem::geocentric;

const char* systemName(field::CoordinateSystem system) {
  return system == geodetic ? "geodetic" : "geocentric";
}

field::FieldVector evaluate(field::CoordinateSystem system, float latitude, float longitude,
                            float elevation, std::int32_t degree,
                            const modelfile::CoefficientArray& coefficients) {
  return field::synthesizeField({system, latitude, longitude, elevation}, degree, coefficients);
}

modelfile::CoefficientArray axialDipole() {
  modelfile::CoefficientArray c;
  // The dipole relies on a new CoefficientArray holding zeros everywhere else.
  c.at(1) = -30000.0f;  // g(1,0); g(1,1) and h(1,1) are 0
  return c;
}

TEST(SynthesizeField, DegreeZeroGivesNoField) {
  modelfile::CoefficientArray c;
  // Every coefficient is large, so a term wrongly taken in at degree 0 would show.
  c.values.fill(1000.0f);
  field::FieldVector v = evaluate(geocentric, 30.0f, 40.0f, 6371.2f, 0, c);
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_EQ(v.y, 0.0f);
  EXPECT_EQ(v.z, 0.0f);
}

TEST(SynthesizeField, AxialDipoleAtTheEquatorAndThePoles) {
  field::FieldVector equator = evaluate(geocentric, 0.0f, 0.0f, 6371.2f, 1, axialDipole());
  // On the equator at the reference radius, X is -g(1,0) and the vertical part vanishes with the
  // sine of the latitude.
  EXPECT_EQ(equator.x, 30000.0f);
  EXPECT_EQ(equator.y, 0.0f);
  EXPECT_EQ(equator.z, 0.0f);

  // At a pole the cosine is taken of 89.999 degrees: X keeps a trace of
  // 30000 * cos(89.999 * 0.01745329), about 0.53.
  field::FieldVector north = evaluate(geocentric, 90.0f, 0.0f, 6371.2f, 1, axialDipole());
  // The window tells the shortened degree factor from a full-precision one: the exact cosine of
  // 89.999 degrees would give about 0.524, just under the lower limit of 0.525.
  EXPECT_NEAR(north.x, 0.53f, 0.005f);
  EXPECT_EQ(north.y, 0.0f);
  EXPECT_FLOAT_EQ(north.z, 60000.0f);

  field::FieldVector south = evaluate(geocentric, -90.0f, 0.0f, 6371.2f, 1, axialDipole());
  EXPECT_NEAR(south.x, 0.53f, 0.005f);
  EXPECT_EQ(south.y, 0.0f);
  // Z is -2 * g(1,0) * sin(latitude), twice the equatorial strength, and changes sign between the
  // poles.
  EXPECT_FLOAT_EQ(south.z, -60000.0f);
}

TEST(SynthesizeField, EastComponentAtAPoleIsFinite) {
  // An equatorial dipole g(1,1) at the pole, longitude 90: the east
  // component divides by the guarded cosine and gives g(1,1).
  modelfile::CoefficientArray c;
  c.at(2) = 1000.0f;
  for (float latitude : {90.0f, -90.0f}) {
    field::FieldVector v = evaluate(geocentric, latitude, 90.0f, 6371.2f, 1, c);
    // For this dipole Y is g(1,1) * sin(longitude), whatever the latitude, so longitude 90 gives
    // the full 1000 at both poles.
    EXPECT_NEAR(v.y, 1000.0f, 0.01f) << latitude;
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.z)) << latitude;
  }
}

TEST(SynthesizeField, DipoleFallsOffWithTheCubeOfTheRadius) {
  field::FieldVector v = evaluate(geocentric, 0.0f, 0.0f, 2.0f * 6371.2f, 1, axialDipole());
  // Twice the radius divides the field by 2^3, giving 3750. Powers of two are exact in a float, so
  // no tolerance is needed.
  EXPECT_EQ(v.x, 30000.0f / 8.0f);
}

TEST(SynthesizeField, GeodeticEquatorLiesOnTheEquatorialRadius) {
  // Height 0 on the equator: r = sqrt(40680924), and the two verticals agree.
  field::FieldVector v = evaluate(geodetic, 0.0f, 0.0f, 0.0f, 1, axialDipole());
  double ratio = 6371.2 / std::sqrt(40680924.0);
  // The ratio is about 0.99891 and its cube about 0.99673, so X is close to 29902.
  EXPECT_NEAR(v.x, 30000.0 * ratio * ratio * ratio, 0.01);
  EXPECT_EQ(v.y, 0.0f);
  EXPECT_NEAR(v.z, 0.0f, 1e-3f);
}

TEST(SynthesizeField, IsLinearInTheCoefficients) {
  modelfile::CoefficientArray a;
  modelfile::CoefficientArray b;
  modelfile::CoefficientArray difference;
  // Only the 15 positions of degree 3 are filled, as the evaluations below read no further.
  for (int i = 1; i <= modelfile::packedLength(3); ++i) {
    a.at(i) = 1000.0f * static_cast<float>((i * 7) % 11) - 4000.0f;
    b.at(i) = 300.0f * static_cast<float>((i * 5) % 13) - 1500.0f;
    difference.at(i) = a.at(i) - b.at(i);
  }
  for (field::CoordinateSystem system : {geodetic, geocentric}) {
    // The same argument is a height for geodetic points and a radius from the centre for
    // geocentric ones, hence the very different numbers.
    const float elevation = system == geodetic ? 120.0f : 6500.0f;
    field::FieldVector va = evaluate(system, 37.5f, -122.25f, elevation, 3, a);
    field::FieldVector vb = evaluate(system, 37.5f, -122.25f, elevation, 3, b);
    field::FieldVector vd = evaluate(system, 37.5f, -122.25f, elevation, 3, difference);
    // Each of the three fields is rounded on its own, so the difference agrees closely but not bit
    // for bit.
    EXPECT_NEAR(vd.x, va.x - vb.x, 0.02f) << systemName(system);
    EXPECT_NEAR(vd.y, va.y - vb.y, 0.02f) << systemName(system);
    EXPECT_NEAR(vd.z, va.z - vb.z, 0.02f) << systemName(system);
  }
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The pair of evaluations shares the tables of the point; each of its
// results must be, bit for bit, the one a single evaluation gives.
TEST(SynthesizeFieldPair, GivesExactlyTheSingleEvaluations) {
  modelfile::CoefficientArray first, second;
  for (int i = 1; i <= modelfile::coefficientCapacity; ++i) {
    // Sizes fall with the position and every third sign is negative: 30000, 15000, -10000, 7500.
    first.at(i) = 30000.0f / static_cast<float>(i) * ((i % 3) ? 1.0f : -1.0f);
    second.at(i) = first.at(i) + static_cast<float>(i % 7) - 3.0f;
  }
  // Besides the poles themselves, two latitudes lie within a thousandth of a degree of them, where
  // the guarded cosine applies.
  const float latitudes[] = {-90.0f, -89.9995f, -45.3f, 0.0f, 12.25f, 89.9995f, 90.0f};
  for (std::int32_t degree = 0; degree <= modelfile::maxModelDegree; ++degree)
    for (field::CoordinateSystem system :
         {field::CoordinateSystem::geodetic, field::CoordinateSystem::geocentric})
      for (float latitude : latitudes) {
        float elevation = system == field::CoordinateSystem::geodetic ? 350.0f : 6700.0f;
        const field::FieldPoint point{system, latitude, -123.4f, elevation};
        field::FieldVector a, b;
        // The unqualified call is found through its arguments' types, which belong to namespace
        // field.
        synthesizeFieldPair(point, degree, first, second, a, b);
        field::FieldVector singleA = synthesizeField(point, degree, first);
        field::FieldVector singleB = synthesizeField(point, degree, second);
        for (auto [pair, single] : {std::pair{a, singleA}, std::pair{b, singleB}}) {
          // Comparing bytes is stricter than ==, which would let 0 and -0 pass as the same.
          EXPECT_EQ(std::memcmp(&pair, &single, sizeof pair), 0)
              << "degree " << degree << " system " << systemName(system) << " latitude "
              << latitude;
        }
      }
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

bool sameBits(const field::FieldVector& a, const field::FieldVector& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

/// Two sets of every degree's size, unlike each other in every term.
std::pair<modelfile::CoefficientArray, modelfile::CoefficientArray> twoSets() {
  modelfile::CoefficientArray first, second;
  for (int i = 1; i <= modelfile::coefficientCapacity; ++i) {
    first.at(i) = 30000.0f / static_cast<float>(i) * ((i % 3) ? 1.0f : -1.0f);
    // The added term runs from -2 to 1.7 and steps over zero, from -0.15 at remainder 5 to 0.22 at
    // remainder 6, so the sets differ at every position. Results swapped between the sets
    // therefore cannot go unnoticed.
    second.at(i) = first.at(i) + 0.37f * static_cast<float>(i % 11) - 2.0f;
  }
  return {first, second};
}

// Latitudes at and beside the poles (where the cosine is guarded and the
// east sum changes form), at the equator and between; longitudes all round
// the circle, 13 of them so that the last block is not full.
const float sharedLatitudes[] = {-90.0f, -89.9995f, -89.999f, -60.1f,   -0.5f, 0.0f,
                                 12.25f, 45.0f,     89.999f,  89.9995f, 90.0f};
// Each pair holds a geodetic height first and a geocentric radius second; the tests pick one by
// the system.
const float sharedElevations[][2] = {{0.0f, 6371.2f}, {350.0f, 6700.0f}, {-1.0f, 6378.16f}};

std::vector<float> circleLongitudes() {
  std::vector<float> longitudes;
  // The steps run from -180 to 176.4 degrees.
  for (int i = 0; i < 13; ++i) longitudes.push_back(-180.0f + 29.7f * static_cast<float>(i));
  // 360 is the same direction as 0, but it must give the bits a single point at 360 gives, without
  // being reduced first in one form only.
  longitudes.push_back(360.0f);
  return longitudes;
}

TEST(SynthesisCircle, GivesExactlyThePointByPointFields) {
  const auto [first, second] = twoSets();
  const std::vector<float> longitudes = circleLongitudes();
  for (std::int32_t degree = 0; degree <= modelfile::maxModelDegree; ++degree)
    for (field::CoordinateSystem system : {geodetic, geocentric})
      for (const auto& elevations : sharedElevations)
        for (float latitude : sharedLatitudes) {
          const float elevation = elevations[system == geodetic ? 0 : 1];
          // A circle is fixed by system, latitude, elevation and degree, so each combination needs
          // a new one; the longitudes come only with the evaluation.
          field::SynthesisCircle circle(system, latitude, elevation, degree);
          // The result vectors get their full size before the call, and entry i belongs to
          // longitude i.
          std::vector<field::FieldVector> a(longitudes.size()), b(longitudes.size());
          circle.evaluatePair(first, second, longitudes, a, b);
          for (std::size_t i = 0; i < longitudes.size(); ++i) {
            field::FieldVector pa, pb;
            // The braced point gives the name lookup no type to go by; pa and pb are what lead it
            // to namespace field.
            synthesizeFieldPair({system, latitude, longitudes[i], elevation}, degree, first, second,
                                pa, pb);
            EXPECT_TRUE(sameBits(a[i], pa) && sameBits(b[i], pb))
                << "degree " << degree << " " << systemName(system) << " latitude " << latitude
                << " longitude " << longitudes[i] << " elevation " << elevation;
          }
        }
}

TEST(SynthesisPlace, GivesExactlyThePointByPointFieldsAtEachDegree) {
  const auto [first, second] = twoSets();
  for (field::CoordinateSystem system : {geodetic, geocentric})
    for (const auto& elevations : sharedElevations)
      for (float latitude : sharedLatitudes)
        for (float longitude : {-180.0f, -75.3f, 0.0f, 359.9f}) {
          const field::FieldPoint point{system, latitude, longitude,
                                        elevations[system == geodetic ? 0 : 1]};
          // One place serves every degree up to its own.
          field::SynthesisPlace place(point, modelfile::maxModelDegree);
          // The same place is used for each degree in turn, so an evaluation must leave it fit for
          // the next, and a lower degree must not pick up terms above its own.
          for (std::int32_t degree = 0; degree <= modelfile::maxModelDegree; ++degree) {
            field::FieldVector a, b, pa, pb;
            place.evaluatePair(degree, first, second, a, b);
            synthesizeFieldPair(point, degree, first, second, pa, pb);
            EXPECT_TRUE(sameBits(a, pa) && sameBits(b, pb))
                << "degree " << degree << " " << systemName(system) << " latitude " << latitude
                << " longitude " << longitude;
          }
        }
}

}  // namespace
}  // namespace corvane
