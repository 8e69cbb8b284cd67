#include "model_tool/convert_input.h"

#include "model_tool/cof_reader.h"
#include "model_tool/igrf_models.h"
#include "model_tool/input_format.h"
#include "model_tool/shc_reader.h"

namespace corvane::model_tool {

bool convertInput(const std::string& bytes, const ToolOptions& options,
                  std::vector<ConvertedModel>& models, Refusal& refusal) {
  InputText text = splitInputText(bytes);
  switch (detectInputFormat(text)) {
    case InputFormat::shcTable: {
      ShcTable table;
      return readShcTable(text, table, refusal) &&
             selectIgrfModels(table, options.range, models, refusal);
    }
    case InputFormat::cofFile: {
      if (options.rangeGiven) {
        refusal = {1, "--from and --to choose epochs of an IGRF table; a WMM file holds one model"};
        return false;
      }
      ConvertedModel model;
      if (!readCofModel(text, model, refusal)) return false;
      models = {model};
      return true;
    }
    case InputFormat::unknown:
      break;
  }
  refusal = {1,
             "unknown format: neither an IGRF table in the SHC layout nor a WMM coefficient file"};
  return false;
}

}  // namespace corvane::model_tool
