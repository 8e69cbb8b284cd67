#pragma once

/// CoefficientReuse: the coefficient reads of one point (two sets, each as
/// readCoefficients gives it) made with one positioned read of the lines
/// they cover. The parse of a set is reused when the bytes of its lines just
/// read equal the bytes it was last parsed from, so the file is still read
/// for every point and a model file rewritten during a run gives exactly
/// what the rewritten file gives; only parsing the same bytes again is
/// saved. The lines of every model keep their bytes and the parses made
/// from them, so points that move between the models of a file reuse them
/// too, and the main field and the rates of the same lines are compared
/// once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "modelfile/coefficient_array.h"
#include "modelfile/coefficients.h"
#include "modelfile/model_file.h"

namespace corvane::modelfile {

/// One set of coefficients to read: readCoefficients' arguments.
struct CoefficientRequest {
  CoefficientLayout layout = CoefficientLayout::mainField;
  std::int32_t headerLine = 0;
  std::int32_t degree = 0;

  bool operator==(const CoefficientRequest&) const = default;
};

class CoefficientReuse {
 public:
  /// Fills `first` and `second` as readCoefficients would for each request,
  /// in that order, and gives the first status that is not ok (or ok).
  CoefficientRead read(const ModelFile& file, CoefficientRequest firstRequest,
                       CoefficientRequest secondRequest, CoefficientArray& first,
                       CoefficientArray& second);

 private:
  /// Lines one read may cover: both sets of the highest degree and the
  /// header line between them.
  static constexpr std::int32_t spanCapacity = 2 * maxCoefficientLines + 1;
  /// Line ranges kept: the main field and the rates of every model a file
  /// may hold. Past that the oldest is replaced.
  static constexpr size_t keptCapacity = 2 * maxModelCount;

  /// Where a request's lines lie in the bytes read, and how many exist.
  struct Lines {
    std::int32_t offset = 0;  // line index in span_
    std::int32_t available = 0;
  };

  /// The bytes of one range of lines and the parses made from them, one
  /// for each layout (a degree of 0: none yet).
  struct Kept {
    std::int32_t firstLine = 0;
    std::int32_t lineCount = 0;
    std::int32_t available = 0;
    std::int64_t checkedRead = -1;  // the read whose bytes these are known to be
    std::array<char, lineSpanLength(maxCoefficientLines)> bytes;
    std::int32_t parsedDegree[2] = {0, 0};
    CoefficientArray parsed[2];
  };

  bool readSpan(const ModelFile& file, const CoefficientRequest (&requests)[2], Lines (&lines)[2]);
  Kept& keptLines(std::int32_t firstLine, std::int32_t lineCount, Lines lines);
  CoefficientRead parseOrReuse(const CoefficientRequest& request, Lines lines,
                               CoefficientArray& coefficients);

  std::array<char, lineSpanLength(spanCapacity)> span_;  // the bytes just read
  std::int64_t readCount_ = 0;
  // Each allocated when its range is first read.
  std::vector<std::unique_ptr<Kept>> kept_;
  size_t nextReplaced_ = 0;
};

}  // namespace corvane::modelfile
