/*
 * Reads the arguments in two steps. The loop in readBatchCommandLine parts file names from
 * options, and readOption puts settings that stand alone into BatchOptions, while those that
 * depend on others wait as text in RawOptions. resolve then refuses options that contradict each
 * other and reads the waiting text of the series or the grid. A step that fails sets the error
 * through ArgumentReader::refuse and gives false, which ends as CommandAction::refuse with the
 * options perhaps part filled.
 */
#include "batch/command_line.h"

#include <charconv>

#include "engine/columns.h"
#include "engine/threads.h"

namespace corvane {

namespace {

/// The usage text's lines are at most this long where they are made.
constexpr std::size_t usageWidth = 79;

}  // namespace

// The thread limit in the text comes from engine::mostThreads, the bound readOption checks, and
// the column list from columnsSentence, so these follow the code. The other options and their
// ranges are plain text, to be kept in step with readOption by hand.
std::string batchUsage() {
  return "Usage: corvane-batch [OPTION...] [FILE...]\n"
         "       corvane-batch [OPTION...] --series FROM TO STEP --at LAT LON HEIGHT\n"
         "       corvane-batch [OPTION...] --grid LAT1:LAT2:DLAT LON1:LON2:DLON --date DATE"
         " --height HEIGHT\n"
         "\n"
         "Computes the main magnetic field and its yearly change at many points, one\n"
         "output line per point, with the same numbers as the corvane dialog.\n"
         "\n"
         "Input, from the FILEs or standard input (\"-\"), one point a line:\n"
         "  DATE LAT LON HEIGHT, separated by blanks, tabs or one comma. A first line\n"
         "  whose first field is not a date is a header; blank lines and lines\n"
         "  starting with # are skipped.\n"
         "  DATE    a decimal year (2026.5) or a calendar date YYYY-MM-DD\n"
         "  LAT     decimal degrees (52.5, -33.9, 33.9S) or degrees:minutes[:seconds]\n"
         "          (52:31:00N); north positive\n"
         "  LON     the same with E or W (151.2W is west); -180 to 360\n"
         "  HEIGHT  a number with an optional unit km, m, ft or mi (34m, 1.5km);\n"
         "          without a unit in --units\n"
         "\n"
         "Points generated instead of read:\n"
         "  --series FROM TO STEP  dates FROM to TO (decimal years or YYYY-MM-DD) every\n"
         "                         STEP years, at the place given by --at\n"
         "  --at LAT LON HEIGHT    the place of the series\n"
         "  --grid LAT1:LAT2:DLAT LON1:LON2:DLON\n"
         "                         a grid of decimal degrees, rows from north to south,\n"
         "                         at the --date and the --height given\n"
         "  --date DATE            the date of the grid\n"
         "  --height HEIGHT        the height of the grid (a unit as for HEIGHT)\n"
         "\n"
         "Options:\n"
         "  -m FILE         the model data file (default: the shipped igrf14.dat)\n"
         "  --model NAME    the model of that name for every point; by default the\n"
         "                  model the dialog offers first for each point's date\n"
         "  --units UNIT    km (default), m, ft or mi: the unit of a bare HEIGHT\n"
         "  --geocentric    LAT is geocentric and HEIGHT the distance from the\n"
         "                  centre of the Earth (6370.2 to 6971.2 km)\n"
         "  --csv           CSV with a header line (default)\n"
         "  --tsv           tab-separated values with a header line\n"
         "  --json          one JSON object per line\n"
         "  --decimals N    the values rounded to N decimals (default: the shortest\n"
         "                  form that reads back to the same single-precision value)\n"
         "  -j N, --jobs N  N threads, 1 to " +
         std::to_string(engine::mostThreads) + " (default: every core, at most " +
         std::to_string(engine::mostThreads) +
         ", for\n"
         "                  more than a few thousand points); the output is in\n"
         "                  input order\n"
         "  --help          show this text\n"
         "  --version       show the version\n"
         "\n" +
         engine::columnsSentence(usageWidth) +
         "Flags: blackout (H below 2000 nT), caution (H below 6000 nT), predicted (the\n"
         "model extrapolated past its epoch), undefined (D or I undefined). A point\n"
         "that cannot be computed keeps its line with the values empty and the reason\n"
         "in error; FILE:LINE: and the reason also go to standard error.\n"
         "\n"
         "Exit status: 0 every point computed; 1 some points not computed; 2 a usage\n"
         "error, a model file or input file that cannot be used, or output that\n"
         "cannot be written.\n";
}

namespace {

/// Far more points than any run can take, and few enough that their
/// count and numbers fit.
constexpr double mostGeneratedPoints = 1e15;

/// Reads the arguments one by one.
class ArgumentReader {
 public:
  // Keeps references only: the argument vector and the error string must outlive the reader.
  ArgumentReader(const std::vector<std::string>& arguments, std::string& error)
      : arguments_(arguments), error_(error) {}

  bool done() const { return next_ >= arguments_.size(); }
  // The index is not checked here, so done() must be false before the call.
  const std::string& take() { return arguments_[next_++]; }

  /// The value after `option`; false (and the error) when there is none.
  bool value(const std::string& option, std::string& out) {
    if (done()) return refuse(option + " needs a value");
    // The next argument is taken whatever it looks like, so that -33.9 can be a value; `--model
    // --help` likewise takes --help as the name.
    out = take();
    return true;
  }

  bool refuse(const std::string& message) {
    error_ = message;
    return false;
  }

 private:
  const std::vector<std::string>& arguments_;
  std::string& error_;
  size_t next_ = 0;
};

// The whole text must be the number: from_chars stops at the x of 12x, short of the end, and takes
// no leading plus sign or blank. A number too big for an int fails through r.ec. value may be
// changed even when the answer is false: 25 with a highest of 20 is stored, then refused.
bool readCount(const std::string& text, int lowest, int highest, int& value) {
  const char* end = text.data() + text.size();
  std::from_chars_result r = std::from_chars(text.data(), end, value);
  return r.ec == std::errc() && r.ptr == end && value >= lowest && value <= highest;
}

/// FIRST:LAST:STEP of decimal degrees.
bool readAxis(const std::string& text, engine::GridAxis& axis) {
  // In 50:40:-5 the colons are at 2 and 5, which leaves 50, 40 and -5. A third colon stays in the
  // last part, where readNumber refuses it. A negative step passes, a step of 0 does not.
  size_t first = text.find(':');
  size_t second = first == std::string::npos ? first : text.find(':', first + 1);
  if (second == std::string::npos) return false;
  std::string_view view(text);
  return readNumber(view.substr(0, first), axis.first) &&
         readNumber(view.substr(first + 1, second - first - 1), axis.last) &&
         readNumber(view.substr(second + 1), axis.step) && axis.step != 0.0;
}

/// What the options give as text; heights and places are read once the
/// unit of bare heights is known.
struct RawOptions {
  // The flags tell that an option was given, whatever its values; date and height have no flag, so
  // an empty text there counts as not given.
  bool series = false;
  bool grid = false;
  std::string from, to, step;
  bool at = false;
  std::string atLatitude, atLongitude, atHeight;
  std::string latitudes, longitudes;
  std::string date, height;
};

// Matches an option by its whole name, so -j4 or --units=m is unknown. A repeated option
// overwrites what the earlier one set. False comes with the error already set, for a missing or
// bad value as for an unknown option.
bool readOption(ArgumentReader& r, const std::string& option, BatchOptions& o, RawOptions& raw) {
  std::string value;
  if (option == "-m") return r.value(option, o.modelFile);
  if (option == "--model") return r.value(option, o.modelName);
  if (option == "--units") {
    if (!r.value(option, value)) return false;
    if (!readHeightUnit(value, o.conventions.defaultUnit)) {
      return r.refuse("--units: " + value + ": not km, m, ft or mi");
    }
    return true;
  }
  if (option == "--geocentric") {
    o.conventions.geocentric = true;
    return true;
  }
  if (option == "--csv" || option == "--tsv" || option == "--json") {
    o.style.format = option == "--csv"   ? OutputFormat::csv
                     : option == "--tsv" ? OutputFormat::tsv
                                         : OutputFormat::json;
    return true;
  }
  if (option == "--decimals") {
    if (!r.value(option, value)) return false;
    if (!readCount(value, 0, 20, o.style.decimals)) {
      return r.refuse("--decimals: " + value + ": not a whole number from 0 to 20");
    }
    return true;
  }
  if (option == "-j" || option == "--jobs") {
    int jobs = 0;
    if (!r.value(option, value)) return false;
    // Read as an int and checked before the cast below, so a negative count cannot turn into a
    // huge unsigned one.
    if (!readCount(value, 1, static_cast<int>(engine::mostThreads), jobs)) {
      return r.refuse(option + ": " + value + ": not a whole number from 1 to " +
                      std::to_string(engine::mostThreads));
    }
    o.jobs = static_cast<unsigned>(jobs);
    return true;
  }
  if (option == "--series") {
    raw.series = true;
    return r.value(option, raw.from) && r.value(option, raw.to) && r.value(option, raw.step);
  }
  if (option == "--at") {
    raw.at = true;
    return r.value(option, raw.atLatitude) && r.value(option, raw.atLongitude) &&
           r.value(option, raw.atHeight);
  }
  if (option == "--grid") {
    raw.grid = true;
    return r.value(option, raw.latitudes) && r.value(option, raw.longitudes);
  }
  if (option == "--date") return r.value(option, raw.date);
  if (option == "--height") return r.value(option, raw.height);
  return r.refuse("unknown option " + option);
}

// readDate checks only the form, and decimalYearOf checks nothing, so a calendar date has its
// month and day tested here: 2026-00-10 passes readDate and is then refused as an invalid month.
bool readTypedDate(ArgumentReader& r, const std::string& option, const std::string& text,
                   TypedDate& date) {
  FieldError error = readDate(text, date);
  if (error == FieldError::none && date.calendar) {
    // The month and day as the dialog checks them.
    PointOfInterest point;
    // The default angles and height are fillers and the point is thrown away; only the error is
    // wanted.
    error = makePoint(date, TypedAngle{}, TypedAngle{}, TypedHeight{}, PointConventions{}, point);
  }
  if (error != FieldError::none)
    return r.refuse(option + ": " + text + ": " + fieldErrorText(error));
  return true;
}

// Needs the final default unit, so it is called while resolving and not while options are still
// being read.
bool readTypedHeight(ArgumentReader& r, const std::string& option, const std::string& text,
                     const BatchOptions& o, TypedHeight& height) {
  if (readHeight(text, o.conventions.defaultUnit, height) != FieldError::none) {
    return r.refuse(option + ": " + text + ": " + fieldErrorText(FieldError::height));
  }
  return true;
}

bool resolveSeries(ArgumentReader& r, const RawOptions& raw, BatchOptions& o) {
  if (!raw.at) return r.refuse("--series needs --at LAT LON HEIGHT");
  TypedDate from, to;
  if (!readTypedDate(r, "--series", raw.from, from) || !readTypedDate(r, "--series", raw.to, to)) {
    return false;
  }
  o.dates.first = decimalYearOf(from);
  o.dates.last = decimalYearOf(to);
  // The negated comparison refuses 0 and negative steps, and would refuse a NaN as well.
  if (!readNumber(raw.step, o.dates.step) || !(o.dates.step > 0.0)) {
    return r.refuse("--series: " + raw.step + ": the step is not a positive number");
  }
  // Asked only once the step is known to be positive. The limit lies below 2^53, up to which a
  // double holds whole numbers exactly, so the conversion does not blur the comparison.
  if (static_cast<double>(o.dates.count()) > mostGeneratedPoints) {
    return r.refuse("--series: more than 10^15 points");
  }
  // Only the form of the angle is checked here: a latitude of 95 passes.
  if (readAngle(raw.atLatitude, 'n', 's', o.atLatitude) != FieldError::none) {
    return r.refuse("--at: " + raw.atLatitude + ": " + fieldErrorText(FieldError::latitude));
  }
  if (readAngle(raw.atLongitude, 'e', 'w', o.atLongitude) != FieldError::none) {
    return r.refuse("--at: " + raw.atLongitude + ": " + fieldErrorText(FieldError::longitude));
  }
  o.source = PointSource::series;
  return readTypedHeight(r, "--at", raw.atHeight, o, o.height);
}

bool resolveGrid(ArgumentReader& r, const RawOptions& raw, BatchOptions& o) {
  if (raw.date.empty() || raw.height.empty()) {
    return r.refuse("--grid needs --date DATE and --height HEIGHT");
  }
  if (!readAxis(raw.latitudes, o.grid.latitudes)) {
    return r.refuse("--grid: " + raw.latitudes + ": not LAT1:LAT2:DLAT");
  }
  if (!readAxis(raw.longitudes, o.grid.longitudes)) {
    return r.refuse("--grid: " + raw.longitudes + ": not LON1:LON2:DLON");
  }
  // The product is formed in double, since 10^10 rows by 10^10 columns is 10^20, which would wrap
  // in a 64-bit count and could slip under the limit.
  if (static_cast<double>(o.grid.latitudes.count()) *
          static_cast<double>(o.grid.longitudes.count()) >
      mostGeneratedPoints) {
    return r.refuse("--grid: more than 10^15 points");
  }
  o.source = PointSource::grid;
  return readTypedDate(r, "--date", raw.date, o.gridDate) &&
         readTypedHeight(r, "--height", raw.height, o, o.height);
}

// Conflicts are settled first, so resolveSeries and resolveGrid each deal with one source alone. A
// stray --at, --date or --height is refused rather than ignored. With neither --series nor --grid
// there is no text left to read, and o.source keeps the value it came with.
bool resolve(ArgumentReader& r, const RawOptions& raw, BatchOptions& o) {
  if (raw.series && raw.grid) return r.refuse("--series and --grid cannot be used together");
  if ((raw.series || raw.grid) && !o.inputs.empty()) {
    return r.refuse("input files cannot be given with --series or --grid");
  }
  if (raw.at && !raw.series) return r.refuse("--at belongs to --series");
  if ((!raw.date.empty() || !raw.height.empty()) && !raw.grid) {
    return r.refuse("--date and --height belong to --grid");
  }
  if (raw.series) return resolveSeries(r, raw, o);
  if (raw.grid) return resolveGrid(r, raw, o);
  return true;
}

}  // namespace

CommandAction readBatchCommandLine(const std::vector<std::string>& arguments, BatchOptions& o,
                                   std::string& error) {
  ArgumentReader reader(arguments, error);
  RawOptions raw;
  bool optionsEnded = false;
  while (!reader.done()) {
    const std::string& argument = reader.take();
    // A lone - counts as an input, and so does everything after --. The test for an empty argument
    // comes before argument[0] is looked at, and sends it to the inputs too.
    if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
      o.inputs.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help") {
      // Ends the reading at once: later arguments are not looked at and resolve does not run, but
      // a bad option before --help has already been refused.
      return CommandAction::help;
    } else if (argument == "--version") {
      return CommandAction::version;
    } else if (!readOption(reader, argument, o, raw)) {
      return CommandAction::refuse;
    }
  }
  // Run after the last argument, so that the order of options does not matter: in `--series 2020
  // 2025 1 --at 52 13 100 --units m` the 100 is in metres.
  return resolve(reader, raw, o) ? CommandAction::run : CommandAction::refuse;
}

}  // namespace corvane
