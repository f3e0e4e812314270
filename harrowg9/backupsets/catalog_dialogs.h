#pragma once
// The two questions of the catalog commands, "Update Catalog" (which backup path) and "Create
// Catalog" (which run's catalog), as logic: their rules, the rows the list shows, and the
// seams through which the GUI front end shows them modally on the main thread. Without a
// registered window each question answers Cancel and says so in the program log.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/kernel/common_control_messages.h"

namespace harrowg9 {

class CharrowgleamTreeView;

// "Update Catalog"'s Browse: 1 a folder, 3 an archive file; 0 and 2 (a backup on a disc, a
// removable medium or a server) offer nothing to browse.
inline constexpr int kUpdateBrowseNone = 0;
inline constexpr int kUpdateBrowseFolder = 1;
inline constexpr int kUpdateBrowseNoFile = 2;
inline constexpr int kUpdateBrowseFile = 3;

// OK's rule: 0 to close, else the text id of the refusal (an empty box; a path with a drive
// letter that does not exist). Paths without a drive letter are not looked at.
platform::UINT CheckUpdateCatalogPath(const std::string& path);

// `openFolder`: where browsing for a file starts (the folder of the archive opened last).
using UpdateCatalogWindow = std::function<std::optional<std::string>(
    platform::HWND owner, const std::string& initialPath, int browseKind, const std::string& openFolder)>;
void SetUpdateCatalogWindow(UpdateCatalogWindow window);
// The new backup path, or nothing on Cancel.
std::optional<std::string> AskUpdateCatalogPath(platform::HWND owner, const std::string& initialPath, int browseKind,
                                                const std::string& openFolder);

// A row of "Create Catalog": one run of the task and the state of its catalog.
inline constexpr int kCatalogOk = 1;
inline constexpr int kCatalogMissing = 2;
inline constexpr int kCatalogEmpty = 3;
inline constexpr int kCatalogIncomplete = 4;
inline constexpr int kCatalogNotInTree = 5;
inline constexpr int kCatalogLocked = 6;

struct CatalogRunRow {
  std::string catalogName;
  std::string backupPath;
  int state = 0;
};

// The runs the task's job file lists (as many as the shorter of its two lists names), each
// with its catalog's state.
std::vector<CatalogRunRow> ListCatalogRuns(const CharrowgleamTreeView& tree, const std::string& taskName,
                                           platform::HTREEITEM taskItem);
// The text id of a state's "Status" cell.
platform::UINT CatalogStateText(int state);
// Create's rule: 0 to close, else the text id of the refusal (no row, a complete catalog, a
// locked one).
platform::UINT CheckCreateCatalogChoice(const CatalogRunRow* row);

using CreateCatalogWindow = std::function<std::optional<CatalogRunRow>(
    platform::HWND owner, const std::string& taskName, platform::HTREEITEM taskItem, const CharrowgleamTreeView& tree)>;
void SetCreateCatalogWindow(CreateCatalogWindow window);
// The chosen run, or nothing on Cancel.
std::optional<CatalogRunRow> AskCatalogToCreate(platform::HWND owner, const std::string& taskName,
                                                platform::HTREEITEM taskItem, const CharrowgleamTreeView& tree);

}  // namespace harrowg9
