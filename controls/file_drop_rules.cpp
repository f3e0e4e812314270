/*
 * Decides whether a dropped path is taken, and as what. TakeDroppedPath first follows a shortcut
 * or link, then has ClassifyDroppedPath test the result against the stored drop mode, and the
 * caller gets path and kind back. The repeat and callback bits of the mode play no part in these
 * tests.
 */
#include "controls/file_drop_rules.h"

#include <algorithm>
#include <cctype>

#include "platform/base/file_status.h"
#include "platform/process/shell_link.h"

namespace harrowg9 {

using namespace platform;

namespace {

bool Status(const std::string& path, FileStatus& status) {
  std::string posix;
  return MapFilePath(path, posix) && QueryFileStatus(posix, status);
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  // The sizes must match first, because std::equal reads as many characters from b as a has. The
  // casts keep bytes above 127 from reaching tolower as negative values, which would be undefined.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// From the last dot of the name, with the dot; empty without one.
std::string Extension(const std::string& path) {
  const std::size_t name = path.find_last_of("\\/");
  const std::size_t dot = path.rfind('.');
  // A dot before the last separator belongs to a folder: "C:\a.b\notes" has no extension,
  // "C:\a.b\notes.txt" has ".txt".
  if (dot == std::string::npos || (name != std::string::npos && dot < name)) return {};
  return path.substr(dot);
}

}  // namespace

BOOL FileDropRules::SetDropMode(const FileDropMode& mode) {
  mode_ = mode;
  return TRUE;
}

std::string FileDropRules::ResolveDroppedLink(const std::string& path) {
  if (path.empty()) return {};
  FileStatus status;
  if (!Status(path, status)) return {};
  if (status.isLink) return ResolveSymbolicLinks(path);
  if (!status.IsRegularFile()) return {};
  return ReadShellLinkTarget(path);
}

int FileDropRules::ClassifyDroppedPath(const std::string& path) const {
  FileStatus status;
  if (!Status(path, status)) return 0;
  if (status.IsFolder()) return (mode_.mode & kDropFolders) ? kDroppedFolder : 0;
  const bool danglingLink = status.isLink && !status.IsRegularFile();
  // A looping chain never resolves; only a link whose target is missing is taken as itself.
  if (danglingLink && ResolveSymbolicLinks(path).empty()) return 0;
  if (!status.IsRegularFile() && !danglingLink) return 0;
  if (!(mode_.mode & kDropFiles)) return 0;
  // The filter only narrows kDropFiles: mode 0x11 with ".txt" takes "Notes.TXT" and refuses
  // "notes.md", while 0x10 alone takes no file.
  if ((mode_.mode & kDropFilteredFiles) && !SameIgnoringCase(Extension(path), mode_.extensionFilter)) return 0;
  return kDroppedFile;
}

FileDropRules::Taken FileDropRules::TakeDroppedPath(const std::string& path) const {
  Taken taken{path, 0};
  const std::string target = ResolveDroppedLink(path);
  FileStatus status;
  // A target that cannot be examined leaves the dropped path in place; otherwise the extension
  // filter sees the target's name, not the shortcut's.
  if (!target.empty() && Status(target, status)) taken.path = target;
  taken.kind = ClassifyDroppedPath(taken.path);
  return taken;
}

}  // namespace harrowg9
