#pragma once
// What kind of archive a file is, as the listing dispatch decides it: by its extension (case
// ignored), and for cabinets also by content. The foreign kinds are the table of formats' own
// probes (archivers/foreign_reader.h).
#include <string>

namespace harrowg9 {

bool IsMimeFile(const std::string& path);    // "mme", "b64"
bool IsBinHexFile(const std::string& path);  // "hqx"
bool IsGzipFile(const std::string& path);    // "z", "gz", "tgz", "taz"
bool IsTarFile(const std::string& path);     // "tar"
bool IsArjFile(const std::string& path);     // "arj"
bool IsZifFile(const std::string& path);     // "zif"
bool IsLhaFile(const std::string& path);     // "lzh"
bool IsCabFile(const std::string& path);     // "cab", or content a cabinet reader recognises

}  // namespace harrowg9
