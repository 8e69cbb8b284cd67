#include "modelfile/catalogue.h"

#include <string_view>

#include "console/field_parse.h"
#include "modelfile/coefficient_array.h"

namespace corvane {

namespace {

constexpr std::int32_t scanChunkLines = 256;

bool isHeaderLine(std::string_view line) { return line.substr(0, 3) == "   "; }

// Parses one header line into `entry`; gives the name of the first field
// that is not a number, or nullptr.
const char* parseHeader(std::string_view line, ModelEntry& entry) {
  entry.name = std::string(lineColumns(line, 5, 8));
  if (!parseRealField(lineColumns(line, 13, 8), 2, entry.epoch)) return "epoch";
  if (!parseIntegerField(lineColumns(line, 21, 3), entry.mainDegree)) return "main degree";
  if (!parseIntegerField(lineColumns(line, 24, 3), entry.secularDegree)) return "secular degree";
  if (!parseIntegerField(lineColumns(line, 27, 3), entry.reservedField)) return "reserved field";
  if (!parseRealField(lineColumns(line, 30, 8), 2, entry.firstYear)) return "first year";
  if (!parseRealField(lineColumns(line, 38, 8), 2, entry.lastYear)) return "last year";
  if (!parseRealField(lineColumns(line, 46, 7), 1, entry.minAltitude)) return "minimum altitude";
  if (!parseRealField(lineColumns(line, 53, 7), 1, entry.maxAltitude)) return "maximum altitude";
  return nullptr;
}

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

ScanResult scanModelFile(const ModelFile& file, ModelCatalogue& catalogue) {
  for (ModelEntry& entry : catalogue.models) entry = ModelEntry{};
  catalogue.modelCount = 0;
  ScanResult result;
  std::string chunk;
  // Lines are read in chunks; the scan still visits every line in order
  // and ends at the first line that cannot be read.
  for (std::int32_t first = 1;; first += scanChunkLines) {
    LineRead read = file.readLines(first, scanChunkLines, chunk);
    std::int32_t lines = static_cast<std::int32_t>(chunk.size() / modelLineWidth);
    for (std::int32_t i = 0; i < lines; ++i) {
      std::string_view line =
          std::string_view(chunk).substr(static_cast<size_t>(i) * modelLineWidth, modelLineWidth);
      if (!isHeaderLine(line)) continue;
      ++result.headerCount;
      if (catalogue.modelCount == catalogueCapacity) continue;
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
    if (read != LineRead::ok) return result;
  }
}

bool degreesInRange(const ModelEntry& entry) {
  return entry.mainDegree >= 0 && entry.mainDegree <= maxModelDegree && entry.secularDegree >= 0 &&
         entry.secularDegree <= maxModelDegree;
}

std::int32_t checkCatalogue(const ModelCatalogue& catalogue, const ScanResult& scan) {
  if (scan.headerCount > catalogueCapacity) return refuseTooManyModels;
  if (catalogue.modelCount == 0) return refuseNoModel;
  for (std::int32_t r = 1; r <= catalogue.modelCount; ++r) {
    if (!degreesInRange(catalogue.row(r))) return refuseDegree;
  }
  return 0;
}

}  // namespace corvane
