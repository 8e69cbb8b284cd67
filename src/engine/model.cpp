/*
 * Opens a model file from its bytes and answers questions about its field through whichever of two
 * readers fits the content. fromBytes picks the reader and calls one of two private constructors;
 * each sets just one of published_ and fixed_, and the queries that need the file itself branch on
 * published_. Requests to a fixed-format file are first turned into a single-precision record,
 * while a published model is handed the caller's own point or values. Once fromBytes has stored
 * the digest, the remaining methods are const and change no member.
 */
#include "engine/model.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "base/threads.h"
#include "engine/loaded_model_file.h"
#include "engine/published_points.h"
#include "engine/sha256.h"
#include "engine/uncertainty.h"
#include "modelfile/line_layout.h"

namespace corvane::engine {

namespace {

// Takes off spaces only, not tabs. Text of nothing but spaces gives "", which is settled before
// the subtraction needs a valid first position.
std::string trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

/// Whether bytes that are no published file are a model data file the
/// engine reads exactly: lines of 80 characters, each followed by CR LF
/// (the last one may lack it). The dialog's reader takes any bytes, a line
/// cut short padded with blanks whose fields read as zero; a point
/// computed so would be a plausible wrong answer.
base::Result<> checkModelDataLines(std::string_view bytes) {
  const size_t width = modelfile::modelLineWidth, stride = modelfile::modelLineStride;
  // Without this test an empty file would skip the loop below and pass.
  if (bytes.empty()) return base::Error{"the file is empty"};
  size_t line = 1;
  for (size_t start = 0; start < bytes.size(); start += stride, ++line) {
    const std::string at = "line " + std::to_string(line) + ": ";
    std::string_view text = bytes.substr(start, width);
    if (size_t feed = text.find('\n'); feed != std::string_view::npos) {
      // A CR just before the feed is not counted: in "abc\r\n" the feed is at index 4 and the
      // length reported is 3.
      size_t length = feed > 0 && text[feed - 1] == '\r' ? feed - 1 : feed;
      return base::Error{at + "the line is " + std::to_string(length) +
                         " characters long where a model data file's lines are " +
                         std::to_string(width) +
                         (line == 1 ? ": neither a model data file nor a published COF or SHC file"
                                    : ": the lines after it would be read out of place")};
    }
    // No feed was found in the text, so too few characters here can only mean that the bytes ran
    // out.
    if (text.size() < width) {
      return base::Error{at + "the file ends inside this line, after " +
                         std::to_string(text.size()) + " of its " + std::to_string(width) +
                         " characters: it is cut short"};
    }
    // start + width is at most bytes.size() here, so substr cannot throw; a file ending right
    // after the line's last character gives an empty view.
    std::string_view end = bytes.substr(start + width, stride - width);
    // The final line may end in nothing or in a lone CR. A lone LF is refused even there, and so
    // is a file whose lines end in LF alone.
    const bool last = start + stride >= bytes.size();
    if (end != "\r\n" && !(last && (end.empty() || end == "\r"))) {
      return base::Error{at + "no CR LF after its " + std::to_string(width) +
                         " characters: the lines after it would be read out of place"};
    }
  }
  return {};
}

}  // namespace

bool sameModelName(std::string_view a, std::string_view b) {
  // Moves the index itself past spaces and tabs, and returns false once the text is used up.
  auto next = [](std::string_view text, size_t& i) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    return i < text.size();
  };
  // Folds only a to z, so the result does not depend on the locale.
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  size_t i = 0, j = 0;
  for (;; ++i, ++j) {
    bool moreA = next(a, i), moreB = next(b, j);
    // When either name runs out, they match only if both did: "WMM" differs from "WMM2025", while
    // blanks at the end make no difference.
    if (!moreA || !moreB) return moreA == moreB;
    if (upper(a[i]) != upper(b[j])) return false;
  }
}

// errors_ is set from published_, not from the parameter, which has been moved from by then. This
// relies on published_ being declared before errors_ in the class.
Model::Model(std::shared_ptr<const published::PublishedModel> published)
    : published_(std::move(published)),
      errors_(publishedErrorModel(published_->name(), published_->coefficientDigest())) {
  models_.push_back(publishedInfo(*published_));
}

// Rows are taken in catalogue order from 1, so row r lands at models_[r - 1], the numbering find
// relies on. errors_ stays null for this kind.
Model::Model(std::shared_ptr<const LoadedModelFile> fixed) : fixed_(std::move(fixed)) {
  const modelfile::ModelCatalogue& catalogue = fixed_->catalogue();
  for (std::int32_t r = 1; r <= catalogue.modelCount; ++r) {
    const modelfile::ModelEntry& row = catalogue.row(r);
    // A row with rates is extrapolated from its epoch; one without is
    // interpolated over the years it covers, and predicts nothing.
    const double epoch = row.epoch;
    // A row whose first and last years are equal is taken to reach equalYearsSpan beyond its first
    // year. This affects only predictedFrom; lastYear keeps the row's own figure.
    const double covered =
        row.firstYear == row.lastYear ? row.firstYear + modelfile::equalYearsSpan : row.lastYear;
    // The values are matched to ModelInfo's fields by position. Many neighbours are plain numbers,
    // so reordering the fields there could mix them up here and still compile.
    models_.push_back({trimmed(row.name),
                       epoch,
                       row.firstYear,
                       row.lastYear,
                       row.minAltitude,
                       row.maxAltitude,
                       row.mainDegree,
                       row.secularDegree,
                       {epoch},
                       row.secularDegree != 0 ? epoch : covered});
  }
}

base::Result<Model> Model::fromBytes(std::string bytes) {
  // Taken first, because bytes is moved into loadBytes further down.
  std::string digest = sha256Hex(bytes);
  // This test comes before the line check, which would refuse a published file whose lines are not
  // of the fixed width.
  if (published::looksPublished(bytes)) {
    auto read = published::PublishedModel::read(bytes);
    if (!read) return read.error();
    Model model(std::make_shared<const published::PublishedModel>(std::move(*read)));
    model.sha256_ = std::move(digest);
    return model;
  }
  if (base::Result<> lines = checkModelDataLines(bytes); !lines) return lines.error();
  // Held as non-const only while loading; the constructor takes it as a pointer to const, shared
  // by copies of the Model.
  auto file = std::make_shared<LoadedModelFile>();
  base::Result<> loaded = file->loadBytes(std::move(bytes));
  if (!loaded) return loaded.error();
  Model model(std::move(file));
  model.sha256_ = std::move(digest);
  return model;
}

// Of several models with the same name the first is returned.
std::int32_t Model::find(std::string_view name) const {
  for (size_t i = 0; i < models_.size(); ++i)
    if (sameModelName(models_[i].name, name)) return static_cast<std::int32_t>(i) + 1;
  return 0;
}

std::vector<DamagedModel> Model::damaged() const {
  if (published_) return {};
  return fixed_->damaged();
}

std::array<double, 2> Model::years() const {
  if (published_) return {published_->firstYear(), published_->lastYear()};
  return {fixed_->catalogue().earliestYear, fixed_->catalogue().latestYear};
}

namespace {

/// The dialog's record of a point from its floats, as a fixed-format file
/// reads it.
field::PointOfInterest dialogPoint(const Point& point) {
  // Uses the floats already stored in point.single rather than rounding the doubles again, so the
  // fixed-format reader gets exactly the values the caller prepared.
  field::PointOfInterest place;
  place.decimalDate = point.single.date;
  place.dateEnteredDecimal = true;
  place.coordinateSystem = point.system;
  place.elevationKm = point.single.height;
  place.latitude = point.single.latitude;
  place.longitude = point.single.longitude;
  return place;
}

/// The floats of `values` a fixed-format file takes, a block at a time:
/// `singles` when given, else each value rounded once.
template <typename Work>
void inSingleBlocks(std::span<const double> values, std::span<const float> singles, Work work) {
  // Floats that are given go through in one call, however many there are.
  if (!singles.empty()) {
    work(std::size_t{0}, singles);
    return;
  }
  // A fixed buffer avoids allocation: 600 values go out as blocks at 0, 256 and 512, holding 256,
  // 256 and 88. Work that has a set-up cost pays it once per block.
  constexpr std::size_t block = 256;
  std::array<float, block> rounded;
  for (std::size_t begin = 0; begin < values.size(); begin += block) {
    const std::size_t count = std::min(block, values.size() - begin);
    for (std::size_t i = 0; i < count; ++i) rounded[i] = static_cast<float>(values[begin + i]);
    // The span points into the buffer that the next block overwrites, so work must not keep it.
    work(begin, std::span<const float>(rounded.data(), count));
  }
}

}  // namespace

Evaluation Model::evaluate(const Point& point) const {
  assert(point.model >= 0);
  if (published_) return evaluatePublished(*published_, errors_, point);
  return fixed_->evaluate(dialogPoint(point), point.model);
}

void Model::evaluate(std::span<const Point> points, std::span<Evaluation> out,
                     unsigned threads) const {
  assert(out.size() >= points.size());
  // A block writes only to out[begin] up to out[end - 1], the places of its own points, so blocks
  // that do not overlap need no lock.
  base::runInBlocks(points.size(), threads, [&](std::size_t begin, std::size_t end) {
    if (published_) {
      publishedPoints(*published_, errors_, points.subspan(begin, end - begin),
                      out.subspan(begin, end - begin));
      return;
    }
    for (std::size_t i = begin; i < end; ++i) out[i] = evaluate(points[i]);
  });
}

void Model::circle(const Point& base, std::span<const double> longitudes, std::span<Evaluation> out,
                   std::span<const float> singleLongitudes) const {
  assert(base.model >= 0);
  assert(out.size() >= longitudes.size());
  // The lengths must agree: once floats are given, their count, not that of longitudes, decides
  // how many results are written.
  assert(singleLongitudes.empty() || singleLongitudes.size() == longitudes.size());
  if (published_) {
    // The published model takes the longitudes in double, and singleLongitudes is ignored.
    publishedCircle(*published_, errors_, base, longitudes, out);
    return;
  }
  const field::PointOfInterest place = dialogPoint(base);
  // begin shifts the output along with the input, so a block's first longitude fills out[begin].
  inSingleBlocks(longitudes, singleLongitudes, [&](std::size_t begin, std::span<const float> l) {
    fixed_->evaluateCircle(place, base.model, l, out.subspan(begin, l.size()));
  });
}

void Model::series(const Point& base, std::span<const double> dates, std::span<Evaluation> out,
                   std::span<const float> singleDates) const {
  assert(base.model >= 0);
  assert(out.size() >= dates.size());
  assert(singleDates.empty() || singleDates.size() == dates.size());
  if (published_) {
    publishedSeries(*published_, errors_, base, dates, out);
    return;
  }
  const field::PointOfInterest place = dialogPoint(base);
  // The date copied from base is only a placeholder, since evaluateSeries replaces it with each
  // entry of d.
  inSingleBlocks(dates, singleDates, [&](std::size_t begin, std::span<const float> d) {
    fixed_->evaluateSeries(place, base.model, d, out.subspan(begin, d.size()));
  });
}

std::string Model::statusText(const Evaluation& evaluation, const Point& point) const {
  if (published_) return publishedStatusText(*published_, evaluation, point.system);
  // Converted exactly as in evaluate, so the text is worked out from the same floats as the
  // status.
  return fixed_->statusText(evaluation, dialogPoint(point));
}

base::Result<std::array<double, 3>> Model::dipole(float date, std::int32_t model) const {
  if (published_) {
    Evaluation e;
    e.status = published_->covers(date) ? PointStatus::computed : PointStatus::dateOutsideFile;
    // A published file holds one model, which both 0 and 1 select. Tested after the date, so a
    // wrong model number is what gets reported when both are wrong.
    if (model != 0 && model != 1) e.status = PointStatus::noModel;
    // For a published model statusText passes on only the point's coordinate system, so a default
    // Point serves.
    if (e.status != PointStatus::computed) return base::Error{statusText(e, Point{})};
    return published_->dipole(date);
  }
  base::Result<LoadedModelFile::CoefficientsOfDate> dated = fixed_->coefficientsAt(date, model);
  if (!dated) return dated.error();
  const modelfile::CoefficientArray& c = dated->coefficients;
  // Entries 1 to 3 of the packed array are g(1,0), g(1,1) and h(1,1), the order
  // geomagneticNorthPole expects.
  return std::array<double, 3>{c.at(1), c.at(2), c.at(3)};
}

}  // namespace corvane::engine
