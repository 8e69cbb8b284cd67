// layFixed against a layout worked out on the full decimal expansion of
// each value, over many floats: values next to every rounding tie of the
// decimals in use, near the sign threshold and the widths, and values drawn
// from the whole float range.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "report/number_layout.h"

namespace corvane {
namespace {

// The layout as a string, laid out in place as the report lines take it.
std::string laidFixed(float value, int width, int decimals) {
  std::string text(static_cast<std::size_t>(width), '?');
  report::layFixed(value, width, decimals, text.data());
  return text;
}

// Every float has at most 149 fraction digits, so 150 of them are exact.
std::string exactExpansion(float magnitude) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.150f", static_cast<double>(magnitude));
  return buffer;
}

// The text before right alignment: rounded on the exact digits, halves away
// from zero, no digit before the point below 1, the minus sign dropped
// below one tenth of the last place.
std::string referenceText(float value, int decimals) {
  std::string exact = exactExpansion(std::fabs(value));
  size_t point = exact.find('.');
  std::string digits = exact.substr(0, point) + exact.substr(point + 1, decimals);
  bool roundUp = exact[point + 1 + decimals] >= '5';
  for (size_t i = digits.size(); roundUp && i-- > 0;) {
    roundUp = digits[i] == '9';
    digits[i] = roundUp ? '0' : digits[i] + 1;
  }
  if (roundUp) digits.insert(digits.begin(), '1');
  std::string whole = digits.substr(0, digits.size() - decimals);
  size_t firstDigit = whole.find_first_not_of('0');
  whole = firstDigit == std::string::npos ? "" : whole.substr(firstDigit);
  std::string leading = exact.substr(0, point + 2 + decimals);
  bool tiny = leading.find_first_not_of("0.") == std::string::npos;
  std::string text = std::signbit(value) && !tiny ? "-" : "";
  return text + whole + "." + digits.substr(digits.size() - decimals);
}

void expectSameLayouts(float value, int decimals) {
  std::string text = referenceText(value, decimals);
  for (int width = 5; width <= 15; ++width) {
    std::string expected = static_cast<int>(text.size()) > width
                               ? std::string(width, '*')
                               : std::string(width - text.size(), ' ') + text;
    ASSERT_EQ(laidFixed(value, width, decimals), expected)
        << std::hexfloat << value << " in " << width << " with " << decimals << " decimals";
  }
}

// The value and its neighbours a few steps of the last bit either way.
void expectAround(float value, int decimals) {
  float below = value;
  float above = value;
  for (int step = 0; step < 3; ++step) {
    below = std::nextafter(below, -INFINITY);
    above = std::nextafter(above, INFINITY);
  }
  for (float x = below; x <= above; x = std::nextafter(x, INFINITY)) {
    expectSameLayouts(x, decimals);
    expectSameLayouts(-x, decimals);
  }
}

TEST(FormatFixedExact, MatchesTheFullExpansionNextToEveryTie) {
  for (int decimals = 1; decimals <= 3; ++decimals) {
    double scale = std::pow(10.0, decimals);
    // Every tie up to 5000 steps of the last place, then ties spread far out.
    for (int step = 0; step < 5000; ++step) {
      expectAround(static_cast<float>((step + 0.5) / scale), decimals);
    }
    std::mt19937 random(decimals);
    std::uniform_int_distribution<std::int64_t> far(0, 100000000);
    for (int i = 0; i < 5000; ++i) {
      expectAround(static_cast<float>((static_cast<double>(far(random)) + 0.5) / scale), decimals);
    }
  }
}

TEST(FormatFixedExact, MatchesTheFullExpansionAtTheThresholds) {
  for (int decimals = 1; decimals <= 3; ++decimals) {
    double scale = std::pow(10.0, decimals);
    // One tenth of the last place, where the minus sign starts.
    expectAround(static_cast<float>(0.1 / scale), decimals);
    // Where the text grows by one digit, and the last whole floats of 2^24.
    for (double limit = 1; limit <= 1e12; limit *= 10) {
      expectAround(static_cast<float>(limit - 0.5 / scale), decimals);
      expectAround(static_cast<float>(limit), decimals);
    }
    expectAround(16777216.0f, decimals);
    expectAround(0.0f, decimals);
    expectAround(1.0e-45f, decimals);
  }
}

TEST(FormatFixedExact, MatchesTheFullExpansionOverTheFloatRange) {
  std::mt19937 random(20250101);
  std::uniform_int_distribution<std::uint32_t> bits;
  std::uniform_real_distribution<float> report(-100000.0f, 100000.0f);
  for (int i = 0; i < 30000; ++i) {
    std::uint32_t pattern = bits(random);
    float drawn = 0;
    std::memcpy(&drawn, &pattern, sizeof drawn);
    float values[] = {drawn, report(random)};
    for (float value : values) {
      if (!std::isfinite(value)) continue;
      for (int decimals = 1; decimals <= 3; ++decimals) expectSameLayouts(value, decimals);
    }
  }
}

// Floats from 2^63 on have 20 to 39 whole digits, laid out in parts of
// nine: in a field wide enough every digit is shown, in its place.
TEST(FormatFixedExact, MatchesTheFullExpansionOfTheLargestFloatsInAWideField) {
  const int width = 45;
  for (float value : {1.0e19f, 1.0e27f, 4.2949673e27f, 9.99e35f, 1.0e36f, 1.2345679e38f, FLT_MAX}) {
    for (float signedValue : {value, -value}) {
      for (int decimals = 1; decimals <= 3; ++decimals) {
        std::string text = referenceText(signedValue, decimals);
        ASSERT_LE(static_cast<int>(text.size()), width);
        EXPECT_EQ(laidFixed(signedValue, width, decimals),
                  std::string(width - text.size(), ' ') + text)
            << signedValue << " with " << decimals << " decimals";
      }
    }
  }
}

}  // namespace
}  // namespace corvane
