#include "engine/provenance.h"

#include "text/shown_text.h"

namespace corvane::engine {

std::string provenanceJson(const Provenance& provenance, std::string_view moreMembers) {
  return "{\"model\":" + jsonString(provenance.model) +
         ",\"model_sha256\":" + jsonString(provenance.sha256) +
         ",\"version\":" + jsonString(provenance.version) + std::string(moreMembers) + "}";
}

}  // namespace corvane::engine
