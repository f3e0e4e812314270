#pragma once
// What an export file holds, taken apart before anything of it is written: its members sorted by
// extension, and the job file's catalog names (text 1) paired with the backup paths (text 3) of
// the same runs. The export comes from elsewhere, so every name and path is checked here: a
// member is a bare file name, and a backup path is an absolute path of this machine's form.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harrowg9 {

struct ImportMembers {
  std::string script;  // the last ".hgs" member; empty: none
  std::string job;     // the last ".hgj" member
  std::vector<std::string> catalogs;
  std::vector<std::string> backups;
  bool unsafe = false;  // a member name that is no bare file name
};

// A file name without separator, drive or "..", naming no folder.
bool IsBareFileName(std::string_view name);
ImportMembers SortImportMembers(const std::vector<std::string>& names);

struct BackupEntry {
  std::string catalog;  // text 1's entry
  std::string path;     // text 3's entry
};

// The two lists walked together until text 3 has no entry left; nothing when text 1 runs out
// first.
std::optional<std::vector<BackupEntry>> PairBackupLists(std::string_view catalogNames, std::string_view backupPaths);

// "C:\x\y" or "\\server\share\y": absolute, '\' separated, without "." or ".." components and
// not a drive or share root itself.
bool IsAbsoluteWindowsPath(std::string_view path);
// True when the path is one of the folders or lies inside one (compared without regard to case).
bool IsInsideAnyFolder(std::string_view path, const std::vector<std::string>& folders);

}  // namespace harrowg9
