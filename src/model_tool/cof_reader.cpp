/*
 * Builds one ConvertedModel from the split lines of a coefficient file, accepting the coefficients
 * in just one order. readCofModel clears the model, has readHeader take the epoch and name, then
 * walks the lines with an expected pair (n, m) that readPair must match before the values are
 * stored. Because no pair may be skipped or repeated, pushing them in reading order is enough to
 * put each at its place in mainField and rates. A refusal ends the reading and may leave the model
 * partly filled.
 */
#include "model_tool/cof_reader.h"

#include <string>

#include "text/shown_text.h"

namespace corvane::model_tool {

namespace {

constexpr int validYears = 5;
/// A coefficient file ends with two lines of 9s.
constexpr int endLineCount = 2;

// Needs a line with at least one word, so blank lines must be skipped before this is called.
bool isEndLine(const InputLine& line) { return line.words[0].rfind("9999", 0) == 0; }

bool readHeader(const InputLine& line, ConvertedModel& model, Refusal& refusal) {
  if (line.words.size() < 2 || !parseDecimalNumber(line.words[0], model.epoch))
    return refuse(refusal, line.number, "expected the epoch and the model name");
  // Trailing zeros are already dropped here: 2025.100 counts as 1 decimal and passes, while
  // 2025.125 is refused.
  if (model.epoch.decimals > 2)
    return refuse(refusal, line.number, "the epoch must have at most 2 decimals");
  // The name as a run shows it: a control character would reach the
  // terminal in this program's messages.
  for (char c : text::withControlsShown(line.words[1]))
    if (c != '-' && model.name.size() < static_cast<size_t>(modelfile::headerField::name.width))
      model.name += c;
  model.headerLine = line.number;
  model.firstYear = model.epoch;
  model.lastYear = sumOf(model.epoch, wholeNumber(validYears));
  // -10 units at 1 decimal, which is -1.0.
  model.minAltitude = {-10, 1};
  model.maxAltitude = wholeNumber(850);
  return true;
}

// Reads the line of the pair (n, m): gives false with the refusal when the
// line does not hold it.
bool readPair(const InputLine& line, int n, int m, ConvertedModel& model, Refusal& refusal) {
  const auto& w = line.words;
  if (w.size() < 2 || !isWholeNumberWord(w[0]) || !isWholeNumberWord(w[1]))
    return refuse(refusal, line.number, "expected the line of " + pairName(n, m));
  int degree = smallWholeNumber(w[0]);
  // Tested before the sequence, so a file that runs past the limit is told of the limit and not of
  // a missing line.
  if (degree > modelfile::maxModelDegree)
    return refuse(refusal, line.number,
                  "degree " + w[0] + " is above " + std::to_string(modelfile::maxModelDegree) +
                      ", the highest a model data file holds");
  if (degree != n || smallWholeNumber(w[1]) != m)
    return refuse(refusal, line.number,
                  "found degree " + w[0] + " order " + w[1] + " where " + pairName(n, m) +
                      " comes next: a line is missing or out of sequence");
  if (w.size() != 6)
    return refuse(
        refusal, line.number,
        pairName(n, m) + " has " + std::to_string(w.size() - 2) +
            " values where g, h and their rates make 4: a coefficient is missing or extra");
  DecimalNumber values[4];
  for (int i = 0; i < 4; ++i)
    if (!parseDecimalNumber(w[static_cast<size_t>(i) + 2], values[i]))
      return refuse(refusal, line.number,
                    "value '" + w[static_cast<size_t>(i) + 2] + "' is not a decimal number");
  model.mainField.push_back({values[0], values[1], line.number, line.number});
  model.rates.push_back({values[2], values[3], line.number, line.number});
  return true;
}

}  // namespace

bool readCofModel(const InputText& text, ConvertedModel& model, Refusal& refusal) {
  model = ConvertedModel{};
  size_t i = 0;
  while (i < text.lines.size() && text.lines[i].words.empty()) ++i;
  if (i == text.lines.size()) return refuse(refusal, 1, "the file is empty");
  if (!readHeader(text.lines[i], model, refusal)) return false;
  int n = 1, m = 0, lastLine = text.lines[i].number;
  int endLines = 0;
  // Stops after the second closing line; what follows it is not read.
  for (++i; i < text.lines.size() && endLines < endLineCount; ++i) {
    const InputLine& line = text.lines[i];
    lastLine = line.number;
    if (line.words.empty()) continue;
    if (endLines > 0 && !isEndLine(line))
      return refuse(refusal, line.number, "expected the second closing line of 9s");
    if (isEndLine(line)) {
      // Nines inside a degree, or before the first one, leave the loop with endLines still 0, and
      // the check after it names the missing pair.
      if (endLines == 0 && (m != 0 || model.mainDegree == 0)) break;
      ++endLines;
      continue;
    }
    if (!readPair(line, n, m, model, refusal)) return false;
    model.mainDegree = n;
    // After (1, 0) comes (1, 1); then m reaches 2, above n, and the next pair is (2, 0). So m is 0
    // only between whole degrees.
    if (++m > n) {
      ++n;
      m = 0;
    }
  }
  if (m != 0 || model.mainDegree == 0)
    return refuse(refusal, lastLine,
                  "the coefficients end before " + pairName(n, m) + ": a coefficient is missing");
  // Without its closing lines the file may have been cut short after a
  // whole degree.
  if (endLines < endLineCount)
    return refuse(refusal, lastLine,
                  "the file ends after degree " + std::to_string(model.mainDegree) +
                      " without its two closing lines of 9s: it is incomplete");
  model.secularDegree = model.mainDegree;
  return true;
}

}  // namespace corvane::model_tool
