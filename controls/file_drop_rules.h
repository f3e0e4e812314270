#pragma once
// What the drop list does with a path dropped from the desktop, without its window: a shortcut
// (".desktop" file or symbolic link) stands for its target, the drop mode decides whether a
// file or folder is taken, and a taken path goes to the owner's callback or to the default
// hand-on. Paths are Windows-form.
#include <functional>
#include <string>

#include "platform/base/win_types.h"

namespace harrowg9 {

enum : platform::DWORD {
  kDropFiles = 0x01,
  kDropFolders = 0x02,
  kDropRepeats = 0x04,       // a path already in the list is handed on again
  kDropFilteredFiles = 0x10, // only files whose extension equals the filter
  kDropToCallback = 0x20,    // every taken path goes to the callback
};
// The kinds a taken path is handed on with.
enum : int { kDroppedFolder = 0x40, kDroppedFile = 0x80 };

// Called with the list control, the taken path and its kind.
using FileDropCallback = std::function<void(platform::HWND control, const std::string& path, int kind)>;

struct FileDropMode {
  platform::DWORD mode = kDropFiles | kDropFolders;
  std::string extensionFilter;  // with its dot: ".txt"
  FileDropCallback callback;
};

class FileDropRules {
 public:
  // Copies the three values; TRUE.
  platform::BOOL SetDropMode(const FileDropMode& mode);
  const FileDropMode& DropMode() const { return mode_; }

  // The target of a ".desktop" shortcut or the end of a chain of symbolic links; empty for
  // anything else, and for a chain that loops.
  static std::string ResolveDroppedLink(const std::string& path);
  // kDroppedFolder, kDroppedFile, or 0 when the mode does not take the path (or it cannot be
  // examined, or it is a link that loops). A link whose target is missing counts as a file.
  int ClassifyDroppedPath(const std::string& path) const;
  // The path to hand on for a dropped one (its link's target when that exists, else the path
  // itself) and its kind; kind 0 when it is not taken.
  struct Taken {
    std::string path;
    int kind = 0;
  };
  Taken TakeDroppedPath(const std::string& path) const;

 private:
  FileDropMode mode_;
};

}  // namespace harrowg9
