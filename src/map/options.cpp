/*
 * Reads the command line into MapOptions, turns dates into decimal years and holds the usage text.
 * parseOptions() walks the arguments once, and options that take a value move its index past that
 * value. Numbers go through two strict parsers that accept a text only as a whole. Errors come
 * back as a sentence for the user, and "" means success. seriesDates() later expands a stored
 * series into its single dates.
 */
#include "map/options.h"

#include <charconv>
#include <cmath>

#include "field/decimal_year.h"
#include "map/svg.h"

namespace corvane::map {

namespace {

// usageText() repeats these two bounds as plain text, so a change here needs one there.
constexpr double smallestResolution = 0.01;
constexpr double largestResolution = 10;

// The whole text must be a number: "12x" fails because parsing stops at the x. The finite test is
// needed because from_chars also reads "inf" and "nan". On failure `value` may already hold the
// part that was read, so callers must not use it then.
bool parseReal(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && p == end && std::isfinite(value);
}

// Takes exactly `digits` decimal digits, so a month written "7" is refused where "07" passes. The
// fixed length, at most 4 here, also keeps the sum far from overflow.
bool parseWhole(const std::string& text, int& value, int digits) {
  if (static_cast<int>(text.size()) != digits) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

bool parseDate(const std::string& text, float& date) {
  // The shape decides how the text is read: ten characters with dashes at positions 4 and 7 are a
  // calendar date, such as 2026-07-02. Anything else must be a decimal year, and a malformed
  // calendar date is not tried again as one.
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    int year = 0, month = 0, day = 0;
    if (!parseWhole(text.substr(0, 4), year, 4) || !parseWhole(text.substr(5, 2), month, 2) ||
        !parseWhole(text.substr(8, 2), day, 2) || month < 1 || month > 12 || day < 1 || day > 31) {
      return false;
    }
    date = computeDecimalYear(year, month, day);
    return true;
  }
  double value = 0;
  if (!parseReal(text, value) || value < 0 || value > 9999) return false;
  date = static_cast<float>(value);
  return true;
}

std::vector<float> seriesDates(const DateSeries& series) {
  std::vector<float> dates;
  double span = series.to - series.from;
  // 1900 to 1912 by 5 gives 12 / 5 = 2.4, so 2 steps and the dates 1900, 1905 and 1910. The small
  // addend keeps the last date when rounding leaves the quotient just under a whole number. The
  // step must not be zero; a `to` before `from` gives a negative count and no dates.
  long steps = static_cast<long>(std::floor(span / series.step + 1e-9));
  for (long i = 0; i <= steps; ++i) {
    // Each date is computed from the start, not from the one before, so rounding errors do not add
    // up along the series.
    dates.push_back(static_cast<float>(series.from + static_cast<double>(i) * series.step));
  }
  return dates;
}

// Returns the first error found; options stored before it stay set. --help and --version do not
// end the walk, so a bad argument after them is still an error. When an option is repeated, the
// last value holds.
std::string parseOptions(const std::vector<std::string>& arguments, MapOptions& options) {
  size_t i = 0;
  // Moves `i` on to the value, whatever it looks like: "-o --json" names a file called --json. The
  // caller's `a` stays bound to the option itself, so later messages still name the option.
  auto value = [&](const std::string& option, std::string& text) -> std::string {
    if (i + 1 >= arguments.size()) return option + " needs a value";
    text = arguments[++i];
    return "";
  };
  for (; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    std::string text, error;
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
    } else if (a == "-m" || a == "--model-file") {
      if (!(error = value(a, options.modelFile)).empty()) return error;
    } else if (a == "--element") {
      if (!(error = value(a, text)).empty()) return error;
      auto element = parseElement(text);
      if (!element) return "--element takes one of " + elementCodes() + ", not \"" + text + "\"";
      options.element = *element;
    } else if (a == "--date") {
      if (!(error = value(a, text)).empty()) return error;
      float date = 0;
      if (!parseDate(text, date))
        return "--date takes a decimal year or YYYY-MM-DD, not \"" + text + "\"";
      options.date = date;
    } else if (a == "--height") {
      if (!(error = value(a, text)).empty()) return error;
      double height = 0;
      if (!parseReal(text, height)) return "--height takes kilometres, not \"" + text + "\"";
      options.height = static_cast<float>(height);
    } else if (a == "--view") {
      if (!(error = value(a, text)).empty()) return error;
      if (!(error = parseView(text, options.view)).empty()) return error;
    } else if (a == "--interval") {
      if (!(error = value(a, text)).empty()) return error;
      // Zero is refused because in a ChartRequest it stands for the element's default interval.
      if (!parseReal(text, options.interval) || options.interval <= 0) {
        return "--interval takes a positive number, not \"" + text + "\"";
      }
    } else if (a == "--resolution") {
      if (!(error = value(a, text)).empty()) return error;
      if (!parseReal(text, options.resolution) || options.resolution < smallestResolution ||
          options.resolution > largestResolution) {
        return "--resolution takes degrees from " + formatNumber(smallestResolution, 2) + " to " +
               formatNumber(largestResolution, 2) + ", not \"" + text + "\"";
      }
    } else if (a == "--series") {
      // Three more arguments must follow. With --series first, a list of 4 passes (3 < 4) and a
      // list of 3 is refused.
      if (i + 3 >= arguments.size()) return "--series needs FROM TO STEP";
      float from = 0, to = 0;
      double step = 0;
      // Equal dates are allowed and make a series of one date. The positive step is what
      // seriesDates() relies on when it divides.
      if (!parseDate(arguments[i + 1], from) || !parseDate(arguments[i + 2], to) ||
          !parseReal(arguments[i + 3], step) || step <= 0 || to < from) {
        return "--series takes FROM TO STEP: two dates in order and a positive step in years";
      }
      options.series = DateSeries{from, to, step};
      // Skips FROM, TO and STEP; the loop's own increment then moves to the next option.
      i += 3;
    } else if (a == "-j") {
      if (!(error = value(a, text)).empty()) return error;
      double threads = 0;
      // Read as a real number, so "4.0" passes as 4 while 2.5 fails the comparison with its floor.
      // The range is checked before the cast to unsigned, and 0 is refused because it stands for
      // every core.
      if (!parseReal(text, threads) || threads < 1 || threads > 1024 ||
          threads != std::floor(threads)) {
        return "-j takes a number of threads, 1 to 1024, not \"" + text + "\"";
      }
      options.threads = static_cast<unsigned>(threads);
    } else if (a == "-o") {
      if (!(error = value(a, options.output)).empty()) return error;
    } else {
      return "unknown argument \"" + a + "\"";
    }
  }
  // Combinations are checked after the walk, so the order in which the options were typed does not
  // matter.
  if (options.json && !options.poles) return "--json goes with --poles";
  if (options.track && options.poles) return "--track draws on a chart; --poles prints a table";
  if (options.series && !options.poles && !options.track) {
    return "--series goes with --poles or --track";
  }
  return "";
}

// Only the element codes are filled in by code. The defaults and limits are plain text: the
// 10,000,000 grid points and 1000 levels repeat maxGridNodes and maxLevels of the chart header and
// must be changed along with them.
std::string usageText() {
  return "usage: corvane-map [-m FILE] [--element " + elementCodes() +
         "]\n"
         "                   [--date DATE] [--height KM]\n"
         "                   [--view world|north|south|LAT1:LAT2:LON1:LON2]\n"
         "                   [--interval STEP] [--resolution DEG]\n"
         "                   [--track [--series FROM TO STEP]] [-j N] [-o OUT.svg]\n"
         "       corvane-map --poles [-m FILE] [--date DATE] [--height KM]\n"
         "                   [--series FROM TO STEP] [--json]\n"
         "       corvane-map --help | --version\n"
         "\n"
         "Draws a chart of one element of the main magnetic field as a standalone SVG\n"
         "document, or prints the positions of the magnetic poles.\n"
         "\n"
         "  -m FILE           the model data file (default: the shipped igrf14.dat)\n"
         "  --element E       the element charted (default D): D, I in degrees, H, X, Y, Z,\n"
         "                    F in nT, their annual changes dD, dI in minutes of arc per\n"
         "                    year and dH, dX, dY, dZ, dF in nT per year\n"
         "  --date DATE       a decimal year (2026.5) or a calendar date (2026-07-02);\n"
         "                    default today\n"
         "  --height KM       the height above the ellipsoid in km (default 0)\n"
         "  --view V          world (equirectangular, the default), north or south (polar\n"
         "                    stereographic down to 50 degrees of latitude), or a region\n"
         "                    LAT1:LAT2:LON1:LON2 in degrees\n"
         "  --interval STEP   the spacing of the contour levels (default: D and I 10,\n"
         "                    H, X, Y and F 2000, Z 5000, dD and dI 2, dZ 20, the other\n"
         "                    changes 10)\n"
         "  --resolution DEG  the grid step in degrees, 0.01 to 10 (default 1 for the\n"
         "                    world, 0.5 for the north and south views, and for a region\n"
         "                    its longer side / 200, at most 1); at most 10,000,000 grid\n"
         "                    points and 1000 contour levels\n"
         "  --track           draw the track of the dip poles over the dates of --series\n"
         "                    (default: the model file's years, every 5 years)\n"
         "  --series FROM TO STEP\n"
         "                    the dates FROM, FROM + STEP, ... up to TO (STEP in years)\n"
         "  -j N              the number of threads (default: every core)\n"
         "  -o OUT.svg        write the chart to this file (default: standard output)\n"
         "  --poles           print the north and south dip poles (where H = 0, with H at\n"
         "                    the place found) and geomagnetic poles (from g(1,0), g(1,1),\n"
         "                    h(1,1)) at the date, or a table over the dates of --series\n"
         "  --json            with --poles: one JSON object per date\n"
         "  --help            print this text\n"
         "  --version         print the version\n"
         "\n"
         "Charts shade the zones where H is below 2000 nT (a compass is unreliable) and\n"
         "2000 to 6000 nT (caution), and mark the dip poles.\n"
         "Exit status: 0 done; 1 a dip pole not found or the output not written; 2 a\n"
         "usage error, or a model file, date or height that cannot be used.\n";
}

}  // namespace corvane::map
