#pragma once
// CCatalogItem: the record behind every node of the task tree (a task, one of its catalogs, or a
// folder inside a catalog). A run receives the record of its task's last catalog, or makes a
// new one, and the end of the run fills the listing hanging from it.
//
// The tree holds its records, and each catalog record its listing, through shared pointers: a
// dialog, the file list or a restore that keeps one keeps it alive after the tree replaced or
// deleted the node.
#include <memory>
#include <string>

#include "platform/base/win_types.h"
#include "platform/kernel/common_control_messages.h"
#include "records/archive_listing.h"

namespace harrowg9 {

// Node kinds.
inline constexpr int kNodeTask = 1;
inline constexpr int kNodeCatalogInMemory = 2;  // a catalog whose entries are held
inline constexpr int kNodeFolder = 3;           // a folder inside a catalog
inline constexpr int kNodeCatalog = 4;          // a catalog whose entries stay on disk

// Run kinds.
inline constexpr int kRunIdle = 0;
inline constexpr int kRunBackup = 1;
inline constexpr int kRunRestore = 2;
inline constexpr int kRunRemoving = 3;

struct CCatalogItem {
  // The texts empty and every other field as Reset leaves it.
  CCatalogItem() = default;
  // Node kind -1, the texts empty, everything else 0 or null.
  void Reset();

  int m_nNodeKind = -1;
  // A task: its backup-set folder; a catalog: its catalog file; a folder: its path inside the
  // archive up to and including itself. Runs register under this path.
  std::string m_strCatalogPath;
  std::string m_strCatalogName;  // the task name, the catalog's file name or the folder's name
  std::string m_strNodeScript;   // the task's script (task nodes, and records a run made)
  platform::HTREEITEM m_hItem = 0;
  platform::HTREEITEM m_hCatalogItem = 0;  // the catalog node above a folder, or itself
  // Owned by a catalog record; a folder's record shares its catalog's.
  std::shared_ptr<ArchiveListing> m_pArchiveListing;
  int m_nRunKind = kRunIdle;
  int m_bHasSubfolders = 0;
  // The task's event log. A window handle is checked at each use: a closed one names nothing.
  platform::HWND m_pLogWnd = 0;
};

// A listing the shared pointer frees with DeleteArchiveListing (blocks and all); null for null.
std::shared_ptr<ArchiveListing> ShareArchiveListing(ArchiveListing* listing);
// A new, reset listing under the same rule.
std::shared_ptr<ArchiveListing> NewArchiveListing();

}  // namespace harrowg9
