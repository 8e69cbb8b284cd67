/*
 * Turns the argument list into ToolOptions in one pass, and holds the usage text. parseCommandLine
 * sets the action, the years and the replace flag as it meets them and collects the remaining
 * words as files, while readYear moves the shared index on to an option's value. The right number
 * of files depends on the action, which may be named after them, so takeFiles judges them once the
 * pass is over. The options must come in with their default values, since an action already set
 * counts as one given.
 */
#include "model_tool/command_line.h"

#include "model_tool/whole_number.h"

namespace corvane::model_tool {

// The extern declaration in the included header gives this constant external linkage. The text
// repeats numbers the code holds elsewhere, such as the 850.0 km of a WMM model, and must change
// with them.
const char* const toolUsage =
    "Usage: corvane-model [--from YEAR] [--to YEAR] [--force] INPUT OUTPUT\n"
    "       corvane-model --list FILE\n"
    "       corvane-model --check FILE\n"
    "       corvane-model --help | --version\n"
    "\n"
    "Converts published Gauss coefficients into a model data file for corvane\n"
    "(80-character lines ended by CR LF). INPUT is recognised by its contents:\n"
    "\n"
    "  an IGRF table in the SHC layout (such as IGRF14.shc): one model per\n"
    "    5-year epoch from --from to --to, without rates and interpolated\n"
    "    towards the next; the last with rates towards the next column of the\n"
    "    table, valid five years. Definitive models from 1945 are named DGRF,\n"
    "    the others IGRF. Altitudes -1.0 to 600.0 km. At most 20 models.\n"
    "  a WMM coefficient file (such as WMM2025.COF): one model with rates,\n"
    "    valid five years from its epoch, altitudes -1.0 to 850.0 km.\n"
    "\n"
    "Options:\n"
    "  --from YEAR  first epoch of an IGRF table (default 1945, or the\n"
    "               table's first when later)\n"
    "  --to YEAR    last epoch of an IGRF table (default the table's last)\n"
    "  --force      replace OUTPUT when it exists; otherwise it is never\n"
    "               overwritten\n"
    "  --list FILE  show the models of a model data file as corvane reads\n"
    "               them: row, name, epoch, degrees, years, altitudes, and\n"
    "               whether interpolated or extrapolated; then the file-wide\n"
    "               years and altitudes\n"
    "  --check FILE read every line of every model as corvane reads it and\n"
    "               list the problems with their line numbers\n"
    "  --help       show this text\n"
    "  --version    show the version\n"
    "\n"
    "Values with more digits than their 8 columns hold are rounded to fit (to\n"
    "0.1 nT for main-field values of five digits before the point); the count\n"
    "is reported.\n"
    "\n"
    "Exit status: 0 written, listed or checked without a problem; 1 a file\n"
    "could not be read or written, OUTPUT exists, or FILE has problems; 2 the\n"
    "command line or the input was refused.\n";

namespace {

// Takes the argument after the option as its year, even one that looks like another option. On
// success i is left on the year, and the caller's loop steps past it.
base::Result<> readYear(const std::vector<std::string>& arguments, size_t& i, int& year) {
  const std::string& option = arguments[i];
  if (++i == arguments.size()) {
    return base::Error{option + " needs a year"};
  }
  const std::string& word = arguments[i];
  // 0 stands for a word that is no whole number, so the range check below refuses it together with
  // a typed 0.
  year = isWholeNumberWord(word) ? smallWholeNumber(word) : 0;
  if (year < 1 || year > 9999) {
    return base::Error{option + " needs a whole year, not '" + word + "'"};
  }
  return {};
}

// Converting takes INPUT and OUTPUT; listing and checking one model data
// file, and none of the converter's options.
base::Result<> takeFiles(const std::vector<std::string>& files, bool convertOptionGiven,
                         ToolOptions& options) {
  if (options.action == ToolAction::convert) {
    if (files.size() != 2) {
      return base::Error{"expected an input file and an output file"};
    }
    options.input = files[0];
    options.output = files[1];
    return {};
  }
  if (convertOptionGiven) {
    return base::Error{"--from, --to and --force are for converting, not with --list or --check"};
  }
  if (files.size() != 1) {
    return base::Error{"expected one model data file"};
  }
  options.input = files[0];
  return {};
}

}  // namespace

base::Result<> parseCommandLine(const std::vector<std::string>& arguments, ToolOptions& options) {
  std::vector<std::string> files;
  bool convertOptionGiven = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // Ends the parsing at once: later arguments are not looked at and files are not counted, but
    // an error in an earlier argument has already been returned.
    if (a == "--help" || a == "--version") {
      options.action = a == "--help" ? ToolAction::help : ToolAction::version;
      return {};
    }
    if (a == "--list" || a == "--check") {
      ToolAction action = a == "--list" ? ToolAction::list : ToolAction::check;
      // Repeating the same action is accepted; only a change from one to the other is refused.
      if (options.action != ToolAction::convert && options.action != action) {
        return base::Error{"--list and --check cannot be given together"};
      }
      options.action = action;
    } else if (a == "--force") {
      convertOptionGiven = true;
      options.replace = true;
    } else if (a == "--from" || a == "--to") {
      int& year = a == "--from" ? options.range.from : options.range.to;
      if (base::Result<> read = readYear(arguments, i, year); !read) return read;
      // Kept apart from convertOptionGiven, which --force sets too: convertInput refuses a WMM
      // file for a given range, not for --force.
      options.rangeGiven = true;
      convertOptionGiven = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return base::Error{"unknown option " + a};
    } else {
      // A lone "-" also lands here, as the test above wants more than one character.
      files.push_back(a);
    }
  }
  return takeFiles(files, convertOptionGiven, options);
}

}  // namespace corvane::model_tool
