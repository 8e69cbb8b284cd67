#pragma once

/// Provenance: what every output that can carry it names, so that a
/// reader can tell which model file, byte for byte, and which version of
/// the programs gave its numbers. Written as one JSON object:
///   {"model":NAME,"model_sha256":HEX,"version":V}
/// The digest names the file whatever it is called (the page and the
/// programs name the same file differently).

#include <string>
#include <string_view>

namespace corvane::engine {

struct Provenance {
  std::string model;   // the model's name, as its header states it
  std::string sha256;  // of the file's bytes, hexadecimal
  std::string version = CORVANE_VERSION;
};

/// The JSON object above; `moreMembers`, when given, are written into it
/// after the version as they are (",\"date\":2025.5").
std::string provenanceJson(const Provenance& provenance, std::string_view moreMembers = "");

}  // namespace corvane::engine
