#include "chart/chart_labels.h"

#include <algorithm>
#include <cmath>

#include "chart/chart_contours.h"

namespace corvane::chart {

namespace {

constexpr double pi = 3.14159265358979323846;

// Contour labels: font size; the first this far along a line, the next
// tried this far on, the labels of one line this far apart, and no nearer
// than this to the frame.
constexpr double contourFontSize = 9;
constexpr double firstLabel = 50;
constexpr double labelStep = 12;
constexpr double labelSpacing = 260;
constexpr double edgeClearance = 6;
// Kept clear round a contour label besides its box, so labels of
// neighbouring lines do not run into one another.
constexpr double labelRoom = 6;
// Room kept round a box, pixels.
constexpr double boxMargin = 2;
// The declination's lines converge on the geographic poles too: no label
// poleward of this latitude.
constexpr double highestLabelledLatitude = 82;

}  // namespace

double textWidth(std::string_view text, double fontSize) {
  double ems = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      // One character of several bytes (the degree sign, a dash): counted
      // once, at its first byte.
      if ((c & 0xc0) == 0xc0) ems += 0.8;
      continue;
    }
    if (c == ' ') {
      ems += 0.32;
    } else if (c == '.' || c == ',' || c == ':') {
      ems += 0.32;
    } else if (c == '-') {
      ems += 0.37;
    } else if (c >= '0' && c <= '9') {
      ems += 0.64;
    } else if (c >= 'A' && c <= 'Z') {
      ems += 0.78;
    } else {
      ems += 0.64;
    }
  }
  return ems * fontSize;
}

LabelBox textBox(double x, double y, std::string_view text, double fontSize, Anchor anchor,
                 bool centred, double degrees) {
  double width = textWidth(text, fontSize);
  double start = anchor == Anchor::start ? 0 : anchor == Anchor::middle ? -width / 2 : -width;
  // Ascent and descent of the font, in ems.
  double top = centred ? -0.6 * fontSize : -0.95 * fontSize;
  double bottom = centred ? 0.6 * fontSize : 0.3 * fontSize;
  double c = std::cos(degrees * pi / 180), s = std::sin(degrees * pi / 180);
  LabelBox box{1e300, 1e300, -1e300, -1e300};
  for (double u : {start, start + width}) {
    for (double v : {top, bottom}) {
      double px = x + u * c - v * s, py = y + u * s + v * c;
      box.left = std::min(box.left, px - boxMargin);
      box.right = std::max(box.right, px + boxMargin);
      box.top = std::min(box.top, py - boxMargin);
      box.bottom = std::max(box.bottom, py + boxMargin);
    }
  }
  return box;
}

bool LabelBoxes::free(const LabelBox& box) const {
  for (const LabelBox& b : boxes_) {
    if (box.left < b.right && b.left < box.right && box.top < b.bottom && b.top < box.bottom) {
      return false;
    }
  }
  return true;
}

bool insideFrame(const View& view, const LabelBox& box, double clearance) {
  if (view.polar()) {
    double cx = view.left() + view.width() / 2, cy = view.top() + view.height() / 2;
    double r = view.width() / 2 - clearance;
    for (double x : {box.left, box.right}) {
      for (double y : {box.top, box.bottom}) {
        if (std::hypot(x - cx, y - cy) > r) return false;
      }
    }
    return true;
  }
  return box.left >= view.left() + clearance &&
         box.right <= view.left() + view.width() - clearance && box.top >= view.top() + clearance &&
         box.bottom <= view.top() + view.height() - clearance;
}

void writeContourLabels(SvgWriter& svg, const ChartContext& chart, LabelBoxes& taken) {
  const View& view = chart.view;
  const ChartField& field = chart.field;
  std::vector<ChartPoint> poles = convergencePoints(chart);
  auto nearPole = [&](const ChartPoint& p) {
    for (const ChartPoint& q : poles) {
      if (std::hypot(p.x - q.x, p.y - q.y) < thinningRadius + 10) return true;
    }
    return false;
  };
  svg.openGroup("labels",
                "font-size=\"" + formatNumber(contourFontSize, 1) +
                    "\" fill=\"#101010\" text-anchor=\"middle\" "
                    "dominant-baseline=\"central\" stroke=\"#ffffff\" "
                    "stroke-width=\"2.4\" stroke-opacity=\"0.85\" paint-order=\"stroke\"");
  for (size_t i = 0; i < field.levels.size(); ++i) {
    std::string text = levelText(field.levels[i], field.interval);
    for (const ContourLine& line : field.lines[i].lines) {
      std::vector<ChartPoint> points = toChart(view, line.points);
      double travelled = 0, next = firstLabel;
      for (size_t k = 1; k + 1 < points.size(); ++k) {
        travelled += std::hypot(points[k].x - points[k - 1].x, points[k].y - points[k - 1].y);
        if (travelled < next) continue;
        next = travelled + labelStep;
        const ChartPoint& p = points[k];
        if (nearPole(p)) continue;
        if (chart.info.angle && std::abs(view.unproject(p).latitude) > highestLabelledLatitude) {
          continue;
        }
        // The direction over a few pixels either side, kept upright.
        size_t a = k, b = k;
        while (a > 0 && std::hypot(points[a].x - p.x, points[a].y - p.y) < 8) --a;
        while (b + 1 < points.size() && std::hypot(points[b].x - p.x, points[b].y - p.y) < 8) ++b;
        double angle = std::atan2(points[b].y - points[a].y, points[b].x - points[a].x) * 180 / pi;
        if (angle > 90) angle -= 180;
        if (angle < -90) angle += 180;
        angle = std::round(angle);
        LabelBox box = textBox(p.x, p.y, text, contourFontSize, Anchor::middle, true, angle);
        LabelBox room{box.left - labelRoom, box.top - labelRoom, box.right + labelRoom,
                      box.bottom + labelRoom};
        if (!insideFrame(view, box, edgeClearance) || !taken.free(room)) continue;
        taken.take(box);
        svg.raw("<text transform=\"translate(" + formatNumber(p.x, 1) + " " + formatNumber(p.y, 1) +
                ") rotate(" + formatNumber(angle, 0) + ")\">" + escapeXml(text) + "</text>\n");
        next = travelled + labelSpacing;
      }
    }
  }
  svg.closeGroup();
}

}  // namespace corvane::chart
