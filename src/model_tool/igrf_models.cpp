/*
 * Picks a run of five-yearly epochs out of a parsed coefficient table and builds one model per
 * epoch, in exact decimal arithmetic. The epochs are first checked and turned into years, then the
 * requested range is settled against them, and only then are columns cut, because a column is
 * found by the position of its year. The final column never becomes a model; it only serves as the
 * end point for rates. Every refusal raised here carries the line of the epochs, and the output
 * list is complete only when the result is true.
 */
#include "model_tool/igrf_models.h"

#include <string>

namespace corvane::model_tool {

namespace {

constexpr int epochStep = 5;
constexpr int firstDefinitiveEpoch = 1945;
/// The header's year columns hold 4 digits before the point.
constexpr int lastYearWritten = 9999;

// The epochs as whole years, checked to be 5 years apart.
bool epochYears(const ShcTable& table, std::vector<int>& years, Refusal& refusal) {
  for (const DecimalNumber& epoch : table.epochs) {
    // Any decimals are refused, so units is the year itself, and the upper bound lets it fit an
    // int.
    if (epoch.decimals != 0 || epoch.units < 0 || epoch.units > lastYearWritten)
      return refuse(refusal, table.epochsLine, "the epochs must be whole years up to 9999");
    // The exact step also rules out repeated and descending epochs.
    if (!years.empty() && epoch.units != years.back() + epochStep)
      return refuse(refusal, table.epochsLine, "the epochs must be 5 years apart");
    years.push_back(static_cast<int>(epoch.units));
  }
  // With fewer than two epochs, dropping the forecast would leave no model year, and resolveRange
  // reads the first and last of them.
  if (years.size() < 2)
    return refuse(refusal, table.epochsLine,
                  "the table needs an epoch and the forecast five years later");
  return true;
}

// The position also indexes the table's columns, since only the last epoch is left out of
// modelYears; -1 means no such model.
int columnOf(const std::vector<int>& modelYears, int year) {
  for (size_t c = 0; c < modelYears.size(); ++c)
    if (modelYears[c] == year) return static_cast<int>(c);
  return -1;
}

bool resolveRange(const ShcTable& table, const std::vector<int>& modelYears, EpochRange& range,
                  Refusal& refusal) {
  // A table starting in 1900 gives 1945 here, one starting in 1960 gives 1960.
  if (range.from == 0)
    range.from = modelYears.front() > defaultFirstEpoch ? modelYears.front() : defaultFirstEpoch;
  if (range.to == 0) range.to = modelYears.back();
  std::string epochs = "the table's models are " + std::to_string(modelYears.front()) + " to " +
                       std::to_string(modelYears.back()) + ", every 5 years";
  // Both ends must be model years, so stepping by 5 from the first lands exactly on the last.
  for (int year : {range.from, range.to})
    if (columnOf(modelYears, year) < 0)
      return refuse(refusal, table.epochsLine,
                    "no model of " + std::to_string(year) + " in the table; " + epochs);
  if (range.from > range.to)
    return refuse(refusal, table.epochsLine,
                  "the first epoch " + std::to_string(range.from) + " is after the last " +
                      std::to_string(range.to));
  // Both ends count: 1945 to 2020 is 75 / 5 + 1 = 16 models.
  int count = (range.to - range.from) / epochStep + 1;
  if (count > modelfile::maxModelCount)
    return refuse(refusal, table.epochsLine,
                  std::to_string(range.from) + " to " + std::to_string(range.to) + " gives " +
                      std::to_string(count) + " models, more than the " +
                      std::to_string(modelfile::maxModelCount) +
                      " a model data file holds; choose a shorter "
                      "range with --from and --to");
  return true;
}

// The highest degree at which a pair is not zero, 0 when all are.
int highestNonzeroDegree(const std::vector<CoefficientPair>& pairs, int maxDegree) {
  int degree = 0;
  for (int n = 1; n <= maxDegree; ++n)
    for (int m = 0; m <= n; ++m) {
      const CoefficientPair& pair =
          pairs[static_cast<size_t>(modelfile::coefficientLineIndex(n, m))];
      if (!isZero(pair.g) || !isZero(pair.h)) degree = n;
    }
  return degree;
}

// The pairs are ordered by degree, so those up to a given degree are a prefix of the column.
std::vector<CoefficientPair> firstLines(const std::vector<CoefficientPair>& pairs, int degree) {
  return {pairs.begin(), pairs.begin() + modelfile::coefficientLineCount(degree)};
}

// Needs the model's epoch and mainDegree set beforehand; rates are not taken above that degree,
// even where the next column has coefficients.
void giveRates(ConvertedModel& model, const std::vector<CoefficientPair>& column,
               const std::vector<CoefficientPair>& next) {
  std::vector<CoefficientPair> rates;
  for (int k = 0; k < modelfile::coefficientLineCount(model.mainDegree); ++k) {
    size_t i = static_cast<size_t>(k);
    // For example, 10.5 followed by 12.0 gives 1.5 / 5 = 0.3 a year; the line numbers stay those
    // of this epoch's pair.
    rates.push_back({fifthOfDifference(next[i].g, column[i].g),
                     fifthOfDifference(next[i].h, column[i].h), column[i].gLine, column[i].hLine});
  }
  // At least degree 1, so the model stays one with rates.
  int degree = highestNonzeroDegree(rates, model.mainDegree);
  model.secularDegree = degree > 0 ? degree : 1;
  model.rates = firstLines(rates, model.secularDegree);
  model.lastYear = wholeNumber(model.epoch.units + epochStep);
}

}  // namespace

bool selectIgrfModels(const ShcTable& table, EpochRange range, std::vector<ConvertedModel>& models,
                      Refusal& refusal) {
  std::vector<int> years;
  if (!epochYears(table, years, refusal)) return false;
  std::vector<int> modelYears(years.begin(), years.end() - 1);
  if (!resolveRange(table, modelYears, range, refusal)) return false;
  models.clear();
  for (int year = range.from; year <= range.to; year += epochStep) {
    size_t c = static_cast<size_t>(columnOf(modelYears, year));
    ConvertedModel model;
    // The comparison is with the table's last model year, not the range's, so a range ending early
    // can still end in a DGRF.
    bool definitive = year >= firstDefinitiveEpoch && year < modelYears.back();
    model.name = (definitive ? "DGRF" : "IGRF") + std::to_string(year);
    model.headerLine = table.epochsLine;
    model.epoch = model.firstYear = model.lastYear = wholeNumber(year);
    model.minAltitude = {-10, 1};
    model.maxAltitude = wholeNumber(600);
    model.mainDegree = highestNonzeroDegree(table.columns[c], table.maxDegree);
    if (model.mainDegree == 0)
      return refuse(refusal, table.epochsLine,
                    "the model of " + std::to_string(year) + " has no coefficient other than 0");
    model.mainField = firstLines(table.columns[c], model.mainDegree);
    // Column c + 1 exists even for the last model year, because the forecast column follows it.
    if (year == range.to) giveRates(model, table.columns[c], table.columns[c + 1]);
    models.push_back(std::move(model));
  }
  return true;
}

}  // namespace corvane::model_tool
