// The folder nodes of a catalog, made when it is expanded.
#include "common/resource_strings.h"
#include "common/text_compare.h"
#include "harrowg9/views/catalog_folders.h"
#include "harrowg9/views/task_tree_view.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kExpandingSubfoldersText = 65061;

}  // namespace

// Runs again on every expansion, which is harmless because AddFolderItem returns folders that
// already exist. A catalog whose entries are not in memory gets no folders.
void CharrowgleamTreeView::OnItemExpanding(HTREEITEM item) {
  const std::shared_ptr<CCatalogItem> record = nodes_.Record(item);
  if (!record || record->m_nNodeKind != kNodeCatalogInMemory || !record->m_bHasSubfolders) return;
  const std::shared_ptr<ArchiveListing> listing = record->m_pArchiveListing;
  if (!listing || listing->entryBlock == nullptr) return;
  // The pane's text is kept so that it can be put back after the loop.
  const std::string mainPane = GetStatusPane(0);
  SetStatusPane(0, LoadResString(kExpandingSubfoldersText));
  for (const std::string& name : FilesInFolders(*listing)) {
    HTREEITEM parent = item;
    // Every part followed by '\' is a folder; the last part is the file and gets no node.
    for (std::size_t start = 0, end; (end = name.find('\\', start)) != std::string::npos; start = end + 1) {
      // A leading or doubled backslash gives an empty part, which must not become a nameless
      // folder.
      if (end == start) continue;
      // For "a\b\c.txt" the first round adds "a" with path "a", the second adds "b" under it with
      // path "a\b".
      parent = AddFolderItem(parent, item, name.substr(0, end), name.substr(start, end - start), listing);
    }
  }
  SetStatusPane(0, mainPane);
}

HTREEITEM CharrowgleamTreeView::AddFolderItem(HTREEITEM parent, HTREEITEM catalogItem, const std::string& path,
                                              const std::string& name, const std::shared_ptr<ArchiveListing>& listing) {
  nodes_.SetHasButton(parent, true);
  // Many files share a folder, so an existing child of that name is reused, whatever its case.
  for (const HTREEITEM child : nodes_.Children(parent))
    if (EqualsIgnoringCase(nodes_.Text(child), name)) return child;
  auto record = std::make_shared<CCatalogItem>();
  record->m_nNodeKind = kNodeFolder;
  record->m_strCatalogPath = path;
  record->m_strCatalogName = name;
  record->m_hCatalogItem = catalogItem;
  record->m_pArchiveListing = listing;
  // The reference is taken before the pointer is moved away. It stays valid because the parent
  // exists and the tree then holds the record; the handle is known only after the insertion.
  CCatalogItem& own = *record;
  const HTREEITEM item = nodes_.Insert(parent, name, kFolderImage, std::move(record));
  own.m_hItem = item;
  return item;
}

}  // namespace harrowg9
