#include "field/time_adjust.h"

namespace corvane {

void extrapolateCoefficients(float date, float epoch, std::int32_t mainDegree,
                             const CoefficientArray& main, std::int32_t rateDegree,
                             const CoefficientArray& rates, std::int32_t& degree,
                             CoefficientArray& result) {
  float t = date - epoch;
  int common = 0;
  if (mainDegree == rateDegree) {
    common = packedLength(mainDegree);
    degree = mainDegree;
  } else if (mainDegree > rateDegree) {
    common = packedLength(rateDegree);
    // No rate is given for the higher degrees: they stay as at the epoch.
    for (int i = common + 1; i <= packedLength(mainDegree); ++i) result.at(i) = main.at(i);
    degree = mainDegree;
  } else {
    common = packedLength(mainDegree);
    // The main field counts as zero beyond its own degree.
    for (int i = common + 1; i <= packedLength(rateDegree); ++i) result.at(i) = t * rates.at(i);
    degree = rateDegree;
  }
  for (int i = 1; i <= common; ++i) result.at(i) = main.at(i) + t * rates.at(i);
}

}  // namespace corvane
