#pragma once

/// Model: the engine's handle on a model file, opened once and then asked
/// for any number of points, from any number of threads (nothing changes
/// after it is opened, and copies share the loaded file). Every front end
/// reaches the field through it.
///
/// A fixed-format model data file (the dialog's) gives single-precision
/// values, the dialog's bit for bit for every point the dialog accepts.
/// Each point goes through the dialog's checks in the dialog's order; a
/// point that fails one is not computed and its status says which.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "engine/evaluation.h"
#include "engine/point_sets.h"

namespace corvane::engine::published {
class PublishedModel;
}

namespace corvane::engine {

class LoadedModelFile;

/// fixedFormat: the dialog's model data file (single precision, its
/// ellipsoid and arithmetic); published: a COF or SHC file as its
/// publishers write it (engine/published/published_model.h: double
/// precision, WGS 84, any degree, one model per file).
enum class ModelKind { fixedFormat, published };

/// One model of the file, as its header line states it.
struct ModelInfo {
  std::string name;      // blanks at either end taken off
  double epoch = 0;      // the first of `epochs`
  double firstYear = 0;  // the years it covers, decimal
  double lastYear = 0;
  double lowestAltitude = 0;  // km above the ellipsoid
  double highestAltitude = 0;
  std::int32_t degree = 0;      // of the main field
  std::int32_t rateDegree = 0;  // of its yearly change
  /// The epochs of its coefficients: one, or an SHC table's columns.
  std::vector<double> epochs;
  /// Dates after it are predicted, the model carried forward by its
  /// yearly change: the epoch of a model with rates (WMM2025: 2025), the
  /// last epoch of an SHC table's main field (IGRF-14: 2025); for a model
  /// that predicts nothing (interpolated between epochs, or an SHC table
  /// of one interval) the end of the years it covers.
  double predictedFrom = 0;
};

/// Whether two model names are the same when case and blanks are
/// ignored ("wmm 2025" names WMM2025).
bool sameModelName(std::string_view a, std::string_view b);

/// The most bytes of a model file Model::open reads: WMMHR2025.COF, of
/// degree 133, is 0.5 MB; a coefficient file of degree 720 about 15 MB.
constexpr long modelFileLimit = 256L << 20;

class Model {
 public:
  /// Reads the file at `path` (or the bytes of one, named `name` in
  /// messages) and every model's coefficients; the error says why it
  /// cannot be used. The kind of file is told from its content.
  static base::Result<Model> open(const std::string& path);
  static base::Result<Model> fromBytes(std::string bytes);

  ModelKind kind() const { return published_ ? ModelKind::published : ModelKind::fixedFormat; }
  /// The models in the order of the file; Point::model counts from 1.
  const std::vector<ModelInfo>& models() const { return models_; }
  /// The number of the model of that name, or 0. Names compare as the
  /// same when they differ only in case and blanks.
  std::int32_t find(std::string_view name) const;
  /// The years every date must lie in, from the first model's first to
  /// the last one's last.
  std::array<double, 2> years() const;

  /// The three ways to evaluate. Each result is the one the point gives
  /// alone, whatever the threads and however the work is shared; a point
  /// the model cannot take is refused with its status (Evaluation). Spans
  /// are the caller's: `out` holds at least as many as the points, dates
  /// or longitudes asked for, checked by assert in debug builds, as is a
  /// model number not below 0 (one above the models is refused: noModel).
  ///
  /// One point. Costs, for a fixed-format file, one synthesis of the
  /// chosen model at the date and one a year later (some microseconds at
  /// degree 13); for a published model one synthesis of the field and one
  /// of its change, O(degree^2) (tens of microseconds at degree 133).
  Evaluation evaluate(const Point& point) const;
  /// out[i] = evaluate(points[i]). threads 0 means one per core
  /// (base/threads.h).
  void evaluate(std::span<const Point> points, std::span<Evaluation> out,
                unsigned threads = 1) const;
  /// One circle of latitude: out[i] = evaluate(base at longitudes[i]);
  /// base.longitude is not used. `singleLongitudes`, when given, are the
  /// dialog's floats of the same longitudes, which a fixed-format file
  /// takes; else it takes each longitude rounded once (Point::of). The
  /// checks, the coefficients at the date and the latitude's tables are
  /// formed once; each longitude costs about a third of a point (fixed
  /// format), or O(degree) against a point's O(degree^2) (a published
  /// model: about 1/70 of a point of WMMHR2025). A grid is a circle per
  /// row.
  void circle(const Point& base, std::span<const double> longitudes, std::span<Evaluation> out,
              std::span<const float> singleLongitudes = {}) const;
  /// One place: out[i] = evaluate(base at dates[i]); base.date is not
  /// used, and `singleDates` are to the dates what singleLongitudes are
  /// to a circle's longitudes. The place's tables are formed once; each
  /// date costs its checks, its coefficients and the sums (a published
  /// model: a few multiplications).
  void series(const Point& base, std::span<const double> dates, std::span<Evaluation> out,
              std::span<const float> singleDates = {}) const;

  /// Why the point was not computed, in words ("" when it was), with the
  /// ranges it had to lie in.
  std::string statusText(const Evaluation& evaluation, const Point& point) const;

  /// g(1,0), g(1,1) and h(1,1) of model `model` at `date` in nT, the
  /// dipole the magnetic poles are sought from; an error when the model
  /// does not cover the date.
  base::Result<std::array<double, 3>> dipole(float date, std::int32_t model) const;

  /// The models whose coefficients cannot be read, with the first line at
  /// fault of each (only a fixed-format file loads with such a model).
  std::vector<DamagedModel> damaged() const;

  /// The fixed-format file itself, for the tools that show its catalogue;
  /// only when kind() is fixedFormat.
  const LoadedModelFile& fixedFormat() const { return *fixed_; }
  /// The published model; only when kind() is published.
  const published::PublishedModel& published() const { return *published_; }
  /// The uncertainty its makers publish (engine/uncertainty.h), which
  /// every point computed carries; null when they publish none.
  const ErrorModel* errorModel() const { return errors_; }
  /// The SHA-256 of the bytes it was opened from, in hexadecimal
  /// (engine/sha256.h), computed once as it opens: the outputs name the
  /// file by it.
  const std::string& sha256() const { return sha256_; }

 private:
  explicit Model(std::shared_ptr<const LoadedModelFile> fixed);
  explicit Model(std::shared_ptr<const published::PublishedModel> published);

  std::shared_ptr<const LoadedModelFile> fixed_;
  std::shared_ptr<const published::PublishedModel> published_;
  const ErrorModel* errors_ = nullptr;
  std::vector<ModelInfo> models_;
  std::string sha256_;
};

}  // namespace corvane::engine
