#pragma once
// Stored files are replaced whole: the new content goes to a temporary file beside the old one,
// which is renamed over it once complete, so a failed write keeps the old file.
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/win_types.h"

// Writes bytes as the file's new content. FALSE with the last error when it could not be
// written; the old file is then untouched and no temporary file is left.
platform::BOOL WriteStoredFile(std::string_view path, std::string_view bytes);

// Lets `edit` change a temporary copy of the file (or a new empty file when there is none),
// then puts the copy in its place when `edit` returns TRUE. For files that an API edits in
// place, such as INI files written through the profile functions.
platform::BOOL EditStoredFile(
    std::string_view path, const std::function<platform::BOOL(const std::string& copyPath)>& edit);
