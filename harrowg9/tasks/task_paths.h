#pragma once
// The names of a task's files, all derived from the task name: its script and job file in the
// Script Folder Path, its backup-set folder and catalogs in the Backup Set Path. The same name
// always gives the same path, character for character. Also small classifiers of paths.
#include <string>
#include <string_view>

namespace harrowg9 {

// The file part of a path without its last extension; "" when the file part has no dot.
std::string GetTaskNameFromPath(std::string_view path);

// Script Folder Path joined with the file part of `name` (a trailing ".hgs" or ".hgj" in any
// case dropped) and ".hgs" / ".hgj"; empty when the joined path is no valid target path.
std::string MakeTaskScriptPath(std::string_view name);
std::string MakeJobFilePath(std::string_view name);

// Backup Set Path, first and second name joined by "\", as they stand.
std::string MakeBackupSetFilePath(std::string_view firstName, std::string_view secondName);
// Backup Set Path\taskName\MakeZifFileName(catalogName). Runs pass their catalog name (the task
// name, stamped when the task keeps versions), the catalog commands an archive path.
std::string MakeCatalogFilePath(std::string_view taskName, std::string_view catalogName);
// Every "\" and ":" made "_", then ".zif" unless the name already ends in it (any case).
std::string MakeZifFileName(std::string_view archivePath);

// 0 "zip", 1 "hgz", 2 "zif" (any case); -1 otherwise.
int GetArchiveKindByExtension(std::string_view path);
bool IsJobFileName(std::string_view path);
// 1 with kind 2 (folder) or 1 (file); 0 leaving kind alone for anything else.
int StatPathKind(std::string_view path, int& kind);
// The target of a shortcut (a ".desktop" link or a symbolic link); empty for anything else.
std::string ResolveShortcutTarget(const std::string& path);

}  // namespace harrowg9
