// The burn list: what the request names, as folders and files on the disc.
#include <cstdio>
#include <cstring>

#include "common/ini_file.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "falkwren/server/burn_dialog.h"
#include "falkwren/server/request_log.h"
#include "records/burn_request.h"

namespace falkwren {

namespace {

// "" -> "\", a leading "\" added where missing.
std::string DiscFolderOf(std::string_view text) {
  if (text.empty()) return "\\";
  return text.front() == '\\' ? std::string(text) : "\\" + std::string(text);
}

// "C:\docs\a.txt" gives "a.txt"; a path without a backslash is returned whole.
std::string NameAfterLastBackslash(const std::string& path) {
  const std::size_t slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder a source keeps on the disc: its own folder part without the drive, "\\server"
// losing one backslash.
std::string KeptFolderOf(std::string folder) {
  // "C:\docs" becomes "\docs", "\\server\share" becomes "\server\share", and a bare "C:" ends up
  // as the root.
  if (folder.size() >= 2 && folder[1] == ':') folder.erase(0, 2);
  else if (folder.rfind("\\\\", 0) == 0) folder.erase(0, 1);
  return DiscFolderOf(folder);
}

// The list is a run of zero-terminated strings closed by an empty one: "a", zero, "b", zero, zero
// gives two items. An empty item therefore ends the list, and a null pointer gives none.
std::vector<std::string> SplitNulList(const char* list) {
  std::vector<std::string> items;
  if (!list) return items;
  for (const char* item = list; *item; item += std::strlen(item) + 1) items.emplace_back(item);
  return items;
}

bool IsIsoFile(const std::string& path) {
  const std::string extension = GetFileExtensionPart(path);
  // Setting bit 0x20 turns an ASCII capital into its small letter, so "ISO" and "iso" both match.
  // A path that is nothing but ".iso" has its last dot at 0 and does not count.
  return extension.size() == 3 && (extension[0] | 0x20) == 'i' && (extension[1] | 0x20) == 's' &&
         (extension[2] | 0x20) == 'o' && path.rfind('.') != 0;
}

}  // namespace

CFoldersAndFiles* CBurnCDDlg::FindOrCreateFolder(const std::string& discPath) {
  if (discPath.empty() || discPath.front() != '\\') return nullptr;
  // Goes down one component at a time. For "\a\b" the first pass takes "a" and moves start to 3,
  // the second takes "b" and ends past the text. "\" alone never enters the loop and returns the
  // root.
  CFoldersAndFiles* node = &burnList_;
  std::size_t start = 1;
  while (start < discPath.size()) {
    std::size_t end = discPath.find('\\', start);
    if (end == std::string::npos) end = discPath.size();
    const std::string component = discPath.substr(start, end - start);
    start = end + 1;
    // Doubled backslashes give empty components, which are passed over.
    if (component.empty()) continue;
    CFoldersAndFiles* child = node->FindSubFolder(component);
    if (!child) {
      // Made with an empty source path, which keeps it out of the catalog unless a caller sets one
      // later.
      child = node->AddSubFolder(component, "");
      if (!child) return nullptr;
      if (view_) view_->FolderAdded(node, child);
    }
    node = child;
  }
  return node;
}

void CBurnCDDlg::AddListFile(CFoldersAndFiles* folder, const std::string& name, const std::string& source,
                             std::int64_t size) {
  if (!folder) return;
  // The size is added to the total after the folder has accepted the file, so a file left out over
  // a taken name takes no space in the display.
  if (!folder->AddFile(name, source, size)) {
    if (request_) LogRequestLine(*request_, "Left out, its name is taken on the disc: " + source, 0);
    return;
  }
  selectedTotal_ += size;
}

// Builds the list from one of four request forms, tried in order: a disc folder with a name for
// each source, a disc folder alone, a list file with numbered entries, or the single file in
// basePath. It then decides whether a lone image file is burned as it is, and whether the burn
// starts by itself.
void CBurnCDDlg::OnBuildList() {
  if (!request_) return;
  // A quick erase, before anything is listed, with its outcome written to the task log.
  if (request_->eraseOrWholeCapacity) EraseDisc(request_->recorderIndex, false, true);
  int added = 0;
  const std::vector<std::string> sources = SplitNulList(request_->sourceList);
  // A missing source stays in the list as a file, so the burn fails on it instead of leaving it out.
  auto kindAndSize = [](const std::string& source, std::int64_t* size) {
    platform::ULONGLONG bytes = 0;
    const int kind = GetPathKindAndSize64(source, &bytes);
    *size = static_cast<std::int64_t>(bytes);
    return kind == PATH_MISSING ? PATH_FILE : kind;
  };

  if (request_->discFolder && request_->itemPaths) {
    const std::string base = DiscFolderOf(request_->discFolder);
    discPathText_ = base;
    const std::vector<std::string> names = SplitNulList(request_->itemPaths);
    // Sources and names are paired by position, and the shorter list sets the end.
    for (std::size_t i = 0; i < sources.size() && i < names.size(); ++i) {
      std::int64_t size = 0;
      const int kind = kindAndSize(sources[i], &size);
      const std::string destination = JoinPath(base, names[i]);
      if (kind == PATH_FILE) {
        const std::size_t slash = destination.rfind('\\');
        // "\music\a.mp3" splits into "\music" and "a.mp3". For "\a.mp3" the cut would leave an
        // empty folder, which FindOrCreateFolder rejects, so the root is named outright.
        const std::string folder = slash == 0 || slash == std::string::npos ? "\\" : destination.substr(0, slash);
        AddListFile(FindOrCreateFolder(folder), destination.substr(slash + 1), sources[i], size);
        ++added;
      } else if (CFoldersAndFiles* node = FindOrCreateFolder(destination)) {
        // Just the folder itself is entered, with its source; nothing here reads what it contains.
        node->SetSourcePath(sources[i]);
      }
    }
  } else if (request_->discFolder) {
    const std::string base = DiscFolderOf(request_->discFolder);
    discPathText_ = base;
    for (const std::string& source : sources) {
      std::int64_t size = 0;
      const int kind = kindAndSize(source, &size);
      // Without the folder structure all files land side by side in the one disc folder, and
      // folders among the sources are passed over.
      if (!request_->keepFolderStructure) {
        if (kind == PATH_FILE) {
          AddListFile(FindOrCreateFolder(base), NameAfterLastBackslash(source), source, size);
          ++added;
        }
        continue;
      }
      if (kind == PATH_FILE) {
        // The source's own folders are rebuilt from the disc's root: "C:\docs\a.txt" goes to
        // "\docs".
        AddListFile(FindOrCreateFolder(KeptFolderOf(GetFolderPart(source))), NameAfterLastBackslash(source), source, size);
        ++added;
      } else if (CFoldersAndFiles* node = FindOrCreateFolder(KeptFolderOf(source))) {
        node->SetSourcePath(source);
      }
    }
  } else if (request_->copyMode == kBurnListFileMode) {
    listFileCount_ = request_->entryCount;
    nextCatalogEntry_ = request_->firstEntry;
    // Having this file open is what makes AddFilesToImage write the catalog.
    listFile_ = std::make_unique<CIniFile>(request_->listFilePath, platform::TRUE);
    discPathText_ = request_->basePath;
    const auto& paths = request_->useShadowPaths ? request_->shadowPaths : request_->sourcePaths;
    for (int i = request_->firstEntry; i < request_->firstEntry + request_->entryCount; ++i) {
      const auto at = static_cast<std::size_t>(i);
      // An entry must exist in all three arrays. With firstEntry 4 and entryCount 3, entries 4, 5
      // and 6 are wanted; one beyond any array is logged and skipped, and the rest go on.
      if (i < 0 || at >= paths.size() || at >= request_->discFolders.size() || at >= request_->fileSizes.size()) {
        LogRequestLine(*request_, "The request names no entry " + std::to_string(i), 0);
        continue;
      }
      const std::string& source = paths[at];
      const std::string folder = DiscFolderOf(request_->discFolders[at]);
      if (discPathText_.empty()) discPathText_ = folder;
      std::int64_t size = 0;
      if (kindAndSize(source, &size) == PATH_FILE) {
        CFoldersAndFiles* node = FindOrCreateFolder(folder);
        if (node && request_->entryCount == 1 && IsIsoFile(source)) {
          imageFileMode_ = true;
          imageFilePath_ = source;
        }
        // The size counted is the one the request gives; the measured one was a by-product of
        // finding the kind.
        AddListFile(node, NameAfterLastBackslash(source), source, request_->fileSizes[at]);
      } else if (CFoldersAndFiles* node = FindOrCreateFolder(JoinPath(folder, NameAfterLastBackslash(source)))) {
        node->SetSourcePath(source);
      }
    }
  } else {
    std::string discFolder = request_->discPath;
    StripFileName(discFolder);
    // A path that StripFileName leaves unchanged has no folder part, so the file goes to the root.
    if (discFolder == request_->discPath) discFolder.clear();
    discFolder = DiscFolderOf(discFolder);
    if (discPathText_.empty()) discPathText_ = discFolder;
    std::int64_t size = 0;
    if (!request_->basePath.empty() && kindAndSize(request_->basePath, &size) == PATH_FILE) {
      AddListFile(FindOrCreateFolder(discFolder), NameAfterLastBackslash(request_->basePath), request_->basePath, size);
      ++added;
    }
    if (IsIsoFile(request_->basePath) && added == 1) {
      imageFileMode_ = true;
      imageFilePath_ = request_->basePath;
    }
  }
  // Serves both disc folder forms: when exactly one file was listed and the first source is an
  // image file, its content is burned as the disc itself.
  if (request_->discFolder && added == 1 && !sources.empty() && IsIsoFile(sources.front())) {
    imageFileMode_ = true;
    imageFilePath_ = sources.front();
  }
  UpdateSpaceDisplay();
  // With no prompts wanted, or nobody there to press the button, the burn starts here. PressBurn
  // still checks the disc first.
  if (request_->noPrompts || request_->unattended || !view_) PressBurn();
}

}  // namespace falkwren
