#include <string>
#include <string_view>

#include "dialog/dialogs.h"
#include "report/number_layout.h"
#include "text/error_numbers.h"

namespace corvane {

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
std::string nameToCreate(Console& console, const std::string& typed) {
  if (isBlank(typed)) return console.resolveBlankFileName(typed, 3);
  return typed.substr(0, typed.find_last_not_of(' ') + 1);
}

/// Gives 0 when the file to report into is ready, else the status shown.
/// Naming the file still open from the previous model data file keeps it.
std::int32_t openReportFile(Session& session, const std::string& name) {
  if (session.outputFile.isOpen() && sameNameIgnoringCase(name, session.outputFile.name()))
    return 0;
  if (sameNameIgnoringCase(name, session.modelFileOpenedName)) return errorSameAsModelFile;
  return session.outputFile.create(name);
}

void writeEmptyLine(Session& session) {
  OutputFile::appendRecord(session.outputFile.newGroup(), "");
  if (!session.outputFile.writeGroup())
    session.console.reportRunTimeError("writing the output file " + session.outputFile.name());
}

}  // namespace

void askOutputFile(Session& session) {
  Console& console = session.console;
  RunState& state = session.state;
  if (state.outputFileOpen != 0) return;
  console.showPrompt("Save output to disk? (y/n): ");
  char answer = console.readCharAnswer("the answer to saving output");
  if (answer != 'y' && answer != 'Y') return;
  for (;;) {
    console.showPrompt("Enter filename to output to (20 chars max):");
    state.outputFileName = console.readTextAnswer(20, "the output file name");
    state.outputFileOpen = 1;
    std::int32_t status = openReportFile(session, nameToCreate(console, state.outputFileName));
    if (status == 0) break;
    console.showLine("Error opening file: " + state.outputFileName +
                     "error #:" + formatInteger(status, 4));
  }
  writeEmptyLine(session);
}

}  // namespace corvane
