// Model::open apart from the rest of the model, so that a build without
// named files (the WebAssembly module) leaves it out with the I/O layer.

#include <cerrno>

#include "base/io.h"
#include "engine/loaded_model_file.h"
#include "engine/model.h"

namespace corvane::engine {

base::Result<Model> Model::open(const std::string& path) {
  base::Result<std::string> bytes = base::readWholeFile(path, modelFileLimit);
  if (bytes) return fromBytes(std::move(*bytes));
  if (bytes.error().number == EFBIG) return bytes.error();
  // The fixed-format reader's messages say why the file cannot be opened
  // (no such file, access refused, not a regular file), as the dialog's.
  LoadedModelFile file;
  base::Result<> loaded = file.load(path);
  if (!loaded) return loaded.error();
  return bytes.error();
}

}  // namespace corvane::engine
