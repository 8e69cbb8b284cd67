/*
 * Turns the lines of an SHC table into an ShcTable. The sizes line, the epochs line and the rows
 * are read in turn, each step resuming at the line index where the one before stopped. The sizes
 * bound the storage, the epochs fix how many values a row must have, and the rows must follow one
 * exact sequence, so a missing or doubled coefficient shows as a mismatch. The first fault fills
 * the refusal and ends the reading; the table may then be partly filled.
 */
#include "model_tool/shc_reader.h"

#include <cstdlib>

namespace corvane::model_tool {

namespace {

// The empty test comes first, as words[0] exists only on a line that has words.
bool isSkipped(const InputLine& line) { return line.words.empty() || line.words[0][0] == '#'; }

// The index of the next line that is not blank or a comment, from `i` on.
size_t nextContentLine(const InputText& text, size_t i) {
  while (i < text.lines.size() && isSkipped(text.lines[i])) ++i;
  return i;
}

// A number too long for smallWholeNumber comes back as -1000, which fails the tests on all three
// sizes, so overflow needs no check of its own.
bool readSizes(const InputLine& line, ShcTable& table, int& epochCount, Refusal& refusal) {
  const auto& w = line.words;
  if (w.size() < 3 || !isWholeNumberWord(w[0]) || !isWholeNumberWord(w[1]) ||
      !isWholeNumberWord(w[2]))
    return refuse(refusal, line.number,
                  "expected the lowest degree, the highest degree and the number of epochs");
  int lowest = smallWholeNumber(w[0]);
  table.maxDegree = smallWholeNumber(w[1]);
  epochCount = smallWholeNumber(w[2]);
  if (lowest != 1)
    return refuse(refusal, line.number, "the table must start at degree 1, not " + w[0]);
  // Must hold before readRows, which sizes each column from maxDegree.
  if (table.maxDegree < 1 || table.maxDegree > modelfile::maxModelDegree)
    return refuse(refusal, line.number,
                  "highest degree " + w[1] + " is outside 1 to " +
                      std::to_string(modelfile::maxModelDegree) +
                      ", the degrees a model data file holds");
  if (epochCount < 1 || epochCount > 100)
    return refuse(refusal, line.number, "number of epochs " + w[2] + " is outside 1 to 100");
  return true;
}

bool readEpochs(const InputLine& line, int epochCount, ShcTable& table, Refusal& refusal) {
  table.epochsLine = line.number;
  // From here on epochs.size() stands for the announced count; readRow measures each row against
  // it.
  if (static_cast<int>(line.words.size()) != epochCount)
    return refuse(refusal, line.number,
                  std::to_string(line.words.size()) + " epochs where the table announces " +
                      std::to_string(epochCount));
  for (const std::string& word : line.words) {
    DecimalNumber epoch;
    if (!parseDecimalNumber(word, epoch))
      return refuse(refusal, line.number, "epoch '" + word + "' is not a decimal number");
    table.epochs.push_back(epoch);
  }
  return true;
}

bool readRow(const InputLine& line, int n, int m, ShcTable& table, Refusal& refusal) {
  const auto& w = line.words;
  if (w.size() < 2 || !isWholeNumberWord(w[0]) || !isWholeNumberWord(w[1]))
    return refuse(refusal, line.number, "expected a row of " + pairName(n, m));
  if (smallWholeNumber(w[0]) != n || smallWholeNumber(w[1]) != m)
    return refuse(refusal, line.number,
                  "found degree " + w[0] + " order " + w[1] + " where " + pairName(n, m) +
                      " comes next: a row is missing or out of sequence");
  size_t epochCount = table.epochs.size();
  // Two words are known to be there, so size() - 2 cannot wrap below zero.
  if (w.size() != epochCount + 2)
    return refuse(refusal, line.number,
                  pairName(n, m) + " has " + std::to_string(w.size() - 2) + " values for the " +
                      std::to_string(epochCount) + " epochs: a coefficient is missing or extra");
  // The rows of m and -m share one pair: degree 2 order 1 fills g and gLine, order -1 then fills h
  // and hLine. Order 0 has only a g row, so its h keeps the default.
  int index = modelfile::coefficientLineIndex(n, std::abs(m));
  for (size_t c = 0; c < epochCount; ++c) {
    DecimalNumber value;
    if (!parseDecimalNumber(w[c + 2], value))
      return refuse(refusal, line.number, "value '" + w[c + 2] + "' is not a decimal number");
    CoefficientPair& pair = table.columns[c][static_cast<size_t>(index)];
    (m < 0 ? pair.h : pair.g) = value;
    (m < 0 ? pair.hLine : pair.gLine) = line.number;
  }
  return true;
}

bool readRows(const InputText& text, size_t i, ShcTable& table, Refusal& refusal) {
  int lastLine = text.lines.empty() ? 1 : text.lines.back().number;
  table.columns.assign(table.epochs.size(), std::vector<CoefficientPair>(static_cast<size_t>(
                                                modelfile::coefficientLineCount(table.maxDegree))));
  for (int n = 1; n <= table.maxDegree; ++n) {
    for (int k = 0; k <= 2 * n; ++k) {
      // Maps the row's place k within the degree to its order: for n = 2, k = 0, 1, 2, 3, 4 gives
      // m = 0, 1, -1, 2, -2.
      int m = k == 0 ? 0 : (k % 2 == 1 ? (k + 1) / 2 : -(k / 2));
      i = nextContentLine(text, i);
      if (i == text.lines.size())
        return refuse(refusal, lastLine,
                      "the table ends before " + pairName(n, m) + ": a coefficient is missing");
      if (!readRow(text.lines[i], n, m, table, refusal)) return false;
      ++i;
    }
  }
  // Nothing marks the end of a table: a file cut within its last row would
  // read the rest of the row's last number as the whole of it.
  if (i == text.lines.size() && !text.lastLineEnded)
    return refuse(refusal, text.lines.back().number,
                  "the last row has no line end: the file may be cut short within it");
  // Must follow the line-end test: skipping trailing comments first would also bring i to the end,
  // and a complete last row followed by a comment without a line end would be refused.
  i = nextContentLine(text, i);
  if (i < text.lines.size())
    return refuse(
        refusal, text.lines[i].number,
        "unexpected line after the last row of degree " + std::to_string(table.maxDegree));
  return true;
}

}  // namespace

bool readShcTable(const InputText& text, ShcTable& table, Refusal& refusal) {
  table = ShcTable{};
  int epochCount = 0;
  size_t i = nextContentLine(text, 0);
  if (i == text.lines.size()) return refuse(refusal, 1, "the table has no degrees line");
  if (!readSizes(text.lines[i], table, epochCount, refusal)) return false;
  i = nextContentLine(text, i + 1);
  if (i == text.lines.size())
    return refuse(refusal, text.lines.back().number, "the table has no epochs line");
  if (!readEpochs(text.lines[i], epochCount, table, refusal)) return false;
  // When nothing follows the epochs line, i + 1 equals the number of lines, and readRows refuses
  // the table for lacking degree 1 order 0.
  return readRows(text, i + 1, table, refusal);
}

}  // namespace corvane::model_tool
