#pragma once

/// Provenance: what every output that can carry it names, so that a
/// reader can tell which model file, byte for byte, and which version of
/// the programs gave its numbers. Written as one JSON object:
///   {"model":NAME,"model_file":FILE,"model_sha256":HEX,"version":V}
/// and, as SVG metadata, the same names as attributes of one element.

#include <string>
#include <string_view>

namespace corvane::engine {

struct Provenance {
  std::string model;      // the model's name, as its header states it
  std::string modelFile;  // the file's name, without its directory
  std::string sha256;     // of the file's bytes, hexadecimal
  std::string version = CORVANE_VERSION;
};

/// `path`'s last component.
std::string fileNameOf(std::string_view path);

/// The JSON object above; `moreMembers`, when given, are written into it
/// after the version as they are (",\"date\":2025.5").
std::string provenanceJson(const Provenance& provenance, std::string_view moreMembers = "");

}  // namespace corvane::engine
