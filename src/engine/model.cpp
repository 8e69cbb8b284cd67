#include "engine/model.h"

#include <algorithm>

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

void Model::circle(const PointOfInterest& base, std::int32_t model,
                   std::span<const float> longitudes, std::span<Evaluation> out) const {
  fixed_->evaluateCircle(base, model, longitudes, out);
}

void Model::series(const PointOfInterest& base, std::int32_t model, std::span<const float> dates,
                   std::span<Evaluation> out) const {
  fixed_->evaluateSeries(base, model, dates, out);
}

std::vector<Evaluation> Model::grid(const Grid& grid, const PointOfInterest& base,
                                    std::int32_t model, unsigned threads) const {
  std::vector<Evaluation> out(grid.size());
  const std::size_t columns = grid.columns();
  std::vector<float> longitudes(columns);
  for (std::size_t c = 0; c < columns; ++c) longitudes[c] = grid.pointAt(base, c).longitude;
  runInBlocks(out.size(), threads, [&](std::size_t begin, std::size_t end) {
    // The block's stretch of each row it meets, along its circle.
    for (std::size_t i = begin; i < end;) {
      const std::size_t rowEnd = std::min(end, (i / columns + 1) * columns);
      const std::size_t count = rowEnd - i;
      circle(grid.pointAt(base, i), model, std::span(longitudes).subspan(i % columns, count),
             std::span(out).subspan(i, count));
      i = rowEnd;
    }
  });
  return out;
}

std::vector<Evaluation> Model::series(const GridAxis& dates, const PointOfInterest& base,
                                      std::int32_t model, unsigned threads) const {
  std::vector<Evaluation> out(dates.count());
  std::vector<float> values(out.size());
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = dates.at(i);
  PointOfInterest place = base;
  place.dateEnteredDecimal = true;
  runInBlocks(out.size(), threads, [&](std::size_t begin, std::size_t end) {
    series(place, model, std::span(values).subspan(begin, end - begin),
           std::span(out).subspan(begin, end - begin));
  });
  return out;
}

std::string Model::statusText(const Evaluation& evaluation, const PointOfInterest& place) const {
  return fixed_->statusText(evaluation, place);
}

Result<std::array<double, 3>> Model::dipole(float date, std::int32_t model) const {
  Result<LoadedModelFile::CoefficientsOfDate> dated = fixed_->coefficientsAt(date, model);
  if (!dated) return dated.error();
  const CoefficientArray& c = dated->coefficients;
  return std::array<double, 3>{c.at(1), c.at(2), c.at(3)};
}

}  // namespace corvane::engine
