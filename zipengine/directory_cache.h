#pragma once
// Opens an archive (a plain file, or the last volume of a split set, whose other volumes are found
// beside it by their default names, or on discs of their own) and gives its checked central
// directory. Directories of recently used archives are kept, keyed by path, size, inode and
// modification time, so that callers that ask for one entry per call (listing N entries) read the
// directory once instead of N times. The split set opened last is held with its volumes: while
// its last volume is out of reach (the disc of an earlier volume is in the drive) an opening of
// it takes the held set, also under the path a disc swap gave the last volume, so a caller that
// extracts one member per call asks for each disc once.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "zipengine/byte_source.h"
#include "zipengine/central_directory.h"

namespace zipengine {

struct OpenArchive {
  std::unique_ptr<ByteSource> file;  // every volume of a split set, one after the other
  std::shared_ptr<const CentralDirectory> directory;
  std::uint32_t volumes = 1;
  std::uint32_t missingVolume = 0;  // of a split set that could not be opened: its first volume not found
};

// Asked when volume `number` of `count` is missing: the path the set's last volume has now, to
// look again (a drive may show another disc under another folder), or nothing to give up.
using MissingVolumePrompt = std::function<std::optional<std::string>(std::uint32_t number, std::uint32_t count)>;

// Returns 0 or the dunzip code: 9 when the archive (or a volume) does not exist, 29 when it
// cannot be opened, 2 or 3 for a damaged archive, 48 when the prompt gave up.
int OpenArchiveFile(const std::string& posixPath, OpenArchive& archive,
                    const MissingVolumePrompt& prompt = nullptr);

// The directory alone, for listings. With a prompt, missing volumes are asked for as to read
// the archive. Without one, a split set whose earlier volumes are out of reach (on the set's
// other discs) is listed from its last volume when its directory lies there whole; its members'
// places are then not for reading.
int OpenArchiveDirectory(const std::string& posixPath, std::shared_ptr<const CentralDirectory>& directory,
                         const MissingVolumePrompt& prompt = nullptr);

// The kept directory of an archive unchanged since it was read, found with one stat and without
// opening the file; null when none is kept.
std::shared_ptr<const CentralDirectory> KeptDirectory(const std::string& posixPath);

// True when an opening of the path finds the archive: its file is there, or it is the held split
// set whose last volume is out of reach.
bool ArchiveReachable(const std::string& posixPath);

// Keeps the directory read from `file`, a plain archive, as an opening of the path would keep
// it: only when the path shows that very file, unchanged since it was opened.
void KeepDirectory(const std::string& posixPath, const FileSource& file,
                   std::shared_ptr<const CentralDirectory> directory);

// Forgets a path's kept directory and held set (after the engine rewrote the archive).
void ForgetDirectory(const std::string& posixPath);
// Counts the forgotten directories, so a caller holding one on to a directory sees it may be stale.
std::uint64_t ForgottenDirectories();

}  // namespace zipengine
