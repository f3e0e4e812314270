#pragma once
// The transfer plan of an FTP connection: a chain of nodes, one per folder worked in one
// direction, each with a chain of file items. Records live on the heap and are freed with the
// Free functions; whoever a chain is handed to owns it (the connection, its retry queue, the run
// thread that receives a retry request).
#include <cstdint>
#include <string>

namespace harrowg9 {

struct FtpFileItem {
  // Upload: the local path, absolute or relative to the node's source folder. Download: the
  // remote name inside the node's source folder. Listing: the entry's name.
  std::string name;
  // Download: the local file an earlier attempt wrote. Upload: the remote temporary name.
  std::string altName;
  std::int64_t size = 0;
  int isFolder = 0;
  std::int64_t time = 0;  // C time; 0 when unknown
  FtpFileItem* next = nullptr;
  int ascii = 0;  // sent or received in ASCII under the by-extension transfer mode
  int localCreated = 0;  // download: altName did not exist before the transfer made it

  // Zeroes every field but the texts; returns the item.
  static FtpFileItem* Clear(FtpFileItem* item);
};

struct FtpTransferNode {
  int isDownload = 0;
  int needsListing = 0;  // the node's files are found by listing its folder first
  int keepTree = 0;      // sub-folders become nodes; files keep their folders below the target
  int resume = 0;        // the file in progress continues a partial copy at resumeOffset
  std::string sourceFolder;      // download: remote ("/" separators); upload: local
  std::string targetFolder;      // download: local; upload: remote
  std::string baseTargetFolder;  // the tree's top node's target folder
  std::string targetPath;        // download: the local path of the file in progress
  std::string baseSourceFolder;  // the tree's top node's source folder
  FtpFileItem* currentFile = nullptr;
  FtpFileItem* firstFile = nullptr;
  FtpTransferNode* next = nullptr;
  int skip = 0;  // the node's remaining files are abandoned
  // Outcome of the current file's step, read by the driver: 0 done; 1 folder change failed;
  // 2 download command failed; 3 download failed, worth a retry; 4 upload set-up or listing
  // failed; 5 "REST" refused on download; 6 folder missing (550 to "CWD"); 7 "MKD" failed;
  // 8 upload command failed; 9 upload failed, worth a retry; 10 "REST" refused on upload;
  // 11 skipped and already logged.
  int fileResult = 0;
  std::int64_t resumeOffset = 0;
  // The last reply read while this node was current, or a mark: 900 an upload collided with a
  // remote folder, 901 cancelled by the user, 902 local download file not opened, 903 ".concord"
  // not renamed, 904 receive error on the data connection.
  int lastReplyCode = 0;
  int lastSubStep = 0;
  int lastOperation = 0;
  int renameOnly = 0;  // upload: the remote temporary copy is complete, only rename it

  // Zeroes every field but the texts; returns the node.
  static FtpTransferNode* Clear(FtpTransferNode* node);
};

// The run engine's hand-over for an upload: one remote folder and its files.
struct FtpUploadFolder {
  std::string remoteFolder;
  FtpFileItem* files = nullptr;
  FtpUploadFolder* next = nullptr;
};

inline constexpr int kReplyMarkFolderCollision = 900;
inline constexpr int kReplyMarkCancelled = 901;

// A new chain of copies of `first` and, with `allItems`, every item after it.
FtpFileItem* CopyFileItems(const FtpFileItem* first, int allItems);
// A new chain of copies of `first` and, with `allNodes`, every node after it; each copy holds
// copies of its node's items from the current file on (all of them, or with `allItems` 0 that
// file alone), as both its current and first file.
FtpTransferNode* CopyTransferNodes(const FtpTransferNode* first, int allNodes, int allItems);
// The time of the first item named exactly `name`; 0 when none is.
std::int64_t FindFileItemTime(const std::string& name, const FtpFileItem* first);
// Sets the last reply code of the node and of every node after it.
void MarkNodesReplyCode(FtpTransferNode* node, int code);
// Counts the items from `first` to the end of its chain.
unsigned CountFileItems(const FtpFileItem* first);

// Free a whole chain with everything it holds; a node's items from its first file on. An upload
// folder's items belong to the nodes built from it and are left.
void FreeFtpTransferNodes(FtpTransferNode* node);
void FreeFtpFileItems(FtpFileItem* item);
void FreeFtpUploadFolders(FtpUploadFolder* folder);

}  // namespace harrowg9
