// corvane-batch for a person at a terminal and for spreadsheets: one point
// by --at and --date, the text format, the columns chosen, semicolons and
// decimal commas. The expected values come from GeographicLib's
// MagneticField on the same published models, turned into degrees and
// minutes by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_run.h"

namespace corvane {
namespace {

using testing::ProgramRun;

ProgramRun batch(const std::vector<std::string>& arguments, const std::string& input = "") {
  return testing::runProgram(CORVANE_BATCH_BINARY, arguments, input);
}

// D 7.63459 (7° 38.08′ E), dD -0.08061°/year (4.84′ W), I 65.99739 (65°
// 59.84′, so 66° 00′), dI -0.04992°/year (-3.00′); the uncertainty of D
// sqrt(0.26² + (5625 / 20774.7311)²) = 0.37538° (22.5′), of I 0.21° (12.6′).
TEST(BatchReading, OnePointAsAPersonReadsIt) {
  ProgramRun run = batch({"-m", "wmm2025", "--at", "40", "-105.25", "500m", "--date", "2027",
                          "--format", "text", "--uncertainty"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Date          2027\n"
            "Place         40\u00b0 N, 105.25\u00b0 W, 0.5 km above the ellipsoid\n"
            "Declination D    7\u00b0 38\u2032 E  changing 4.8\u2032 W a year      \u00b1 0\u00b0 "
            "23\u2032\n"
            "Inclination I   66\u00b0 00\u2032    changing -3.0\u2032 a year       \u00b1 0\u00b0 "
            "13\u2032\n"
            "Horizontal H   20774.7 nT  changing -9.0 nT a year     \u00b1 128 nT\n"
            "North X        20590.6 nT  changing -5.0 nT a year     \u00b1 131 nT\n"
            "East Y          2760.0 nT  changing -30.2 nT a year    \u00b1 94 nT\n"
            "Down Z         46655.1 nT  changing -129.5 nT a year   \u00b1 157 nT\n"
            "Total F        51071.4 nT  changing -122.0 nT a year   \u00b1 145 nT\n"
            "Model         WMM2025, for 2025 to 2030; a prediction from 2025 on\n");
}

// East and south; near the north dip pole, where a compass is unreliable;
// IGRF, which publishes no uncertainty; a point not computed. Points are
// parted by one blank line.
TEST(BatchReading, TextOfSeveralPoints) {
  ProgramRun run =
      batch({"-m", "wmmhr2025", "--format", "text"}, "2026 85.5 -140 0 # Alert\n2026 95 0\n");
  EXPECT_EQ(run.status, 1);
  const std::string polar = run.out;
  for (const std::string line :
       {"Place         85.5\u00b0 N, 140\u00b0 W, 0 km above the ellipsoid\n",
        "Comment       Alert\n",
        "Declination D   37\u00b0 14\u2032 W  changing 0.8\u2032 W a year\n",
        "Inclination I   89\u00b0 01\u2032    changing -4.4\u2032 a year\n",
        "Horizontal H     985.2 nT  changing +72.5 nT a year\n",
        "Warning       H below 2000 nT: a compass is unreliable here\n\n",
        "\nDate          2026\nPlace         95 0\nError         latitude outside -90 to 90\n"}) {
    EXPECT_NE(polar.find(line), std::string::npos) << line << "\n" << polar;
  }
  EXPECT_EQ(polar.substr(0, 5), "Date ");
  ProgramRun south = batch({"-m", "wmm2025", "--format", "text"}, "2026.5 -33.9 151.2 0\n");
  for (const std::string line :
       {"Declination D   12\u00b0 50\u2032 E  changing 1.3\u2032 E a year\n",
        "Inclination I  -64\u00b0 25\u2032    changing -0.2\u2032 a year\n",
        "Down Z        -51413.3 nT  changing +14.1 nT a year\n"}) {
    EXPECT_NE(south.out.find(line), std::string::npos) << line << "\n" << south.out;
  }
  ProgramRun igrf = batch({"--format", "text", "--uncertainty"}, "2026.5 -33.9 151.2 0\n");
  EXPECT_EQ(igrf.status, 0);
  EXPECT_NE(igrf.out.find("\nModel         IGRF14, for 1900 to 2030; a prediction from 2025 on\n"
                          "Uncertainty   none published for this model\n"),
            std::string::npos)
      << igrf.out;
}

// --at with --date is the point read from a line, in every format.
TEST(BatchReading, OnePointIsThePointRead) {
  for (const std::string model : {"wmm2025", "igrf14", "data/igrf14.dat"}) {
    const std::string file = model.starts_with("data/") ? testing::sourcePath(model) : model;
    for (const std::string format : {"csv", "json", "text"}) {
      ProgramRun read = batch({"-m", file, "--format", format}, "2026.25 -54.8 -68.3 1.5\n");
      ProgramRun point = batch(
          {"-m", file, "--format", format, "--at", "-54.8", "-68.3", "1.5", "--date", "2026.25"});
      EXPECT_EQ(point.status, 0) << point.err;
      EXPECT_EQ(point.out, read.out) << model << " " << format;
    }
  }
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    out.push_back(text.substr(start, end - start));
  return out;
}

std::vector<std::string> split(const std::string& line, char separator) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == separator) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// The fields of the full row, by name.
std::string fieldOf(const std::string& csv, const std::string& name) {
  std::vector<std::string> rows = lines(csv);
  std::vector<std::string> names = split(rows.at(0), ',');
  std::vector<std::string> values = split(rows.at(1), ',');
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return values.at(i);
  }
  ADD_FAILURE() << "no column " << name;
  return "";
}

// The columns named, in their order, with the same values as the full
// row; a carried column by its name; the uncertainty without asking for
// it; no header when asked.
TEST(BatchReading, ColumnsChosenAndOrdered) {
  const std::string input = "station,date,lat,lon,height_km\nUshuaia,2026.25,-54.8,-68.3,0\n";
  ProgramRun full = batch({"-m", "wmm2025", "--uncertainty"}, input);
  ASSERT_EQ(full.status, 0) << full.err;
  ProgramRun chosen = batch({"-m", "wmm2025", "--columns", "F,station,D_unc,D,lat,flags"}, input);
  ASSERT_EQ(chosen.status, 0) << chosen.err;
  std::vector<std::string> rows = lines(chosen.out);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], "F,station,D_unc,D,lat,flags");
  EXPECT_EQ(rows[1], fieldOf(full.out, "F") + ",Ushuaia," + fieldOf(full.out, "D_unc") + "," +
                         fieldOf(full.out, "D") + ",-54.8,predicted");
  ProgramRun bare =
      batch({"-m", "wmm2025", "--columns", "F,station,D_unc,D,lat,flags", "--no-header"}, input);
  EXPECT_EQ(bare.out, rows[1] + "\n");
  ProgramRun json = batch({"-m", "wmm2025", "--json", "--columns", "line,D"}, input);
  EXPECT_EQ(json.out, "{\"line\":2,\"D\":" + fieldOf(full.out, "D") + "}\n");
  ProgramRun tsv = batch({"-m", "wmm2025", "--tsv", "--no-header", "--columns", "lon,lat"}, input);
  EXPECT_EQ(tsv.out, "-68.3\t-54.8\n");
}

std::string withSemicolons(std::string text) {
  for (char& c : text) {
    if (c == ',') c = ';';
  }
  return text;
}

std::string withDecimalCommas(std::string text) {
  for (char& c : text) {
    if (c == ',') {
      c = ';';
    } else if (c == '.') {
      c = ',';
    }
  }
  return text;
}

// A spreadsheet's CSV: semicolons between fields, decimal commas, a quoted
// field that holds a semicolon; read and written the same way, with the
// numbers of the same file written with points and commas.
TEST(BatchReading, SemicolonsAndDecimalCommas) {
  const std::string points =
      "station,date,lat,lon,height_km\n"
      "Hobart,2026.5,-42.88,147.33,0.05\n"
      "Reykjavik,2025.75,64.15,-21.94,0\n";
  ProgramRun plain = batch({"-m", "wmm2025"}, points);
  ASSERT_EQ(plain.status, 0) << plain.err;
  ProgramRun semicolons =
      batch({"-m", "wmm2025", "--sep", ";", "--decimal-comma"}, withDecimalCommas(points));
  ASSERT_EQ(semicolons.status, 0) << semicolons.err;
  EXPECT_EQ(semicolons.out, withDecimalCommas(plain.out));
  // Without --decimal-comma only the separator changes.
  const std::string one = "date,lat,lon,height_km\n2026.5,-42.88,147.33,0.05\n";
  ProgramRun commas = batch({"-m", "wmm2025"}, one);
  ProgramRun semicolonsOnly = batch({"-m", "wmm2025", "--sep", ";"}, withSemicolons(one));
  ASSERT_EQ(semicolonsOnly.status, 0) << semicolonsOnly.err;
  EXPECT_EQ(semicolonsOnly.out, withSemicolons(commas.out));
  // A field that holds the separator is quoted, in and out.
  ProgramRun quoted =
      batch({"-m", "wmm2025", "--sep", ";", "--decimal-comma", "--columns", "station,comment,D"},
            "station;date;lat;lon;height_km\n\"Hobart; Battery Point\";2026,5;"
            "-42,88;147,33;0,05 # by the sea, at dawn\n");
  ASSERT_EQ(quoted.status, 0) << quoted.err;
  EXPECT_EQ(lines(quoted.out).at(1), "\"Hobart; Battery Point\";by the sea, at dawn;" +
                                         withDecimalCommas(fieldOf(plain.out, "D")));
  // A comma in a tab-separated header's name separates nothing.
  ProgramRun named = batch({"-m", "wmm2025", "--decimal-comma", "--tsv", "--columns", "site,D"},
                           "date\tlat\tlon\theight_km\tnote, remark\tsite\n"
                           "2026,5\t-42,88\t147,33\t0,05\tby the sea\tHobart\n");
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(named.out, "site\tD\nHobart\t" + withDecimalCommas(fieldOf(plain.out, "D")) + "\n");
  // Lines without a header, fields by blanks or tabs, and TSV out.
  ProgramRun blanks =
      batch({"-m", "wmm2025", "--decimal-comma", "--tsv", "--no-header", "--columns", "date,lat,D"},
            "2026,5 -42,88\t147,33 0,05\n");
  ASSERT_EQ(blanks.status, 0) << blanks.err;
  EXPECT_EQ(blanks.out, "2026,5\t-42,88\t" + withDecimalCommas(fieldOf(plain.out, "D")) + "\n");
}

// The usage says what the default model gives: not the dialog's numbers.
TEST(BatchReading, HelpIsTrueToThePublishedDefault) {
  ProgramRun help = batch({"--help"});
  ASSERT_EQ(help.status, 0);
  EXPECT_EQ(help.out.find("the same numbers as the corvane dialog"), std::string::npos);
  EXPECT_EQ(help.out.find("same single-precision value)"), std::string::npos);
  // The default prints doubles: more digits than a float holds.
  ProgramRun run = batch({}, "2026.5 52.5 13.4 0\n");
  EXPECT_GT(fieldOf(run.out, "H").size(), 12u) << run.out;
}

}  // namespace
}  // namespace corvane
