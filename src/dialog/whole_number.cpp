/*
 * Finds a fraction by subtracting the truncated value: 12.5 leaves 0.5.
 */
#include "dialog/whole_number.h"

#include "field/single_math.h"

namespace corvane {

bool isWholeNumber(float x) { return x - static_cast<float>(truncateToInt32(x)) == 0.0f; }

}  // namespace corvane
