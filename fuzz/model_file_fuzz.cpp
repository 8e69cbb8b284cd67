// Fuzz target: arbitrary bytes as a model data file. The scan, the check of
// the catalogue, and for every usable file the model table and a point
// computation with every model found (and the rows beside them), on both
// coordinate systems, at both ends of the model's years, with the report
// of every computed point laid out on an in-memory console.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "console/console.h"
#include "field/point_computation.h"
#include "modelfile/catalogue.h"
#include "modelfile/model_file.h"
#include "report/point_lines.h"
#include "report/results_report.h"

namespace {

using namespace corvane;

void computeAndReport(const modelfile::ModelCatalogue& catalogue, std::int32_t row,
                      const modelfile::ModelFile& file, modelfile::CoefficientReuse& reuse,
                      field::PointOfInterest& point) {
  field::PointResult result;
  if (computePoint(point, catalogue, row, file, reuse, result) != field::PointOutcome::computed)
    return;
  std::istringstream in;
  std::ostringstream out, err;
  console::Console console(in, out, err, {});
  report::reportResults(console, nullptr, catalogue.row(row).name, point, result);
  console.flush();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  modelfile::ModelFile file;
  file.openBytes(std::string(reinterpret_cast<const char*>(data), size));
  modelfile::ModelCatalogue catalogue;
  modelfile::ScanResult scan = scanModelFile(file, catalogue);
  if (!scan.ok || checkCatalogue(catalogue, scan) != 0) return 0;
  std::string table(report::modelTableHead);
  for (std::int32_t row = 1; row <= catalogue.modelCount; ++row)
    table += report::modelTableRow(row, catalogue.row(row)).view();
  // One reuse for all the points, as in a run: later points reuse the
  // parses of earlier ones.
  modelfile::CoefficientReuse reuse;
  for (std::int32_t row = 0; row <= catalogue.modelCount + 1; ++row) {
    const modelfile::ModelEntry& entry =
        catalogue.row(row >= 1 && row <= catalogue.modelCount ? row : 1);
    for (float date : {entry.firstYear, entry.lastYear}) {
      for (field::CoordinateSystem system :
           {field::CoordinateSystem::geodetic, field::CoordinateSystem::geocentric}) {
        field::PointOfInterest point;
        point.coordinateSystem = system;
        point.dateEnteredDecimal = true;
        point.decimalDate = date;
        point.elevationEntered = system == field::CoordinateSystem::geodetic ? 100.0f : 6500.0f;
        point.elevationUnits = 'k';
        point.elevationKm = point.elevationEntered;
        point.latitude = 45.0f;
        point.longitude = -100.0f;
        computeAndReport(catalogue, row, file, reuse, point);
      }
    }
  }
  return 0;
}
