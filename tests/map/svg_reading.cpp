/*
 * Turns chart text into data that tests can examine, and rejects malformed input instead of
 * repairing it. The XML reader makes one pass with a stack of open elements and produces a flat
 * list in the order of the start tags, where each element carries its own text, its enclosing
 * groups and the attributes it inherits. A failure is recorded in the document's error, and the
 * elements read so far are kept. A separate parser turns path data into lists of absolute points.
 */
#include "map/svg_reading.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace corvane::testing {

namespace {

// Bytes from 0x80 up are accepted so that UTF-8 names pass whole. The cast is needed because
// std::isalnum is undefined for negative values, which a plain char may hold.
bool isNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '-' || c == '_' ||
         c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

/// Decodes the entities of character data or an attribute value.
bool decode(const std::string& raw, std::string& out, std::string& error) {
  // On failure the output holds whatever was decoded before the error, so callers must check the
  // result first.
  out.clear();
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '<') {
      error = "a bare '<' in text";
      return false;
    }
    if (c != '&') {
      out += c;
      continue;
    }
    size_t semicolon = raw.find(';', i);
    if (semicolon == std::string::npos) {
      error = "a bare '&'";
      return false;
    }
    std::string name = raw.substr(i + 1, semicolon - i - 1);
    if (name == "amp") {
      out += '&';
    } else if (name == "lt") {
      out += '<';
    } else if (name == "gt") {
      out += '>';
    } else if (name == "quot") {
      out += '"';
    } else if (name == "apos") {
      out += '\'';
    } else if (name.size() > 1 && name[0] == '#') {
      out += '?';  // a character reference; its value does not matter here
    } else {
      error = "the unknown entity &" + name + ";";
      return false;
    }
    // The loop's own increment then steps past the semicolon.
    i = semicolon;
  }
  return true;
}

}  // namespace

// An element's groups are those around it, so a group does not count as being inside itself.
bool XmlDocument::inGroup(const XmlElement& e, const std::string& id) const {
  return std::find(e.groups.begin(), e.groups.end(), id) != e.groups.end();
}

XmlDocument readXml(const std::string& text) {
  XmlDocument doc;
  // Indices are used because adding an element can reallocate the vector, which would leave
  // pointers dangling.
  std::vector<size_t> open;  // indices into elements
  std::vector<std::string> groups;
  bool rootSeen = false;
  size_t i = 0;
  // The position moves on only after a whole token has been read, so the byte reported is where
  // the faulty tag or text begins.
  auto fail = [&](const std::string& why) {
    doc.error = why + " at byte " + std::to_string(i);
    return doc;
  };
  while (i < text.size()) {
    if (text[i] != '<') {
      size_t next = text.find('<', i);
      std::string raw = text.substr(i, next - i), decoded, error;
      if (!decode(raw, decoded, error)) return fail(error);
      bool blank = std::all_of(decoded.begin(), decoded.end(),
                               [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
      // Line breaks and spaces may surround the root element, but no other text may.
      if (open.empty() && !blank) return fail("text outside the root");
      // Text belongs to the innermost open element only; a parent does not receive the text of its
      // children.
      if (!open.empty()) doc.elements[open.back()].text += decoded;
      i = next == std::string::npos ? text.size() : next;
      continue;
    }
    if (text.compare(i, 4, "<!--") == 0) {
      size_t end = text.find("-->", i);
      if (end == std::string::npos) return fail("an unclosed comment");
      i = end + 3;
      continue;
    }
    if (text.compare(i, 2, "<?") == 0) {
      size_t end = text.find("?>", i);
      if (end == std::string::npos || rootSeen) return fail("a misplaced declaration");
      i = end + 2;
      continue;
    }
    if (text.compare(i, 2, "</") == 0) {
      size_t end = text.find('>', i);
      if (end == std::string::npos) return fail("an unclosed end tag");
      std::string name = text.substr(i + 2, end - i - 2);
      if (open.empty() || doc.elements[open.back()].name != name) {
        return fail("the end tag </" + name + "> does not match");
      }
      // This pop pairs with the push made for the group's start tag. A self-closing group does
      // neither, which keeps the two stacks in step.
      if (name == "g") groups.pop_back();
      open.pop_back();
      i = end + 1;
      continue;
    }
    // A start tag.
    size_t j = i + 1;
    while (j < text.size() && isNameChar(text[j])) ++j;
    XmlElement element;
    element.name = text.substr(i + 1, j - i - 1);
    if (element.name.empty()) return fail("a '<' without a name");
    if (open.empty() && rootSeen) return fail("a second root");
    rootSeen = true;
    bool selfClosing = false;
    for (;;) {
      while (j < text.size() && std::isspace(static_cast<unsigned char>(text[j]))) ++j;
      if (j >= text.size()) return fail("an unclosed start tag");
      if (text[j] == '>') {
        ++j;
        break;
      }
      if (text.compare(j, 2, "/>") == 0) {
        selfClosing = true;
        j += 2;
        break;
      }
      size_t nameStart = j;
      while (j < text.size() && isNameChar(text[j])) ++j;
      std::string name = text.substr(nameStart, j - nameStart);
      if (name.empty() || j >= text.size() || text[j] != '=') return fail("a malformed attribute");
      ++j;
      if (j >= text.size() || (text[j] != '"' && text[j] != '\'')) {
        return fail("an unquoted attribute");
      }
      char quote = text[j];
      size_t close = text.find(quote, j + 1);
      if (close == std::string::npos) return fail("an unclosed attribute value");
      std::string value, error;
      if (!decode(text.substr(j + 1, close - j - 1), value, error)) return fail(error);
      // emplace leaves an existing entry alone and reports false, which is how a duplicate is
      // noticed.
      if (!element.attributes.emplace(name, value).second) return fail("a repeated attribute");
      j = close + 1;
    }
    element.groups = groups;
    // The element's own attributes go in first, and inserting the parent's does not overwrite
    // them, so the nearest value wins. Inside a parent with fill="red" and stroke="black", a child
    // with fill="blue" gets blue and black. The parent's set already includes its own ancestors'
    // values.
    element.inherited = element.attributes;
    if (!open.empty())
      element.inherited.insert(doc.elements[open.back()].inherited.begin(),
                               doc.elements[open.back()].inherited.end());
    doc.elements.push_back(element);
    if (!selfClosing) {
      open.push_back(doc.elements.size() - 1);
      if (element.name == "g") {
        auto id = element.attributes.find("id");
        // A group without an id still pushes an empty string, because its end tag will pop one
        // entry regardless.
        groups.push_back(id == element.attributes.end() ? "" : id->second);
      }
    }
    i = j;
  }
  if (!open.empty()) {
    // The error is then reported at the end of the text, where the missing end tag was noticed.
    i = text.size();
    return fail("<" + doc.elements[open.back()].name + "> is not closed");
  }
  if (!rootSeen) return fail("no root element");
  return doc;
}

// Accepts only absolute moves, relative lines and closings. "M10 20l5 0 0 5Z" gives one subpath:
// (10,20), (15,20), (15,25) and (10,20) again.
bool readPathData(const std::string& d, std::vector<std::vector<PathPoint>>& subpaths) {
  subpaths.clear();
  const char* p = d.c_str();
  char command = 0;
  PathPoint at;
  auto number = [&](double& value) {
    while (*p == ' ') ++p;
    char* end = nullptr;
    value = std::strtod(p, &end);
    // strtod leaves the end pointer at the start when it finds no number, which separates a
    // missing value from a real zero.
    if (end == p) return false;
    p = end;
    return true;
  };
  while (*p != '\0') {
    while (*p == ' ') ++p;
    if (*p == 'M' || *p == 'l' || *p == 'Z') {
      command = *p++;
      if (command == 'Z') {
        if (subpaths.empty()) return false;
        // Closing repeats the first point, so a closed subpath can be recognised by its equal
        // ends.
        subpaths.back().push_back(subpaths.back().front());
        continue;
      }
    } else if (command != 'l') {
      // Coordinates without a letter are allowed only as a continuation of a line command; after a
      // move or a closing, a new letter is required.
      return false;
    }
    double x = 0, y = 0;
    if (!number(x) || !number(y)) return false;
    if (command == 'M') {
      at = {x, y};
      subpaths.push_back({at});
      command = 0;  // the writer always names the line command after a move
    } else {
      if (subpaths.empty()) return false;
      // Line coordinates are offsets from the previous point, so they are summed here and the
      // caller sees absolute positions.
      at = {at.x + x, at.y + y};
      subpaths.back().push_back(at);
    }
  }
  return true;
}

}  // namespace corvane::testing
