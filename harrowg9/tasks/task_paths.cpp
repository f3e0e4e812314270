/*
 * Builds file paths for a task from its name and the process folders, and sorts paths by extension
 * or kind. Script and job paths share one helper, so a name, a script path or a job path of the
 * same task leads to the same pair of files. Catalog names go through MakeZifFileName, which
 * flattens a whole archive path into one file name. Apart from the lookups of folders, path kinds
 * and links, the functions work on text alone.
 */
#include "harrowg9/tasks/task_paths.h"

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "harrowg9/core/process_state.h"
#include "common/text_compare.h"
#include "platform/process/shell_link.h"

namespace harrowg9 {

namespace {

std::string MakeScriptFolderFilePath(std::string_view name, std::string_view extension) {
  std::string fileName(FindFileNamePart(name));
  // The extensions are tried once each in this order: "a.hgj.hgs" is cut down to "a", but
  // "a.hgs.hgj" only to "a.hgs".
  for (std::string_view own : {".hgs", ".hgj"}) {
    if (EndsWithIgnoringCase(fileName, own)) fileName.resize(fileName.size() - own.size());
  }
  const std::string joined = JoinPath(GetProcessFolder(ProcessFolder::ScriptFolderPath), fileName);
  // The check sees the path before the extension is added; callers get an empty string to test
  // for.
  if (!IsValidTargetPath(joined)) return {};
  return joined + std::string(extension);
}

}  // namespace

std::string GetTaskNameFromPath(std::string_view path) {
  const std::size_t slash = path.rfind('\\');
  const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The dot is searched for only behind the last backslash, so a dot in a folder name does not
  // count: "C:\a.b\c" gives "", "C:\t\a.b.hgs" gives "a.b".
  const std::size_t dot = file.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(file.substr(0, dot));
}

std::string MakeTaskScriptPath(std::string_view name) { return MakeScriptFolderFilePath(name, ".hgs"); }

std::string MakeJobFilePath(std::string_view name) { return MakeScriptFolderFilePath(name, ".hgj"); }

std::string MakeBackupSetFilePath(std::string_view firstName, std::string_view secondName) {
  return GetProcessFolder(ProcessFolder::BackupSetPath) + "\\" + std::string(firstName) + "\\" +
         std::string(secondName);
}

std::string MakeCatalogFilePath(std::string_view taskName, std::string_view catalogName) {
  return JoinPath(GetProcessFolder(ProcessFolder::BackupSetPath), taskName) + "\\" + MakeZifFileName(catalogName);
}

std::string MakeZifFileName(std::string_view archivePath) {
  std::string name(archivePath);
  for (char& c : name) {
    // Each separator becomes its own underscore, so "C:\Data\x" ends up as "C__Data_x.zif".
    if (c == '\\' || c == ':') c = '_';
  }
  if (!EndsWithIgnoringCase(name, ".zif")) name += ".zif";
  return name;
}

int GetArchiveKindByExtension(std::string_view path) {
  const std::string extension = GetExtensionPart(path);
  if (extension.empty()) return -1;
  if (EqualsIgnoringCase(extension, "zip")) return 0;
  if (EqualsIgnoringCase(extension, "hgz")) return 1;
  if (EqualsIgnoringCase(extension, "zif")) return 2;
  return -1;
}

bool IsJobFileName(std::string_view path) { return EqualsIgnoringCase(GetExtensionPart(path), "hgj"); }

int StatPathKind(std::string_view path, int& kind) {
  const int found = GetPathKind(path);
  if (found != PATH_FILE && found != PATH_FOLDER) return 0;
  kind = found;
  return 1;
}

std::string ResolveShortcutTarget(const std::string& path) {
  if (path.empty()) return {};
  if (std::string target = platform::ReadShellLinkTarget(path); !target.empty()) return target;
  std::string resolved = platform::ResolveSymbolicLinks(path);
  // An unchanged path means there was no symbolic link to follow, which callers see as an empty
  // result.
  return resolved == path ? std::string() : resolved;
}

}  // namespace harrowg9
