// Putting one listed entry back at the path it was backed up from.
#include "harrowg9/views/restore_to_original.h"

#include <cstring>
#include <utility>

#include "common/file_copy_helpers.h"
#include "common/files_block.h"
#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "harrowg9/views/listed_entry_extract.h"
#include "harrowg9/views/listed_entry_texts.h"
#include "platform/base/display_path.h"
#include "platform/base/global_memory.h"
#include "platform/base/path_map.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

// String-resource ids. The first text is shown as it is; the other two are formatted with one
// path.
constexpr platform::UINT kNoFileListText = 141;
constexpr platform::UINT kRestoreFailedText = 142;
constexpr platform::UINT kRestoredText = 144;
// The longest path the system's long-path calls take.
constexpr std::size_t kLongestPath = 32767;

void Tell(platform::HWND owner, const std::string& text, platform::UINT icon) {
  platform::MessageBox(owner, text, LoadResString(kApplicationTitle), platform::MB_OK | icon);
}

// "C_\Data\a.txt" as "C:\Data\a.txt", "__server\share\a.txt" as "\\server\share\a.txt".
std::string WithDriveRestored(std::string name) {
  if (name.starts_with("__")) {
    // Both characters are replaced in place, so the rest of the name keeps its length and any
    // later "_" stays: "C_\my_file.txt" becomes "C:\my_file.txt".
    name.replace(0, 2, "\\\\");
  } else if (name.size() >= 2 && name[1] == '_') {
    name[1] = ':';
  }
  return name;
}

// Compares whole parts between backslashes, so "C:\a\..\b" is found by its third part while
// "C:\a..b" is not. A path ending in "\" gives one last empty part, which the loop's "<=" allows
// for.
bool HasParentPart(const std::string& path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = path.find('\\', start);
    const std::string_view part =
        std::string_view(path).substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part == "..") return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// The catalog the entry's listing was read from.
std::string CatalogOf(const FileListItemText& item) {
  const ArchiveListing* listing = item.record ? item.record->m_pArchiveListing.get() : nullptr;
  // The listing's own path wins, as its entries came from that catalog; the item's path serves
  // when the listing names none.
  if (listing != nullptr && !listing->catalogPath.empty()) return listing->catalogPath;
  return item.catalogPath;
}

}  // namespace

// Works in the opposite direction to the previous-version search: from the stored name to the
// original path. The flag is cleared first, so a value left from an earlier call cannot mislead
// the caller.
std::string OriginalPathOfEntry(const FileListItemText& item, bool& noFileList) {
  noFileList = false;
  if (!item.record || !item.record->m_pArchiveListing) return {};
  const ArchiveListing& listing = *item.record->m_pArchiveListing;
  // The index was taken when the item was made, so it is checked against the whole entries in the
  // block now: a block of 8 entries accepts 0 to 7.
  if (listing.entryBlock == nullptr || item.entryIndex >= listing.entryBlock->size() / kArchiveEntrySize) return {};
  const std::string stored = EntryName(ListedEntry(listing, item.entryIndex));
  // Such listings carry the path in the name itself, so the catalog is not opened.
  if (listing.plainCopy != 0) return WithDriveRestored(stored);

  ZifStoredBlock block;
  if (!ReadZifHeader(CatalogOf(item), ZifBlock::kA, &block, nullptr) || !block.data || block.data->empty()) {
    // Set for an unreadable header as well as a missing or empty list. The other empty results
    // leave it false, which lets the caller choose between its two error texts.
    noFileList = true;
    return {};
  }
  const platform::HGLOBAL memory = platform::GlobalAlloc(platform::GHND, block.data->size());
  if (memory == nullptr) return {};
  std::memcpy(platform::GlobalLock(memory), block.data->data(), block.data->size());
  platform::GlobalUnlock(memory);
  std::string original = FindFilesBlockValue(memory, static_cast<platform::DWORD>(block.data->size()), stored);
  platform::GlobalFree(memory);
  return original;
}

bool IsRestorablePath(const std::string& path) {
  // The text checks come first, so the path is mapped to this machine only once its length and
  // form are accepted.
  if (path.size() > kLongestPath || !IsValidTargetPath(path) || HasParentPart(path)) return false;
  // The drive or share must be one of this machine's.
  return !platform::ToPosixPath(path).empty();
}

// Extraction comes first, then the original path is worked out, and the move comes last, so
// nothing at the original place is touched until the entry's content is ready on disk.
void RestoreEntryToOriginalPlace(const FileListItemText& item, platform::HWND owner) {
  if (!item.record || !item.record->m_pArchiveListing) return;
  // The node's listing stays alive through the record while the entry is extracted.
  const std::shared_ptr<ArchiveListing> listing = item.record->m_pArchiveListing;
  const std::string temporary =
      ExtractListItemToTemp(item.taskName, listing->archivePath, *listing, item.entryIndex, false, owner, true);
  // An empty path means there is nothing to move; this function shows no message of its own for
  // it.
  if (temporary.empty()) return;

  bool noFileList = false;
  const std::string original = OriginalPathOfEntry(item, noFileList);
  if (noFileList) {
    Tell(owner, LoadResString(kNoFileListText), platform::MB_ICONSTOP);
    return;
  }
  if (original.empty()) {
    // One cause of an empty original path is an index beyond the block, so the bound is tested
    // again before the stored name is read for the message. Out of range, the message carries an
    // empty name.
    const bool listed = listing->entryBlock != nullptr && item.entryIndex < listing->entryBlock->size() / kArchiveEntrySize;
    const std::string stored = listed ? EntryName(ListedEntry(*listing, item.entryIndex)) : std::string();
    Tell(owner, FormatResourceString(kRestoreFailedText, platform::ToDisplayPath(stored).c_str()),
         platform::MB_ICONSTOP);
    return;
  }
  // The path test runs first and short-circuits, so no move is attempted to a path that fails it.
  // Both failures show the same text with the original path.
  if (!IsRestorablePath(original) || !MoveFileRobust(temporary, original)) {
    Tell(owner, FormatResourceString(kRestoreFailedText, platform::ToDisplayPath(original).c_str()),
         platform::MB_ICONSTOP);
    return;
  }
  Tell(owner, FormatResourceString(kRestoredText, platform::ToDisplayPath(original).c_str()),
       platform::MB_ICONINFORMATION);
}

}  // namespace harrowg9
