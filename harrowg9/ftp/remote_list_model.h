#pragma once
// The remote-server browser's rows without a window: the entries of one remote folder, their
// order, the texts of their cells, the folder arithmetic of "Up one level", the names "New
// folder" tries and the comparison with a local folder.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "harrowg9/ftp/transfer_plan.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

struct RemoteListEntry {
  std::string name;
  int isFolder = 0;
  std::uint64_t size = 0;  // 0 for a folder
  std::int64_t time = 0;   // C time of the last write; 0 when the listing gave none
  // "A", "C", "R", "S", "H" in this order, each present when the item has that attribute.
  char attributes[16] = {};
};

// The number of list columns and of stored column order values.
inline constexpr int kRemoteColumnCount = 5;
inline constexpr int kRemoteOrderCount = 8;

// A name from the server that can safely become a local file name or a path step: not empty,
// not "." or "..", and without "/" or "\".
bool IsPlainRemoteName(std::string_view name);

// The rows of one listing in the order the browser shows them after opening a folder: its
// folders, then its files, each in listing order. Entries with names that are not plain are
// dropped.
std::vector<RemoteListEntry> RemoteRowsFromListing(const FtpFileItem* first);

// The desktop's type name of a file name (tests give their own).
using RemoteTypeNameFn = std::function<std::string(const std::string& name)>;

// <0, 0 or >0 as `a` sorts before, with or after `b` by `column` with `direction` (+1
// ascending, -1 descending). A folder and a file compare by kind alone: folders first when
// ascending, last when descending. Columns past the fourth compare equal.
int CompareRemoteRows(const RemoteListEntry& a, const RemoteListEntry& b, int column, int direction,
                      const RemoteTypeNameFn& typeName);

// The column sort state: a direction per column and the sort column.
struct RemoteSortState {
  int directions[kRemoteOrderCount] = {1, 1, 1, 1, 1, 1, 1, 1};
  int column = 0;
  // A click on a column header: the sorted column turns its direction, another one becomes
  // the sorted column with the direction it had.
  void Click(int clicked);
};

// Sorts the rows by the state's column and direction; rows that compare equal keep their order.
void SortRemoteRows(std::vector<RemoteListEntry>& rows, const RemoteSortState& state, const RemoteTypeNameFn& typeName);

// The "Size" cell: the byte count with "," between groups of three digits; empty for a folder.
std::string RemoteSizeText(const RemoteListEntry& entry);

// "Up one level": 0 with `parent` set, or the id of the refusal's text (the top folder "/",
// or a folder text without any "/").
platform::UINT RemoteParentFolder(const std::string& current, std::string& parent);

// The full path a folder opened from `previous` has: `path` itself when it begins with "/",
// else `previous`, a "/" when it does not end with one, and `path`.
std::string RemoteFullPath(const std::string& path, const std::string& previous);

// The "Look in" history after opening `path` from `previous`: unless both are "/", the full
// path moves (compared without regard to case) or is added to the front. The index to select.
int AddLookInFolder(std::vector<std::string>& items, const std::string& path, const std::string& previous);

// The name "New folder" tries on its attempt `attempt` (0: the plain base name, then
// "<base>[1]", "<base>[2]", ...).
std::string NewRemoteFolderName(const std::string& base, int attempt);

// The remote folder a folder download of row `name` names: the current folder, "/" and the name.
std::string RemoteFolderDownloadPath(const std::string& currentFolder, const std::string& name);

// Compare with a local folder: the rows to select (1 each), by the local folder's file and
// folder names (compared without regard to case). With both local lists empty every row is.
std::vector<int> RowsMissingLocally(const std::vector<RemoteListEntry>& rows,
                                    const std::vector<std::string>& localFiles,
                                    const std::vector<std::string>& localFolders);

// The id of the comparison's report for that many selected rows.
platform::UINT MissingItemsTextId(unsigned selected);

// The names in a local folder (Windows-form path), files and folders apart; "." and ".."
// left out. False when the folder cannot be listed (a missing folder lists nothing).
bool ListLocalFolder(const std::string& folder, std::vector<std::string>& files, std::vector<std::string>& folders);

}  // namespace harrowg9
