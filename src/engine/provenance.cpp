/*
 * Joins the object's text by hand: jsonString writes the three values, while moreMembers goes in
 * raw and must start with its own comma.
 */
#include "engine/provenance.h"

#include "text/shown_text.h"

namespace corvane::engine {

std::string provenanceJson(const Provenance& provenance, std::string_view moreMembers) {
  return "{\"model\":" + text::jsonString(provenance.model) +
         ",\"model_sha256\":" + text::jsonString(provenance.sha256) +
         ",\"version\":" + text::jsonString(provenance.version) + std::string(moreMembers) + "}";
}

}  // namespace corvane::engine
