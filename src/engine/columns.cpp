#include "engine/columns.h"

namespace corvane::engine {

std::vector<Column> runColumns(bool file, std::span<const std::string> carried) {
  std::vector<Column> run;
  if (file) run.push_back({"file", "", ColumnKind::file, nullptr});
  for (const Column& c : columns) {
    run.push_back(c);
    if (c.kind != ColumnKind::line) continue;
    for (std::size_t i = 0; i < carried.size(); ++i) {
      run.push_back({carried[i], "", ColumnKind::carried, nullptr, i});
    }
  }
  return run;
}

std::string columnsSentence(std::size_t width) {
  // Each column is a group of its own, except that the values of one unit
  // form one group with the unit after them; a line breaks between groups.
  std::string text = "Columns:";
  std::size_t lineStart = 0;
  std::string group;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Column& c = columns[i];
    if (!group.empty()) group += ' ';
    group.append(c.name);
    bool last = i + 1 == columns.size();
    bool runGoesOn = !last && c.kind == ColumnKind::value &&
                     columns[i + 1].kind == ColumnKind::value && columns[i + 1].unit == c.unit;
    if (runGoesOn) continue;
    if (c.kind == ColumnKind::value) group.append(" (").append(c.unit).append(")");
    if (last) group += '.';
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
