/*
 * Turns evaluated points into CSV, TSV or JSON text, appended to a string the caller owns.
 * appendRow hands the fields of a row in column order to a RowWriter, which counts columns and
 * adds separators and JSON names, while the append functions format single values. The column
 * table serves both the header and the JSON names, so its order must match the order of the calls
 * in appendRow.
 */
#include "batch/output_row.h"

#include <array>
#include <charconv>

namespace corvane {

namespace {

constexpr std::array<std::string_view, 22> columnNames = {
    "line", "date", "lat", "lon", "height_km", "model", "D",  "I",  "H",  "X",     "Y",
    "Z",    "F",    "dD",  "dI",  "dH",        "dX",    "dY", "dZ", "dF", "flags", "error"};

// Negative decimals select the shortest digits that read back to the same float, otherwise that
// many are written: 12.5 gives 12.5 with -1 and 12.50 with 2. The fixed format keeps exponents out
// of the output.
void appendFloat(float value, int decimals, std::string& out) {
  char buffer[64];
  std::to_chars_result r =
      decimals < 0 ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                   : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                   decimals);
  out.append(buffer, r.ptr);
}

void appendInteger(std::int64_t value, std::string& out) {
  // The longest 64-bit value takes 20 characters with its sign.
  char buffer[24];
  std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, r.ptr);
}

/// A text field: quoted in CSV when it holds a comma, a quote or a line
/// break; in TSV tabs and line breaks become blanks; in JSON a string.
void appendText(OutputFormat format, std::string_view text, std::string& out) {
  if (format == OutputFormat::json) {
    out += '"';
    for (char c : text) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += c;
      } else if (static_cast<unsigned char>(c) < 0x20) {
        static const char hex[] = "0123456789abcdef";
        out += "\\u00";
        out += hex[(c >> 4) & 0xf];
        out += hex[c & 0xf];
      } else {
        out += c;
      }
    }
    out += '"';
    return;
  }
  if (format == OutputFormat::csv && text.find_first_of(",\"\r\n") != std::string_view::npos) {
    out += '"';
    for (char c : text) {
      // A quote inside a quoted field is doubled, so a"b becomes "a""b".
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
    return;
  }
  for (char c : text) {
    out += format == OutputFormat::tsv && (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
  }
}

/// Writes the fields of one row in order, with the format's separators;
/// a JSON row names each field and writes null for an empty one.
class RowWriter {
 public:
  RowWriter(OutputFormat format, std::string& out) : format_(format), out_(out) {
    if (format_ == OutputFormat::json) out_ += '{';
  }

  void number(float value, int decimals) {
    next();
    appendFloat(value, decimals, out_);
  }
  void integer(std::int64_t value) {
    next();
    appendInteger(value, out_);
  }
  void text(std::string_view value) {
    next();
    appendText(format_, value, out_);
  }
  void empty() {
    next();
    if (format_ == OutputFormat::json) out_ += "null";
  }
  // In JSON the blank-separated flags become an array: "caution predicted" gives
  // ["caution","predicted"], and no flags give []. The other formats go through text, which calls
  // next itself, so next must not run before that return.
  void flags(const std::string& value) {
    if (format_ != OutputFormat::json) return text(value);
    next();
    out_ += '[';
    size_t start = 0;
    while (start < value.size()) {
      size_t end = value.find(' ', start);
      if (end == std::string::npos) end = value.size();
      if (start > 0) out_ += ',';
      appendText(format_, std::string_view(value).substr(start, end - start), out_);
      start = end + 1;
    }
    out_ += ']';
  }
  void finish() {
    if (format_ == OutputFormat::json) out_ += '}';
    out_ += '\n';
  }

 private:
  // Must run exactly once per field, since column_ decides both whether a separator is due and
  // which name JSON gets. A row may not have more fields than columnNames has entries.
  void next() {
    if (column_ > 0) out_ += format_ == OutputFormat::tsv ? '\t' : ',';
    if (format_ == OutputFormat::json) {
      out_ += '"';
      out_ += columnNames[column_];
      out_ += "\":";
    }
    ++column_;
  }

  OutputFormat format_;
  std::string& out_;
  size_t column_ = 0;
};

/// An angle or its change, or nothing where the angle is undefined (the
/// computation gives 999 for both).
void angleOrEmpty(RowWriter& w, float value, int decimals) {
  // Compared before any rounding, so the marker value never reaches the output as a number.
  if (value == notAvailable) {
    w.empty();
  } else {
    w.number(value, decimals);
  }
}

}  // namespace

std::string pointFlags(const PointEvaluation& e) {
  std::string flags;
  auto add = [&flags](const char* flag) {
    if (!flags.empty()) flags += ' ';
    flags += flag;
  };
  float h = e.result.horizontalIntensity;
  // The two intensity flags exclude each other: a value under both limits gets only blackout.
  if (h < blackoutIntensity) {
    add("blackout");
  } else if (h < cautionIntensity) {
    add("caution");
  }
  if (e.predicted) add("predicted");
  if (e.result.declination == notAvailable || e.result.inclination == notAvailable) {
    add("undefined");
  }
  return flags;
}

void appendHeader(const OutputStyle& style, std::string& out) {
  if (style.format == OutputFormat::json) return;
  for (size_t i = 0; i < columnNames.size(); ++i) {
    if (i > 0) out += style.format == OutputFormat::tsv ? '\t' : ',';
    out += columnNames[i];
  }
  out += '\n';
}

void appendRow(const OutputStyle& style, const OutputRow& row, std::string& out) {
  RowWriter w(style.format, out);
  w.integer(row.line);
  if (row.hasPoint) {
    // The point's own values stay in shortest form; style.decimals applies to the field values
    // only.
    w.number(row.point.decimalDate, -1);
    w.number(row.point.latitude, -1);
    w.number(row.point.longitude, -1);
    w.number(row.point.elevationKm, -1);
  } else {
    for (int i = 0; i < 4; ++i) w.empty();
  }
  if (row.model.empty()) {
    w.empty();
  } else {
    w.text(row.model);
  }
  const PointEvaluation* e = row.evaluation;
  // Without an evaluation the row still fills every column, so the error text lands in the last
  // one: 6 fields before, 15 empty, then the error make 22.
  if (e == nullptr) {
    // The fourteen values and the flags.
    for (int i = 0; i < 15; ++i) w.empty();
    w.text(row.error);
    w.finish();
    return;
  }
  const PointResult& r = e->result;
  const int d = style.decimals;
  angleOrEmpty(w, r.declination, d);
  angleOrEmpty(w, r.inclination, d);
  for (float value : {r.horizontalIntensity, r.northComponent, r.eastComponent, r.verticalComponent,
                      r.totalIntensity}) {
    w.number(value, d);
  }
  angleOrEmpty(w, r.declinationChange, d);
  angleOrEmpty(w, r.inclinationChange, d);
  for (float value :
       {r.horizontalChange, r.northChange, r.eastChange, r.verticalChange, r.totalChange}) {
    w.number(value, d);
  }
  w.flags(pointFlags(*e));
  // The error column stays empty on success.
  w.empty();
  w.finish();
}

}  // namespace corvane
