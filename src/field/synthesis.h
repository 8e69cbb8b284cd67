#pragma once

/// synthesizeField: the field vector X (north), Y (east), Z (down) of one
/// spherical harmonic model at one point, in the units of the coefficients.
/// A geodetic point ('1') is converted to geocentric coordinates, evaluated
/// there and the vector turned back into the geodetic frame; any other
/// coordinate system takes the elevation as the distance from the centre.
/// The degree must not exceed maxModelDegree; the catalogue check refuses
/// models above it.

#include <cstdint>

#include "modelfile/coefficient_array.h"

namespace corvane {

constexpr float referenceRadius = 6371.2f;
constexpr float equatorialRadiusSquared = 40680924.0f;
constexpr float polarRadiusSquared = 40408588.0f;

struct FieldVector {
  float x = 0;
  float y = 0;
  float z = 0;
};

FieldVector synthesizeField(char coordinateSystem, float latitude, float longitude, float elevation,
                            float radius, float a2, float b2, std::int32_t degree,
                            const CoefficientArray& coefficients);

/// The evaluations of two coefficient sets of the same degree at one point
/// (the date and one year later): the tables of the point are formed once,
/// and each result is exactly the one synthesizeField gives for its set.
void synthesizeFieldPair(char coordinateSystem, float latitude, float longitude, float elevation,
                         float radius, float a2, float b2, std::int32_t degree,
                         const CoefficientArray& first, const CoefficientArray& second,
                         FieldVector& firstField, FieldVector& secondField);

}  // namespace corvane
