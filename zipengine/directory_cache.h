#pragma once
// Opens an archive and gives its checked central directory. Directories of recently used
// archives are kept, keyed by path, size, inode and modification time, so that callers that ask
// for one entry per call (listing N entries) read the directory once instead of N times.
#include <memory>
#include <string>

#include "zipengine/byte_source.h"
#include "zipengine/central_directory.h"

namespace zipengine {

struct OpenArchive {
  std::unique_ptr<FileSource> file;
  std::shared_ptr<const CentralDirectory> directory;
};

// Returns 0 or the dunzip code: 9 when the archive does not exist, 29 when it cannot be
// opened, 2 or 3 for a damaged archive.
int OpenArchiveFile(const std::string& posixPath, OpenArchive& archive);

// Forgets a path's kept directory (after the engine rewrote the archive).
void ForgetDirectory(const std::string& posixPath);

}  // namespace zipengine
