// Fuzz target: arbitrary bytes as a model data file. The scan, the check of
// the catalogue, and for every usable file a point computation with every
// model found, on both coordinate systems.

#include <cstddef>
#include <cstdint>
#include <string>

#include "field/point_computation.h"
#include "modelfile/catalogue.h"
#include "modelfile/model_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  ModelFile file;
  file.openBytes(std::string(reinterpret_cast<const char*>(data), size));
  ModelCatalogue catalogue;
  ScanResult scan = scanModelFile(file, catalogue);
  if (!scan.ok || checkCatalogue(catalogue, scan) != 0) return 0;
  for (std::int32_t row = 0; row <= catalogue.modelCount + 1; ++row) {
    for (char system : {'1', '2'}) {
      PointOfInterest point;
      point.coordinateSystem = system;
      const ModelEntry& entry = catalogue.row(row >= 1 && row <= catalogue.modelCount ? row : 1);
      point.decimalDate = entry.firstYear;
      point.elevationKm = system == '1' ? 100.0f : 6500.0f;
      point.latitude = 45.0f;
      point.longitude = -100.0f;
      PointResult result;
      computePoint(point, catalogue, row, file, result);
    }
  }
  return 0;
}
