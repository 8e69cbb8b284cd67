// corvane-model on published files: --list and --check describe them (name,
// degrees of field and change, epochs, years, the line of a problem), and
// the converter refuses a model above degree 14, pointing to the programs
// that read the published file itself.

#include <gtest/gtest.h>

#include <string>

#include "support/tool_run.h"

namespace corvane::testing {
namespace {

TEST(ModelToolPublished, ListDescribesEachPublishedFile) {
  struct Case {
    const char* file;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"data/published/WMMHR2025.COF",
       {"published COF coefficient file, 1 model", "\nname      WMMHR2025\n",
        "\ndegrees   field 133, change 15 (the file states 133)\n", "\nepochs    2025.00\n",
        "\nyears     2025.00 to 2030.00,", "\naltitudes -1.0 to 850.0 km\n"}},
      {"data/published/IGRF14.shc",
       {"published SHC spherical-harmonic table, 1 model", "\nname      IGRF14\n",
        "\ndegrees   field 13, change 13 (the file states 13)\n",
        "\nepochs    1900.00 1905.00 1910.00", "2020.00 2025.00 2030.00\n",
        "\nyears     1900.00 to 2030.00,", "\naltitudes -1.0 to 600.0 km\n"}},
  };
  for (const Case& c : cases) {
    std::string path = sourcePath(c.file);
    ProgramRun list = runModelTool({"--list", path});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out.rfind(path + ": ", 0), 0u) << list.out;
    for (const std::string& line : c.lines)
      EXPECT_NE(list.out.find(line), std::string::npos) << line;
    ProgramRun check = runModelTool({"--check", path});
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_NE(check.out.find("no problems"), std::string::npos) << check.out;
  }
}

TEST(ModelToolPublished, CheckAndListNameTheLineOfAProblem) {
  std::string directory = makeTempDirectory();
  std::string file = directory + "/cut.shc";
  writeFile(file, "# CUT\n1 1 2\n2020.0 2025.0\n1 0 -29404.8 -29350.0\n1 1 -1450.9\n");
  ProgramRun check = runModelTool({"--check", file});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out,
            file + ":5: degree 1 order 1 has 1 values for 2 epochs: the row is cut short\n" + file +
                ": published file, 1 problem (the reading stops at the first)\n");
  ProgramRun list = runModelTool({"--list", file});
  EXPECT_EQ(list.status, 1);
  EXPECT_EQ(list.err, "corvane-model: " + file +
                          ":5: degree 1 order 1 has 1 values for 2 epochs: the row is cut short\n");
}

TEST(ModelToolPublished, ListShowsEveryDigitOfAnEpoch) {
  std::string file = makeTempDirectory() + "/far.cof";
  writeFile(file, "1e40 FAR 01/01/2025\n1 0 -29000 0 0 0\n1 1 -1500 4600 0 0\n9999\n9999\n");
  ProgramRun list = runModelTool({"--list", file});
  EXPECT_EQ(list.status, 0) << list.err;
  // "%.2f" % 1e40, as Python prints it.
  EXPECT_NE(list.out.find("\nepochs    10000000000000000303786028427003666890752.00\n"),
            std::string::npos)
      << list.out;
}

TEST(ModelToolPublished, ConverterRefusesAModelAboveDegree14) {
  std::string directory = makeTempDirectory();
  std::string input = sourcePath("data/published/WMMHR2025.COF");
  ProgramRun run = runModelTool({input, directory + "/wmmhr.dat"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "corvane-model: " + input +
                         ": degree 133 is above 14, the highest a model data file holds; "
                         "corvane-batch and corvane-map read the published file directly (-m " +
                         input + ")\n");
  EXPECT_NE(runModelTool({sourcePath("data/published/WMM2025.COF"), directory + "/wmm.dat"}).status,
            2);
}

}  // namespace
}  // namespace corvane::testing
