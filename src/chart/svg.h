#pragma once

/// A small writer of standalone SVG: elements appended to one text, with
/// attribute values and text escaped, and path data in tenths of a pixel
/// written as relative steps (each step is the difference of two rounded
/// positions, so rounding errors never add up).

#include <string>
#include <string_view>
#include <vector>

#include "chart/view.h"

namespace corvane::chart {

/// The number with at most `decimals` decimals, without trailing zeros.
std::string formatNumber(double value, int decimals);

/// Text made safe inside an XML element or a quoted attribute.
std::string escapeXml(std::string_view text);

class PathData {
 public:
  void moveTo(const ChartPoint& p);
  void lineTo(const ChartPoint& p);
  void close();
  void polyline(const std::vector<ChartPoint>& points, bool closed);
  bool empty() const { return text_.empty(); }
  const std::string& text() const { return text_; }

 private:
  void appendTenths(long value, bool first);
  std::string text_;
  long x_ = 0, y_ = 0;
  bool lineCommand_ = false;
};

class SvgWriter {
 public:
  SvgWriter(double width, double height);

  /// Opens <g> with an id and further attributes written as they are
  /// (already escaped by the caller).
  void openGroup(std::string_view id, std::string_view attributes = "");
  void closeGroup();
  /// An element with attributes written as they are and no content.
  void element(std::string_view name, std::string_view attributes);
  void path(const PathData& data, std::string_view attributes);
  void text(double x, double y, std::string_view content, std::string_view attributes);
  /// Raw markup, for <defs>.
  void raw(std::string_view markup);

  /// The finished document.
  std::string finish();

 private:
  std::string out_;
};

}  // namespace corvane::chart
