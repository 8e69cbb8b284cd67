// corvane-batch on input as users write it: headers that name the columns,
// first lines that are neither header nor point, comments and carried
// columns, several files, the option forms, and a program that writes one
// line and waits for its row. Expected values come from the same points
// typed in the plain form (DATE LAT LON HEIGHT with a unit), which other
// tests hold to the dialog.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace corvane::testing {
namespace {

using Row = std::map<std::string, std::string>;

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(text);
  while (std::getline(in, field, separator)) fields.push_back(field);
  if (!text.empty() && text.back() == separator) fields.emplace_back();
  return fields;
}

/// The rows of TSV output, by the names of its header line.
std::vector<Row> tsvRows(const std::string& out) {
  std::vector<std::string> lines = split(out, '\n');
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::vector<Row> rows;
  if (lines.empty()) return rows;
  std::vector<std::string> names = split(lines[0], '\t');
  for (size_t k = 1; k < lines.size(); ++k) {
    std::vector<std::string> fields = split(lines[k], '\t');
    EXPECT_EQ(fields.size(), names.size()) << lines[k];
    Row row;
    for (size_t c = 0; c < fields.size() && c < names.size(); ++c) row[names[c]] = fields[c];
    rows.push_back(row);
  }
  return rows;
}

std::string headerOf(const std::string& out) { return out.substr(0, out.find('\n')); }

const char* const computed[] = {"date", "lat", "lon", "height_km", "model", "D",    "I",
                                "H",    "X",   "Y",   "Z",         "F",     "dD",   "dI",
                                "dH",   "dX",  "dY",  "dZ",        "dF",    "flags"};

void expectSamePoint(const Row& row, const Row& plain, const std::string& where) {
  for (const char* name : computed) {
    EXPECT_EQ(row.at(name), plain.at(name)) << where << ": " << name;
  }
}

struct HeaderRun {
  std::string input;
  std::string plain;  // the same point, typed DATE LAT LON HEIGHT
  Row carried;        // the columns carried, and their values
  std::vector<std::string> options = {};
};

TEST(BatchInputRun, HeadersNameTheColumns) {
  const HeaderRun runs[] = {
      // Metres by the header's unit: 408 m, not 408 km.
      {"date,lat,lon,elev_m\n2026.5,47.37,8.54,408\n", "2026.5 47.37 8.54 408m", {}},
      {"station,lon,lat,Year,alt[ft]\nA1,8.54,47.37,2026.5,1000\n",
       "2026.5 47.37 8.54 1000ft",
       {{"station", "A1"}}},
      {"ID\tlatitude\tlongitude\ttime\theight (m)\tsite\n"
       "7\t-33.9\t151.2\t2026-07-01T12:00Z\t50\tSydney Observatory\n",
       "2026-07-01T12:00Z -33.9 151.2 50m",
       {{"ID", "7"}, {"site", "Sydney Observatory"}}},
      {"date lat lon\n2026 40 -105\n", "2026 40 -105 0km", {}},
      {"\xEF\xBB\xBF"
       "date,lat,lon,h_km\n2026,40,-105,1.5\n",
       "2026 40 -105 1.5km",
       {}},
      // Longitude before latitude, under the names exports give them.
      {"timestamp,lng,lat\n2026-07-01T12:00Z,-105.25,40\n", "2026-07-01T12:00Z 40 -105.25 0", {}},
      {"Time (UTC),Longitude [deg],Latitude [deg]\n2026.5,151.2,-33.9\n", "2026.5 -33.9 151.2", {}},
      {"date,lat,lon,height_meters\n2026.5,47.37,8.54,408\n", "2026.5 47.37 8.54 408m", {}},
      {"date,lat,lon,elevation (feet)\n2026.5,47.37,8.54,1000\n", "2026.5 47.37 8.54 1000ft", {}},
      {"datetime lat lon altitude (meters)\n2026.5 47.37 8.54 408\n", "2026.5 47.37 8.54 408m", {}},
      // A date and a time of day apart, as GPS logs write them.
      {"Date,Time,Latitude,Longitude,Ellipsoidal height (m),Speed\n"
       "2026-07-01,18:30:00Z,-33.9,151.2,50,3.5\n",
       "2026-07-01T18:30:00Z -33.9 151.2 50m",
       {{"Speed", "3.5"}}},
      // A height column without a unit takes that of --units; a unit typed
      // with the number wins.
      {"date,lat,lon,altitude\n2026.5,47.37,8.54,408\n",
       "2026.5 47.37 8.54 408m",
       {},
       {"--units", "m"}},
      {"date,lat,lon,altitude\n2026.5,47.37,8.54,1 km\n",
       "2026.5 47.37 8.54 1km",
       {},
       {"--units", "m"}},
      {"name,date,lat,lon\n\"Boulder, CO\",2026,40,-105\n",
       "2026 40 -105 0",
       {{"name", "Boulder, CO"}}},
  };
  for (const HeaderRun& r : runs) {
    std::vector<std::string> options = r.options;
    options.push_back("--tsv");
    ProgramRun run = runBatchProgram(options, r.input);
    ProgramRun plain = runBatchProgram({"--tsv"}, r.plain + "\n");
    ASSERT_EQ(run.status, 0) << r.input << run.err;
    std::vector<Row> rows = tsvRows(run.out), plainRows = tsvRows(plain.out);
    ASSERT_EQ(rows.size(), 1u) << r.input;
    ASSERT_EQ(plainRows.size(), 1u) << r.plain;
    expectSamePoint(rows[0], plainRows[0], r.input);
    EXPECT_EQ(rows[0]["line"], "2");
    std::string names = "line\t";
    for (const auto& [name, value] : r.carried) {
      EXPECT_EQ(rows[0][name], value) << r.input;
      names += name + "\t";
    }
    // Carried columns in the header's order after line, then the comment.
    if (r.carried.size() < 2) {
      EXPECT_EQ(headerOf(run.out).rfind(names + "comment\tdate\t", 0), 0u) << headerOf(run.out);
    }
  }
}

struct FirstLineRun {
  std::string input;
  std::string error;  // of the row for line 1
  std::string date;   // its date field as typed
};

TEST(BatchInputRun, FirstLinesThatAreNotHeadersAreErrorRows) {
  const FirstLineRun runs[] = {
      {"2026/07/01 51.47 -0.45 0\n2026 40 -105 0\n", "the date is not", "2026/07/01"},
      {"\xEF\xBB\xBF"
       "2026/07/01 51.47 -0.45 0\n2026 40 -105 0\n",
       "the date is not", "2026/07/01"},
      {"2027-02-29 51.47 -0.45 0\n2026 40 -105 0\n", "day 29 does not exist in 2027-02",
       "2027-02-29"},
  };
  for (const FirstLineRun& r : runs) {
    ProgramRun run = runBatchProgram({"--tsv"}, r.input);
    EXPECT_EQ(run.status, 1) << r.input;
    std::vector<Row> rows = tsvRows(run.out);
    ASSERT_EQ(rows.size(), 2u) << r.input << run.out;
    EXPECT_EQ(rows[0]["line"], "1");
    EXPECT_EQ(rows[0]["error"].rfind(r.error, 0), 0u) << rows[0]["error"];
    EXPECT_EQ(rows[0]["date"], r.date);
    EXPECT_EQ(rows[0]["F"], "");
    EXPECT_EQ(run.err.rfind("stdin:1: " + r.error, 0), 0u) << run.err;
    EXPECT_EQ(rows[1]["line"], "2");
    EXPECT_EQ(rows[1]["error"], "");
  }
  // A byte-order mark before a point: the point, computed.
  ProgramRun marked = runBatchProgram({"--tsv"},
                                      "\xEF\xBB\xBF"
                                      "2026 40 -105 0\n");
  ProgramRun unmarked = runBatchProgram({"--tsv"}, "2026 40 -105 0\n");
  EXPECT_EQ(marked.status, 0) << marked.err;
  EXPECT_EQ(marked.out, unmarked.out);
}

struct RefusedHeader {
  std::string input;
  std::string message;  // the start of what follows "corvane-batch: stdin:"
};

// A header that cannot be read refuses the file: its lines are not read
// by position, nor their heights guessed.
TEST(BatchInputRun, HeadersThatCannotBeReadRefuseTheFile) {
  const RefusedHeader refusals[] = {
      {"timestamp,lng\n2026,-105\n", "1: the header names no lat column (lat or latitude)"},
      {"# GPS export\nwhen,where,how high\n2026 40 -105 0\n",
       "2: the header names no date column (date, time, timestamp, datetime, year or epoch), no "
       "lat column (lat or latitude), no lon column (lon, lng, long or longitude)"},
      // 300 m from a GPS, which taken as km would give H 17,962 nT in
      // place of 20,770.
      {"date,lat,lon,altitude\n2026,40,-105,300\n",
       "1: the height column altitude has no unit: name it with one (altitude_m, \"altitude "
       "(ft)\") or give --units"},
      {"date,lat,lon,elevation\n2026,40,-105,300\n", "1: the height column elevation has no unit"},
      {"date,lat,lon,alt\n2026,40,-105,300\n", "1: the height column alt has no unit"},
      {"date,lat,lon,altitude_msl\n2026,40,-105,300\n",
       "1: the height column altitude_msl: the models take heights above the WGS 84 ellipsoid, "
       "not above mean sea level (the two are up to about 100 m apart): give heights above the "
       "ellipsoid"},
      {"date,lat,lon,Height above sea level (m)\n2026,40,-105,300\n",
       "1: the height column Height above sea level (m): the models take heights above the WGS 84"},
      {"date,lat,lon,lat\n2026,40,-105,41\n", "1: the header names two lat columns: lat and lat"},
  };
  for (const RefusedHeader& r : refusals) {
    ProgramRun run = runBatchProgram({"--tsv"}, r.input);
    EXPECT_EQ(run.status, 2) << r.input;
    EXPECT_EQ(run.err.rfind("corvane-batch: stdin:" + r.message, 0), 0u) << run.err;
    EXPECT_TRUE(tsvRows(run.out).empty()) << run.out;
  }
  // Above sea level is refused with --units as well.
  ProgramRun msl = runBatchProgram({"--units", "m"}, "date,lat,lon,height_msl\n2026,40,-105,300\n");
  EXPECT_EQ(msl.status, 2);
  // The rows of the files before are written; the run ends at the file.
  std::string directory = makeTempDirectory();
  writeFile(directory + "/good.csv", "date,lat,lon\n2026,40,-105\n");
  writeFile(directory + "/bad.csv", "date,lat,lon,elevation\n2026,40,-105,300\n");
  writeFile(directory + "/after.csv", "date,lat,lon\n2026,41,-105\n");
  ProgramRun run = runBatchProgram(
      {"--tsv", directory + "/good.csv", directory + "/bad.csv", directory + "/after.csv"}, "");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.rfind("corvane-batch: " + directory + "/bad.csv:1: the height column", 0), 0u)
      << run.err;
  std::vector<Row> rows = tsvRows(run.out);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["lat"], "40");
}

TEST(BatchInputRun, CommentsFilesAndCarriedColumns) {
  std::string directory = makeTempDirectory();
  writeFile(directory + "/a.csv", "name,date,lat,lon,id\nBoulder,2026,40,-105,1 # first\n");
  writeFile(directory + "/b.txt",
            "id\tdate\tlat\tlon\tnote\n2\t2026\t40N\t105W\tx\n3\t2026-13-01\t40\t-105\ty\n");
  ProgramRun run = runBatchProgram({"--tsv", directory + "/a.csv", directory + "/b.txt"}, "");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(headerOf(run.out).rfind("file\tline\tname\tid\tcomment\tdate\t", 0), 0u)
      << headerOf(run.out);
  std::vector<Row> rows = tsvRows(run.out);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]["file"], directory + "/a.csv");
  EXPECT_EQ(rows[0]["name"], "Boulder");
  EXPECT_EQ(rows[0]["id"], "1");
  EXPECT_EQ(rows[0]["comment"], "first");
  EXPECT_EQ(rows[1]["file"], directory + "/b.txt");
  EXPECT_EQ(rows[1]["name"], "");  // b.txt has no name column
  EXPECT_EQ(rows[1]["id"], "2");
  expectSamePoint(rows[1], rows[0], "b.txt");
  // The refused row keeps what was typed.
  EXPECT_EQ(rows[2]["id"], "3");
  EXPECT_EQ(rows[2]["date"], "2026-13-01");
  EXPECT_EQ(rows[2]["lat"], "40");
  EXPECT_EQ(rows[2]["lon"], "-105");
  EXPECT_EQ(rows[2]["height_km"], "");
  EXPECT_EQ(rows[2]["error"], "month 13 does not exist");
  EXPECT_EQ(run.err, directory + "/b.txt:3: month 13 does not exist\n");

  // Without a header: a comment after " #", and HEIGHT left out.
  ProgramRun plain = runBatchProgram({"--tsv"}, "2026 40 -105 # Boulder, CO\n2026 40 -105 0\n");
  std::vector<Row> plainRows = tsvRows(plain.out);
  ASSERT_EQ(plainRows.size(), 2u);
  EXPECT_EQ(plainRows[0]["comment"], "Boulder, CO");
  EXPECT_EQ(plainRows[1]["comment"], "");
  expectSamePoint(plainRows[0], plainRows[1], "no height");
}

struct OptionForm {
  std::vector<std::string> form;
  std::vector<std::string> plain;  // the same options written apart
};

TEST(BatchInputRun, OptionForms) {
  const std::string wmm = sourcePath("data/wmm2025.dat");
  const OptionForm forms[] = {
      {{"-j4"}, {"-j", "4"}},
      {{"--jobs=4"}, {"-j", "4"}},
      {{"--decimals=2"}, {"--decimals", "2"}},
      {{"--units=m"}, {"--units", "m"}},
      {{"-m" + wmm}, {"-m", wmm}},
      {{"--model-file=" + wmm}, {"-m", wmm}},
      {{"--model=igrf2025"}, {"--model", "IGRF2025"}},
      {{"--model", " Igrf2025 "}, {"--model", "IGRF2025"}},
      {{"--series=2025", "2026", "1", "--at", "40", "-105"},
       {"--series", "2025", "2026", "1", "--at", "40", "-105", "0"}},
      {{"--series", "2025-01-01", "2026-01-01T00:00Z", "1", "--at", "40:00N", "105W", "--tsv"},
       {"--series", "2025", "2026", "1", "--at", "40", "-105", "0", "--tsv"}},
      {{"--grid", "0:10:10", "0:10:10", "--date=2026-01-01", "--height=10km"},
       {"--grid", "0:10:10", "0:10:10", "--date", "2026", "--height", "10"}},
      {{"--grid", "0:10:10", "0:10:10", "--date", "2026", "--height", "10 km", "--units", "m"},
       {"--grid", "0:10:10", "0:10:10", "--date", "2026", "--height", "10000", "--units", "m"}},
      {{"--grid", "0:10:10", "0:10:10", "--date", "2026"},
       {"--grid", "0:10:10", "0:10:10", "--date", "2026", "--height", "0"}},
  };
  const std::string input = "2026 40 -105 0.5\n2026.5 -33.9 151.2 0\n";
  for (const OptionForm& f : forms) {
    ProgramRun run = runBatchProgram(f.form, input);
    ProgramRun plain = runBatchProgram(f.plain, input);
    EXPECT_EQ(plain.status, 0) << f.plain[0] << plain.err;
    EXPECT_EQ(run.status, plain.status) << f.form[0] << run.err;
    EXPECT_EQ(run.out, plain.out) << f.form[0];
  }
  struct Refusal {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Refusal refusals[] = {
      {{"--csv=1"}, "--csv takes no value"},
      {{"--jobs="}, "--jobs: : not a whole number from 1 to 64"},
      {{"-j65"}, "-j: 65: not a whole number from 1 to 64"},
      {{"--series", "2025", "2026"}, "--series needs FROM TO STEP: STEP is missing"},
      {{"--series", "2025", "2026", "1", "--at", "40"},
       "--at needs LAT LON [HEIGHT]: LON is missing"},
      {{"--series", "2025", "2026", "1", "--at", "40", "-105", "10 furlongs"},
       "--at: 10 furlongs: the height is not"},
      {{"--series", "2025", "2027-02-29", "1", "--at", "40", "-105"},
       "--series: 2027-02-29: day 29 does not exist in 2027-02"},
      {{"--grid", "0:1:1"},
       "--grid needs LAT1:LAT2:DLAT LON1:LON2:DLON: LON1:LON2:DLON is missing"},
      {{"--model=NOSUCH"}, "no model named NOSUCH"},
  };
  for (const Refusal& r : refusals) {
    ProgramRun run = runBatchProgram(r.arguments, "");
    EXPECT_EQ(run.status, 2) << r.arguments[0];
    EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

// A line of 4096 bytes, then a CR and more: too long, however many threads
// read it (each thread count cuts the input in pieces of its own size).
TEST(BatchInputRun, LongLineEndingInCrIsRefusedWithAnyThreads) {
  std::string point = "2026 40 -105 0";
  std::string line = point + std::string(4096 - point.size(), ' ');
  const std::string input = "2026 40 -105 0\n" + line + "\rjunk\n" + line + "\r\n2026 1 2 3\n";
  ProgramRun one = runBatchProgram({"-j", "1", "--tsv"}, input);
  ProgramRun many = runBatchProgram({"-j", "64", "--tsv"}, input);
  EXPECT_EQ(one.status, 1);
  EXPECT_EQ(many.out, one.out);
  EXPECT_EQ(many.err, one.err);
  std::vector<Row> rows = tsvRows(one.out);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1]["error"], "line longer than 4096 bytes");
  EXPECT_EQ(rows[2]["error"], "");  // 4096 bytes before its CR
  EXPECT_EQ(rows[3]["line"], "4");
  EXPECT_EQ(rows[3]["error"], "");
}

// A model of the file whose coefficients cannot be read is told once, at
// the start, with its line; its points are refused in their rows, and the
// other models' points are computed.
TEST(BatchInputRun, DamagedModelIsToldOnceWithItsLine) {
  std::string file = readFile(sourcePath("tests/fixtures/several.dat"));
  // Line 2, EXAMPLE1's g(1,0), 82 bytes a line with CR LF: letters in place
  // of the number.
  file.replace(82 + 4, 8, " abc.d  ");
  const std::string directory = makeTempDirectory();
  writeFile(directory + "/damaged.dat", file);
  for (const char* jobs : {"1", "4"}) {
    ProgramRun run = runBatchProgram({"-m", directory + "/damaged.dat", "--tsv", "-j", jobs},
                                     "1942 0 0 0\n1943.5 10 10 0\n1956 0 0 0\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, directory +
                           "/damaged.dat:2: the coefficients of model EXAMPLE1 cannot be read; "
                           "its points are refused\n");
    std::vector<Row> rows = tsvRows(run.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["error"], "the coefficients of model EXAMPLE1 cannot be read");
    EXPECT_EQ(rows[1]["error"], "the coefficients of model EXAMPLE1 cannot be read");
    EXPECT_EQ(rows[2]["error"], "");
    EXPECT_EQ(rows[2]["model"], "EXAMPLE4");
  }
}

/// corvane-batch with pipes to its standard input and from its standard
/// output.
class CoProcess {
 public:
  explicit CoProcess(const std::vector<std::string>& arguments) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      close(in[0]);
      close(in[1]);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv = {const_cast<char*>(CORVANE_BATCH_BINARY)};
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
  }
  ~CoProcess() {
    if (toChild_ >= 0) close(toChild_);
    if (fromChild_ >= 0) close(fromChild_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

  bool send(const std::string& text) {
    return write(toChild_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }

  /// The next whole line of output, or "" when none comes within the time.
  std::string line(std::chrono::milliseconds within) {
    auto deadline = std::chrono::steady_clock::now() + within;
    for (;;) {
      size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd request{fromChild_, POLLIN, 0};
      if (left.count() <= 0 || poll(&request, 1, static_cast<int>(left.count())) <= 0) return "";
      char bytes[4096];
      ssize_t got = read(fromChild_, bytes, sizeof bytes);
      if (got <= 0) return "";
      buffer_.append(bytes, static_cast<size_t>(got));
    }
  }

  void closeInput() {
    close(toChild_);
    toChild_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  std::string buffer_;
};

// One line in, its row out, again and again, on one thread and on several;
// a header line, and rows of lines of a header, come the same way.
TEST(BatchInputRun, AnswersEachLineAsItComes) {
  signal(SIGPIPE, SIG_IGN);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--tsv"}, std::vector<std::string>{"--tsv", "-j", "8"},
        std::vector<std::string>{"--json"}}) {
    CoProcess batch(arguments);
    const bool json = arguments[0] == "--json";
    for (int k = 1; k <= 5; ++k) {
      ASSERT_TRUE(batch.send("2026 40 -105 " + std::to_string(k) + "\n"));
      if (k == 1 && !json) {
        EXPECT_EQ(batch.line(std::chrono::seconds(1)).rfind("line\t", 0), 0u);
      }
      std::string row = batch.line(std::chrono::seconds(1));
      ASSERT_FALSE(row.empty()) << "no row for line " << k << " " << arguments.back();
      std::string number = json ? "{\"line\":" + std::to_string(k) + "," : std::to_string(k) + "\t";
      EXPECT_EQ(row.rfind(number, 0), 0u) << row;
    }
    batch.closeInput();
    EXPECT_EQ(batch.line(std::chrono::seconds(1)), "");
  }
}

// An input that cannot be read ends the run with the system's reason,
// after the rows of the files before it (a directory opens, and its
// read fails), on one thread and on several.
TEST(BatchInputRun, AnInputThatCannotBeReadEndsTheRunAfterTheRowsBefore) {
  const std::string directory = makeTempDirectory();
  std::string lines;
  for (int i = 0; i < 5000; ++i) lines += "2026 " + std::to_string(i % 90) + " -105\n";
  writeFile(directory + "/good.txt", lines);
  for (const char* jobs : {"1", "4"}) {
    ProgramRun run = runBatchProgram({"-j", jobs, "--tsv", directory + "/good.txt", directory}, "");
    EXPECT_EQ(run.status, 2) << jobs;
    EXPECT_EQ(run.err, "corvane-batch: " + directory + ": " + std::strerror(EISDIR) + "\n") << jobs;
    EXPECT_EQ(tsvRows(run.out).size(), 5000u) << jobs;
  }
}

// The last line of an input without its line feed is a line like the
// others, whether it ends the first chunk or the last of many.
TEST(BatchInputRun, ALastLineWithoutItsLineFeedIsRead) {
  std::string many;
  for (int i = 0; i < 5000; ++i) {
    if (i > 0) many += '\n';
    many += "2026 " + std::to_string(i % 90) + " -105 # " + std::to_string(i);
  }
  for (const std::string& input : {std::string("2026 40 -105\n2026 41 -105 # last"), many}) {
    const std::size_t lines =
        static_cast<std::size_t>(std::count(input.begin(), input.end(), '\n'));
    for (const char* jobs : {"1", "4"}) {
      ProgramRun ended = runBatchProgram({"-j", jobs, "--tsv"}, input + "\n");
      ProgramRun cut = runBatchProgram({"-j", jobs, "--tsv"}, input);
      EXPECT_EQ(ended.status, 0) << ended.err;
      EXPECT_EQ(cut.status, 0) << cut.err;
      EXPECT_EQ(cut.out, ended.out) << jobs;
      EXPECT_EQ(tsvRows(cut.out).size(), lines + 1) << jobs;
    }
  }
}

}  // namespace
}  // namespace corvane::testing
