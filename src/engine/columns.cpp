/*
 * Builds the column list of one run and the sentence that names the columns of a set. Both walk
 * the columns table from front to back, so the table's order is the order of the output.
 */
#include "engine/columns.h"

namespace corvane::engine {

std::vector<Column> runColumns(bool file, std::span<const std::string> carried, bool uncertainty) {
  std::vector<Column> run;
  if (file) run.push_back({"file", "", ColumnKind::file, nullptr});
  for (const Column& c : columns) {
    if (c.set == ColumnSet::uncertainty && !uncertainty) continue;
    run.push_back(c);
    if (c.kind != ColumnKind::line) continue;
    for (std::size_t i = 0; i < carried.size(); ++i) {
      // The name is a view into `carried`, so those strings must outlive the returned columns.
      run.push_back({carried[i], "", ColumnKind::carried, nullptr, i});
    }
  }
  return run;
}

std::string columnsSentence(std::size_t width, std::string_view opening, ColumnSet set) {
  // Each column is a group of its own, except that the values of one unit
  // form one group with the unit after them; a line breaks between groups.
  std::vector<Column> listed;
  for (const Column& c : columns) {
    if (c.set == set) listed.push_back(c);
  }
  std::string text(opening);
  std::size_t lineStart = 0;
  std::string group;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const Column& c = listed[i];
    if (!group.empty()) group += ' ';
    group.append(c.name);
    bool last = i + 1 == listed.size();
    bool runGoesOn = !last && c.kind == ColumnKind::value &&
                     listed[i + 1].kind == ColumnKind::value && listed[i + 1].unit == c.unit;
    if (runGoesOn) continue;
    if (c.kind == ColumnKind::value) group.append(" (").append(c.unit).append(")");
    if (last) group += '.';
    // The 1 counts the joining blank. A group is not split, so one longer than `width` still fills
    // a line by itself.
    if (text.size() - lineStart + 1 + group.size() > width) {
      text += '\n';
      lineStart = text.size();
    } else {
      text += ' ';
    }
    text += group;
    group.clear();
  }
  return text + "\n";
}

}  // namespace corvane::engine
