#pragma once
// Opening a foreign archive (Windows-form path) for reading, as every reader does first.
#include <fstream>
#include <optional>
#include <string>

namespace harrowg9 {

// The archive opened for binary reading; nothing (last error set) when the path cannot be
// mapped or the file cannot be opened (a pipe or device in its place is refused, not waited on).
std::optional<std::ifstream> OpenForeignArchive(const std::string& archivePath);

}  // namespace harrowg9
