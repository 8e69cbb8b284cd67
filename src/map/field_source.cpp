#include "map/field_source.h"

#include <algorithm>
#include <thread>

#include "field/point_computation.h"
#include "field/single_math.h"
#include "field/time_adjust.h"
#include "modelfile/coefficients.h"

namespace corvane::map {

namespace {

bool coversDate(const ModelEntry& entry, float date) {
  if (entry.firstYear == entry.lastYear) {
    float offset = date - entry.firstYear;
    return offset >= 0.0f && offset < 5.0f;
  }
  return entry.firstYear <= date && date <= entry.lastYear;
}

std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

PointOfInterest pointAt(const DatedModel& model, float latitude, float longitude) {
  PointOfInterest point;
  point.decimalDate = model.date;
  point.dateEnteredDecimal = 1;
  point.coordinateSystem = '1';
  point.elevationEntered = model.height;
  point.elevationUnits = 'k';
  point.elevationKm = model.height;
  point.latitude = latitude;
  point.longitude = longitude;
  return point;
}

}  // namespace

std::string FieldSource::load(const std::string& path) {
  std::int32_t status = file_.open(path);
  if (status != 0) return "cannot open the model file " + path;
  ScanResult scan = scanModelFile(file_, catalogue_);
  if (!scan.ok || checkCatalogue(catalogue_, scan) != 0) {
    return "the model file " + path + " cannot be used";
  }
  return "";
}

std::string FieldSource::prepare(float date, float height, DatedModel& model) const {
  model.date = date;
  model.height = height;
  model.row = 0;
  for (int r = 1; r <= catalogue_.modelCount; ++r) {
    if (coversDate(catalogue_.row(r), date)) {
      model.row = r;
      break;
    }
  }
  if (model.row == 0) return "no model of the file covers the date";
  const ModelEntry& row = catalogue_.row(model.row);
  if (height < row.minAltitude || height > row.maxAltitude) {
    return "the height lies outside the model's altitudes";
  }
  model.name = trimmed(row.name);
  CoefficientArray first, second, dated;
  std::int32_t degree = 0;
  if (row.secularDegree != 0) {
    if (readCoefficients(file_, mainFieldLayout, row.headerLine, row.mainDegree, first) != 0 ||
        readCoefficients(file_, secularLayout, row.headerLine, row.secularDegree, second) != 0) {
      return "the model's coefficients cannot be read";
    }
    extrapolateCoefficients(date, row.epoch, row.mainDegree, first, row.secularDegree, second,
                            degree, dated);
  } else {
    if (model.row >= catalogue_.modelCount) return "no model of the file covers the date";
    const ModelEntry& next = catalogue_.row(model.row + 1);
    float firstEpoch = 5.0f * static_cast<float>(truncateToInt32(date / 5.0f));
    if (readCoefficients(file_, mainFieldLayout, row.headerLine, row.mainDegree, first) != 0 ||
        readCoefficients(file_, mainFieldLayout, next.headerLine, next.mainDegree, second) != 0) {
      return "the model's coefficients cannot be read";
    }
    interpolateCoefficients(date, firstEpoch, row.mainDegree, first, firstEpoch + 5.0f,
                            next.mainDegree, second, degree, dated);
  }
  model.dipole = {dated.at(1), dated.at(2), dated.at(3)};
  PointResult probe;
  if (computePoint(pointAt(model, 0, 0), catalogue_, model.row, file_, probe) !=
      PointOutcome::computed) {
    return "no model of the file covers the date";
  }
  return "";
}

PointResult FieldSource::evaluate(const DatedModel& model, float latitude, float longitude) const {
  PointResult result;
  computePoint(pointAt(model, latitude, longitude), catalogue_, model.row, file_, result);
  return result;
}

void FieldSource::evaluate(const DatedModel& model, const std::vector<GeoPoint>& points,
                           std::vector<PointResult>& out, unsigned threads) const {
  out.resize(points.size());
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  size_t count = points.size();
  size_t block = (count + threads - 1) / threads;
  auto work = [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      out[i] = evaluate(model, static_cast<float>(points[i].latitude),
                        static_cast<float>(points[i].longitude));
    }
  };
  std::vector<std::thread> pool;
  for (size_t begin = block; begin < count; begin += block) {
    pool.emplace_back(work, begin, std::min(count, begin + block));
  }
  work(0, std::min(count, block));
  for (std::thread& t : pool) t.join();
}

}  // namespace corvane::map
