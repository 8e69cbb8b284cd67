// The uncertainty the makers of WMM2025 and WMMHR2025 publish: the error
// of D from the horizontal intensity, the other elements' constants, and
// which models have them, told by their identity rather than their file.

#include "engine/uncertainty.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/model.h"
#include "support/program_run.h"

namespace corvane::engine {
namespace {

std::string shipped(const std::string& file) {
  return testing::readFile(testing::sourcePath("data/published/" + file));
}

// sqrt(c^2 + (k / H)^2) worked out apart, at intensities where k / H is a
// round number and in the weak fields near the dip poles.
TEST(Uncertainty, DeclinationErrorGrowsAsTheHorizontalFieldWeakens) {
  struct Case {
    const ErrorModel* errors;
    double h;
    double expected;
  };
  const Case cases[] = {
      {&wmm2025Errors, 5625, 1.0332473082471592},     // sqrt(0.26^2 + 1)
      {&wmm2025Errors, 18750, 0.3969886648255842},    // sqrt(0.26^2 + 0.3^2)
      {&wmm2025Errors, 56250, 0.2785677655436824},    // sqrt(0.26^2 + 0.1^2)
      {&wmm2025Errors, 1500, 3.759002527267041},      // sqrt(0.26^2 + 3.75^2)
      {&wmmhr2025Errors, 5199, 1.0307764064044151},   // sqrt(0.25^2 + 1)
      {&wmmhr2025Errors, 20796, 0.3535533905932738},  // sqrt(0.25^2 + 0.25^2)
      {&wmmhr2025Errors, 2000, 2.611493873245733},    // sqrt(0.25^2 + 2.5995^2)
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(declinationError(*c.errors, c.h), c.expected, 1e-15) << c.h;
    std::optional<double> d = errorOf(*c.errors, Quantity::D, c.h);
    ASSERT_TRUE(d.has_value()) << c.h;
    EXPECT_NEAR(*d, c.expected, 1e-15) << c.h;
  }
}

// The published figures of each element; none for D where H is 0 (D has
// no value there) nor for a yearly change.
TEST(Uncertainty, EachElementHasItsPublishedError) {
  struct Case {
    const ErrorModel* errors;
    double i, h, x, y, z, f;
  };
  for (const Case& c : {Case{&wmm2025Errors, 0.21, 128, 131, 94, 157, 145},
                        Case{&wmmhr2025Errors, 0.19, 130, 134, 85, 133, 133}}) {
    const double h = 20000;
    EXPECT_EQ(errorOf(*c.errors, Quantity::I, h), c.i);
    EXPECT_EQ(errorOf(*c.errors, Quantity::H, h), c.h);
    EXPECT_EQ(errorOf(*c.errors, Quantity::X, h), c.x);
    EXPECT_EQ(errorOf(*c.errors, Quantity::Y, h), c.y);
    EXPECT_EQ(errorOf(*c.errors, Quantity::Z, h), c.z);
    EXPECT_EQ(errorOf(*c.errors, Quantity::F, h), c.f);
    EXPECT_EQ(errorOf(*c.errors, Quantity::I, 0), c.i);
    EXPECT_FALSE(errorOf(*c.errors, Quantity::D, 0).has_value());
    for (Quantity rate : {Quantity::dD, Quantity::dI, Quantity::dH, Quantity::dX, Quantity::dY,
                          Quantity::dZ, Quantity::dF}) {
      EXPECT_FALSE(errorOf(*c.errors, rate, h).has_value());
    }
  }
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

std::string withCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A model has its error model when its header names it and its
// coefficients are the published ones, whatever the file is called or how
// it is laid out; an edited copy, another name or another model has none.
TEST(Uncertainty, AModelIsKnownByItsNameAndCoefficients) {
  const std::string wmm = shipped("WMM2025.COF");
  const std::string wmmhr = shipped("WMMHR2025.COF");
  struct Case {
    const char* what;
    std::string bytes;
    const ErrorModel* expected;
  };
  const Case cases[] = {
      {"WMM2025 as published", wmm, &wmm2025Errors},
      {"WMMHR2025 as published", wmmhr, &wmmhr2025Errors},
      {"WMM2025 named without its hyphen, CR LF, other spacing",
       withCrLf(
           replaced(replaced(wmm, "WMM-2025", "WMM2025"), "  1  0  -29351.8", "1 0 -29351.80")),
       &wmm2025Errors},
      {"WMM2025 with one coefficient changed", replaced(wmm, "-29351.8", "-29351.9"), nullptr},
      {"WMM2025 with one rate changed", replaced(wmm, "12.0", "12.1"), nullptr},
      {"WMM2025's coefficients under another name", replaced(wmm, "WMM-2025", "WMM-2020"), nullptr},
      {"WMMHR2025's coefficients named WMM2025", replaced(wmmhr, "WMMHR-2025", "WMM-2025"),
       nullptr},
      {"IGRF14", shipped("IGRF14.shc"), nullptr},
      {"a fixed-format model data file", testing::readFile(testing::sourcePath("data/wmm2025.dat")),
       nullptr},
  };
  for (const Case& c : cases) {
    base::Result<Model> model = Model::fromBytes(c.bytes);
    ASSERT_TRUE(model.ok()) << c.what << ": " << model.error().message;
    EXPECT_EQ(model->errorModel(), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace corvane::engine
