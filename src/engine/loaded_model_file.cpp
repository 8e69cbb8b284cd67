/*
 * Loads a model file into memory and evaluates the field from it at one point, along a circle of
 * latitude or over a series of dates. Loading scans the headers into a catalogue, checks it, then
 * reads two coefficient sets per model, noting the unreadable ones instead of failing. Each
 * evaluation first goes through check(), which either refuses the point with a status or picks the
 * plan and the two coefficient arrays to combine. The evaluations are const and work on local
 * buffers, so loading has to be finished before they start.
 */
#include "engine/loaded_model_file.h"

#include <algorithm>
#include <charconv>

#include "field/synthesis.h"
#include "field/typed_values.h"
#include "modelfile/coefficients.h"
#include "modelfile/model_file.h"
#include "text/error_numbers.h"

namespace corvane::engine {

namespace {

std::string openFailure(std::int32_t code) {
  switch (code) {
    case text::errorNoSuchFile:
      return "no such file or directory";
    case text::errorAccessRefused:
      return "access refused";
    default:
      return "not a readable regular file";
  }
}

std::string catalogueFailure(std::int32_t code) {
  switch (code) {
    case text::errorTooManyModels:
      return "more than 20 models";
    case text::errorNoModel:
      return "no model (no header line)";
    default:
      return "a model whose degree is outside 0 to 14";
  }
}

// Strips blanks only, not tabs. The result is a view into the text passed in, so that text must
// outlive it; an all-blank text gives an empty view.
std::string_view trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string shortest(float value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// A date entered as a decimal year is tested by that value, any other by its calendar year alone.
bool dateInFile(const field::PointOfInterest& point, field::WholeRange years) {
  if (point.dateEnteredDecimal) return yearsCoverDate(years, point.decimalDate);
  return yearsCoverYear(years, point.dateYear);
}

}  // namespace

// The opened file lives only for this call; the evaluations work from what read() stores in the
// members.
base::Result<> LoadedModelFile::load(const std::string& fileName) {
  modelfile::ModelFile file;
  std::int32_t code = file.open(fileName);
  if (code != 0) return base::Error{openFailure(code) + " (error " + std::to_string(code) + ")"};
  return read(file);
}

base::Result<> LoadedModelFile::loadBytes(std::string bytes) {
  modelfile::ModelFile file;
  file.openBytes(std::move(bytes));
  return read(file);
}

// catalogue_ is filled before the checks that can refuse the file, while the coefficient arrays
// are replaced only after them. Only a successful return therefore leaves catalogue and
// coefficients belonging together.
base::Result<> LoadedModelFile::read(const modelfile::ModelFile& file) {
  modelfile::ScanResult scan = scanModelFile(file, catalogue_);
  if (!scan.ok) {
    return base::Error{"header line " + std::to_string(scan.badLine) + ": the " + scan.badField +
                       " is not a number"};
  }
  std::int32_t code = checkCatalogue(catalogue_, scan);
  if (code != 0)
    return base::Error{catalogueFailure(code) + " (error " + std::to_string(code) + ")"};
  // Cleared so that a second load does not keep the damaged models of the first.
  damaged_.clear();
  // Catalogue rows count from 1 and the arrays from 0, hence r - 1 throughout.
  for (std::int32_t r = 1; r <= catalogue_.modelCount; ++r) {
    const modelfile::ModelEntry& row = catalogue_.row(r);
    std::int32_t mainFault = 0, ratesFault = 0;
    mainReadable_[r - 1] = readCoefficients(file, modelfile::CoefficientLayout::mainField,
                                            row.headerLine, row.mainDegree, main_[r - 1],
                                            &mainFault) == modelfile::CoefficientRead::ok;
    ratesReadable_[r - 1] = readCoefficients(file, modelfile::CoefficientLayout::rates,
                                             row.headerLine, row.secularDegree, rates_[r - 1],
                                             &ratesFault) == modelfile::CoefficientRead::ok;
    // An unreadable block does not fail the load: the file's other models stay usable, and check()
    // refuses just the points that need the block. A model is listed once, with the main field's
    // fault when both blocks are bad.
    if (!mainReadable_[r - 1] || !ratesReadable_[r - 1]) {
      damaged_.push_back({r, mainReadable_[r - 1] ? ratesFault : mainFault});
    }
  }
  return {};
}

// The tests run from the whole file down to the chosen model, and the first that fails decides the
// status. plan, first and second may be used only when the status is computed; on a refusal the
// two pointers are left as the caller set them.
Evaluation LoadedModelFile::check(const field::PointOfInterest& point, std::int32_t model,
                                  field::PointPlan& plan, const modelfile::CoefficientArray*& first,
                                  const modelfile::CoefficientArray*& second) const {
  Evaluation e;
  if (!dateInFile(point, field::fileYears(catalogue_))) {
    e.status = PointStatus::dateOutsideFile;
    return e;
  }
  if (!rangeCoversElevation(elevationRange(catalogue_, point.coordinateSystem),
                            point.elevationKm)) {
    e.status = PointStatus::elevationOutsideFile;
    return e;
  }
  // Model 0 asks for the one offered for the date. A number outside the catalogue, whether passed
  // in or offered, is reset to 0 below, so that statusText() does not look up a row that does not
  // exist.
  e.model = model != 0 ? model : offeredModel(catalogue_, point.decimalDate);
  if (e.model < 1 || e.model > catalogue_.modelCount) {
    e.model = 0;
    e.status = PointStatus::noModel;
    return e;
  }
  const modelfile::ModelEntry& row = catalogue_.row(e.model);
  if (!modelCoversElevation(row, point.coordinateSystem, point.elevationKm)) {
    e.status = PointStatus::elevationOutsideModel;
    return e;
  }
  if (planPoint(point.decimalDate, catalogue_, e.model, plan) != field::PointOutcome::computed) {
    e.status = PointStatus::dateOutsideModel;
    return e;
  }
  // plan.second names a model whose rates are used when extrapolating, and one whose main field is
  // used otherwise.
  const std::size_t one = static_cast<std::size_t>(plan.row - 1);
  const std::size_t two = static_cast<std::size_t>(plan.second - 1);
  // Only the two blocks this date needs have to be readable: a model with damaged rates still
  // serves a date that is interpolated between main fields.
  const bool readable =
      mainReadable_[one] && (plan.extrapolation ? ratesReadable_[two] : mainReadable_[two]);
  if (!readable) {
    e.status = PointStatus::unreadable;
    return e;
  }
  first = &main_[one];
  second = plan.extrapolation ? &rates_[two] : &main_[two];
  // Extrapolation alone does not make a value predicted; the date must also lie strictly after the
  // epoch of the chosen model.
  e.predicted = plan.extrapolation && point.decimalDate > row.epoch;
  return e;
}

Evaluation LoadedModelFile::evaluate(const field::PointOfInterest& point,
                                     std::int32_t model) const {
  field::PointPlan plan;
  const modelfile::CoefficientArray* first = nullptr;
  const modelfile::CoefficientArray* second = nullptr;
  Evaluation e = check(point, model, plan, first, second);
  if (e.status == PointStatus::computed) {
    completePoint(point, catalogue_, plan, *first, *second, e.single);
  }
  return e;
}

// The checks do not depend on longitude, so one call to check() decides for the whole circle and
// its result is copied to each output, refusals included. out must hold at least as many elements
// as longitudes.
void LoadedModelFile::evaluateCircle(const field::PointOfInterest& base, std::int32_t model,
                                     std::span<const float> longitudes,
                                     std::span<Evaluation> out) const {
  field::PointPlan plan;
  const modelfile::CoefficientArray* first = nullptr;
  const modelfile::CoefficientArray* second = nullptr;
  const Evaluation e = check(base, model, plan, first, second);
  std::fill_n(out.begin(), longitudes.size(), e);
  if (e.status != PointStatus::computed) return;
  // Date adjustment and the latitude's share of the synthesis are done once here; only the
  // longitudes remain for the loop.
  field::DatedCoefficients dated;
  adjustToDate(base.decimalDate, catalogue_, plan, *first, *second, dated);
  const field::SynthesisCircle circle(base.coordinateSystem, base.latitude, base.elevationKm,
                                      dated.degree);
  // Working in blocks keeps the two vector buffers at a fixed size on the stack however long the
  // circle is: 600 longitudes go as 256, 256 and 88.
  constexpr std::size_t block = 256;
  std::array<field::FieldVector, block> atDate, nextYear;
  for (std::size_t begin = 0; begin < longitudes.size(); begin += block) {
    const std::size_t count = std::min(block, longitudes.size() - begin);
    circle.evaluatePair(dated.atDate, dated.nextYear, longitudes.subspan(begin, count), atDate,
                        nextYear);
    for (std::size_t i = 0; i < count; ++i) {
      fillResult(atDate[i], nextYear[i], out[begin + i].single);
    }
  }
}

// The counterpart of evaluateCircle(): the place is fixed and prepared once, while the checks and
// the date adjustment are repeated for each date. out must hold at least as many elements as
// dates.
void LoadedModelFile::evaluateSeries(const field::PointOfInterest& base, std::int32_t model,
                                     std::span<const float> dates,
                                     std::span<Evaluation> out) const {
  // The place serves every degree up to its own.
  const field::SynthesisPlace place(fieldPoint(base), modelfile::maxModelDegree);
  // Only decimalDate changes from date to date. dateInFile() reads it when base has
  // dateEnteredDecimal set, and otherwise tests the year of base each time.
  field::PointOfInterest point = base;
  for (std::size_t i = 0; i < dates.size(); ++i) {
    point.decimalDate = dates[i];
    field::PointPlan plan;
    const modelfile::CoefficientArray* first = nullptr;
    const modelfile::CoefficientArray* second = nullptr;
    out[i] = check(point, model, plan, first, second);
    // A refused date keeps its own status and the series goes on; neighbouring dates may fall
    // under different models when model is 0.
    if (out[i].status != PointStatus::computed) continue;
    field::DatedCoefficients dated;
    adjustToDate(point.decimalDate, catalogue_, plan, *first, *second, dated);
    field::FieldVector atDate, nextYear;
    place.evaluatePair(dated.degree, dated.atDate, dated.nextYear, atDate, nextYear);
    fillResult(atDate, nextYear, out[i].single);
  }
}

// Takes the date's plan directly instead of going through check(), as there is no place or height
// to test. model is a catalogue row counted from 1; 0 is not turned into the offered model here.
base::Result<LoadedModelFile::CoefficientsOfDate> LoadedModelFile::coefficientsAt(
    float date, std::int32_t model) const {
  field::PointPlan plan;
  if (planPoint(date, catalogue_, model, plan) != field::PointOutcome::computed) {
    // Built only to borrow the wording of statusText(), which does not read the point for this
    // status, so an empty one will do.
    Evaluation e;
    e.status = PointStatus::dateOutsideModel;
    e.model = model;
    return base::Error{statusText(e, field::PointOfInterest{})};
  }
  const std::size_t first = static_cast<std::size_t>(plan.row - 1);
  const std::size_t second = static_cast<std::size_t>(plan.second - 1);
  CoefficientsOfDate dated;
  dated.degree =
      coefficientsAtDate(date, catalogue_, plan, main_[first],
                         plan.extrapolation ? rates_[second] : main_[second], dated.coefficients);
  return dated;
}

std::string LoadedModelFile::statusText(const Evaluation& e,
                                        const field::PointOfInterest& point) const {
  // The name is looked up only for a positive model number, as refusals made before a model was
  // chosen carry none.
  const std::string model =
      e.model > 0 ? std::string(trimmed(catalogue_.row(e.model).name)) : std::string();
  switch (e.status) {
    case PointStatus::computed:
      return "";
    case PointStatus::dateOutsideFile: {
      field::WholeRange years = field::fileYears(catalogue_);
      return "date outside the model file's years " + std::to_string(years.lowest) + " to " +
             std::to_string(years.highest);
    }
    case PointStatus::elevationOutsideFile: {
      // Geocentric limits are fractional distances and need shortest(); the other system's limits
      // are whole altitudes, printed as integers.
      if (point.coordinateSystem == field::CoordinateSystem::geocentric) {
        field::ElevationRange range = elevationRange(catalogue_, point.coordinateSystem);
        return "distance from the centre outside " + shortest(range.lowest) + " to " +
               shortest(range.highest) + " km";
      }
      field::WholeRange altitudes = field::fileAltitudes(catalogue_);
      return "height outside the model file's altitudes " + std::to_string(altitudes.lowest) +
             " to " + std::to_string(altitudes.highest) + " km";
    }
    case PointStatus::noModel:
      return "no model of the file covers the date";
    case PointStatus::elevationOutsideModel:
      return "height outside the altitudes of model " + model;
    case PointStatus::dateOutsideModel:
      return "model " + model + " does not cover the date";
    case PointStatus::unreadable:
      return "the coefficients of model " + model + " cannot be read";
    case PointStatus::depthNotSupported:
      break;  // a fixed-format file takes its own altitudes only
  }
  return "";
}

}  // namespace corvane::engine
