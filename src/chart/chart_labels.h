#pragma once

/// The texts on a chart kept apart: every label placed takes a box (its
/// text's extent, estimated from the font size, plus a margin), and a
/// label that would overlap a box already taken is moved or left out.
/// The graticule's and the poles' labels are placed first, then the
/// contour labels along their lines, away from each other, from the
/// frame and from the places where the lines converge.

#include <string_view>
#include <vector>

#include "chart/chart_parts.h"
#include "chart/svg.h"

namespace corvane::chart {

struct LabelBox {
  double left = 0, top = 0, right = 0, bottom = 0;
};

/// How far a text reaches along its line, pixels: widths of DejaVu Sans
/// (the chart's first font) rounded up, for digits, signs and letters.
double textWidth(std::string_view text, double fontSize);

enum class Anchor { start, middle, end };

/// The box of a text written at (x, y) with its baseline through y
/// (`centred`: its middle through y), turned by `degrees` about (x, y).
LabelBox textBox(double x, double y, std::string_view text, double fontSize, Anchor anchor,
                 bool centred, double degrees);

class LabelBoxes {
 public:
  bool free(const LabelBox& box) const;
  void take(const LabelBox& box) { boxes_.push_back(box); }

 private:
  std::vector<LabelBox> boxes_;
};

/// Whether the box lies inside the map's frame, this far from its edge.
bool insideFrame(const View& view, const LabelBox& box, double clearance);

/// The contour labels, into the group "labels".
void writeContourLabels(SvgWriter& svg, const ChartContext& chart, LabelBoxes& taken);

}  // namespace corvane::chart
