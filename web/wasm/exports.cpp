// The C interface of the WebAssembly module, called by web/corvane.mjs.
//
// A model is opened from the bytes of its file and named by a handle.
// Points go in as arrays of doubles and come out as arrays of values and
// flags; rows, series and grids go in as corvane-batch's arguments and
// input lines and come out as its text; charts and poles go in as
// corvane-map's arguments and come out as its SVG or text. So every
// number and every message is the programs' own, read and written by the
// same code.
//
// Memory for the arrays passed in and out is taken with corvane_alloc
// (null when it cannot be had) and given back with corvane_free; an
// allocation of the module's own that fails calls the host's
// corvane.out_of_memory, which ends the call. A call that gives text
// leaves it in the module, valid until the next such call:
// corvane_text_size is its length, and corvane_error (of
// corvane_error_size bytes) the message of the last call that failed.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart.h"
#include "chart/coastline.h"
#include "chart/geojson.h"
#include "chart/pole_report.h"
#include "commands/ascii_grid.h"
#include "commands/batch_options.h"
#include "commands/batch_rows.h"
#include "commands/input_fields.h"
#include "commands/map_options.h"
#include "commands/output_row.h"
#include "engine/columns.h"
#include "engine/field_source.h"
#include "engine/model.h"
#include "engine/poles.h"
#include "engine/uncertainty.h"
#include "field/compass_zones.h"
#include "field/degree_split.h"
#include "report/text_line.h"
#include "text/shown_text.h"

#define CORVANE_EXPORT(name) extern "C" __attribute__((export_name(#name)))

/// Called where an allocation fails: the module's host throws an error
/// saying that memory ran out, which ends the call (this build has no C++
/// exceptions, and would otherwise stop at a trap that says nothing).
extern "C" __attribute__((import_module("corvane"), import_name("out_of_memory"))) void
corvaneOutOfMemory();

namespace corvane::wasm {
namespace {

struct Handle {
  engine::Model model;
  std::string name;  // in messages, as a file name would be
};

std::string lastText;
std::string lastError;
std::vector<chart::Ring> coastline;
std::optional<chart::View> lastView;

[[maybe_unused]] const std::new_handler previousHandler = std::set_new_handler(corvaneOutOfMemory);

/// The most points one call of corvane_batch computes: their rows are
/// held in memory at once (some 200 bytes each).
constexpr std::size_t mostRows = 2000000;

const char* giveText(std::string text) {
  lastText = std::move(text);
  return lastText.c_str();
}

/// Arguments separated by NUL bytes.
std::vector<std::string> splitArguments(const char* text, std::size_t size) {
  std::vector<std::string> arguments;
  std::string_view rest(text, size);
  while (!rest.empty()) {
    std::size_t end = rest.find('\0');
    arguments.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  return arguments;
}

void appendJsonNumber(double value, std::string& out) {
  char text[32];
  std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
  out.append(text, r.ptr);
}

/// The uncertainty columns of engine/columns.h, in their order: D to F.
constexpr std::size_t uncertaintyCount = 7;

/// The value columns the module gives for each point.
constexpr std::size_t valueCount = engine::quantityCount + uncertaintyCount;

/// The numbers of the flags the module gives, in their order.
constexpr std::size_t flagCount = 7;

/// The arrays the values and flags of `count` points go to, as
/// corvane_field lays them out: value column c of point i at
/// values[c * count + i], flag f at flags[f * count + i]. The values are
/// doubles for a published model, floats (the dialog's values, exactly)
/// for a fixed-format file.
struct PointArrays {
  std::size_t count;
  void* values;
  std::uint8_t* flags;
  bool precise;

  PointArrays(const engine::Model& model, std::size_t n, void* v, std::uint8_t* f)
      : count(n), values(v), flags(f), precise(model.kind() == engine::ModelKind::published) {}

  void setValue(std::size_t column, std::size_t i, double v) const {
    if (precise) {
      static_cast<double*>(values)[column * count + i] = v;
    } else {
      static_cast<float*>(values)[column * count + i] = static_cast<float>(v);
    }
  }

  /// Point i evaluated as `e`, or not computed (null).
  void set(std::size_t i, const engine::Evaluation* e) const {
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    const engine::Flags f = e != nullptr ? e->flags() : engine::Flags{};
    const bool set[flagCount] = {f.blackout,   f.caution,       f.predicted, f.undefined,
                                 e != nullptr, f.noUncertainty, f.below};
    for (std::size_t k = 0; k < flagCount; ++k) flags[k * count + i] = set[k] ? 1 : 0;
    std::array<double, engine::quantityCount> numbers;
    numbers.fill(none);
    if (e != nullptr) numbers = e->values();
    for (std::size_t c = 0; c < numbers.size(); ++c) setValue(c, i, numbers[c]);
    // As the uncertainty columns have them: from H, none for D where D
    // has no value, none where the model's makers publish none.
    const double h = numbers[static_cast<std::size_t>(engine::Quantity::H)];
    for (std::size_t k = 0; k < uncertaintyCount; ++k) {
      const auto q = static_cast<engine::Quantity>(k);
      std::optional<double> v;
      if (e != nullptr && e->errors != nullptr && !std::isnan(h) &&
          (q != engine::Quantity::D || !std::isnan(numbers[k]))) {
        v = engine::errorOf(*e->errors, q, h);
      }
      setValue(engine::quantityCount + k, i, v.value_or(none));
    }
  }
};

}  // namespace

CORVANE_EXPORT(corvane_alloc) void* corvaneAlloc(std::size_t size) { return std::malloc(size); }
CORVANE_EXPORT(corvane_free) void corvaneFree(void* p) { std::free(p); }

CORVANE_EXPORT(corvane_text) const char* corvaneText() { return lastText.c_str(); }
CORVANE_EXPORT(corvane_text_size) std::size_t corvaneTextSize() { return lastText.size(); }
CORVANE_EXPORT(corvane_error) const char* corvaneError() { return lastError.c_str(); }
CORVANE_EXPORT(corvane_error_size) std::size_t corvaneErrorSize() { return lastError.size(); }

CORVANE_EXPORT(corvane_version) const char* corvaneVersion() { return giveText(CORVANE_VERSION); }

/// The model file of `size` bytes at `bytes`, named `name` in messages;
/// null when it cannot be used (corvane_error says why).
CORVANE_EXPORT(corvane_open)
Handle* corvaneOpen(const char* bytes, std::size_t size, const char* name, std::size_t nameSize) {
  base::Result<engine::Model> model = engine::Model::fromBytes(std::string(bytes, size));
  if (!model) {
    lastError = model.error().message;
    return nullptr;
  }
  return new Handle{std::move(*model), std::string(name, nameSize)};
}

CORVANE_EXPORT(corvane_close) void corvaneClose(Handle* handle) { delete handle; }

/// What the file holds, as JSON: {"kind":"published" or "fixed-format",
/// "sha256":HEX (of the file's bytes), "years":[FIRST,LAST],"models":[{"name",
/// "epoch","firstYear","lastYear","lowestAltitude","highestAltitude",
/// "degree","rateDegree","epochs":[...],"predictedFrom"}...]}
/// (engine::ModelInfo).
CORVANE_EXPORT(corvane_describe) const char* corvaneDescribe(const Handle* handle) {
  const bool published = handle->model.kind() == engine::ModelKind::published;
  std::string out = published ? "{\"kind\":\"published\"" : "{\"kind\":\"fixed-format\"";
  out += ",\"sha256\":" + text::jsonString(handle->model.sha256()) + ",\"years\":[";
  std::array<double, 2> years = handle->model.years();
  appendJsonNumber(years[0], out);
  out += ',';
  appendJsonNumber(years[1], out);
  out += "],\"models\":[";
  bool first = true;
  for (const engine::ModelInfo& m : handle->model.models()) {
    if (!first) out += ',';
    first = false;
    out += "{\"name\":";
    out += text::jsonString(m.name);
    for (auto [key, value] : {std::pair{"epoch", m.epoch},
                              {"firstYear", m.firstYear},
                              {"lastYear", m.lastYear},
                              {"lowestAltitude", m.lowestAltitude},
                              {"highestAltitude", m.highestAltitude},
                              {"degree", static_cast<double>(m.degree)},
                              {"rateDegree", static_cast<double>(m.rateDegree)}}) {
      out += ",\"";
      out += key;
      out += "\":";
      appendJsonNumber(value, out);
    }
    out += ",\"epochs\":[";
    for (std::size_t i = 0; i < m.epochs.size(); ++i) {
      if (i > 0) out += ',';
      appendJsonNumber(m.epochs[i], out);
    }
    out += "],\"predictedFrom\":";
    appendJsonNumber(m.predictedFrom, out);
    out += '}';
  }
  out += "]}";
  return giveText(std::move(out));
}

/// A date as corvane-batch reads one (engine/grammar.h), in double (a
/// published model takes it so); NaN when it is refused (the error says
/// why).
CORVANE_EXPORT(corvane_read_date) double corvaneReadDate(const char* text, std::size_t size) {
  base::Result<engine::Date> date = engine::readDate(std::string_view(text, size));
  if (!date) {
    lastError = date.error().message;
    return NAN;
  }
  return date->exact;
}

/// The field at `count` points: dates in decimal years, latitudes and
/// longitudes in degrees, heights in `unit` (HeightUnit's order: km, m,
/// ft, mi), read as corvane-batch reads the same numbers typed (each
/// rounded once to the nearest float; the date kept in double for a
/// published model). `model` is a model's number from 1, or 0 for the one
/// offered for each date. values[q * count + i] is quantity q
/// (engine::Quantity's order) of point i, then from q = quantityCount on
/// the uncertainty columns of engine/columns.h in their order, NaN where
/// it has none, doubles for a published model and floats for a
/// fixed-format one; flags[f * count + i] is 1 where flag f of point i
/// holds: blackout, caution, predicted, undefined, computed,
/// no_uncertainty, below. belowRange: heights below a published model's,
/// as corvane-batch --below-range. The text is the reason of each point
/// not computed, in order, one a line.
CORVANE_EXPORT(corvane_field)
void corvaneField(const Handle* handle, std::size_t count, const double* dates,
                  const double* latitudes, const double* longitudes, const double* heights,
                  int unit, int geocentric, int belowRange, int model, void* values,
                  std::uint8_t* flags) {
  commands::PointConventions conventions;
  conventions.geocentric = geocentric != 0;
  conventions.belowRange = belowRange != 0;
  std::string reasons;
  auto angle = [](double degrees) {
    engine::Angle a;
    a.negative = std::signbit(degrees);
    a.degrees = static_cast<float>(std::fabs(degrees));
    a.exact = std::fabs(degrees);
    return a;
  };
  const PointArrays out(handle->model, count, values, flags);
  // A block of points at a time, which the engine evaluates several at
  // a time; a point refused before it is evaluated keeps its reason.
  constexpr std::size_t block = 256;
  std::vector<engine::Point> points;
  std::vector<engine::Evaluation> evaluations(block);
  std::vector<std::string> refusals(block);
  for (std::size_t first = 0; first < count; first += block) {
    const std::size_t end = std::min(count, first + block);
    points.clear();
    for (std::size_t i = first; i < end; ++i) {
      engine::Date date{static_cast<float>(dates[i]), dates[i]};
      engine::Height height{static_cast<float>(heights[i]), static_cast<engine::HeightUnit>(unit),
                            heights[i]};
      base::Result<engine::Point> point =
          makePoint(date, angle(latitudes[i]), angle(longitudes[i]), height, conventions);
      refusals[i - first].clear();
      if (!point) {
        refusals[i - first] = point.error().message;
        continue;
      }
      point->model = model;
      points.push_back(*point);
    }
    handle->model.evaluate(points, evaluations);
    for (std::size_t i = first, k = 0; i < end; ++i) {
      const std::string& refusal = refusals[i - first];
      const engine::Evaluation* e = refusal.empty() ? &evaluations[k] : nullptr;
      if (e != nullptr && e->status != engine::PointStatus::computed) {
        reasons += handle->model.statusText(*e, points[k]);
        reasons += '\n';
        e = nullptr;
      } else if (e == nullptr) {
        reasons += refusal;
        reasons += '\n';
      }
      if (refusal.empty()) ++k;
      out.set(i, e);
    }
  }
  giveText(std::move(reasons));
}

/// corvane-batch run on this model with the `arguments` (NUL-separated,
/// no -m) and, unless they ask for a series or a grid, the input `lines`
/// (its first line may be a header, as in a file). The text is its standard output, the error its
/// standard error; gives its exit status.
CORVANE_EXPORT(corvane_batch)
int corvaneBatch(const Handle* handle, const char* arguments, std::size_t argumentsSize,
                 const char* lines, std::size_t linesSize) {
  commands::BatchOptions options;
  lastError.clear();
  giveText("");
  base::Result<commands::CommandAction> action =
      readBatchCommandLine(splitArguments(arguments, argumentsSize), options);
  if (!action || *action != commands::CommandAction::run || !options.modelFile.empty() ||
      !options.inputs.empty()) {
    lastError = action ? "arguments not taken here" : action.error().message;
    return 2;
  }
  commands::RunContext context(options, handle->model);
  base::Result<> prepared = prepare(context, handle->name);
  if (!prepared) {
    lastError = prepared.error().message;
    return 2;
  }
  commands::Chunk chunk;
  static const std::string inputName = "input";
  chunk.sourceName = &inputName;
  commands::InputLayout layout;
  if (options.source == commands::PointSource::input) {
    chunk.text.assign(lines, linesSize);
    chunk.firstLine = 1;
    chunk.layout = &layout;
    bool settled = false;
    base::Result<> first = readFirstLineOf(chunk, layout, settled, options.conventions);
    if (!first) {
      lastError = first.error().message;
      return 2;
    }
    base::Result<std::vector<engine::Column>> columns = outputColumns(options, layout.carriedNames);
    if (!columns) {
      lastError = columns.error().message;
      return 2;
    }
    context.setColumns(std::move(*columns));
  } else {
    chunk.count =
        options.source == commands::PointSource::grid ? options.grid.size() : options.dates.count();
  }
  if (chunk.count > mostRows) {
    lastError = "more than " + std::to_string(mostRows) + " points";
    return 2;
  }
  if (options.style.format == commands::OutputFormat::asc) {
    commands::appendAsciiGridHeader(options.grid, chunk.out);
  } else {
    appendHeader(options.style, context.columns, chunk.out);
  }
  if (options.meta) chunk.out.insert(0, metaLine(context));
  workChunk(context, chunk);
  lastError = context.damageReport + chunk.err;
  // As corvane-batch writes it: the first point's text without the blank
  // line before it.
  if (options.style.format == commands::OutputFormat::text && !chunk.out.empty())
    chunk.out.erase(0, 1);
  giveText(std::move(chunk.out));
  return chunk.failed > 0 ? 1 : 0;
}

/// The numbers of the last call of corvane_points, held until the next,
/// or until corvane_release.
struct HeldPoints {
  std::vector<double> doubles;  // the values of a published model
  std::vector<float> singles;   // of a fixed-format file
  std::vector<std::uint8_t> flags;
  std::vector<double> places;
};
HeldPoints held;

/// The place columns of corvane-batch's rows, in their order.
constexpr std::array<std::string_view, 4> placeColumns = {"date", "lat", "lon", "height_km"};

/// The series or the grid that `arguments` ask for (NUL-separated, as
/// corvane-batch takes them: --series FROM TO STEP --at LAT LON HEIGHT or
/// --grid LAT1:LAT2:DLAT LON1:LON2:DLON --date DATE --height HEIGHT, and
/// --units, --model, --geocentric, --below-range), on this model: the
/// numbers of corvane-batch's rows, and no text made of them. Gives the
/// number of points, or -1 where corvane-batch refuses the arguments (the
/// error is its message). corvane_held(0) gives the values and (1) the
/// flags, laid out as corvane_field lays them out; (2) the places,
/// places[k * count + i] the number of place column k (date, lat, lon,
/// height_km) of point i as its row shows it, NaN where a node is
/// refused. shape[0] and [1]: the grid's rows and columns (a series: its
/// dates and 1). The text is the reason of each point not computed, in
/// order, one a line.
CORVANE_EXPORT(corvane_points)
int corvanePoints(const Handle* handle, const char* arguments, std::size_t argumentsSize,
                  std::uint32_t* shape) {
  held = {};
  giveText("");
  commands::BatchOptions options;
  base::Result<commands::CommandAction> action =
      readBatchCommandLine(splitArguments(arguments, argumentsSize), options);
  if (!action) {
    lastError = action.error().message;
    return -1;
  }
  if (*action != commands::CommandAction::run || !options.modelFile.empty() ||
      !options.inputs.empty() ||
      (options.source != commands::PointSource::series &&
       options.source != commands::PointSource::grid)) {
    lastError = "arguments not taken here";
    return -1;
  }
  commands::RunContext context(options, handle->model);
  base::Result<> prepared = prepare(context, handle->name);
  if (!prepared) {
    lastError = prepared.error().message;
    return -1;
  }
  const bool grid = options.source == commands::PointSource::grid;
  const std::size_t count = grid ? options.grid.size() : options.dates.count();
  if (count > mostRows) {
    lastError = "more than " + std::to_string(mostRows) + " points";
    return -1;
  }
  shape[0] = static_cast<std::uint32_t>(grid ? options.grid.rows() : count);
  shape[1] = static_cast<std::uint32_t>(grid ? options.grid.columns() : 1);
  const bool precise = handle->model.kind() == engine::ModelKind::published;
  if (precise) {
    held.doubles.resize(count * valueCount);
  } else {
    held.singles.resize(count * valueCount);
  }
  held.flags.resize(count * flagCount);
  held.places.resize(count * placeColumns.size());
  const PointArrays out(handle->model, count,
                        precise ? static_cast<void*>(held.doubles.data()) : held.singles.data(),
                        held.flags.data());
  std::array<const engine::Column*, placeColumns.size()> places{};
  for (const engine::Column& column : engine::columns) {
    for (std::size_t k = 0; k < placeColumns.size(); ++k) {
      if (column.name == placeColumns[k]) places[k] = &column;
    }
  }
  std::string reasons;
  // A stretch at a time, so that the evaluations held are a stretch's.
  constexpr std::size_t stretch = 4096;
  for (std::size_t first = 0; first < count; first += stretch) {
    generatedPoints(
        context, first, std::min(stretch, count - first), [&](const commands::GeneratedPoint& p) {
          engine::Row row;
          row.point = p.point;
          row.exact = p.exact;
          for (std::size_t k = 0; k < places.size(); ++k) {
            held.places[k * count + p.index] =
                places[k]->number(row).value_or(std::numeric_limits<double>::quiet_NaN());
          }
          const bool computed =
              p.point != nullptr && p.evaluation->status == engine::PointStatus::computed;
          out.set(p.index, computed ? p.evaluation : nullptr);
          if (computed) return;
          reasons += p.point == nullptr ? std::string(p.refusal)
                                        : handle->model.statusText(*p.evaluation, *p.point);
          reasons += '\n';
        });
  }
  giveText(std::move(reasons));
  lastError = context.damageReport;
  return static_cast<int>(count);
}

/// The arrays of the last corvane_points: 0 its values, 1 its flags, 2
/// its places.
CORVANE_EXPORT(corvane_held) const void* corvaneHeld(int which) {
  switch (which) {
    case 0:
      return held.doubles.empty() ? static_cast<const void*>(held.singles.data())
                                  : held.doubles.data();
    case 1:
      return held.flags.data();
    default:
      return held.places.data();
  }
}

/// Gives the memory of the last corvane_points back.
CORVANE_EXPORT(corvane_release) void corvaneRelease() { held = {}; }

/// The dip and geomagnetic poles at the date `date` (as corvane-batch
/// reads a date) and `height` above the ellipsoid (km unless a unit
/// follows), on the model the file offers for the date, as corvane-map
/// --poles finds them: out[0] the date as the search takes it, out[1] the
/// height in km, then the latitude, longitude and H of the north and of
/// the south dip pole, and the latitude and longitude of the north and of
/// the south geomagnetic pole; found[0] and [1]: whether each dip pole was
/// found. Gives the model's number from 1, or 0 where the date or height
/// cannot be used (the error says why).
CORVANE_EXPORT(corvane_poles)
int corvanePoles(const Handle* handle, const char* date, std::size_t dateSize, const char* height,
                 std::size_t heightSize, double* out, std::uint8_t* found) {
  const std::string_view dateText(date, dateSize), heightText(height, heightSize);
  base::Result<engine::Date> typedDate = engine::readDate(dateText);
  if (!typedDate) {
    lastError = "date " + std::string(dateText) + ": " + typedDate.error().message;
    return 0;
  }
  base::Result<engine::Height> typedHeight =
      engine::readHeight(heightText, engine::HeightUnit::kilometres);
  if (!typedHeight) {
    lastError = "height " + std::string(heightText) + ": " + typedHeight.error().message;
    return 0;
  }
  engine::FieldSource field(handle->model);
  base::Result<engine::DatedModel> dated =
      field.prepare(typedDate->single, engine::kilometres(*typedHeight));
  if (!dated) {
    lastError = dated.error().message;
    return 0;
  }
  const engine::Poles poles = engine::findPoles(field, *dated);
  const double numbers[] = {dated->date,
                            dated->height,
                            poles.northDip.where.latitude,
                            poles.northDip.where.longitude,
                            poles.northDip.horizontal,
                            poles.southDip.where.latitude,
                            poles.southDip.where.longitude,
                            poles.southDip.horizontal,
                            poles.northGeomagnetic.latitude,
                            poles.northGeomagnetic.longitude,
                            poles.southGeomagnetic.latitude,
                            poles.southGeomagnetic.longitude};
  std::copy(std::begin(numbers), std::end(numbers), out);
  found[0] = poles.northDip.found ? 1 : 0;
  found[1] = poles.southDip.found ? 1 : 0;
  return dated->row;
}

/// The fields of a point as a user types them (the texts of `count`
/// pointers and sizes at `texts`, date, latitude, longitude, height; the
/// ones not given empty), each read as corvane-batch reads its field
/// (`unit` the unit of a bare height, as in corvane_field), and the point
/// tried on the model: gives the field at fault, 1 date, 2 latitude, 3
/// longitude, 4 height, 5 the model file (a model it cannot read), with
/// the error saying why; 0 when the point is computed. Fields that make a
/// line longer than corvane-batch reads, joined by blanks, are refused at
/// the longest of them.
CORVANE_EXPORT(corvane_check)
int corvaneCheck(const Handle* handle, const char* const* texts, const std::size_t* sizes,
                 std::size_t count, int unit, int model) {
  std::vector<std::string> fields(4);
  std::size_t lineSize = fields.size() - 1;
  std::size_t longest = 0;
  for (std::size_t i = 0; i < std::min(count, fields.size()); ++i) {
    fields[i].assign(texts[i], sizes[i]);
    lineSize += sizes[i];
    if (sizes[i] > sizes[longest]) longest = i;
  }
  if (lineSize > commands::longestLine) {
    lastError = "longer than the " + std::to_string(commands::longestLine) + " bytes a line holds";
    return static_cast<int>(longest) + 1;
  }
  enum Fault { none, date, latitude, longitude, height, file };
  const auto bareUnit = static_cast<engine::HeightUnit>(unit);
  engine::Date typedDate;
  engine::Angle typedLatitude;
  engine::Angle typedLongitude;
  engine::Height typedHeight;
  typedHeight.unit = bareUnit;
  engine::Point place;
  // Each field read, then the point of the fields read so far made (the
  // others at zero), so that a range is blamed on the field that has it.
  auto made = [&](auto read, auto& typed) {
    if (!read) {
      lastError = read.error().message;
      return false;
    }
    typed = *read;
    base::Result<engine::Point> point =
        commands::makePoint(typedDate, typedLatitude, typedLongitude, typedHeight, {});
    if (!point) {
      lastError = point.error().message;
      return false;
    }
    place = *point;
    return true;
  };
  if (!made(engine::readDate(fields[0]), typedDate)) return date;
  if (!made(engine::readAngle(fields[1], engine::AngleKind::latitude), typedLatitude)) {
    return latitude;
  }
  if (!made(engine::readAngle(fields[2], engine::AngleKind::longitude), typedLongitude)) {
    return longitude;
  }
  if (!made(engine::readHeight(fields[3], bareUnit), typedHeight)) return height;
  place.model = model;
  engine::Evaluation e = handle->model.evaluate(place);
  lastError = handle->model.statusText(e, place);
  switch (e.status) {
    case engine::PointStatus::computed:
      return none;
    case engine::PointStatus::elevationOutsideFile:
    case engine::PointStatus::elevationOutsideModel:
    case engine::PointStatus::depthNotSupported:
      return height;
    case engine::PointStatus::unreadable:
      return file;
    default:
      return date;
  }
}

/// An angle of at most 360 degrees either way as whole degrees and
/// minutes to a tenth, as the dialog's report splits it, with the letter
/// of its side: "7° 38.1' E", "141° 2.5' W"; null for any other angle.
CORVANE_EXPORT(corvane_degrees_minutes)
const char* corvaneDegreesMinutes(double angle, char positive, char negative) {
  if (!(std::fabs(angle) <= 360)) return nullptr;
  field::DegreeSplit split = field::splitDegrees(static_cast<float>(angle));
  report::TextLine minutes;
  minutes.appendFixed(std::fabs(split.minutes), 4, 1);  // at most 60.0
  // The report's layout has no digit before the point below one minute.
  std::string_view shownMinutes = minutes.view();
  shownMinutes.remove_prefix(shownMinutes.find_first_not_of(' '));
  report::TextLine text;
  text.append(std::to_string(std::abs(split.degrees))).append("\u00b0 ");
  if (shownMinutes.front() == '.') text.append("0");
  text.append(shownMinutes).append("' ");
  text.append(std::string_view(std::signbit(angle) ? &negative : &positive, 1));
  return giveText(std::string(text.view()));
}

/// What a page says about the values, as JSON: {"columns":[{"name",
/// "unit"}...] (corvane-batch's), "blackout", "caution"} (the intensities,
/// nT, below which H makes a compass unreliable, and calls for care).
CORVANE_EXPORT(corvane_facts) const char* corvaneFacts() {
  std::string out = "{\"columns\":[";
  for (const engine::Column& column : engine::columns) {
    if (out.back() != '[') out += ',';
    out += "{\"name\":";
    out += text::jsonString(column.name);
    out += ",\"unit\":";
    out += text::jsonString(column.unit);
    out += '}';
  }
  out += "],\"blackout\":";
  appendJsonNumber(field::blackoutIntensity, out);
  out += ",\"caution\":";
  appendJsonNumber(field::cautionIntensity, out);
  out += '}';
  return giveText(std::move(out));
}

/// The land outlines of the charts, the text of data/coastline.txt; 0 when
/// it is not in that file's layout.
CORVANE_EXPORT(corvane_coastline) int corvaneCoastline(const char* text, std::size_t size) {
  base::Result<std::vector<chart::Ring>> read = chart::parseCoastline(std::string_view(text, size));
  if (!read) return 0;
  coastline = std::move(*read);
  return 1;
}

/// corvane-map run on this model with the `arguments` (NUL-separated, a
/// --date among them; no -m, -o, --track, --borders or --detail 50m, and
/// an SVG chart only once the land outlines are given): the chart's SVG
/// or GeoJSON, or the poles with --poles. Gives 0, or 1 when a dip pole
/// was not found, or 2 when the arguments or the date cannot be used (the
/// error says why).
CORVANE_EXPORT(corvane_map)
int corvaneMap(const Handle* handle, const char* arguments, std::size_t argumentsSize) {
  commands::MapOptions options;
  base::Result<> read = commands::parseOptions(splitArguments(arguments, argumentsSize), options);
  lastError = read ? "" : read.error().message;
  giveText("");
  if (lastError.empty() &&
      (!options.date || !options.modelFile.empty() || !options.output.empty() || options.track ||
       options.help || options.version || options.borders || options.fineLand)) {
    lastError = "arguments not taken here";
  }
  if (lastError.empty() && !options.poles && !options.geojson && coastline.empty()) {
    lastError = "the land outlines are not given yet (chartSvg gives them)";
  }
  if (!lastError.empty()) return 2;
  engine::FieldSource field(handle->model);
  if (options.poles) {
    std::vector<float> dates =
        options.series ? commands::seriesDates(*options.series) : std::vector<float>{*options.date};
    // As corvane-map prints them: JSON for each date, a table of a
    // series, or the block of one date.
    std::vector<chart::TrackPoint> series;
    std::string out;
    bool found = true;
    for (float date : dates) {
      base::Result<engine::DatedModel> dated = field.prepare(date, options.height);
      if (!dated) {
        lastError = dated.error().message;
        return 2;
      }
      const chart::TrackPoint& at = series.emplace_back(date, engine::findPoles(field, *dated));
      found = found && engine::complete(at.poles);
      if (options.json) {
        out += chart::poleJson(*dated, at.poles);
      } else {
        out = chart::poleBlock(*dated, handle->name, at.poles);
      }
    }
    if (options.series && !options.json) out = chart::poleTable(series);
    if (!found) lastError = "a dip pole was not found";
    giveText(std::move(out));
    return found ? 0 : 1;
  }
  base::Result<engine::DatedModel> dated = field.prepare(*options.date, options.height);
  if (!dated) {
    lastError = dated.error().message;
    return 2;
  }
  chart::ChartRequest request;
  request.element = options.element;
  request.view = options.view;
  request.interval = options.interval;
  request.resolution = options.resolution;
  request.modelFileName = handle->name;
  chart::View view(options.view, options.resolution);
  base::Result<chart::ChartField> chart = chart::computeChart(request, view, field, *dated);
  if (!chart) {
    lastError = chart.error().message;
    return 2;
  }
  const std::vector<chart::Ring> borders;
  const std::vector<chart::TrackPoint> track;
  std::string text =
      options.geojson ? chart::chartGeoJson(request, view, *chart, *dated)
                      : chart::chartSvg(request, view, *chart, *dated, {coastline, borders, track});
  lastView = view;
  giveText(std::move(text));
  return 0;
}

/// The place on the last chart drawn at chart point (x, y), into
/// place[0] (latitude) and place[1] (longitude); 0 when it lies outside
/// the map.
CORVANE_EXPORT(corvane_chart_place) int corvaneChartPlace(double x, double y, double* place) {
  if (!lastView) return 0;
  chart::GeoPoint p = lastView->unproject({x, y});
  if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude) ||
      !lastView->contains(p.latitude, p.longitude)) {
    return 0;
  }
  place[0] = p.latitude;
  place[1] = p.longitude;
  return 1;
}

/// The chart point of a place on the last chart drawn, into point[0] (x)
/// and point[1] (y); 0 when it lies outside the map.
CORVANE_EXPORT(corvane_chart_point)
int corvaneChartPoint(double latitude, double longitude, double* point) {
  if (!lastView || !lastView->contains(latitude, longitude)) return 0;
  chart::ChartPoint p = lastView->project(latitude, longitude);
  point[0] = p.x;
  point[1] = p.y;
  return 1;
}

}  // namespace corvane::wasm
