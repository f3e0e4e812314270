#pragma once
// What a path names on disk: missing, file or folder, with size and time; empty files and
// folders, text or binary content, and the size limit of archive members.
#include <string_view>

#include "platform/base/find.h"
#include "platform/base/win_types.h"

enum PathKind : int { PATH_MISSING = 0, PATH_FILE = 1, PATH_FOLDER = 2 };

// A drive root ("X:" or "X:\") is a folder without looking at the disk.
int GetPathKind(std::string_view path);
// As GetPathKind; the low 32 bits of a file's size.
int GetPathKindAndSize(std::string_view path, platform::DWORD* size);
int GetPathKindAndSize64(std::string_view path, platform::ULONGLONG* size);
// The last-write time is given for a folder too.
int GetPathKindSizeAndTime(std::string_view path, platform::ULONGLONG* size, platform::FILETIME* lastWrite);

// The "." and ".." entries a folder search lists besides the folder's content.
bool IsDotEntry(std::string_view name);

// A search of the path (no length limit applies here).
platform::FindHandle FindFirstFileLongPath(std::string_view path, platform::WIN32_FIND_DATA* data);

// True when the folder holds no entry besides "." and "..", or does not exist.
bool IsFolderEmptyOrMissing(std::string_view folder);
// True when the root of the path's drive holds nothing (a blank target medium); an empty
// path counts as empty.
bool IsDriveRootEmpty(std::string_view path);
// True when the file opens and its length is 0.
bool IsFileEmpty(std::string_view path);
// Reads up to 512 bytes: binary as soon as the bytes with the high bit set or NUL outnumber
// the others read so far. A file that cannot be opened is binary, an empty one text.
bool IsBinaryFile(std::string_view path);

// With large files allowed: 4 GB or more. Otherwise: more than 2^31 bytes.
bool ExceedsZipFileSizeLimit(const platform::WIN32_FIND_DATA& data, bool largeFilesAllowed);
