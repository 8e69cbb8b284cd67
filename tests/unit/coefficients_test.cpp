#include "modelfile/coefficients.h"

#include <gtest/gtest.h>

#include "support/model_lines.h"

namespace corvane {
namespace {

using testing::coefficientLine;
using testing::headerLine;
using testing::line80;
using testing::modelFileBytes;

// A model whose g(n,m) is n.m (e.g. 10.3) and h(n,m) is -n.m, with rates
// of n.0m and -n.0m, so every position tells where it came from.
std::vector<std::string> numberedModel(int degree) {
  std::vector<std::string> lines{
      headerLine("NUMBERED", "2000.0", std::to_string(degree), "8", "2000.0", "2005.0", "0", "0")};
  for (int n = 1; n <= degree; ++n)
    for (int m = 0; m <= n; ++m) {
      std::string g = std::to_string(n) + "." + std::to_string(m);
      std::string rate = std::to_string(n) + ".0" + std::to_string(m);
      lines.push_back(coefficientLine(m, n, g, "-" + g, rate, "-" + rate));
    }
  return lines;
}

TEST(ReadCoefficients, Degree10Fills120PositionsInPackedOrder) {
  ModelFile file;
  file.openBytes(modelFileBytes(numberedModel(10)));
  CoefficientArray array;
  array.values.fill(7.0f);
  ASSERT_EQ(readCoefficients(file, CoefficientLayout::mainField, 1, 10, array),
            CoefficientRead::ok);
  EXPECT_EQ(array.at(1), 1.0f);      // g(1,0)
  EXPECT_EQ(array.at(2), 1.1f);      // g(1,1)
  EXPECT_EQ(array.at(3), -1.1f);     // h(1,1)
  EXPECT_EQ(array.at(4), 2.0f);      // g(2,0)
  EXPECT_EQ(array.at(8), -2.2f);     // h(2,2)
  EXPECT_EQ(array.at(120), -10.1f);  // h(10,10)
  EXPECT_EQ(array.at(121), 7.0f);    // beyond N(N+2): untouched
}

TEST(ReadCoefficients, RatesReadTheirOwnColumnsAndStopAtTheirDegree) {
  std::vector<std::string> lines = numberedModel(10);
  for (size_t i = 1; i < lines.size(); ++i)
    for (int c = 4; c < 20; ++c) lines[i][static_cast<size_t>(c)] = 'x';  // main field unreadable
  for (size_t i = 45; i < lines.size(); ++i)
    for (int c = 20; c < 36; ++c) lines[i][static_cast<size_t>(c)] = ' ';  // no rates past 8
  ModelFile file;
  file.openBytes(modelFileBytes(lines));
  CoefficientArray array;
  ASSERT_EQ(readCoefficients(file, CoefficientLayout::rates, 1, 8, array), CoefficientRead::ok);
  EXPECT_EQ(array.at(1), 1.00f);
  EXPECT_EQ(array.at(3), -1.01f);
  EXPECT_EQ(array.at(80), -8.08f);
  EXPECT_NE(readCoefficients(file, CoefficientLayout::mainField, 1, 8, array), CoefficientRead::ok);
}

TEST(ReadCoefficients, Degree8ReadsTheFirst44LinesOfADegree10Model) {
  std::vector<std::string> lines = numberedModel(10);
  lines.resize(45);  // header + 44 lines
  ModelFile file;
  file.openBytes(modelFileBytes(lines));
  CoefficientArray array;
  EXPECT_EQ(readCoefficients(file, CoefficientLayout::mainField, 1, 8, array), CoefficientRead::ok);
  EXPECT_EQ(readCoefficients(file, CoefficientLayout::mainField, 1, 9, array),
            CoefficientRead::outOfStep);
}

TEST(ReadCoefficients, Degree12Fills168Positions) {
  ModelFile file;
  file.openBytes(modelFileBytes(numberedModel(12)));
  CoefficientArray array;
  array.values.fill(7.0f);
  ASSERT_EQ(readCoefficients(file, CoefficientLayout::mainField, 1, 12, array),
            CoefficientRead::ok);
  EXPECT_EQ(array.at(168), -12.12f);
  EXPECT_EQ(array.at(169), 7.0f);
}

TEST(ReadCoefficients, StatusesForOutOfStepAndUnreadableLines) {
  struct Case {
    const char* what;
    std::string secondLine;
    CoefficientRead status;
  };
  const Case cases[] = {
      {"order and degree swapped", line80(" 1 0 -29556.8     0.0"), CoefficientRead::outOfStep},
      {"blank degree", line80(" 0   -29556.8     0.0"), CoefficientRead::outOfStep},
      {"letters in h of order 0", coefficientLine(0, 1, "-29556.8", "abc"),
       CoefficientRead::unreadable},
      {"letters in the order", line80(" x 1 -29556.8     0.0"), CoefficientRead::unreadable},
  };
  for (const Case& c : cases) {
    ModelFile file;
    file.openBytes(
        modelFileBytes({headerLine("A", "1990.0", "1", "0", "1990.0", "1995.0", "0", "0"),
                        c.secondLine, coefficientLine(1, 1, "1.0", "2.0")}));
    CoefficientArray array;
    EXPECT_EQ(readCoefficients(file, CoefficientLayout::mainField, 1, 1, array), c.status)
        << c.what;
  }
}

TEST(ReadCoefficients, LinePastTheEndIsOutOfStep) {
  ModelFile file;
  file.openBytes(modelFileBytes({headerLine("A", "1990.0", "2", "0", "1990.0", "1995.0", "0", "0"),
                                 coefficientLine(0, 1, "1.0", "")}));
  CoefficientArray array;
  EXPECT_EQ(readCoefficients(file, CoefficientLayout::mainField, 1, 2, array),
            CoefficientRead::outOfStep);
  EXPECT_EQ(array.at(1), 1.0f);  // what was read before stays
}

TEST(ReadCoefficients, RatesLayoutIgnoresTheMainFieldColumns) {
  std::string line = coefficientLine(0, 1, "", "", "12.34", "");
  for (int c = coefficientField::g.first; c < coefficientField::gRate.first; ++c)
    line[static_cast<size_t>(c - 1)] = '?';
  ModelFile file;
  file.openBytes(modelFileBytes({line80(""), line}));
  CoefficientArray array;
  ASSERT_EQ(readCoefficients(file, CoefficientLayout::rates, 1, 1, array),
            CoefficientRead::outOfStep);
  // Degree 1 needs two lines; with the second present the read succeeds.
  file.openBytes(modelFileBytes({line80(""), line, coefficientLine(1, 1, "??", "??", "1", "2")}));
  ASSERT_EQ(readCoefficients(file, CoefficientLayout::rates, 1, 1, array), CoefficientRead::ok);
  EXPECT_EQ(array.at(1), 12.34f);
  EXPECT_EQ(array.at(2), 0.01f);  // "1" with two implied decimals
  EXPECT_EQ(array.at(3), 0.02f);
}

TEST(ReadCoefficients, DegreeZeroReadsNothing) {
  ModelFile file;
  file.openBytes("");
  CoefficientArray array;
  array.values.fill(3.0f);
  EXPECT_EQ(readCoefficients(file, CoefficientLayout::mainField, 1, 0, array), CoefficientRead::ok);
  EXPECT_EQ(array.at(1), 3.0f);
}

}  // namespace
}  // namespace corvane
