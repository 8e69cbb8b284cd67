/*
 * Checks how the coefficient lines under a header become one packed array, first one set at a time
 * with readCoefficients(), then two sets in one call with CoefficientReuse. Many files come from
 * numberedModel(), whose values show the degree and order they belong to. Arrays are often filled
 * with a marker first, so that positions a read must leave alone can be told from those it wrote.
 * Two reuse tests take readCoefficients() as the reference for status and contents; the third
 * changes the bytes between reads. Each keeps one CoefficientReuse throughout, so that anything
 * left from an earlier read would show.
 */
#include "modelfile/coefficients.h"

#include <gtest/gtest.h>

#include "modelfile/coefficient_reuse.h"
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
  // Lines come in the order the reader expects, degree by degree with orders 0 to n, which makes
  // N(N+3)/2 of them: 44 for degree 8, 65 for 10 and 90 for 12. Tests index into the vector by
  // this count, so the order of the loops must stay.
  for (int n = 1; n <= degree; ++n)
    for (int m = 0; m <= n; ++m) {
      // For degree and order 10 the text is 10.10, which reads as 10.1; hence the -10.1 expected
      // for h(10,10).
      std::string g = std::to_string(n) + "." + std::to_string(m);
      std::string rate = std::to_string(n) + ".0" + std::to_string(m);
      // Order 0 gets an h value in its line too, although the array has no position for it.
      lines.push_back(coefficientLine(m, n, g, "-" + g, rate, "-" + rate));
    }
  return lines;
}

TEST(ReadCoefficients, Degree10Fills120PositionsInPackedOrder) {
  modelfile::ModelFile file;
  file.openBytes(modelFileBytes(numberedModel(10)));
  modelfile::CoefficientArray array;
  array.values.fill(7.0f);
  ASSERT_EQ(readCoefficients(file, modelfile::CoefficientLayout::mainField, 1, 10, array),
            modelfile::CoefficientRead::ok);
  // Degree n starts at position n*n with g(n,0); for higher orders g(n,m) is at n*n + 2m - 1 and
  // h(n,m) right after it. So h(2,2) is at 4 + 4 = 8 and h(10,10) at 100 + 20 = 120.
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
  // Indexes 4 to 19 are the columns of g and h, 20 to 35 those of their rates. The loop starts at
  // 1 to leave the header as it is.
  for (size_t i = 1; i < lines.size(); ++i)
    for (int c = 4; c < 20; ++c) lines[i][static_cast<size_t>(c)] = 'x';  // main field unreadable
  // Degrees 1 to 8 take indexes 1 to 44, so 45 is the first line of degree 9.
  for (size_t i = 45; i < lines.size(); ++i)
    for (int c = 20; c < 36; ++c) lines[i][static_cast<size_t>(c)] = ' ';  // no rates past 8
  modelfile::ModelFile file;
  file.openBytes(modelFileBytes(lines));
  modelfile::CoefficientArray array;
  ASSERT_EQ(readCoefficients(file, modelfile::CoefficientLayout::rates, 1, 8, array),
            modelfile::CoefficientRead::ok);
  EXPECT_EQ(array.at(1), 1.00f);
  EXPECT_EQ(array.at(3), -1.01f);
  EXPECT_EQ(array.at(80), -8.08f);
  // The same lines fail as a main field, which proves that the x columns would have been noticed
  // if the rates had touched them.
  EXPECT_NE(readCoefficients(file, modelfile::CoefficientLayout::mainField, 1, 8, array),
            modelfile::CoefficientRead::ok);
}

TEST(ReadCoefficients, Degree8ReadsTheFirst44LinesOfADegree10Model) {
  std::vector<std::string> lines = numberedModel(10);
  lines.resize(45);  // header + 44 lines
  modelfile::ModelFile file;
  file.openBytes(modelFileBytes(lines));
  modelfile::CoefficientArray array;
  EXPECT_EQ(readCoefficients(file, modelfile::CoefficientLayout::mainField, 1, 8, array),
            modelfile::CoefficientRead::ok);
  // Degree 9 needs 54 lines and 44 are there. A missing line has the same status as one with the
  // wrong order or degree.
  EXPECT_EQ(readCoefficients(file, modelfile::CoefficientLayout::mainField, 1, 9, array),
            modelfile::CoefficientRead::outOfStep);
}

TEST(ReadCoefficients, Degree12Fills168Positions) {
  modelfile::ModelFile file;
  file.openBytes(modelFileBytes(numberedModel(12)));
  modelfile::CoefficientArray array;
  array.values.fill(7.0f);
  ASSERT_EQ(readCoefficients(file, modelfile::CoefficientLayout::mainField, 1, 12, array),
            modelfile::CoefficientRead::ok);
  EXPECT_EQ(array.at(168), -12.12f);
  EXPECT_EQ(array.at(169), 7.0f);
}

TEST(ReadCoefficients, StatusesForOutOfStepAndUnreadableLines) {
  struct Case {
    const char* what;
    std::string secondLine;
    modelfile::CoefficientRead status;
  };
  // The line after the tested one is good, so the status comes from the tested one. A wrong or
  // blank number is out of step, while letters are unreadable, even in the h of order 0, which is
  // checked although it is not stored.
  const Case cases[] = {
      {"order and degree swapped", line80(" 1 0 -29556.8     0.0"),
       modelfile::CoefficientRead::outOfStep},
      {"blank degree", line80(" 0   -29556.8     0.0"), modelfile::CoefficientRead::outOfStep},
      {"letters in h of order 0", coefficientLine(0, 1, "-29556.8", "abc"),
       modelfile::CoefficientRead::unreadable},
      {"letters in the order", line80(" x 1 -29556.8     0.0"),
       modelfile::CoefficientRead::unreadable},
  };
  for (const Case& c : cases) {
    modelfile::ModelFile file;
    file.openBytes(
        modelFileBytes({headerLine("A", "1990.0", "1", "0", "1990.0", "1995.0", "0", "0"),
                        c.secondLine, coefficientLine(1, 1, "1.0", "2.0")}));
    modelfile::CoefficientArray array;
    EXPECT_EQ(readCoefficients(file, modelfile::CoefficientLayout::mainField, 1, 1, array),
              c.status)
        << c.what;
  }
}

TEST(ReadCoefficients, LinePastTheEndIsOutOfStep) {
  modelfile::ModelFile file;
  // Degree 2 needs five lines below its header, and the file has one.
  file.openBytes(modelFileBytes({headerLine("A", "1990.0", "2", "0", "1990.0", "1995.0", "0", "0"),
                                 coefficientLine(0, 1, "1.0", "")}));
  modelfile::CoefficientArray array;
  EXPECT_EQ(readCoefficients(file, modelfile::CoefficientLayout::mainField, 1, 2, array),
            modelfile::CoefficientRead::outOfStep);
  EXPECT_EQ(array.at(1), 1.0f);  // what was read before stays
}

TEST(ReadCoefficients, RatesLayoutIgnoresTheMainFieldColumns) {
  std::string line = coefficientLine(0, 1, "", "", "12.34", "");
  // Field positions count columns from 1, hence c - 1 for the index. The loop covers g and h and
  // stops just before the rate of g.
  for (int c = modelfile::coefficientField::g.first; c < modelfile::coefficientField::gRate.first;
       ++c)
    line[static_cast<size_t>(c - 1)] = '?';
  modelfile::ModelFile file;
  // A blank header will do: the degree comes from the caller, and the header's line number just
  // tells where the coefficients start.
  file.openBytes(modelFileBytes({line80(""), line}));
  modelfile::CoefficientArray array;
  ASSERT_EQ(readCoefficients(file, modelfile::CoefficientLayout::rates, 1, 1, array),
            modelfile::CoefficientRead::outOfStep);
  // Degree 1 needs two lines; with the second present the read succeeds.
  file.openBytes(modelFileBytes({line80(""), line, coefficientLine(1, 1, "??", "??", "1", "2")}));
  ASSERT_EQ(readCoefficients(file, modelfile::CoefficientLayout::rates, 1, 1, array),
            modelfile::CoefficientRead::ok);
  EXPECT_EQ(array.at(1), 12.34f);
  EXPECT_EQ(array.at(2), 0.01f);  // "1" with two implied decimals
  EXPECT_EQ(array.at(3), 0.02f);
}

TEST(ReadCoefficients, DegreeZeroReadsNothing) {
  modelfile::ModelFile file;
  // Even the header line is missing here. Degree 0 asks for no lines, so there is nothing to be
  // out of step with.
  file.openBytes("");
  modelfile::CoefficientArray array;
  array.values.fill(3.0f);
  EXPECT_EQ(readCoefficients(file, modelfile::CoefficientLayout::mainField, 1, 0, array),
            modelfile::CoefficientRead::ok);
  EXPECT_EQ(array.at(1), 3.0f);
}

// A file of three numbered models with their headers: degree 10 (line 1),
// degree 8 right after it, then 250 lines that are neither, then degree 12,
// so that the last two lie too far apart for one read.
struct ThreeModels {
  std::vector<std::string> lines;
  // Line numbers counted from 1, as the reads take them: 1, 67 after the 66 lines of degree 10,
  // and 362 after 45 more and the filler.
  std::int32_t header[3];

  ThreeModels() {
    for (int degree : {10, 8}) {
      // Taken before the model is added, so that size + 1 is the line its header will get. The
      // vector is empty for the first model, which selects slot 0.
      header[lines.size() == 0 ? 0 : 1] = static_cast<std::int32_t>(lines.size()) + 1;
      std::vector<std::string> model = numberedModel(degree);
      lines.insert(lines.end(), model.begin(), model.end());
    }
    // 99 stands where the order belongs and fits no place in a model, so a read that runs on into
    // the filler is out of step.
    for (int i = 0; i < 250; ++i) lines.push_back(line80("99 filler"));
    header[2] = static_cast<std::int32_t>(lines.size()) + 1;
    std::vector<std::string> model = numberedModel(12);
    lines.insert(lines.end(), model.begin(), model.end());
  }
};

// Whatever pairs are asked for, in any order and again, the reuse gives
// what two separate reads give: statuses and every position.
TEST(CoefficientReuse, GivesWhatTwoReadsGive) {
  ThreeModels models;
  modelfile::ModelFile file;
  file.openBytes(modelFileBytes(models.lines));
  const std::int32_t* h = models.header;
  struct Case {
    const char* what;
    modelfile::CoefficientRequest first, second;
  };
  const Case cases[] = {
      {"main field and rates",
       {modelfile::CoefficientLayout::mainField, h[0], 10},
       {modelfile::CoefficientLayout::rates, h[0], 8}},
      {"a model and the next",
       {modelfile::CoefficientLayout::mainField, h[0], 10},
       {modelfile::CoefficientLayout::mainField, h[1], 8}},
      {"far apart",
       {modelfile::CoefficientLayout::mainField, h[1], 8},
       {modelfile::CoefficientLayout::mainField, h[2], 12}},
      {"far apart, last first",
       {modelfile::CoefficientLayout::rates, h[2], 12},
       {modelfile::CoefficientLayout::mainField, h[0], 10}},
      {"no lines",
       {modelfile::CoefficientLayout::mainField, h[0], 0},
       {modelfile::CoefficientLayout::rates, h[1], 0}},
      {"too deep",
       {modelfile::CoefficientLayout::mainField, h[0], 15},
       {modelfile::CoefficientLayout::mainField, h[1], 8}},
      {"out of step: header as degree 10",
       {modelfile::CoefficientLayout::mainField, h[1], 10},
       {modelfile::CoefficientLayout::rates, h[0], 8}},
      {"rates beyond their lines",
       {modelfile::CoefficientLayout::mainField, h[0], 10},
       {modelfile::CoefficientLayout::rates, h[0], 11}},
      {"past the end",
       {modelfile::CoefficientLayout::mainField, h[2], 12},
       {modelfile::CoefficientLayout::mainField, h[2] + 1, 12}},
  };
  // Shared by all cases and both rounds, so each pair also meets what the pair before it left
  // behind, and the first case of round two follows the last of round one.
  modelfile::CoefficientReuse reuse;
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      modelfile::CoefficientArray expected[2], got[2];
      for (modelfile::CoefficientArray* array : {&expected[0], &expected[1], &got[0], &got[1]})
        array->values.fill(7.0f);
      modelfile::CoefficientRead status =
          readCoefficients(file, c.first.layout, c.first.headerLine, c.first.degree, expected[0]);
      // A failed first set ends the pair: expected[1] then keeps its sevens, and the reuse must
      // leave its second array untouched as well.
      if (status == modelfile::CoefficientRead::ok)
        status = readCoefficients(file, c.second.layout, c.second.headerLine, c.second.degree,
                                  expected[1]);
      EXPECT_EQ(reuse.read(file, c.first, c.second, got[0], got[1]), status);
      // Whole arrays are compared, so the values stored before a failure and the positions beyond
      // the degree have to agree too.
      EXPECT_EQ(got[0].values, expected[0].values);
      EXPECT_EQ(got[1].values, expected[1].values);
    }
  }
}

// Lines past the end of the file are missing, whatever an earlier read of
// a longer file left where they would lie: each read of the file as it now
// is gives what two separate reads of it give.
TEST(CoefficientReuse, LinesPastTheEndAreMissingAfterALongerFileWasRead) {
  std::vector<std::string> two = numberedModel(2);  // lines 1 to 6
  std::vector<std::string> twice = two;             // and again, header at 7
  twice.insert(twice.end(), two.begin(), two.end());
  std::vector<std::string> filler = two;  // lines 7 and 8 are not coefficient lines
  filler.push_back(line80("99 filler"));
  filler.push_back(line80("99 filler"));
  const std::vector<std::string> cutTwice(twice.begin(), twice.end() - 1);
  const modelfile::CoefficientRequest first{modelfile::CoefficientLayout::mainField, 1, 2};
  const struct {
    const char* what;
    std::vector<std::string> lines;
    modelfile::CoefficientRequest first, second;
  } steps[] = {
      {"two models", twice, first, {modelfile::CoefficientLayout::mainField, 7, 2}},
      {"the last line cut", cutTwice, first, {modelfile::CoefficientLayout::mainField, 7, 2}},
      {"both sets past the end",
       cutTwice,
       {modelfile::CoefficientLayout::mainField, 11, 1},
       {modelfile::CoefficientLayout::rates, 11, 1}},
      {"lines that are not coefficients",
       filler,
       first,
       {modelfile::CoefficientLayout::mainField, 6, 1}},
      {"the same file cut before them",
       two,
       first,
       {modelfile::CoefficientLayout::mainField, 6, 1}},
  };
  modelfile::CoefficientReuse reuse;
  modelfile::ModelFile file;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    // Replaces the bytes in the same file object, while the reuse is kept from step to step.
    file.openBytes(modelFileBytes(step.lines));
    modelfile::CoefficientArray expected[2], got[2];
    for (modelfile::CoefficientArray* array : {&expected[0], &expected[1], &got[0], &got[1]})
      array->values.fill(7.0f);
    modelfile::CoefficientRead status = readCoefficients(
        file, step.first.layout, step.first.headerLine, step.first.degree, expected[0]);
    if (status == modelfile::CoefficientRead::ok)
      status = readCoefficients(file, step.second.layout, step.second.headerLine,
                                step.second.degree, expected[1]);
    EXPECT_EQ(reuse.read(file, step.first, step.second, got[0], got[1]), status);
    EXPECT_EQ(got[0].values, expected[0].values);
    EXPECT_EQ(got[1].values, expected[1].values);
  }
}

// The bytes are read again every time: a value, an order field or the end
// of the file changed since the last read is what the next read gives.
TEST(CoefficientReuse, ChangedBytesAreParsedAgain) {
  std::vector<std::string> lines = numberedModel(10);
  const std::string original = modelFileBytes(lines);
  const modelfile::CoefficientRequest mainField{modelfile::CoefficientLayout::mainField, 1, 10};
  // Both requests start at the same header: the main field needs the 65 lines below it, the rates
  // the first 44 of them.
  const modelfile::CoefficientRequest rates{modelfile::CoefficientLayout::rates, 1, 8};
  modelfile::ModelFile file;
  modelfile::CoefficientReuse reuse;
  modelfile::CoefficientArray main, rate;
  file.openBytes(original);
  ASSERT_EQ(reuse.read(file, mainField, rates, main, rate), modelfile::CoefficientRead::ok);
  EXPECT_EQ(main.at(12), 3.2f);  // g(3,2)

  // Index 8 follows the header, two lines of degree 1, three of degree 2 and orders 0 and 1 of
  // degree 3. Only g differs from the original line, so the rate must still read 3.02.
  lines[8] = coefficientLine(2, 3, "-77.7", "-3.2", "3.02", "-3.02");  // g(3,2)
  file.openBytes(modelFileBytes(lines));
  ASSERT_EQ(reuse.read(file, mainField, rates, main, rate), modelfile::CoefficientRead::ok);
  EXPECT_EQ(main.at(12), -77.7f);
  EXPECT_EQ(rate.at(12), 3.02f);

  // Same values as at first, but order 3 where order 2 is due: the order field has to be checked
  // again and not just the numbers.
  lines[8] = coefficientLine(3, 3, "3.2", "-3.2", "3.02", "-3.02");
  file.openBytes(modelFileBytes(lines));
  EXPECT_EQ(reuse.read(file, mainField, rates, main, rate), modelfile::CoefficientRead::outOfStep);

  // The header and 39 coefficient lines remain, too few for either request.
  file.openBytes(original.substr(0, 40 * modelfile::modelLineStride));
  EXPECT_EQ(reuse.read(file, mainField, rates, main, rate), modelfile::CoefficientRead::outOfStep);

  // After two failed reads the original must give its own values again. The marker is put back so
  // that position 121 shows whether this read wrote past degree 10.
  file.openBytes(original);
  main.values.fill(7.0f);
  ASSERT_EQ(reuse.read(file, mainField, rates, main, rate), modelfile::CoefficientRead::ok);
  EXPECT_EQ(main.at(12), 3.2f);
  EXPECT_EQ(main.at(120), -10.1f);  // h(10,10)
  EXPECT_EQ(main.at(121), 7.0f);    // beyond N(N+2): untouched
  EXPECT_EQ(rate.at(80), -8.08f);   // the rate of h(8,8)
}

}  // namespace
}  // namespace corvane
