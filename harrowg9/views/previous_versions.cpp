// Finding every session that holds a copy of a file by the path it was backed up from.
#include "harrowg9/views/previous_versions.h"

#include <cstring>
#include <map>

#include "common/date_stamps.h"
#include "common/files_block.h"
#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "common/text_compare.h"
#include "harrowg9/tasks/job_file.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "harrowg9/views/listed_entry_texts.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/base/global_memory.h"

namespace harrowg9 {
namespace {

// String-resource id; the text is formatted with the number of rows found.
constexpr platform::UINT kMatchingFilesText = 151;

// The stored name the catalog's file list records for the original path; empty when the
// catalog has no readable file list or does not record the path.
std::string StoredNameOf(const std::string& catalogPath, const std::string& path) {
  ZifStoredBlock block;
  // An unreadable header, a missing block and an empty block all give an empty name, which the
  // search takes as a reason to pass over the session.
  if (!ReadZifHeader(catalogPath, ZifBlock::kA, &block, nullptr) || !block.data || block.data->empty()) return {};
  // The header's size and the bytes read must agree before the list is parsed.
  if (block.size != 0 && block.size != block.data->size()) return {};
  // The list parser takes a global memory handle and not a vector, so the bytes are copied into a
  // block of exactly their size.
  const platform::HGLOBAL memory = platform::GlobalAlloc(platform::GHND, block.data->size());
  if (memory == nullptr) return {};
  std::memcpy(platform::GlobalLock(memory), block.data->data(), block.data->size());
  platform::GlobalUnlock(memory);
  const std::unique_ptr<std::map<std::string, std::string>> byOriginal =
      LoadFilesBlockMap(memory, static_cast<platform::DWORD>(block.data->size()), true);
  // The block belongs to this function; freeing it before the result is tested covers the early
  // return as well.
  platform::GlobalFree(memory);
  if (!byOriginal) return {};
  const auto found = byOriginal->find(path);
  return found == byOriginal->end() ? std::string() : found->second;
}

// The node's entries, read from its catalog when the node holds none yet.
bool EnsureEntries(ArchiveListing& listing, const std::string& catalogPath) {
  // Zero marks a listing whose entries could not be read. It is set below after a failed read, so
  // later calls for the same node return at once instead of opening the catalog again.
  if (listing.entriesPresent == 0) return false;
  if (listing.entryBlock == nullptr || listing.entryCount <= 0) {
    if (!ReadZifEntries(catalogPath, listing)) {
      listing.entriesPresent = 0;
      return false;
    }
  }
  // A read can succeed and still leave nothing to list, so the outcome is tested again before
  // callers walk the block.
  return listing.entryBlock != nullptr && listing.entryCount > 0;
}

// Appends one row per entry whose name matches, so a single session can add several rows or none.
void AddMatchingEntries(const std::shared_ptr<CCatalogItem>& record, const std::string& taskName,
                        const std::string& catalogPath, const std::string& storedName,
                        std::vector<PreviousVersionRow>& rows) {
  ArchiveListing& listing = *record->m_pArchiveListing;
  if (!EnsureEntries(listing, catalogPath)) return;
  // The smaller of the declared count and the whole entries the block holds: a count of 10 over
  // bytes for 8 entries walks 8. EnsureEntries has already ruled out a null block and a count of
  // zero or less, so the casts cannot wrap.
  const std::uint32_t count = static_cast<std::uint32_t>(
      std::min<std::size_t>(static_cast<std::size_t>(listing.entryCount), listing.entryBlock->size() / kArchiveEntrySize));
  for (std::uint32_t index = 0; index < count; ++index) {
    const ArchiveEntry entry = ListedEntry(listing, index);
    const std::string name = EntryName(entry);
    if (!EqualsIgnoringCase(name, storedName)) continue;
    PreviousVersionRow row;
    // The index is the entry's place in the listing, not the row's number, because extraction and
    // restoring look the entry up by it later.
    row.item = {record, taskName, catalogPath, index};
    row.name = GetFileNamePart(name);
    DateStampToLocaleTextLarge(std::string_view(entry.timeText.data()), row.dateText);
    row.location = listing.archivePath;
    rows.push_back(std::move(row));
  }
}

}  // namespace

// Each session takes two steps: the catalog's file list turns the original path into a stored
// name, then the node's listing is searched for that name. Rows therefore follow the order of
// tasks, then sessions, then entries.
std::vector<PreviousVersionRow> FindPreviousVersions(const CharrowgleamTreeView& tree, const std::string& path) {
  std::vector<PreviousVersionRow> rows;
  for (const std::string& taskName : tree.GetTaskNames()) {
    const std::string jobFile = MakeJobFilePath(taskName);
    std::vector<std::string> sources;
    std::string sessions;
    // Both reads must succeed, as the session names come from the second; otherwise the whole task
    // is passed over.
    if (!ListTaskScriptSources(jobFile, sources) || !ReadTaskRemoteBlockSize(jobFile, sessions)) continue;
    // Each session name ends with "|".
    for (std::size_t start = 0, end; (end = sessions.find('|', start)) != std::string::npos; start = end + 1) {
      // With "s1|s2|" the loop yields "s1" (start 0, end 2) and "s2" (start 3, end 5), then stops
      // at start 6. Text after the last "|" is not taken as a name.
      const std::string catalogPath = MakeBackupSetFilePath(taskName, sessions.substr(start, end - start));
      const std::string storedName = StoredNameOf(catalogPath, path);
      if (storedName.empty()) continue;
      const platform::HTREEITEM task = tree.FindTaskItem(taskName);
      const std::shared_ptr<CCatalogItem> record = tree.GetRecord(tree.FindCatalogItemByZifPath(catalogPath, task));
      // A catalog can exist on disk without a node in the tree, and a node can lack a listing;
      // neither gives rows, since a row needs the node's record.
      if (!record || !record->m_pArchiveListing) continue;
      AddMatchingEntries(record, taskName, catalogPath, storedName, rows);
    }
  }
  return rows;
}

std::string MatchingFilesText(std::size_t count) {
  return FormatResourceString(kMatchingFilesText, static_cast<unsigned>(count));
}

}  // namespace harrowg9
