#include "engine/model.h"

#include "engine/loaded_model_file.h"
#include "engine/threads.h"

namespace corvane::engine {

namespace {

std::string trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

Model::Model(std::shared_ptr<const LoadedModelFile> fixed) : fixed_(std::move(fixed)) {
  const ModelCatalogue& catalogue = fixed_->catalogue();
  for (std::int32_t r = 1; r <= catalogue.modelCount; ++r) {
    const ModelEntry& row = catalogue.row(r);
    models_.push_back({trimmed(row.name), row.epoch, row.firstYear, row.lastYear, row.minAltitude,
                       row.maxAltitude, row.mainDegree, row.secularDegree});
  }
}

Result<Model> Model::open(const std::string& path) {
  auto file = std::make_shared<LoadedModelFile>();
  Result<> loaded = file->load(path);
  if (!loaded) return loaded.error();
  return Model(std::move(file));
}

Result<Model> Model::fromBytes(std::string bytes) {
  auto file = std::make_shared<LoadedModelFile>();
  Result<> loaded = file->loadBytes(std::move(bytes));
  if (!loaded) return loaded.error();
  return Model(std::move(file));
}

std::int32_t Model::find(std::string_view name) const { return fixed_->findModel(name); }

std::array<double, 2> Model::years() const {
  return {fixed_->catalogue().earliestYear, fixed_->catalogue().latestYear};
}

Evaluation Model::evaluate(const Point& point) const {
  return fixed_->evaluate(point.place, point.model);
}

void Model::evaluate(std::span<const Point> points, std::span<Evaluation> out,
                     unsigned threads) const {
  runInBlocks(points.size(), threads, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) out[i] = evaluate(points[i]);
  });
}

std::vector<Evaluation> Model::grid(const Grid& grid, const PointOfInterest& base,
                                    std::int32_t model, unsigned threads) const {
  std::vector<Evaluation> out(grid.size());
  runInBlocks(out.size(), threads, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) out[i] = evaluate({grid.pointAt(base, i), model});
  });
  return out;
}

std::vector<Evaluation> Model::series(const GridAxis& dates, const PointOfInterest& base,
                                      std::int32_t model, unsigned threads) const {
  std::vector<Evaluation> out(dates.count());
  runInBlocks(out.size(), threads, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      Point point{base, model};
      point.place.decimalDate = dates.at(i);
      point.place.dateEnteredDecimal = true;
      out[i] = evaluate(point);
    }
  });
  return out;
}

std::string Model::statusText(const Evaluation& evaluation, const PointOfInterest& place) const {
  return fixed_->statusText(evaluation, place);
}

Result<std::array<double, 3>> Model::dipole(float date, std::int32_t model) const {
  std::int32_t degree = 0;
  CoefficientArray coefficients;
  if (!fixed_->coefficientsAt(date, model, degree, coefficients)) {
    Evaluation e;
    e.status = PointStatus::dateOutsideModel;
    e.model = model;
    return Error{statusText(e, PointOfInterest{})};
  }
  return std::array<double, 3>{coefficients.at(1), coefficients.at(2), coefficients.at(3)};
}

}  // namespace corvane::engine
