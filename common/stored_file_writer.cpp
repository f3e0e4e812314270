#include "common/stored_file_writer.h"

#include "platform/base/file_operations.h"
#include "platform/base/files.h"
#include "platform/base/last_error.h"
#include "platform/base/temp_names.h"

using platform::BOOL;
using platform::DWORD;
using platform::FALSE;
using platform::TRUE;

namespace {

std::string FolderOf(std::string_view path) {
  const auto separator = path.find_last_of("\\/");
  if (separator == std::string_view::npos) return ".";
  if (separator == 0) return std::string(path.substr(0, 1));
  return std::string(path.substr(0, separator));
}

// A new empty file beside `path`, so the final rename stays on one device.
bool MakeTemporaryBeside(std::string_view path, std::string& temporary) {
  return platform::GetTempFileName(FolderOf(path), "hgw", 0, temporary) != 0;
}

// Removes the temporary file and keeps the error that made the write fail.
BOOL Abandon(const std::string& temporary) {
  const DWORD error = platform::GetLastError();
  platform::DeleteFile(temporary);
  platform::SetLastError(error);
  return FALSE;
}

BOOL PutInPlace(const std::string& temporary, std::string_view path) {
  if (!platform::MoveFileEx(temporary, path, platform::MOVEFILE_REPLACE_EXISTING))
    return Abandon(temporary);
  return TRUE;
}

}  // namespace

BOOL WriteStoredFile(std::string_view path, std::string_view bytes) {
  std::string temporary;
  if (!MakeTemporaryBeside(path, temporary)) return FALSE;
  const platform::FileHandle file =
      platform::CreateFile(temporary, platform::GENERIC_WRITE, 0, platform::TRUNCATE_EXISTING, 0);
  if (file == platform::INVALID_FILE_HANDLE) return Abandon(temporary);
  DWORD written = 0;
  const bool complete =
      platform::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written) &&
      written == bytes.size() && platform::FlushFileBuffers(file);
  if (!complete && platform::GetLastError() == platform::ERROR_SUCCESS)
    platform::SetLastError(platform::ERROR_WRITE_FAULT);
  if (!platform::CloseHandle(file) || !complete) return Abandon(temporary);
  return PutInPlace(temporary, path);
}

BOOL EditStoredFile(std::string_view path,
                    const std::function<BOOL(const std::string& copyPath)>& edit) {
  std::string temporary;
  if (!MakeTemporaryBeside(path, temporary)) return FALSE;
  if (!platform::CopyFile(path, temporary, FALSE) &&
      platform::GetLastError() != platform::ERROR_FILE_NOT_FOUND)
    return Abandon(temporary);
  if (!edit(temporary)) return Abandon(temporary);
  return PutInPlace(temporary, path);
}
