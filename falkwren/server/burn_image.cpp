// The burn list as a disc image, and in list-file mode the catalog of what went onto the disc.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/ini_file.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "falkwren/server/burn_dialog.h"
#include "falkwren/server/request_log.h"
#include "platform/base/times.h"
#include "platform/disc/disc_image.h"
#include "records/archive_entry.h"
#include "records/archive_listing.h"
#include "records/burn_request.h"
#include "records/entry_time_text.h"

namespace falkwren {

namespace {

constexpr platform::HRESULT kFileSystemFailed = static_cast<platform::HRESULT>(0xC0AAB100u);

std::string Formatted(const char* format, const std::string& text) {
  std::string line(text.size() + std::strlen(format) + 16, '\0');
  line.resize(static_cast<std::size_t>(std::snprintf(line.data(), line.size(), format, text.c_str())));
  return line;
}

}  // namespace

bool CBurnCDDlg::CreateImageStream(CDiscRecorderDevice&, platform::DiscImage& image,
                                   std::unique_ptr<platform::DiscStream>* stream) {
  SendStatus("Creating File System...");
  image.SetFileSystems(platform::kDiscIso9660 | platform::kDiscJoliet);
  const platform::DiscResult labelled = image.SetVolumeLabel(volumeLabel_);
  if (!platform::DiscSucceeded(labelled)) {
    SendResult(labelled, "Failed IFileSystemImage->put_VolumeName");
    return false;
  }
  if (!AddFilesToImage(image, burnList_, "\\", stream) || CancelRequested()) {
    if (CancelRequested()) SendResult(1, "User Canceled!");
    SendResult(kFileSystemFailed, "Failed to create file system");
    return false;
  }
  if (imageFileMode_) return true;
  std::unique_ptr<platform::ImageResult> result;
  const platform::DiscResult created = image.CreateResult(&result);
  if (!platform::DiscSucceeded(created)) {
    SendResult(created, "Failed IFileSystemImage->CreateResultImage!");
    return false;
  }
  *stream = std::move(result);
  return true;
}

bool CBurnCDDlg::AddFilesToImage(platform::DiscImage& image, const CFoldersAndFiles& node, const std::string& discPath,
                                 std::unique_ptr<platform::DiscStream>* stream) {
  if (!imageFileMode_ && discPath != "\\") {
    const platform::DiscResult made = image.AddFolder(discPath);
    if (!platform::DiscSucceeded(made) && made != platform::kDiscFolderExists) return false;
  }
  if (listFile_ && !node.GetSourcePath().empty()) CatalogFolder(node, discPath);
  for (const CFileEntry& file : node.Files()) {
    SendStatus(Formatted("Adding \"%s\" to file system...", GetFileNamePart(file.sourcePath)));
    std::unique_ptr<platform::DiscStream> content = platform::OpenFileStream(file.sourcePath);
    if (!content) {
      SendResult(platform::DiscResultFromError(platform::GetLastError()), Formatted("Failed to open %s", file.sourcePath));
      return false;
    }
    if (imageFileMode_) {
      if (listFile_) CatalogFile(discPath, file.sourcePath);
      *stream = std::move(content);
      return true;
    }
    const platform::DiscResult added =
        image.AddFile(JoinPath(discPath, file.name), std::move(content), platform::IfFileExists::Report);
    if (!platform::DiscSucceeded(added)) {
      SendResult(added, Formatted("Failed IFsiDirectoryItem->AddFile(%s)!", file.name));
      return false;
    }
    if (listFile_) CatalogFile(discPath, file.sourcePath);
    if (CancelRequested()) return false;
  }
  for (const auto& folder : node.SubFolders())
    if (!AddFilesToImage(image, *folder, JoinPath(discPath, folder->GetName()), stream)) return false;
  return true;
}

std::string CBurnCDDlg::CatalogKey(const std::string& full) const {
  const std::string& base = request_->basePath;
  std::size_t common = 0;
  while (common < full.size() && common < base.size() && full[common] == base[common]) ++common;
  const std::size_t from = full == base ? full.size() - 1 : (common == 0 ? 0 : common - 1);
  return full.substr(std::min(from, full.size()));
}

void CBurnCDDlg::CatalogFolder(const CFoldersAndFiles& node, const std::string& discPath) {
  std::string key = CatalogKey(JoinPath(request_->driveText, discPath));
  // An empty key becomes the root folder.
  if (key.empty() || key.back() != '\\') key.push_back('\\');
  listFile_->AddValue("Files", key, node.GetSourcePath());
  AppendCatalogEntry(key, node.GetSourcePath(), true);
}

void CBurnCDDlg::CatalogFile(const std::string& discPath, const std::string& sourcePath) {
  const std::string key = CatalogKey(JoinPath(JoinPath(request_->driveText, discPath), GetFileNamePart(sourcePath)));
  listFile_->AddValue("Files", key, sourcePath);
  AppendCatalogEntry(key, sourcePath, false);
}

void CBurnCDDlg::AppendCatalogEntry(const std::string& key, const std::string& sourcePath, bool folder) {
  ArchiveListing* listing = request_->listing;
  if (!listing) return;
  platform::WIN32_FIND_DATA found;
  platform::FindHandle search = FindFirstFileLongPath(RemoveTrailingBackslash(sourcePath), &found);
  if (!search) return;
  platform::FindClose(search);

  const int number = nextCatalogEntry_++;
  ArchiveEntry entry;
  entry.builderWord = static_cast<std::uint32_t>(number);
  const std::uint64_t size = (std::uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow;
  entry.uncompressedSize = size;
  entry.compressedSize = size;
  entry.attributes = (found.dwFileAttributes & 0xFFu) | (request_->markEntries ? kEntryEncrypted : 0u);
  entry.method = kEntryMethodForeign;
  entry.volume = static_cast<std::uint16_t>(request_->entryTag);
  const std::size_t lastSlash = folder ? key.size() - 1 : key.rfind('\\');
  entry.folderPartLength = static_cast<std::uint16_t>(lastSlash == std::string::npos ? 0 : lastSlash);
  SetEntryTimeText(entry, FormatEntryTimeText(platform::TimeTFromFileTime(found.ftLastWriteTime)).c_str());
  SetEntryName(entry, key.c_str());

  // The caller's block grows to hold the entry, whatever room it was given.
  if (!listing->entryBlock) listing->entryBlock = new ListingBlock;
  const std::size_t end = (static_cast<std::size_t>(number) + 1) * kArchiveEntrySize;
  if (listing->entryBlock->size() < end) listing->entryBlock->resize(end);
  SerializeArchiveEntry(entry, std::span<std::uint8_t, kArchiveEntrySize>(
                                   listing->entryBlock->data() + static_cast<std::size_t>(number) * kArchiveEntrySize,
                                   kArchiveEntrySize));
  listing->entryCount = std::max(listing->entryCount, 0) + 1;
  listing->totalCompressedSize = std::max<std::int64_t>(listing->totalCompressedSize, 0) + static_cast<std::int64_t>(size);
  listing->totalUncompressedSize = std::max<std::int64_t>(listing->totalUncompressedSize, 0) + static_cast<std::int64_t>(size);
  if (folder) listing->folderCount = std::max(listing->folderCount, 0) + 1;
}

}  // namespace falkwren
