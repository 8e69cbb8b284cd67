// The engine on model files cut short or damaged: a file cut anywhere is
// refused, or gives the values of the whole file for every point it
// computes; a model data file is read only when its lines are whole, and
// the model info says where each model's prediction starts.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/model.h"
#include "support/model_lines.h"
#include "support/program_run.h"

namespace corvane::engine {
namespace {

Point pointAt(double date, double latitude, double longitude, double height) {
  return Point::of(date, field::CoordinateSystem::geodetic, latitude, longitude, height);
}

// The fourteen values, NaN where there is none.
std::vector<double> valuesOf(const Evaluation& e) {
  // A missing quantity still takes its place as NaN, so that index i means the same quantity in
  // each vector; leaving it out would shift those after it and compare unlike values.
  std::vector<double> values;
  for (std::size_t q = 0; q < quantityCount; ++q)
    values.push_back(e.value(static_cast<Quantity>(q)).value_or(NAN));
  return values;
}

// NaN is unequal even to itself, so two missing values are matched by a test of their own, while a
// value missing on one side only is a difference. The loop goes by the length of a, so b must be
// at least as long.
bool sameValues(const std::vector<double>& a, const std::vector<double>& b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
  return true;
}

TEST(EngineCutFile, EveryCutIsRefusedOrGivesTheWholeFilesValues) {
  struct Case {
    const char* file;
    std::vector<Point> points;
  };
  // The points lie in different stretches of their file: 2012 and 2019.5 fall on either side of
  // the 2015 epoch of tiny.shc. A cut that loses the later part may still compute the earlier
  // point, and then has to give the right values.
  const Case cases[] = {
      {"tests/fixtures/tiny.cof", {pointAt(2026.5, 40, -105, 0), pointAt(2029, -60, 140, 300)}},
      {"tests/fixtures/tiny.shc", {pointAt(2012, 45, -70, 0), pointAt(2019.5, -30, 60, 10)}},
      {"tests/fixtures/several.dat",
       {pointAt(1942, 45, -70, 0), pointAt(1947.5, -80, 10, 2), pointAt(1957, 10, 170, 5)}},
      {"data/wmm2025.dat", {pointAt(2026.5, 60, 60, 0), pointAt(2029.9, -89, -179, 20)}},
  };
  for (const Case& c : cases) {
    const std::string whole = testing::readFile(testing::sourcePath(c.file));
    base::Result<Model> full = Model::fromBytes(whole);
    ASSERT_TRUE(full.ok()) << c.file << ": " << full.error().message;
    std::vector<std::vector<double>> expected;
    for (const Point& point : c.points) {
      Evaluation e = full->evaluate(point);
      // A point refused by the whole file would leave nothing to hold the cuts to.
      ASSERT_EQ(e.status, PointStatus::computed) << c.file;
      expected.push_back(valuesOf(e));
    }
    // From the empty file up to one byte short of the whole, since the whole is the reference
    // itself.
    for (std::size_t length = 0; length < whole.size(); ++length) {
      SCOPED_TRACE(std::string(c.file) + " cut after " + std::to_string(length) + " bytes");
      base::Result<Model> cut = Model::fromBytes(whole.substr(0, length));
      if (!cut) continue;
      for (std::size_t i = 0; i < c.points.size(); ++i) {
        Evaluation e = cut->evaluate(c.points[i]);
        // A cut that still loads may refuse a point; what it may not do is compute it with other
        // values.
        if (e.status == PointStatus::computed) {
          EXPECT_TRUE(sameValues(valuesOf(e), expected[i]));
        }
      }
    }
  }
}

TEST(EngineCutFile, AModelDataFileIsReadOnlyWithWholeLines) {
  const std::string whole = testing::readFile(testing::sourcePath("tests/fixtures/dipole.dat"));
  // Three lines of 80 characters, each with CR LF, make 246 bytes. The offsets below rest on this:
  // the lines start at 0, 82 and 164, the last text ends at 244 and its CR at 245.
  ASSERT_EQ(whole.size(), 3u * 82);
  const std::string header = whole.substr(0, 82), line2 = whole.substr(82, 82),
                    line3 = whole.substr(164, 82);
  const struct {
    const char* what;
    std::string bytes;
    const char* refusal;  // "" when the file is read
  } cases[] = {
      {"whole", whole, ""},
      {"the last line without CR LF", whole.substr(0, 244), ""},
      {"the last line without LF", whole.substr(0, 245), ""},
      {"empty", "", "the file is empty"},
      {"the first line of 40 characters", header.substr(0, 40) + "\r\n" + line2 + line3,
       "line 1: the line is 40 characters long where a model data file's lines are 80: neither a "
       "model data file nor a published COF or SHC file"},
      {"the second line of 60 characters and LF", header + line2.substr(0, 60) + "\n" + line3,
       "line 2: the line is 60 characters long where a model data file's lines are 80: the lines "
       "after it would be read out of place"},
      {"LF alone after the first line", whole.substr(0, 80) + "\n" + line2 + line3,
       "line 1: no CR LF after its 80 characters"},
      {"a blank in place of LF", header + line2.substr(0, 81) + " " + line3,
       "line 2: no CR LF after its 80 characters"},
      {"the last line ended by two blanks", whole.substr(0, 244) + "  ",
       "line 3: no CR LF after its 80 characters"},
      {"cut within the last line", whole.substr(0, 164 + 30),
       "line 3: the file ends inside this line, after 30 of its 80 characters: it is cut short"},
      {"cut after the first character of a line", whole.substr(0, 165),
       "line 3: the file ends inside this line, after 1 of its 80 characters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    base::Result<Model> model = Model::fromBytes(c.bytes);
    if (*c.refusal == '\0') {
      ASSERT_TRUE(model.ok()) << model.error().message;
      EXPECT_EQ(model->kind(), ModelKind::fixedFormat);
      EXPECT_EQ(model->models()[0].name, "TESTDIP");
      continue;
    }
    ASSERT_FALSE(model.ok());
    // A search backwards from position 0 can match only at the start, so the refusal is a prefix
    // and the message may go on after it.
    EXPECT_EQ(model.error().message.rfind(c.refusal, 0), 0u) << model.error().message;
  }
}

TEST(EngineCutFile, ModelInfoGivesTheEpochsAndWhereThePredictionStarts) {
  // Throws where the tests assert, because a fatal gtest assertion needs a function that returns
  // void and this one returns the model.
  auto opened = [](const std::string& relative) {
    base::Result<Model> model = Model::open(testing::sourcePath(relative));
    if (!model) throw std::runtime_error(relative + ": " + model.error().message);
    return std::move(*model);
  };
  // IGRF-14: main fields every five years from 1900 to 2025, and the
  // predicted one of 2030.
  std::vector<double> igrfEpochs;
  for (int year = 1900; year <= 2030; year += 5) igrfEpochs.push_back(year);
  // The row counts from 0, as the list of models does, while a point's model number counts from 1:
  // row 15 is model 16. The prediction can start later than a row's only epoch, as in row 0 of
  // igrf14.dat with 1945 and 1950.
  const struct {
    const char* file;
    std::size_t row;
    std::vector<double> epochs;
    double predictedFrom;
  } cases[] = {
      {"data/published/IGRF14.shc", 0, igrfEpochs, 2025},
      {"data/published/WMM2025.COF", 0, {2025}, 2025},
      {"data/published/WMMHR2025.COF", 0, {2025}, 2025},
      {"data/igrf14.dat", 0, {1945}, 1950},
      {"data/igrf14.dat", 15, {2020}, 2025},
      {"data/igrf14.dat", 16, {2025}, 2025},
      {"tests/fixtures/several.dat", 0, {1940}, 1940},
      // Its last interval, 2015 to 2020, is the prediction.
      {"tests/fixtures/tiny.shc", 0, {2010, 2015, 2020}, 2015},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " model " + std::to_string(c.row + 1));
    Model model = opened(c.file);
    const ModelInfo& info = model.models().at(c.row);
    EXPECT_EQ(info.epochs, c.epochs);
    EXPECT_EQ(info.epoch, c.epochs.front());
    EXPECT_EQ(info.predictedFrom, c.predictedFrom);
    // A point just after it is predicted, one at it is not.
    const auto number = static_cast<std::int32_t>(c.row + 1);
    // These years and quarters of a year are exact in float and in double, so rounding cannot move
    // the date at the boundary past it.
    for (double date : {c.predictedFrom, c.predictedFrom + 0.25}) {
      // A model whose last year is where its prediction starts has no later date to compute.
      if (date > info.lastYear) continue;
      Point point = pointAt(date, 40, -105, 0);
      // Without the number the file would choose a model by date, and at a boundary year that may
      // be another row.
      point.model = number;
      Evaluation e = model.evaluate(point);
      ASSERT_EQ(e.status, PointStatus::computed) << date;
      EXPECT_EQ(e.predicted, date > info.predictedFrom) << date;
    }
  }
  // Interpolated over years of its own: nothing predicted up to its last.
  std::vector<std::string> lines = testing::modelLines(
      1, testing::headerLine("SPAN", "1940.00", "1", "0", "1940.00", "1944.00", "-1.0", "600.0"));
  // Both models go into one file, so that SPAN has a model after it and still keeps the end of its
  // own years, 1944, and not 1945 where NEXT begins.
  for (const std::string& line : testing::modelLines(
           1,
           testing::headerLine("NEXT", "1945.00", "1", "0", "1945.00", "1945.00", "-1.0", "600.0")))
    lines.push_back(line);
  base::Result<Model> span = Model::fromBytes(testing::modelFileBytes(lines));
  ASSERT_TRUE(span.ok()) << span.error().message;
  EXPECT_EQ(span->models()[0].predictedFrom, 1944);
  // NEXT is the last model and its header ends in 1945, yet its prediction starts five years after
  // its epoch.
  EXPECT_EQ(span->models()[1].predictedFrom, 1950);
  // One epoch: nothing is predicted, and the table covers only it.
  base::Result<Model> single =
      Model::fromBytes("# ONE\n1 1 1\n2020.0\n1 0 -29000\n1 1 -1500\n1 -1 4600\n");
  ASSERT_TRUE(single.ok()) << single.error().message;
  EXPECT_EQ(single->models()[0].epochs, std::vector<double>{2020});
  EXPECT_EQ(single->models()[0].predictedFrom, 2020);
  // Two epochs: interpolated between them, predicted only after the last.
  base::Result<Model> pair = Model::fromBytes(
      "# TWO\n1 1 2\n2015.0 2020.0\n1 0 -29000 -29010\n1 1 -1500 -1490\n1 -1 4600 4590\n");
  ASSERT_TRUE(pair.ok()) << pair.error().message;
  EXPECT_EQ(pair->models()[0].predictedFrom, 2020);
}

}  // namespace
}  // namespace corvane::engine
