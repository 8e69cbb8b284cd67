#pragma once

// Test-only reading of the SVG the map program writes: a strict check of
// XML well-formedness with the elements it finds, and the path data of
// its contour lines.

#include <map>
#include <string>
#include <vector>

namespace corvane::testing {

struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::vector<std::string> groups;  // ids of the enclosing <g> elements, outermost first
  std::string text;                 // character data directly inside, entities decoded
  /// The attributes in force: its own over those of the elements around it.
  std::map<std::string, std::string> inherited;
};

/// The elements in document order, or an error: an unclosed or mismatched
/// tag, an unquoted or repeated attribute, an unknown entity, a bare '<'
/// or '&', text outside the root, more than one root.
struct XmlDocument {
  std::string error;
  std::vector<XmlElement> elements;

  bool ok() const { return error.empty(); }
  bool inGroup(const XmlElement& e, const std::string& id) const;
};

XmlDocument readXml(const std::string& text);

struct PathPoint {
  double x = 0;
  double y = 0;
};

/// The subpaths of path data made of M (absolute, one pair), l (relative,
/// any number of pairs) and Z; false when anything else appears.
bool readPathData(const std::string& d, std::vector<std::vector<PathPoint>>& subpaths);

}  // namespace corvane::testing
