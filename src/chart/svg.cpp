/*
 * Builds an SVG document by appending to one string, from the header in the constructor to the
 * closing tag in finish. A curve is first gathered in a PathData, which rounds its points and
 * remembers the last one written, and is then handed to SvgWriter::path. Text content passes
 * through escapeXml, but attributes, group ids and raw markup go out as given. Groups must be
 * closed before finish.
 */
#include "chart/svg.h"

#include <charconv>
#include <cmath>

#include "text/shown_text.h"

namespace corvane::chart {

std::string formatNumber(double value, int decimals) {
  char buffer[64];
  double scale = std::pow(10.0, decimals);
  double rounded = std::round(value * scale) / scale;
  if (rounded == 0) rounded = 0;  // no "-0"
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, decimals);
  // A number too long for the buffer gives an empty text.
  std::string text(buffer, ec == std::errc() ? end : buffer);
  // Zeros are dropped only behind a decimal point: 12.50 becomes 12.5 and 3.00 becomes 3, but 1200
  // keeps its zeros.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

std::string escapeXml(std::string_view text) {
  // Characters are replaced once, while copying, so text that is already escaped has its
  // ampersands escaped again.
  std::string out;
  out.reserve(text.size());
  // XML is UTF-8 here: a name from a model file in another encoding has
  // its stray bytes replaced.
  for (char c : text::validUtf8(text)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // Control characters other than tab and line feed are not allowed
        // in XML 1.0.
        if (static_cast<unsigned char>(c) < 32 && c != '\t' && c != '\n') {
          out += '?';
        } else {
          out += c;
        }
    }
  }
  return out;
}

namespace {

long tenths(double v) { return std::lround(v * 10.0); }

}  // namespace

void PathData::appendTenths(long value, bool first) {
  // Formed in place: a chart's paths hold hundreds of thousands of numbers.
  char buffer[32];
  char* end = buffer;
  // A minus sign already separates a number from the one before it, so only the others need a
  // space.
  if (!first && value >= 0) *end++ = ' ';
  if (value < 0) {
    *end++ = '-';
    value = -value;
  }
  long whole = value / 10, tenth = value % 10;
  // The zero before the point is left out to save space: 125 gives 12.5, -7 gives -.7, and 0 still
  // gives 0.
  if (whole != 0 || tenth == 0) end = std::to_chars(end, buffer + sizeof buffer, whole).ptr;
  if (tenth != 0) {
    *end++ = '.';
    *end++ = static_cast<char>('0' + tenth);
  }
  text_.append(buffer, end);
}

void PathData::moveTo(const ChartPoint& p) {
  x_ = tenths(p.x);
  y_ = tenths(p.y);
  text_ += 'M';
  appendTenths(x_, true);
  appendTenths(y_, false);
  lineCommand_ = false;
}

void PathData::lineTo(const ChartPoint& p) {
  long x = tenths(p.x), y = tenths(p.y);
  // A point in the same tenth is skipped without touching x_ and y_, so small moves add up until
  // they show: from x = 1, 1.04 writes nothing and 1.08 then writes a step of .1.
  if (x == x_ && y == y_) return;
  // One l serves a whole run of steps; moveTo and close end the run.
  bool first = !lineCommand_;
  if (first) text_ += 'l';
  appendTenths(x - x_, first);
  appendTenths(y - y_, false);
  x_ = x;
  y_ = y;
  lineCommand_ = true;
}

void PathData::close() {
  text_ += 'Z';
  lineCommand_ = false;
}

void PathData::polyline(const std::vector<ChartPoint>& points, bool closed) {
  // A lone point adds nothing, and a path left empty gets no element from SvgWriter::path. Points
  // (1, 1) and (1.5, 2) give M1 1l.5 1.
  if (points.size() < 2) return;
  moveTo(points.front());
  for (size_t i = 1; i < points.size(); ++i) lineTo(points[i]);
  if (closed) close();
}

SvgWriter::SvgWriter(double width, double height) {
  out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // The viewBox repeats the rounded width and height, so one user unit is one pixel.
  out_ +=
      "<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
      formatNumber(width, 0) + "\" height=\"" + formatNumber(height, 0) + "\" viewBox=\"0 0 " +
      formatNumber(width, 0) + " " + formatNumber(height, 0) +
      "\" font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\">\n";
}

void SvgWriter::openGroup(std::string_view id, std::string_view attributes) {
  out_ += "<g id=\"";
  out_ += id;
  out_ += '"';
  if (!attributes.empty()) {
    out_ += ' ';
    out_ += attributes;
  }
  out_ += ">\n";
}

void SvgWriter::closeGroup() { out_ += "</g>\n"; }

void SvgWriter::element(std::string_view name, std::string_view attributes) {
  out_ += '<';
  out_ += name;
  out_ += ' ';
  out_ += attributes;
  out_ += "/>\n";
}

void SvgWriter::path(const PathData& data, std::string_view attributes) {
  if (data.empty()) return;
  out_ += "<path ";
  if (!attributes.empty()) {
    out_ += attributes;
    out_ += ' ';
  }
  out_ += "d=\"";
  out_ += data.text();
  out_ += "\"/>\n";
}

void SvgWriter::text(double x, double y, std::string_view content, std::string_view attributes) {
  out_ += "<text x=\"" + formatNumber(x, 1) + "\" y=\"" + formatNumber(y, 1) + '"';
  if (!attributes.empty()) {
    out_ += ' ';
    out_ += attributes;
  }
  out_ += '>';
  out_ += escapeXml(content);
  out_ += "</text>\n";
}

void SvgWriter::raw(std::string_view markup) { out_ += markup; }

std::string SvgWriter::finish() {
  out_ += "</svg>\n";
  // The text is moved out and the writer is spent, so this must be the last call.
  return std::move(out_);
}

}  // namespace corvane::chart
