#pragma once

/// synthesizeField: the field vector X (north), Y (east), Z (down) of one
/// spherical harmonic model at one point, in the units of the coefficients.
/// A geodetic point is converted to geocentric coordinates, evaluated there
/// and the vector turned back into the geodetic frame; a geocentric point
/// takes the elevation as the distance from the centre.
/// The degree must not exceed maxModelDegree; the catalogue check refuses
/// models above it.

#include <cstdint>

#include "field/field_point.h"
#include "modelfile/coefficient_array.h"

namespace corvane {

struct FieldVector {
  float x = 0;
  float y = 0;
  float z = 0;
};

FieldVector synthesizeField(const FieldPoint& point, std::int32_t degree,
                            const CoefficientArray& coefficients);

/// The evaluations of two coefficient sets of the same degree at one point
/// (the date and one year later): the tables of the point are formed once,
/// and each result is exactly the one synthesizeField gives for its set.
void synthesizeFieldPair(const FieldPoint& point, std::int32_t degree,
                         const CoefficientArray& first, const CoefficientArray& second,
                         FieldVector& firstField, FieldVector& secondField);

}  // namespace corvane
