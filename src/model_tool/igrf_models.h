#pragma once

/// selectIgrfModels: turns a range of epochs of an IGRF table into the
/// models of one model data file.
///
/// The table's last column is the forecast, five years after its last
/// epoch. Every selected epoch but the last becomes a model without rates,
/// valid for the five years from its epoch (first year = last year = the
/// epoch), interpolated towards the next one. The last selected epoch
/// carries rates towards the following column, (next - this) / 5: the
/// forecast for the table's last epoch, the next epoch's model otherwise,
/// so the file's last five years follow the same straight line that
/// interpolation would; it is valid from its epoch to five years later.
/// Each model's degree is the highest degree with a coefficient other than
/// zero; the rates go up to the highest degree at which they are not zero.
/// Models from 1945 up to the one before the last epoch of the table are
/// definitive (DGRF), the others IGRF. Altitudes are -1.0 to 600.0 km.

#include <vector>

#include "model_tool/converted_model.h"
#include "model_tool/refusal.h"

namespace corvane::model_tool {

/// A published table's epochs and coefficients exactly as written.
struct ShcTable {
  int maxDegree = 0;
  int epochsLine = 0;
  std::vector<DecimalNumber> epochs;
  /// One column per epoch, coefficientLineCount(maxDegree) pairs each.
  std::vector<std::vector<CoefficientPair>> columns;
};

/// The range of epochs, whole years; 0 picks the default: from 1945 (or
/// the table's first epoch when later) to the table's last epoch.
struct EpochRange {
  int from = 0;
  int to = 0;
};

constexpr int defaultFirstEpoch = 1945;

bool selectIgrfModels(const ShcTable& table, EpochRange range, std::vector<ConvertedModel>& models,
                      Refusal& refusal);

}  // namespace corvane::model_tool
