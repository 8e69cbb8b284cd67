/*
 * Lets the map tests run the built program and evaluate the field within the test process, on
 * model files opened once and kept.
 */
#include "map/map_run.h"

#include <map>
#include <memory>
#include <stdexcept>

#include "support/program_run.h"
#include "support/tool_run.h"

namespace corvane::testing {

ProgramRun runMap(const std::vector<std::string>& arguments) {
  return runTool(CORVANE_MAP_TOOL, onFixedFormatFile(arguments));
}

engine::Evaluation dialogPoint(const engine::Model& models, float date, float height,
                               float latitude, float longitude) {
  return models.evaluate(
      engine::Point::of(date, field::CoordinateSystem::geodetic, latitude, longitude, height));
}

const engine::Model& shippedModels(const std::string& name) {
  static std::map<std::string, std::unique_ptr<engine::Model>> loaded;
  auto& slot = loaded[name];
  // A failed open throws with the slot still empty, so a later call for that name tries again.
  // Loaded models stay put, which keeps the returned references valid.
  if (!slot) {
    base::Result<engine::Model> model = engine::Model::open(sourcePath("data/" + name));
    if (!model) throw std::runtime_error(model.error().message);
    slot = std::make_unique<engine::Model>(std::move(*model));
  }
  return *slot;
}

}  // namespace corvane::testing
