#include "model_tool/model_listing.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/io.h"
#include "engine/published/published_model.h"
#include "modelfile/catalogue.h"
#include "modelfile/coefficients.h"
#include "modelfile/line_layout.h"
#include "modelfile/model_file.h"
#include "text/error_numbers.h"

namespace corvane::model_tool {

namespace {

/// The model data file opened and scanned as a run opens and scans it.
struct ScannedFile {
  std::string name;
  modelfile::ModelFile file;
  modelfile::ModelCatalogue catalogue;
  modelfile::ScanResult scan;
};

/// A model name without its trailing blanks (the scan has already made
/// its control characters harmless).
std::string shownName(const std::string& name) {
  return name.substr(0, name.find_last_not_of(' ') + 1);
}

std::string modelLabel(std::int32_t row, const modelfile::ModelEntry& entry) {
  return "model " + std::to_string(row) + " (" + shownName(entry.name) + ")";
}

std::string openFailureText(std::int32_t code) {
  const char* what = code == text::errorNoSuchFile      ? "no such file or directory"
                     : code == text::errorAccessRefused ? "access refused"
                                                        : "not a file that can be read";
  return std::string(what) + " (error " + std::to_string(code) + ")";
}

bool openAndScan(const std::string& name, ScannedFile& scanned) {
  scanned.name = name;
  std::int32_t code = scanned.file.open(name);
  if (code != 0) {
    std::fprintf(stderr, "corvane-model: cannot open %s: %s\n", name.c_str(),
                 openFailureText(code).c_str());
    return false;
  }
  scanned.scan = scanModelFile(scanned.file, scanned.catalogue);
  return true;
}

std::string scanFailureText(const modelfile::ScanResult& scan) {
  return "the " + std::string(scan.badField) +
         " of this header line is not a number: a run ends with a run-time error";
}

/// The file-wide refusal of a scanned file, or "" when the program takes it.
std::string refusalText(const ScannedFile& scanned) {
  std::int32_t code = checkCatalogue(scanned.catalogue, scanned.scan);
  std::string refused = ": the file is refused (error " + std::to_string(code) + ")";
  if (code == text::errorTooManyModels)
    return std::to_string(scanned.scan.headerCount) + " models, more than " +
           std::to_string(modelfile::maxModelCount) + refused;
  if (code == text::errorNoModel) return "no model (no header line)" + refused;
  if (code == text::errorDegree)
    return "a model's degree is outside 0 to " + std::to_string(modelfile::maxModelDegree) +
           refused;
  return "";
}

/// How the coefficients of a row are brought to a date.
std::string methodText(const modelfile::ModelCatalogue& catalogue, std::int32_t row) {
  if (catalogue.row(row).secularDegree != 0) return "extrapolated";
  if (row == catalogue.modelCount) return "interpolated, but no next model";
  return "interpolated towards model " + std::to_string(row + 1);
}

void printCatalogue(const ScannedFile& scanned) {
  const modelfile::ModelCatalogue& catalogue = scanned.catalogue;
  std::printf("%s: %d model%s\n", scanned.name.c_str(), catalogue.modelCount,
              catalogue.modelCount == 1 ? "" : "s");
  std::printf("%3s  %-8s  %7s  %4s  %5s  %10s  %9s  %16s  %s\n", "row", "name", "epoch", "main",
              "rates", "first year", "last year", "altitudes, km", "method");
  for (std::int32_t r = 1; r <= catalogue.modelCount; ++r) {
    const modelfile::ModelEntry& e = catalogue.row(r);
    std::printf("%3d  %-8s  %7.2f  %4d  %5d  %10.2f  %9.2f  %6.1f to %6.1f  %s\n", r,
                shownName(e.name).c_str(), e.epoch, e.mainDegree, e.secularDegree, e.firstYear,
                e.lastYear, e.minAltitude, e.maxAltitude, methodText(catalogue, r).c_str());
  }
  std::printf("years %.2f to %.2f, altitudes %.1f to %.1f km\n", catalogue.earliestYear,
              catalogue.latestYear, catalogue.lowestAltitude, catalogue.highestAltitude);
}

/// Lines of a read of degree n (none for n of 0 or less).
std::int32_t linesOfDegree(std::int32_t n) {
  return n > 0 ? modelfile::coefficientLineCount(n) : 0;
}

/// The order and degree the reader expects on the line `index` lines after
/// the header (from 0).
void expectedPair(std::int32_t index, std::int32_t& order, std::int32_t& degree) {
  degree = 1;
  while (index > degree) {
    index -= degree + 1;
    ++degree;
  }
  order = index;
}

/// The problems found, printed as they are found.
class Problems {
 public:
  explicit Problems(const std::string& file) : file_(file) {}
  void at(std::int32_t line, const std::string& text) {
    std::printf("%s:%d: %s\n", file_.c_str(), line, text.c_str());
    ++count_;
  }
  void inFile(const std::string& text) {
    std::printf("%s: %s\n", file_.c_str(), text.c_str());
    ++count_;
  }
  int count() const { return count_; }

 private:
  std::string file_;
  int count_ = 0;
};

/// Lines in the file, and how many bytes its last line has when it is cut
/// short (0 when every line is whole).
struct FileLines {
  std::int64_t count = 0;
  std::int64_t lastLineBytes = 0;
};

FileLines measureLines(const std::string& name) {
  FileLines lines;
  struct stat status;
  if (stat(name.c_str(), &status) != 0) return lines;
  std::int64_t size = status.st_size;
  lines.count = (size + modelfile::modelLineStride - 1) / modelfile::modelLineStride;
  lines.lastLineBytes = size % modelfile::modelLineStride;
  return lines;
}

/// Where one of the reads a point makes of a model stopped, and why.
struct ReadFault {
  std::int32_t line = 0;  // 0 when the read succeeded
  std::string text;
};

ReadFault checkRead(const ScannedFile& scanned, const modelfile::ModelEntry& entry,
                    modelfile::CoefficientLayout layout, std::int32_t degree,
                    const FileLines& lines) {
  modelfile::CoefficientArray values;
  ReadFault fault;
  modelfile::CoefficientRead status =
      readCoefficients(scanned.file, layout, entry.headerLine, degree, values, &fault.line);
  if (status == modelfile::CoefficientRead::ok) {
    fault.line = 0;
  } else if (status != modelfile::CoefficientRead::outOfStep) {
    fault.text = "a field of the line is not a number";
  } else {
    std::int32_t order = 0, lineDegree = 0;
    expectedPair(fault.line - entry.headerLine - 1, order, lineDegree);
    std::string pair = "order " + std::to_string(order) + ", degree " + std::to_string(lineDegree);
    fault.text = fault.line > lines.count ? "the file ends before the line of " + pair
                                          : "the line does not carry " + pair;
  }
  return fault;
}

/// A run works with a model's years truncated to 32-bit whole numbers (the
/// date notice, the range tests); a year beyond them, or not finite, gives
/// every run the years -2147483648 to -2147483648.
void checkYears(const modelfile::ModelEntry& entry, const std::string& label, Problems& problems) {
  const std::pair<const char*, float> years[] = {{"first year", entry.firstYear},
                                                 {"last year", entry.lastYear}};
  for (const auto& [what, year] : years) {
    if (year >= -2147483648.0f && year < 2147483648.0f) continue;
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.6g", static_cast<double>(year));
    problems.at(entry.headerLine, label + ": the " + what + " " + shown +
                                      " is outside the whole years a run can use, -2147483648 "
                                      "to 2147483647");
  }
}

/// The reads of one model: its main field, then its rates when it has
/// them (the same lines, other columns: a line at fault in both is told
/// once).
void checkModel(const ScannedFile& scanned, std::int32_t row, const FileLines& lines,
                Problems& problems) {
  const modelfile::ModelEntry& entry = scanned.catalogue.row(row);
  const std::string label = modelLabel(row, entry);
  if (!degreesInRange(entry)) {
    problems.at(entry.headerLine,
                label + ": a degree outside 0 to " + std::to_string(modelfile::maxModelDegree) +
                    ": the file is refused (error " + std::to_string(text::errorDegree) + ")");
    return;
  }
  checkYears(entry, label, problems);
  ReadFault main =
      checkRead(scanned, entry, modelfile::CoefficientLayout::mainField, entry.mainDegree, lines);
  ReadFault rates;
  if (entry.secularDegree != 0)
    rates =
        checkRead(scanned, entry, modelfile::CoefficientLayout::rates, entry.secularDegree, lines);
  if (main.line != 0 && main.line == rates.line && main.text == rates.text) {
    problems.at(main.line, label + ", main field and yearly rates: " + main.text);
    return;
  }
  if (main.line != 0) problems.at(main.line, label + ", main field: " + main.text);
  if (rates.line != 0) problems.at(rates.line, label + ", yearly rates: " + rates.text);
  if (entry.secularDegree == 0 && row == scanned.catalogue.modelCount)
    problems.at(entry.headerLine, label +
                                      ": no yearly rates and no next model to interpolate "
                                      "towards: no date can be computed with it");
}

/// Lines that neither are a header line nor are read by the model above
/// them, as runs of consecutive lines.
void checkStrayLines(const modelfile::ModelCatalogue& catalogue, const FileLines& lines,
                     Problems& problems) {
  std::vector<bool> read(static_cast<size_t>(lines.count) + 1, false);
  for (std::int32_t r = 1; r <= catalogue.modelCount; ++r) {
    const modelfile::ModelEntry& e = catalogue.row(r);
    std::int64_t last =
        e.headerLine + std::max(linesOfDegree(e.mainDegree), linesOfDegree(e.secularDegree));
    for (std::int64_t n = e.headerLine; n <= std::min(last, lines.count); ++n)
      read[static_cast<size_t>(n)] = true;
  }
  for (std::int64_t n = 1; n <= lines.count; ++n) {
    if (read[static_cast<size_t>(n)]) continue;
    std::int64_t end = n;
    while (end < lines.count && !read[static_cast<size_t>(end + 1)]) ++end;
    std::string span = end == n
                           ? "this line is"
                           : "lines " + std::to_string(n) + " to " + std::to_string(end) + " are";
    problems.at(static_cast<std::int32_t>(n), span + " not read by any model");
    n = end;
  }
}

/// The line (from 1) of the first line break that is a line feed alone,
/// within the start of the file, or 0. A file whose lines end so has come
/// through a tool that drops the carriage returns.
std::int64_t firstBareLineFeed(const std::string& name) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return 0;
  std::string start(64 * 1024, '\0');
  start.resize(std::fread(start.data(), 1, start.size(), file));
  std::fclose(file);
  std::int64_t line = 1;
  for (size_t i = 0; i < start.size(); ++i) {
    if (start[i] != '\n') continue;
    if (i == 0 || start[i - 1] != '\r') return line;
    ++line;
  }
  return 0;
}

/// A published file (COF or SHC) read whole, when the file is one; its
/// reading otherwise.
struct PublishedFile {
  bool published = false;
  base::Result<engine::published::PublishedModel> model = base::Error{""};
};

/// WMMHR2025.COF is 0.5 MB; a file of degree 720 about 15 MB.
constexpr long publishedFileLimit = 256L << 20;

PublishedFile readPublished(const std::string& name) {
  PublishedFile file;
  base::Result<std::string> bytes = base::readWholeFile(name, publishedFileLimit);
  if (!bytes || !engine::published::looksPublished(*bytes)) return file;
  file.published = true;
  file.model = engine::published::PublishedModel::read(*bytes);
  return file;
}

// Every digit of the year: a damaged file's epoch can be any double.
std::string yearText(double year) {
  std::string text(static_cast<size_t>(std::snprintf(nullptr, 0, "%.2f", year)), '\0');
  std::snprintf(text.data(), text.size() + 1, "%.2f", year);
  return text;
}

const char* layoutText(const engine::published::PublishedModel& model) {
  return model.layout() == engine::published::Layout::cof ? "COF coefficient file"
                                                          : "SHC spherical-harmonic table";
}

void printPublished(const std::string& name, const engine::published::PublishedModel& model) {
  std::printf("%s: published %s, 1 model, read as published by corvane-batch and corvane-map\n",
              name.c_str(), layoutText(model));
  std::printf("name      %s\n", model.name().c_str());
  std::printf("degrees   field %d, change %d (the file states %d)\n", model.fieldDegree(),
              model.changeDegree(), model.statedDegree());
  std::string epochs;
  for (double epoch : model.epochs()) {
    if (!epochs.empty()) epochs += ' ';
    epochs += yearText(epoch);
  }
  std::printf("epochs    %s\n", epochs.c_str());
  std::printf("years     %s to %s%s\n", yearText(model.firstYear()).c_str(),
              yearText(model.lastYear()).c_str(),
              model.layout() == engine::published::Layout::cof
                  ? ", the field at the epoch carried by its secular variation"
                  : ", linear between the epochs, the last interval predicted");
  std::printf("altitudes %.1f to %.1f km\n", model.lowestAltitude(), model.highestAltitude());
}

/// "line 12: what" as FILE:12: what.
void printProblemTo(std::FILE* out, const std::string& name, const std::string& message) {
  std::string_view text = message, line;
  if (text.rfind("line ", 0) == 0) {
    size_t colon = text.find(": ");
    line = text.substr(5, colon - 5);
    text.remove_prefix(colon + 2);
  }
  std::fprintf(out, "%s%s%.*s: %.*s\n", name.c_str(), line.empty() ? "" : ":",
               static_cast<int>(line.size()), line.data(), static_cast<int>(text.size()),
               text.data());
}

}  // namespace

int listModelFile(const std::string& name) {
  if (PublishedFile file = readPublished(name); file.published) {
    if (!file.model) {
      std::fprintf(stderr, "corvane-model: ");
      printProblemTo(stderr, name, file.model.error().message);
      return 1;
    }
    printPublished(name, *file.model);
    return 0;
  }
  ScannedFile scanned;
  if (!openAndScan(name, scanned)) return 1;
  if (!scanned.scan.ok) {
    std::fprintf(stderr, "corvane-model: %s:%d: %s\n", name.c_str(), scanned.scan.badLine,
                 scanFailureText(scanned.scan).c_str());
    return 1;
  }
  std::string refusal = refusalText(scanned);
  if (scanned.catalogue.modelCount > 0) printCatalogue(scanned);
  if (refusal.empty()) return 0;
  std::fprintf(stderr, "corvane-model: %s: %s\n", name.c_str(), refusal.c_str());
  return 1;
}

int checkModelFile(const std::string& name) {
  if (PublishedFile file = readPublished(name); file.published) {
    if (!file.model) {
      printProblemTo(stdout, name, file.model.error().message);
      std::printf("%s: published file, 1 problem (the reading stops at the first)\n", name.c_str());
      return 1;
    }
    std::printf("%s: published %s, 1 model (%s), no problems\n", name.c_str(),
                layoutText(*file.model), file.model->name().c_str());
    return 0;
  }
  ScannedFile scanned;
  if (!openAndScan(name, scanned)) return 1;
  Problems problems(name);
  std::int32_t refusal = checkCatalogue(scanned.catalogue, scanned.scan);
  if (std::int64_t bare = firstBareLineFeed(name); bare != 0) {
    // Every line after it is then read out of place: its other problems
    // would all follow from this one.
    problems.at(static_cast<std::int32_t>(bare),
                "this line ends in LF alone where a model data file has CR LF, so the lines "
                "after it are read out of place; restore CR LF with: sed 's/\\r*$/\\r/' " +
                    name + " > fixed.dat");
  } else if (!scanned.scan.ok) {
    problems.at(scanned.scan.badLine, scanFailureText(scanned.scan));
  } else if (refusal == text::errorTooManyModels || refusal == text::errorNoModel) {
    problems.inFile(refusalText(scanned));
  } else {
    FileLines lines = measureLines(name);
    if (lines.lastLineBytes != 0)
      problems.at(static_cast<std::int32_t>(lines.count),
                  "the file ends inside this line, after " + std::to_string(lines.lastLineBytes) +
                      " of its " + std::to_string(modelfile::modelLineStride) + " bytes");
    for (std::int32_t r = 1; r <= scanned.catalogue.modelCount; ++r)
      checkModel(scanned, r, lines, problems);
    checkStrayLines(scanned.catalogue, lines, problems);
  }
  std::string found = problems.count() == 0   ? "no problems"
                      : problems.count() == 1 ? "1 problem"
                                              : std::to_string(problems.count()) + " problems";
  const std::int32_t models = scanned.scan.headerCount;
  std::printf("%s: %d model%s, %s\n", name.c_str(), models, models == 1 ? "" : "s", found.c_str());
  return problems.count() == 0 ? 0 : 1;
}

}  // namespace corvane::model_tool
