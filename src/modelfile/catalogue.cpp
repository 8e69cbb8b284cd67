/*
 * Builds the model catalogue from the header lines of a model data file and answers questions
 * about it. The scan tells header lines from coefficient lines by their blank start, parses each
 * into the next free row and widens the file-wide ranges. Its result and the catalogue then go
 * together to checkCatalogue, since the catalogue alone cannot show that there were too many
 * headers. Choosing a row by date presumes a catalogue that passed this check.
 */
#include "modelfile/catalogue.h"

#include <memory>
#include <string_view>

#include "modelfile/line_layout.h"
#include "text/error_numbers.h"
#include "text/field_parse.h"
#include "text/shown_text.h"

namespace corvane::modelfile {

namespace {

constexpr std::int32_t scanChunkLines = 1024;

// Only the first headerMarkWidth columns count, so a wholly blank line is taken for a header as
// well.
bool isHeaderLine(std::string_view line) {
  return line.substr(0, headerMarkWidth).find_first_not_of(' ') == std::string_view::npos;
}

bool parseReal(std::string_view line, LineField field, float& value) {
  return text::parseRealField(fieldText(line, field), field.impliedDecimals, value);
}

bool parseInteger(std::string_view line, LineField field, std::int32_t& value) {
  return text::parseIntegerField(fieldText(line, field), value);
}

// Parses one header line into `entry`; gives the name of the first field
// that is not a number, or nullptr.
const char* parseHeader(std::string_view line, ModelEntry& entry) {
  entry.name = text::withControlsShown(fieldText(line, headerField::name));
  if (!parseReal(line, headerField::epoch, entry.epoch)) return "epoch";
  if (!parseInteger(line, headerField::mainDegree, entry.mainDegree)) return "main degree";
  if (!parseInteger(line, headerField::secularDegree, entry.secularDegree)) return "secular degree";
  if (!parseInteger(line, headerField::reserved, entry.reservedField)) return "reserved field";
  if (!parseReal(line, headerField::firstYear, entry.firstYear)) return "first year";
  if (!parseReal(line, headerField::lastYear, entry.lastYear)) return "last year";
  if (!parseReal(line, headerField::minAltitude, entry.minAltitude)) return "minimum altitude";
  if (!parseReal(line, headerField::maxAltitude, entry.maxAltitude)) return "maximum altitude";
  return nullptr;
}

// Expects modelCount to include this entry already: at 1 the entry is the first and sets all four
// ranges. Without that start the zeros of a new catalogue would take part, and earliestYear would
// stay 0 for models that begin in 1945.
void widenRanges(ModelCatalogue& catalogue, const ModelEntry& entry) {
  if (catalogue.modelCount == 1) {
    catalogue.earliestYear = entry.firstYear;
    catalogue.latestYear = entry.lastYear;
    catalogue.lowestAltitude = entry.minAltitude;
    catalogue.highestAltitude = entry.maxAltitude;
  }
  if (entry.minAltitude < catalogue.lowestAltitude) catalogue.lowestAltitude = entry.minAltitude;
  if (entry.maxAltitude > catalogue.highestAltitude) catalogue.highestAltitude = entry.maxAltitude;
  if (entry.firstYear < catalogue.earliestYear) catalogue.earliestYear = entry.firstYear;
  if (entry.lastYear > catalogue.latestYear) catalogue.latestYear = entry.lastYear;
}

}  // namespace

// The ranges are not reset with the rows; the first parsed header sets them, so they describe this
// file only when modelCount is above 0.
ScanResult scanModelFile(const ModelFile& file, ModelCatalogue& catalogue) {
  for (ModelEntry& entry : catalogue.models) entry = ModelEntry{};
  catalogue.modelCount = 0;
  ScanResult result;
  // Lines are read in chunks, straight into one buffer; the scan still
  // visits every line in order and ends at the first line that cannot be
  // read.
  const std::unique_ptr<char[]> chunk(new char[lineSpanLength(scanChunkLines)]);
  for (std::int32_t first = 1;; first += scanChunkLines) {
    const std::int32_t lines = file.readLineSpan(first, scanChunkLines, chunk.get());
    for (std::int32_t i = 0; i < lines; ++i) {
      std::string_view line(chunk.get() + static_cast<size_t>(i) * modelLineStride, modelLineWidth);
      if (!isHeaderLine(line)) continue;
      ++result.headerCount;
      // The header is already counted, so headerCount can pass maxModelCount while modelCount
      // stays within the array.
      if (catalogue.modelCount == maxModelCount) continue;
      ModelEntry& entry = catalogue.models[static_cast<size_t>(catalogue.modelCount)];
      ++catalogue.modelCount;
      entry.headerLine = first + i;
      if (const char* bad = parseHeader(line, entry)) {
        result.ok = false;
        result.badLine = first + i;
        result.badField = bad;
        return result;
      }
      widenRanges(catalogue, entry);
    }
    if (lines < scanChunkLines) return result;
  }
}

bool degreesInRange(const ModelEntry& entry) {
  return entry.mainDegree >= 0 && entry.mainDegree <= maxModelDegree && entry.secularDegree >= 0 &&
         entry.secularDegree <= maxModelDegree;
}

std::int32_t checkCatalogue(const ModelCatalogue& catalogue, const ScanResult& scan) {
  // Asks the scan's count, as modelCount stops at maxModelCount and could not show the excess.
  if (scan.headerCount > maxModelCount) return text::errorTooManyModels;
  if (catalogue.modelCount == 0) return text::errorNoModel;
  for (std::int32_t r = 1; r <= catalogue.modelCount; ++r) {
    if (!degreesInRange(catalogue.row(r))) return text::errorDegree;
  }
  return 0;
}

std::int32_t offeredModel(const ModelCatalogue& catalogue, float date) {
  // A single row is offered even for a date outside its years. An empty catalogue gives 1 too,
  // though it has no such row.
  if (catalogue.modelCount < 2) return 1;
  // Order in the file decides at shared ends: with rows for 2000 to 2005 and 2005 to 2010, the
  // date 2005.0 gets the first.
  for (std::int32_t r = 1; r <= catalogue.modelCount; ++r) {
    if (coversDate(catalogue.row(r), date)) return r;
  }
  return 0;
}

}  // namespace corvane::modelfile
