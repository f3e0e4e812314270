#pragma once
// Plans for one connection's tests and for the transfer program: single nodes as a run builds
// them. Local paths are POSIX here and go into the plan in Windows form.
#include <string>

#include "harrowg9/ftp/transfer_plan.h"

namespace hgtest {

// A download node with no files in `folder`: the plan ends as soon as it is looked at.
harrowg9::FtpTransferNode* EmptyDownloadNode(const std::string& folder);
// A download node of one file, kept flat, into `localFolder`.
harrowg9::FtpTransferNode* DownloadNode(const std::string& remoteFolder, const std::string& name,
                                        const std::string& localFolder);
// An upload node of one local file into `remoteFolder`.
harrowg9::FtpTransferNode* UploadNode(const std::string& localPath, const std::string& remoteFolder);
// An upload node of a whole local folder, walked when reached, its tree kept below `remoteFolder`.
harrowg9::FtpTransferNode* UploadFolderNode(const std::string& localFolder, const std::string& remoteFolder);

}  // namespace hgtest
