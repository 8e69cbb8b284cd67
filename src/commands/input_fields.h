#pragma once

/// The lines of a corvane-batch input file, and the points they give.
///
/// A file's first line that is neither blank nor a comment is its header
/// when its fields name columns (readFirstLine): one of them names a
/// column of a point as engine/column_names.h reads names (DATE, LAT, LON,
/// HEIGHT with its unit), or none holds a digit. A header names DATE, LAT
/// and LON once each, or is refused; a date column and a time column
/// ("date,time") are read as one DATE "DATE" + "T" + "TIME". Its HEIGHT
/// names its unit unless --units gives one, and is not above mean sea
/// level. Every other column is carried through to the output under its
/// name. Without a header the fields are DATE LAT LON [HEIGHT [UNIT]]; a
/// missing HEIGHT is 0 (on the ellipsoid).
///
/// Without a header, fields are separated by blanks, tabs or one comma.
/// A header separates its fields by commas when it has one (a field may
/// then be quoted, "" standing for a quote), else by tabs when it has one,
/// else as without a header; its lines are split the same way. Text after
/// a blank and '#' is the line's comment. Blank lines
/// and lines whose first non-blank character is '#' are skipped; a CR
/// before the end of the line is ignored.
///
/// The values are read with the grammar of engine/grammar.h and turned into
/// the point (engine::Point) in double and in the floats the dialog would
/// fill from them, with its ranges of latitude, longitude, minutes and
/// seconds (the years and heights are checked with the model file).

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/evaluation.h"
#include "engine/grammar.h"

namespace corvane::commands {

/// Lines longer than this are refused.
constexpr std::size_t longestLine = 4096;

/// "WHAT outside LOWEST to HIGHEST", the numbers in their shortest form.
std::string rangeText(const char* what, float lowest, float highest);

/// How heights without a unit, and latitudes and heights in general, are
/// taken.
struct PointConventions {
  engine::HeightUnit defaultUnit = engine::HeightUnit::kilometres;
  bool geocentric = false;  // LAT geocentric, HEIGHT the distance from the centre
  bool unitGiven = false;   // defaultUnit given (--units): a header's HEIGHT may lack one
  /// ';': every line's fields are separated by semicolons (a field may be
  /// quoted as in CSV); 0: as the lines say.
  char separator = 0;
  /// The numbers of DATE, LAT, LON and HEIGHT have a decimal comma, which
  /// then never separates fields.
  bool decimalComma = false;
  bool belowRange = false;  // --below-range (engine::Point::belowRange)
};

/// The decimal degrees of a latitude or longitude, with the dialog's
/// checks of its range and of the minutes and seconds at its ends.
base::Result<float> latitudeOf(const engine::Angle& latitude);
base::Result<float> longitudeOf(const engine::Angle& longitude);

/// The point of these typed values, with the dialog's checks of latitude,
/// longitude, minutes and seconds: in double as typed, for a published
/// model, and in the dialog's floats of the same text.
base::Result<engine::Point> makePoint(const engine::Date& date, const engine::Angle& latitude,
                                      const engine::Angle& longitude, const engine::Height& height,
                                      const PointConventions& conventions);

/// The separator of lines without a header: blanks, tabs or one comma.
constexpr char mixed = 0;

/// A field that is not there.
constexpr std::size_t noField = static_cast<std::size_t>(-1);

/// Where a file's values are among the fields of its lines.
struct InputLayout {
  bool header = false;
  char separator = mixed;      // with a header: a comma, a tab or mixed, as the header has
  std::size_t fieldCount = 0;  // the fields a header names
  std::size_t date = 0;
  std::size_t time = noField;  // a time of day that goes with the date
  std::size_t latitude = 1;
  std::size_t longitude = 2;
  std::size_t height = 3;                        // noField: every height 0
  std::optional<engine::HeightUnit> heightUnit;  // the header's unit of bare heights
  /// The carried columns: their names, and the field of each (noField
  /// where this file has no such column).
  std::vector<std::string> carriedNames;
  std::vector<std::size_t> carriedFields;
};

/// What the first line of a file that is not skipped says: a header or a
/// line of data. A header that cannot be read is an error (the file is
/// refused).
struct FirstLine {
  enum class Kind { skipped, header, data };
  Kind kind = Kind::skipped;
  InputLayout layout;  // header: the columns it names
};
base::Result<FirstLine> readFirstLine(std::string_view line, const PointConventions& conventions);

/// The carried columns of `layout` matched by name to `names` (the first
/// file's), so that every file's rows carry the same columns.
void alignCarried(InputLayout& layout, const std::vector<std::string>& names);

enum class LineKind { skipped, point, refused };

/// One line read: the point, or why it was refused, and the fields as
/// typed. The views point into the line or into the LineReader that read
/// it, until its next line.
struct LineFields {
  LineKind kind = LineKind::skipped;
  std::string error;
  engine::Point point;                                 // model 0
  std::string_view date, latitude, longitude, height;  // as typed
  std::vector<std::string_view> carried;               // in the layout's order
  std::string_view comment;
};

/// Reads lines one after another, keeping its buffers for the next line.
class LineReader {
 public:
  const LineFields& read(std::string_view line, const InputLayout& layout,
                         const PointConventions& conventions);

 private:
  LineFields fields_;
  std::vector<std::string_view> split_;
  std::string unquoted_;
  std::string joined_;  // a date and a time of day as one
  /// The date, latitude, longitude and height with a decimal point for
  /// their decimal comma.
  std::array<std::string, 4> numbers_;
};

}  // namespace corvane::commands
