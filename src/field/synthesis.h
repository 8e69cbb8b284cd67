#pragma once

/// synthesizeField: the field vector X (north), Y (east), Z (down) of one
/// spherical harmonic model at one point, in the units of the coefficients.
/// A geodetic point is converted to geocentric coordinates, evaluated there
/// and the vector turned back into the geodetic frame; a geocentric point
/// takes the elevation as the distance from the centre.
/// The degree must not exceed maxModelDegree; the catalogue check refuses
/// models above it.
///
/// Points that share work share it: SynthesisCircle forms what depends on
/// the latitude, the elevation and the degree once (the conversion to
/// geocentric coordinates, the Legendre functions and their derivatives,
/// the powers of the radius), so that each longitude of a circle of
/// latitude pays only the sums over the orders; SynthesisPlace also keeps
/// the sines and cosines of the longitude, so that each coefficient pair of
/// one place (a series of dates) pays only the sums. Both form the same
/// floats, in the same order of operations, as the evaluation of a single
/// point: every result is bit for bit the one synthesizeFieldPair gives.

#include <array>
#include <cstdint>
#include <span>

#include "field/field_point.h"
#include "modelfile/coefficient_array.h"

namespace corvane::field {

struct FieldVector {
  float x = 0;
  float y = 0;
  float z = 0;
};

FieldVector synthesizeField(const FieldPoint& point, std::int32_t degree,
                            const modelfile::CoefficientArray& coefficients);

/// The evaluations of two coefficient sets of the same degree at one point
/// (the date and one year later): the tables of the point are formed once,
/// and each result is exactly the one synthesizeField gives for its set.
void synthesizeFieldPair(const FieldPoint& point, std::int32_t degree,
                         const modelfile::CoefficientArray& first,
                         const modelfile::CoefficientArray& second, FieldVector& firstField,
                         FieldVector& secondField);

/// What a synthesis of degree up to `degree` takes from the latitude and
/// the elevation: sine and cosine of the (geocentric) latitude, the cosine
/// and sine of the angle between the geodetic and geocentric verticals, the
/// powers of the radius ratio, the divisors of the east sums and the
/// Legendre functions (n + 1) P(n, m) with their derivatives, by
/// k = n(n+1)/2 + m from 1.
struct MeridianTables {
  float slat = 0;
  float clat = 0;
  float cd = 1;
  float sd = 0;
  std::int32_t degree = 0;
  std::array<float, modelfile::maxModelDegree + 1> rr{};
  std::array<float, modelfile::maxModelDegree + 1> eastDivisor{};
  std::array<float, modelfile::coefficientLineCount(modelfile::maxModelDegree) + 1> p{};
  std::array<float, modelfile::coefficientLineCount(modelfile::maxModelDegree) + 1> q{};
};

/// sin(m lambda) and cos(m lambda), m = 1 to the degree.
struct OrderTerms {
  std::array<float, modelfile::maxModelDegree + 1> sinM{};
  std::array<float, modelfile::maxModelDegree + 1> cosM{};
};

class SynthesisCircle {
 public:
  /// The circle of `latitude` (degrees) at `elevation` (km, as FieldPoint
  /// takes it), for models up to `degree`.
  SynthesisCircle(CoordinateSystem system, float latitude, float elevation, std::int32_t degree);

  /// The fields of `first` and `second` (both of degree()) at each of the
  /// longitudes (degrees); the outputs hold at least as many entries.
  void evaluatePair(const modelfile::CoefficientArray& first,
                    const modelfile::CoefficientArray& second, std::span<const float> longitudes,
                    std::span<FieldVector> firstFields, std::span<FieldVector> secondFields) const;

  std::int32_t degree() const { return tables_.degree; }

 private:
  MeridianTables tables_;
};

class SynthesisPlace {
 public:
  /// The place `point`, for models up to `degree`.
  SynthesisPlace(const FieldPoint& point, std::int32_t degree);

  /// The fields of two coefficient sets of degree `degree` (at most the
  /// place's) at the place.
  void evaluatePair(std::int32_t degree, const modelfile::CoefficientArray& first,
                    const modelfile::CoefficientArray& second, FieldVector& firstField,
                    FieldVector& secondField) const;

 private:
  MeridianTables tables_;
  OrderTerms orders_;
};

}  // namespace corvane::field
