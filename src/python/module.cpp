// The compiled half of the Python package `corvane`: the engine's Model
// opened from Python, and its points, grids and series computed on numpy
// arrays with the interpreter's lock released. The Python half
// (corvane/__init__.py) turns the caller's arguments into the arrays taken
// here (broadcast views, dates as decimal years or as seconds of the
// calendar) and wraps the arrays given back.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/io.h"
#include "commands/input_fields.h"
#include "engine/column_names.h"
#include "engine/engine.h"
#include "field/typed_values.h"
#include "modelfile/shipped_files.h"

namespace py = pybind11;

namespace corvane::python {

namespace {

using engine::Evaluation;
using engine::PointStatus;

/// What happened to a point, as the Python side sees it: the engine's
/// statuses, then the refusals of the values given before the engine sees
/// them. The names are those of corvane.Status.
enum class Status : std::uint8_t {
  computed,
  dateOutsideFile,
  elevationOutsideFile,
  noModel,
  elevationOutsideModel,
  dateOutsideModel,
  unreadable,
  badDate,
  latitudeRange,
  longitudeRange,
  notANumber,
  depthNotSupported,  // last, so the numbers of the others stay
};

constexpr const char* statusNames[] = {
    "computed",
    "date_outside_file",
    "height_outside_file",
    "no_model",
    "height_outside_model",
    "date_outside_model",
    "unreadable_model",
    "bad_date",
    "latitude_outside",
    "longitude_outside",
    "not_a_number",
    "depth_not_supported",
};

Status statusOf(PointStatus s) {
  switch (s) {
    case PointStatus::computed:
      return Status::computed;
    case PointStatus::dateOutsideFile:
      return Status::dateOutsideFile;
    case PointStatus::elevationOutsideFile:
      return Status::elevationOutsideFile;
    case PointStatus::noModel:
      return Status::noModel;
    case PointStatus::elevationOutsideModel:
      return Status::elevationOutsideModel;
    case PointStatus::dateOutsideModel:
      return Status::dateOutsideModel;
    case PointStatus::unreadable:
      return Status::unreadable;
    case PointStatus::depthNotSupported:
      return Status::depthNotSupported;
  }
  return Status::unreadable;
}

/// The value columns of the engine's table, in its order: the attributes
/// of a result.
std::vector<const engine::Column*> valueColumns() {
  std::vector<const engine::Column*> out;
  for (const engine::Column& c : engine::columns) {
    if (c.kind == engine::ColumnKind::value) out.push_back(&c);
  }
  return out;
}

template <std::size_t... q>
constexpr std::array<std::optional<double> (*)(const engine::Row&), sizeof...(q)> valueReaders(
    std::index_sequence<q...>) {
  return {&engine::column::value<static_cast<engine::Quantity>(q)>...};
}

/// For each column, the quantity it reads (an index of
/// Evaluation::precise), or quantityCount for a column computed otherwise.
std::vector<std::size_t> quantitiesOf(const std::vector<const engine::Column*>& columns) {
  constexpr auto readers = valueReaders(std::make_index_sequence<engine::quantityCount>());
  std::vector<std::size_t> out;
  for (const engine::Column* c : columns) {
    std::size_t q = 0;
    while (q < readers.size() && readers[q] != c->number) ++q;
    out.push_back(q);
  }
  return out;
}

/// A date given from Python: a decimal year (a number, or a date string
/// read by the grammar), or a calendar date and time as ticks from
/// 1970-01-01 UTC (a datetime, or numpy.datetime64 read in its own unit,
/// without a conversion of the array), notATime for none.
enum class DateForm { decimal, seconds };

struct DateInput {
  DateForm form = DateForm::decimal;
  double decimal = 0;
  std::int64_t calendar = 0;
  std::int64_t perSecond = 1;  // ticks a second: 1 to 10^18 (numpy's s to as)
};

constexpr std::int64_t notATime = std::numeric_limits<std::int64_t>::min();
/// The seconds from 1970 of 0000-01-01 and of 10000-01-01: the years a
/// date may have.
constexpr std::int64_t firstSecond = -62167219200;
constexpr std::int64_t endSecond = 253402300800;

/// The unit of heights a call names, or the ValueError that names the
/// units: the package checks it so before any work (check_height_unit).
engine::HeightUnit heightUnitOf(const std::string& unit) {
  std::optional<engine::HeightUnit> typed = engine::readHeightUnit(unit);
  if (!typed) {
    throw py::value_error("height_unit must be 'km', 'm', 'ft' or 'mi', not '" + unit + "'");
  }
  return *typed;
}

/// How a point's values are taken: its unit of height and coordinates.
struct Conventions {
  engine::HeightUnit unit = engine::HeightUnit::kilometres;
  bool geocentric = false;
  bool belowRange = false;  // engine::Point::belowRange
  std::int32_t model = 0;
};

/// The date as corvane-batch reads it (engine/grammar.h): a decimal year,
/// or a calendar date and time of seconds from 1970.
Status dateOf(const DateInput& date, engine::Date& out) {
  if (date.form == DateForm::seconds) {
    if (date.calendar == notATime) return Status::badDate;
    // Whole seconds, the earlier one of a fraction (before 1970 too): a
    // date is read to the second, as corvane-batch reads it.
    std::int64_t seconds = date.calendar / date.perSecond;
    if (date.calendar % date.perSecond < 0) --seconds;
    if (seconds < firstSecond || seconds >= endSecond) return Status::badDate;
    double exact = engine::decimalYearAt(std::chrono::sys_seconds{std::chrono::seconds{seconds}});
    out = {static_cast<float>(exact), exact};
    return Status::computed;
  }
  if (!std::isfinite(date.decimal)) return Status::notANumber;
  out = {static_cast<float>(date.decimal), date.decimal};
  return Status::computed;
}

/// The point as corvane-batch makes it from the same values typed in
/// decimal (the date kept in double too, for a published model), or the
/// refusal of one of them, and its reason.
Status makePlace(const DateInput& date, double latitude, double longitude, double height,
                 const Conventions& conventions, engine::Point& point,
                 std::string* reason = nullptr) {
  point.model = conventions.model;
  engine::Date typedDate;
  Status dated = dateOf(date, typedDate);
  if (dated != Status::computed) return dated;
  if (!std::isfinite(latitude) || !std::isfinite(longitude) || !std::isfinite(height)) {
    return Status::notANumber;
  }
  engine::Angle lat, lon;
  lat.negative = latitude < 0;
  lat.degrees = static_cast<float>(std::fabs(latitude));
  lat.exact = std::fabs(latitude);
  lon.negative = longitude < 0;
  lon.degrees = static_cast<float>(std::fabs(longitude));
  lon.exact = std::fabs(longitude);
  base::Result<float> checked = commands::latitudeOf(lat);
  if (!checked) {
    if (reason != nullptr) *reason = checked.error().message;
    return Status::latitudeRange;
  }
  checked = commands::longitudeOf(lon);
  if (!checked) {
    if (reason != nullptr) *reason = checked.error().message;
    return Status::longitudeRange;
  }
  engine::Height typedHeight{static_cast<float>(height), conventions.unit, height};
  commands::PointConventions pc{conventions.unit, conventions.geocentric};
  pc.belowRange = conventions.belowRange;
  std::int32_t model = point.model;
  point = *makePoint(typedDate, lat, lon, typedHeight, pc);
  point.model = model;
  return Status::computed;
}

std::string refusalText(Status s, const std::string& reason = "") {
  if (!reason.empty()) return reason;
  switch (s) {
    case Status::badDate:
      return "the date is not a calendar date of the years 0 to 9999";
    case Status::notANumber:
      return "a date, latitude, longitude or height is not a finite number";
    default:
      return "";
  }
}

/// An input of the broadcast shape, read through its strides (0 along the
/// axes it is broadcast on), so that it is never copied.
struct StridedInput {
  const char* data = nullptr;
  std::vector<py::ssize_t> strides;

  template <class T>
  T at(const std::vector<py::ssize_t>& shape, std::size_t flat) const {
    py::ssize_t offset = 0;
    for (std::size_t d = shape.size(); d-- > 0;) {
      py::ssize_t extent = shape[d];
      offset += static_cast<py::ssize_t>(flat % static_cast<std::size_t>(extent)) * strides[d];
      flat /= static_cast<std::size_t>(extent);
    }
    return *reinterpret_cast<const T*>(data + offset);
  }
};

StridedInput stridedInput(const py::array& a, const std::vector<py::ssize_t>& shape,
                          const char* what, char type) {
  if (a.dtype().kind() != type || a.itemsize() != 8 || !a.dtype().attr("isnative").cast<bool>()) {
    throw py::type_error(std::string(what) + ": internal array of the wrong type");
  }
  if (static_cast<std::size_t>(a.ndim()) != shape.size()) {
    throw py::value_error(std::string(what) + ": internal array of the wrong shape");
  }
  StridedInput in;
  in.data = static_cast<const char*>(a.data());
  for (py::ssize_t d = 0; d < a.ndim(); ++d) {
    if (a.shape(d) != shape[static_cast<std::size_t>(d)]) {
      throw py::value_error(std::string(what) + ": internal array of the wrong shape");
    }
    in.strides.push_back(a.strides(d));
  }
  return in;
}

/// The arrays of a result being filled, each of the broadcast shape in C
/// order, with raw pointers the threads write through once the
/// interpreter's lock is released.
class Output {
 public:
  /// `arrays`: an array of `shape` per value; else one array of all the
  /// values of a single point (point()).
  Output(const std::vector<py::ssize_t>& shape, bool precise, bool arrays = true)
      : precise_(precise), columns_(valueColumns()) {
    std::vector<std::size_t> quantities = quantitiesOf(columns_);
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      if (quantities[c] < engine::quantityCount) {
        quantityColumns_.emplace_back(c, quantities[c]);
      } else {
        otherColumns_.push_back(c);
      }
    }
    if (!arrays) {
      py::ssize_t n = static_cast<py::ssize_t>(columns_.size());
      if (precise) {
        py::array_t<double> a(n);
        for (py::ssize_t c = 0; c < n; ++c) doubles_.push_back(a.mutable_data(c));
        arrays_.push_back(a);
      } else {
        py::array_t<float> a(n);
        for (py::ssize_t c = 0; c < n; ++c) floats_.push_back(a.mutable_data(c));
        arrays_.push_back(a);
      }
      blackout_ = &single_[0];
      caution_ = &single_[1];
      predicted_ = &single_[2];
      undefined_ = &single_[3];
      noUncertainty_ = &single_[4];
      below_ = &single_[5];
      status_ = &singleStatus_;
      model_ = &singleModel_;
      return;
    }
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      if (precise) {
        py::array_t<double> a(shape);
        doubles_.push_back(a.mutable_data());
        arrays_.push_back(a);
      } else {
        py::array_t<float> a(shape);
        floats_.push_back(a.mutable_data());
        arrays_.push_back(a);
      }
    }
    for (auto** flag :
         {&blackout_, &caution_, &predicted_, &undefined_, &noUncertainty_, &below_}) {
      py::array_t<bool> a(shape);
      *flag = a.mutable_data();
      flags_.push_back(a);
    }
    py::array_t<std::uint8_t> s(shape);
    status_ = s.mutable_data();
    statusArray_ = s;
    py::array_t<std::int16_t> m(shape);
    model_ = m.mutable_data();
    modelArray_ = m;
  }

  void set(std::size_t i, Status status, const engine::Point* point, const Evaluation* e) {
    status_[i] = static_cast<std::uint8_t>(status);
    model_[i] = static_cast<std::int16_t>(e != nullptr ? e->model : 0);
    const Evaluation* computed = status == Status::computed ? e : nullptr;
    engine::Row row;
    row.point = point;
    row.exact = {precise_, precise_, precise_, precise_};
    row.evaluation = computed;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    engine::Flags flags = computed != nullptr ? computed->flags() : engine::Flags{};
    auto read = [&](std::size_t c) {
      std::optional<double> v = columns_[c]->number(row);
      return v ? *v : nan;
    };
    if (computed == nullptr || flags.notFinite) {
      // Where a value is not finite, the others are not to be trusted.
      for (std::size_t c = 0; c < columns_.size(); ++c) write(c, i, nan);
    } else if (precise_) {
      // The values themselves, NaN where undefined, as their columns read
      // them; none of the uncertainty a model's makers do not publish.
      for (auto [c, q] : quantityColumns_) doubles_[c][i] = computed->precise[q];
      for (std::size_t c : otherColumns_) {
        doubles_[c][i] = flags.noUncertainty && columns_[c]->set == engine::ColumnSet::uncertainty
                             ? nan
                             : read(c);
      }
    } else {
      for (std::size_t c = 0; c < columns_.size(); ++c) floats_[c][i] = static_cast<float>(read(c));
    }
    blackout_[i] = flags.blackout;
    caution_[i] = flags.caution;
    predicted_[i] = flags.predicted;
    undefined_[i] = flags.undefined;
    noUncertainty_[i] = flags.noUncertainty;
    below_[i] = flags.below;
  }

  Status status(std::size_t i) const { return static_cast<Status>(status_[i]); }

  /// The single point of an Output made without arrays.
  py::tuple point(const py::object& why) const {
    return py::make_tuple(arrays_[0], single_[0], single_[1], single_[2], single_[3], single_[4],
                          single_[5], singleStatus_, singleModel_, why);
  }

  py::dict dict() const {
    py::dict d;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      d[py::str(std::string(columns_[c]->name))] = arrays_[c];
    }
    const char* flagNames[] = {"blackout",  "caution",        "predicted",
                               "undefined", "no_uncertainty", "below"};
    for (std::size_t f = 0; f < flags_.size(); ++f) d[flagNames[f]] = flags_[f];
    d["status"] = statusArray_;
    d["model_number"] = modelArray_;
    return d;
  }

 private:
  void write(std::size_t c, std::size_t i, double value) {
    if (precise_) {
      doubles_[c][i] = value;
    } else {
      floats_[c][i] = static_cast<float>(value);
    }
  }

  bool precise_;
  std::vector<const engine::Column*> columns_;
  /// The columns of a quantity (column, quantity), and the others.
  std::vector<std::pair<std::size_t, std::size_t>> quantityColumns_;
  std::vector<std::size_t> otherColumns_;
  std::vector<py::array> arrays_, flags_;
  std::vector<float*> floats_;
  std::vector<double*> doubles_;
  bool *blackout_ = nullptr, *caution_ = nullptr, *predicted_ = nullptr, *undefined_ = nullptr,
       *noUncertainty_ = nullptr, *below_ = nullptr;
  std::uint8_t* status_ = nullptr;
  std::int16_t* model_ = nullptr;
  bool single_[6] = {};
  std::uint8_t singleStatus_ = 0;
  std::int16_t singleModel_ = 0;
  py::array statusArray_, modelArray_;
};

/// The inputs of a call, every one of the broadcast shape.
struct Inputs {
  std::vector<py::ssize_t> shape;
  bool hasDecimal = false, hasCalendar = false;
  std::int64_t perSecond = 1;
  StridedInput decimal, calendar, lat, lon, height;

  /// The dates, of `shape` once it is set: decimal years and calendar
  /// ticks (`perSecond` a second), either None.
  void takeDates(const py::object& decimals, const py::object& calendars,
                 std::int64_t ticksPerSecond) {
    if (ticksPerSecond < 1) throw py::value_error("date: internal unit of the wrong size");
    hasDecimal = !decimals.is_none();
    hasCalendar = !calendars.is_none();
    perSecond = ticksPerSecond;
    if (hasDecimal) decimal = stridedInput(decimals.cast<py::array>(), shape, "date", 'f');
    if (hasCalendar) calendar = stridedInput(calendars.cast<py::array>(), shape, "date", 'i');
  }

  DateInput date(std::size_t i) const {
    DateInput d;
    if (hasDecimal) d.decimal = decimal.at<double>(shape, i);
    if (hasCalendar && (!hasDecimal || std::isnan(d.decimal))) {
      d.form = DateForm::seconds;
      d.calendar = calendar.at<std::int64_t>(shape, i);
      d.perSecond = perSecond;
    }
    return d;
  }
};

/// The numbers of poles() at each date: the date, the place and H of each
/// dip pole, the place of each geomagnetic pole.
constexpr std::size_t poleColumns = 11;

/// The most points of a grid or series: beyond, their arrays would not fit
/// in the memory of a machine of today.
constexpr double mostPoints = 1e9;

/// Below this many points a call stays on the calling thread: starting
/// threads would cost more than it saves.
constexpr std::size_t pointsPerThread = 2048;

unsigned threadsFor(std::size_t count, unsigned threads) {
  if (count < 2 * pointsPerThread) return 1;
  unsigned most = static_cast<unsigned>(count / pointsPerThread);
  if (threads == 0) threads = base::coreCount();
  return threads < most ? threads : most;
}

/// The indices a thread takes at a time: points (at most some milliseconds
/// at degree 133), and dates of a series, which share the work of their
/// stretch.
constexpr std::size_t pointChunk = 256;
constexpr std::size_t dateChunk = 4096;

/// How long the calling thread computes before it runs the interpreter's
/// signal handlers again: with chunks of a few milliseconds, Ctrl-C stops
/// a call of any length within a small part of a second.
constexpr auto signalInterval = std::chrono::milliseconds(20);

/// work(begin, end) over 0 to count, in chunks of at most `chunk` indices
/// taken in turn by `threads` threads, the calling one among them (fewer
/// where the system refuses one); each index is done once, so results
/// written by index do not depend on the threads. Called with the
/// interpreter's lock held, it releases it while the work runs; the
/// calling thread takes it back between its chunks, and while it waits
/// for the others, to run the signal handlers. When one raises
/// (KeyboardInterrupt from Ctrl-C), every thread stops after its chunk
/// and the exception is raised here once they all have: nothing is left
/// running. An exception of the work is raised here the same way.
void runInterruptibly(std::size_t count, unsigned threads, std::size_t chunk,
                      const std::function<void(std::size_t begin, std::size_t end)>& work) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  std::mutex lock;
  std::condition_variable ended;
  unsigned running = 0;
  std::exception_ptr failure;
  auto fail = [&] {
    std::lock_guard<std::mutex> held(lock);
    if (!failure) failure = std::current_exception();
    stop = true;
  };
  auto takeChunks = [&](const std::function<void()>& between) {
    while (!stop) {
      std::size_t begin = next.fetch_add(chunk);
      if (begin >= count) return;
      work(begin, std::min(count, begin + chunk));
      between();
    }
  };
  bool interrupted = false;
  {
    py::gil_scoped_release unlocked;
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t) {
      {
        std::lock_guard<std::mutex> held(lock);
        ++running;
      }
      try {
        helpers.emplace_back([&] {
          try {
            takeChunks([] {});
          } catch (...) {
            fail();
          }
          std::lock_guard<std::mutex> held(lock);
          --running;
          ended.notify_one();
        });
      } catch (const std::system_error&) {
        std::lock_guard<std::mutex> held(lock);
        --running;
        break;
      }
    }
    auto checked = std::chrono::steady_clock::now();
    auto checkSignals = [&] {
      if (std::chrono::steady_clock::now() - checked < signalInterval) return;
      py::gil_scoped_acquire locked;
      if (PyErr_CheckSignals() != 0) {
        interrupted = true;
        stop = true;
      }
      checked = std::chrono::steady_clock::now();
    };
    try {
      takeChunks(checkSignals);
    } catch (...) {
      fail();
    }
    // The helpers' last chunks, the signals still heard.
    std::unique_lock<std::mutex> held(lock);
    while (running > 0) {
      ended.wait_for(held, signalInterval);
      if (interrupted) continue;
      held.unlock();
      checkSignals();
      held.lock();
    }
    held.unlock();
    for (std::thread& helper : helpers) helper.join();
  }
  if (interrupted) throw py::error_already_set();
  if (failure) std::rethrow_exception(failure);
}

/// A model and the bytes it was read from, which its pickle carries: an
/// unpickled model holds the same coefficients wherever and whenever it is
/// unpickled, though its file be replaced or gone.
class PyModel {
 public:
  explicit PyModel(const std::string& path) : bytes_(read(path)), model_(fromBytes(bytes_, path)) {}
  explicit PyModel(std::string bytes, const std::string& name)
      : bytes_(std::move(bytes)), model_(fromBytes(bytes_, name)) {}

  const engine::Model& model() const { return model_; }

  py::bytes bytes() const { return py::bytes(bytes_); }

  bool precise() const { return model_.kind() != engine::ModelKind::fixedFormat; }

  std::string kind() const { return precise() ? "published" : "fixed-format"; }

  py::list models() const {
    py::list out;
    for (const engine::ModelInfo& m : model_.models()) {
      out.append(py::make_tuple(m.name, m.epoch, m.firstYear, m.lastYear, m.lowestAltitude,
                                m.highestAltitude, m.degree, m.rateDegree,
                                py::tuple(py::cast(m.epochs)), m.predictedFrom));
    }
    return out;
  }

  std::int32_t find(const std::string& name) const { return model_.find(name); }

  /// Points of the broadcast shape. `decimal` holds decimal years (NaN
  /// where `calendar` holds the date instead), `calendar` (optional)
  /// calendar dates, as ticks from 1970 (`perSecond` a second). Gives
  /// the arrays of the result, and the flat index and reason of the first
  /// point not computed ("" when all were).
  py::tuple evaluate(std::vector<py::ssize_t> shape, const py::object& decimal,
                     const py::object& calendar, std::int64_t perSecond, const py::array& lat,
                     const py::array& lon, const py::array& height, const std::string& unit,
                     bool geocentric, bool belowRange, std::int32_t model, unsigned threads) const {
    Conventions conventions = conventionsOf(unit, geocentric, belowRange, model);
    Inputs in;
    in.shape = std::move(shape);
    in.takeDates(decimal, calendar, perSecond);
    in.lat = stridedInput(lat, in.shape, "lat", 'f');
    in.lon = stridedInput(lon, in.shape, "lon", 'f');
    in.height = stridedInput(height, in.shape, "height", 'f');
    std::size_t count = 1;
    for (py::ssize_t e : in.shape) count *= static_cast<std::size_t>(e);
    Output out(in.shape, precise());
    runInterruptibly(
        count, threadsFor(count, threads), pointChunk, [&](std::size_t b, std::size_t e) {
          // The chunk's points to the engine in one call, which computes
          // several side by side; those refused before it are left out.
          std::vector<engine::Point> points;
          std::vector<std::size_t> taken;
          for (std::size_t i = b; i < e; ++i) {
            engine::Point point;
            Status s = makePlace(in.date(i), in.lat.at<double>(in.shape, i),
                                 in.lon.at<double>(in.shape, i), in.height.at<double>(in.shape, i),
                                 conventions, point);
            if (s != Status::computed) {
              out.set(i, s, nullptr, nullptr);
              continue;
            }
            points.push_back(point);
            taken.push_back(i);
          }
          std::vector<Evaluation> evaluations(points.size());
          model_.evaluate(points, evaluations, 1);
          for (std::size_t k = 0; k < taken.size(); ++k) {
            out.set(taken[k], statusOf(evaluations[k].status), &points[k], &evaluations[k]);
          }
        });
    for (std::size_t i = 0; i < count; ++i) {
      if (out.status(i) == Status::computed) continue;
      engine::Point point;
      std::string reason;
      Status s =
          makePlace(in.date(i), in.lat.at<double>(in.shape, i), in.lon.at<double>(in.shape, i),
                    in.height.at<double>(in.shape, i), conventions, point, &reason);
      std::string why = s != Status::computed ? refusalText(s, reason)
                                              : model_.statusText(model_.evaluate(point), point);
      return py::make_tuple(out.dict(), py::make_tuple(i, why));
    }
    return py::make_tuple(out.dict(), py::none());
  }

  /// One point, given as numbers (a decimal year, or a calendar date as
  /// YYYYMMDD), without the arrays of evaluate: the values as a 1-D array
  /// in the order of the value columns, then the flags, the status, the
  /// model's number and the reason it was not computed (None when it was).
  py::tuple point(double decimal, std::int64_t calendar, bool isCalendar, double lat, double lon,
                  double height, const std::string& unit, bool geocentric, bool belowRange,
                  std::int32_t model) const {
    Conventions conventions = conventionsOf(unit, geocentric, belowRange, model);
    DateInput date{isCalendar ? DateForm::seconds : DateForm::decimal, decimal, calendar};
    engine::Point p;
    std::string reason;
    std::vector<py::ssize_t> shape = {1};
    Output out(shape, precise(), false);
    Status s = makePlace(date, lat, lon, height, conventions, p, &reason);
    py::object why = py::none();
    if (s != Status::computed) {
      out.set(0, s, nullptr, nullptr);
      why = py::str(refusalText(s, reason));
    } else {
      Evaluation e = model_.evaluate(p);
      out.set(0, statusOf(e.status), &p, &e);
      if (e.status != PointStatus::computed) why = py::str(model_.statusText(e, p));
    }
    return out.point(why);
  }

  /// The grid of corvane-batch --grid: rows of latitudes from north to
  /// south, each the longitudes of their axis.
  py::tuple grid(double decimal, std::int64_t calendar, std::array<double, 3> lats,
                 std::array<double, 3> lons, double height, const std::string& unit,
                 bool geocentric, bool belowRange, std::int32_t model, unsigned threads) const {
    Conventions conventions = conventionsOf(unit, geocentric, belowRange, model);
    engine::Grid grid{{lats[0], lats[1], lats[2]}, {lons[0], lons[1], lons[2]}};
    checkAxis(grid.latitudes, "lat");
    checkAxis(grid.longitudes, "lon");
    if (static_cast<double>(grid.rows()) * static_cast<double>(grid.columns()) > mostPoints) {
      throw py::value_error("a grid of more than " + std::to_string(static_cast<long>(mostPoints)) +
                            " points");
    }
    engine::Point base;
    DateInput d{std::isnan(decimal) ? DateForm::seconds : DateForm::decimal, decimal, calendar};
    std::string reason;
    Status refused = makePlace(d, 0, 0, height, conventions, base, &reason);
    if (refused != Status::computed) throw py::value_error(refusalText(refused, reason));
    std::vector<py::ssize_t> shape = {static_cast<py::ssize_t>(grid.rows()),
                                      static_cast<py::ssize_t>(grid.columns())};
    Output out(shape, precise());
    py::array_t<double> latAxis(shape[0]), lonAxis(shape[1]);
    for (std::size_t r = 0; r < grid.rows(); ++r) latAxis.mutable_at(r) = grid.latitudeOfRow(r);
    for (std::size_t c = 0; c < grid.columns(); ++c) {
      lonAxis.mutable_at(c) = grid.longitudeOfColumn(c);
    }
    const engine::GridWalk walk(model_, grid, base);
    walkInterruptibly(walk, threadsFor(grid.size(), threads), out);
    for (std::size_t i = 0; i < grid.size(); ++i) {
      Status s = out.status(i);
      if (s == Status::computed) continue;
      const engine::Point point = walk.node(i);
      std::string why = s == Status::latitudeRange || s == Status::longitudeRange
                            ? refusalText(s)
                            : model_.statusText(model_.evaluate(point), point);
      return py::make_tuple(out.dict(), py::make_tuple(i, why), latAxis, lonAxis);
    }
    return py::make_tuple(out.dict(), py::none(), latAxis, lonAxis);
  }

  /// The series of corvane-batch --series: the dates from `first` to
  /// `last` every `step` years at one place.
  py::tuple series(std::array<double, 3> dates, double latitude, double longitude, double height,
                   const std::string& unit, bool geocentric, bool belowRange, std::int32_t model,
                   unsigned threads) const {
    Conventions conventions = conventionsOf(unit, geocentric, belowRange, model);
    engine::GridAxis axis{dates[0], dates[1], dates[2]};
    checkAxis(axis, "dates");
    engine::Point point;
    std::string reason;
    Status refused = makePlace(DateInput{DateForm::decimal, dates[0], 0}, latitude, longitude,
                               height, conventions, point, &reason);
    if (refused != Status::computed) throw py::value_error(refusalText(refused, reason));
    std::vector<py::ssize_t> shape = {static_cast<py::ssize_t>(axis.count())};
    Output out(shape, precise());
    py::array_t<double> dateAxis(shape[0]);
    for (std::size_t i = 0; i < axis.count(); ++i) {
      dateAxis.mutable_at(i) = precise() ? axis.exactAt(i) : axis.at(i);
    }
    auto pointAt = [&](std::size_t i) {
      engine::Point p = point;
      p.date = axis.exactAt(i);
      p.single.date = axis.at(i);
      return p;
    };
    // The engine's series a stretch of dates at a time, as Model::series
    // splits it among its threads.
    auto stretch = [&](std::size_t b, std::size_t e, std::vector<Evaluation>& evaluations) {
      std::vector<float> singles;
      std::vector<double> exact;
      for (std::size_t i = b; i < e; ++i) {
        singles.push_back(axis.at(i));
        exact.push_back(axis.exactAt(i));
      }
      evaluations.resize(singles.size());
      model_.series(point, exact, evaluations, singles);
    };
    runInterruptibly(axis.count(), threadsFor(axis.count(), threads), dateChunk,
                     [&](std::size_t b, std::size_t e) {
                       std::vector<Evaluation> evaluations;
                       stretch(b, e, evaluations);
                       for (std::size_t i = b; i < e; ++i) {
                         const engine::Point p = pointAt(i);
                         out.set(i, statusOf(evaluations[i - b].status), &p, &evaluations[i - b]);
                       }
                     });
    for (std::size_t i = 0; i < axis.count(); ++i) {
      if (out.status(i) == Status::computed) continue;
      std::vector<Evaluation> evaluation;
      stretch(i, i + 1, evaluation);
      return py::make_tuple(
          out.dict(), py::make_tuple(i, model_.statusText(evaluation[0], pointAt(i))), dateAxis);
    }
    return py::make_tuple(out.dict(), py::none(), dateAxis);
  }

  /// The poles of corvane-map --poles at each date (a flat array, given as
  /// for evaluate), at one height: per date the model's number (0 where
  /// the date or height is refused) and the positions, NaN where refused.
  py::tuple poles(const py::object& decimal, const py::object& calendar, double height,
                  const std::string& unit) const {
    Conventions conventions = conventionsOf(unit, false, false, 0);
    Inputs in;
    std::size_t count = 0;
    if (!decimal.is_none()) count = static_cast<std::size_t>(decimal.cast<py::array>().size());
    if (!calendar.is_none()) count = static_cast<std::size_t>(calendar.cast<py::array>().size());
    in.shape = {static_cast<py::ssize_t>(count)};
    in.takeDates(decimal, calendar, 1);
    constexpr std::size_t columns = poleColumns;
    std::vector<py::array_t<double>> arrays;
    std::vector<double*> out;
    for (std::size_t c = 0; c < columns; ++c) {
      arrays.emplace_back(in.shape);
      out.push_back(arrays.back().mutable_data());
    }
    py::array_t<bool> northFound(in.shape), southFound(in.shape);
    py::array_t<std::int16_t> models(in.shape);
    bool* found[2] = {northFound.mutable_data(), southFound.mutable_data()};
    std::int16_t* model = models.mutable_data();
    std::vector<std::string> errors(count);
    engine::FieldSource field(model_);
    runInterruptibly(
        count, threadsFor(count * pointsPerThread / 8, 0), 1, [&](std::size_t b, std::size_t e) {
          for (std::size_t i = b; i < e; ++i) {
            polesAt(field, in.date(i), height, conventions, i, out.data(), found, model, errors[i]);
          }
        });
    py::dict d;
    const char* names[columns] = {"date",
                                  "north_dip_lat",
                                  "north_dip_lon",
                                  "north_dip_H",
                                  "south_dip_lat",
                                  "south_dip_lon",
                                  "south_dip_H",
                                  "north_geomagnetic_lat",
                                  "north_geomagnetic_lon",
                                  "south_geomagnetic_lat",
                                  "south_geomagnetic_lon"};
    for (std::size_t c = 0; c < columns; ++c) d[names[c]] = arrays[c];
    d["north_dip_found"] = northFound;
    d["south_dip_found"] = southFound;
    d["model_number"] = models;
    py::object first = py::none();
    for (std::size_t i = 0; i < count && first.is_none(); ++i) {
      if (!errors[i].empty()) first = py::make_tuple(i, errors[i]);
    }
    return py::make_tuple(d, first);
  }

 private:
  static void polesAt(const engine::FieldSource& field, const DateInput& date, double height,
                      const Conventions& conventions, std::size_t i, double* const* out,
                      bool* const* found, std::int16_t* model, std::string& error) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t c = 0; c < poleColumns; ++c) out[c][i] = nan;
    found[0][i] = found[1][i] = false;
    model[i] = 0;
    engine::Point point;
    std::string reason;
    Status s = makePlace(date, 0, 0, height, conventions, point, &reason);
    if (s != Status::computed) {
      error = refusalText(s, reason);
      return;
    }
    out[0][i] = point.single.date;
    base::Result<engine::DatedModel> dated = field.prepare(point.single.date, point.single.height);
    if (!dated) {
      error = dated.error().message;
      return;
    }
    engine::Poles poles = engine::findPoles(field, *dated);
    const engine::DipPole* dips[2] = {&poles.northDip, &poles.southDip};
    for (std::size_t p = 0; p < 2; ++p) {
      out[1 + 3 * p][i] = dips[p]->where.latitude;
      out[2 + 3 * p][i] = dips[p]->where.longitude;
      out[3 + 3 * p][i] = dips[p]->horizontal;
      found[p][i] = dips[p]->found;
    }
    out[7][i] = poles.northGeomagnetic.latitude;
    out[8][i] = poles.northGeomagnetic.longitude;
    out[9][i] = poles.southGeomagnetic.latitude;
    out[10][i] = poles.southGeomagnetic.longitude;
    model[i] = static_cast<std::int16_t>(dated->row);
  }

  /// The file read once, as Model::open reads it: its bytes are the model.
  static std::string read(const std::string& path) {
    base::Result<std::string> bytes = base::readWholeFile(path, engine::modelFileLimit);
    if (!bytes) {
      if (bytes.error().number != 0) {
        errno = bytes.error().number;
        PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
        throw py::error_already_set();
      }
      throw py::value_error(path + ": " + bytes.error().message);
    }
    return std::move(*bytes);
  }

  static engine::Model fromBytes(const std::string& bytes, const std::string& name) {
    base::Result<engine::Model> m = engine::Model::fromBytes(bytes);
    if (!m) throw py::value_error(name + ": " + m.error().message);
    return std::move(*m);
  }

  Conventions conventionsOf(const std::string& unit, bool geocentric, bool belowRange,
                            std::int32_t model) const {
    Conventions c;
    c.unit = heightUnitOf(unit);
    c.geocentric = geocentric;
    c.belowRange = belowRange;
    c.model = model;
    return c;
  }

  /// Every node of the walk into `out`, `base` placed at each, with
  /// corvane-batch's refusals of latitudes and longitudes outside their
  /// ranges. The interpreter's lock is released while the walk runs and
  /// taken back every signalInterval, between stretches, to run the
  /// signal handlers; when one raises (KeyboardInterrupt from Ctrl-C) the
  /// walk stops and it is raised here.
  static void walkInterruptibly(const engine::GridWalk& walk, unsigned threads, Output& out) {
    bool interrupted = false;
    {
      py::gil_scoped_release unlocked;
      auto checked = std::chrono::steady_clock::now();
      walk.run(
          threads,
          [&](const engine::GridStretch& s) {
            for (std::size_t k = 0; k < s.evaluations.size(); ++k) {
              const std::size_t i = s.first + k;
              if (s.latitudeRefused) {
                out.set(i, Status::latitudeRange, nullptr, nullptr);
              } else if (walk.longitudeRefused(s.firstColumn + k)) {
                out.set(i, Status::longitudeRange, nullptr, nullptr);
              } else {
                const engine::Point node = walk.node(i);
                out.set(i, statusOf(s.evaluations[k].status), &node, &s.evaluations[k]);
              }
            }
          },
          [&](const engine::GridStretch&) {
            if (std::chrono::steady_clock::now() - checked < signalInterval) return true;
            py::gil_scoped_acquire locked;
            interrupted = PyErr_CheckSignals() != 0;
            checked = std::chrono::steady_clock::now();
            return !interrupted;
          });
    }
    if (interrupted) throw py::error_already_set();
  }

  static void checkAxis(const engine::GridAxis& axis, const char* what) {
    if (!std::isfinite(axis.first) || !std::isfinite(axis.last) || !std::isfinite(axis.step) ||
        axis.step == 0) {
      throw py::value_error(std::string(what) +
                            ": first, last and step must be finite numbers and step not 0");
    }
    if (static_cast<double>(axis.count()) > mostPoints) {
      throw py::value_error(std::string(what) + ": more than " +
                            std::to_string(static_cast<long>(mostPoints)) + " values");
    }
  }

  std::string bytes_;
  engine::Model model_;
};

}  // namespace

PYBIND11_MODULE(_corvane, m) {
  m.doc() = "The compiled engine of corvane; use the package corvane.";
  py::list names;
  for (const char* name : statusNames) names.append(name);
  m.attr("STATUS_NAMES") = names;
  py::list values;
  for (const engine::Column* c : valueColumns()) {
    values.append(py::make_tuple(std::string(c->name), std::string(c->unit)));
  }
  m.attr("VALUE_COLUMNS") = values;
  m.attr("VERSION") = CORVANE_VERSION;
  py::list shipped;
  for (const modelfile::ShippedName& s : modelfile::shippedPublishedFiles) {
    shipped.append(py::make_tuple(std::string(s.name), std::string(s.file)));
  }
  m.attr("SHIPPED") = shipped;
  m.def("core_count", &base::coreCount);
  m.def(
      "check_height_unit", [](const std::string& unit) { heightUnitOf(unit); },
      "ValueError unless `unit` names a unit of heights as corvane-batch reads it.");
  m.def(
      "parse_date",
      [](const std::string& text) -> py::object {
        base::Result<engine::Date> date = engine::readDate(text);
        if (date) return py::float_(date->exact);
        // A day the calendar does not have: a point refused, not the call.
        if (engine::isMissingDay(date.error())) return py::make_tuple(date.error().message);
        return py::none();
      },
      "A date in the grammar of corvane-batch (engine/grammar.h): its decimal year, a "
      "1-tuple of the reason for a day the calendar does not have, or None when it is not a "
      "date.");
  m.def(
      "column_unit",
      [](const std::string& name) -> py::object {
        engine::ColumnName column = engine::readColumnName(name);
        if (column.aboveSeaLevel) throw py::value_error(engine::seaLevelRefusal);
        if (!column.unit) return py::none();
        switch (*column.unit) {
          case engine::HeightUnit::metres:
            return py::str("m");
          case engine::HeightUnit::feet:
            return py::str("ft");
          case engine::HeightUnit::miles:
            return py::str("mi");
          case engine::HeightUnit::kilometres:
            break;
        }
        return py::str("km");
      },
      "The height unit a column's name gives (\"elev_m\": \"m\"), read as corvane-batch reads "
      "a header (engine/column_names.h); None when it gives none; ValueError for heights above "
      "mean sea level.");
  py::class_<PyModel>(m, "Model")
      .def(py::init<const std::string&>())
      .def(py::init([](const py::bytes& bytes, const std::string& name) {
             return PyModel(std::string(bytes), name);
           }),
           py::arg("bytes"), py::arg("name"))
      .def_property_readonly("bytes", &PyModel::bytes)
      .def_property_readonly("kind", &PyModel::kind)
      .def_property_readonly("models", &PyModel::models)
      .def_property_readonly("years", [](const PyModel& p) { return p.model().years(); })
      .def("find", &PyModel::find)
      .def("evaluate", &PyModel::evaluate)
      .def("grid", &PyModel::grid)
      .def("series", &PyModel::series)
      .def("point", &PyModel::point)
      .def("poles", &PyModel::poles);
}

}  // namespace corvane::python
