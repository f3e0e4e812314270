#pragma once
// Temporary files of a task export or import, deleted together however the work ended.
#include <string>
#include <vector>

// Deletes every file named; one that cannot be deleted does not stop the others.
void DeleteFileList(const std::vector<std::string>& paths);
