/// The C API (capi/corvane.h) on the engine's Model: the C arrays become
/// engine points a block at a time, so that memory stays bounded however
/// many points a call gives; every C++ exception stops at this boundary
/// and becomes the thread's last error.

#include "capi/corvane.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/io.h"
#include "base/result.h"
#include "engine/engine.h"

struct corvane_model {
  corvane::engine::Model model;
};

namespace {

using corvane::engine::Evaluation;
using corvane::engine::Model;
using corvane::engine::Point;
using corvane::engine::PointStatus;
using corvane::engine::Quantity;

struct LastError {
  int kind = CORVANE_OK;
  std::string text;
};
thread_local LastError lastError;

int fail(int kind, std::string text) {
  lastError.kind = kind;
  lastError.text = std::move(text);
  return kind;
}

int succeed() {
  lastError.kind = CORVANE_OK;
  lastError.text.clear();
  return CORVANE_OK;
}

/// Runs `call`, which returns a corvane_error_kind; an exception becomes
/// the error it stands for.
template <class Call>
int guarded(Call call) {
  try {
    return call();
  } catch (const std::bad_alloc&) {
    return fail(CORVANE_ERROR_MEMORY, "out of memory");
  } catch (...) {
    return fail(CORVANE_ERROR_INTERNAL, "internal error");
  }
}

/// The model of `bytes`, or null with the error, its text after `name`
/// when there is one.
corvane_model* opened(std::string bytes, const std::string& name) {
  corvane::base::Result<Model> model = Model::fromBytes(std::move(bytes));
  if (!model) {
    fail(CORVANE_ERROR_MODEL,
         name.empty() ? model.error().message : name + ": " + model.error().message);
    return nullptr;
  }
  corvane_model* handle = new corvane_model{std::move(*model)};
  succeed();
  return handle;
}

int pointStatus(PointStatus status) {
  switch (status) {
    case PointStatus::computed:
      return CORVANE_COMPUTED;
    case PointStatus::dateOutsideFile:
      return CORVANE_DATE_OUTSIDE_FILE;
    case PointStatus::elevationOutsideFile:
      return CORVANE_HEIGHT_OUTSIDE_FILE;
    case PointStatus::noModel:
      return CORVANE_NO_MODEL;
    case PointStatus::elevationOutsideModel:
    // Given only to points allowed below the model's range, which this
    // API never asks for.
    case PointStatus::depthNotSupported:
      return CORVANE_HEIGHT_OUTSIDE_MODEL;
    case PointStatus::dateOutsideModel:
      return CORVANE_DATE_OUTSIDE_MODEL;
    case PointStatus::unreadable:
      return CORVANE_UNREADABLE_MODEL;
  }
  return CORVANE_UNREADABLE_MODEL;
}

/// Why the point cannot be given to the engine at all, or "".
std::string badPoint(double date, double latitude, double longitude, double height) {
  if (!std::isfinite(date)) return "the date is not a finite number";
  if (!std::isfinite(latitude)) return "the latitude is not a finite number";
  if (!std::isfinite(longitude)) return "the longitude is not a finite number";
  if (!std::isfinite(height)) return "the height is not a finite number";
  if (latitude < -90 || latitude > 90) return "latitude outside -90 to 90";
  if (longitude < -180 || longitude > 360) return "longitude outside -180 to 360";
  return "";
}

/// The engine's point for the C arrays' one: a fixed-format file takes
/// the doubles rounded to single precision, a published model the
/// doubles. A longitude above 180 counts west, as corvane-batch reads one:
/// its float is rounded first and 360 then taken off.
Point enginePoint(double date, double latitude, double longitude, double height, bool geodetic) {
  Point point = Point::of(date,
                          geodetic ? corvane::field::CoordinateSystem::geodetic
                                   : corvane::field::CoordinateSystem::geocentric,
                          latitude, longitude > 180 ? longitude - 360 : longitude, height);
  const float single = static_cast<float>(longitude);
  point.single.longitude = single > 180.0f ? single - 360.0f : single;
  return point;
}

constexpr Quantity quantities[CORVANE_VALUES] = {
    Quantity::D,  Quantity::I,  Quantity::H,  Quantity::X,  Quantity::Y,
    Quantity::Z,  Quantity::F,  Quantity::dD, Quantity::dI, Quantity::dH,
    Quantity::dX, Quantity::dY, Quantity::dZ, Quantity::dF};

/// The most points given to the engine at once.
constexpr std::size_t block = 16384;

}  // namespace

extern "C" {

corvane_model* corvane_open(const char* path) {
  corvane_model* handle = nullptr;
  guarded([&] {
    if (path == nullptr) return fail(CORVANE_ERROR_ARGUMENT, "no path given (NULL)");
    // Read here, as Model::open reads it, to tell a file that cannot be
    // read from one that is no model.
    corvane::base::Result<std::string> bytes =
        corvane::base::readWholeFile(path, corvane::engine::modelFileLimit);
    if (!bytes) return fail(CORVANE_ERROR_FILE, std::string(path) + ": " + bytes.error().message);
    handle = opened(std::move(*bytes), path);
    return lastError.kind;
  });
  return handle;
}

corvane_model* corvane_open_bytes(const void* bytes, size_t size) {
  corvane_model* handle = nullptr;
  guarded([&] {
    if (bytes == nullptr && size != 0) return fail(CORVANE_ERROR_ARGUMENT, "no bytes given (NULL)");
    const char* first = static_cast<const char*>(bytes);
    handle = opened(first == nullptr ? std::string() : std::string(first, size), "");
    return lastError.kind;
  });
  return handle;
}

int corvane_evaluate(const corvane_model* model, size_t count, const double* dates,
                     const double* latitudes, const double* longitudes, const double* heights_km,
                     const int* geodetic, double* values, int* status, unsigned threads) {
  return guarded([&] {
    if (model == nullptr) return fail(CORVANE_ERROR_ARGUMENT, "no model given (NULL)");
    if (count != 0 &&
        (dates == nullptr || latitudes == nullptr || longitudes == nullptr ||
         heights_km == nullptr || geodetic == nullptr || values == nullptr || status == nullptr)) {
      return fail(CORVANE_ERROR_ARGUMENT, "an array is not given (NULL)");
    }
    std::vector<Point> points;
    std::vector<std::size_t> indices;  // of the points given to the engine
    std::vector<Evaluation> out;
    std::size_t notComputed = 0;
    std::size_t firstIndex = count;  // of the first point not computed, and why
    std::string firstReason;
    const auto note = [&](std::size_t i, auto reason) {
      ++notComputed;
      if (i >= firstIndex) return;
      firstIndex = i;
      firstReason = reason();
    };
    for (std::size_t start = 0; start < count; start += block) {
      const std::size_t end = std::min(count, start + block);
      points.clear();
      indices.clear();
      for (std::size_t i = start; i < end; ++i) {
        std::string bad = badPoint(dates[i], latitudes[i], longitudes[i], heights_km[i]);
        if (bad.empty()) {
          points.push_back(
              enginePoint(dates[i], latitudes[i], longitudes[i], heights_km[i], geodetic[i] != 0));
          indices.push_back(i);
          continue;
        }
        status[i] = CORVANE_BAD_POINT;
        std::fill_n(values + i * CORVANE_VALUES, CORVANE_VALUES, NAN);
        note(i, [&] { return bad; });
      }
      out.resize(points.size());
      model->model.evaluate(points, out, threads);
      for (std::size_t k = 0; k < points.size(); ++k) {
        const std::size_t i = indices[k];
        const Evaluation& e = out[k];
        status[i] = pointStatus(e.status);
        for (std::size_t q = 0; q < CORVANE_VALUES; ++q) {
          values[i * CORVANE_VALUES + q] = e.value(quantities[q]).value_or(NAN);
        }
        if (e.status != PointStatus::computed) {
          note(i, [&] { return model->model.statusText(e, points[k]); });
        }
      }
    }
    if (notComputed == 0) return succeed();
    return fail(CORVANE_ERROR_POINT, std::to_string(notComputed) + " of " + std::to_string(count) +
                                         " points not computed; index " +
                                         std::to_string(firstIndex) + ": " + firstReason);
  });
}

const char* corvane_last_error(void) { return lastError.text.c_str(); }

int corvane_last_error_kind(void) { return lastError.kind; }

void corvane_close(corvane_model* model) { delete model; }

const char* corvane_version(void) { return CORVANE_VERSION; }

}  // extern "C"
