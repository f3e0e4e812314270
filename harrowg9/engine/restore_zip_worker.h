#pragma once
// The two workers that restore from a ZIP archive (the program's own backups and any ZIP file
// opened for restore) through dunzip, and the engine callbacks they install: where each file
// goes, what to do when it exists, which disc to insert, how far the run is.
// RunZipRestoreAll extracts the whole selection in one call; RunZipRestore calls the engine once
// per entry, so each error can be skipped, each encrypted entry asked its code, each result
// counted. Both end by posting UM_RESTORE_DONE to the restore thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "harrowg9/engine/restore_target_rules.h"
#include "harrowg9/runner/run_requests.h"
#include "zipengine/zip_command.h"

namespace harrowg9 {

struct CRestoreJob;
struct FailedMember;

int RunZipRestoreAll(CRestoreJob& job);
int RunZipRestore(CRestoreJob& job);

// User data of MapRestoreDestination: where files of a catalog with a folder block, or of the
// own archive format, go back to.
struct RestorePathMap {
  std::string baseFolder;  // the restore destination without its trailing '\'
  int locationKind = 0;
  std::unique_ptr<FolderMap> folderMap;  // the catalog's folder block; null: decode the stored folder
  const FolderMap* dynamicFolderMap = nullptr;
  int restorePathNames = 0;
  int ownFormat = 0;
  // The backup's source roots, for members without a pair (SetSourceRoots).
  std::vector<RecordedSourceRoot> sourceRoots;
  // Members refused a target are named here (null: only skipped).
  std::vector<FailedMember>* failed = nullptr;
};

// The two formats a rename mask gives: folder, title, number and extension; folder, title and
// number (for names without '.').
struct RenameFormats {
  std::string withExtension;
  std::string withoutExtension;
  RestorePathMap* pathMap = nullptr;  // applied first when the restore also maps its targets
};

// The mask made into the two formats ("%f" the title, "%n" the number, every other '%'
// doubled); the mask must hold "%f" and "%n" once each, else "%f (%n)" is used. `convert` 0
// takes the mask as it is.
void BuildRenameFormats(const std::string& mask, RenameFormats& formats, int convert);
// The target itself when nothing of that name exists, else the first free name the formats
// make with the numbers 2, 3, ...
std::string MakeUniqueName(const std::string& target, const RenameFormats& formats);

// Engine callbacks.
int MapRestoreDestination(zipengine::UnzipItem* item, void* pathMap);
int RenameOnOverwrite(zipengine::UnzipItem* item, void* formats);
int OnUnzipMessage(std::uint32_t kind, std::uint32_t unused, std::int32_t a, std::int32_t b, char* text, char* caption,
                   void* job);
int OnUnzipProgress(const zipengine::UnzipItem* item, std::uint32_t percent, void* counters);
int OnUnzipItemLine(const char* line, std::uint32_t unused, void* counters);

}  // namespace harrowg9
