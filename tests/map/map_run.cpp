#include "map/map_run.h"

#include <map>
#include <memory>
#include <stdexcept>

#include "support/tool_run.h"

namespace corvane::testing {

ProgramRun runMap(const std::vector<std::string>& arguments) {
  return runTool(CORVANE_MAP_TOOL, arguments);
}

PointEvaluation dialogPoint(const LoadedModelFile& models, float date, float height, float latitude,
                            float longitude) {
  PointOfInterest point;
  point.decimalDate = date;
  point.dateEnteredDecimal = true;
  point.coordinateSystem = CoordinateSystem::geodetic;
  point.elevationEntered = height;
  point.elevationUnits = 'k';
  point.elevationKm = height;
  point.latitude = latitude;
  point.longitude = longitude;
  return models.evaluate(point);
}

const LoadedModelFile& shippedModels(const std::string& name) {
  static std::map<std::string, std::unique_ptr<LoadedModelFile>> loaded;
  auto& slot = loaded[name];
  if (!slot) {
    slot = std::make_unique<LoadedModelFile>();
    std::string error = slot->load(sourcePath("data/" + name));
    if (!error.empty()) throw std::runtime_error(error);
  }
  return *slot;
}

}  // namespace corvane::testing
