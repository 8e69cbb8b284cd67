#include "modelfile/coefficient_reuse.h"

#include <algorithm>
#include <cstring>

namespace corvane {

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
    lines[i].available = got;
  }
  return true;
}

CoefficientRead CoefficientReuse::parseOrReuse(const CoefficientRequest& request, Lines lines,
                                               CoefficientArray& coefficients) {
  const std::int32_t count = linesOf(request);
  if (count == 0) {
    return parseCoefficientLines(span_.data(), 0, request.layout, request.headerLine,
                                 request.degree, coefficients);
  }
  const char* bytes = span_.data() + static_cast<size_t>(lines.offset) * modelLineStride;
  const size_t length = static_cast<size_t>(lineSpanLength(count));
  auto found = std::find_if(parsed_.begin(), parsed_.end(),
                            [&](const auto& p) { return p->request == request; });
  Parsed* kept = found == parsed_.end() ? nullptr : found->get();
  if (kept != nullptr && kept->available == lines.available &&
      std::memcmp(kept->bytes.data(), bytes, length) == 0) {
    std::copy_n(kept->coefficients.values.begin(), packedLength(request.degree),
                coefficients.values.begin());
    return CoefficientRead::ok;
  }

  CoefficientRead status = parseCoefficientLines(bytes, lines.available, request.layout,
                                                 request.headerLine, request.degree, coefficients);
  if (status != CoefficientRead::ok) {
    // Only a whole parse is kept.
    if (kept != nullptr) kept->request = CoefficientRequest{};
    return status;
  }
  if (kept == nullptr) {
    if (parsed_.size() < parsedCapacity) {
      if (parsed_.empty()) parsed_.reserve(parsedCapacity);
      kept = parsed_.emplace_back(new Parsed).get();
    } else {
      kept = parsed_[nextReplaced_].get();
      nextReplaced_ = (nextReplaced_ + 1) % parsedCapacity;
    }
  }
  kept->request = request;
  kept->available = lines.available;
  std::memcpy(kept->bytes.data(), bytes, length);
  kept->coefficients = coefficients;
  return CoefficientRead::ok;
}

CoefficientRead CoefficientReuse::read(const ModelFile& file, CoefficientRequest firstRequest,
                                       CoefficientRequest secondRequest, CoefficientArray& first,
                                       CoefficientArray& second) {
  const CoefficientRequest requests[2] = {firstRequest, secondRequest};
  Lines lines[2];
  if (!readSpan(file, requests, lines)) return CoefficientRead::unreadable;
  CoefficientRead status = parseOrReuse(firstRequest, lines[0], first);
  if (status != CoefficientRead::ok) return status;
  return parseOrReuse(secondRequest, lines[1], second);
}

}  // namespace corvane
