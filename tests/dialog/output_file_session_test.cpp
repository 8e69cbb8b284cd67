// The output file: created only under a new name, one empty line first,
// a report appended per point, kept across menu choices "2" and "1". A
// write that fails is a row of the fault table.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/session_fixtures.h"

namespace corvane::testing {
namespace {

const std::string rule = " " + std::string(72, '-') + "\r\n";

/// The file report of the axial dipole at latitude 0 on the reference
/// sphere (X = H = F = 30000 nT, the rest 0), each record whole with its
/// first character, the degree mark 0xA7.
std::string dipoleFileReport(const std::string& dateLine, const std::string& elevationUnits) {
  return "\r\n"
         " Model:             TESTDIP \r\n"
         " " +
         dateLine +
         "\r\n"
         " Elevation:         6371.20 " +
         elevationUnits +
         "\r\n"
         " Latitude:      .000\r\n"
         " Longitude:     .000\r\n" +
         rule +
         "        D          I           H        X        Y        Z        F\r\n"
         "      (deg)      (deg)        (nT)     (nT)     (nT)     (nT)     (nT)\r\n"
         "    0\xA7    .0'    0\xA7    .0'   30000    30000        0        0    30000\r\n"
         "\r\n"
         "       dD         dI          dH       dX       dY       dZ       dF\r\n"
         "    (min/yr)   (min/yr)     (nT/yr)  (nT/yr)  (nT/yr)  (nT/yr)  (nT/yr)\r\n"
         "       .0         .0          .0       .0       .0       .0       .0\r\n" +
         rule + "\r\n";
}

const std::string point1990 = "y\n1990.5\n2\nk6371.2\ny\n0\n0\ny\n";
const std::string point1991 = "y\n1991\n2\nk6371.2\ny\n0\n0\ny\n";

bool exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

TEST(OutputFileSession, HoldsOneEmptyLineThenEveryReport) {
  std::string directory = directoryWith({"dipole.dat"});
  ProgramRun run = runBinary(
      {}, "\ndipole.dat\ny\nout.txt\n" + point1990 + "2\n" + point1991 + "0\n", directory);
  EXPECT_NE(run.out.find("Save output to disk? (y/n): Enter filename to output to (20 chars max):"
                         "Date of interest in decimal years (y/n): "),
            std::string::npos);
  std::size_t saveLine = run.out.find("\r\nSave data to disk as: out.txt             \r\n");
  ASSERT_NE(saveLine, std::string::npos);
  EXPECT_NE(run.out.find("\r\nSave data to disk as: out.txt             \r\n", saveLine + 1),
            std::string::npos);
  EXPECT_EQ(run.out.find("Save output to disk?", run.out.find("Choice: ")), std::string::npos);
  EXPECT_EQ(readFile(directory + "/out.txt"), "\r\n" + dipoleFileReport("Date: 1990.500", "k") +
                                                  dipoleFileReport("Date: 1991.000", "k"));
  EXPECT_EQ(run.status, 0);
}

TEST(OutputFileSession, NamesThatCannotBeCreatedAreAskedAgain) {
  std::string directory = directoryWith({"dipole.dat"});
  writeFile(directory + "/old.txt", "keep me\r\n");
  // An existing file, then the model file's own name in other letters, then
  // a name longer than 20 characters, cut to its first 20.
  ProgramRun run = runBinary(
      {},
      "\ndipole.dat\nY\nold.txt\nDIPOLE.DAT\nnew-report-file-long-name.txt\n" + point1990 + "0\n",
      directory);
  const std::string prompt = "Enter filename to output to (20 chars max):";
  EXPECT_NE(run.out.find(prompt + "Error opening file: old.txt             error #:6415\r\n" +
                         prompt + "Error opening file: DIPOLE.DAT          error #:6413\r\n" +
                         prompt + "Date of interest"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Save data to disk as: new-report-file-long\r\n"), std::string::npos);
  EXPECT_EQ(readFile(directory + "/old.txt"), "keep me\r\n");
  EXPECT_EQ(readFile(directory + "/dipole.dat"), readFile(sourcePath("tests/fixtures/dipole.dat")));
  EXPECT_FALSE(exists(directory + "/DIPOLE.DAT"));
  EXPECT_EQ(readFile(directory + "/new-report-file-long"),
            "\r\n" + dipoleFileReport("Date: 1990.500", "k"));
  EXPECT_EQ(run.status, 0);
}

TEST(OutputFileSession, BlankNameTakesTheCommandLineArgument) {
  std::string directory = directoryWith({"dipole.dat"});
  ProgramRun run =
      runBinary({"from-argument.txt"}, "\ndipole.dat\ny\n\n" + point1990 + "0\n", directory);
  EXPECT_NE(run.out.find("Save data to disk as:                     \r\n"), std::string::npos);
  EXPECT_EQ(readFile(directory + "/from-argument.txt"),
            "\r\n" + dipoleFileReport("Date: 1990.500", "k"));
  EXPECT_EQ(run.status, 0);
}

// Menu "1" keeps the point: the summary follows the output file question at
// once and shows the new model file; a new output file closes the old one.
TEST(OutputFileSession, NewModelFileKeepsThePointAndTakesANewOutputFile) {
  std::string directory = directoryWith({"dipole.dat"});
  writeFile(directory + "/second.dat", readFile(sourcePath("tests/fixtures/dipole.dat")));
  ProgramRun run = runBinary(
      {}, "\ndipole.dat\ny\na.txt\n" + point1990 + "1\nsecond.dat\ny\nb.txt\ny\n0\n", directory);
  const std::string expected =
      "Choice: Enter name of model data file (20 chars max):"
      "Save output to disk? (y/n): Enter filename to output to (20 chars max):"
      "-------------------------------------------\r\n"
      "Data Entered:\r\n"
      "-------------\r\n"
      "Model data file: second.dat          \r\n"
      "Save data to disk as: b.txt               \r\n"
      " \r\n"
      "Geocentric coordinate system\r\n"
      " \r\n"
      "Date: 1990.500\r\n";
  EXPECT_NE(run.out.find(expected), std::string::npos) << run.out;
  const std::string report = dipoleFileReport("Date: 1990.500", "k");
  EXPECT_EQ(readFile(directory + "/a.txt"), "\r\n" + report);
  EXPECT_EQ(readFile(directory + "/b.txt"), "\r\n" + report);
  EXPECT_EQ(run.status, 0);
}

TEST(OutputFileSession, NamingTheStillOpenFileAgainAppendsToIt) {
  std::string directory = directoryWith({"dipole.dat"});
  ProgramRun run = runBinary(
      {}, "\ndipole.dat\ny\na.txt\n" + point1990 + "1\ndipole.dat\ny\nA.TXT\ny\n0\n", directory);
  const std::string report = dipoleFileReport("Date: 1990.500", "k");
  EXPECT_EQ(readFile(directory + "/a.txt"), "\r\n" + report + "\r\n" + report);
  EXPECT_FALSE(exists(directory + "/A.TXT"));
  EXPECT_NE(run.out.find("Save data to disk as: A.TXT               \r\n"), std::string::npos);
  EXPECT_EQ(run.status, 0);
}

TEST(OutputFileSession, DecliningAfterNewModelFileWritesNoMoreReports) {
  std::string directory = directoryWith({"dipole.dat"});
  ProgramRun run =
      runBinary({}, "\ndipole.dat\ny\na.txt\n" + point1990 + "1\ndipole.dat\nn\ny\n0\n", directory);
  EXPECT_NE(
      run.out.find("Save output to disk? (y/n): -------------------------------------------\r\n"
                   "Data Entered:\r\n-------------\r\n"
                   "Model data file: dipole.dat          \r\n"
                   "Do not save data to disk.\r\n"),
      std::string::npos);
  EXPECT_EQ(readFile(directory + "/a.txt"), "\r\n" + dipoleFileReport("Date: 1990.500", "k"));
  EXPECT_EQ(run.status, 0);
}

// Under a file-size limit of one 1024-byte block the first report fits and
// the second does not: the failed write is the run-time error report.
}  // namespace
}  // namespace corvane::testing
