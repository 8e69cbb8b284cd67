#pragma once

/// ModelCatalogue: the table of models found by scanning the header lines of
/// the model data file, with the file-wide ranges of years and altitudes.
/// Rows are numbered from 1; row(r) takes that number.

#include <array>
#include <cstdint>
#include <string>

#include "modelfile/model_file.h"

namespace corvane::modelfile {

struct ModelEntry {
  std::string name = std::string(static_cast<size_t>(headerField::name.width), ' ');
  float epoch = 0;
  std::int32_t mainDegree = 0;
  std::int32_t secularDegree = 0;
  std::int32_t reservedField = 0;
  float firstYear = 0;
  float lastYear = 0;
  float minAltitude = 0;
  float maxAltitude = 0;
  std::int32_t headerLine = 0;
};

struct ModelCatalogue {
  /// The file's name as typed at the prompt (20 characters, blanks kept),
  /// shown in the dialogs; the file itself knows the name it was opened with.
  std::string typedFileName = std::string(20, ' ');
  std::array<ModelEntry, maxModelCount> models{};
  std::int32_t modelCount = 0;
  float earliestYear = 0;
  float latestYear = 0;
  float lowestAltitude = 0;
  float highestAltitude = 0;

  ModelEntry& row(int r) { return models[r - 1]; }
  const ModelEntry& row(int r) const { return models[r - 1]; }
};

/// The years a row whose first and last years are equal covers.
constexpr float equalYearsSpan = 5.0f;

/// Whether a row covers a date: a row whose first and last years are equal
/// covers the five years from its first year on, the end excluded; any
/// other row its years, both ends included. Inline: asked of every row for
/// every point.
inline bool coversDate(const ModelEntry& entry, float date) {
  if (entry.firstYear == entry.lastYear) {
    float offset = date - entry.firstYear;
    return offset >= 0.0f && offset < equalYearsSpan;
  }
  return entry.firstYear <= date && date <= entry.lastYear;
}

/// The row a point of that date is computed with when nobody chooses: the
/// only row of a one-model file, else the first row that covers the date
/// (the first one listed when several do), or 0 when none does.
std::int32_t offeredModel(const ModelCatalogue& catalogue, float date);

/// Outcome of a scan: either the catalogue, or a header field that is not a
/// number (the line number and the field's name, for the run-time error
/// report).
struct ScanResult {
  bool ok = true;
  std::int32_t badLine = 0;
  const char* badField = "";
  std::int32_t headerCount = 0;  // header lines seen, also past the 20th
};

/// Scans every line of the open file into the catalogue. The rows are reset
/// first; header lines past the 20th are counted but not parsed.
ScanResult scanModelFile(const ModelFile& file, ModelCatalogue& catalogue);

/// Whether both degrees of a row lie within 0 to maxModelDegree.
bool degreesInRange(const ModelEntry& entry);

/// Whether a scanned catalogue can be used: 0, or 6420 (more than 20 header
/// lines), 6421 (no header line), 6422 (a degree outside 0 to 14), tested in
/// that order.
std::int32_t checkCatalogue(const ModelCatalogue& catalogue, const ScanResult& scan);

}  // namespace corvane::modelfile
