/*
 * Scans small model files built in memory and checks the catalogue rows, the file-wide ranges and
 * the scan result that come out. The tests go through scan(), which fills a catalogue they own;
 * they then read its rows, numbered from 1, or hand catalogue and result together to
 * checkCatalogue(). The two must come from the same scan, since the check judges them as one.
 */
#include "modelfile/catalogue.h"

#include <gtest/gtest.h>

#include "support/model_lines.h"
#include "text/error_numbers.h"

namespace corvane {
namespace {

using testing::coefficientLine;
using testing::headerLine;
using testing::line80;
using testing::modelFileBytes;

// The file lives for this call alone, so what the tests read afterwards from the result and the
// catalogue must not depend on its bytes.
modelfile::ScanResult scan(const std::vector<std::string>& lines,
                           modelfile::ModelCatalogue& catalogue) {
  modelfile::ModelFile file;
  file.openBytes(modelFileBytes(lines));
  return scanModelFile(file, catalogue);
}

TEST(CatalogueScan, ReadsHeaderFieldsWithImpliedDecimals) {
  modelfile::ModelCatalogue catalogue;
  // A number without a decimal point gets its decimals from the field: two for years, so 194500 is
  // 1945.00, and one for altitudes, so -10 is -1.0 and 6000 is 600.0. A written point, as in
  // 1945.00, is taken as it stands.
  modelfile::ScanResult result =
      scan({headerLine("DGRF1945", "194500", "10", "0", "1945.00", "194500", "-10", "6000", " 7"),
            coefficientLine(0, 1, "-30594.0", "0.0")},
           catalogue);
  ASSERT_TRUE(result.ok);
  ASSERT_EQ(catalogue.modelCount, 1);
  const modelfile::ModelEntry& row = catalogue.row(1);
  EXPECT_EQ(row.name, "DGRF1945");
  EXPECT_EQ(row.epoch, 1945.0f);
  EXPECT_EQ(row.mainDegree, 10);
  EXPECT_EQ(row.secularDegree, 0);
  EXPECT_EQ(row.reservedField, 7);
  EXPECT_EQ(row.firstYear, 1945.0f);
  EXPECT_EQ(row.lastYear, 1945.0f);
  EXPECT_EQ(row.minAltitude, -1.0f);
  EXPECT_EQ(row.maxAltitude, 600.0f);
  EXPECT_EQ(row.headerLine, 1);
}

TEST(CatalogueScan, BlankLineIsAHeaderAndColumnFourIsNotLookedAt) {
  modelfile::ModelCatalogue catalogue;
  std::string withColumnFour =
      headerLine("SECOND", "1990.0", "1", "1", "1990.0", "1995.0", "0.0", "1000.0");
  // Index 3 is column four; the line still counts as a header because its first three columns are
  // blank. The third line below starts with a digit and is passed over.
  withColumnFour[3] = 'X';
  modelfile::ScanResult result = scan({line80(""), withColumnFour, "1 0 not a header"}, catalogue);
  ASSERT_TRUE(result.ok);
  ASSERT_EQ(catalogue.modelCount, 2);
  EXPECT_EQ(catalogue.row(1).name, "        ");
  EXPECT_EQ(catalogue.row(1).lastYear, 0.0f);
  EXPECT_EQ(catalogue.row(2).name, "SECOND  ");
  EXPECT_EQ(catalogue.row(2).headerLine, 2);
  // The blank header's zeros take part in the file-wide values.
  EXPECT_EQ(catalogue.earliestYear, 0.0f);
  EXPECT_EQ(catalogue.latestYear, 1995.0f);
}

TEST(CatalogueScan, FileWideRangesSpanEveryModel) {
  modelfile::ModelCatalogue catalogue;
  scan({headerLine("A", "1945.0", "1", "0", "1945.00", "1945.00", "-1.0", "600.0"),
        coefficientLine(0, 1, "1.0", ""), coefficientLine(1, 1, "1.0", "1.0"),
        headerLine("B", "1990.0", "1", "1", "1990.00", "1995.00", "0.0", "1000.0")},
       catalogue);
  EXPECT_EQ(catalogue.modelCount, 2);
  EXPECT_EQ(catalogue.earliestYear, 1945.0f);
  EXPECT_EQ(catalogue.latestYear, 1995.0f);
  EXPECT_EQ(catalogue.lowestAltitude, -1.0f);
  EXPECT_EQ(catalogue.highestAltitude, 1000.0f);
  // Header positions count every line: one header and two coefficient lines come before this one.
  EXPECT_EQ(catalogue.row(2).headerLine, 4);
}

TEST(CatalogueScan, CoefficientLineWithBlankOrderAndOneDigitDegreeIsTakenForAHeader) {
  modelfile::ModelCatalogue catalogue;
  // The order fills columns one and two and the degree three and four, so a blank order with
  // degree 1 leaves the first three columns blank, which is what marks a header.
  scan({headerLine("A", "1990.0", "1", "0", "1990.0", "1995.0", "0", "0"), line80("   1 -29556.8")},
       catalogue);
  EXPECT_EQ(catalogue.modelCount, 2);
}

TEST(CatalogueScan, SecondScanResetsEveryRow) {
  modelfile::ModelCatalogue catalogue;
  scan({headerLine("A", "1990.0", "1", "0", "1990.0", "1995.0", "0", "0"),
        headerLine("B", "1995.0", "1", "0", "1995.0", "1995.0", "0", "0")},
       catalogue);
  ASSERT_EQ(catalogue.modelCount, 2);
  scan({headerLine("C", "2000.0", "2", "2", "2000.0", "2005.0", "0", "0")}, catalogue);
  EXPECT_EQ(catalogue.modelCount, 1);
  EXPECT_EQ(catalogue.row(1).name, "C       ");
  // Row 2 lies past modelCount but can still be read, and must be blank again rather than show
  // model B.
  EXPECT_EQ(catalogue.row(2).name, "        ");
  EXPECT_EQ(catalogue.row(2).epoch, 0.0f);
  EXPECT_EQ(catalogue.row(2).headerLine, 0);
}

TEST(CatalogueScan, MalformedHeaderFieldIsReportedWithItsLine) {
  modelfile::ModelCatalogue catalogue;
  modelfile::ScanResult result =
      scan({headerLine("A", "1990.0", "1", "0", "1990.0", "1995.0", "0", "0"),
            headerLine("B", "1990.0", "x", "0", "1990.0", "1995.0", "0", "0")},
           catalogue);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.badLine, 2);
  EXPECT_STREQ(result.badField, "main degree");
}

TEST(CatalogueCheck, RefusesTooManyModelsThenNoModelThenBadDegrees) {
  std::vector<std::string> many;
  // 21 good headers and a bad one make 22, while the rows stop at 20; headerCount is what still
  // tells that there were too many.
  for (int i = 0; i < 21; ++i)
    many.push_back(headerLine("M", "1990.0", "1", "0", "1990.0", "1995.0", "0", "0"));
  many.push_back(headerLine("BAD", "1990.0", "x", "0", "1990.0", "1995.0", "0", "0"));
  modelfile::ModelCatalogue catalogue;
  modelfile::ScanResult result = scan(many, catalogue);
  EXPECT_TRUE(result.ok);  // header lines past the 20th are counted, not parsed
  EXPECT_EQ(result.headerCount, 22);
  EXPECT_EQ(catalogue.modelCount, 20);
  EXPECT_EQ(checkCatalogue(catalogue, result), text::errorTooManyModels);

  result = scan({"1 0 coefficients only"}, catalogue);
  EXPECT_EQ(checkCatalogue(catalogue, result), text::errorNoModel);

  // Both degrees may run from 0 to 14, and each case breaks one limit of one of them. The bad
  // header is the second, so a check of the first row alone would miss it.
  for (const char* degrees : {"15 0", "-1 0", "1 15", "1 -1"}) {
    std::string main(degrees, 0, std::string(degrees).find(' '));
    std::string secular(std::string(degrees).substr(main.size() + 1));
    result = scan({headerLine("A", "1990.0", "1", "0", "1990.0", "1995.0", "0", "0"),
                   headerLine("B", "1990.0", main, secular, "1990.0", "1995.0", "0", "0")},
                  catalogue);
    EXPECT_EQ(checkCatalogue(catalogue, result), text::errorDegree) << degrees;
  }
  result = scan({headerLine("A", "1990.0", "14", "14", "1990.0", "1995.0", "0", "0")}, catalogue);
  EXPECT_EQ(checkCatalogue(catalogue, result), 0);
}

}  // namespace
}  // namespace corvane
