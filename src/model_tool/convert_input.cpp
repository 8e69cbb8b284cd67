/*
 * Converts the bytes of a published table into the models to be written, keeping each value as the
 * exact decimal it was written as. convertInput checks the format, finds the layout and has
 * readPublishedTable read the whole table. A COF table then becomes a single model through
 * cofModel; an SHC table becomes an ShcTable through shcTable, from which selectIgrfModels makes
 * the models. Errors of the table reader pass through refusalOf, which splits off the line number
 * and changes the wording, while the later steps fill the refusal themselves.
 */
#include "model_tool/convert_input.h"

#include <string_view>
#include <utility>

#include "engine/published/published_table.h"
#include "model_tool/igrf_models.h"
#include "text/shown_text.h"

namespace corvane::model_tool {

namespace {

namespace published = engine::published;

// readCofModel has its own copy of this number and of the altitudes set in cofModel, so a change
// to one belongs in both.
constexpr int validYears = 5;
constexpr int epochLimit = 100;

const char* const unknownFormat =
    "unknown format: neither an IGRF table in the SHC layout nor a WMM coefficient file";

/// The reader's words for a refusal and this program's, where they differ:
/// a run names a fault as it always has.
const std::pair<std::string_view, std::string_view> rewordings[] = {
    {": a row is missing", ": a @ is missing or out of sequence"},
    {": the rows are out of order", ": a @ is missing or out of sequence"},
    {" values where g, h, gdot and hdot make 4: the row is cut short",
     " values where g, h and their rates make 4: a coefficient is missing or extra"},
    {" values where g, h, gdot and hdot make 4: the row is too long",
     " values where g, h and their rates make 4: a coefficient is missing or extra"},
    {" epochs: the row is cut short", " epochs: a coefficient is missing or extra"},
    {" epochs: the row is too long", " epochs: a coefficient is missing or extra"},
    {" values for ", " values for the "},
    {": it is cut short", ": a coefficient is missing"},
    {" without its two lines of 9s: it may be cut short",
     " without its two closing lines of 9s: it is incomplete"},
    {"expected the second line of 9s", "expected the second closing line of 9s"},
    {", the highest read", ", the highest a model data file holds"},
    {" epochs where the parameter line states ", " epochs where the table announces "},
    {"the table has no parameter line", "the table has no degrees line"},
    {"the table has no line of epochs", "the table has no epochs line"},
};

// Replaces the first occurrence of from and leaves a message without it alone. The '@' is filled
// in on the replacement before it goes into the message, so an '@' quoted from the input stays as
// it is.
void reword(std::string& message, std::string_view from, std::string_view to, bool cof) {
  size_t at = message.find(from);
  if (at == std::string::npos) return;
  std::string replacement(to);
  if (size_t mark = replacement.find('@'); mark != std::string::npos)
    replacement.replace(mark, 1, cof ? "line" : "row");
  message.replace(at, from.size(), replacement);
}

bool startsWith(const std::string& text, std::string_view start) {
  return text.compare(0, start.size(), start) == 0;
}

/// The reader's error, "line N: message", as this program's refusal.
Refusal refusalOf(const base::Error& error, bool cof) {
  Refusal refusal{1, error.message};
  if (startsWith(refusal.message, "line ")) {
    size_t colon = refusal.message.find(": ");
    refusal.line = std::stoi(refusal.message.substr(5, colon - 5));
    refusal.message.erase(0, colon + 2);
  }
  std::string& message = refusal.message;
  // From here to the loop over rewordings, messages that change as a whole are handled by how they
  // start. A branch that returns has its final words; the others go on through the table.
  if (startsWith(message, "expected the epoch, the model's name") ||
      (cof && startsWith(message, "epoch '"))) {
    message = "expected the epoch and the model name";
    return refusal;
  }
  if (startsWith(message, "the file holds no coefficients")) {
    message = "the coefficients end before degree 1 order 0: a coefficient is missing";
    return refusal;
  }
  if (startsWith(message, "the file ends within degree ")) {
    // The + 1 drops the comma and keeps the space, giving "the coefficients end before ...". There
    // is no return, because the end of the message may still need an entry of rewordings.
    message = "the coefficients end" + message.substr(message.find(", before ") + 1);
  } else if (startsWith(message, "the table starts at degree ")) {
    // 27 is the length of the start just matched, so this takes what stands between it and the
    // semicolon.
    std::string degree = message.substr(27, message.find(';') - 27);
    message = "the table must start at degree 1, not " + degree;
    return refusal;
  } else if (startsWith(message, "highest degree ") &&
             message.find(" is outside 1 to ") != std::string::npos) {
    message += ", the degrees a model data file holds";
    return refusal;
  } else if (startsWith(message, "epoch ") && message.find("out of order") != std::string::npos) {
    message = "the epochs must be 5 years apart";
    return refusal;
  }
  // Each entry is tried once, in table order, on the message as the entries before it left it.
  for (const auto& [from, to] : rewordings) reword(message, from, to, cof);
  // The size less 2 leaves out the space and the quote: "gdot '1x'" loses 4 characters and becomes
  // "value '1x'". After that no other name can match.
  for (std::string_view name : {"g '", "h '", "gdot '", "hdot '"})
    if (startsWith(message, name)) message.replace(0, name.size() - 2, "value");
  return refusal;
}

// The word must also fit parseDecimalNumber, whatever the table reader took it for: an exponent,
// more than 12 digits or more than 6 decimals is refused here.
bool exact(const published::WrittenNumber& word, DecimalNumber& number, Refusal& refusal) {
  if (parseDecimalNumber(word.text, number)) return true;
  return refuse(refusal, word.line,
                "value '" + std::string(word.text) + "' is not a decimal number");
}

bool cofModel(const published::PublishedTable& table, ConvertedModel& model, Refusal& refusal) {
  model = ConvertedModel{};
  if (!parseDecimalNumber(table.writtenEpochs[0], model.epoch))
    return refuse(refusal, table.epochsLine, "expected the epoch and the model name");
  // Counts the decimals left once trailing zeros are dropped, so 2025.000 passes.
  if (model.epoch.decimals > 2)
    return refuse(refusal, table.epochsLine, "the epoch must have at most 2 decimals");
  // The name as a run shows it: a control character would reach the
  // terminal in this program's messages.
  for (char c : text::withControlsShown(table.name))
    if (c != '-' && model.name.size() < static_cast<size_t>(modelfile::headerField::name.width))
      model.name += c;
  model.headerLine = table.epochsLine;
  model.firstYear = model.epoch;
  model.lastYear = sumOf(model.epoch, wholeNumber(validYears));
  model.minAltitude = {-10, 1};
  model.maxAltitude = wholeNumber(850);
  const published::WrittenSet& field = table.written[0];
  const published::WrittenSet& rates = table.written[1];
  // This order, by degree and then by order, is the line order ConvertedModel requires, since the
  // pairs are pushed and not placed by index.
  for (int n = 1; n <= table.degree; ++n)
    for (int m = 0; m <= n; ++m) {
      size_t at = published::GaussSet::index(table.degree, n, m);
      DecimalNumber values[4];
      const published::WrittenNumber* words[4] = {&field.g[at], &field.h[at], &rates.g[at],
                                                  &rates.h[at]};
      for (int k = 0; k < 4; ++k)
        if (!exact(*words[k], values[k], refusal)) return false;
      // The four values share one row of the file, so the line of g serves for them all.
      int line = field.g[at].line;
      model.mainField.push_back({values[0], values[1], line, line});
      model.rates.push_back({values[2], values[3], line, line});
    }
  model.mainDegree = model.secularDegree = table.degree;
  return true;
}

bool shcTable(const published::PublishedTable& table, ShcTable& shc, Refusal& refusal) {
  shc = ShcTable{};
  shc.maxDegree = table.degree;
  shc.epochsLine = table.epochsLine;
  for (std::string_view word : table.writtenEpochs) {
    DecimalNumber epoch;
    if (!parseDecimalNumber(word, epoch))
      return refuse(refusal, table.epochsLine,
                    "epoch '" + std::string(word) + "' is not a decimal number");
    shc.epochs.push_back(epoch);
  }
  // Every column gets its full size first, because the loops below fill pairs by index, g and h at
  // different times.
  shc.columns.assign(table.epochs.size(), std::vector<CoefficientPair>(static_cast<size_t>(
                                              modelfile::coefficientLineCount(table.degree))));
  // Row by row, as the file runs: the first inexact value named is the
  // first in the file.
  for (int n = 1; n <= table.degree; ++n)
    for (int k = 0; k <= 2 * n; ++k) {
      // A degree has 2n + 1 rows, g of order 0 and then g and h by turns. For n = 2, k = 0 to 4
      // gives g of order 0, g and h of order 1, g and h of order 2. No row gives an h of order 0,
      // so that h and its line keep their initial values.
      int m = k == 0 ? 0 : (k + 1) / 2;
      bool h = k > 0 && k % 2 == 0;
      // A place in the reader's sets, which depends on the table's degree; coefficientLineIndex
      // below gives the place in the model data file. The two must not be exchanged.
      size_t at = published::GaussSet::index(table.degree, n, m);
      for (size_t c = 0; c < table.epochs.size(); ++c) {
        const published::WrittenNumber& word = (h ? table.written[c].h : table.written[c].g)[at];
        CoefficientPair& pair =
            shc.columns[c][static_cast<size_t>(modelfile::coefficientLineIndex(n, m))];
        if (!exact(word, h ? pair.h : pair.g, refusal)) return false;
        (h ? pair.hLine : pair.gLine) = word.line;
      }
    }
  return true;
}

}  // namespace

bool convertInput(const std::string& bytes, const ToolOptions& options,
                  std::vector<ConvertedModel>& models, Refusal& refusal) {
  if (!published::looksPublished(bytes)) {
    refusal = {1, unknownFormat};
    return false;
  }
  const bool cof = published::publishedLayout(bytes) == published::Layout::cof;
  // Asked before the table is read, so this refusal comes ahead of any fault in the file's
  // contents.
  if (cof && options.rangeGiven) {
    refusal = {1, "--from and --to choose epochs of an IGRF table; a WMM file holds one model"};
    return false;
  }
  // The words are kept as written because cofModel and shcTable parse them again as exact
  // decimals.
  auto table = published::readPublishedTable(bytes, published::Written::kept,
                                             {modelfile::maxModelDegree, epochLimit});
  if (!table) {
    refusal = refusalOf(table.error(), cof);
    return false;
  }
  if (!cof) {
    ShcTable shc;
    return shcTable(*table, shc, refusal) && selectIgrfModels(shc, options.range, models, refusal);
  }
  ConvertedModel model;
  if (!cofModel(*table, model, refusal)) return false;
  // Assigned only after success, so a refused COF file leaves the caller's models as they were.
  models = {model};
  return true;
}

}  // namespace corvane::model_tool
