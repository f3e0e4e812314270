/*
 * Helpers that work on paths, files and the job's listing and keep no state of their own.
 * CollectFolderFiles walks a folder tree by calling itself with a pattern that InsertSubfolder has
 * moved one level down. LoadFileIntoListing and AttachListToListing both replace block A of the
 * job's listing, one from a file and one from a list in memory, and set its pointer and size
 * together. UpdatedCatalogPath gives a path that WriteCatalogBlockToFile can take, empty included.
 */
#include "harrowg9/engine/run_file_helpers.h"

#include "common/ini_file.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/tasks/catalog_item.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "platform/base/atomic_file.h"
#include "platform/base/file_attributes.h"
#include "platform/base/file_operations.h"
#include "platform/base/file_status.h"
#include "platform/base/global_memory.h"
#include "platform/base/path_map.h"
#include "records/archive_listing.h"

namespace harrowg9 {

void InsertSubfolder(std::string& patternPath, std::string_view name) {
  const std::size_t separator = patternPath.rfind('\\');
  // The pattern is copied out first because the erase below cuts it off the path. A text without
  // '\' is all pattern, so "*.*" with "Old" becomes "Old\*.*".
  const std::string pattern = separator == std::string::npos ? patternPath : patternPath.substr(separator + 1);
  patternPath.erase(separator == std::string::npos ? 0 : separator + 1);
  patternPath.append(name);
  patternPath += '\\';
  patternPath += pattern;
}

int CollectFolderFiles(const std::string& patternPath, bool recurse, std::vector<std::string>& files) {
  platform::WIN32_FIND_DATA data;
  platform::FindHandle search = FindFirstFileLongPath(patternPath, &data);
  // A search that finds nothing or cannot start is no error: the caller gets 1 and the files
  // gathered so far.
  if (search == platform::INVALID_FIND_HANDLE) return 1;
  const std::string folder = GetFolderPart(patternPath);
  int result = 1;
  do {
    if (!(data.dwFileAttributes & platform::FILE_ATTRIBUTE_DIRECTORY)) {
      files.push_back(JoinPath(folder, data.cFileName));
    } else if (recurse && !IsDotEntry(data.cFileName) && !(data.dwFileAttributes & platform::FILE_ATTRIBUTE_REPARSE_POINT)) {
      // Only folders that the search itself lists get here, so a pattern like "*.txt" goes down
      // only into subfolders whose own names match it. The pattern is copied because the running
      // loop still belongs to this level.
      std::string subfolderPattern = patternPath;
      InsertSubfolder(subfolderPattern, data.cFileName);
      if (CollectFolderFiles(subfolderPattern, recurse, files) == 0) {
        result = 0;
        break;
      }
    }
  } while (platform::FindNextFile(search, &data));
  platform::FindClose(search);
  return result;
}

bool HasOwnFolderMode(std::string_view path) {
  constexpr std::uint32_t kUsualFolderMode = 0755;
  platform::FileStatus status;
  // The mask drops the file type bits and keeps the permission, set-ID and sticky bits, so 02755
  // differs from 0755 and gives true. A path that is not a folder gives false.
  return platform::QueryFileStatus(platform::ToPosixPath(path), status) && status.IsFolder() &&
         (status.mode & 07777) != kUsualFolderMode;
}

void ClearArchiveAttribute(std::string_view path) {
  const platform::DWORD attributes = platform::GetFileAttributes(path);
  // A link was stored as itself: the file it points to, maybe outside every source, stays as it is.
  if (attributes == platform::INVALID_FILE_ATTRIBUTES || (attributes & platform::FILE_ATTRIBUTE_REPARSE_POINT)) return;
  platform::SetFileAttributes(path, attributes & ~platform::FILE_ATTRIBUTE_ARCHIVE);
}

platform::FileHandle OpenNewFileForWrite(std::string_view path) {
  platform::FileHandle created =
      platform::CreateFile(path, platform::GENERIC_WRITE, 0, platform::CREATE_ALWAYS, platform::FILE_ATTRIBUTE_NORMAL);
  if (created == platform::INVALID_FILE_HANDLE) return platform::INVALID_FILE_HANDLE;
  // This handle shares nothing, so it has to be closed before the file is opened again with read
  // access added.
  platform::CloseHandle(created);
  return platform::CreateFile(path, platform::GENERIC_READ | platform::GENERIC_WRITE, 0, platform::OPEN_EXISTING,
                              platform::FILE_ATTRIBUTE_NORMAL);
}

void CopyFileToLogFolder(std::string_view source, std::string_view name) {
  platform::CopyFileEx(source, JoinPath(GetProcessFolder(ProcessFolder::LogFolderPath), name), nullptr, nullptr,
                       platform::COPY_FILE_OWNER_ONLY);
}

int WriteCatalogBlockToFile(const std::string& catalogPath, const std::string& filePath) {
  if (catalogPath.empty()) return 1;
  ZifStoredBlock names;
  // A catalog that cannot be read, or whose block is missing or empty, leaves the target file as
  // it was. The result is 1 either way, so it does not tell whether anything was written.
  if (!ReadZifHeader(catalogPath, ZifBlock::kA, &names, nullptr) || !names.data || names.data->empty()) return 1;
  const std::string posixPath = platform::ToPosixPath(filePath);
  if (!posixPath.empty()) {
    platform::WriteFileAtomically(posixPath, std::string_view(reinterpret_cast<const char*>(names.data->data()), names.data->size()));
  }
  return 1;
}

std::string UpdatedCatalogPath(const CTaskJob& job) {
  // The listing's path wins when it is set; the catalog item is only the fallback, and with
  // neither the result is empty.
  if (job.m_run.listing != nullptr && !job.m_run.listing->catalogPath.empty()) return job.m_run.listing->catalogPath;
  return job.m_pCatalogItem != nullptr ? job.m_pCatalogItem->m_strCatalogPath : std::string();
}

void LoadFileIntoListing(CTaskJob& job, const std::string& path) {
  ArchiveListing* listing = job.m_run.listing;
  if (path.empty() || listing == nullptr) return;
  platform::FileHandle file =
      platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
  if (file == platform::INVALID_FILE_HANDLE) return;
  // The whole file is gathered here before the listing is touched, so a file that cannot be opened
  // leaves the old block A in place.
  ListingBlock content;
  char buffer[65536];
  platform::DWORD got = 0;
  while (platform::ReadFile(file, buffer, sizeof buffer, &got) && got > 0) content.insert(content.end(), buffer, buffer + got);
  platform::CloseHandle(file);
  // The listing holds its block by raw pointer, so the old one is freed here. A null pointer with
  // size 0 stands for no block, which is what an empty file leaves.
  delete listing->blockA;
  listing->blockA = nullptr;
  listing->blockASize = static_cast<std::uint32_t>(content.size());
  if (!content.empty()) listing->blockA = new ListingBlock(std::move(content));
}

void AttachListToListing(CTaskJob& job, CIniFile& list) {
  ArchiveListing* listing = job.m_run.listing;
  platform::DWORD length = 0;
  const platform::HGLOBAL block = listing != nullptr ? list.SaveToMemory(length) : nullptr;
  // No listing, or a list that gives no memory block, ends here with the old block A kept.
  if (block == nullptr) return;
  const auto* bytes = static_cast<const std::uint8_t*>(platform::GlobalLock(block));
  delete listing->blockA;
  // The bytes are copied into a block of the listing's own, since the global memory they lie in is
  // freed below.
  listing->blockA = length != 0 ? new ListingBlock(bytes, bytes + length) : nullptr;
  listing->blockASize = length;
  platform::GlobalUnlock(block);
  platform::GlobalFree(block);
}

void QuoteSourceList(std::string& text) {
  if (text.find('"') != std::string::npos || text.find(';') == std::string::npos) return;
  std::string quoted;
  std::size_t start = 0;
  // "C:\a;;D:\b" gives three pieces, the middle one a bare pair of quotes. For "C:\a;" the second
  // round starts at 5, the text's size, finds an empty last piece and stops without adding it.
  while (start <= text.size()) {
    const std::size_t end = text.find(';', start);
    const std::string_view part = std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start);
    // A piece after the last ';' counts only when it holds something.
    if (end != std::string::npos || !part.empty()) {
      if (!quoted.empty()) quoted += ' ';
      quoted += '"';
      quoted += part;
      quoted += '"';
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // The pieces are views into the text, so it is replaced only after the loop.
  text = std::move(quoted);
}

}  // namespace harrowg9
