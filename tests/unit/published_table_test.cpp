// The reader of published coefficient files on whole and damaged files:
// each damage refused with the line it is on.

#include "engine/published/published_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::engine::published {
namespace {

// Each row gives degree, order, g, h and their yearly changes, and two lines of 9s end the file.
// The trailing numbers are the lines that the damage cases below name. Keep the spacing and the
// line count when editing: some tests find a piece of this text by its exact characters and
// replace a counted length, and the padding tests rely on the header being shorter than 80
// characters.
const std::string cof =
    "    2025.0            TEST-2     11/13/2024\n"  // 1
    "  1  0  -29351.8       0.0       12.0        0.0\n"
    "  1  1   -1410.8    4545.4        9.7      -21.5\n"
    "  2  0   -2556.6       0.0      -11.6        0.0\n"  // 4
    "  2  1    2951.1   -3133.6       -5.2      -27.7\n"
    "  2  2    1649.3    -815.1       -8.0      -12.1\n"  // 6
    "999999999999999999999999999999999999999999999999\n"
    "999999999999999999999999999999999999999999999999\n";

// Here a row holds one coefficient at the three epochs, and a negative order marks an h: "1 -1" is
// h(1,1). Within a degree the orders run 0, 1, -1, 2, -2, so degree 2 makes 3 + 5 = 8 rows. Those
// rows take 3 * 34 + 5 * 35 = 277 bytes, a number that two of the expected messages quote, so
// changing even a space in a row means changing them too.
const std::string shc =
    "# TEST 2\n"
    "1 2 3 2 1 2010.0 2020.0\n"
    "   2010.0   2015.0   2020.0\n"  // 3
    "1  0 -29496.57 -29441.46 -29404.8\n"
    "1  1  -1586.42  -1501.77  -1450.9\n"
    "1 -1   4944.26   4795.99   4652.5\n"  // 6
    "2  0         0  -2445.88  -2445.88\n"
    "2  1         0   3012.20   3012.20\n"
    "2 -1         0  -2845.41  -2845.41\n"  // 9
    "2  2         0   1676.35   1676.35\n"
    "2 -2         0   -642.17   -642.17\n";  // 11

// Splits the text into lines that keep their '\n', so that a line can be replaced, dropped or
// doubled without touching its neighbours. The text must end in a newline, as both sample files
// do: the loop stops when start, just past the last newline found, reaches the size.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start + 1));
    start = end + 1;
  }
  return lines;
}

// Undoes linesOf. Nothing is put between the lines, as each brings its own line end; a last line
// without one therefore stays cut in the middle, which the cutAfter cases need.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

// A COF file has one epoch but yields two sets: sets[0] is the field at that epoch and sets[1] its
// yearly change. The row "2 1 2951.1 -3133.6 -5.2 -27.7" thus gives g(2,1) = 2951.1 in the first
// and h(2,1) = -27.7 in the second. The comparisons are exact, so each number has to be read to
// the same double as the literal here.
TEST(PublishedTable, ReadsACoefficientFile) {
  auto table = readPublishedTable(cof);
  ASSERT_TRUE(table.ok()) << table.error().message;
  EXPECT_EQ(table->layout, Layout::cof);
  EXPECT_EQ(table->name, "TEST-2");
  EXPECT_EQ(table->released, "11/13/2024");
  EXPECT_EQ(table->degree, 2);
  EXPECT_EQ(table->epochs, std::vector<double>{2025.0});
  ASSERT_EQ(table->sets.size(), 2u);
  EXPECT_EQ(table->sets[0].gOf(2, 1), 2951.1);
  EXPECT_EQ(table->sets[0].hOf(2, 2), -815.1);
  EXPECT_EQ(table->sets[1].gOf(1, 0), 12.0);
  EXPECT_EQ(table->sets[1].hOf(2, 1), -27.7);
}

// Without Written::kept the reader leaves both lists of words empty. With it, each coefficient
// also carries its text exactly as typed, "12.0" and not "12", and the line it stands on.
TEST(PublishedTable, KeepsEachNumberAsWrittenWithItsLineWhenAsked) {
  auto dropped = readPublishedTable(cof);
  ASSERT_TRUE(dropped.ok()) << dropped.error().message;
  EXPECT_TRUE(dropped->written.empty());
  EXPECT_TRUE(dropped->writtenEpochs.empty());

  // The words are views into the bytes: these outlive the table.
  const std::string blankFirst = "\n" + cof;
  auto coefficients = readPublishedTable(blankFirst, Written::kept);
  ASSERT_TRUE(coefficients.ok()) << coefficients.error().message;
  EXPECT_EQ(coefficients->writtenEpochs, std::vector<std::string_view>{"2025.0"});
  ASSERT_EQ(coefficients->written.size(), 2u);
  const int degree = coefficients->degree;
  const WrittenSet& field = coefficients->written[0];
  const WrittenSet& rates = coefficients->written[1];
  // The position takes the degree of the whole table as well as n and m, and serves g and h alike.
  auto at = [&](int n, int m) { return GaussSet::index(degree, n, m); };
  EXPECT_EQ(field.g[at(2, 1)].text, "2951.1");
  EXPECT_EQ(field.g[at(2, 1)].line, 6);
  EXPECT_EQ(field.h[at(2, 2)].text, "-815.1");
  EXPECT_EQ(rates.g[at(1, 0)].text, "12.0");
  EXPECT_EQ(rates.h[at(1, 1)].text, "-21.5");
  EXPECT_EQ(rates.h[at(1, 1)].line, 4);

  auto table = readPublishedTable(shc, Written::kept);
  ASSERT_TRUE(table.ok()) << table.error().message;
  EXPECT_EQ(table->writtenEpochs, (std::vector<std::string_view>{"2010.0", "2015.0", "2020.0"}));
  ASSERT_EQ(table->written.size(), 3u);
  auto index = [&](int n, int m) { return GaussSet::index(table->degree, n, m); };
  EXPECT_EQ(table->written[0].g[index(2, 0)].text, "0");
  EXPECT_EQ(table->written[1].h[index(1, 1)].text, "4795.99");
  EXPECT_EQ(table->written[1].h[index(1, 1)].line, 6);
  EXPECT_EQ(table->written[2].g[index(2, 2)].text, "1676.35");
  EXPECT_EQ(table->written[2].h[index(2, 2)].text, "-642.17");
  EXPECT_EQ(table->written[2].h[index(2, 2)].line, 11);
  EXPECT_EQ(table->written[2].h[index(1, 0)].line, 0) << "no row holds an h of order 0";
}

TEST(PublishedTable, RefusesWhatExceedsTheCallersLimitsWhereItFirstDoes) {
  struct Case {
    const std::string* text;
    Limits limits;
    std::string error;
  };
  const Case cases[] = {
      {&cof, {1, 1000}, "line 4: degree 2 is above 1, the highest read"},
      {&shc, {1, 1000}, "line 2: highest degree 2 is outside 1 to 1"},
      {&shc, {2, 2}, "line 2: number of epochs 3 is outside 1 to 2"},
  };
  for (const Case& c : cases) {
    auto table = readPublishedTable(*c.text, Written::dropped, c.limits);
    ASSERT_FALSE(table.ok());
    EXPECT_EQ(table.error().message, c.error);
  }
  // A value equal to its limit passes: degree 2 under a limit of 2, and the single epoch of a COF
  // file under a limit of 1.
  EXPECT_TRUE(readPublishedTable(cof, Written::dropped, {2, 1}).ok()) << "the limits included";
  EXPECT_TRUE(readPublishedTable(shc, Written::dropped, {2, 3}).ok());
}

TEST(PublishedTable, ReadsATableWithCarriageReturnsAndComments) {
  std::string text = shc;
  // Each replacement moves the '\n' from at to at + 1, so the search goes on from at + 2; starting
  // any earlier would find the same newline again and never end.
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
    text.replace(at, 1, "\r\n");
  // With two spaces, "1  0" first occurs at the start of the first row, since the parameter line
  // has single spaces, so the comment lands right after the epochs.
  text.insert(text.find("1  0"), "# a comment between the epochs and the rows\r\n");
  auto table = readPublishedTable(text);
  ASSERT_TRUE(table.ok()) << table.error().message;
  EXPECT_EQ(table->layout, Layout::shc);
  EXPECT_EQ(table->name, "TEST 2");
  EXPECT_EQ(table->degree, 2);
  EXPECT_EQ(table->epochs, (std::vector<double>{2010.0, 2015.0, 2020.0}));
  ASSERT_EQ(table->sets.size(), 3u);
  EXPECT_EQ(table->sets[1].gOf(1, 0), -29441.46);
  // This value is the last on its row and so touches the carriage return, which must not be taken
  // as part of the number.
  EXPECT_EQ(table->sets[2].hOf(1, 1), 4652.5);
  EXPECT_EQ(table->sets[1].hOf(2, 2), -642.17);
  EXPECT_EQ(table->sets[0].gOf(2, 2), 0.0);
}

// One way to spoil a sample file and the refusal it must meet. damaged() applies it to cof or shc,
// as coefficientFile says, and RefusesEachDamageWithItsLine checks the outcome.
struct Damage {
  const char* what;
  bool coefficientFile;
  int line;  // of the file (from 1) to change; 0: see `replacement`
  enum { replace, remove, duplicate, cutAfter } how;
  std::string replacement;  // replace: the new line; cutAfter: the kept start of it
  int refusedLine;
  // A part of the message is enough; it is searched for anywhere after the line number.
  const char* says;
};

const Damage damages[] = {
    {"missing row", true, 5, Damage::remove, "", 5,
     "found degree 2 order 2 where degree 2 order 1 comes next: a row is missing"},
    {"missing degree", true, 4, Damage::replace, "  3  0  1.0 0.0 0.0 0.0\n", 4,
     "found degree 3 order 0 where degree 2 order 0 comes next: a row is missing"},
    {"an earlier order of the same degree", true, 6, Damage::replace, "  2  0  1.0 0.0 0.0 0.0\n",
     6, "found degree 2 order 0 where degree 2 order 2 comes next: the rows are out of order"},
    {"repeated row", true, 4, Damage::duplicate, "", 5, "degree 2 order 0 is repeated"},
    {"rows out of order", true, 5, Damage::replace, "  1  0  1.0 0.0 0.0 0.0\n", 5,
     "found degree 1 order 0 where degree 2 order 1 comes next: the rows are out of order"},
    {"letter in a number", true, 5, Damage::replace, "  2  1  2951.1  -31a3.6 -5.2 -27.7\n", 5,
     "h '-31a3.6' is not a decimal number"},
    {"number with a second point", true, 2, Damage::replace, "  1  0 -29351.8.1 0 12 0\n", 2,
     "not a decimal number"},
    {"row cut short", true, 6, Damage::cutAfter, "  2  2    1649.3", 6, "cut short"},
    {"a comment among the rows", true, 3, Damage::replace,
     "# a note\n  1  1   -1410.8    4545.4        9.7      -21.5\n", 3,
     "expected the row of degree 1 order 1"},
    {"a row of its degree and order alone", true, 6, Damage::replace, "  2  2\n", 6,
     "degree 2 order 2 has 0 values where g, h, gdot and hdot make 4: the row is cut short"},
    {"too many values", true, 2, Damage::replace, "  1  0 1 2 3 4 5\n", 2,
     "degree 1 order 0 has 5 values where g, h, gdot and hdot make 4: the row is too long"},
    {"file cut within a degree", true, 6, Damage::cutAfter, "", 5, "ends within degree 2"},
    {"no end lines", true, 7, Damage::cutAfter, "", 6, "without its two lines of 9s"},
    {"one end line", true, 8, Damage::cutAfter, "", 7, "without its two lines of 9s"},
    {"end lines within a degree", true, 6, Damage::remove, "", 6, "ends within degree 2"},
    {"a line after the end", true, 8, Damage::duplicate, "", 9, "unexpected line after"},
    {"a row between the end lines", true, 8, Damage::replace, "  3  0 1.0 0.0 0.0 0.0\n", 8,
     "expected the second line of 9s"},
    {"a row of one word", true, 5, Damage::replace, "  2\n", 5,
     "expected the row of degree 2 order 1"},
    {"an exponent without digits", true, 5, Damage::replace, "  2  1  2.9e+ 1 2 3\n", 5,
     "g '2.9e+' is not a decimal number"},
    {"epoch not a number", true, 1, Damage::replace, "2025.x TEST 11/13/2024\n", 1,
     "neither a coefficient file"},
    {"missing row", false, 8, Damage::remove, "", 8,
     "found degree 2 order -1 where degree 2 order 1 comes next: a row is missing"},
    {"an earlier order of the same degree", false, 9, Damage::replace, "2  0 0 1 2\n", 9,
     "found degree 2 order 0 where degree 2 order -1 comes next: the rows are out of order"},
    {"missing row of an h", false, 9, Damage::remove, "", 9,
     "found degree 2 order 2 where degree 2 order -1 comes next: a row is missing"},
    {"repeated row", false, 5, Damage::duplicate, "", 6, "degree 1 order 1 is repeated"},
    {"letter in a number", false, 7, Damage::replace, "2  0  0 -2445.88 -244S.88\n", 7,
     "'-244S.88' is not a decimal number"},
    {"row cut short", false, 11, Damage::cutAfter, "2 -2         0", 11, "cut short"},
    {"a row without values", false, 10, Damage::replace, "2  2\n", 10,
     "degree 2 order 2 has 0 values for 3 epochs: the row is cut short"},
    {"table cut before its last row", false, 11, Damage::cutAfter, "", 10, "ends before"},
    {"epochs out of order", false, 3, Damage::replace, "2010.0 2020.0 2015.0\n", 3,
     "epoch 2015.0 does not follow 2020.0"},
    {"repeated epoch", false, 3, Damage::replace, "2010.0 2015.0 2015.0\n", 3, "out of order"},
    {"fewer epochs than stated", false, 3, Damage::replace, "2010.0 2015.0\n", 3,
     "2 epochs where the parameter line states 3"},
    {"degree beyond the stated one", false, 11, Damage::replace,
     "2 -2 0 -642.17 -642.17\n3 0 1 2 3\n", 12,
     "degree 3 is above the highest degree the file "
     "states, 2"},
    {"a row after the last", false, 11, Damage::duplicate, "", 12,
     "unexpected line after the last row of degree 2"},
    {"row of a degree beyond the stated one", false, 7, Damage::replace, "3 0 1 2 3\n", 7,
     "degree 3 is above the highest degree"},
    {"stated degree 0", false, 2, Damage::replace, "1 0 3\n", 2, "outside 1 to"},
    {"1000 epochs stated", false, 2, Damage::replace, "1 2 1000\n", 3,
     "3 epochs where the parameter line states 1000"},
    {"1001 epochs stated", false, 2, Damage::replace, "1 2 1001\n", 2,
     "number of epochs 1001 is outside 1 to 1000"},
    {"table from degree 2", false, 2, Damage::replace, "2 2 3\n", 2, "starts at degree 2"},
    {"no line of epochs", false, 3, Damage::cutAfter, "", 2, "no line of epochs"},
    {"header cut after the epoch", true, 1, Damage::cutAfter, "    2025.0", 1,
     "the header line is cut short"},
    {"header without a name", true, 1, Damage::replace, "    2025.0     11/13/2024\n", 1,
     "expected the epoch, the model's name and its release date"},
    {"parameter line cut short", false, 2, Damage::cutAfter, "1  2", 2,
     "expected the lowest degree, the highest degree and the number of epochs"},
    {"degree 10000 stated", false, 2, Damage::replace, "1 10000 3\n", 2,
     "highest degree 10000 with 3 epochs makes 100020000 rows, more than the 277 bytes after "
     "the line of epochs can hold"},
    // 35 rows of 3 values take at least 35 * 10 - 1 bytes; 24 fit in 239.
    {"degree 5, more than the bytes can hold", false, 2, Damage::replace, "1 5 3\n", 2,
     "35 rows, more than the 277 bytes"},
    {"degree 4, refused at the first missing row", false, 2, Damage::replace, "1 4 3\n", 11,
     "the table ends before degree 3 order 0"},
    {"last row cut within its last number", false, 11, Damage::cutAfter,
     "2 -2         0   -642.17   -642.1", 11, "the last row has no line end"},
};

// Builds the spoiled text from a fresh copy of the sample, so the cases do not affect one another.
// The line counts from 1 and the vector from 0, hence the subtraction.
std::string damaged(const Damage& d) {
  std::vector<std::string> lines = linesOf(d.coefficientFile ? cof : shc);
  size_t i = static_cast<size_t>(d.line - 1);
  switch (d.how) {
    case Damage::replace:
      lines[i] = d.replacement;
      break;
    case Damage::remove:
      lines.erase(lines.begin() + static_cast<long>(i));
      break;
    case Damage::duplicate:
      // The copy goes in front of the original, which makes the second of the two the repeated
      // one. Passing an element of the vector to its own insert is allowed by the standard
      // library.
      lines.insert(lines.begin() + static_cast<long>(i), lines[i]);
      break;
    case Damage::cutAfter:
      // Drops the named line and the rest, then adds the kept start of that line without a
      // newline. With an empty replacement the text ends cleanly after the line before.
      lines.resize(i);
      lines.push_back(d.replacement);
      break;
  }
  return joined(lines);
}

// The counts given to replace are the lengths of the searched pieces, so the columns around them
// stay whole. The rewritten numbers must still equal the plain literals exactly: "479599E-2" has
// to give the same double as 4795.99, not one a rounding step away.
TEST(PublishedTable, ReadsNumbersWithExponentsAndATableWithoutComments) {
  std::string text = shc.substr(shc.find('\n') + 1);  // the parameter line first
  text.replace(text.find("-29496.57"), 9, "-2.949657e+4");
  text.replace(text.find("4795.99"), 7, "479599E-2");
  text.replace(text.find("-1501.77"), 8, "-1.50177e3");
  text.replace(text.find("2  1         0"), 14, "+2 +1         0");
  auto table = readPublishedTable(text);
  ASSERT_TRUE(table.ok()) << table.error().message;
  EXPECT_EQ(table->name, "");
  EXPECT_EQ(table->sets[0].gOf(1, 0), -29496.57);
  EXPECT_EQ(table->sets[1].hOf(1, 1), 4795.99);
  EXPECT_EQ(table->sets[1].gOf(1, 1), -1501.77);
  EXPECT_EQ(table->sets[1].gOf(2, 1), 3012.20);
}

// The title is the first comment without its '#', written against it or
// not; a table of one-character values, as short as a table can be, is
// read; a COF header padded to 80 characters is still a COF header.
TEST(PublishedTable, ReadsTheTitleTheShortestTableAndAPaddedHeader) {
  // The number of spaces does not matter, neither after the '#' nor within the title, where two
  // become one.
  for (const char* title : {"#IGRF 14\n", "#  IGRF 14\n", "# IGRF  14\n"}) {
    auto table = readPublishedTable(title + shc.substr(shc.find('\n') + 1));
    ASSERT_TRUE(table.ok()) << table.error().message;
    EXPECT_EQ(table->name, "IGRF 14");
  }
  auto shortest = readPublishedTable("1 1 1\n0\n1 0 1\n1 1 2\n1 -1 3\n");
  ASSERT_TRUE(shortest.ok()) << shortest.error().message;
  EXPECT_EQ(shortest->sets[0].hOf(1, 1), 3);
  std::string padded = cof;
  // The header has 43 characters, so 37 spaces bring it to 80. Only this line gets a carriage
  // return, so the file also mixes both kinds of line end.
  padded.replace(padded.find('\n'), 1, std::string(80 - padded.find('\n'), ' ') + "\r\n");
  EXPECT_TRUE(looksPublished(padded));
  auto table = readPublishedTable(padded);
  ASSERT_TRUE(table.ok()) << table.error().message;
  EXPECT_EQ(table->name, "TEST-2");
}

// Signs written out on the orders, degrees and values, and a header of the
// epoch and the name alone.
TEST(PublishedTable, ReadsPlusSignsAndAHeaderWithoutItsDate) {
  std::string text = cof;
  text.replace(0, text.find('\n'), "2025.0 TEST-2");
  // The count 26 covers the degree, the order, g and h; the two rates after them stay, which the
  // check of hOf(1, 1) in the second set confirms.
  text.replace(text.find("  1  1   -1410.8    4545.4"), 26, "+1 +1 -1410.8 +4545.4");
  auto table = readPublishedTable(text);
  ASSERT_TRUE(table.ok()) << table.error().message;
  EXPECT_EQ(table->layout, Layout::cof);
  EXPECT_EQ(table->name, "TEST-2");
  EXPECT_EQ(table->released, "");
  EXPECT_EQ(table->sets[0].gOf(1, 1), -1410.8);
  EXPECT_EQ(table->sets[0].hOf(1, 1), 4545.4);
  EXPECT_EQ(table->sets[1].hOf(1, 1), -21.5);
  // The same header padded to 80 columns, as a model data file's lines are.
  text.replace(0, text.find('\n'), "2025.0 TEST-2" + std::string(67, ' '));
  // The padding must neither join the name nor pass for a release date.
  auto padded = readPublishedTable(text);
  ASSERT_TRUE(padded.ok()) << padded.error().message;
  EXPECT_EQ(padded->name, "TEST-2");
}

TEST(PublishedTable, RefusesEachDamageWithItsLine) {
  for (const Damage& d : damages) {
    SCOPED_TRACE(std::string(d.coefficientFile ? "COF: " : "SHC: ") + d.what);
    // The damaged text is a temporary that is gone after this statement. That suits the default of
    // dropping the written words, which would be views into it.
    auto table = readPublishedTable(damaged(d));
    ASSERT_FALSE(table.ok());
    const std::string& message = table.error().message;
    EXPECT_EQ(message.rfind("line " + std::to_string(d.refusedLine) + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(d.says), std::string::npos) << message;
  }
}

TEST(PublishedTable, RefusesWhatIsNeitherLayout) {
  // The last: a coefficient line of a model data file, its 80 characters
  // and CR LF.
  const std::string fixedLine = " 1 0-29404.8     0.0" + std::string(60, ' ') + "\r\n";
  for (const std::string& text :
       {std::string(), std::string("\n\n"),
        std::string("    DGRF1945 1945.00 10  0  0 1945.00 1945.00\n"), fixedLine + fixedLine}) {
    auto table = readPublishedTable(text);
    ASSERT_FALSE(table.ok());
    EXPECT_EQ(table.error().message.rfind("line 1: ", 0), 0u) << table.error().message;
    EXPECT_FALSE(looksPublished(text));
  }
  EXPECT_TRUE(looksPublished(cof));
  EXPECT_TRUE(looksPublished(shc));
}

// A first line cut short is read as the layout it begins, and refused
// with its line; a model data file's line of 80 characters is not.
TEST(PublishedTable, AFirstLineCutShortIsTheLayoutItBegins) {
  // The same lone epoch as in the first two cases below, but 80 characters wide. That width makes
  // the difference here: the short line counts as a COF header cut short, the padded one as
  // neither layout.
  const std::string padded = "    2025.0" + std::string(70, ' ') + "\r\n";
  const struct {
    std::string text;
    bool published;
    const char* says;
  } cases[] = {
      {"    2025.0", true, "the header line is cut short"},
      {"    2025.0  \n", true, "the header line is cut short"},
      {"1  13\n", true, "expected the lowest degree, the highest degree"},
      {"1\n", true, "expected the lowest degree, the highest degree"},
      {"2025.5 12 x\n", true, "the header line is cut short"},
      {padded + padded, false, "neither a coefficient file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The reader refuses each of these texts; what looksPublished answers goes with the kind of
    // message, a cut header or parameter line against an unknown layout.
    EXPECT_EQ(looksPublished(c.text), c.published);
    auto table = readPublishedTable(c.text);
    ASSERT_FALSE(table.ok());
    EXPECT_EQ(table.error().message.rfind("line 1: ", 0), 0u) << table.error().message;
    EXPECT_NE(table.error().message.find(c.says), std::string::npos) << table.error().message;
  }
}

// Every cut of a file is refused with a line, except a COF file cut after
// the fourth 9 of its last line, which holds every value.
TEST(PublishedTable, EveryCutOfAFileIsRefusedOrHoldsEveryValue) {
  for (const std::string& whole : {cof, shc}) {
    auto full = readPublishedTable(whole);
    ASSERT_TRUE(full.ok());
    // The last "\n9" is the start of the closing line, and 5 more characters take in that newline
    // and four 9s. Of the 48 in the line the other 44 and the final newline may be lost, so 45
    // cuts of cof are accepted. For shc the bound is the full size, which the loop never reaches:
    // a last row without its line end might have lost digits, as "-642.17" cut to "-642.1" still
    // reads as a number.
    const size_t complete = whole == cof ? whole.rfind("\n9") + 5 : whole.size();
    for (size_t length = 0; length < whole.size(); ++length) {
      SCOPED_TRACE(whole.substr(0, length));
      auto cut = readPublishedTable(whole.substr(0, length));
      if (length >= complete) {
        ASSERT_TRUE(cut.ok()) << cut.error().message;
        // Only cof gets here, and its second set holds the rates, the last two values of each row.
        EXPECT_EQ(cut->sets[1].g, full->sets[1].g);
        EXPECT_EQ(cut->sets[1].h, full->sets[1].h);
        continue;
      }
      ASSERT_FALSE(cut.ok());
      EXPECT_EQ(cut.error().message.rfind("line ", 0), 0u) << cut.error().message;
    }
  }
}

}  // namespace
}  // namespace corvane::engine::published
