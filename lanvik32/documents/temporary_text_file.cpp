/*
 * Makes the file in the constructor and deletes it in the destructor; an empty path marks failure
 * and skips the deletion.
 */
#include "lanvik32/documents/temporary_text_file.h"

#include "platform/base/file_operations.h"
#include "platform/base/temp_names.h"

namespace lanvik32 {

TemporaryTextFile::TemporaryTextFile() {
  if (platform::GetTempFileName(platform::GetTempPath(), "tmp", 0, path_) == 0) path_.clear();
}

TemporaryTextFile::~TemporaryTextFile() {
  if (!path_.empty()) platform::DeleteFile(path_);
}

}  // namespace lanvik32
