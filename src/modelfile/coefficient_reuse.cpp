/*
 * Reads the coefficient lines of two requests and saves parsing them again while their bytes stay
 * the same. Each call fetches the lines from the file into one span, and each request's part is
 * compared with a kept copy of the same line range. On a match, coefficients parsed earlier for
 * that layout are copied out; otherwise the copy is replaced and the lines are parsed. The file
 * thus stays the source of truth, and only the parsing is saved.
 */
#include "modelfile/coefficient_reuse.h"

#include <algorithm>
#include <cstring>

namespace corvane::modelfile {

namespace {

/// The lines a request reads: none when readCoefficients reads none.
std::int32_t linesOf(const CoefficientRequest& request) {
  if (request.degree <= 0 || request.degree > maxModelDegree) return 0;
  return coefficientLineCount(request.degree);
}

}  // namespace

bool CoefficientReuse::readSpan(const ModelFile& file, const CoefficientRequest (&requests)[2],
                                Lines (&lines)[2]) {
  const std::int32_t counts[2] = {linesOf(requests[0]), linesOf(requests[1])};
  std::int32_t low = 0, high = 0;
  bool any = false;
  for (int i = 0; i < 2; ++i) {
    if (counts[i] == 0) continue;
    std::int32_t start = requests[i].headerLine + 1;
    std::int32_t end = requests[i].headerLine + counts[i];
    if (!any || start < low) low = start;
    if (!any || end > high) high = end;
    any = true;
  }
  // With no lines to fetch the file is not touched; the parser still decides the status of such
  // requests.
  if (!any) return true;

  if (high - low + 1 <= spanCapacity) {
    // Both sets in one read: the usual case, a model and the next one of
    // the file, or the main field and the rates of the same lines.
    std::int32_t got = file.readLineSpan(low, high - low + 1, span_.data());
    if (got < 0) return false;
    for (int i = 0; i < 2; ++i) {
      if (counts[i] == 0) continue;
      lines[i].offset = requests[i].headerLine + 1 - low;
      lines[i].available = std::clamp(got - lines[i].offset, 0, counts[i]);
    }
    return true;
  }
  // Sets too far apart for one read: each read on its own, the second
  // placed after the first.
  lines[1].offset = counts[0];
  for (int i = 0; i < 2; ++i) {
    char* at = span_.data() + static_cast<size_t>(lines[i].offset) * modelLineStride;
    std::int32_t got = file.readLineSpan(requests[i].headerLine + 1, counts[i], at);
    if (got < 0) return false;
    // A short read is no failure here: the count goes on to the parser, which decides what missing
    // lines mean.
    lines[i].available = got;
  }
  return true;
}

// The kept range of these lines, holding the bytes just read: compared
// once a read, and on any difference replaced and its parses dropped.
CoefficientReuse::Kept& CoefficientReuse::keptLines(std::int32_t firstLine, std::int32_t lineCount,
                                                    Lines lines) {
  const char* bytes = span_.data() + static_cast<size_t>(lines.offset) * modelLineStride;
  const size_t length = static_cast<size_t>(lineSpanLength(lineCount));
  // The line count is part of the key, so a main field of degree 10 (65 lines) and rates of degree
  // 8 (44 lines) under one header are kept apart.
  auto found = std::find_if(kept_.begin(), kept_.end(), [&](const auto& k) {
    return k->firstLine == firstLine && k->lineCount == lineCount;
  });
  Kept* kept = found == kept_.end() ? nullptr : found->get();
  // Main field and rates of equal degree share one range, so the second request of a call skips
  // the comparison.
  if (kept != nullptr && kept->checkedRead == readCount_) return *kept;
  if (kept != nullptr && kept->available == lines.available &&
      std::memcmp(kept->bytes.data(), bytes, length) == 0) {
    kept->checkedRead = readCount_;
    return *kept;
  }
  if (kept == nullptr) {
    if (kept_.size() < keptCapacity) {
      if (kept_.empty()) kept_.reserve(keptCapacity);
      kept = kept_.emplace_back(new Kept).get();
    } else {
      kept = kept_[nextReplaced_].get();
      // Ranges are replaced in turn once all places are taken, however recently they were used.
      nextReplaced_ = (nextReplaced_ + 1) % keptCapacity;
    }
  }
  kept->firstLine = firstLine;
  kept->lineCount = lineCount;
  kept->available = lines.available;
  kept->checkedRead = readCount_;
  std::memcpy(kept->bytes.data(), bytes, length);
  // Degree 0 marks a layout as not parsed; it cannot match a request, as those that get here have
  // a degree of at least 1.
  kept->parsedDegree[0] = kept->parsedDegree[1] = 0;
  return *kept;
}

CoefficientRead CoefficientReuse::parseOrReuse(const CoefficientRequest& request, Lines lines,
                                               CoefficientArray& coefficients) {
  const std::int32_t count = linesOf(request);
  if (count == 0) {
    return parseCoefficientLines(span_.data(), 0, request.layout, request.headerLine,
                                 request.degree, coefficients);
  }
  Kept& kept = keptLines(request.headerLine + 1, count, lines);
  const int layout = request.layout == CoefficientLayout::mainField ? 0 : 1;
  if (kept.parsedDegree[layout] == request.degree) {
    // Copies only the positions the degree fills, 120 for degree 10; later ones in the caller's
    // array stay as they were.
    std::copy_n(kept.parsed[layout].values.begin(), packedLength(request.degree),
                coefficients.values.begin());
    return CoefficientRead::ok;
  }
  CoefficientRead status = parseCoefficientLines(kept.bytes.data(), lines.available, request.layout,
                                                 request.headerLine, request.degree, coefficients);
  // Only a whole parse is kept.
  if (status == CoefficientRead::ok) {
    kept.parsed[layout] = coefficients;
    kept.parsedDegree[layout] = request.degree;
  }
  return status;
}

CoefficientRead CoefficientReuse::read(const ModelFile& file, CoefficientRequest firstRequest,
                                       CoefficientRequest secondRequest, CoefficientArray& first,
                                       CoefficientArray& second) {
  const CoefficientRequest requests[2] = {firstRequest, secondRequest};
  Lines lines[2];
  // Must come before keptLines is reached: with the old number, a range checked in the last call
  // would pass as checked and its bytes would not be compared.
  ++readCount_;
  if (!readSpan(file, requests, lines)) return CoefficientRead::unreadable;
  CoefficientRead status = parseOrReuse(firstRequest, lines[0], first);
  // When the first set fails, the second is not parsed and its array stays untouched.
  if (status != CoefficientRead::ok) return status;
  return parseOrReuse(secondRequest, lines[1], second);
}

}  // namespace corvane::modelfile
