#include "engine/column_names.h"

#include <array>
#include <cstddef>
#include <string>

namespace corvane::engine {

const char* const seaLevelRefusal =
    "the models take heights above the WGS 84 ellipsoid, not above mean sea level (the two are "
    "up to about 100 m apart): give heights above the ellipsoid";

namespace {

bool isWordCharacter(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  // Bytes of UTF-8 beyond ASCII belong to a word: the degree sign is one.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || u >= 0x80;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// The words of a name, in lower case; false when it has more than fit.
constexpr std::size_t mostWords = 8;
bool wordsOf(std::string_view name, std::array<std::string, mostWords>& words, std::size_t& count) {
  count = 0;
  std::size_t i = 0;
  while (i < name.size()) {
    while (i < name.size() && !isWordCharacter(name[i])) ++i;
    if (i == name.size()) break;
    if (count == mostWords) return false;
    std::string& word = words[count++];
    word.clear();
    while (i < name.size() && isWordCharacter(name[i])) word += lower(name[i++]);
  }
  return true;
}

bool among(std::string_view word, std::initializer_list<std::string_view> list) {
  for (std::string_view w : list) {
    if (word == w) return true;
  }
  return false;
}

ColumnRole roleOf(std::string_view word) {
  if (among(word, {"date", "time", "timestamp", "datetime", "year", "epoch", "decyear"})) {
    return ColumnRole::date;
  }
  if (among(word, {"lat", "latitude"})) return ColumnRole::latitude;
  if (among(word, {"lon", "lng", "long", "longitude"})) return ColumnRole::longitude;
  if (among(word, {"height", "alt", "altitude", "elevation", "elev", "ele", "h", "hae"})) {
    return ColumnRole::height;
  }
  return ColumnRole::other;
}

std::optional<HeightUnit> unitOf(std::string_view word) {
  if (among(word, {"km", "kilometer", "kilometers", "kilometre", "kilometres"})) {
    return HeightUnit::kilometres;
  }
  if (among(word, {"m", "meter", "meters", "metre", "metres"})) return HeightUnit::metres;
  if (among(word, {"ft", "foot", "feet"})) return HeightUnit::feet;
  if (among(word, {"mi", "mile", "miles"})) return HeightUnit::miles;
  return std::nullopt;
}

bool isSeaLevelWord(std::string_view word) {
  return among(word, {"msl", "amsl", "asl", "sea", "level", "geoid", "orthometric", "mean"});
}

/// A word that may qualify a column of `role` without changing it.
bool qualifies(ColumnRole role, std::string_view word) {
  if (among(word, {"gps", "wgs84", "wgs", "84"})) return true;
  switch (role) {
    case ColumnRole::date:
      return among(word, {"utc", "z", "iso", "iso8601", "decimal", "date", "time"});
    case ColumnRole::latitude:
    case ColumnRole::longitude:
      return among(word, {"deg", "degree", "degrees", "dd", "decimal", "\xc2\xb0"});
    case ColumnRole::height:
      return among(word, {"ellipsoid", "ellipsoidal", "above"});
    case ColumnRole::other:
      break;
  }
  return false;
}

}  // namespace

ColumnName readColumnName(std::string_view name) {
  std::array<std::string, mostWords> words;
  std::size_t count = 0;
  ColumnName column;
  if (!wordsOf(name, words, count) || count == 0) return column;
  // The word that names the column: the first that names one, so that
  // "date time" is a date and "gps altitude" a height.
  std::size_t named = 0;
  while (named < count && roleOf(words[named]) == ColumnRole::other) ++named;
  if (named == count) return column;
  ColumnName found;
  found.role = roleOf(words[named]);
  for (std::size_t i = 0; i < count; ++i) {
    if (i == named) continue;
    const std::string& word = words[i];
    if (found.role == ColumnRole::height && !found.unit && unitOf(word)) {
      found.unit = unitOf(word);
    } else if (found.role == ColumnRole::height && isSeaLevelWord(word)) {
      found.aboveSeaLevel = true;
    } else if (!qualifies(found.role, word)) {
      return column;
    }
  }
  // "Time (UTC)" beside a date column holds the time of day.
  found.timeOfDay = words[named] == "time";
  for (std::size_t i = 0; i < count && found.timeOfDay; ++i) {
    found.timeOfDay = i == named || among(words[i], {"utc", "z"});
  }
  return found;
}

}  // namespace corvane::engine
