#pragma once

/// Session: everything one run keeps, from the first prompt to the last:
/// the run's flags, the catalogue of the open model data file, the point
/// being entered and its result, and the two files. The dialogs and the run
/// loop share it by reference.

#include <cstdint>
#include <string>

#include "console/console.h"
#include "field/point_of_interest.h"
#include "field/point_result.h"
#include "modelfile/catalogue.h"
#include "modelfile/coefficient_reuse.h"
#include "modelfile/model_file.h"
#include "report/output_file.h"
#include "report/point_lines.h"

namespace corvane::dialog {

struct RunState {
  bool reusePoint = false;  // the next point is the one kept from the last
  std::int32_t selectedModel = 0;
};

/// Texts that stay the same for every point with one model data file and
/// one answer to the output file question, built once both are known
/// (prepareDialogTexts).
struct DialogTexts {
  console::ShownLines dateRange;    // the file's years, in the date dialog
  console::ShownLines geodetic;     // the geodetic block, with the file's altitudes
  console::ShownLines geocentric;   // the geocentric block
  console::ShownLines rangeNotice;  // the latitude and longitude ranges
  console::ShownLines summaryHead;  // the data entered: the two files
};

struct Session {
  explicit Session(console::Console& c) : console(c) {}

  console::Console& console;
  RunState state;
  modelfile::ModelCatalogue catalogue;
  field::PointOfInterest point;
  field::PointResult result;
  modelfile::ModelFile modelFile;
  modelfile::CoefficientReuse coefficientReuse;
  report::OutputFile outputFile;
  DialogTexts texts;
  /// The point's lines as the data-entered summary showed them last; every
  /// report follows the summary of its point.
  report::PointLines pointLines;
};

}  // namespace corvane::dialog
