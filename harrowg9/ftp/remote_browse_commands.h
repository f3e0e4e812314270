#pragma once
// What the remote-server browser's commands do on the server and on the local disk, without a
// window: the browser asks the user, calls these, and shows the text id they return (0: done).
#include <string>
#include <vector>

#include "harrowg9/ftp/remote_ftp_client.h"
#include "harrowg9/ftp/remote_list_model.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

struct ExtractWizardData;

// Lists the server's current folder into rows (folders, then files).
bool ListRemoteRows(RemoteFtpClient& client, std::vector<RemoteListEntry>& rows);

// "New folder": creates "<base>", or while the server refuses because the name is taken (a
// fresh listing shows it) "<base>[1]", "<base>[2]", ...; `created` is the name tried last.
// 0, or the text id of the failure.
platform::UINT CreateNewRemoteFolder(RemoteFtpClient& client, const std::string& base, std::string& created);

// "Delete selected": the selected rows in list order, folders by "RMD" and files by "DELE",
// stopping at the first failure. 0, or the text id of that failure.
platform::UINT DeleteRemoteRows(RemoteFtpClient& client, const std::vector<RemoteListEntry>& rows,
                                const std::vector<int>& selected);

// Renames a row of the current folder. A new folder waiting for its name is removed and made
// again under the new name. A new name that is not a plain name is refused.
bool RenameRemoteRow(RemoteFtpClient& client, const std::string& currentFolder, const std::string& oldName,
                     const std::string& newName, bool namingNewFolder);

// "Save To" for files: every selected file row (folder rows skipped) downloaded into the local
// folder (Windows-form path) under its own name, stopping at the first failure. 0, or 44177.
platform::UINT SaveRemoteFilesTo(RemoteFtpClient& client, const std::vector<RemoteListEntry>& rows,
                                 const std::vector<int>& selected, const std::string& localFolder);

// The local path a row downloads to inside a folder; empty when the name is not a plain name.
std::string LocalDownloadPath(const std::string& localFolder, const std::string& name);

// "Save To" for a folder: the restore request of kind 98 that downloads it.
void FillFolderDownloadRequest(ExtractWizardData& request, const std::string& currentFolder, const std::string& name,
                               const std::string& targetFolder, int keepFolderStructure, const std::string& taskScript,
                               platform::HWND browser);

}  // namespace harrowg9
