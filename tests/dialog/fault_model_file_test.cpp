// Model data files that are odd, damaged or not model files at all: each
// ends in its documented way. Some are refused after the scan with their
// code and the name is asked again; some are read and give the report, the
// stop, or the out-of-range block; a header line that cannot be read ends
// the run. (An empty file, more than 20 models, no model and a main degree
// of 15 are in the opening session tests.)

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialog/dialog_transcript.h"
#include "modelfile/line_layout.h"
#include "support/model_lines.h"
#include "support/session_fixtures.h"

namespace corvane::testing {
namespace {

const std::string namePrompt = "Enter name of model data file (20 chars max):";

std::string tail(const std::string& text) {
  return text.substr(text.size() > 300 ? text.size() - 300 : 0);
}

std::string dipoleBytes() { return readFile(sourcePath("tests/fixtures/dipole.dat")); }

/// Bytes from a fixed pseudo-random sequence, NUL and 0xFF among them, with
/// no line of the file beginning with a blank, so that none is a header.
std::string garbage(std::size_t size, std::size_t lineOffset) {
  std::string bytes(size, '\0');
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < size; ++i) {
    state = state * 1103515245u + 12345u;
    bytes[i] = static_cast<char>(state >> 24);
    if ((lineOffset + i) % 82 == 0 && bytes[i] == ' ') bytes[i] = '\xFF';
  }
  return bytes;
}

struct RefusedCase {
  const char* name;
  std::string bytes;
  const char* code;  // nullptr: the file is taken
};

// Each file is named first; a refused one is followed by the error line and
// the prompt again, answered with dipole.dat.
TEST(FaultModelFile, RefusedOrTakenAtTheOpening) {
  std::string cycle;
  for (int i = 0; i < 4096; ++i) cycle += static_cast<char>(i % 256);
  std::vector<std::string> twenty;
  for (int i = 0; i < 20; ++i)
    twenty.push_back(headerLine("M", "1990.0", "0", "0", "1990.0", "1995.0", "0", "0"));
  const RefusedCase cases[] = {
      {"one-letter.dat", "x", "6421"},
      {"one-lf.dat", "\n", "6421"},
      // One blank, padded to a line of blanks: a header of a model with a
      // blank name and every number 0.
      {"one-blank.dat", " ", nullptr},
      {"secular15.dat",
       modelFileBytes({headerLine("DEEP", "1990.0", "1", "15", "1990.0", "1995.0", "0", "0")}),
       "6422"},
      {"negative.dat",
       modelFileBytes({headerLine("NEG", "1990.0", "-1", "0", "1990.0", "1995.0", "0", "0")}),
       "6422"},
      {"byte-cycle.dat", cycle, "6421"},
      {"twenty.dat", modelFileBytes(twenty), nullptr},  // as many models as a file holds
      {"garbage.dat", garbage(5000, 0), "6421"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string directory = directoryWith({"dipole.dat"});
    writeFile(directory + "/" + c.name, c.bytes);
    ProgramRun run = runBinary({}, std::string("\n") + c.name + "\ndipole.dat\n", directory);
    std::string after = c.code ? "Error opening file: " + name20(c.name) + "error #:" + c.code +
                                     "\r\n \r\n" + namePrompt + "Save output to disk? (y/n): "
                               : "Save output to disk? (y/n): Date of interest";
    EXPECT_NE(run.out.find(namePrompt + after), std::string::npos) << tail(run.out);
    EXPECT_EQ(run.status, 1);  // the input ends at the next question
  }
}

TEST(FaultModelFile, GarbageInAHeaderLineEndsTheRun) {
  std::string bytes = "   " + garbage(500, 3);
  bytes[modelfile::headerField::epoch.first - 1] = 'x';
  std::string directory = makeTempDirectory();
  writeFile(directory + "/garbage.dat", bytes);
  ProgramRun run = runBinary({}, "\ngarbage.dat\nn\n", directory);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("\r\nrun-time error ", 0), 0u) << run.err;
  EXPECT_TRUE(endsWith(run.out, namePrompt)) << tail(run.out);
}

// One point with the file's first model, geocentric on the reference
// sphere at latitude 0, longitude 0: for the dipole fixture X = H = F =
// 30000 nT and the rest 0.
const std::string point1990 = "n\ny\n1990.5\n2\nk6371.2\ny\n0\n0\ny\n0\n";
const std::string stop = "Is this correct? (y/n):  \r\nStop - Program terminated.\r\n";
const std::string dipoleValues =
    "   0\xF8    .0'    0\xF8    .0'   30000    30000        0        0    30000\r\n";

struct ComputedCase {
  const char* name;
  std::string bytes;
  bool computed;  // the report is shown; else the stop
};

std::string withoutLastLine(const std::string& bytes) {
  return bytes.substr(0, 2 * modelfile::modelLineStride);
}

TEST(FaultModelFile, ReadForAPoint) {
  const std::string dipole = dipoleBytes();
  std::string lfOnly;
  for (char c : dipole)
    if (c != '\r') lfOnly += c;
  const std::string header = dipole.substr(0, modelfile::modelLineStride);
  const std::string firstCoefficient =
      dipole.substr(modelfile::modelLineStride, modelfile::modelLineStride);
  const std::string secondCoefficient =
      dipole.substr(2 * modelfile::modelLineStride, modelfile::modelLineStride);
  // The end of the last value's columns.
  const size_t valuesEnd =
      modelfile::coefficientField::hRate.first - 1 + modelfile::coefficientField::hRate.width;
  const ComputedCase cases[] = {
      // Lines of 81 bytes are read out of step: line 2 starts one byte into
      // the first coefficient line, whose degree field then holds "1-".
      {"lf-only.dat", lfOnly, false},
      // The last line without its blanks and its line end is padded.
      {"short-last.dat", withoutLastLine(dipole) + secondCoefficient.substr(0, valuesEnd), true},
      // Only its order is left: the degree is blank, 0, not 1.
      {"cut-last.dat", withoutLastLine(dipole) + " 1", false},
      {"missing-last.dat", withoutLastLine(dipole), false},
      {"out-of-order.dat", header + secondCoefficient + firstCoefficient, false},
      {"swapped.dat",
       header +
           modelFileBytes({line80(
               " 1 0" + firstCoefficient.substr(modelfile::coefficientField::g.first - 1))}) +
           secondCoefficient,
       false},
      // Binary bytes after the last model are never read as coefficients.
      {"garbage-after.dat", dipole + garbage(2000, 0), true},
  };
  for (const ComputedCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string directory = makeTempDirectory();
    writeFile(directory + "/" + c.name, c.bytes);
    ProgramRun run = runBinary({}, std::string("\n") + c.name + "\n" + point1990, directory);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, c.computed ? 0 : 2);
    if (c.computed) {
      EXPECT_NE(run.out.find("Is this correct? (y/n):  \r\nModel:             TESTDIP \r\n"),
                std::string::npos)
          << tail(run.out);
      EXPECT_NE(run.out.find(dipoleValues), std::string::npos) << tail(run.out);
    } else {
      EXPECT_TRUE(endsWith(run.out, stop)) << tail(run.out);
    }
  }
}

// The last row has no rates, so there is no next model to interpolate
// towards: the date is refused with the out-of-range block and the date
// dialog asks again; a date of the first model is then computed.
TEST(FaultModelFile, ModelWithoutRatesAsTheLastRowRefusesTheDate) {
  std::string directory = makeTempDirectory();
  writeFile(directory + "/last.dat",
            modelFileBytes(
                {headerLine("RATES", "1945.00", "1", "1", "1945.00", "1950.00", "-1.0", "600.0"),
                 coefficientLine(0, 1, "-30000.0", "0.0", "0.0", "0.0"),
                 coefficientLine(1, 1, "0.0", "0.0", "0.0", "0.0"),
                 headerLine("NORATES", "1950.00", "1", "0", "1950.00", "1955.00", "-1.0", "600.0"),
                 coefficientLine(0, 1, "-30000.0", "0.0"), coefficientLine(1, 1, "0.0", "0.0")}));
  ProgramRun run = runBinary({},
                             "\nlast.dat\nn\n"
                             "y\n1952\n2\nk6371.2\ny\n0\n0\ny\n"
                             "y\n1947\n2\nk6371.2\ny\n0\n0\ny\n0\n",
                             directory);
  const std::string block(29, '-');
  EXPECT_NE(run.out.find("Is this correct? (y/n):  \r\n" + block +
                         "\r\nDate out of range, try again.\r\n" + block +
                         "\r\n \r\nDate of interest in decimal years (y/n): "),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Model:             RATES   \r\nDate: 1947.000\r\n"), std::string::npos);
  EXPECT_NE(run.out.find(dipoleValues), std::string::npos);
  EXPECT_EQ(run.out.find("NORATES \r\nDate"), std::string::npos);
  EXPECT_EQ(run.status, 0);
}

}  // namespace
}  // namespace corvane::testing
