// The output columns of corvane-batch are stated once, in the engine's
// table; the header lines, the JSON keys and the usage text of the real
// program, the manual page and doc/corvane-batch.md all give the same columns in the
// same order, with the same units for the values.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "commands/output_row.h"
#include "engine/columns.h"
#include "support/program_run.h"

namespace corvane::testing {
namespace {

// Column names in order, and the words in parentheses (or after "in ")
// that follow a run of them.
struct Listing {
  std::vector<std::string> names;
  std::map<std::string, std::string> units;
  std::vector<std::string> pending;

  void name(const std::string& n) {
    names.push_back(n);
    pending.push_back(n);
  }
  void unit(const std::string& u) {
    for (const std::string& n : pending) units[n] = u;
    pending.clear();
  }
};

std::vector<std::string> tableNames() {
  std::vector<std::string> names;
  for (const engine::Column& c : engine::columns) names.emplace_back(c.name);
  return names;
}

// Every value column's unit in the listing is the table's (ends with it:
// the manual page says "decimal degrees").
void expectUnits(const Listing& listing, const std::string& where) {
  for (const engine::Column& c : engine::columns) {
    if (c.kind != engine::ColumnKind::value) continue;
    auto found = listing.units.find(std::string(c.name));
    ASSERT_NE(found, listing.units.end()) << where << ": no unit for " << c.name;
    const std::string& unit = found->second;
    EXPECT_TRUE(unit.size() >= c.unit.size() &&
                unit.compare(unit.size() - c.unit.size(), c.unit.size(), c.unit) == 0)
        << where << ": " << c.name << " in " << unit << ", not " << c.unit;
  }
}

// "The columns: `line`, `date` (the decimal year used), ... `gv` (degrees)."
Listing readmeListing() {
  std::string readme = readFile(sourcePath("doc/corvane-batch.md"));
  size_t start = readme.find("The columns: ");
  size_t end = readme.find(".\n", start);
  EXPECT_NE(end, std::string::npos);
  std::string text = readme.substr(start, end + 1 - start);
  Listing listing;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '`') {
      size_t close = text.find('`', i + 1);
      // An option that brings columns is no column.
      if (text.compare(i + 1, 2, "--") != 0) listing.name(text.substr(i + 1, close - i - 1));
      i = close;
    } else if (text[i] == '(') {
      size_t close = text.find(')', i);
      listing.unit(text.substr(i + 1, close - i - 1));
      i = close;
    }
  }
  return listing;
}

// The words of a request line: blanks separate them, quotes keep blanks.
std::vector<std::string> requestWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

// The OUTPUT section's first paragraph: the bold words are the columns;
// "in UNIT" lines and words in parentheses follow a run of them.
Listing manListing() {
  std::istringstream man(readFile(sourcePath("man/corvane-batch.1")));
  Listing listing;
  bool inList = false;
  for (std::string line; std::getline(man, line);) {
    if (line == "The columns are") {
      inList = true;
      continue;
    }
    if (!inList) continue;
    if (line.rfind(".PP", 0) == 0) break;
    auto roman = [&listing](const std::string& text) {
      size_t open = text.find('(');
      if (open != std::string::npos) listing.unit(text.substr(open + 1, text.find(')') - open - 1));
    };
    if (line.rfind(".BR ", 0) == 0 || line.rfind(".B ", 0) == 0) {
      std::vector<std::string> words = requestWords(line.substr(line.find(' ') + 1));
      for (size_t k = 0; k < words.size(); ++k) {
        if (k % 2 == 0 || line[2] != 'R') {
          listing.name(words[k]);
        } else {
          roman(words[k]);
        }
      }
    } else if (line.rfind("in ", 0) == 0) {
      listing.unit(line.substr(3, line.find_last_not_of(",.;") - 2));
    }
  }
  return listing;
}

// "Columns: line date ... D I (degrees) H X Y Z F (nT) ... error." and
// "With --uncertainty: D_unc ... (nT)." from the usage text of the
// program.
Listing helpListing() {
  ProgramRun run = runBatchProgram({"--help"}, "");
  EXPECT_EQ(run.status, 0);
  std::string text;
  for (const std::string opening : {"Columns: ", "With --uncertainty: "}) {
    size_t start = run.out.find(opening);
    size_t end = run.out.find(".\n", start);
    EXPECT_NE(end, std::string::npos) << opening;
    text += run.out.substr(start + opening.size(), end - start - opening.size()) + " ";
  }
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  Listing listing;
  std::istringstream words(text);
  std::string unit;
  for (std::string word; words >> word;) {
    if (!unit.empty() || word.front() == '(') {
      unit += (unit.empty() ? "" : " ") + word;
      if (unit.back() == ')') {
        listing.unit(unit.substr(1, unit.size() - 2));
        unit.clear();
      }
    } else {
      listing.name(word);
    }
  }
  return listing;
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

// The keys of a flat JSON object, in order: a string holds no quote (the
// rows' names and words have none), an array of strings no bracket.
std::vector<std::string> jsonKeys(const std::string& object) {
  std::vector<std::string> keys;
  size_t i = 1;
  while (i < object.size() && object[i] == '"') {
    size_t close = object.find("\":", i + 1);
    keys.push_back(object.substr(i + 1, close - i - 1));
    i = close + 2;
    if (object[i] == '"') i = object.find('"', i + 1) + 1;
    if (object[i] == '[') i = object.find(']', i) + 1;
    i = object.find_first_of(",}", i) + 1;
  }
  return keys;
}

TEST(OutputColumns, TheReadmeAndTheManualPageListTheTable) {
  Listing readme = readmeListing();
  EXPECT_EQ(readme.names, tableNames());
  expectUnits(readme, "README");
  Listing man = manListing();
  EXPECT_EQ(man.names, tableNames());
  expectUnits(man, "manual page");
}

// Every output gives the documented columns up to gv; --uncertainty the
// rest after them.
TEST(OutputColumns, TheProgramGivesTheReadmesColumns) {
  const std::vector<std::string> readme = readmeListing().names;
  Listing help = helpListing();
  EXPECT_EQ(help.names, readme);
  expectUnits(help, "usage");
  const auto gv = std::find(readme.begin(), readme.end(), "gv");
  ASSERT_NE(gv, readme.end());
  const std::vector<std::string> standard(readme.begin(), gv + 1);
  const std::string point = "2026.5 52.5 13.4 0\n";
  for (const auto& [options, names] :
       {std::pair{std::vector<std::string>{}, standard}, {{"--uncertainty"}, readme}}) {
    std::vector<std::string> csvOptions = options, tsvOptions = options, jsonOptions = options;
    csvOptions.push_back("--csv");
    tsvOptions.push_back("--tsv");
    jsonOptions.push_back("--json");
    ProgramRun csv = runBatchProgram(csvOptions, point);
    EXPECT_EQ(split(csv.out.substr(0, csv.out.find('\n')), ','), names);
    ProgramRun tsv = runBatchProgram(tsvOptions, point);
    EXPECT_EQ(split(tsv.out.substr(0, tsv.out.find('\n')), '\t'), names);
    // A computed point and a refused one name every key.
    ProgramRun json = runBatchProgram(jsonOptions, point + "1800 0 0 0\n");
    std::istringstream lines(json.out);
    int objects = 0;
    for (std::string line; std::getline(lines, line); ++objects) {
      EXPECT_EQ(jsonKeys(line), names) << line;
    }
    EXPECT_EQ(objects, 2);
  }
}

// The sentence cut between groups only: a run of values stays with its
// unit, and a line takes a group when it fits in the width exactly.
TEST(OutputColumns, TheSentenceBreaksBetweenGroups) {
  EXPECT_EQ(engine::columnsSentence(35),
            "Columns: line comment date lat lon\n"
            "height_km model D I (degrees)\n"
            "H X Y Z F (nT)\n"
            "dD dI (minutes of arc a year)\n"
            "dH dX dY dZ dF (nT a year) flags\n"
            "error gv (degrees).\n");
  EXPECT_EQ(engine::columnsSentence(35, "With it:", engine::ColumnSet::uncertainty),
            "With it: D_unc I_unc (degrees)\n"
            "H_unc X_unc Y_unc Z_unc F_unc (nT).\n");
  EXPECT_EQ(engine::columnsSentence(44).substr(0, 45),
            "Columns: line comment date lat lon height_km\n");
  EXPECT_EQ(engine::columnsSentence(43).substr(0, 35), "Columns: line comment date lat lon\n");
}

// A control character in a text field is escaped in JSON as \u00XX, both
// hex digits right (the programs show such characters in model names as
// "?", so only the writer itself can be given one).
TEST(OutputRows, JsonEscapesControlCharacters) {
  engine::Row row;
  row.line = 3;
  row.model =
      "A\x1b\x1f"
      "B";
  row.error = "tab\there";
  std::string out;
  commands::RowPlan(commands::OutputStyle{commands::OutputFormat::json, -1},
                    engine::runColumns(false, {}))
      .append(row, out);
  EXPECT_NE(out.find("\"model\":\"A\\u001b\\u001fB\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"error\":\"tab\\u0009here\""), std::string::npos) << out;
}

}  // namespace
}  // namespace corvane::testing
