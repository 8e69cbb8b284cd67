/*
 * Renders converted models as the bytes of a model data file, in memory, with fixed columns and no
 * separators. Each model gives a header line, then one line per degree and order, and all of them
 * pass through endLine, which brings them to 80 columns plus CR LF. A coefficient too large for
 * its columns stops the whole rendering with a refusal, while one that had to be rounded is
 * written and counted.
 */
#include "model_writer.h"

#include <cstdio>

namespace corvane::tool {

namespace {

constexpr size_t lineWidth = 80;
constexpr int coefficientWidth = 8;
constexpr int yearWidth = 8;
constexpr int altitudeWidth = 7;

// The width is a minimum: a longer number is not cut but pushes the later columns to the right.
std::string rightAligned(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%*d", width, value);
  return text;
}

void endLine(std::string& line, std::string& bytes) {
  line.resize(lineWidth, ' ');
  bytes += line;
  bytes += "\r\n";
}

// Header numbers are short enough by construction; a year or an altitude
// too wide for its columns would be a fault of the readers.
std::string headerNumber(const DecimalNumber& number, int width, int decimals) {
  FittedNumber fitted;
  fitDecimalNumber(number, width, decimals, fitted);
  return fitted.text;
}

std::string headerLine(const ConvertedModel& model) {
  std::string name = model.name;
  name.resize(8, ' ');
  return "    " + name + headerNumber(model.epoch, yearWidth, 2) +
         rightAligned(model.mainDegree, 3) + rightAligned(model.secularDegree, 3) +
         rightAligned(model.reservedField, 3) + headerNumber(model.firstYear, yearWidth, 2) +
         headerNumber(model.lastYear, yearWidth, 2) +
         headerNumber(model.minAltitude, altitudeWidth, 1) +
         headerNumber(model.maxAltitude, altitudeWidth, 1);
}

// What a value is, for the refusal of one that does not fit.
struct ValuePlace {
  // A reference, so a place must not outlive its model; here each lasts for one call.
  const ConvertedModel& model;
  int n;
  int m;
  const char* what;
};

bool appendValue(const DecimalNumber& value, const ValuePlace& place, std::string& line,
                 RenderedFile& file, Refusal& refusal) {
  FittedNumber fitted;
  if (!fitDecimalNumber(value, coefficientWidth, 1, fitted)) {
    refusal.message = std::string(place.what) + " of degree " + std::to_string(place.n) +
                      " order " + std::to_string(place.m) + " of " + place.model.name +
                      " is too large for 8 columns";
    return false;
  }
  if (fitted.rounded) ++file.roundedValues;
  line += fitted.text;
  return true;
}

// The h of order 0 does not exist; its columns hold 0.
bool appendPair(const CoefficientPair& pair, const ValuePlace& g, const ValuePlace& h,
                std::string& line, RenderedFile& file, Refusal& refusal) {
  // g goes first, and if it does not fit, h is not tried, so the refusal names g.
  return appendValue(pair.g, g, line, file, refusal) &&
         appendValue(g.m == 0 ? DecimalNumber{} : pair.h, h, line, file, refusal);
}

// A model of main degree 2 gives a header and 2 + 3 lines, 6 × 82 = 492 bytes.
bool appendModel(const ConvertedModel& model, RenderedFile& file, Refusal& refusal) {
  std::string header = headerLine(model);
  endLine(header, file.bytes);
  for (int n = 1; n <= model.mainDegree; ++n) {
    for (int m = 0; m <= n; ++m) {
      size_t k = static_cast<size_t>(coefficientLineIndex(n, m));
      // The order m is printed before the degree n, the reverse of the loops.
      std::string line = rightAligned(m, 2) + rightAligned(n, 2);
      if (!appendPair(model.mainField[k], {model, n, m, "g"}, {model, n, m, "h"}, line, file,
                      refusal))
        return false;
      // Above secularDegree there are no rates to index; the line ends after g and h, and endLine
      // fills the rate columns with blanks.
      if (n <= model.secularDegree &&
          !appendPair(model.rates[k], {model, n, m, "the rate of g"},
                      {model, n, m, "the rate of h"}, line, file, refusal))
        return false;
      endLine(line, file.bytes);
    }
  }
  return true;
}

}  // namespace

// The file is reset first, so counts do not carry over from an earlier call. On false it still
// holds the lines finished before the refusal and is not a complete file.
bool renderModelFile(const std::vector<ConvertedModel>& models, RenderedFile& file,
                     Refusal& refusal) {
  file = RenderedFile{};
  for (const ConvertedModel& model : models)
    if (!appendModel(model, file, refusal)) return false;
  return true;
}

}  // namespace corvane::tool
