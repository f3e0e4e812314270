/*
 * Carries out the browser's commands through an FTP client that the caller has connected. Names go
 * to the server relative to its current folder, except in a rename, which sends full paths. Loops
 * over rows stop at the first failure and do not undo the rows already handled.
 */
#include "harrowg9/ftp/remote_browse_commands.h"

#include <algorithm>

#include "harrowg9/ftp/ftp_text_helpers.h"
#include "harrowg9/ftp/remote_browser_texts.h"
#include "harrowg9/runner/extract_wizard_data.h"

namespace harrowg9 {

namespace {

// Gives up on names after this many taken ones.
constexpr int kMaxNewFolderAttempts = 10000;

// A selection shorter than the row list leaves the remaining rows unselected.
bool IsSelected(const std::vector<int>& selected, std::size_t row) { return row < selected.size() && selected[row]; }

bool ListHoldsName(const std::vector<RemoteListEntry>& rows, const std::string& name) {
  return std::any_of(rows.begin(), rows.end(), [&](const RemoteListEntry& row) { return row.name == name; });
}

}  // namespace

bool ListRemoteRows(RemoteFtpClient& client, std::vector<RemoteListEntry>& rows) {
  FtpFileItem* entries = nullptr;
  if (!client.ListCurrentDirectory(entries)) return false;
  // The listing is an owned chain, freed here once the rows are built. When listing fails, `rows`
  // keeps its old content.
  rows = RemoteRowsFromListing(entries);
  FreeFtpFileItems(entries);
  return true;
}

platform::UINT CreateNewRemoteFolder(RemoteFtpClient& client, const std::string& base, std::string& created) {
  for (int attempt = 0; attempt < kMaxNewFolderAttempts; ++attempt) {
    created = NewRemoteFolderName(base, attempt);
    if (client.CreateDirectory(created)) return 0;
    // Servers say "name exists" in many ways; a refusal of a name the folder shows says it.
    std::vector<RemoteListEntry> rows;
    // Another name is tried only if the server replied and a fresh listing shows the refused name.
    // Otherwise the refusal has another cause, such as missing rights, which a new name would not
    // cure.
    if (client.LastReplyCode() == 0 || !ListRemoteRows(client, rows) || !ListHoldsName(rows, created)) break;
  }
  return kTextNewFolderFailed;
}

platform::UINT DeleteRemoteRows(RemoteFtpClient& client, const std::vector<RemoteListEntry>& rows,
                                const std::vector<int>& selected) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!IsSelected(selected, i)) continue;
    if (rows[i].isFolder) {
      if (!client.RemoveDirectory(rows[i].name)) return kTextRemoveFolderFailed;
    } else if (!client.Remove(rows[i].name)) {
      return kTextRemoveFileFailed;
    }
  }
  return 0;
}

bool RenameRemoteRow(RemoteFtpClient& client, const std::string& currentFolder, const std::string& oldName,
                     const std::string& newName, bool namingNewFolder) {
  if (!IsPlainRemoteName(newName) || !IsPlainRemoteName(oldName)) return false;
  // The removal goes first, and if it fails nothing is created.
  if (namingNewFolder) return client.RemoveDirectory(oldName) && client.CreateDirectory(newName);
  return client.Rename(JoinRemotePath(currentFolder, oldName, '/'), JoinRemotePath(currentFolder, newName, '/'));
}

std::string LocalDownloadPath(const std::string& localFolder, const std::string& name) {
  // The name becomes part of a local path, so a name that is not plain gives an empty path, which
  // SaveRemoteFilesTo treats as a failed download.
  if (!IsPlainRemoteName(name) || localFolder.empty()) return {};
  return JoinRemotePath(localFolder, name, '\\');
}

platform::UINT SaveRemoteFilesTo(RemoteFtpClient& client, const std::vector<RemoteListEntry>& rows,
                                 const std::vector<int>& selected, const std::string& localFolder) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!IsSelected(selected, i) || rows[i].isFolder) continue;
    const std::string local = LocalDownloadPath(localFolder, rows[i].name);
    // Files fetched before the failure stay on the local disk.
    if (local.empty() || !client.GetFile(rows[i].name, local)) return kTextGetFileFailed;
  }
  return 0;
}

void FillFolderDownloadRequest(ExtractWizardData& request, const std::string& currentFolder, const std::string& name,
                               const std::string& targetFolder, int keepFolderStructure, const std::string& taskScript,
                               platform::HWND browser) {
  // Reset has to precede the assignments, since it would otherwise undo them.
  request.Reset();
  request.restoreKind = 98;
  request.remoteKind = 1;
  request.targetFolder = targetFolder;
  request.selectionText = RemoteFolderDownloadPath(currentFolder, name);
  request.taskScript = taskScript;
  request.keepFolderStructure = keepFolderStructure;
  request.ownerBrowser = browser;
}

}  // namespace harrowg9
