// The line layout the programs use is the one doc/corvane.md documents: each
// row of its two column tables ("| 13-20 | epoch | real, 2 implied
// decimals |") against the field of line_layout.h it describes.

#include "modelfile/line_layout.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace corvane {
namespace {

// One table row as parsed: an inclusive column range, with impliedDecimals left at 0 for a kind
// that names none. The whole row is kept so that a failed comparison can show it.
struct DocumentedField {
  int first = 0;
  int last = 0;
  int impliedDecimals = 0;
  std::string row;
};

// The rows of the tables in doc/corvane.md's section on the model data file
// that name a field: a column range and a kind.
std::vector<std::vector<DocumentedField>> documentedTables() {
  const std::string readme = testing::readFile(testing::sourcePath("doc/corvane.md"));
  const std::size_t start = readme.find("## Model data file format\n");
  // With no later section the second find gives npos, and substr clamps the huge length to the end
  // of the text. A missing heading gives an empty section, so no tables, and the test's count
  // check fails.
  const std::string section =
      start == std::string::npos ? "" : readme.substr(start, readme.find("\n## ", start) - start);
  std::vector<std::vector<DocumentedField>> tables;
  bool inTable = false;
  std::istringstream lines(section);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("| columns |", 0) == 0) {
      tables.emplace_back();
      inTable = true;
      continue;
    }
    // The rule under the headings starts with "|-", not "| ", so the next check would take it for
    // the end of the table.
    if (line.rfind("|---", 0) == 0) continue;
    if (line.rfind("| ", 0) != 0) {
      inTable = false;
      continue;
    }
    DocumentedField field;
    char dash = 0;
    std::istringstream cells(line.substr(2));
    // "| 13-20 | epoch |" without its first two characters reads as 13, '-', 20. A lone column
    // number fails here, so a one-column field needs a range such as 5-5.
    if (!inTable || !(cells >> field.first >> dash >> field.last) || dash != '-') continue;
    // The search starts before the closing bar, so it finds the bar that opens the last cell; the
    // row must end in its bar, without trailing spaces.
    const std::size_t kind = line.rfind('|', line.size() - 2);
    const std::string kindText = line.substr(kind + 1);
    if (kindText.find_first_not_of(" |") == std::string::npos) continue;  // columns not read
    const std::size_t real = kindText.find("real, ");
    // Takes a single digit: "real, 2 implied decimals" gives 2.
    if (real != std::string::npos) field.impliedDecimals = kindText[real + 6] - '0';
    field.row = line;
    tables.back().push_back(field);
  }
  return tables;
}

void expectDocumented(const std::vector<modelfile::LineField>& fields,
                      const std::vector<DocumentedField>& documented) {
  // Ends this function on a mismatch, before the loop can index past the shorter list.
  ASSERT_EQ(fields.size(), documented.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(documented[i].row);
    EXPECT_EQ(fields[i].first, documented[i].first);
    // Columns are inclusive: first 13 and width 8 end at 20.
    EXPECT_EQ(fields[i].first + fields[i].width - 1, documented[i].last);
    EXPECT_EQ(fields[i].impliedDecimals, documented[i].impliedDecimals);
  }
}

TEST(LineLayout, IsTheLayoutTheDocumentGives) {
  const std::vector<std::vector<DocumentedField>> tables = documentedTables();
  ASSERT_EQ(tables.size(), 2u);
  // Fields are matched by position, so this list keeps the order of the document's rows.
  expectDocumented({modelfile::headerField::name, modelfile::headerField::epoch,
                    modelfile::headerField::mainDegree, modelfile::headerField::secularDegree,
                    modelfile::headerField::reserved, modelfile::headerField::firstYear,
                    modelfile::headerField::lastYear, modelfile::headerField::minAltitude,
                    modelfile::headerField::maxAltitude},
                   tables[0]);
  expectDocumented({modelfile::coefficientField::order, modelfile::coefficientField::degree,
                    modelfile::coefficientField::g, modelfile::coefficientField::h,
                    modelfile::coefficientField::gRate, modelfile::coefficientField::hRate},
                   tables[1]);
}

}  // namespace
}  // namespace corvane
