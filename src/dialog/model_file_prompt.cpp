/*
 * Asks for the model data file and repeats until one opens, scans and passes checkCatalogue. Each
 * attempt keeps the typed answer in the catalogue, turns it into a file name and gets 0 or a code
 * from openAndScan; the code is shown before the next prompt. A header field that is not a number
 * goes to reportRunTimeError instead.
 */
#include "dialog/model_file_prompt.h"

#include <string>

#include "report/number_layout.h"

namespace corvane::dialog {

namespace {

std::string withoutOuterBlanks(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  // Blanks inside the name stay: "  a b " gives "a b".
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Opens and scans the named file; gives 0 or the code to show.
std::int32_t openAndScan(Session& session, const std::string& name) {
  std::int32_t code = session.modelFile.open(name);
  if (code != 0) return code;
  modelfile::ScanResult scan = scanModelFile(session.modelFile, session.catalogue);
  if (!scan.ok) {
    session.console.reportRunTimeError("reading header line " + std::to_string(scan.badLine) +
                                       " of the model data file " + name + ": the " +
                                       scan.badField + " is not a number");
  }
  code = checkCatalogue(session.catalogue, scan);
  // The file did open, so a refused catalogue has to close it before the next name is tried.
  if (code != 0) session.modelFile.close();
  return code;
}

}  // namespace

void openModelFileDialog(Session& session) {
  console::Console& console = session.console;
  for (;;) {
    // No blank after the colon: the name is typed against it.
    console.showPrompt("Enter name of model data file (20 chars max):");
    std::string typed = console.readTextAnswer(20, "the model data file name");
    session.catalogue.typedFileName = typed;
    std::string name = console::isBlank(typed)
                           ? console.resolveBlankFileName(typed, console::FileChannel::modelFile)
                           : withoutOuterBlanks(typed);
    std::int32_t code = openAndScan(session, name);
    if (code == 0) return;
    console.showLine("Error opening file: " + typed + "error #:" + report::formatInteger(code, 4));
    console.showBlankLine();
  }
}

}  // namespace corvane::dialog
