// The text of --format text: angles in degrees and whole minutes with the
// letter of their side, and values that round to zero shown without a
// sign, worked out by hand.

#include "commands/text_report.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace corvane {
namespace {

TEST(TextReport, DegreesAndWholeMinutes) {
  struct Case {
    double degrees;
    const char* sided;    // with E and W
    const char* signed_;  // with a sign
  };
  const Case cases[] = {
      {7.63459, "7\u00b0 38\u2032 E", "7\u00b0 38\u2032"},               // 38.08'
      {-37.22665, "37\u00b0 14\u2032 W", "-37\u00b0 14\u2032"},          // 13.60'
      {10.0 / 60, "0\u00b0 10\u2032 E", "0\u00b0 10\u2032"},             // two digits
      {9.4 / 60, "0\u00b0 09\u2032 E", "0\u00b0 09\u2032"},              // one, padded
      {-(59 + 59.6 / 60), "60\u00b0 00\u2032 W", "-60\u00b0 00\u2032"},  // rounds up
      {-0.004, "0\u00b0 00\u2032 E", "0\u00b0 00\u2032"},                // 0.24': no side
      {179.999, "180\u00b0 00\u2032 E", "180\u00b0 00\u2032"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(commands::degreesMinutes(c.degrees, "E", "W"), c.sided) << c.degrees;
    EXPECT_EQ(commands::degreesMinutes(c.degrees, "", ""), c.signed_) << c.degrees;
  }
}

// A weak field whose changes round to zero: no sign and no side for them,
// the caution of H below 6000 nT, a decimal comma where asked.
TEST(TextReport, ChangesThatRoundToZero) {
  engine::Point place;
  place.single = {2026.5f, -66.5f, 140.25f, 0.25f};
  engine::Evaluation e;
  e.model = 1;
  e.precision = engine::Precision::precise;
  // D I H X Y Z F and their changes.
  e.precise = {-0.004, 80.5, 2500.04, 2500.04, -0.17, -15000.25, 15207.16,
               -0.04,  0.04, -0.04,   0.06,    0.0,   -0.049,    12.34};
  engine::Row row;
  row.point = &place;
  row.evaluation = &e;
  engine::ModelInfo info;
  info.name = "TEST1";
  info.firstYear = 2025;
  info.lastYear = 2030;
  for (const auto& [comma, expected] :
       {std::pair{false,
                  "\n"
                  "Date          2026.5\n"
                  "Place         66.5\u00b0 S, 140.25\u00b0 E, 0.25 km above the ellipsoid\n"
                  "Declination D    0\u00b0 00\u2032 E  changing 0.0\u2032 a year\n"
                  "Inclination I   80\u00b0 30\u2032    changing 0.0\u2032 a year\n"},
        std::pair{true, ""}}) {
    std::string out;
    commands::OutputStyle style;
    style.decimalComma = comma;
    appendTextReport(style, false, row, &info, out);
    if (!comma) {
      EXPECT_EQ(out.substr(0, std::string(expected).size()), expected) << out;
      EXPECT_NE(out.find("Horizontal H    2500.0 nT  changing 0.0 nT a year\n"), std::string::npos)
          << out;
      EXPECT_NE(out.find("East Y            -0.2 nT  changing 0.0 nT a year\n"), std::string::npos)
          << out;
      EXPECT_NE(out.find("Caution       H below 6000 nT: use a compass with care here\n"),
                std::string::npos)
          << out;
      EXPECT_NE(out.find("Model         TEST1, for 2025 to 2030\n"), std::string::npos) << out;
    } else {
      EXPECT_NE(out.find("Place         66,5\u00b0 S, 140,25\u00b0 E, 0,25 km above"),
                std::string::npos)
          << out;
      EXPECT_NE(out.find("Total F        15207,2 nT  changing +12,3 nT a year\n"),
                std::string::npos)
          << out;
    }
  }
}

// A declination that turns east by less than a minute a year turns east.
TEST(TextReport, ASmallChangeKeepsItsSide) {
  engine::Point place;
  engine::Evaluation e;
  e.model = 1;
  e.precision = engine::Precision::precise;
  for (const auto& [change, expected] : {std::pair{0.46, "changing 0.5\u2032 E a year"},
                                         std::pair{-0.46, "changing 0.5\u2032 W a year"}}) {
    e.precise = {3, 60, 25000, 25000, 0, 43301.27, 50000, change, 0, 0, 0, 0, 0, 0};
    engine::Row row;
    row.point = &place;
    row.evaluation = &e;
    std::string out;
    appendTextReport(commands::OutputStyle{}, false, row, nullptr, out);
    EXPECT_NE(out.find(std::string("3\u00b0 00\u2032 E  ") + expected + "\n"), std::string::npos)
        << out;
  }
}

// On the equator and the prime meridian the place is north and east, as
// a zero angle has no other side.
TEST(TextReport, TheEquatorAndThePrimeMeridian) {
  engine::Point place;
  place.single.date = 2026;
  engine::Row row;
  row.point = &place;
  row.error = "refused";
  std::string out;
  appendTextReport(commands::OutputStyle{}, false, row, nullptr, out);
  EXPECT_EQ(out,
            "\nDate          2026\nPlace         0\u00b0 N, 0\u00b0 E, 0 km above the "
            "ellipsoid\nError         refused\n");
}

}  // namespace
}  // namespace corvane
