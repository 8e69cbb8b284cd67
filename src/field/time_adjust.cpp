#include "field/time_adjust.h"

namespace corvane::field {

void extrapolateCoefficients(float date, float epoch, std::int32_t mainDegree,
                             const modelfile::CoefficientArray& main, std::int32_t rateDegree,
                             const modelfile::CoefficientArray& rates, std::int32_t& degree,
                             modelfile::CoefficientArray& result) {
  float t = date - epoch;
  int common = 0;
  if (mainDegree == rateDegree) {
    common = modelfile::packedLength(mainDegree);
    degree = mainDegree;
  } else if (mainDegree > rateDegree) {
    common = modelfile::packedLength(rateDegree);
    // No rate is given for the higher degrees: they stay as at the epoch.
    for (int i = common + 1; i <= modelfile::packedLength(mainDegree); ++i)
      result.at(i) = main.at(i);
    degree = mainDegree;
  } else {
    common = modelfile::packedLength(mainDegree);
    // The main field counts as zero beyond its own degree.
    for (int i = common + 1; i <= modelfile::packedLength(rateDegree); ++i)
      result.at(i) = t * rates.at(i);
    degree = rateDegree;
  }
  for (int i = 1; i <= common; ++i) result.at(i) = main.at(i) + t * rates.at(i);
}

void interpolateCoefficients(float date, float firstEpoch, std::int32_t firstDegree,
                             const modelfile::CoefficientArray& first, float secondEpoch,
                             std::int32_t secondDegree, const modelfile::CoefficientArray& second,
                             std::int32_t& degree, modelfile::CoefficientArray& result) {
  float f = (date - firstEpoch) / (secondEpoch - firstEpoch);
  int common = 0;
  if (firstDegree == secondDegree) {
    common = modelfile::packedLength(firstDegree);
    degree = firstDegree;
  } else if (firstDegree > secondDegree) {
    common = modelfile::packedLength(secondDegree);
    // The later model counts as zero beyond its degree: these terms fade out.
    for (int i = common + 1; i <= modelfile::packedLength(firstDegree); ++i) {
      result.at(i) = first.at(i) - f * first.at(i);
    }
    degree = firstDegree;
  } else {
    common = modelfile::packedLength(firstDegree);
    // The earlier model counts as zero beyond its degree: these terms fade in.
    for (int i = common + 1; i <= modelfile::packedLength(secondDegree); ++i) {
      result.at(i) = f * second.at(i);
    }
    degree = secondDegree;
  }
  for (int i = 1; i <= common; ++i) {
    result.at(i) = first.at(i) + f * (second.at(i) - first.at(i));
  }
}

}  // namespace corvane::field
