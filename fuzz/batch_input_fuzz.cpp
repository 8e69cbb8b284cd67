// Fuzz target: arbitrary bytes as corvane-batch input lines. Each line is
// read as the batch reads it, without a header and with the header it
// makes as a first line, with each unit and coordinate system; a
// point read must lie in the dialog's ranges, and its row, computed on the
// shipped WMM file (and the result of a refusal), is laid out in every
// output format as exactly one line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "commands/input_fields.h"
#include "commands/output_row.h"
#include "engine/model.h"
#include "modelfile/shipped_files.h"

namespace {

using namespace corvane;

const engine::Model& models() {
  static const engine::Model loaded = [] {
    base::Result<engine::Model> model =
        engine::Model::open(modelfile::shippedModelFile("wmm2025.dat"));
    if (!model) std::abort();
    return *model;
  }();
  return loaded;
}

void check(bool holds) {
  if (!holds) std::abort();
}

void layOut(const std::vector<engine::Column>& columns, const engine::Row& row) {
  for (commands::OutputFormat format :
       {commands::OutputFormat::csv, commands::OutputFormat::tsv, commands::OutputFormat::json}) {
    for (int decimals : {-1, 3}) {
      std::string out;
      commands::RowPlan(commands::OutputStyle{format, decimals}, columns).append(row, out);
      check(!out.empty() && out.back() == '\n' && out.find('\n') == out.size() - 1);
    }
  }
}

/// The line read as data, and with the layout it gives as a first line.
void readLine(std::string_view line) {
  base::Result<commands::FirstLine> first = readFirstLine(line, commands::PointConventions{});
  std::vector<commands::InputLayout> layouts{commands::InputLayout{}};
  // A first line refused as a header is read with the plain layout only.
  if (first) layouts.push_back(first->layout);
  commands::LineReader reader;
  for (const commands::InputLayout& layout : layouts) {
    std::vector<engine::Column> columns = engine::runColumns(true, layout.carriedNames);
    for (engine::HeightUnit unit : {engine::HeightUnit::kilometres, engine::HeightUnit::feet}) {
      for (bool geocentric : {false, true}) {
        const commands::LineFields& fields =
            reader.read(line, layout, commands::PointConventions{unit, geocentric});
        if (fields.kind == commands::LineKind::skipped) continue;
        check(fields.carried.size() == layout.carriedFields.size());
        engine::Row row;
        row.file = "input";
        row.line = 1;
        row.carried = fields.carried;
        row.comment = fields.comment;
        row.typed = {fields.date, fields.latitude, fields.longitude, fields.height};
        if (fields.kind == commands::LineKind::refused) {
          check(!fields.error.empty());
          row.error = fields.error;
          layOut(columns, row);
          continue;
        }
        const engine::Point::Single& p = fields.point.single;
        check(p.latitude >= -90.0f && p.latitude <= 90.0f);
        check((p.longitude >= -180.0f && p.longitude <= 180.0f) || p.longitude == 360.0f);
        engine::Evaluation e = models().evaluate(fields.point);
        row.point = &fields.point;
        if (e.status == engine::PointStatus::computed) row.evaluation = &e;
        layOut(columns, row);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    size_t end = text.find('\n');
    readLine(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return 0;
}
