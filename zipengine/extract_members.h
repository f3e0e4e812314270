#pragma once
// dunzip action 8: extract (or, with testOnly, check) the selected members.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "zipengine/directory_cache.h"
#include "zipengine/zip_command.h"

namespace zipengine {

// A folder member's mode and time, set once everything inside it is written.
struct FolderAttributes {
  std::string path;
  std::optional<mode_t> mode;  // none: the folder keeps the mode it was made with
  timespec modified{0, UTIME_OMIT};
  std::size_t member = 0;  // the member (or the caller's item) the folder was made for
};

// A folder whose mode could not be set, and why.
struct FolderModeFailure {
  std::size_t member = 0;
  std::string reason;
};

// What one run's extraction calls share (UnzipCommand::memo): the folders already cleared of
// what extractions killed there before left behind, so that each folder is looked through once;
// the folders whose modes and times wait for the run's end (RestoreFolders); the directory
// rebuilt from the local headers of a damaged archive, so that it is searched once; the files the
// run wrote, which no later member of the run replaces.
struct ExtractionMemo {
  std::unordered_set<std::string> sweptFolders;
  std::unordered_set<std::string> writtenTargets;
  std::vector<FolderAttributes> folders;
  std::string rebuiltPath;
  std::shared_ptr<const CentralDirectory> rebuilt;
};

int ExtractMembers(UnzipCommand& command);

// Opens the command's archive to test or extract it. An archive of one volume whose central
// directory is cut or damaged (2 or 3) is read from its members' local headers instead; the
// directory's `rebuiltAfter` then holds that code.
int OpenArchiveToRead(const UnzipCommand& command, OpenArchive& archive);

// 0 for a sound archive; else the code of its damage (2 or 3), though its members can be read.
int ArchiveDamage(const CentralDirectory& directory);

// The folders of a run's extraction calls get their stored modes and times, after every file;
// those whose mode could not be set are returned.
std::vector<FolderModeFailure> RestoreFolders(ExtractionMemo& memo);

// Sets the folders' modes and times, the deepest first: a folder that shuts its owner out is
// still passable while the folders inside it get theirs. A folder that is a link by now is left
// alone. Returns the folders whose mode could not be set (a link among them).
std::vector<FolderModeFailure> SetFolderAttributes(const std::vector<FolderAttributes>& folders);

// The bits of a stored mode that a restore gives back: the set-user-ID and set-group-ID bits
// only when root restores (nobody else may grant them); never writable by all, but for a sticky
// folder, shared as /tmp is, where nobody may remove another's files.
mode_t RestoredPermissions(std::uint32_t stored, bool folder);

// For tests that kill an extraction halfway through a file: called on the thread that writes a
// file in pieces (a worker's or the caller's), after each piece is in the file, with the bytes
// written so far and the file's size. Null calls nothing.
using PieceWrittenHook = void (*)(std::uint64_t written, std::uint64_t size);
void SetPieceWrittenHook(PieceWrittenHook hook);

}  // namespace zipengine
