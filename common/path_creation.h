#pragma once
// Making folder trees and empty files on Windows-form paths.
#include <string_view>

#include "platform/base/win_types.h"

// Creates every missing folder of the path, the last component included. The server of a
// network path is never made; folders that exist or are refused for access are passed over.
// 1 done, 0 failed (last error set).
int CreateDirectoryTree(std::string_view path);
// The same for folders that hold the user's backups, staging copies or logs: the folders it
// makes are their owner's alone (0700); a folder that exists keeps its mode.
int CreatePrivateDirectoryTree(std::string_view path);

// One folder; no length limit applies here.
platform::BOOL CreateDirectoryLongPath(std::string_view path);

// A zero-length file, made or truncated.
platform::BOOL CreateEmptyFile(std::string_view path);
