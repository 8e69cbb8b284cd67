#include "commands/input_fields.h"

#include <algorithm>
#include <charconv>

#include "engine/column_names.h"
#include "field/typed_values.h"

namespace corvane::commands {

using engine::Angle;
using engine::AngleKind;
using engine::HeightUnit;

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

/// splitLine's separator that the line itself decides.
constexpr char detect = 1;

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string shortest(float value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

/// The degrees, minutes and seconds a dialog user would type for a signed
/// angle: a minus sign on the degrees, or on the minutes and seconds when
/// the degrees are 0 (a minus sign on 0 degrees would be lost).
float dmsValue(const Angle& angle) {
  if (!angle.negative) return field::decimalDegrees(angle.degrees, angle.minutes, angle.seconds);
  if (angle.degrees != 0.0f)
    return field::decimalDegrees(-angle.degrees, angle.minutes, angle.seconds);
  return field::decimalDegrees(0.0f, -angle.minutes, -angle.seconds);
}

struct AngleLimits {
  const char* name;
  float lowest;
  float highest;
  bool (*isEnd)(float degrees);
};

base::Result<float> makeAngle(const Angle& angle, const AngleLimits& limits) {
  auto outside = [&limits] {
    return base::Error{rangeText(limits.name, limits.lowest, limits.highest)};
  };
  float degrees = angle.negative ? -angle.degrees : angle.degrees;
  if (degrees > limits.highest || degrees < limits.lowest) return outside();
  if (!angle.dms) return degrees;
  if (limits.isEnd(degrees)) {
    if (angle.minutes != 0.0f || angle.seconds != 0.0f) return outside();
    return field::decimalDegrees(degrees, 0.0f, 0.0f);
  }
  return dmsValue(angle);
}

bool isSkipped(std::string_view line) {
  size_t first = line.find_first_not_of(" \t");
  return first == std::string_view::npos || line[first] == '#';
}

std::string_view withoutCr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

/// The end of the quoted field that starts at `at` (after its closing
/// quote), or the line's end when it is not closed.
size_t quotedEnd(std::string_view line, size_t at, bool& closed) {
  closed = false;
  for (size_t i = at + 1; i < line.size(); ++i) {
    if (line[i] != '"') continue;
    if (i + 1 < line.size() && line[i + 1] == '"') {
      ++i;
    } else {
      closed = true;
      return i + 1;
    }
  }
  return line.size();
}

/// The line without its comment, and the comment: the text after the
/// first blank followed by '#', outside a quoted field when `quotes` is
/// not 0 (a quote then opens a field at the start of the line or after the
/// separator `quotes`). `commas` and `tabs` say whether the rest of the
/// line has any.
std::string_view cutComment(std::string_view line, char quotes, std::string_view& comment,
                            bool& commas, bool& tabs) {
  bool fieldStart = true;
  commas = tabs = false;
  comment = {};
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quotes != 0 && fieldStart && c == '"') {
      bool closed = false;
      i = quotedEnd(line, i, closed) - 1;
      fieldStart = false;
      continue;
    }
    if (isBlank(c) && i + 1 < line.size() && line[i + 1] == '#') {
      comment = trimmed(line.substr(i + 2));
      line = line.substr(0, i);
      break;
    }
    commas = commas || c == ',';
    tabs = tabs || c == '\t';
    fieldStart = c == quotes || (fieldStart && isBlank(c));
  }
  return line;
}

/// The same for a line split as without a header, where no field is
/// quoted: the line before the first blank followed by '#'.
std::string_view cutPlainComment(std::string_view line, std::string_view& comment) {
  comment = {};
  for (size_t hash = line.find('#'); hash != std::string_view::npos;
       hash = line.find('#', hash + 1)) {
    if (hash > 0 && isBlank(line[hash - 1])) {
      comment = trimmed(line.substr(hash + 1));
      return line.substr(0, hash - 1);
    }
  }
  return line;
}

/// Fields separated by blanks and tabs, or one comma with blanks around
/// it or not (unless `decimalComma`: then a comma is a field's); two
/// commas with nothing between them hold an empty field.
void splitMixed(std::string_view line, bool decimalComma, std::vector<std::string_view>& fields) {
  const char comma = decimalComma ? '\0' : ',';
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < line.size() && isBlank(line[i])) ++i;
  };
  skipBlanks();
  while (i < line.size()) {
    size_t start = i;
    while (i < line.size() && !isBlank(line[i]) && line[i] != comma) ++i;
    fields.push_back(line.substr(start, i - start));
    skipBlanks();
    if (i < line.size() && line[i] == comma) {
      ++i;
      skipBlanks();
      if (i == line.size()) fields.emplace_back();
    }
  }
}

/// The fields of a line without its comment: split by `separator`, a
/// field separated by commas or semicolons possibly quoted.
void splitFields(std::string_view line, char separator, bool decimalComma,
                 std::vector<std::string_view>& fields, std::string& unquoted) {
  fields.clear();
  if (separator == mixed) return splitMixed(line, decimalComma, fields);
  size_t i = 0;
  for (;;) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t start = i;
    if ((separator == ',' || separator == ';') && i < line.size() && line[i] == '"') {
      bool closed = false;
      size_t end = quotedEnd(line, i, closed);
      size_t from = unquoted.size();
      for (size_t j = i + 1; j < (closed ? end - 1 : end); ++j) {
        unquoted += line[j];
        if (line[j] == '"') ++j;  // "" stands for one quote
      }
      i = end;
      while (i < line.size() && line[i] != separator) unquoted += line[i++];
      fields.push_back(trimmed(std::string_view(unquoted).substr(from)));
    } else {
      while (i < line.size() && line[i] != separator) ++i;
      fields.push_back(trimmed(line.substr(start, i - start)));
    }
    if (i == line.size()) return;
    ++i;
  }
}

/// "(m)" or "[feet]": a field that only qualifies the name before it, in a
/// header whose names are separated by blanks ("height (m)").
bool isBracketed(std::string_view field) {
  return field.size() >= 3 && ((field.front() == '(' && field.back() == ')') ||
                               (field.front() == '[' && field.back() == ']'));
}

bool hasDigit(std::string_view text) {
  return text.find_first_of("0123456789") != std::string_view::npos;
}

const char* roleName(engine::ColumnRole role) {
  switch (role) {
    case engine::ColumnRole::date:
      return "date";
    case engine::ColumnRole::latitude:
      return "lat";
    case engine::ColumnRole::longitude:
      return "lon";
    default:
      return "height";
  }
}

const char* roleNames(engine::ColumnRole role) {
  switch (role) {
    case engine::ColumnRole::date:
      return "date, time, timestamp, datetime, year or epoch";
    case engine::ColumnRole::latitude:
      return "lat or latitude";
    default:
      return "lon, lng, long or longitude";
  }
}

/// Splits a line into its fields and its comment: by `separator` when the
/// line has one (always by ';'), else as a line without a header; with
/// `detect`, by a comma when the line has one, else by a tab when it has
/// one. A decimal comma (`decimalComma`) never separates fields. Gives the
/// separator used. The unquoted fields are kept in `unquoted`, which never
/// grows beyond the line, so that the views into it stay valid.
char splitLine(std::string_view line, char separator, bool decimalComma,
               std::vector<std::string_view>& fields, std::string& unquoted,
               std::string_view& comment) {
  bool commas = false, tabs = false;
  const char quotes = separator == '\t' ? '\0' : separator == ';' ? ';' : ',';
  std::string_view body = separator == mixed ? cutPlainComment(line, comment)
                                             : cutComment(line, quotes, comment, commas, tabs);
  if (decimalComma) commas = false;
  if (separator == detect) separator = commas ? ',' : '\t';
  if (separator != ';' && !(separator == ',' && commas) && !(separator == '\t' && tabs)) {
    separator = mixed;
  }
  unquoted.clear();
  unquoted.reserve(line.size());
  splitFields(body, separator, decimalComma, fields, unquoted);
  return separator;
}

}  // namespace

std::string rangeText(const char* what, float lowest, float highest) {
  return std::string(what) + " outside " + shortest(lowest) + " to " + shortest(highest);
}

base::Result<float> latitudeOf(const Angle& latitude) {
  return makeAngle(
      latitude, {"latitude", field::lowestLatitude, field::highestLatitude, field::isLatitudeEnd});
}

base::Result<float> longitudeOf(const Angle& longitude) {
  return makeAngle(longitude, {"longitude", field::lowestLongitude, field::highestLongitude,
                               field::isLongitudeEnd});
}

base::Result<engine::Point> makePoint(const engine::Date& date, const Angle& latitude,
                                      const Angle& longitude, const engine::Height& height,
                                      const PointConventions& conventions) {
  base::Result<float> lat = latitudeOf(latitude);
  if (!lat) return lat.error();
  base::Result<float> lon = longitudeOf(longitude);
  if (!lon) return lon.error();
  engine::Point point;
  point.system = conventions.geocentric ? field::CoordinateSystem::geocentric
                                        : field::CoordinateSystem::geodetic;
  point.single.date = date.single;
  point.single.latitude = *lat;
  point.single.longitude = longitude.dms ? *lon : field::westernLongitude(*lon);
  point.single.height = engine::kilometres(height);
  point.date = date.exact;
  point.latitude = latitude.negative ? -latitude.exact : latitude.exact;
  point.longitude = longitude.negative ? -longitude.exact : longitude.exact;
  // As the floats: a decimal longitude above 180 counts west, one typed
  // in degrees and minutes only from 181 degrees, and 360 stays.
  bool west = longitude.dms
                  ? longitude.degrees > 180.0f && longitude.degrees != field::highestLongitude
                  : point.single.longitude != *lon;
  if (west) point.longitude -= 360;
  point.height = engine::exactKilometres(height);
  point.belowRange = conventions.belowRange;
  return point;
}

base::Result<FirstLine> readFirstLine(std::string_view line, const PointConventions& conventions) {
  using engine::ColumnRole;
  FirstLine first;
  line = withoutCr(line);
  if (isSkipped(line)) return first;
  std::vector<std::string_view> fields;
  std::string unquoted;
  std::string_view comment;
  char separator = splitLine(line, conventions.separator == ';' ? ';' : detect,
                             conventions.decimalComma, fields, unquoted, comment);
  // Between blanks, "height (m)" is one name.
  std::vector<std::string> names;
  for (std::string_view field : fields) {
    if (separator == mixed && isBracketed(field) && !names.empty()) {
      names.back().append(" ").append(field);
    } else {
      names.emplace_back(field);
    }
  }
  std::vector<engine::ColumnName> columns;
  bool named = false, digits = false;
  for (const std::string& name : names) {
    columns.push_back(engine::readColumnName(name));
    named = named || columns.back().role != ColumnRole::other;
    digits = digits || hasDigit(name);
  }
  // A line of words names columns, even when it names none this program
  // knows: its lines are not read by position.
  if (!named && digits) {
    first.kind = FirstLine::Kind::data;
    if (conventions.separator == ';') first.layout.separator = ';';
    return first;
  }
  if (line.size() > longestLine) {
    return base::Error{"the header is longer than " + std::to_string(longestLine) + " bytes"};
  }
  InputLayout layout;
  layout.separator = separator;
  layout.header = true;
  layout.fieldCount = names.size();
  layout.date = layout.latitude = layout.longitude = layout.height = noField;
  auto placeOf = [&layout](ColumnRole role) -> std::size_t* {
    switch (role) {
      case ColumnRole::date:
        return &layout.date;
      case ColumnRole::latitude:
        return &layout.latitude;
      case ColumnRole::longitude:
        return &layout.longitude;
      case ColumnRole::height:
        return &layout.height;
      case ColumnRole::other:
        break;
    }
    return nullptr;
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::size_t* place = placeOf(columns[i].role);
    if (place == nullptr) {
      layout.carriedNames.push_back(names[i]);
      layout.carriedFields.push_back(i);
      continue;
    }
    if (*place == noField) {
      *place = i;
      continue;
    }
    // A date and a time of day in columns of their own are one date.
    std::size_t& other = *place;
    if (place == &layout.date && layout.time == noField &&
        columns[i].timeOfDay != columns[other].timeOfDay) {
      layout.time = columns[i].timeOfDay ? i : other;
      other = columns[i].timeOfDay ? other : i;
      continue;
    }
    return base::Error{std::string("the header names two ") + roleName(columns[i].role) +
                       " columns: " + names[other] + " and " + names[i]};
  }
  std::string missing;
  for (ColumnRole role : {ColumnRole::date, ColumnRole::latitude, ColumnRole::longitude}) {
    if (*placeOf(role) != noField) continue;
    missing += std::string(missing.empty() ? "" : ", no ") + roleName(role) + " column (" +
               roleNames(role) + ")";
  }
  if (!missing.empty()) {
    return base::Error{"the header names no " + missing};
  }
  if (layout.height != noField) {
    const engine::ColumnName& height = columns[layout.height];
    const std::string& name = names[layout.height];
    if (height.aboveSeaLevel) {
      return base::Error{"the height column " + name + ": " + engine::seaLevelRefusal};
    }
    if (!height.unit && !conventions.unitGiven) {
      return base::Error{"the height column " + name + " has no unit: name it with one (" + name +
                         "_m, \"" + name + " (ft)\") or give --units"};
    }
    layout.heightUnit = height.unit;
  }
  first.kind = FirstLine::Kind::header;
  first.layout = std::move(layout);
  return first;
}

void alignCarried(InputLayout& layout, const std::vector<std::string>& names) {
  std::vector<std::size_t> fields;
  for (const std::string& name : names) {
    std::size_t field = noField;
    for (size_t i = 0; i < layout.carriedNames.size() && field == noField; ++i) {
      if (layout.carriedNames[i] == name) field = layout.carriedFields[i];
    }
    fields.push_back(field);
  }
  layout.carriedNames = names;
  layout.carriedFields = std::move(fields);
}

const LineFields& LineReader::read(std::string_view line, const InputLayout& layout,
                                   const PointConventions& conventions) {
  LineFields& f = fields_;
  f.kind = LineKind::skipped;
  f.error.clear();
  f.date = f.latitude = f.longitude = f.height = f.comment = {};
  f.carried.clear();
  line = withoutCr(line);
  if (isSkipped(line)) return f;
  f.kind = LineKind::refused;
  if (line.size() > longestLine) {
    f.error = "line longer than " + std::to_string(longestLine) + " bytes";
    return f;
  }
  splitLine(line, layout.separator, conventions.decimalComma, split_, unquoted_, f.comment);
  auto field = [&](std::size_t i) { return i < split_.size() ? split_[i] : std::string_view(); };
  f.date = field(layout.date);
  if (layout.time != noField && !field(layout.time).empty()) {
    joined_.assign(f.date).append("T").append(field(layout.time));
    f.date = joined_;
  }
  f.latitude = field(layout.latitude);
  f.longitude = field(layout.longitude);
  f.height = field(layout.height);
  for (std::size_t i : layout.carriedFields) f.carried.push_back(field(i));
  if (!layout.header) {
    // A unit standing alone after the height: "10 km".
    std::string_view gap;
    if (split_.size() == 5) {
      const char* heightEnd = split_[3].data() + split_[3].size();
      gap = std::string_view(heightEnd, static_cast<size_t>(split_[4].data() - heightEnd));
    }
    if (split_.size() == 5 && gap.find(',') == std::string_view::npos &&
        engine::readHeightUnit(split_[4])) {
      f.height = std::string_view(
          split_[3].data(),
          static_cast<size_t>(split_[4].data() - split_[3].data()) + split_[4].size());
    } else if (split_.size() < 3 || split_.size() > 4) {
      f.error =
          "expected DATE LAT LON [HEIGHT] (other text goes after #, or a header names "
          "the columns)";
      return f;
    }
  } else {
    for (std::size_t i = layout.fieldCount; i < split_.size(); ++i) {
      if (!split_[i].empty()) {
        f.error = "more fields than the header names";
        return f;
      }
    }
  }
  // Read with a decimal point; the fields stay as typed.
  auto number = [&](std::string_view typed, std::string& copy) {
    if (!conventions.decimalComma) return typed;
    copy.assign(typed);
    std::replace(copy.begin(), copy.end(), ',', '.');
    return std::string_view(copy);
  };
  base::Result<engine::Date> date = engine::readDate(number(f.date, numbers_[0]));
  if (!date) {
    f.error = date.error().message;
    return f;
  }
  base::Result<Angle> latitude =
      engine::readAngle(number(f.latitude, numbers_[1]), AngleKind::latitude);
  if (!latitude) {
    f.error = latitude.error().message;
    return f;
  }
  base::Result<Angle> longitude =
      engine::readAngle(number(f.longitude, numbers_[2]), AngleKind::longitude);
  if (!longitude) {
    f.error = longitude.error().message;
    return f;
  }
  engine::Height height{0, HeightUnit::kilometres};
  if (!trimmed(f.height).empty()) {
    base::Result<engine::Height> typed = engine::readHeight(
        number(f.height, numbers_[3]), layout.heightUnit.value_or(conventions.defaultUnit));
    if (!typed) {
      f.error = typed.error().message;
      return f;
    }
    height = *typed;
  }
  base::Result<engine::Point> point = makePoint(*date, *latitude, *longitude, height, conventions);
  if (!point) {
    f.error = point.error().message;
    return f;
  }
  f.point = *point;
  f.kind = LineKind::point;
  return f;
}

}  // namespace corvane::commands
