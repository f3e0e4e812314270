#pragma once
// Small file, folder and text helpers the backup stages share.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/files.h"

class CIniFile;

namespace harrowg9 {

class CTaskJob;

// Turns "C:\Data\*.*" with "Old" into "C:\Data\Old\*.*" in place: a walker's next level.
void InsertSubfolder(std::string& patternPath, std::string_view name);

// Adds the pattern's matching files (the pattern's folder joined with each name); with recurse
// the listed subfolders are walked with the same pattern. Linked folders are not walked, so a
// link loop ends. 1, also when nothing matches.
int CollectFolderFiles(const std::string& patternPath, bool recurse, std::vector<std::string>& files);

// True for a folder whose mode (its sticky and set-ID bits with the rest) is not the usual 0755
// that any restore gives a folder it makes for the files inside: a backup keeps an entry of its
// own for it. False when it cannot be looked at.
bool HasOwnFolderMode(std::string_view path);

// Clears a file's archive bit and keeps its other attributes; nothing for a missing file.
void ClearArchiveAttribute(std::string_view path);

// Creates or empties the file and opens it for reading and writing; INVALID_FILE_HANDLE when
// either fails.
platform::FileHandle OpenNewFileForWrite(std::string_view path);

// Copies the file into the log folder under the name, replacing a file there.
void CopyFileToLogFolder(std::string_view source, std::string_view name);

// The list of stored names the catalog keeps (its attached file) written into the file;
// nothing when the catalog path is empty or it has none. 1.
int WriteCatalogBlockToFile(const std::string& catalogPath, const std::string& filePath);

// The catalog a run that updates the previous backup adds to, whose stored names it carries on:
// the one its listing came from. (The job's last catalog path names the archive during a run.)
std::string UpdatedCatalogPath(const CTaskJob& job);

// The file's content becomes the attached file of the job's listing (none for an empty file);
// nothing for an empty path.
void LoadFileIntoListing(CTaskJob& job, const std::string& path);

// The list's entries (the stored names of a zip call) become the attached file of the job's
// listing (none for an empty list).
void AttachListToListing(CTaskJob& job, CIniFile& list);

// "C:\a;D:\b" becomes "\"C:\a\" \"D:\b\""; a text that holds a double quote or no ';' stays.
void QuoteSourceList(std::string& text);

}  // namespace harrowg9
