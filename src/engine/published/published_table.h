#pragma once

/// readPublishedTable: reads a published coefficient file, as its
/// publishers write it, from its bytes (the caller reads the file, so the
/// reader runs where there is no file system). The layout is recognised by
/// the content:
/// - COF (WMM2025, WMMHR2025): a header line "epoch name release-date",
///   rows "n m g h gdot hdot" for n = 1, 2, ... and m = 0 to n, then two
///   lines of 9s;
/// - SHC (IGRF-14): comment lines starting with '#', a parameter line
///   "lowest-degree highest-degree epoch-count ...", the line of epochs,
///   then rows "n m value-per-epoch" in the order m = 0, 1, -1, 2, -2, ...
///   within each degree, a negative m being the h of order |m|.
/// Nothing is guessed: a missing, repeated or misplaced row, a word that is
/// not a number, a row cut short, a file without its end lines, epochs out
/// of order or a degree above the stated one is refused with the number of
/// its line ("line 12: ..."). Values are Schmidt semi-normalised Gauss
/// coefficients in nT (and nT per year), kept in double precision; when
/// asked, each also as its file writes it, for a converter that must carry
/// its decimals exactly.

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace corvane::engine::published {

enum class Layout { cof, shc };

/// g and h of degree n and order m (0 <= m <= n), stored order by order:
/// the column of order m holds n = m to degree, so a sum over degrees reads
/// consecutive numbers.
struct GaussSet {
  int degree = 0;
  std::vector<double> g;
  std::vector<double> h;

  explicit GaussSet(int maxDegree = 0);
  static size_t index(int degree, int n, int m) {
    return static_cast<size_t>(m * (degree + 1) - m * (m - 1) / 2 + (n - m));
  }
  static size_t size(int degree) { return index(degree, degree, degree) + 1; }
  double& gOf(int n, int m) { return g[index(degree, n, m)]; }
  double& hOf(int n, int m) { return h[index(degree, n, m)]; }
  double gOf(int n, int m) const { return g[index(degree, n, m)]; }
  double hOf(int n, int m) const { return h[index(degree, n, m)]; }
  /// The highest degree holding a coefficient that is not zero (0 if none).
  int usedDegree() const;
};

/// A number as the file writes it: its word (a view into the bytes read,
/// valid while they are) and its line.
struct WrittenNumber {
  std::string_view text;
  int line = 0;
};

/// The words of one GaussSet, at the same indices (an h of order 0, which
/// no row holds, has no text and line 0).
struct WrittenSet {
  std::vector<WrittenNumber> g;
  std::vector<WrittenNumber> h;
};

struct PublishedTable {
  Layout layout = Layout::cof;
  /// COF: the name of the header line ("WMM-2025"); SHC: the first comment
  /// line without its '#' ("IGRF 14"), empty when there is none.
  std::string name;
  /// COF: the release date as written on the header line ("11/13/2024").
  std::string released;
  /// The stated degree: SHC from its parameter line, COF that of its rows.
  int degree = 0;
  /// COF: the epoch; SHC: the epochs of the columns, increasing.
  std::vector<double> epochs;
  int epochsLine = 0;
  /// One set per epoch (SHC); COF: the field at the epoch, then its yearly
  /// rates.
  std::vector<GaussSet> sets;
  /// Only with Written::kept: the epochs' words and one WrittenSet per set.
  std::vector<std::string_view> writtenEpochs;
  std::vector<WrittenSet> written;
};

/// Whether the table keeps each number's word besides its value: a model
/// opened to be evaluated needs only the values.
enum class Written { dropped, kept };

/// The most a caller takes: a file beyond them is refused where it first
/// exceeds them (a row above `degree`, a parameter line stating more).
/// The defaults lie far beyond any published model and keep a damaged
/// file from asking for memory without end.
struct Limits {
  int degree = 10000;
  int epochs = 1000;
};

base::Result<PublishedTable> readPublishedTable(std::string_view bytes,
                                                Written written = Written::dropped,
                                                Limits limits = {});

/// Whether the bytes look like one of the two layouts (by their first line
/// that is neither blank nor a comment), so that a caller can tell a
/// published file from a model data file before reading it.
bool looksPublished(std::string_view bytes);

/// The layout the bytes look like, by the same first line; only for bytes
/// that look published.
Layout publishedLayout(std::string_view bytes);

}  // namespace corvane::engine::published
