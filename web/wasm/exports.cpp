// The C interface of the WebAssembly module, called by web/corvane.mjs.
// Memory for the arrays passed in and out is taken with corvane_alloc
// and given back with corvane_free; a text the module returns stays
// valid until the next call that returns one.

#include <cstdlib>
#include <string>

#define CORVANE_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

std::string lastText;

}  // namespace

CORVANE_EXPORT(corvane_alloc) void* corvaneAlloc(std::size_t size) { return std::malloc(size); }
CORVANE_EXPORT(corvane_free) void corvaneFree(void* p) { std::free(p); }

/// The length of the text the last call returned.
CORVANE_EXPORT(corvane_text_size) std::size_t corvaneTextSize() { return lastText.size(); }

CORVANE_EXPORT(corvane_version) const char* corvaneVersion() {
  lastText = CORVANE_VERSION;
  return lastText.data();
}
