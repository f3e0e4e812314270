/*
 * Attempts the deletions in list order and drops every result, so failures go unreported.
 */
#include "common/delete_file_list.h"

#include "platform/base/file_operations.h"

void DeleteFileList(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) platform::DeleteFile(path);
}
