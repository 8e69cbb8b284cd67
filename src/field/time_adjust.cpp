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

void interpolateCoefficients(float date, float firstEpoch, std::int32_t firstDegree,
                             const CoefficientArray& first, float secondEpoch,
                             std::int32_t secondDegree, const CoefficientArray& second,
                             std::int32_t& degree, CoefficientArray& result) {
  float f = (date - firstEpoch) / (secondEpoch - firstEpoch);
  int common = 0;
  if (firstDegree == secondDegree) {
    common = packedLength(firstDegree);
    degree = firstDegree;
  } else if (firstDegree > secondDegree) {
    common = packedLength(secondDegree);
    // The later model counts as zero beyond its degree: these terms fade out.
    for (int i = common + 1; i <= packedLength(firstDegree); ++i) {
      result.at(i) = first.at(i) - f * first.at(i);
    }
    degree = firstDegree;
  } else {
    common = packedLength(firstDegree);
    // The earlier model counts as zero beyond its degree: these terms fade in.
    for (int i = common + 1; i <= packedLength(secondDegree); ++i) {
      result.at(i) = f * second.at(i);
    }
    degree = secondDegree;
  }
  for (int i = 1; i <= common; ++i) {
    result.at(i) = first.at(i) + f * (second.at(i) - first.at(i));
  }
}

}  // namespace corvane
