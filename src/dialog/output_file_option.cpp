#include "dialog/output_file_option.h"

#include <string>
#include <string_view>

#include "report/number_layout.h"
#include "text/error_numbers.h"

namespace corvane::dialog {

namespace {

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// Case is folded for the ASCII letters only, whatever the locale.
bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

/// The name to create: the typed name without its trailing blanks, or the
/// name the blank-name rule finds.
std::string nameToCreate(console::Console& console, const std::string& typed) {
  if (console::isBlank(typed))
    return console.resolveBlankFileName(typed, console::FileChannel::outputFile);
  return typed.substr(0, typed.find_last_not_of(' ') + 1);
}

/// Gives 0 when the file to report into is open, else the error number.
/// Naming the file still open from the previous model data file keeps it.
std::int32_t openReportFile(Session& session, const std::string& name) {
  report::OutputFile& file = session.outputFile;
  if (file.isOpen() && sameNameIgnoringCase(name, file.name())) return 0;
  if (sameNameIgnoringCase(name, session.modelFile.name())) return text::errorSameAsModelFile;
  return file.create(name);
}

void writeEmptyLine(Session& session) {
  report::OutputFile::appendRecord(session.outputFile.newGroup(), "");
  if (!session.outputFile.writeGroup())
    session.console.reportRunTimeError(session.outputFile.writeFailure());
}

}  // namespace

void askOutputFile(Session& session) {
  console::Console& console = session.console;
  if (session.outputFile.receivesReports()) return;
  console.showPrompt("Save output to disk? (y/n): ");
  char answer = console.readCharAnswer("the answer to saving output");
  if (answer != 'y' && answer != 'Y') return;
  for (;;) {
    // No blank after the colon: the name is typed against it.
    console.showPrompt("Enter filename to output to (20 chars max):");
    std::string typed = console.readTextAnswer(20, "the output file name");
    std::int32_t status = openReportFile(session, nameToCreate(console, typed));
    if (status == 0) {
      session.outputFile.receiveReports(typed);
      break;
    }
    console.showLine("Error opening file: " + typed +
                     "error #:" + report::formatInteger(status, 4));
  }
  writeEmptyLine(session);
}

}  // namespace corvane::dialog
