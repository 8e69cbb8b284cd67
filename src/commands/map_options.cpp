/*
 * Turns the command-line arguments into a MapOptions, expands a series into its dates and builds
 * the usage text. parseOptions walks the arguments with one OptionReader and hands each option to
 * parseOption, which draws the option's values from that same reader and stores them. The first
 * error ends the reading and comes back as a message. Rules that join several options are checked
 * only after the last argument, so the order in which they are typed does not matter.
 */
#include "commands/map_options.h"

#include <charconv>
#include <cmath>

#include "base/threads.h"
#include "chart/chart.h"
#include "chart/levels.h"
#include "chart/svg.h"
#include "engine/grammar.h"
#include "field/compass_zones.h"

namespace corvane::commands {

namespace {

// Limits of --resolution in degrees, both inclusive. The parser, its error message and the usage
// text share these constants, so a change here reaches all three.
constexpr double smallestResolution = 0.01;
constexpr double largestResolution = 10;

// Reads the whole of `text` as one finite number. from_chars stops at the first character it
// cannot use, so "2.5km" leaves p short of end and fails; it also reads "inf" and "nan", which
// isfinite turns away. A leading blank or plus sign is refused, and the locale plays no part.
// `value` may be changed even when the result is false: "2x" sets it to 2.
bool parseReal(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && p == end && std::isfinite(value);
}

}  // namespace

// A quotient of n whole steps makes n + 1 dates, hence the strict comparison: 9999 steps give
// 10000 dates and fit, 10000 steps give 10001 and do not.
bool seriesFits(const DateSeries& series) {
  // Written so that a span or step that is not finite does not fit.
  return (series.to - series.from) / series.step < maxSeriesDates;
}

// Needs a series that seriesFits accepts, since the quotient is cast to long and each step adds an
// element. FROM equal to TO gives one date; a negative step count, from TO before FROM, gives
// none.
std::vector<float> seriesDates(const DateSeries& series) {
  std::vector<float> dates;
  double span = series.to - series.from;
  // The small allowance keeps the last date when the division lands just under a whole number: 0.3
  // / 0.1 gives 2.9999999999999996 in double, which floor alone would make 2 steps instead of 3.
  long steps = static_cast<long>(std::floor(span / series.step + 1e-9));
  for (long i = 0; i <= steps; ++i) {
    // Each date is computed from FROM, not from the date before it, so rounding errors do not add
    // up over a long series.
    dates.push_back(static_cast<float>(series.from + static_cast<double>(i) * series.step));
  }
  return dates;
}

namespace {

/// One option and what follows it.
base::Result<> parseOption(engine::OptionReader& reader, const std::string& a,
                           MapOptions& options) {
  // Fetches the next value of the option at hand; on failure the reader's error is passed on and
  // the target keeps what it held.
  auto value = [&](std::string& text) -> base::Result<> {
    base::Result<std::string> v = reader.value();
    if (!v) return v.error();
    text = std::move(*v);
    return {};
  };
  std::string text;
  if (a == "--help" || a == "-h") {
    options.help = true;
  } else if (a == "--version") {
    options.version = true;
  } else if (a == "--poles") {
    options.poles = true;
  } else if (a == "--json") {
    options.json = true;
  } else if (a == "--track") {
    options.track = true;
  } else if (a == "--borders") {
    options.borders = true;
  } else if (a == "--format") {
    if (base::Result<> read = value(text); !read) return read;
    if (text != "svg" && text != "geojson") {
      return base::Error{"--format takes svg or geojson, not \"" + text + "\""};
    }
    options.geojson = text == "geojson";
  } else if (a == "--layer") {
    if (base::Result<> read = value(text); !read) return read;
    const std::pair<const char*, chart::GeoLayer> layers[] = {
        {"contours", chart::GeoLayer::contours},
        {"zones", chart::GeoLayer::zones},
        {"poles", chart::GeoLayer::poles},
        {"bands", chart::GeoLayer::bands}};
    // Cleared first, so that an unknown name after an earlier valid --layer is still seen as no
    // match by the test after the loop.
    options.layer.reset();
    for (const auto& [name, layer] : layers) {
      if (text == name) options.layer = layer;
    }
    if (!options.layer) {
      return base::Error{"--layer takes contours, zones, poles or bands, not \"" + text + "\""};
    }
  } else if (a == "--detail") {
    if (base::Result<> read = value(text); !read) return read;
    if (text != "110m" && text != "50m") {
      return base::Error{"--detail takes 110m or 50m, not \"" + text + "\""};
    }
    options.fineLand = text == "50m";
  } else if (a == "-m" || a == "--model-file") {
    return value(options.modelFile);
  } else if (a == "--element") {
    if (base::Result<> read = value(text); !read) return read;
    auto element = chart::parseElement(text);
    if (!element)
      return base::Error{"--element takes one of " + chart::elementCodes() + ", not \"" + text +
                         "\""};
    options.element = *element;
  } else if (a == "--date") {
    if (base::Result<> read = value(text); !read) return read;
    base::Result<engine::Date> date = engine::readDate(text);
    if (!date) return base::Error{"--date: " + text + ": " + date.error().message};
    // The float and the double describe the same date and have to be set together, or the two
    // would disagree; the same holds for the two heights below.
    options.date = date->single;
    options.exactDate = date->exact;
  } else if (a == "--height") {
    if (base::Result<> read = value(text); !read) return read;
    base::Result<engine::Height> height = engine::readHeight(text, engine::HeightUnit::kilometres);
    if (!height) return base::Error{"--height: " + text + ": " + height.error().message};
    options.height = engine::kilometres(*height);
    options.exactHeight = engine::exactKilometres(*height);
  } else if (a == "--view") {
    if (base::Result<> read = value(text); !read) return read;
    base::Result<chart::ViewBox> view = chart::parseView(text);
    if (!view) return view.error();
    options.view = *view;
  } else if (a == "--interval") {
    if (base::Result<> read = value(text); !read) return read;
    // parseReal is tested first, so the comparison only sees a finite number. Zero is refused,
    // which leaves 0, the initial value in MapOptions, to mean that no interval was typed.
    if (!parseReal(text, options.interval) || options.interval <= 0) {
      return base::Error{"--interval takes a positive number, not \"" + text + "\""};
    }
  } else if (a == "--resolution") {
    if (base::Result<> read = value(text); !read) return read;
    if (!parseReal(text, options.resolution) || options.resolution < smallestResolution ||
        options.resolution > largestResolution) {
      return base::Error{"--resolution takes degrees from " +
                         chart::formatNumber(smallestResolution, 2) + " to " +
                         chart::formatNumber(largestResolution, 2) + ", not \"" + text + "\""};
    }
  } else if (a == "--series") {
    std::string from, to, step;
    // The values are taken in the order FROM, TO, STEP, because || runs left to right and stops at
    // the first one missing. The reader's own error is dropped for one message that names all
    // three.
    if (!value(from) || !value(to) || !value(step)) {
      return base::Error{"--series needs FROM TO STEP"};
    }
    base::Result<engine::Date> first = engine::readDate(from);
    base::Result<engine::Date> last = engine::readDate(to);
    if (!first) return base::Error{"--series: " + from + ": " + first.error().message};
    if (!last) return base::Error{"--series: " + to + ": " + last.error().message};
    DateSeries series{first->single, last->single, 0};
    // Equal dates pass and make a series of one date. A step of 0 has to be refused here, before
    // seriesFits divides by it.
    if (!parseReal(step, series.step) || series.step <= 0 || series.to < series.from) {
      return base::Error{
          "--series takes FROM TO STEP: two dates in order and a positive step in years"};
    }
    options.series = series;
    if (!seriesFits(series)) {
      return base::Error{"--series gives more than " + std::to_string(maxSeriesDates) + " dates"};
    }
  } else if (a == "-j" || a == "--jobs") {
    if (base::Result<> read = value(text); !read) return read;
    // The lower bound of 1 keeps 0 free for the case where -j is absent, and makes the cast to
    // unsigned exact.
    base::Result<int> threads = engine::readCount(text, 1, static_cast<int>(base::mostThreads));
    if (!threads) return base::Error{a + ": " + threads.error().message};
    options.threads = static_cast<unsigned>(*threads);
  } else if (a == "-o") {
    return value(options.output);
  } else {
    return base::Error{"unknown argument \"" + a + "\""};
  }
  return {};
}

}  // namespace

// Writes over what `options` already holds, so the defaults are those of the object passed in.
// After an error it keeps the options stored up to then.
base::Result<> parseOptions(const std::vector<std::string>& arguments, MapOptions& options) {
  // The letters are those of the short options that read a value in parseOption: -m, -j and -o. -h
  // is left out, as it takes none.
  engine::OptionReader reader(arguments, "mjo");
  while (std::optional<engine::OptionReader::Argument> a = reader.next()) {
    if (!a->option) return base::Error{"unknown argument \"" + a->text + "\""};
    if (base::Result<> read = parseOption(reader, a->text, options); !read) return read;
    // Asked only after parseOption has run, since by then an option that takes a value has fetched
    // it; what is left was given to a switch such as --json.
    if (reader.valueLeft()) return base::Error{a->text + " takes no value"};
  }
  // With --poles no element is charted, so GV is then let through on any view.
  if (options.element == chart::Element::GV && !options.poles &&
      options.view.kind != chart::ViewKind::north && options.view.kind != chart::ViewKind::south) {
    return base::Error{
        "--element GV, the grid variation of the polar grids, is charted on --view north or "
        "south"};
  }
  if (options.json && !options.poles) return base::Error{"--json goes with --poles"};
  if (options.track && options.poles)
    return base::Error{"--track draws on a chart; --poles prints a table"};
  // These fields record only a choice that differs from the default, so --poles with --format svg
  // or --detail 110m passes.
  if (options.poles && (options.geojson || options.fineLand || options.borders)) {
    return base::Error{"--format, --detail and --borders go with a chart, not --poles"};
  }
  // This also keeps --layer away from --poles: with geojson the pair has failed in the test above,
  // and without it the pair fails here.
  if (options.layer && !options.geojson) return base::Error{"--layer goes with --format geojson"};
  if (options.layer == chart::GeoLayer::bands && options.element == chart::Element::GV) {
    // Its angles turn round the geographic pole as well as the dip pole,
    // where the polar grid's bands do not close as simple polygons.
    return base::Error{"--layer bands is not drawn for GV; its contours layer is"};
  }
  // With --poles the series gives the dates of the table, with --track those of the track; a plain
  // chart has one date only.
  if (options.series && !options.poles && !options.track) {
    return base::Error{"--series goes with --poles or --track"};
  }
  return {};
}

namespace {

constexpr size_t usageWidth = 80;
constexpr size_t descriptionColumn = 20;

/// Words filled into lines of the usage width, each line starting with
/// `indent` blanks, the first with `first` instead. A tab holds two words
/// together on one line.
std::string filled(const std::string& first, size_t indent, const std::string& text) {
  std::string out, line = first;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    // A line no longer than its indent holds only padding. Its first word gets no blank before it
    // and is never moved on, even when it is too long for the width; otherwise a line of mere
    // padding would come out before such a word.
    bool lineStart = line.size() <= indent;
    // The 1 is the blank before the word. A line of 70 characters takes a word of 9, which makes
    // exactly 80, while a word of 10 starts the next line.
    if (!lineStart && line.size() + 1 + word.size() > usageWidth) {
      out += line + "\n";
      line = std::string(indent, ' ');
      lineStart = true;
    }
    line += (lineStart ? "" : " ") + word;
    start = end + 1;
  }
  out += line + "\n";
  // Tabs become blanks only after the lines are broken, since the search for blanks above would
  // otherwise split the words they join.
  for (char& c : out) {
    if (c == '\t') c = ' ';
  }
  return out;
}

/// One option of the usage text: its name, then its description from the
/// description's column (on a line of its own after a long name).
std::string optionText(const std::string& name, const std::string& description) {
  std::string head = "  " + name;
  // At least one blank has to separate name and description. "--resolution DEG" makes a head of 18
  // characters and gets 2 blanks of padding; "--series FROM TO STEP" makes 23, so its description
  // begins on the next line.
  if (head.size() + 1 > descriptionColumn) {
    return head + "\n" +
           filled(std::string(descriptionColumn, ' '), descriptionColumn, description);
  }
  // The padded head is exactly as long as the indent, which `filled` takes for the start of a
  // line, so the first word follows without a further blank.
  return filled(head + std::string(descriptionColumn - head.size(), ' '), descriptionColumn,
                description);
}

}  // namespace

// The synopsis is broken by hand, while the descriptions are wrapped by optionText. Limits and
// element codes come from the constants and functions the parser uses, but the option names are
// typed out, so an option added to parseOption needs its lines here as well.
std::string usageText() {
  return "usage: corvane-map [-m FILE] [--element " + chart::elementCodes() +
         "]\n"
         "                   [--date DATE] [--height H]\n"
         "                   [--view world|north|south|LAT1:LAT2:LON1:LON2]\n"
         "                   [--interval STEP] [--resolution DEG]\n"
         "                   [--track [--series FROM TO STEP]] [-j N] [-o OUT.svg]\n"
         "                   [--format svg|geojson] [--layer contours|zones|poles|bands]\n"
         "                   [--detail 110m|50m] [--borders]\n"
         "       corvane-map --poles [-m FILE] [--date DATE] [--height H]\n"
         "                   [--series FROM TO STEP] [--json]\n"
         "       corvane-map --help | --version\n"
         "\n"
         "Draws a chart of one element of the main magnetic field as a standalone SVG\n"
         "document, or prints the positions of the magnetic poles.\n"
         "\n" +
         optionText("-m FILE",
                    "the model: a published COF or SHC file, or a model data file of the "
                    "dialog (its numbers bit for bit); igrf14, wmm2025 and wmmhr2025 name the "
                    "shipped published files (default: igrf14, IGRF-14 1900 to 2030)") +
         optionText("--element E",
                    "the element charted (default D): D, I in degrees, H, X, Y, Z, F in nT, "
                    "their annual changes dD, dI in minutes of arc per year and dH, dX, dY, dZ, "
                    "dF in nT per year; GV, the grid variation (D less the longitude north of "
                    "55N, D plus the longitude south of 55S), on the north and south views") +
         optionText("--date DATE",
                    "a decimal year (2026.5), a calendar date (2026-07-02), a UTC date-time "
                    "(2026-07-02T12:00Z) or now (the default)") +
         optionText("--height H",
                    "the height above the ellipsoid, km unless a unit m, ft or mi follows "
                    "(default 0)") +
         optionText("--view V",
                    "world (equirectangular, the default), north or south (polar "
                    "stereographic down to " +
                        chart::formatNumber(chart::capLatitude, 2) +
                        " degrees of latitude), or a region LAT1:LAT2:LON1:LON2 in "
                        "degrees") +
         optionText("--interval STEP",
                    "the spacing of the contour levels (default: the step of 1, 2 or 5 times a "
                    "power of ten, for D and I 1, 2, 5 or 10 degrees, that gives at least 10 "
                    "levels over the range of the element on the view)") +
         optionText("--resolution DEG",
                    "the grid step in degrees, " + chart::formatNumber(smallestResolution, 2) +
                        " to " + chart::formatNumber(largestResolution, 2) + " (default " +
                        chart::formatNumber(chart::worldResolution, 2) + " for the world, " +
                        chart::formatNumber(chart::capResolution, 2) +
                        " for the north and south views, and for a region its longer side / " +
                        chart::formatNumber(chart::regionCells, 0) + ", at most " +
                        chart::formatNumber(chart::worldResolution, 2) + "); at most " +
                        std::to_string(chart::maxGridNodes) + " grid points and " +
                        std::to_string(chart::maxLevels) + " contour levels") +
         optionText("--track",
                    "draw the track of the dip poles over the dates of --series "
                    "(default: the model file's years, every " +
                        chart::formatNumber(defaultTrackStep, 2) + " years)") +
         optionText("--series FROM TO STEP",
                    "the dates FROM, FROM + STEP, ... up to TO (STEP in years; at most " +
                        std::to_string(maxSeriesDates) + " dates)") +
         optionText("-j N, --jobs N", "the number of threads, 1 to " +
                                          std::to_string(base::mostThreads) +
                                          " (default: every core, at most " +
                                          std::to_string(base::mostThreads) + ")") +
         optionText(
             "--format F",
             "svg (the default): the chart as a picture; geojson: its contour lines, "
             "weak-field zones and dip poles as GeoJSON features (RFC 7946), for a web map") +
         optionText("--layer L",
                    "with geojson, one layer of one geometry for a GIS (a shapefile holds one): "
                    "contours (lines), zones (polygons), poles (points) or bands (the filled "
                    "polygons between the levels, with their lower and upper values)") +
         optionText("--detail D",
                    "the land outlines (and borders) at 1:110m (the default) or 1:50m, for "
                    "regions") +
         optionText("--borders", "draw the countries' borders") +
         optionText("-o OUT.svg",
                    "write the chart to this file, replacing it whole or not at all; \"-\" or "
                    "none: standard output") +
         optionText("--poles",
                    "print the north and south dip poles (where H = 0, with H at the place "
                    "found) and geomagnetic poles (from g(1,0), g(1,1), h(1,1)) at the date, or "
                    "a table over the dates of --series") +
         optionText("--json", "with --poles: one JSON object per date") +
         optionText("--help", "print this text") + optionText("--version", "print the version") +
         "\n" +
         filled("", 0,
                "Charts shade the zones where H is below " +
                    chart::formatNumber(field::blackoutIntensity, 0) +
                    " nT (a compass is unreliable) and " +
                    chart::formatNumber(field::blackoutIntensity, 0) + " to " +
                    chart::formatNumber(field::cautionIntensity, 0) +
                    " nT (caution), and mark the dip poles. Exit status: 0 done; 1 a dip pole "
                    "not found or the output not written; 2 a usage error, or a model file, "
                    "date or height that cannot be used.");
}

}  // namespace corvane::commands
