#include "model_tool/model_writer.h"

#include <string>

namespace corvane::model_tool {

namespace {

/// Coefficients and rates are written to 0.1 nT (a rate to 0.1 nT/yr) or
/// finer; the rates' two implied decimals never apply, as every value is
/// written with its decimal point.
constexpr int coefficientDecimals = 1;

void endLine(std::string& line, std::string& bytes) {
  line.resize(modelfile::modelLineWidth, ' ');
  bytes += line;
  bytes += "\r\n";
}

// A header number must be written whole: a year or an altitude rounded to
// fit, or too wide for its columns, would give the model other years.
// Written with as many decimals as the field would imply without a point.
bool appendHeaderNumber(std::string& line, const ConvertedModel& model, const char* what,
                        modelfile::LineField field, const DecimalNumber& number, Refusal& refusal) {
  FittedNumber fitted;
  if (!fitDecimalNumber(number, field.width, field.impliedDecimals, fitted) || fitted.rounded)
    return refuse(refusal, model.headerLine,
                  std::string("the ") + what + " " + decimalText(number, field.impliedDecimals) +
                      " of " + model.name + " does not fit the " + std::to_string(field.width) +
                      " columns of a model data file's header line");
  appendField(line, field, fitted.text);
  return true;
}

bool appendHeaderLine(const ConvertedModel& model, std::string& bytes, Refusal& refusal) {
  std::string name = model.name;
  name.resize(static_cast<size_t>(modelfile::headerField::name.width), ' ');
  std::string line;
  appendField(line, modelfile::headerField::name, name);
  if (!appendHeaderNumber(line, model, "epoch", modelfile::headerField::epoch, model.epoch,
                          refusal))
    return false;
  appendField(line, modelfile::headerField::mainDegree, std::to_string(model.mainDegree));
  appendField(line, modelfile::headerField::secularDegree, std::to_string(model.secularDegree));
  appendField(line, modelfile::headerField::reserved, std::to_string(model.reservedField));
  if (!appendHeaderNumber(line, model, "first year", modelfile::headerField::firstYear,
                          model.firstYear, refusal) ||
      !appendHeaderNumber(line, model, "last year", modelfile::headerField::lastYear,
                          model.lastYear, refusal) ||
      !appendHeaderNumber(line, model, "lowest altitude", modelfile::headerField::minAltitude,
                          model.minAltitude, refusal) ||
      !appendHeaderNumber(line, model, "highest altitude", modelfile::headerField::maxAltitude,
                          model.maxAltitude, refusal))
    return false;
  endLine(line, bytes);
  return true;
}

// What a value is and where it goes, for the refusal of one that does not
// fit.
struct ValuePlace {
  const ConvertedModel& model;
  int n;
  int m;
  const char* what;
  modelfile::LineField field;
};

std::string valueName(const ValuePlace& place) {
  return std::string(place.what) + " of " + pairName(place.n, place.m) + " of " + place.model.name;
}

bool appendValue(const DecimalNumber& value, int inputLine, const ValuePlace& place,
                 std::string& line, RenderedFile& file, Refusal& refusal) {
  FittedNumber fitted;
  if (!fitDecimalNumber(value, place.field.width, coefficientDecimals, fitted))
    return refuse(
        refusal, inputLine,
        valueName(place) + " is too large for " + std::to_string(place.field.width) + " columns");
  if (fitted.rounded) {
    std::string written = fitted.text.substr(fitted.text.find_first_not_of(' '));
    file.rounded.push_back(
        {inputLine, valueName(place), decimalText(value, coefficientDecimals), written});
  }
  appendField(line, place.field, fitted.text);
  return true;
}

// The h of order 0 does not exist; its columns hold 0.
bool appendPair(const CoefficientPair& pair, const ValuePlace& g, const ValuePlace& h,
                std::string& line, RenderedFile& file, Refusal& refusal) {
  return appendValue(pair.g, pair.gLine, g, line, file, refusal) &&
         appendValue(g.m == 0 ? DecimalNumber{} : pair.h, pair.hLine, h, line, file, refusal);
}

bool appendModel(const ConvertedModel& model, RenderedFile& file, Refusal& refusal) {
  if (!appendHeaderLine(model, file.bytes, refusal)) return false;
  for (int n = 1; n <= model.mainDegree; ++n) {
    for (int m = 0; m <= n; ++m) {
      size_t k = static_cast<size_t>(modelfile::coefficientLineIndex(n, m));
      std::string line;
      appendField(line, modelfile::coefficientField::order, std::to_string(m));
      appendField(line, modelfile::coefficientField::degree, std::to_string(n));
      if (!appendPair(model.mainField[k], {model, n, m, "g", modelfile::coefficientField::g},
                      {model, n, m, "h", modelfile::coefficientField::h}, line, file, refusal))
        return false;
      if (n <= model.secularDegree &&
          !appendPair(model.rates[k],
                      {model, n, m, "the rate of g", modelfile::coefficientField::gRate},
                      {model, n, m, "the rate of h", modelfile::coefficientField::hRate}, line,
                      file, refusal))
        return false;
      endLine(line, file.bytes);
    }
  }
  return true;
}

}  // namespace

bool renderModelFile(const std::vector<ConvertedModel>& models, RenderedFile& file,
                     Refusal& refusal) {
  file = RenderedFile{};
  for (const ConvertedModel& model : models)
    if (!appendModel(model, file, refusal)) return false;
  return true;
}

}  // namespace corvane::model_tool
