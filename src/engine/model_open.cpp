// Model::open apart from the rest of the model, so that a build without
// named files (the WebAssembly module) leaves it out with the I/O layer.

#include "engine/io.h"
#include "engine/loaded_model_file.h"
#include "engine/model.h"
#include "engine/published/published_table.h"

namespace corvane::engine {

Result<Model> Model::open(const std::string& path) {
  // A file that cannot be read whole is left to the fixed-format reader,
  // whose messages say why it cannot be opened.
  if (Result<std::string> bytes = readWholeFile(path, modelFileLimit);
      bytes && published::looksPublished(*bytes))
    return fromBytes(std::move(*bytes));
  auto file = std::make_shared<LoadedModelFile>();
  Result<> loaded = file->load(path);
  if (!loaded) return loaded.error();
  return Model(std::move(file));
}

}  // namespace corvane::engine
