#include "engine/published/published_table.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "modelfile/line_layout.h"

namespace corvane::engine::published {

// Both arrays start at zero, so a pair that no row fills, such as h of order 0 in an SHC table,
// reads as zero.
GaussSet::GaussSet(int maxDegree)
    : degree(maxDegree), g(size(maxDegree), 0.0), h(size(maxDegree), 0.0) {}

// Searches from the top degree down and stops at the first coefficient that is not zero, so a set
// of degree 13 whose rates end at degree 8 gives 8. A set of zeros gives 0.
int GaussSet::usedDegree() const {
  for (int n = degree; n >= 1; --n)
    for (int m = 0; m <= n; ++m)
      if (gOf(n, m) != 0 || hOf(n, m) != 0) return n;
  return 0;
}

namespace {

// The words of a COF row: degree, order, g, h, gdot and hdot.
constexpr size_t cofWords = 6;

// The words are views into the caller's bytes, so a Line must not outlive them.
struct Line {
  int number = 0;
  std::vector<std::string_view> words;
};

bool isComment(const Line& line) { return !line.words.empty() && line.words[0][0] == '#'; }

/// The lines of the bytes, split one at a time: memory holds the rows read,
/// never a copy of every line (a file of empty lines would take 30 times
/// its size so).
class Lines {
 public:
  explicit Lines(std::string_view bytes) : bytes_(bytes) {}

  /// Moves to the next line that holds a word (and is no comment when
  /// `skipComments`); false at the end of the bytes.
  bool next(bool skipComments) {
    while (start_ < bytes_.size()) {
      split();
      if (!line_.words.empty() && !(skipComments && isComment(line_))) return true;
    }
    return false;
  }
  const Line& line() const { return line_; }
  /// The number of the line last split: at the end, the file's last line.
  int number() const { return number_; }
  /// The bytes after the line last split.
  size_t remaining() const { return bytes_.size() - start_; }
  /// Whether the line last split ends with a line feed.
  bool ended() const { return ended_; }

 private:
  void split() {
    size_t end = bytes_.find('\n', start_);
    if (end == std::string_view::npos) end = bytes_.size();
    std::string_view text = bytes_.substr(start_, end - start_);
    line_.number = ++number_;
    line_.words.clear();
    size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
      size_t wordStart = i;
      while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') ++i;
      if (i > wordStart) line_.words.push_back(text.substr(wordStart, i - wordStart));
    }
    ended_ = end < bytes_.size();
    start_ = ended_ ? end + 1 : end;
  }

  std::string_view bytes_;
  size_t start_ = 0;
  int number_ = 0;
  bool ended_ = false;
  Line line_;
};

// The whole word has to be used up: "1.5" fails because the conversion stops at the point. A
// number too large for int fails too. On failure value may already have been overwritten, so
// callers use it only after true.
bool isWhole(std::string_view word, int& value) {
  // std::from_chars accepts a minus sign but no plus sign.
  if (!word.empty() && word[0] == '+') word.remove_prefix(1);
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc() && end == word.data() + word.size();
}

/// A decimal number: an optional sign, digits with at most one point, an
/// optional exponent. Nothing else (no "inf", "nan" or hexadecimal).
bool isNumber(std::string_view word, double& value) {
  // The form is checked by hand first, because std::from_chars alone would take "inf" and "nan" or
  // stop quietly in the middle of a word. "5." and ".5" pass; "." has no digit and "1e" no
  // exponent, so both fail.
  size_t i = 0;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
  size_t digits = 0;
  bool point = false;
  for (; i < word.size(); ++i) {
    char c = word[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
    ++i;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
    size_t exponentStart = i;
    while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i;
    if (i == exponentStart) return false;
  }
  if (i != word.size()) return false;
  if (word[0] == '+') word.remove_prefix(1);
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // A well-formed number beyond the range of double, such as 1e999, is refused here.
  return error == std::errc() && std::isfinite(value);
}

base::Error problem(int line, const std::string& message) {
  return base::Error{"line " + std::to_string(line) + ": " + message, 0};
}

std::string pairName(int n, int m) {
  return "degree " + std::to_string(n) + " order " + std::to_string(m);
}

std::string text(std::string_view word) { return std::string(word); }

/// The place of an order within its degree: 0, 1, -1, 2, -2, ...
int orderRank(int m) { return m > 0 ? 2 * m - 1 : -2 * m; }

/// Why the row (n, m) of a line is not the one expected: repeated, out of
/// order, or a sign that rows are missing.
base::Error misplacedRow(int line, int n, int m, int wantN, int wantM, int previousN,
                         int previousM) {
  if (n == previousN && m == previousM) return problem(line, pairName(n, m) + " is repeated");
  bool later = n > wantN || (n == wantN && orderRank(m) > orderRank(wantM));
  if (later)
    return problem(line, "found " + pairName(n, m) + " where " + pairName(wantN, wantM) +
                             " comes next: a row is missing");
  return problem(line, "found " + pairName(n, m) + " where " + pairName(wantN, wantM) +
                           " comes next: the rows are out of order");
}

base::Result<double> numberOf(const Line& line, size_t word, const char* what) {
  double value = 0;
  if (!isNumber(line.words[word], value))
    return problem(line.number,
                   text(what) + " '" + text(line.words[word]) + "' is not a decimal number");
  return value;
}

// One word of at least four 9s and nothing else. A coefficient row has several words, so it cannot
// be taken for an end line.
bool isEndLine(const Line& line) {
  return line.words.size() == 1 && line.words[0].find_first_not_of('9') == std::string_view::npos &&
         line.words[0].size() >= 4;
}

/// A word with a letter in it: the name on a COF header line (a
/// coefficient line of a model data file runs its numbers together, as
/// "1 0-29404.8", without one).
bool isName(std::string_view word) {
  for (char c : word)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  return false;
}

WrittenSet writtenSet(int degree) {
  return {std::vector<WrittenNumber>(GaussSet::size(degree)),
          std::vector<WrittenNumber>(GaussSet::size(degree))};
}

base::Result<PublishedTable> readCof(std::string_view bytes, Written written, Limits limits) {
  PublishedTable table;
  table.layout = Layout::cof;
  Lines lines(bytes);
  (void)lines.next(false);
  const Line& header = lines.line();
  auto epoch = numberOf(header, 0, "epoch");
  if (!epoch) return epoch.error();
  if (header.words.size() < 2 || !isName(header.words[1]))
    return problem(header.number,
                   "expected the epoch, the model's name and its release date: the header line "
                   "is cut short or damaged");
  table.epochs = {*epoch};
  table.epochsLine = header.number;
  if (written == Written::kept) table.writtenEpochs = {header.words[0]};
  table.name = text(header.words[1]);
  if (header.words.size() >= 3) table.released = text(header.words[2]);
  // The rows are kept in file order until the degree is known; they grow
  // with the rows read, so memory follows the file's size.
  struct Row {
    int n, m;
    double values[4];
  };
  std::vector<Row> rows;
  int n = 1, m = 0, lastLine = header.number, endLines = 0;
  while (lines.next(false)) {
    const Line& line = lines.line();
    lastLine = line.number;
    if (isEndLine(line)) {
      if (m != 0) break;
      if (++endLines == 2) break;
      continue;
    }
    if (endLines > 0) return problem(line.number, "expected the second line of 9s");
    int rowN = 0, rowM = 0;
    if (line.words.size() < 2 || !isWhole(line.words[0], rowN) || !isWhole(line.words[1], rowM))
      return problem(line.number, "expected the row of " + pairName(n, m));
    if (rowN > limits.degree)
      return problem(line.number, "degree " + text(line.words[0]) + " is above " +
                                      std::to_string(limits.degree) + ", the highest read");
    if (rowN != n || rowM != m) {
      int previousN = rows.empty() ? 0 : rows.back().n,
          previousM = rows.empty() ? 0 : rows.back().m;
      return misplacedRow(line.number, rowN, rowM, n, m, previousN, previousM);
    }
    if (line.words.size() != cofWords)
      return problem(line.number, pairName(n, m) + " has " + std::to_string(line.words.size() - 2) +
                                      " values where g, h, gdot and hdot make 4: the row is " +
                                      (line.words.size() < cofWords ? "cut short" : "too long"));
    Row row{n, m, {}};
    static const char* const names[4] = {"g", "h", "gdot", "hdot"};
    for (size_t k = 0; k < 4; ++k) {
      auto value = numberOf(line, k + 2, names[k]);
      if (!value) return value.error();
      row.values[k] = *value;
    }
    rows.push_back(row);
    if (++m > n) {
      ++n;
      m = 0;
    }
  }
  if (rows.empty()) return problem(lastLine, "the file holds no coefficients");
  if (m != 0)
    return problem(lastLine, "the file ends within degree " + std::to_string(n) + ", before " +
                                 pairName(n, m) + ": it is cut short");
  if (endLines < 2)
    return problem(lastLine, "the file ends after degree " + std::to_string(n - 1) +
                                 " without its two lines of 9s: it may be cut short");
  if (lines.next(false))
    return problem(lines.line().number, "unexpected line after the two lines of 9s");
  table.degree = n - 1;
  GaussSet field(table.degree), rates(table.degree);
  for (const Row& row : rows) {
    field.gOf(row.n, row.m) = row.values[0];
    field.hOf(row.n, row.m) = row.values[1];
    rates.gOf(row.n, row.m) = row.values[2];
    rates.hOf(row.n, row.m) = row.values[3];
  }
  table.sets = {std::move(field), std::move(rates)};
  if (written == Written::kept) {
    // The rows are read again for their words, only here, so the common
    // read keeps no more than the values.
    table.written = {writtenSet(table.degree), writtenSet(table.degree)};
    Lines again(bytes);
    (void)again.next(false);
    for (const Row& row : rows) {
      (void)again.next(false);
      const Line& line = again.line();
      size_t at = GaussSet::index(table.degree, row.n, row.m);
      for (size_t k = 0; k < 4; ++k) {
        WrittenSet& set = table.written[k / 2];
        (k % 2 == 0 ? set.g : set.h)[at] = {line.words[k + 2], line.number};
      }
    }
  }
  return table;
}

base::Result<void> readShcParameters(const Line& line, PublishedTable& table, int& epochCount,
                                     Limits limits) {
  int lowest = 0;
  if (line.words.size() < 3 || !isWhole(line.words[0], lowest) ||
      !isWhole(line.words[1], table.degree) || !isWhole(line.words[2], epochCount))
    return problem(line.number,
                   "expected the lowest degree, the highest degree and the number of epochs");
  if (lowest != 1)
    return problem(line.number, "the table starts at degree " + text(line.words[0]) +
                                    "; only tables from degree 1 are read");
  if (table.degree < 1 || table.degree > limits.degree)
    return problem(line.number, "highest degree " + text(line.words[1]) + " is outside 1 to " +
                                    std::to_string(limits.degree));
  if (epochCount < 1 || epochCount > limits.epochs)
    return problem(line.number, "number of epochs " + text(line.words[2]) + " is outside 1 to " +
                                    std::to_string(limits.epochs));
  return {};
}

base::Result<void> readShcEpochs(const Line& line, PublishedTable& table, int epochCount,
                                 Written written) {
  table.epochsLine = line.number;
  if (line.words.size() != static_cast<size_t>(epochCount))
    return problem(line.number, std::to_string(line.words.size()) +
                                    " epochs where the parameter line states " +
                                    std::to_string(epochCount));
  for (size_t k = 0; k < line.words.size(); ++k) {
    auto epoch = numberOf(line, k, "epoch");
    if (!epoch) return epoch.error();
    if (!table.epochs.empty() && *epoch <= table.epochs.back())
      return problem(line.number, "epoch " + text(line.words[k]) + " does not follow " +
                                      text(line.words[k - 1]) + ": the epochs are out of order");
    table.epochs.push_back(*epoch);
    if (written == Written::kept) table.writtenEpochs.push_back(line.words[k]);
  }
  return {};
}

/// Whether the bytes after the line of epochs can hold the rows the
/// parameter line states, before any memory is given to them: a row is at
/// least its 2 + epochs words of one character, a blank between them and
/// its line end.
base::Result<void> checkShcRowsFit(int parameterLine, const PublishedTable& table,
                                   size_t remaining) {
  const std::int64_t epochs = static_cast<std::int64_t>(table.epochs.size());
  const std::int64_t rows = static_cast<std::int64_t>(table.degree) * (table.degree + 2);
  const std::int64_t least = rows * (2 * epochs + 4) - 1;
  if (least <= static_cast<std::int64_t>(remaining)) return {};
  return problem(parameterLine, "highest degree " + std::to_string(table.degree) + " with " +
                                    std::to_string(epochs) + " epochs makes " +
                                    std::to_string(rows) + " rows, more than the " +
                                    std::to_string(remaining) +
                                    " bytes after the line of epochs can hold: the table is cut "
                                    "short or its degree is wrong");
}

// The order of the k-th row of a degree: 0, 1, -1, 2, -2, ...
int shcOrder(int k) { return k == 0 ? 0 : (k % 2 == 1 ? (k + 1) / 2 : -(k / 2)); }

base::Result<void> readShcRows(Lines& lines, PublishedTable& table, Written written) {
  size_t epochs = table.epochs.size();
  table.sets.assign(epochs, GaussSet(table.degree));
  if (written == Written::kept) table.written.assign(epochs, writtenSet(table.degree));
  int previousN = 0, previousM = 0;
  for (int n = 1; n <= table.degree; ++n) {
    for (int k = 0; k <= 2 * n; ++k) {
      int m = shcOrder(k);
      if (!lines.next(true))
        return problem(lines.number(),
                       "the table ends before " + pairName(n, m) + ": it is cut short");
      const Line& line = lines.line();
      int rowN = 0, rowM = 0;
      if (line.words.size() < 2 || !isWhole(line.words[0], rowN) || !isWhole(line.words[1], rowM))
        return problem(line.number, "expected the row of " + pairName(n, m));
      if (rowN > table.degree)
        return problem(line.number, "degree " + text(line.words[0]) +
                                        " is above the highest degree the file states, " +
                                        std::to_string(table.degree));
      if (rowN != n || rowM != m)
        return misplacedRow(line.number, rowN, rowM, n, m, previousN, previousM);
      if (line.words.size() != epochs + 2)
        return problem(line.number,
                       pairName(n, m) + " has " + std::to_string(line.words.size() - 2) +
                           " values for " + std::to_string(epochs) + " epochs: the row is " +
                           (line.words.size() < epochs + 2 ? "cut short" : "too long"));
      for (size_t c = 0; c < epochs; ++c) {
        auto value = numberOf(line, c + 2, "value");
        if (!value) return value.error();
        GaussSet& set = table.sets[c];
        (m < 0 ? set.hOf(n, -m) : set.gOf(n, m)) = *value;
        if (written == Written::kept) {
          WrittenSet& words = table.written[c];
          (m < 0 ? words.h : words.g)[GaussSet::index(table.degree, n, m < 0 ? -m : m)] = {
              line.words[c + 2], line.number};
        }
      }
      previousN = n;
      previousM = m;
    }
  }
  // Nothing marks the end of a table: a file cut within its last row would
  // read the rest of the row's last number as the whole of it.
  if (!lines.ended())
    return problem(lines.number(),
                   "the last row has no line end: the file may be cut short within it");
  if (lines.next(true)) {
    const Line& line = lines.line();
    int rowN = 0;
    if (isWhole(line.words[0], rowN) && rowN > table.degree)
      return problem(line.number, "degree " + text(line.words[0]) +
                                      " is above the highest degree the file states, " +
                                      std::to_string(table.degree));
    return problem(line.number,
                   "unexpected line after the last row of degree " + std::to_string(table.degree));
  }
  return {};
}

base::Result<PublishedTable> readShc(std::string_view bytes, Written written, Limits limits) {
  PublishedTable table;
  table.layout = Layout::shc;
  Lines lines(bytes);
  (void)lines.next(false);
  if (isComment(lines.line())) {
    const Line& title = lines.line();
    std::string_view start = title.words[0].substr(1);
    if (!start.empty()) table.name = text(start);
    for (size_t k = 1; k < title.words.size(); ++k) {
      if (!table.name.empty()) table.name += ' ';
      table.name += title.words[k];
    }
    if (!lines.next(true)) return problem(lines.number(), "the table has no parameter line");
  }
  int epochCount = 0;
  const int parameterLine = lines.line().number;
  if (auto read = readShcParameters(lines.line(), table, epochCount, limits); !read)
    return read.error();
  if (!lines.next(true)) return problem(lines.number(), "the table has no line of epochs");
  if (auto read = readShcEpochs(lines.line(), table, epochCount, written); !read)
    return read.error();
  if (auto fits = checkShcRowsFit(parameterLine, table, lines.remaining()); !fits)
    return fits.error();
  if (auto read = readShcRows(lines, table, written); !read) return read.error();
  return table;
}

enum class Kind { cof, shc, unknown };

/// The layout by the first line that holds a word. `sure`: a comment or
/// three whole numbers (SHC), a number and a name (COF). Otherwise a first
/// word that is a number is a header line cut short or damaged: whole
/// numbers alone an SHC parameter line, anything else a COF header.
Kind kindOf(std::string_view bytes, bool& sure) {
  Lines lines(bytes);
  sure = false;
  if (!lines.next(false)) return Kind::unknown;
  const Line& line = lines.line();
  sure = true;
  if (isComment(line)) return Kind::shc;
  int whole = 0;
  double number = 0;
  bool allWhole = true;
  for (std::string_view word : line.words) allWhole = allWhole && isWhole(word, whole);
  if (line.words.size() >= 3 && isWhole(line.words[0], whole) && isWhole(line.words[1], whole) &&
      isWhole(line.words[2], whole))
    return Kind::shc;
  if (line.words.size() >= 2 && isNumber(line.words[0], number) && isName(line.words[1]))
    return Kind::cof;
  sure = false;
  if (!isNumber(line.words[0], number)) return Kind::unknown;
  return allWhole && line.words.size() < 3 ? Kind::shc : Kind::cof;
}

/// Whether the first line of the bytes is one of a model data file: its 80
/// characters, then its line end or the end of the file.
bool startsAsModelDataFile(std::string_view bytes) {
  const size_t width = modelfile::modelLineWidth;
  return bytes.size() >= width && bytes.substr(0, width).find('\n') == std::string_view::npos;
}

Kind layoutOf(std::string_view bytes) {
  bool sure = false;
  Kind kind = kindOf(bytes, sure);
  if (!sure && startsAsModelDataFile(bytes)) return Kind::unknown;
  return kind;
}

}  // namespace

base::Result<PublishedTable> readPublishedTable(std::string_view bytes, Written written,
                                                Limits limits) {
  switch (layoutOf(bytes)) {
    case Kind::cof:
      return readCof(bytes, written, limits);
    case Kind::shc:
      return readShc(bytes, written, limits);
    case Kind::unknown:
      break;
  }
  return problem(1,
                 "neither a coefficient file (COF) nor a spherical-harmonic table (SHC) as "
                 "published");
}

bool looksPublished(std::string_view bytes) { return layoutOf(bytes) != Kind::unknown; }

Layout publishedLayout(std::string_view bytes) {
  return layoutOf(bytes) == Kind::shc ? Layout::shc : Layout::cof;
}

}  // namespace corvane::engine::published
