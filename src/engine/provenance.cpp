#include "engine/provenance.h"

#include "text/shown_text.h"

namespace corvane::engine {

std::string fileNameOf(std::string_view path) {
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string provenanceJson(const Provenance& provenance, std::string_view moreMembers) {
  return "{\"model\":" + jsonString(provenance.model) +
         ",\"model_file\":" + jsonString(provenance.modelFile) +
         ",\"model_sha256\":" + jsonString(provenance.sha256) +
         ",\"version\":" + jsonString(provenance.version) + std::string(moreMembers) + "}";
}

}  // namespace corvane::engine
