/*
 * Writes one point's report as label-and-text lines, appended to the caller's string.
 * appendTextReport lays out the place first, then either the error of a row without an evaluation,
 * which ends the report, or the elements, the model and the warnings. These lines go through a
 * small line writer that pads the label column and carries the decimal comma setting. Number
 * helpers round first and settle the sign or side letter from the rounded result, so a value that
 * rounds to zero shows no direction of its own.
 */
#include "commands/text_report.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "engine/uncertainty.h"

namespace corvane::commands {

namespace {

using engine::Quantity;

/// The width of the labels, and of the values after them.
constexpr std::size_t labelWidth = 14;
constexpr std::size_t valueWidth = 11;
// Holds the "  changing " lead as well: with its 11 characters, "+123.4 nT a year" takes 27 of the
// 28. A longer change is not cut; it pushes the uncertainty to the right.
constexpr std::size_t changeWidth = 28;

/// The characters a terminal shows for UTF-8 text: a continuation byte
/// takes no place.
std::size_t shownWidth(std::string_view text) {
  std::size_t width = 0;
  // Continuation bytes have 10 as their top two bits. The degree sign is two bytes and the minute
  // mark three, yet each adds one here, so columns holding them still line up.
  for (char c : text) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return width;
}

void padRight(std::string& text, std::size_t width) {
  for (std::size_t shown = shownWidth(text); shown < width; ++shown) text += ' ';
}

std::string padLeft(std::string_view text, std::size_t width) {
  std::string out;
  for (std::size_t shown = shownWidth(text); shown < width; ++shown) out += ' ';
  return out.append(text);
}

/// A number to `decimals` decimals, without the sign of a value that
/// rounds to zero, with a decimal comma where asked.
std::string fixed(double value, int decimals, bool comma) {
  char text[64];
  std::to_chars_result r =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  std::string out(text, r.ptr);
  // -0.04 to one decimal comes out as "-0.0"; with no digit from 1 to 9 in it, the minus is
  // dropped.
  if (out.front() == '-' && out.find_first_of("123456789") == std::string::npos) out.erase(0, 1);
  if (comma) {
    for (char& c : out) {
      if (c == '.') c = ',';
    }
  }
  return out;
}

/// The shortest text of a float, with a decimal comma where asked.
std::string shortest(float value, bool comma) {
  char text[32];
  std::string out(text, std::to_chars(text, text + sizeof text, value).ptr);
  if (comma) {
    for (char& c : out) {
      if (c == '.') c = ',';
    }
  }
  return out;
}

std::string shortest(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

/// "+1.2": a change with its sign, zero without one.
std::string signedFixed(double value, int decimals, bool comma) {
  std::string text = fixed(value, decimals, comma);
  // Tests the rounded text, not the value: 0.04 to one decimal is "0.0" and gets no plus, while
  // 0.06 becomes "+0.1".
  if (text.front() != '-' && text.find_first_of("123456789") != std::string::npos) {
    text.insert(0, 1, '+');
  }
  return text;
}

// Keeps a reference to the output string, which must outlive it.
class Lines {
 public:
  Lines(std::string& out, bool comma) : out_(out), comma_(comma) {}

  void line(std::string_view label, std::string_view text) {
    std::string start(label);
    padRight(start, labelWidth);
    out_.append(start).append(text);
    while (!out_.empty() && out_.back() == ' ') out_.pop_back();
    // The blanks dropped just before this are the padding of a label or column with nothing after
    // it, so no line ends in spaces.
    out_ += '\n';
  }

  /// An element: its value, its change and its uncertainty in columns.
  void element(std::string_view label, std::string_view value, std::string change,
               std::string_view uncertainty) {
    std::string text = padLeft(value, valueWidth);
    if (!change.empty()) change = "  changing " + change;
    // Padded even when there is no change, so that the uncertainties of all elements start in the
    // same column.
    padRight(change, changeWidth);
    text += change;
    if (!uncertainty.empty()) text.append("  \u00b1 ").append(uncertainty);
    line(label, text);
  }

  bool comma() const { return comma_; }

 private:
  std::string& out_;
  bool comma_;
};

// Needs a row with an evaluation. The errors are worked out from H, so without H there is no
// uncertainty for any element, and D has none where D itself is undefined.
std::optional<double> uncertaintyOf(const engine::Row& row, Quantity q) {
  const engine::Evaluation& e = *row.evaluation;
  std::optional<double> h = e.value(Quantity::H);
  if (e.errors == nullptr || !h || (q == Quantity::D && !e.value(Quantity::D))) return std::nullopt;
  return engine::errorOf(*e.errors, q, *h);
}

void appendElements(const engine::Row& row, bool uncertainty, Lines& lines) {
  const engine::Evaluation& e = *row.evaluation;
  const bool comma = lines.comma();
  auto unc = [&](Quantity q, bool angle) -> std::string {
    if (!uncertainty) return "";
    std::optional<double> u = uncertaintyOf(row, q);
    if (!u) return "";
    return angle ? degreesMinutes(*u, "", "") : fixed(*u, 0, comma) + " nT";
  };
  std::optional<double> d = e.value(Quantity::D), dd = e.value(Quantity::dD);
  if (d) {
    std::string change;
    if (dd) {
      // A change that rounds to nothing has no side.
      const std::string minutes = fixed(std::fabs(*dd), 1, comma);
      // Compares rounded texts: a change of -0.04 gives "0.0", equal to that of zero, and no
      // letter; -7.26 gives "7.3" and W.
      const bool none = minutes == fixed(0, 1, comma);
      change = minutes + "\u2032" + (none ? "" : *dd < 0 ? " W" : " E") + " a year";
    }
    lines.element("Declination D", degreesMinutes(*d, "E", "W"), change, unc(Quantity::D, true));
  } else {
    lines.element("Declination D", "undefined", "", "");
  }
  std::optional<double> i = e.value(Quantity::I), di = e.value(Quantity::dI);
  if (i) {
    std::string change = di ? signedFixed(*di, 1, comma) + "\u2032 a year" : "";
    // Its minutes under D's, whose side letter follows them.
    lines.element("Inclination I", degreesMinutes(*i, "", "") + "  ", change,
                  unc(Quantity::I, true));
  } else {
    lines.element("Inclination I", "undefined", "", "");
  }
  struct Intensity {
    const char* label;
    Quantity value, change;
  };
  for (const Intensity& k : {Intensity{"Horizontal H", Quantity::H, Quantity::dH},
                             {"North X", Quantity::X, Quantity::dX},
                             {"East Y", Quantity::Y, Quantity::dY},
                             {"Down Z", Quantity::Z, Quantity::dZ},
                             {"Total F", Quantity::F, Quantity::dF}}) {
    std::optional<double> v = e.value(k.value), dv = e.value(k.change);
    // An element without a value keeps its line, with the value column blank.
    lines.element(k.label, v ? fixed(*v, 1, comma) + " nT" : "",
                  dv ? signedFixed(*dv, 1, comma) + " nT a year" : "", unc(k.value, false));
  }
}

}  // namespace

std::string degreesMinutes(double degrees, std::string_view positive, std::string_view negative) {
  // Rounds the whole angle to minutes before splitting it, so 7.999 degrees is 480 minutes and
  // shows as 8° 00′, never as 7° 60′.
  const long long minutes = std::llround(std::fabs(degrees) * 60);
  std::string text;
  // The sign is written apart from the degrees because -0.5 has zero whole degrees and would lose
  // it; -0.005 rounds to zero minutes and gets none.
  if (positive.empty() && degrees < 0 && minutes > 0) text += '-';
  text += std::to_string(minutes / 60) + "\u00b0 ";
  if (minutes % 60 < 10) text += '0';
  text += std::to_string(minutes % 60) + "\u2032";
  if (!positive.empty()) text.append(" ").append(degrees < 0 && minutes > 0 ? negative : positive);
  return text;
}

void appendTextReport(const OutputStyle& style, bool uncertainty, const engine::Row& row,
                      const engine::ModelInfo* model, std::string& out) {
  out += '\n';
  Lines lines(out, style.decimalComma);
  const bool comma = style.decimalComma;
  if (row.point != nullptr) {
    const engine::Point::Single& p = row.point->single;
    lines.line("Date", shortest(p.date, comma));
    std::string place =
        shortest(std::fabs(p.latitude), comma) + "\u00b0 " + (p.latitude < 0 ? "S" : "N") + ", " +
        shortest(std::fabs(p.longitude), comma) + "\u00b0 " + (p.longitude < 0 ? "W" : "E") + ", ";
    // The height of a geocentric point is a distance from the centre, so the text names what it is
    // measured from.
    place += row.point->system == field::CoordinateSystem::geocentric
                 ? shortest(p.height, comma) + " km from the centre (geocentric)"
                 : shortest(p.height, comma) + " km above the ellipsoid";
    lines.line("Place", place);
  } else {
    // Without a point the typed texts are shown as they stand, with no rounding, unit or decimal
    // comma applied.
    lines.line("Date", row.typed[0]);
    lines.line("Place", std::string(row.typed[1]) + " " + std::string(row.typed[2]) + " " +
                            std::string(row.typed[3]));
  }
  if (!row.comment.empty()) lines.line("Comment", row.comment);
  if (row.evaluation == nullptr) {
    lines.line("Error", row.error);
    // Everything below reads the evaluation, so a row without one must stop here.
    return;
  }
  appendElements(row, uncertainty, lines);
  engine::Flags flags = row.evaluation->flags();
  if (model != nullptr) {
    std::string text =
        model->name + ", for " + shortest(model->firstYear) + " to " + shortest(model->lastYear);
    if (flags.predicted) text += "; a prediction from " + shortest(model->predictedFrom) + " on";
    lines.line("Model", text);
  }
  if (uncertainty && flags.noUncertainty)
    lines.line("Uncertainty", "none published for this model");
  if (flags.notFinite) lines.line("Warning", "a value is too large to hold");
  // Blackout is tested first, so a row with both flags gets only the stronger message.
  if (flags.blackout) {
    lines.line("Warning", "H below 2000 nT: a compass is unreliable here");
  } else if (flags.caution) {
    lines.line("Caution", "H below 6000 nT: use a compass with care here");
  }
}

}  // namespace corvane::commands
