#pragma once
// Backups of the format "duplicate files": every found file is copied as itself below the target,
// keeping its path below the source root, so the backup reads without the program. The run's
// listing becomes a folder listing of the copies, and the list file (each copy's name and its
// source) is attached to it. A stop is reported once in the run's log; copies already made stay.
#include <string>

namespace harrowg9 {

class CTaskJob;

// Into a folder on a fixed or network drive. 1 done (also when nothing was copied), 0 stopped.
int DuplicateFilesToFolder(CTaskJob& job, const std::string& target);

// Spanned over removable media, each labelled "<label> NNN" with its number in the set.
int DuplicateFilesToRemovable(CTaskJob& job, const std::string& target);

// After an upload of copies made in the local target: the catalog of those copies.
void CatalogUploadedCopies(CTaskJob& job);

}  // namespace harrowg9
