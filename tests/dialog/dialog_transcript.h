#pragma once

// The console bytes a dialog is expected to write, built from its records
// as the console conventions lay them out: a record's first character is
// not shown, the line break before a record is written only when a row is
// open, and an answer typed after a prompt ends that row without a byte
// from the program. Each helper below is one block of the dialogs, its
// texts written out by hand.

#include <string>
#include <string_view>

namespace corvane::testing {

constexpr std::string_view consoleDegree = "\xF8";

class Transcript {
 public:
  /// Starts as the console stands right after a row was ended by an answer.
  Transcript() = default;

  Transcript& record(std::string_view record) { return show(record.substr(1)); }
  Transcript& line(std::string_view text) { return show(text); }
  Transcript& blank() { return show(" "); }
  /// A prompt and the answer typed after it.
  Transcript& prompt(std::string_view text) {
    show(text);
    open_ = false;
    return *this;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  Transcript& show(std::string_view text) {
    if (open_) bytes_ += "\r\n";
    bytes_ += text;
    open_ = true;
    return *this;
  }

  std::string bytes_;
  bool open_ = false;
};

/// A name padded with blanks to the 20 columns of a typed file name.
inline std::string name20(std::string_view name) {
  std::string padded(name);
  padded.resize(20, ' ');
  return padded;
}

inline void modelFilePrompt(Transcript& t) {
  t.prompt("Enter name of model data file (20 chars max):");
}

inline void declineOutputFile(Transcript& t) { t.prompt("Save output to disk? (y/n): "); }

inline void dateQuestion(Transcript& t, std::string_view fileName, std::string_view range) {
  t.prompt("Date of interest in decimal years (y/n): ");
  t.blank();
  t.line("The date range for model data file " + name20(fileName));
  t.line(std::string("  is ") + std::string(range));
  t.blank();
}

inline void coordinateMenu(Transcript& t) {
  t.line("Select Coordinate Preference:");
  t.line("    1 - geodetic: from the surface of the Earth");
  t.line("    2 - geocentric: from the center of the Earth");
  t.prompt("Enter coordinate preference: ");
  t.blank();
}

inline void geocentricBlock(Transcript& t) {
  t.line("GEOCENTRIC COORDINATE SYSTEM");
  t.line("----------------------------");
  t.line("Enter elevation from the center of the earth.");
  t.line("The elevation range for geocentric coordinates is:");
  t.line("                         6370.20 km to 6971.20 km");
  t.line("                 20899606.30 ft to 22871391.08 ft");
  t.blank();
  t.line("Precede value with units designator (k=kilometers, m=miles, f=feet).");
  t.line("Example: k6370.2");
  t.blank();
}

/// `range` is the second notice line after "   is ", e.g. "  -1km to  600km".
inline void geodeticBlock(Transcript& t, std::string_view fileName, std::string_view range) {
  t.line("GEODETIC COORDINATE SYSTEM");
  t.line("--------------------------");
  t.line("Enter elevation above sea level.");
  t.line("The elevation range for model data file " + name20(fileName));
  t.line(std::string("   is ") + std::string(range));
  t.blank();
  t.line(" Note: the range is for the whole file, it is not");
  t.line(" for the specific model because there may be more");
  t.line(" than one model in the data file.");
  t.blank();
  t.line("Precede value with units designator (k=kilometers, m=miles, f=feet).");
  t.line("Example: k100.5 for 100.5 kilometers");
  t.blank();
  t.blank();
}

inline void elevationAnswer(Transcript& t) {
  t.prompt("Enter elevation: ");
  t.blank();
}

inline void locationQuestion(Transcript& t) {
  const std::string deg(consoleDegree);
  const std::string rule(72, '-');
  t.prompt("Latitude & longitude in decimal degrees? (y/n):");
  t.blank();
  t.line(rule);
  t.line("Latitude range:   0" + deg + " to  90" + deg + "(Northern Hemisphere)");
  t.line("                  0" + deg + " to -90" + deg + "(Southern Hemisphere)");
  t.blank();
  t.line("Longitude range:  0" + deg + " to  180" + deg + "(Eastern Hemisphere)");
  t.line("                  0" + deg + " to -180" + deg + "(Western Hemisphere)");
  t.blank();
  t.line("Please enter (-) sign for southern hemisphere latitude");
  t.line("                 or western hemisphere longitude input");
  t.line(rule);
  t.blank();
}

// The location question answered "y", then both decimal answers.
inline void decimalLocation(Transcript& t) {
  locationQuestion(t);
  t.prompt("Enter decimal latitude: ");
  t.blank();
  t.prompt("Enter decimal longitude: ");
  t.blank();
}

/// The summary down to its question, answered. `outputLine` is the line
/// about the output file; `pointLines` the date, elevation, latitude and
/// longitude lines as shown.
inline void summary(Transcript& t, std::string_view fileName, std::string_view outputLine,
                    std::string_view systemLine, std::string_view pointLines) {
  const std::string box(43, '-');
  t.line(box);
  t.line("Data Entered:");
  t.line("-------------");
  t.line("Model data file: " + name20(fileName));
  t.line(outputLine);
  t.blank();
  t.line(systemLine);
  t.blank();
  t.line(pointLines);
  t.line(box);
  t.blank();
  t.prompt("Is this correct? (y/n): ");
}

/// The console report of the axial dipole g(1,0) = -30000 nT at latitude 0
/// on the reference sphere, without rates: X = H = F = 30000, the rest 0.
inline void dipoleReport(Transcript& t, std::string_view modelName, std::string_view pointLines) {
  const std::string deg(consoleDegree);
  const std::string rule(72, '-');
  t.line("Model:             " + std::string(modelName));
  t.line(pointLines);
  t.blank();
  t.line(rule);
  t.line("       D          I           H        X        Y        Z        F");
  t.line("     (deg)      (deg)        (nT)     (nT)     (nT)     (nT)     (nT)");
  t.line("   0" + deg + "    .0'    0" + deg +
         "    .0'   30000    30000        0        0    30000");
  t.blank();
  t.line("      dD         dI          dH       dX       dY       dZ       dF");
  t.line("   (min/yr)   (min/yr)     (nT/yr)  (nT/yr)  (nT/yr)  (nT/yr)  (nT/yr)");
  t.line("      .0         .0          .0       .0       .0       .0       .0");
  t.line(rule);
  t.blank();
}

inline void menu(Transcript& t) {
  t.line("Select: 0 - quit");
  t.line("         1 - select a new model input file");
  t.line("         2 - compute new points using same data file");
  t.prompt("Choice: ");
}

inline void signOff(Transcript& t) {
  t.blank();
  t.line("Velmarch");
  t.line("Quenmoor ");
}

/// The program's output from the model file prompt on (the welcome screen
/// before it is not the dialogs' own).
inline std::string fromModelFilePrompt(const std::string& out) {
  std::size_t at = out.find("Enter name of model data file");
  return at == std::string::npos ? std::string() : out.substr(at);
}

}  // namespace corvane::testing
