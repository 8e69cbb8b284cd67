/*
 * Turns the words of the command line into a BatchOptions, or into a request for the help or
 * version text, or into an error to print. It works in two passes. The first walks the arguments
 * once and stores simple settings directly, while places, dates, heights and grid axes stay as
 * text in a RawOptions. The second checks which options go together and only then converts those
 * texts, so the order in which options are typed does not change how a bare height is read. The
 * usage text is built here too, sharing its thread limit with the option reader.
 */
#include "commands/batch_options.h"

#include <initializer_list>
#include <optional>
#include <utility>

#include "base/threads.h"
#include "commands/ascii_grid.h"
#include "commands/batch_rows.h"
#include "engine/columns.h"

namespace corvane::commands {

namespace {

/// The usage text's lines are at most this long where they are made.
constexpr std::size_t usageWidth = 79;

}  // namespace

// The thread limit and the column descriptions are put in from the constants and tables the
// program itself uses, so they follow when those change; the rest is fixed text to be kept in step
// by hand with readOption and the checks after it. The degree sign is written as its two UTF-8
// bytes, and the literal is closed right after them: a hex escape takes in each hex digit that
// follows, so the "30" of the example would otherwise become part of the escape.
std::string batchUsage() {
  return "Usage: corvane-batch [OPTION...] [FILE...]\n"
         "       corvane-batch [OPTION...] --at LAT LON [HEIGHT] --date DATE\n"
         "       corvane-batch [OPTION...] --series FROM TO STEP --at LAT LON [HEIGHT]\n"
         "       corvane-batch [OPTION...] --grid LAT1:LAT2:DLAT LON1:LON2:DLON\n"
         "                     --date DATE [--height HEIGHT]\n"
         "\n"
         "Computes the main magnetic field and its yearly change at one point or many,\n"
         "one output line per point (or a few lines a person reads, --format text). A\n"
         "published model (the default) is computed in double precision as its makers\n"
         "define it; a model data file of the corvane dialog gives the dialog's\n"
         "numbers bit for bit.\n"
         "\n"
         "Input, from the FILEs or standard input (\"-\"), one point a line (with\n"
         "--sep ';' separated by semicolons, with --decimal-comma numbers as 2026,5):\n"
         "  DATE LAT LON [HEIGHT], separated by blanks, tabs or one comma; text after\n"
         "  \" #\" goes to the comment column; blank lines and lines starting with #\n"
         "  are skipped. A first line that names columns is a header: date (time,\n"
         "  timestamp, datetime, year, epoch), lat (latitude), lon (lng, long,\n"
         "  longitude) and height (alt, altitude, elevation, elev, ele, h), in any\n"
         "  order. A height column names its unit (elev_m, \"height (ft)\") unless\n"
         "  --units gives it, and is not above mean sea level; its other columns are\n"
         "  carried into the output by name.\n"
         "  DATE    a decimal year (2026.5), a date (2026-07-01), a UTC date-time\n"
         "          (2026-07-01T12:00Z, 2026-07-01T14:00+02:00) or now\n"
         "  LAT     decimal degrees (-33.9, 33.9S) or degrees, minutes and seconds\n"
         "          (40:30.5N, 40:30:15.25N, 40d30'15\"N, 40\xc2\xb0"
         "30'15\"N)\n"
         "  LON     the same with E or W (151.2W is west); -180 to 360\n"
         "  HEIGHT  a number and an optional unit km, m, ft or mi (10km, 10 km);\n"
         "          a bare number in --units; 0 when left out\n"
         "\n"
         "Points generated instead of read:\n"
         "  --at LAT LON [HEIGHT] --date DATE\n"
         "                         one point\n"
         "  --series FROM TO STEP  dates FROM to TO (as DATE) every STEP years, at the\n"
         "                         place given by --at\n"
         "  --at LAT LON [HEIGHT]  the place of the point or of the series\n"
         "  --grid LAT1:LAT2:DLAT LON1:LON2:DLON\n"
         "                         a grid of decimal degrees, rows from north to south,\n"
         "                         at the --date and the --height given\n"
         "  --date DATE            the date of the point or of the grid\n"
         "  --height HEIGHT        the height of the grid (as HEIGHT; default 0)\n"
         "\n"
         "Options (a value after a blank or \"=\": --jobs 4, --jobs=4, -j4):\n"
         "  -m FILE         the model: a published COF or SHC file, or a model data\n"
         "                  file of the dialog (its numbers bit for bit); igrf14,\n"
         "                  wmm2025 and wmmhr2025 name the shipped published files\n"
         "                  (default: igrf14, IGRF-14 1900 to 2030)\n"
         "  --model NAME    the model of that name (in any case) for every point; by\n"
         "                  default the model the dialog offers first for each date\n"
         "  --units UNIT    km (default), m, ft or mi: the unit of a bare HEIGHT\n"
         "  --geocentric    LAT is geocentric and HEIGHT the distance from the\n"
         "                  centre of the Earth (6370.2 to 6971.2 km)\n"
         "  --format F      csv: CSV with a header line (the default); tsv:\n"
         "                  tab-separated values with a header line; json: one JSON\n"
         "                  object per line; text: a few aligned lines a person reads\n"
         "                  for each point (D in degrees and minutes east or west);\n"
         "                  asc: with --grid and --element E, that one value column as\n"
         "                  an ESRI ASCII grid (square cells, DLON above 0)\n"
         "  --element E     the column of --format asc: D, I, H, X, Y, Z, F, ...\n"
         "  --csv | --tsv | --json  the same as --format csv, tsv, json\n"
         "  --columns LIST  the columns named (comma-separated, in that order), of\n"
         "                  those below and the input's header\n"
         "  --no-header     CSV and TSV without the header line\n"
         "  --meta          a first line naming the model, its file's SHA-256 and the\n"
         "                  program's version: {\"corvane\":{...}} in JSON, the comment\n"
         "                  # corvane {...} in CSV and TSV\n"
         "  --sep ';'       CSV separated by semicolons (input and output)\n"
         "  --decimal-comma numbers with a decimal comma (input and output), as\n"
         "                  spreadsheets write them in many countries; in CSV with\n"
         "                  --sep ';'\n"
         "  --uncertainty   the uncertainty columns after the others: the 1-sigma\n"
         "                  error of each element that the makers of WMM2025 and\n"
         "                  WMMHR2025 publish (empty, with the flag no_uncertainty,\n"
         "                  for a model that has none, such as IGRF)\n"
         "  --below-range   heights down to -12 km (an instrument at sea) for a\n"
         "                  published model of degree 15 or less, flagged below;\n"
         "                  refused for a crustal model such as WMMHR2025\n"
         "  --decimals N    the values rounded to N decimals, 0 to 17 (default: the\n"
         "                  shortest form that reads back to the same value, a double\n"
         "                  of a published model or a float of a model data file)\n"
         "  -j N, --jobs N  N threads, 1 to " +
         std::to_string(base::mostThreads) + " (default: every core, at most " +
         std::to_string(base::mostThreads) +
         ", for\n"
         "                  more than a few thousand points); the output is in\n"
         "                  input order\n"
         "  --help          show this text\n"
         "  --version       show the version\n"
         "\n" +
         engine::columnsSentence(usageWidth) +
         engine::columnsSentence(usageWidth,
                                 "With --uncertainty:", engine::ColumnSet::uncertainty) +
         "With several FILEs a file column comes first; a header's other columns\n"
         "follow line.\n"
         "Flags: blackout (H below 2000 nT), caution (H below 6000 nT), predicted (the\n"
         "model extrapolated past its epoch), undefined (D or I undefined), notfinite\n"
         "(a value too large to hold, left empty; the point counts as failed), and\n"
         "with --uncertainty no_uncertainty (the model publishes none), below (under\n"
         "the model's heights, with --below-range). A point that\n"
         "cannot be computed keeps its line with the values empty and the reason in\n"
         "error; FILE:LINE: and the reason also go to standard error.\n"
         "\n"
         "Exit status: 0 every point computed; 1 some points failed; 2 a usage\n"
         "error, a model file or input file that cannot be used, or output that\n"
         "cannot be written.\n";
}

namespace {

/// Far more points than any run can take, and few enough that their
/// count and numbers fit.
constexpr double mostGeneratedPoints = 1e15;

using engine::OptionReader;

/// FIRST:LAST:STEP of decimal degrees.
bool readAxis(const std::string& text, engine::GridAxis& axis) {
  // For "10:20:5" the colons are at 2 and 5, which gives the pieces "10", "20" and "5". When the
  // first colon is missing, second takes over npos, so one test covers both missing colons.
  size_t first = text.find(':');
  size_t second = first == std::string::npos ? first : text.find(':', first + 1);
  if (second == std::string::npos) return false;
  std::string_view view(text);
  base::Result<double> from = engine::readNumber<double>(view.substr(0, first));
  base::Result<double> to = engine::readNumber<double>(view.substr(first + 1, second - first - 1));
  base::Result<double> step = engine::readNumber<double>(view.substr(second + 1));
  // A step of zero would never lead from the first value to the last. A negative step passes here;
  // whether its direction suits the output is left to later checks.
  if (!from || !to || !step || *step == 0.0) return false;
  axis = {*from, *to, *step};
  return true;
}

/// More decimals than a double holds would only show its binary digits.
constexpr int mostDecimals = 17;

// Names match in lower case only. An unknown name gives no value, and the caller words the error.
std::optional<OutputFormat> formatNamed(std::string_view name) {
  if (name == "csv") return OutputFormat::csv;
  if (name == "tsv") return OutputFormat::tsv;
  if (name == "json") return OutputFormat::json;
  if (name == "text") return OutputFormat::text;
  if (name == "asc") return OutputFormat::asc;
  return std::nullopt;
}

/// NAME,NAME,...: each once. A name the column table does not hold may be
/// a column carried from the input's header, known once it is read.
base::Result<> readColumnNames(std::string_view list, std::vector<std::string>& names) {
  // A repeated --columns replaces the earlier list instead of adding to it, and names used in both
  // are not taken for duplicates.
  names.clear();
  for (;;) {
    size_t comma = list.find(',');
    // Without a comma, npos as the length takes the whole rest. "D,I" gives D, then the list
    // shrinks to "I", which is the last name. An empty list, a doubled comma and a comma at the
    // end all arrive here as an empty name.
    std::string name(list.substr(0, comma));
    if (name.empty()) return base::Error{"--columns: an empty column name"};
    for (const std::string& seen : names) {
      if (seen == name) return base::Error{"--columns: " + name + " is named twice"};
    }
    names.push_back(name);
    if (comma == std::string_view::npos) return {};
    list.remove_prefix(comma + 1);
  }
}

/// What the options give as text; heights and places are read once the
/// unit of bare heights is known.
struct RawOptions {
  std::string format;  // the option that chose the format, as given
  std::string element;
  // Empty means --sep was not given. An explicit "," is kept as well, so that resolveOutput can
  // refuse it for a format other than CSV.
  std::string separator;
  // These flags record that the option was seen, apart from its texts, because the texts alone
  // could not tell an option left out from one given empty values.
  bool series = false;
  bool grid = false;
  std::string from, to, step;
  bool at = false;
  std::string atLatitude, atLongitude, atHeight;
  std::string latitudes, longitudes;
  // Both stay empty when the option is not given; the checks in resolve and resolveGrid rely on
  // that.
  std::string date, height;
};

/// The values of an option that takes several, each named in `names`; the
/// error names the first one missing.
base::Result<> takeValues(OptionReader& r, const std::string& usage,
                          std::initializer_list<std::pair<const char*, std::string*>> values) {
  // Values are stored as they are read, so when a later one is missing the earlier ones have
  // already been written; the caller gives up on an error, which makes that harmless. For
  // "--series 2020 2025" the message is "--series needs FROM TO STEP: STEP is missing".
  for (const auto& [name, value] : values) {
    base::Result<std::string> text = r.value();
    if (!text) return base::Error{usage + ": " + name + " is missing"};
    *value = std::move(*text);
  }
  return {};
}

/// An argument that is not an option: it does not start with '-', or it
/// is a negative number.
bool isValue(std::string_view text) {
  // A digit or a point after the minus sign makes a number: "-33.9" and "-.5" are values, while
  // "-j4", "--date" and a lone "-" are not. Empty text counts as a value.
  return text.empty() || text[0] != '-' ||
         (text.size() > 1 && ((text[1] >= '0' && text[1] <= '9') || text[1] == '.'));
}

// Handles one option and takes its values from the reader. What can be judged alone goes into o at
// once; what depends on other options goes into raw for resolve. An option without a value simply
// leaves it unread, and readBatchCommandLine then reports a value that was attached to it.
base::Result<> readOption(OptionReader& r, const std::string& option, BatchOptions& o,
                          RawOptions& raw) {
  auto value = [&](std::string& out) -> base::Result<> {
    base::Result<std::string> text = r.value();
    if (!text) return text.error();
    out = std::move(*text);
    return {};
  };
  std::string text;
  if (option == "-m" || option == "--model-file") return value(o.modelFile);
  if (option == "--model") return value(o.modelName);
  if (option == "--units") {
    if (base::Result<> got = value(text); !got) return got;
    std::optional<engine::HeightUnit> unit = engine::readHeightUnit(text);
    if (!unit) return base::Error{"--units: " + text + ": not km, m, ft or mi"};
    o.conventions.defaultUnit = *unit;
    // Kept beside the unit itself, because a default unit of km alone would not show whether the
    // user asked for it; the usage text lets --units stand in for a unit missing from a height
    // column's name.
    o.conventions.unitGiven = true;
    return {};
  }
  if (option == "--geocentric") {
    o.conventions.geocentric = true;
    return {};
  }
  if (option == "--uncertainty") {
    o.uncertainty = true;
    return {};
  }
  if (option == "--below-range") {
    o.conventions.belowRange = true;
    return {};
  }
  if (option == "--csv" || option == "--tsv" || option == "--json" || option == "--format") {
    // The short forms carry the format in their own name, so "--csv" becomes "csv" without its two
    // dashes. For --format this first text is overwritten by the option's value.
    std::string name = option.substr(2);
    if (option == "--format") {
      if (base::Result<> got = value(name); !got) return got;
    }
    std::optional<OutputFormat> format = formatNamed(name);
    if (!format) return base::Error{"--format: " + name + ": not csv, tsv, json, text or asc"};
    const std::string given = option == "--format" ? "--format " + name : option;
    // Naming the same format twice is accepted, as in "--csv --format csv"; two different ones are
    // an error. The test on raw.format is needed because o.style.format holds a default before any
    // option has chosen one.
    if (!raw.format.empty() && *format != o.style.format) {
      return base::Error{raw.format + " and " + given + " cannot be used together"};
    }
    raw.format = given;
    o.style.format = *format;
    return {};
  }
  if (option == "--element") return value(raw.element);
  if (option == "--no-header") {
    o.style.header = false;
    return {};
  }
  if (option == "--meta") {
    o.meta = true;
    return {};
  }
  if (option == "--columns") {
    if (base::Result<> got = value(text); !got) return got;
    return readColumnNames(text, o.columnNames);
  }
  if (option == "--sep") {
    if (base::Result<> got = value(raw.separator); !got) return got;
    if (raw.separator != "," && raw.separator != ";") {
      return base::Error{"--sep: " + raw.separator + ": not , or ;"};
    }
    // The output style takes either separator, but the reading of input changes only for a
    // semicolon. A comma leaves the input conventions as they are, where blanks, tabs or one comma
    // separate the fields.
    o.style.separator = raw.separator[0];
    if (o.style.separator == ';') o.conventions.separator = ';';
    return {};
  }
  if (option == "--decimal-comma") {
    o.style.decimalComma = true;
    o.conventions.decimalComma = true;
    return {};
  }
  if (option == "--decimals" || option == "-j" || option == "--jobs") {
    if (base::Result<> got = value(text); !got) return got;
    // Both options read a whole number and differ in its range: 0 to 17 for decimals, 1 to
    // mostThreads for jobs. The lower limit of 1 also means that the cast to unsigned below never
    // meets a negative number.
    bool decimals = option == "--decimals";
    base::Result<int> count =
        engine::readCount(text, decimals ? 0 : 1, decimals ? mostDecimals : base::mostThreads);
    if (!count) return base::Error{option + ": " + count.error().message};
    if (decimals) {
      o.style.decimals = *count;
    } else {
      o.jobs = static_cast<unsigned>(*count);
    }
    return {};
  }
  if (option == "--series") {
    raw.series = true;
    return takeValues(r, "--series needs FROM TO STEP",
                      {{"FROM", &raw.from}, {"TO", &raw.to}, {"STEP", &raw.step}});
  }
  if (option == "--at") {
    raw.at = true;
    base::Result<> place = takeValues(r, "--at needs LAT LON [HEIGHT]",
                                      {{"LAT", &raw.atLatitude}, {"LON", &raw.atLongitude}});
    // The height is optional, so the next word is taken only if isValue accepts it. In "--at 10 20
    // --date 2026.5" the word "--date" is left for the next round, while in "--at 10 20 -5" the -5
    // becomes the height. Without a height the text is "0", which is zero in whichever unit
    // applies.
    if (place) raw.atHeight = r.valueIf(isValue).value_or("0");
    return place;
  }
  if (option == "--grid") {
    raw.grid = true;
    return takeValues(r, "--grid needs LAT1:LAT2:DLAT LON1:LON2:DLON",
                      {{"LAT1:LAT2:DLAT", &raw.latitudes}, {"LON1:LON2:DLON", &raw.longitudes}});
  }
  if (option == "--date") return value(raw.date);
  if (option == "--height") return value(raw.height);
  return base::Error{"unknown option " + option};
}

// Puts the option and the typed text before the reader's reason, so the user sees which of several
// dates was meant.
base::Result<engine::Date> readTypedDate(const std::string& option, const std::string& text) {
  base::Result<engine::Date> date = engine::readDate(text);
  if (!date) return base::Error{option + ": " + text + ": " + date.error().message};
  return date;
}

// Must run after all options are read, since the default unit may be typed last: in "--at 10 20
// 500 --date 2026.5 --units m" the 500 is in metres.
base::Result<> readTypedHeight(const std::string& option, const std::string& text,
                               BatchOptions& o) {
  base::Result<engine::Height> height = engine::readHeight(text, o.conventions.defaultUnit);
  if (!height) return base::Error{option + ": " + text + ": " + height.error().message};
  o.height = *height;
  return {};
}

// The prefix is fixed to --at because both callers read the place of that option; a use for
// another option would need the name passed in.
base::Result<engine::Angle> readTypedAngle(const std::string& text, engine::AngleKind kind) {
  base::Result<engine::Angle> angle = engine::readAngle(text, kind);
  if (!angle) return base::Error{"--at: " + text + ": " + angle.error().message};
  return angle;
}

/// The place of --at.
base::Result<> resolvePlace(const RawOptions& raw, BatchOptions& o) {
  base::Result<engine::Angle> latitude =
      readTypedAngle(raw.atLatitude, engine::AngleKind::latitude);
  if (!latitude) return latitude.error();
  base::Result<engine::Angle> longitude =
      readTypedAngle(raw.atLongitude, engine::AngleKind::longitude);
  if (!longitude) return longitude.error();
  o.atLatitude = *latitude;
  o.atLongitude = *longitude;
  return readTypedHeight("--at", raw.atHeight, o);
}

// Expects the texts of --series in raw and fills the dates first and the place last, so an error
// in a date is reported before one in the place.
base::Result<> resolveSeries(const RawOptions& raw, BatchOptions& o) {
  if (!raw.at) return base::Error{"--series needs --at LAT LON [HEIGHT]"};
  base::Result<engine::Date> from = readTypedDate("--series", raw.from);
  if (!from) return from.error();
  base::Result<engine::Date> to = readTypedDate("--series", raw.to);
  if (!to) return to.error();
  o.dates.first = from->single;
  o.dates.last = to->single;
  base::Result<double> step = engine::readNumber<double>(raw.step);
  // Written as a negated comparison so that NaN is refused together with zero and negative steps.
  if (!step || !(*step > 0.0)) {
    return base::Error{"--series: " + raw.step + ": the step is not a positive number"};
  }
  o.dates.step = *step;
  // The same series is kept in both forms of its dates, single and exact, with one step. A change
  // to the ends or the step has to reach both.
  o.exactDates = {from->exact, to->exact, o.dates.step};
  // The count needs first, last and step, so this check can only come after all three are set. The
  // limit of 1e15 is below 2^53, and whole numbers up to there are exact in a double.
  if (static_cast<double>(o.dates.count()) > mostGeneratedPoints) {
    return base::Error{"--series: more than 10^15 points"};
  }
  o.source = PointSource::series;
  return resolvePlace(raw, o);
}

/// One point: a series of its one date.
base::Result<> resolvePoint(const RawOptions& raw, BatchOptions& o) {
  base::Result<engine::Date> date = readTypedDate("--date", raw.date);
  if (!date) return date.error();
  // First and last are the same date, so the step of 1 has nothing to divide. As for a real
  // series, the single and the exact form are both filled.
  o.dates = {date->single, date->single, 1};
  o.exactDates = {date->exact, date->exact, 1};
  o.source = PointSource::point;
  return resolvePlace(raw, o);
}

// The only source that needs --date and may take --height. The texts of the two axes are quoted
// whole in the errors, because readAxis does not say which of the three numbers was wrong.
base::Result<> resolveGrid(const RawOptions& raw, BatchOptions& o) {
  if (raw.date.empty()) return base::Error{"--grid needs --date DATE"};
  if (!readAxis(raw.latitudes, o.grid.latitudes)) {
    return base::Error{"--grid: " + raw.latitudes + ": not LAT1:LAT2:DLAT"};
  }
  if (!readAxis(raw.longitudes, o.grid.longitudes)) {
    return base::Error{"--grid: " + raw.longitudes + ": not LON1:LON2:DLON"};
  }
  // Each count is converted before the multiplication, so the product cannot overflow an integer:
  // two axes of 10^10 nodes give 10^20, beyond 64 bits, and are still refused here.
  if (static_cast<double>(o.grid.latitudes.count()) *
          static_cast<double>(o.grid.longitudes.count()) >
      mostGeneratedPoints) {
    return base::Error{"--grid: more than 10^15 points"};
  }
  o.source = PointSource::grid;
  base::Result<engine::Date> date = readTypedDate("--date", raw.date);
  if (!date) return date.error();
  o.gridDate = *date;
  // An empty text stands for no --height and is read as "0", so it goes through the same
  // conversion as a typed height.
  return readTypedHeight("--height", raw.height.empty() ? "0" : raw.height, o);
}

/// The options of the output that cannot be used together.
base::Result<> resolveOutput(const RawOptions& raw, const BatchOptions& o) {
  // Looks only at what was typed and converts nothing, so it can run before the points are
  // resolved. At this moment o.columnNames holds just the names of --columns; resolve later puts
  // the element of an ASCII grid there, which the test below would otherwise refuse.
  const OutputStyle& style = o.style;
  const bool csv = style.format == OutputFormat::csv;
  if (!raw.separator.empty() && !csv) {
    return base::Error{"--sep belongs to CSV, not " + raw.format};
  }
  if (style.decimalComma && style.format == OutputFormat::json) {
    return base::Error{
        "--decimal-comma cannot be used with JSON, whose numbers have a decimal point"};
  }
  // With a comma in both roles, 2026,5 could not be told from two fields. TSV is not affected, as
  // its fields are split by tabs.
  if (style.decimalComma && csv && style.separator == ',') {
    return base::Error{"--decimal-comma in CSV needs --sep ';'"};
  }
  // These two formats have a fixed layout, with no header line to leave out and no list of columns
  // to choose from.
  const bool lines = style.format == OutputFormat::text || style.format == OutputFormat::asc;
  if (lines && (!o.columnNames.empty() || !style.header)) {
    return base::Error{"--columns and --no-header belong to CSV, TSV and JSON, not " + raw.format};
  }
  if (o.meta && lines) return base::Error{"--meta belongs to CSV, TSV and JSON, not " + raw.format};
  if (style.format == OutputFormat::asc && style.decimalComma) {
    return base::Error{
        "--decimal-comma cannot be used with --format asc, whose numbers have a point"};
  }
  // Together with the next check this ties --element and --format asc to each other: either one
  // without the other is an error. It also lets resolve rely on a grid and an element name being
  // there for this format.
  if (style.format == OutputFormat::asc && (!raw.grid || raw.element.empty())) {
    return base::Error{"--format asc needs --grid and --element E (D, I, H, ...)"};
  }
  if (!raw.element.empty() && style.format != OutputFormat::asc) {
    return base::Error{"--element belongs to --format asc"};
  }
  return {};
}

// Runs the checks from cheap to costly: first the output options, then the combinations of
// sources, then the conversion of the texts, and last the checks that need the converted grid or
// the finished list of columns. The first failure ends it, so o may be partly filled when an error
// comes back.
base::Result<> resolve(const RawOptions& raw, BatchOptions& o) {
  if (base::Result<> output = resolveOutput(raw, o); !output) return output;
  if (raw.series && raw.grid) return base::Error{"--series and --grid cannot be used together"};
  if (raw.at && raw.grid) return base::Error{"--at and --grid cannot be used together"};
  if ((raw.series || raw.grid || raw.at) && !o.inputs.empty()) {
    return base::Error{"input files cannot be given with --series, --grid or --at"};
  }
  // A series brings its own dates with FROM and TO, so a further --date would have no meaning.
  if (raw.series && !raw.date.empty()) {
    return base::Error{"--date belongs to --grid or to --at without --series"};
  }
  if (!raw.date.empty() && !raw.grid && !raw.at)
    return base::Error{"--date belongs to --grid or --at"};
  if (!raw.height.empty() && !raw.grid) {
    return base::Error{"--height belongs to --grid (the height of --at follows LAT LON)"};
  }
  // Stays a success when none of the three sources was given. o.source is then left as it was, and
  // the points come from files or standard input.
  base::Result<> points;
  if (raw.series) {
    points = resolveSeries(raw, o);
  } else if (raw.grid) {
    points = resolveGrid(raw, o);
  } else if (raw.at) {
    // The series branch comes first, so here --at stands alone and describes one point, which
    // needs a date.
    if (raw.date.empty()) return base::Error{"--at needs --date DATE, or --series FROM TO STEP"};
    points = resolvePoint(raw, o);
  }
  if (!points) return points;
  if (o.style.format == OutputFormat::asc) {
    // o.grid has been filled by now: resolveOutput refuses this format without --grid, and
    // resolveGrid has just succeeded.
    if (base::Result<> grid = checkAsciiGrid(o.grid); !grid) return grid;
    const engine::Column* element = nullptr;
    for (const engine::Column& c : engine::columns) {
      // Only columns that hold values can fill a raster, so the name of a text or flag column
      // finds nothing. The name must match exactly, in the same case.
      if (c.kind == engine::ColumnKind::value && c.name == raw.element) element = &c;
    }
    if (element == nullptr)
      return base::Error{"--element: " + raw.element + ": not a value column"};
    // From here on the grid is an ordinary output with one chosen column. No names of the user are
    // lost, since --columns is refused with this format.
    o.columnNames = {raw.element};
  }
  // The columns of generated points are known now; those of a file may
  // name its header's columns.
  if (o.source != PointSource::input) {
    // Called only for its error, and the list itself is dropped. This way an unknown name in
    // --columns stops the run before any point is computed; the empty second argument says that
    // there are no columns from an input header.
    base::Result<std::vector<engine::Column>> columns = outputColumns(o, {});
    if (!columns) return columns.error();
  }
  return {};
}

}  // namespace

// Fills o from the arguments and tells the caller what to do next. Only when the result is
// CommandAction::run has o passed all checks; after help, version or an error it may be half
// filled and is not to be used.
base::Result<CommandAction> readBatchCommandLine(const std::vector<std::string>& arguments,
                                                 BatchOptions& o) {
  OptionReader reader(arguments, "mj");
  RawOptions raw;
  while (std::optional<OptionReader::Argument> argument = reader.next()) {
    // Words that are not options name input files, kept in the order typed. Whether files are
    // allowed at all is decided in resolve, as --at, --series or --grid may still follow.
    if (!argument->option) {
      o.inputs.push_back(argument->text);
      continue;
    }
    // Help and version end the reading at once, so nothing typed after them is checked. An error
    // before them wins: "--jobs 0 --help" reports the 0.
    if (argument->text == "--help") return CommandAction::help;
    if (argument->text == "--version") return CommandAction::version;
    base::Result<> read = readOption(reader, argument->text, o, raw);
    // Catches a value attached to an option that takes none, such as "--meta=1", which readOption
    // accepts without looking at the value. It is asked only after a success, so that an earlier
    // error keeps its own message.
    if (read && reader.valueLeft()) read = base::Error{argument->text + " takes no value"};
    if (!read) return read.error();
  }
  base::Result<> resolved = resolve(raw, o);
  if (!resolved) return resolved.error();
  return CommandAction::run;
}

}  // namespace corvane::commands
