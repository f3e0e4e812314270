// The burn list as a disc image, and in list-file mode the catalog of what went onto the disc.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/burn_catalog_entry.h"
#include "common/ini_file.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "falkwren/server/burn_dialog.h"
#include "falkwren/server/request_log.h"
#include "platform/base/times.h"
#include "platform/disc/disc_image.h"
#include "platform/disc/disc_result.h"
#include "records/archive_entry.h"
#include "records/archive_listing.h"
#include "records/burn_request.h"
#include "records/entry_time_text.h"

namespace falkwren {

namespace {

constexpr platform::HRESULT kFileSystemFailed = static_cast<platform::HRESULT>(0xC0AAB100u);

// The format must hold exactly one %s. The buffer then has room to spare and is cut to the length
// written: "Failed to open %s" with "a.txt" reserves 38 bytes and keeps 20.
std::string Formatted(const char* format, const std::string& text) {
  std::string line(text.size() + std::strlen(format) + 16, '\0');
  line.resize(static_cast<std::size_t>(std::snprintf(line.data(), line.size(), format, text.c_str())));
  return line;
}

}  // namespace

// Labels the image, fills it from the root of the burn list and hands back the finished stream.
// Each failure is reported by SendResult before false is returned.
bool CBurnCDDlg::CreateImageStream(CDiscRecorderDevice&, platform::DiscImage& image,
                                   std::unique_ptr<platform::DiscStream>* stream) {
  SendStatus("Creating File System...");
  image.SetFileSystems(platform::kDiscIso9660 | platform::kDiscJoliet);
  const platform::DiscResult labelled = image.SetVolumeLabel(volumeLabel_);
  if (!platform::DiscSucceeded(labelled)) {
    SendResult(labelled, "Failed IFileSystemImage->put_VolumeName");
    return false;
  }
  // The cancel is tested here as well because AddFilesToImage checks it after each file, and a
  // tree of folders alone would pass without a check.
  if (!AddFilesToImage(image, burnList_, "\\", stream) || CancelRequested()) {
    if (CancelRequested()) SendResult(1, "User Canceled!");
    SendResult(kFileSystemFailed, "Failed to create file system");
    return false;
  }
  // For an image file the stream is already the opened file itself, so there is no file system to
  // turn into a result.
  if (imageFileMode_) return true;
  std::unique_ptr<platform::ImageResult> result;
  const platform::DiscResult created = image.CreateResult(&result);
  if (!platform::DiscSucceeded(created)) {
    SendResult(created, platform::WithDiscResultText("Failed IFileSystemImage->CreateResultImage!", created));
    return false;
  }
  *stream = std::move(result);
  return true;
}

// Walks the tree depth first, making each folder before its files and subfolders. The first
// failure unwinds the whole walk.
bool CBurnCDDlg::AddFilesToImage(platform::DiscImage& image, const CFoldersAndFiles& node, const std::string& discPath,
                                 std::unique_ptr<platform::DiscStream>* stream) {
  // The root needs no adding, and a folder the image already has is no failure.
  if (!imageFileMode_ && discPath != "\\") {
    const platform::DiscResult made = image.AddFolder(discPath);
    if (!platform::DiscSucceeded(made) && made != platform::kDiscFolderExists) return false;
  }
  // Folders made just as parents on the way to a deeper path have no source, so they get no
  // catalog entry.
  if (listFile_ && !node.GetSourcePath().empty()) CatalogFolder(node, discPath);
  for (const CFileEntry& file : node.Files()) {
    SendStatus(Formatted("Adding \"%s\" to file system...", GetFileNamePart(file.sourcePath)));
    // A source that OnBuildList found missing was listed as a file all the same, and this is where
    // the burn fails on it.
    std::unique_ptr<platform::DiscStream> content = platform::OpenFileStream(file.sourcePath);
    if (!content) {
      SendResult(platform::DiscResultFromError(platform::GetLastError()), Formatted("Failed to open %s", file.sourcePath));
      return false;
    }
    // The file's own content becomes the stream to burn, in place of an image with the file inside
    // it.
    if (imageFileMode_) {
      if (listFile_) CatalogFile(discPath, file.sourcePath);
      *stream = std::move(content);
      return true;
    }
    const platform::DiscResult added =
        image.AddFile(JoinPath(discPath, file.name), std::move(content), platform::IfFileExists::Report);
    if (!platform::DiscSucceeded(added)) {
      SendResult(added,
                 platform::WithDiscResultText(Formatted("Failed IFsiDirectoryItem->AddFile(%s)!", file.name), added));
      return false;
    }
    // Entered after the image has accepted the file, so a refused one does not reach the catalog.
    if (listFile_) CatalogFile(discPath, file.sourcePath);
    if (CancelRequested()) return false;
  }
  for (const auto& folder : node.SubFolders())
    if (!AddFilesToImage(image, *folder, JoinPath(discPath, folder->GetName()), stream)) return false;
  return true;
}

std::string CBurnCDDlg::CatalogKey(const std::string& full) const { return BurnCatalogKey(full, request_->basePath); }

void CBurnCDDlg::CatalogFolder(const CFoldersAndFiles& node, const std::string& discPath) {
  // Drive and disc path are joined first, so "E:" and "\docs" give the full path that the key is
  // made from. A folder's key ends in a backslash, which tells it from a file's.
  std::string key = CatalogKey(JoinPath(request_->driveText, discPath));
  // An empty key becomes the root folder.
  if (key.empty() || key.back() != '\\') key.push_back('\\');
  listFile_->AddValue("Files", key, node.GetSourcePath());
  AppendCatalogEntry(key, node.GetSourcePath(), true);
}

void CBurnCDDlg::CatalogFile(const std::string& discPath, const std::string& sourcePath) {
  // The name comes from the source path, which is also where OnBuildList takes it from in
  // list-file mode.
  const std::string key = CatalogKey(JoinPath(JoinPath(request_->driveText, discPath), GetFileNamePart(sourcePath)));
  listFile_->AddValue("Files", key, sourcePath);
  AppendCatalogEntry(key, sourcePath, false);
}

// Without a listing the entry goes to the list file alone. The index starts at the request's
// firstEntry and moves on after a successful append: from 5 a success leads to 6, and a failure
// then leaves 6 for the next item.
void CBurnCDDlg::AppendCatalogEntry(const std::string& key, const std::string& sourcePath, bool folder) {
  ArchiveListing* listing = request_->listing;
  if (!listing) return;
  if (AppendBurnCatalogEntry(*listing, nextCatalogEntry_, key, sourcePath, folder,
                             static_cast<std::uint16_t>(request_->entryTag), request_->markEntries != 0)) {
    ++nextCatalogEntry_;
  }
}

}  // namespace falkwren
