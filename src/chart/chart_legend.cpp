/*
 * Lays out and draws the legend: a title, a colour bar with ticks and values, and rows of entries
 * explaining the marks on the map. The constructor settles where each entry goes, so the height is
 * known before anything is written. Writing then places everything downward from the given top,
 * taking the colours and ranges of the bar from the band scale and the tick values from the
 * field's levels.
 */
#include "chart/chart_legend.h"

#include <cmath>

#include "chart/chart_labels.h"
#include "field/compass_zones.h"

namespace corvane::chart {

namespace {

// Used both to measure the texts and to draw them; the layout holds only while the two agree.
constexpr double fontSize = 11;
constexpr double barOffset = 10;  // from the legend's top to the colour bar
constexpr double barHeight = 14;
constexpr double tickLength = 4;
constexpr double tickLabelOffset = 27;  // from the bar's top to the values' baseline
constexpr double firstRowOffset = 46;   // from the bar's top to the first entry's baseline
constexpr double rowHeight = 18;
constexpr double swatchWidth = 22;
constexpr double swatchGap = 6;
constexpr double entryGap = 22;
// The least room between two values under the bar, pixels.
constexpr double tickLabelGap = 8;

// The same colour as the contour lines on the map, so the sample of the zero line matches.
const char* const contourColour = "#202020";
const char* const trackColour = "#6b1d8f";

std::string whole(double value) { return formatNumber(value, 0); }

std::string zeroLineName(const ElementInfo& info) {
  if (info.element == Element::D) return "agonic line (D = 0)";
  if (info.element == Element::I) return "dip equator (I = 0)";
  return "zero line (" + std::string(info.code) + " = 0)";
}

}  // namespace

// Collects the entries that apply, in a fixed order, then places them from left to right in rows.
// At this font size "dip pole (H = 0)" measures about 100 pixels, so with its swatch and gap it
// takes 128, and the next entry starts 150 further on.
Legend::Legend(const ChartContext& chart, const BandScale& scale, const LegendEntries& entries,
               double left, double width)
    : chart_(chart), scale_(scale), left_(left), width_(width) {
  std::vector<Entry> wanted;
  if (entries.blackout) {
    wanted.push_back(
        {"blackout", "H < " + whole(field::blackoutIntensity) + " nT: compass unreliable"});
  }
  if (entries.caution) {
    wanted.push_back({"caution", whole(field::blackoutIntensity) + " to " +
                                     whole(field::cautionIntensity) + " nT: caution"});
  }
  if (entries.zeroLine) wanted.push_back({"zero", zeroLineName(chart.info)});
  if (entries.dipPole) wanted.push_back({"pole", "dip pole (H = 0)"});
  if (!entries.track.empty()) wanted.push_back({"track", "dip pole track, " + entries.track});
  double x = left;
  int row = 0;
  for (Entry& e : wanted) {
    double w = swatchWidth + swatchGap + textWidth(e.text, fontSize);
    // An entry at the start of a row stays there even if it is wider than the legend; moving it
    // would leave an empty row and gain nothing.
    if (x > left && x + w > left + width) {
      x = left;
      ++row;
    }
    e.x = x;
    e.row = row;
    x += w + entryGap;
  }
  entries_ = wanted;
  rows_ = wanted.empty() ? 0 : row + 1;
}

// Two rows give 10 + 46 + 36 = 92 pixels; with no entries the bar and its values still take 56.
double Legend::height() const { return barOffset + firstRowOffset + rowHeight * rows_; }

// Tries steps of 1, 2, 5, 10, 20, 50 and so on until the widest value fits with its gap. For a bar
// of 600 pixels with 30 bands, a box is 20 wide; a widest value of 35 needs 43, so 2 steps (40)
// fail and 5 (100) are taken. The width must be positive, or no step is ever enough.
size_t Legend::tickLabelEvery() const {
  const std::vector<double>& levels = chart_.field.levels;
  double boxWidth = width_ / static_cast<double>(scale_.count());
  double widest = 0;
  for (double level : levels) {
    widest = std::max(widest, textWidth(levelText(level, chart_.field.interval), fontSize));
  }
  for (size_t every = 1;; every *= 10) {
    for (size_t k : {every, 2 * every, 5 * every}) {
      if (boxWidth * static_cast<double>(k) >= widest + tickLabelGap) return k;
    }
  }
}

void Legend::write(SvgWriter& svg, double top) const {
  const ChartField& field = chart_.field;
  const ElementInfo& info = chart_.info;
  svg.openGroup("legend", "font-size=\"" + formatNumber(fontSize, 1) + "\" fill=\"#202020\"");
  svg.text(left_, top + 2, std::string(info.title) + " (" + std::string(info.unit) + ")",
           "font-weight=\"bold\"");
  double barTop = top + barOffset;
  size_t bands = scale_.count();
  double boxWidth = width_ / static_cast<double>(bands);
  // Bands get equal widths whatever range of values they hold. The extra 0.3 pixel makes
  // neighbours overlap, so no thin seam shows between them.
  for (size_t i = 0; i < bands; ++i) {
    double x = left_ + boxWidth * static_cast<double>(i);
    svg.element("rect", "x=\"" + formatNumber(x, 1) + "\" y=\"" + formatNumber(barTop, 1) +
                            "\" width=\"" + formatNumber(boxWidth + 0.3, 1) + "\" height=\"" +
                            formatNumber(barHeight, 1) + "\" fill=\"" + scale_.colour(i) +
                            "\" data-from=\"" + formatNumber(scale_.from(i), 6) + "\" data-to=\"" +
                            formatNumber(scale_.to(i), 6) + "\"");
  }
  svg.element("rect", "x=\"" + formatNumber(left_, 1) + "\" y=\"" + formatNumber(barTop, 1) +
                          "\" width=\"" + formatNumber(width_, 1) + "\" height=\"" +
                          formatNumber(barHeight, 1) +
                          "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"0.5\"");
  if (field.levels.empty()) {
    svg.text(left_ + width_ / 2, barTop + tickLabelOffset,
             "no contour level: every value from " + levelText(field.lowest, field.interval) +
                 " to " + levelText(field.highest, field.interval),
             "text-anchor=\"middle\"");
  }
  // A tick at every level; a value under every few, at round multiples.
  PathData ticks;
  size_t every = tickLabelEvery();
  for (size_t i = 0; i < field.levels.size(); ++i) {
    // Level i is the upper end of band i, so its tick stands at the right edge of that box; when
    // no band follows the last level, that is the end of the bar.
    double x = left_ + boxWidth * static_cast<double>(i + 1);
    ticks.moveTo({x, barTop + barHeight});
    ticks.lineTo({x, barTop + barHeight + tickLength});
    // Counts in intervals from zero rather than by position in the list, so the values shown do
    // not depend on where the levels begin. With a step of 5 and interval 10, -50, 0 and 50 get a
    // value and 20 just a tick.
    double k = std::round(field.levels[i] / field.interval);
    if (std::fmod(std::abs(k), static_cast<double>(every)) != 0) continue;
    svg.text(x, barTop + tickLabelOffset, levelText(field.levels[i], field.interval),
             "text-anchor=\"middle\" data-tick=\"" + formatNumber(field.levels[i], 6) + "\"");
  }
  svg.path(ticks, "stroke=\"#000000\" stroke-width=\"0.6\"");
  for (const Entry& e : entries_) {
    double row = barTop + firstRowOffset + rowHeight * e.row;
    double x = e.x;
    // The kind doubles as the id of the fill pattern, so the document must define patterns under
    // these two names.
    if (e.kind == "blackout" || e.kind == "caution") {
      svg.element("rect", "x=\"" + formatNumber(x, 1) + "\" y=\"" + formatNumber(row - 10, 1) +
                              "\" width=\"22\" height=\"12\" fill=\"url(#" + e.kind +
                              ")\" stroke=\"#000000\" stroke-width=\"0.5\"");
    } else if (e.kind == "zero") {
      PathData zero;
      zero.moveTo({x, row - 4});
      zero.lineTo({x + swatchWidth, row - 4});
      svg.path(zero, std::string("stroke=\"") + contourColour + "\" stroke-width=\"1.8\"");
    } else if (e.kind == "pole") {
      // Centred on the swatch, 11 being half its width. Both forms of the link are written because
      // SVG 1.1 readers know just the xlink one.
      svg.raw("<use href=\"#pole-mark\" xlink:href=\"#pole-mark\" x=\"" + formatNumber(x + 11, 1) +
              "\" y=\"" + formatNumber(row - 4, 1) + "\"/>\n");
    } else {
      // Reached by the track entry; a new kind without a branch of its own would also get this
      // sample.
      PathData line;
      line.moveTo({x, row - 2});
      line.lineTo({x + swatchWidth, row - 6});
      svg.path(line,
               std::string("fill=\"none\" stroke=\"") + trackColour + "\" stroke-width=\"1.6\"");
      svg.element("circle", "cx=\"" + formatNumber(x + 11, 1) + "\" cy=\"" +
                                formatNumber(row - 4, 1) + "\" r=\"2\" fill=\"" + trackColour +
                                "\"");
    }
    svg.text(x + swatchWidth + swatchGap, row, e.text, "data-entry=\"" + e.kind + "\"");
  }
  svg.closeGroup();
}

}  // namespace corvane::chart
