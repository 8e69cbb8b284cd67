#pragma once

// Test-only readers of the two published coefficient formats, and the
// coefficients at a date as each model defines them, in double precision:
// - the SHC table of the IGRF: one set per epoch, the field linear in time
//   between two neighbouring epochs (the last column, five years after the
//   last model, carries its predicted secular variation);
// - the WMM coefficient file: one set at its epoch with yearly rates,
//   linear in time from the epoch.

#include <string>
#include <vector>

#include "support/reference_field.h"

namespace corvane::testing {

struct ShcTable {
  std::vector<double> epochs;
  std::vector<GaussCoefficients> models;  // one per epoch
};

/// Reads an SHC file: comment lines starting with '#', a line of sizes
/// (lowest and highest degree, number of epochs, ...), a line of epochs,
/// then rows "n m value-per-epoch" where a negative m is h of order |m|.
ShcTable readShcFile(const std::string& path);

/// The coefficients on the straight line through the two epochs that
/// bracket `date` (each interval holds its start; the last also its end),
/// taken at `at`, which may lie beyond the interval: the annual change of
/// a date is the value at date + 1 on the date's own line minus its value.
GaussCoefficients shcCoefficients(const ShcTable& table, double date, double at);

struct CofModel {
  double epoch = 0;
  GaussCoefficients main;
  GaussCoefficients rates;  // nT per year
};

/// Reads a WMM coefficient file: a header line starting with the epoch,
/// rows "n m g h gdot hdot", ended by a line of nines.
CofModel readCofFile(const std::string& path);

/// main + rates * (at - epoch).
GaussCoefficients cofCoefficients(const CofModel& model, double at);

}  // namespace corvane::testing
