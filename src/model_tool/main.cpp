// corvane-model: converts a published IGRF table (SHC layout) or WMM
// coefficient file into a model data file, and lists or checks a model data
// file. Exit status 0 when written, listed or checked clean; 1 when a file
// cannot be read or written, the output exists or the checked file has
// problems; 2 when the command line or the input is refused.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "base/io.h"
#include "engine/published/published_model.h"
#include "model_tool/command_line.h"
#include "model_tool/convert_input.h"
#include "model_tool/model_listing.h"
#include "model_tool/model_writer.h"
#include "modelfile/line_layout.h"

namespace corvane::model_tool {
namespace {

constexpr int exitWritten = 0;
constexpr int exitFileFailure = 1;
constexpr int exitRefused = 2;

int complain(const std::string& message, int status) {
  std::fprintf(stderr, "corvane-model: %s\n", message.c_str());
  return status;
}

std::string place(const std::string& file, const Refusal& refusal) {
  return refusal.line > 0 ? file + ":" + std::to_string(refusal.line) : file;
}

// "degree 12", or "degree 10 to 13" when the models differ.
std::string degreeRange(int lowest, int highest) {
  std::string text = "degree " + std::to_string(lowest);
  return lowest == highest ? text : text + " to " + std::to_string(highest);
}

// The degrees written: of the main field, and of the rates of the models
// that have them.
std::string degreesWritten(const std::vector<ConvertedModel>& models) {
  int lowest = models.front().mainDegree, highest = lowest;
  int lowestRates = 0, highestRates = 0;
  for (const ConvertedModel& model : models) {
    if (model.mainDegree < lowest) lowest = model.mainDegree;
    if (model.mainDegree > highest) highest = model.mainDegree;
    if (model.secularDegree == 0) continue;
    if (lowestRates == 0 || model.secularDegree < lowestRates) lowestRates = model.secularDegree;
    if (model.secularDegree > highestRates) highestRates = model.secularDegree;
  }
  std::string text = "main field to " + degreeRange(lowest, highest);
  if (highestRates > 0) text += ", rates to " + degreeRange(lowestRates, highestRates);
  return text;
}

void reportWritten(const std::string& input, const std::string& output,
                   const std::vector<ConvertedModel>& models, const RenderedFile& file) {
  std::string names =
      models.size() == 1 ? models.front().name : models.front().name + " to " + models.back().name;
  std::printf("corvane-model: wrote %s: %zu model%s (%s), %s to %s, %s\n", output.c_str(),
              models.size(), models.size() == 1 ? "" : "s", names.c_str(),
              decimalText(models.front().firstYear, 2).c_str(),
              decimalText(models.back().lastYear, 2).c_str(), degreesWritten(models).c_str());
  size_t count = file.rounded.size();
  std::printf("corvane-model: %zu value%s rounded to fit %s columns%s\n", count,
              count == 1 ? "" : "s", count == 1 ? "its" : "their", count == 0 ? "" : ":");
  for (const RoundedValue& value : file.rounded)
    std::printf("corvane-model:   %s:%d: %s, %s written as %s\n", input.c_str(), value.line,
                value.what.c_str(), value.published.c_str(), value.written.c_str());
}

// What was printed must have reached standard output (a full disk, a
// closed pipe), or the run fails.
int finishOutput(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    return complain("cannot write the standard output", exitFileFailure);
  return status;
}

int convert(const ToolOptions& options) {
  base::Result<std::string> bytes = base::readWholeFile(options.input);
  if (!bytes)
    return complain("cannot read " + options.input + ": " + bytes.error().message, exitFileFailure);
  // Above the degree a model data file holds, the published file itself is
  // the model the other programs take.
  if (engine::published::looksPublished(*bytes)) {
    auto published = engine::published::PublishedModel::read(*bytes);
    if (published && published->statedDegree() > modelfile::maxModelDegree)
      return complain(options.input + ": degree " + std::to_string(published->statedDegree()) +
                          " is above " + std::to_string(modelfile::maxModelDegree) +
                          ", the highest a model data file holds; corvane-batch and "
                          "corvane-map read the published file directly (-m " +
                          options.input + ")",
                      exitRefused);
  }
  std::vector<ConvertedModel> models;
  Refusal refusal;
  RenderedFile file;
  if (!convertInput(*bytes, options, models, refusal) || !renderModelFile(models, file, refusal))
    return complain(place(options.input, refusal) + ": " + refusal.message, exitRefused);
  base::Result<> written = base::writeNewFile(options.output, file.bytes, options.replace);
  if (!written) {
    const base::Error& error = written.error();
    if (error.number == EEXIST && !options.replace)
      return complain(options.output + " exists; it is replaced only with --force",
                      exitFileFailure);
    if (error.number == 0)
      return complain("cannot replace " + options.output + ": " + error.message, exitFileFailure);
    return complain("cannot write " + options.output + ": " + error.message, exitFileFailure);
  }
  reportWritten(options.input, options.output, models, file);
  return finishOutput(exitWritten);
}

int run(int argc, char** argv) {
  // A file-size limit must show as a failed write, reported, not end the
  // program with the output half written.
  std::signal(SIGXFSZ, SIG_IGN);
  ToolOptions options;
  if (base::Result<> parsed = parseCommandLine({argv + 1, argv + argc}, options); !parsed)
    return complain(parsed.error().message + " (see corvane-model --help)", exitRefused);
  switch (options.action) {
    case ToolAction::help:
      std::fputs(toolUsage, stdout);
      return finishOutput(exitWritten);
    case ToolAction::version:
      std::fputs("corvane-model " CORVANE_VERSION "\n", stdout);
      return finishOutput(exitWritten);
    case ToolAction::list:
      return finishOutput(listModelFile(options.input));
    case ToolAction::check:
      return finishOutput(checkModelFile(options.input));
    case ToolAction::convert:
      break;
  }
  return convert(options);
}

}  // namespace
}  // namespace corvane::model_tool

int main(int argc, char** argv) { return corvane::model_tool::run(argc, argv); }
