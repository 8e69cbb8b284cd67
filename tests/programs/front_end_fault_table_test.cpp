// Faults injected into corvane-batch and corvane-map, one row each: how
// the fault is produced and what must happen. Threads the system refuses
// cost speed, never the output; an output that cannot be written is
// reported with the system's reason, and a named output file is the old
// one or the whole new one.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/fault_rows.h"
#include "support/program_run.h"
#include "support/tool_run.h"

namespace corvane::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// Two things depend on this flag: refuseThreads switches leak detection off, and the address-space
// row returns before it runs anything.
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif

// A grid of 91 x 181 points: many chunks of the batch's pipeline, and
// enough for every core by default.
const std::vector<std::string> batchGrid = {"--grid",  "90:-90:2", "-180:180:2", "--date",
                                            "2026.25", "--height", "0",          "--json"};
// No -o is given, so the chart goes to standard output, where rows compare it byte for byte. Rows
// about output files append their own -o.
const std::vector<std::string> mapChart = {"--date",       "2026",         "--view",
                                           "30:60:-20:40", "--resolution", "2"};

// inChild is the hook that produces the fault; left empty, it gives the faultless run a row
// compares with. The two empty strings are the standard input and the directory, which grid runs
// do not need.
ProgramRun runBatch(const std::vector<std::string>& arguments,
                    const std::function<bool()>& inChild = {}) {
  return runProgram(CORVANE_BATCH_BINARY, onFixedFormatFile(arguments), "", "", inChild);
}

// Relative names such as chart.svg end up in the given directory, so a row that lists or reads
// files afterwards must pass its own temporary one.
ProgramRun runMap(const std::vector<std::string>& arguments, const std::string& directory = "",
                  const std::function<bool()>& inChild = {}) {
  return runTool(CORVANE_MAP_TOOL, onFixedFormatFile(arguments), directory, inChild);
}

// The first list is taken by value, so appending leaves the shared batchGrid and mapChart as they
// were. Order is kept: runReachableCopy puts the -m pair first and the row's arguments after it.
std::vector<std::string> with(std::vector<std::string> arguments,
                              const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// `program` run on `arguments` and data/igrf14.dat, from a copy another
// user can reach, with `inChild` (refuseThreads: as another user) or as is.
ProgramRun runReachableCopy(const std::string& program, const std::vector<std::string>& arguments,
                            const std::function<bool()>& inChild = {}) {
  const ReachableInstall install = reachableInstall(program);
  return runProgram(install.program, with({"-m", install.data + "/igrf14.dat"}, arguments), "",
                    install.data, inChild);
}

// The soft and the hard limit are set together, so an unprivileged program cannot raise the soft
// one again. A false result means that the fault was not set up, and the hooks pass it on.
bool setLimit(int resource, rlim_t value) {
  struct rlimit limit = {value, value};
  return setrlimit(resource, &limit) == 0;
}

// No new process or thread: the limit counts the user's, and an
// administrator is held to it only as another user.
bool refuseThreads() {
  // The group goes first: once setuid has given up the administrator's rights, setgid would be
  // refused. An ordinary user skips both calls.
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return false;
  // The leak checker runs on a thread of its own at the exit.
  if (addressSanitizer && setenv("ASAN_OPTIONS", "detect_leaks=0", 1) != 0) return false;
  // Set after the change of user, so that it binds the unprivileged one. The process itself
  // already counts as one, so a limit of 1 leaves no room for a thread.
  return setLimit(RLIMIT_NPROC, 1);
}

// Room for the program but not for a thread's stack: a thread takes the
// stack limit for its own.
bool refuseThreadStacks() {
  // The stack limit is 2^30 bytes (1 GiB) and the address space 2^29 (512 MiB), so a thread's
  // default stack cannot be mapped, while the main stack grows only as it is used. Where the hard
  // stack limit is below 1 GiB, an ordinary user cannot raise it and the hook returns false.
  return setLimit(RLIMIT_STACK, rlim_t{1} << 30) && setLimit(RLIMIT_AS, rlim_t{1} << 29);
}

bool replaceDescriptor(int target, int fd) {
  // A negative fd comes from a failed open and is passed on as a failure. When fd already equals
  // target, dup2 changes nothing and closing fd would close the target itself; otherwise, say 3
  // onto 1, the spare 3 is closed.
  if (fd < 0 || dup2(fd, target) != target) return false;
  if (fd != target) close(fd);
  return true;
}

// Hidden names and subdirectories are listed too, so a temporary file left behind shows up. The
// set makes comparisons independent of the directory's order.
std::set<std::string> filesIn(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

// The reason comes from strerror and not from a literal, so it follows the C library in use.
std::string withError(const std::string& text, int error) {
  return text + ": " + std::strerror(error);
}

// The field `name` of `row` (a CSV or TSV line after the header `out`
// begins with, or a JSON object), as written.
std::string field(const std::string& out, const std::string& row, const std::string& format,
                  const std::string& name) {
  if (format == "--json") {
    // The opening quote belongs to the key, so a search for H does not stop at "dH".
    const std::string key = "\"" + name + "\":";
    size_t start = row.find(key);
    if (start == std::string::npos) return "(none)";
    start += key.size();
    // The value ends at the first comma or brace: "H":null, gives null, and the one-element list
    // ["notfinite"] comes back whole. A list of two would be cut at its comma.
    return row.substr(start, row.find_first_of(",}", start) - start);
  }
  const char separator = format == "--tsv" ? '\t' : ',';
  auto split = [separator](const std::string& line) {
    // Starting from one empty field keeps empty values in place: "a,,b" gives a, an empty string
    // and b. Only the text before the first newline is split, so the whole output can be passed to
    // get its header.
    std::vector<std::string> fields(1);
    for (char c : line.substr(0, line.find('\n'))) {
      if (c == separator) {
        fields.emplace_back();
      } else {
        fields.back() += c;
      }
    }
    return fields;
  };
  const std::vector<std::string> names = split(out), values = split(row);
  for (size_t i = 0; i < names.size() && i < values.size(); ++i)
    if (names[i] == name) return values[i];
  // Differs from an empty string, so a missing column cannot pass where a row expects an empty
  // value.
  return "(none)";
}

const FaultRow rows[] = {
    {"batch: no thread can be made (ulimit -u), with -j 4 and by default",
     "the same bytes as without the limit, exit status 0",
     [] {
       for (const std::vector<std::string>& jobs :
            {std::vector<std::string>{"-j", "4"}, std::vector<std::string>{}}) {
         // The unlimited run uses the reachable copy as well, so that the two runs differ in the
         // hook alone.
         ProgramRun free = runReachableCopy(CORVANE_BATCH_BINARY, with(batchGrid, jobs));
         ProgramRun limited =
             runReachableCopy(CORVANE_BATCH_BINARY, with(batchGrid, jobs), refuseThreads);
         EXPECT_EQ(free.status, 0);
         EXPECT_EQ(limited.status, 0) << limited.err;
         EXPECT_EQ(limited.out, free.out);
         EXPECT_EQ(limited.err, "");
       }
     }},
    {"batch: no room for a thread's stack (a tight ulimit -v), -j 4",
     "the same bytes as without the limit, exit status 0",
     [] {
       if (addressSanitizer) return;  // its shadow memory needs the address space
       ProgramRun free = runBatch(with(batchGrid, {"-j", "4"}));
       ProgramRun limited = runBatch(with(batchGrid, {"-j", "4"}), refuseThreadStacks);
       EXPECT_EQ(limited.status, 0) << limited.err;
       EXPECT_EQ(limited.out, free.out);
     }},
    {"map: no thread can be made (ulimit -u), -j 4",
     "the same chart as without the limit, exit status 0",
     [] {
       ProgramRun free = runReachableCopy(CORVANE_MAP_TOOL, with(mapChart, {"-j", "4"}));
       ProgramRun limited =
           runReachableCopy(CORVANE_MAP_TOOL, with(mapChart, {"-j", "4"}), refuseThreads);
       EXPECT_EQ(free.status, 0);
       EXPECT_EQ(limited.status, 0) << limited.err;
       EXPECT_EQ(limited.out, free.out);
     }},
    {"map: -o chart.svg over an old chart under a 4 KiB file-size limit",
     "\"cannot write the chart: File too large\", exit status 1; the old chart intact, no other "
     "file",
     [] {
       std::string directory = makeTempDirectory();
       writeFile(directory + "/chart.svg", "the old chart\n");
       // A write past the size limit also raises SIGXFSZ, which by default kills the process. The
       // expected message and status 1 can only appear if the program survives that signal and
       // sees EFBIG.
       ProgramRun run = runMap(with(mapChart, {"-o", "chart.svg"}), directory,
                               [] { return setLimit(RLIMIT_FSIZE, 4096); });
       EXPECT_EQ(run.status, 1);
       EXPECT_EQ(run.err, withError("corvane-map: cannot write the chart", EFBIG) + "\n");
       EXPECT_EQ(readFile(directory + "/chart.svg"), "the old chart\n");
       EXPECT_EQ(filesIn(directory), std::set<std::string>{"chart.svg"});
     }},
    {"map: -o - with standard output on a full disk (/dev/full)",
     "\"cannot write the chart: No space left on device\", exit status 1; no file made",
     [] {
       std::string directory = makeTempDirectory();
       // /dev/full opens normally and fails each write with ENOSPC, so the fault appears only once
       // the chart is written.
       ProgramRun run = runMap(with(mapChart, {"-o", "-"}), directory,
                               [] { return replaceDescriptor(1, open("/dev/full", O_WRONLY)); });
       EXPECT_EQ(run.status, 1);
       EXPECT_EQ(run.err, withError("corvane-map: cannot write the chart", ENOSPC) + "\n");
       EXPECT_TRUE(filesIn(directory).empty());
     }},
    {"map: -o - (the Unix habit for standard output)",
     "the chart on standard output, as without -o; no file named -",
     [] {
       std::string directory = makeTempDirectory();
       ProgramRun dash = runMap(with(mapChart, {"-o", "-"}), directory);
       ProgramRun plain = runMap(mapChart, directory);
       EXPECT_EQ(dash.status, 0);
       EXPECT_EQ(dash.out, plain.out);
       // Keeps the comparison above from passing on two outputs that are equal but empty or cut
       // short.
       EXPECT_NE(dash.out.find("</svg>"), std::string::npos);
       EXPECT_TRUE(filesIn(directory).empty());
       ProgramRun poles = runMap({"--poles", "--date", "2026", "-o", "-"}, directory);
       EXPECT_EQ(poles.status, 0);
       EXPECT_EQ(poles.out, runMap({"--poles", "--date", "2026"}).out);
       EXPECT_TRUE(filesIn(directory).empty());
     }},
    {"batch: -j 4 writing into a closed pipe, SIGPIPE ignored",
     "\"standard output: Broken pipe\", exit status 2",
     [] {
       // The read end is closed here because the program would otherwise inherit it, count as a
       // reader itself and block on a full pipe. An ignored signal stays ignored across exec, so
       // the write returns EPIPE.
       ProgramRun run = runBatch(with(batchGrid, {"-j", "4"}), [] {
         int ends[2];
         if (pipe(ends) != 0) return false;
         close(ends[0]);
         signal(SIGPIPE, SIG_IGN);
         return replaceDescriptor(1, ends[1]);
       });
       // A failed output gives status 2 in corvane-batch; a value that is not finite, in a later
       // row, gives 1.
       EXPECT_EQ(run.status, 2);
       EXPECT_EQ(run.err, withError("corvane-batch: standard output", EPIPE) + "\n");
     }},
    {"batch: standard output a file under a 4 KiB file-size limit, -j 4",
     "\"standard output: File too large\", exit status 2; the file holds whole rows",
     [] {
       std::string directory = makeTempDirectory();
       std::string path = directory + "/out.json";
       ProgramRun run = runBatch(with(batchGrid, {"-j", "4"}), [&path] {
         return setLimit(RLIMIT_FSIZE, 4096) &&
                replaceDescriptor(1, open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
       });
       EXPECT_EQ(run.status, 2);
       EXPECT_EQ(run.err, withError("corvane-batch: standard output", EFBIG) + "\n");
       EXPECT_LE(readFile(path).size(), 4096u);
     }},
    {"batch: -j 4 writing into /dev/full",
     "\"standard output: No space left on device\", exit status 2",
     [] {
       ProgramRun run = runBatch(with(batchGrid, {"-j", "4"}),
                                 [] { return replaceDescriptor(1, open("/dev/full", O_WRONLY)); });
       EXPECT_EQ(run.status, 2);
       EXPECT_EQ(run.err, withError("corvane-batch: standard output", ENOSPC) + "\n");
     }},
    {"batch: a model file whose g(1,0) is 1.00E+30, so that H and F (X squared) overflow single "
     "precision; CSV, TSV and JSON",
     "no value printed as a number that is not one: H, F and their changes empty (null in JSON), "
     "the flag notfinite, the point on standard error, exit status 1",
     [] {
       std::string directory = makeTempDirectory();
       std::string model = readFile(sourcePath("tests/fixtures/dipole.dat"));
       // The replacement is as long as the eight characters it covers, so the columns after it
       // stay put. Squaring 1e30 gives 1e60, far above the single-precision maximum of about
       // 3.4e38.
       writeFile(directory + "/huge.dat", model.replace(82 + 4, 8, "1.00E+30"));
       for (const char* format : {"--csv", "--tsv", "--json"}) {
         SCOPED_TRACE(format);
         ProgramRun run = runProgram(CORVANE_BATCH_BINARY, {"-m", "huge.dat", format},
                                     "1990 0 0 0\n", directory);
         EXPECT_EQ(run.status, 1);
         EXPECT_EQ(run.err,
                   "stdin:1: a value is not finite (the model's coefficients are too large); it "
                   "is left empty\n");
         // The third character tells the formats apart: j for JSON, c or t for the others. A JSON
         // row starts after the first brace, a CSV or TSV row after the header's newline.
         const std::string row = run.out.substr(run.out.find(format[2] == 'j' ? '{' : '\n') + 1);
         const std::string empty = format[2] == 'j' ? "null" : "";
         for (const char* name : {"H", "F", "dH", "dF"})
           EXPECT_EQ(field(run.out, row, format, name), empty) << name;
         EXPECT_EQ(field(run.out, row, format, "flags"),
                   format[2] == 'j' ? "[\"notfinite\"]" : "notfinite");
         // The whole row is searched, flags included; this works because notfinite contains
         // neither inf nor nan.
         for (const char* word : {"inf", "nan", "e+"}) EXPECT_EQ(row.find(word), std::string::npos);
       }
     }},
    {"batch and map: a model named WMM\\xe9 (Latin-1, not UTF-8)",
     "the byte replaced by U+FFFD in the JSON, the SVG chart, the GeoJSON and the poles' JSON",
     [] {
       std::string directory = makeTempDirectory();
       std::string model = readFile(sourcePath("tests/fixtures/dipole.dat"));
       // Three letters, the byte E9 and four spaces fill the eight characters replaced, so the
       // rest of the header line does not move.
       writeFile(directory + "/latin.dat", model.replace(4, 8, "WMM\xe9    "));
       ProgramRun batch = runProgram(CORVANE_BATCH_BINARY, {"-m", "latin.dat", "--json"},
                                     "1990 0 0 0\n", directory);
       EXPECT_EQ(batch.status, 0) << batch.err;
       // EF BF BD is U+FFFD in UTF-8. The closing quote right after it also checks that the
       // padding spaces are dropped.
       EXPECT_NE(batch.out.find("\"model\":\"WMM\xEF\xBF\xBD\""), std::string::npos) << batch.out;
       EXPECT_EQ(batch.out.find('\xe9'), std::string::npos);
       ProgramRun map = runMap(
           {"-m", "latin.dat", "--date", "1990", "--view", "-10:10:-10:10", "-o", "chart.svg"},
           directory);
       EXPECT_EQ(map.status, 0) << map.err;
       const std::string chart = readFile(directory + "/chart.svg");
       EXPECT_NE(chart.find("WMM\xEF\xBF\xBD"), std::string::npos);
       EXPECT_EQ(chart.find('\xe9'), std::string::npos);
       ProgramRun poles =
           runMap({"-m", "latin.dat", "--date", "1990", "--poles", "--json"}, directory);
       EXPECT_NE(poles.out.find("\"model\":\"WMM\xEF\xBF\xBD\""), std::string::npos) << poles.out;
       EXPECT_EQ(poles.out.find('\xe9'), std::string::npos);
       ProgramRun geojson = runMap({"-m", "latin.dat", "--date", "1990", "--element", "F", "--view",
                                    "-10:10:-10:10", "--format", "geojson", "-o", "-"},
                                   directory);
       EXPECT_EQ(geojson.status, 0) << geojson.err;
       EXPECT_NE(geojson.out.find("\"model\":\"WMM\xEF\xBF\xBD\""), std::string::npos);
       EXPECT_EQ(geojson.out.find('\xe9'), std::string::npos);
     }},
};

TEST(FaultTable, FrontEnds) { runFaultRows(rows); }

}  // namespace
}  // namespace corvane::testing
