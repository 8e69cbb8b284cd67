#include "engine/model.h"

#include "engine/loaded_model_file.h"
#include "engine/published_points.h"
#include "engine/threads.h"

namespace corvane::engine {

namespace {

std::string trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

bool sameModelName(std::string_view a, std::string_view b) {
  auto next = [](std::string_view text, size_t& i) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    return i < text.size();
  };
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  size_t i = 0, j = 0;
  for (;; ++i, ++j) {
    bool moreA = next(a, i), moreB = next(b, j);
    if (!moreA || !moreB) return moreA == moreB;
    if (upper(a[i]) != upper(b[j])) return false;
  }
}

Model::Model(std::shared_ptr<const published::PublishedModel> published)
    : published_(std::move(published)) {
  models_.push_back(publishedInfo(*published_));
}

Model::Model(std::shared_ptr<const LoadedModelFile> fixed) : fixed_(std::move(fixed)) {
  const ModelCatalogue& catalogue = fixed_->catalogue();
  for (std::int32_t r = 1; r <= catalogue.modelCount; ++r) {
    const ModelEntry& row = catalogue.row(r);
    models_.push_back({trimmed(row.name), row.epoch, row.firstYear, row.lastYear, row.minAltitude,
                       row.maxAltitude, row.mainDegree, row.secularDegree});
  }
}

Result<Model> Model::fromBytes(std::string bytes) {
  if (published::looksPublished(bytes)) {
    auto model = published::PublishedModel::read(bytes);
    if (!model) return model.error();
    return Model(std::make_shared<const published::PublishedModel>(std::move(*model)));
  }
  auto file = std::make_shared<LoadedModelFile>();
  Result<> loaded = file->loadBytes(std::move(bytes));
  if (!loaded) return loaded.error();
  return Model(std::move(file));
}

std::int32_t Model::find(std::string_view name) const {
  for (size_t i = 0; i < models_.size(); ++i)
    if (sameModelName(models_[i].name, name)) return static_cast<std::int32_t>(i) + 1;
  return 0;
}

std::array<double, 2> Model::years() const {
  if (published_) return {published_->firstYear(), published_->lastYear()};
  return {fixed_->catalogue().earliestYear, fixed_->catalogue().latestYear};
}

Evaluation Model::evaluate(const Point& point) const {
  if (published_) return evaluatePublished(*published_, point);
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
  if (published_) return publishedGrid(*published_, grid, base, model, threads);
  std::vector<Evaluation> out(grid.size());
  runInBlocks(out.size(), threads, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) out[i] = evaluate({grid.pointAt(base, i), model});
  });
  return out;
}

std::vector<Evaluation> Model::series(const GridAxis& dates, const PointOfInterest& base,
                                      std::int32_t model, unsigned threads) const {
  if (published_) return publishedSeries(*published_, dates, base, model, threads);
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
  if (published_) return publishedStatusText(*published_, evaluation, place);
  return fixed_->statusText(evaluation, place);
}

Result<std::array<double, 3>> Model::dipole(float date, std::int32_t model) const {
  if (published_) {
    Evaluation e;
    e.status = published_->covers(date) ? PointStatus::computed : PointStatus::dateOutsideFile;
    if (model != 0 && model != 1) e.status = PointStatus::noModel;
    if (e.status != PointStatus::computed) return Error{statusText(e, PointOfInterest{})};
    return published_->dipole(date);
  }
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
