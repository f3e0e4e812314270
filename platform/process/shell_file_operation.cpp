/*
 * Carries out one copy, move, rename or delete over lists of paths. Plan turns the source list
 * into items with full targets before anything on disk changes; Run then asks once about a
 * deletion and hands the items one by one to Perform, stopping at the first failure or cancel
 * without undoing earlier items. The steps return Windows error codes, while lastErrorText_
 * carries the system's wording for the message Fail shows. Copy and Move walk folders by
 * recursion, and Move falls back to copying when a rename would cross file systems.
 */
#include "platform/process/shell_file_operation.h"

#include <cerrno>
#include <filesystem>
#include <set>
#include <vector>

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/atomic_file.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/base/regular_file_open.h"
#include "platform/base/state_root.h"
#include "platform/process/shell_path_list.h"
#include "platform/process/shell_trash.h"
#include "platform/process/shell_user_dirs.h"
#include "platform/ui/prompter.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCopyPiece = 1 << 20;
constexpr char kCopyTemporaryPrefix[] = ".hg-copy-";

struct Item {
  fs::path source;
  fs::path target;  // empty for deletion
};

bool HasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

// Windows wildcards: case-insensitive, and "*.*" also matches names without a dot.
bool MatchesWildcard(const std::string& pattern, const std::string& name) {
  const std::string effective = pattern == "*.*" ? "*" : pattern;
  return fnmatch(effective.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

// Compares whole path components, so "/a/bc" is not inside "/a/b", while a folder counts as inside
// itself. The comparison is by spelling alone.
bool IsInside(const fs::path& path, const fs::path& folder) {
  const auto [folderEnd, pathIt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return folderEnd == folder.end();
}

// Folders whose removal would take the user's or the system's state with them.
bool IsProtected(const fs::path& path) {
  std::error_code error;
  // Links are resolved first, so another spelling of the home folder, or a link to it, is caught
  // as well.
  const fs::path real = fs::weakly_canonical(path, error);
  if (real == real.root_path()) return true;
  for (const std::string& kept : {HomeFolder(), StateRoot()}) {
    if (kept.empty()) continue;
    const fs::path keptReal = fs::weakly_canonical(kept, error);
    // What counts is whether the kept folder lies in or at the path: with a home of "/home/u",
    // removing "/home" is refused, while "/home/u/docs" passes this test.
    if (IsInside(keptReal, real)) return true;
  }
  return false;
}

DWORD ErrorOf(const std::error_code& error) {
  return error.category() == std::system_category() || error.category() == std::generic_category()
             ? ErrorFromErrno(error.value())
             : DWORD(ERROR_INVALID_FUNCTION);
}

class Operation {
 public:
  explicit Operation(SHFILEOPSTRUCT& op) : op_(op) {}

  int Run() {
    op_.fAnyOperationsAborted = FALSE;
    std::vector<Item> items;
    if (DWORD error = Plan(items)) return Fail(error, {}, "");
    // A wildcard that matched nothing leaves no items: no question is asked and the result is
    // success.
    if (op_.wFunc == FO_DELETE && !items.empty() && !ConfirmDelete(items)) return Aborted();
    for (const Item& item : items) {
      const DWORD error = Perform(item);
      if (error == ERROR_CANCELLED) return Aborted();
      if (error) return Fail(error, item.source, lastErrorText_);
    }
    SetLastError(ERROR_SUCCESS);
    return 0;
  }

 private:
  bool Asks() const { return !(op_.fFlags & FOF_NOCONFIRMATION); }

  // Cancelling is no failure: the call returns 0, and the flag and the last error tell the caller.
  // Items already done stay done.
  int Aborted() {
    op_.fAnyOperationsAborted = TRUE;
    SetLastError(ERROR_CANCELLED);
    return 0;
  }

  int Fail(DWORD error, const fs::path& item, const std::string& reason) {
    if (!(op_.fFlags & FOF_NOERRORUI)) {
      std::string text = "Cannot " + Verb();
      if (!item.empty()) text += " \"" + item.filename().string() + "\"";
      text += reason.empty() ? "." : ": " + reason;
      MessageBox(op_.hwnd, text, "Error", MB_OK | MB_ICONERROR);
    }
    // Set after the box, so that nothing the box does can overwrite the code.
    SetLastError(error);
    return static_cast<int>(error);
  }

  std::string Verb() const {
    switch (op_.wFunc) {
      case FO_COPY: return "copy";
      case FO_MOVE: return "move";
      case FO_RENAME: return "rename";
      default: return "delete";
    }
  }

  // Sources expanded and paired with their targets.
  DWORD Plan(std::vector<Item>& items) {
    if (op_.wFunc < FO_MOVE || op_.wFunc > FO_RENAME) return ERROR_INVALID_FUNCTION;
    const std::vector<std::string> sources = SplitPathList(op_.pFrom);
    const std::vector<std::string> targets = SplitPathList(op_.pTo);
    const bool deleting = op_.wFunc == FO_DELETE;
    if (sources.empty() || (!deleting && targets.empty())) return ERROR_INVALID_PARAMETER;
    const bool paired = !deleting && (op_.fFlags & FOF_MULTIDESTFILES);
    if (paired && targets.size() != sources.size()) return ERROR_INVALID_PARAMETER;
    if (op_.wFunc == FO_RENAME && (sources.size() != 1 || targets.size() != 1)) return ERROR_INVALID_PARAMETER;

    std::vector<fs::path> expanded;
    // For each expanded path, the index of the source it came from, so that paired targets are
    // still found after a wildcard has changed the list's length.
    std::vector<std::size_t> origin;
    bool anyWildcard = false;
    for (std::size_t i = 0; i < sources.size(); ++i) {
      const std::string posix = ToPosixPath(sources[i]);
      if (posix.empty()) return GetLastError();
      const fs::path source = fs::absolute(posix).lexically_normal();
      if (!HasWildcard(source.filename().string())) {
        expanded.push_back(source);
        origin.push_back(i);
        continue;
      }
      anyWildcard = true;
      std::error_code error;
      // A folder that cannot be opened gives an empty listing and sets the error, which is checked
      // after the loop; an error while stepping throws and is caught in SHFileOperation.
      for (const fs::directory_entry& entry : fs::directory_iterator(source.parent_path(), error)) {
        if ((op_.fFlags & FOF_FILESONLY) && entry.is_directory()) continue;
        if (MatchesWildcard(source.filename().string(), entry.path().filename().string())) {
          expanded.push_back(entry.path());
          origin.push_back(i);
        }
      }
      if (error) return ErrorOf(error);
    }

    std::error_code error;
    const fs::path singleTarget = deleting ? fs::path() : fs::path(ToPosixPath(targets.front()));
    // Decides whether the target is a folder to fill or the new path itself. Copying "a.txt" to an
    // existing folder "/x" gives "/x/a.txt"; if "/x" is missing, the copy is "/x" itself. With
    // several sources or a wildcard, "/x" is taken as a folder even if missing, and Transfer
    // creates it.
    const bool intoFolder = !paired && op_.wFunc != FO_RENAME &&
                            (expanded.size() > 1 || anyWildcard || fs::is_directory(singleTarget, error));
    // A paired source gets its own target as a full path, a rename stays in the source's folder
    // and takes just the last component of the target, and a deletion leaves the target empty.
    for (std::size_t i = 0; i < expanded.size(); ++i) {
      Item item{expanded[i], {}};
      if (paired)
        item.target = fs::absolute(ToPosixPath(targets[origin[i]])).lexically_normal();
      else if (op_.wFunc == FO_RENAME)
        item.target = expanded[i].parent_path() / fs::path(ToPosixPath(targets.front())).filename();
      else if (!deleting)
        item.target = fs::absolute(intoFolder ? singleTarget / expanded[i].filename() : singleTarget)
                          .lexically_normal();
      items.push_back(std::move(item));
    }
    return ERROR_SUCCESS;
  }

  bool ConfirmDelete(const std::vector<Item>& items) {
    if (!Asks()) return true;
    const bool toTrash = op_.fFlags & FOF_ALLOWUNDO;
    const std::string what = items.size() == 1 ? "\"" + items.front().source.filename().string() + "\""
                                               : "these " + std::to_string(items.size()) + " items";
    const std::string text = toTrash ? "Are you sure you want to move " + what + " to the " + RecycleBinDisplayName() + "?"
                                     : "Are you sure you want to permanently delete " + what + "?";
    return MessageBox(op_.hwnd, text, "Delete", MB_YESNO | MB_ICONWARNING) == IDYES;
  }

  DWORD Perform(const Item& item) {
    lastErrorText_.clear();
    struct stat info{};
    // lstat looks at the link itself, so a link whose target is gone can still be copied, moved or
    // deleted.
    if (lstat(item.source.c_str(), &info) != 0) return ErrorFromErrno(errno);
    // A copy leaves its source alone, so protected folders may be copied but not deleted, renamed
    // or moved away.
    const bool removesSource = op_.wFunc != FO_COPY;
    if (removesSource && IsProtected(item.source)) return ERROR_ACCESS_DENIED;
    switch (op_.wFunc) {
      case FO_DELETE: return Delete(item.source);
      case FO_RENAME: return Rename(item);
      default: return Transfer(item);
    }
  }

  DWORD Delete(const fs::path& path) {
    if (op_.fFlags & FOF_ALLOWUNDO) return MoveToTrash(path.string()) ? ERROR_SUCCESS : GetLastError();
    std::error_code error;
    fs::remove_all(path, error);
    return Report(error);
  }

  DWORD Rename(const Item& item) {
    std::error_code error;
    // A POSIX rename would silently replace an existing file, so the target is checked first. The
    // link itself is examined, so a dangling link also blocks the name.
    if (fs::exists(fs::symlink_status(item.target, error))) return ERROR_ALREADY_EXISTS;
    fs::rename(item.source, item.target, error);
    return Report(error);
  }

  // Copy or move of one source to its full target path.
  DWORD Transfer(const Item& item) {
    std::error_code error;
    if (item.source == item.target) return ERROR_SUCCESS;
    // A folder copied into itself would keep meeting its own copy, so "/a" to "/a/b" is refused.
    if (IsInside(item.target, item.source)) return ERROR_INVALID_PARAMETER;
    fs::create_directories(item.target.parent_path(), error);
    if (error) return Report(error);
    return op_.wFunc == FO_MOVE ? Move(item.source, item.target) : Copy(item.source, item.target);
  }

  // Asks before an existing file is replaced: ERROR_SUCCESS to go on, ERROR_FILE_EXISTS to skip
  // this file, ERROR_CANCELLED to stop.
  DWORD MayReplace(const fs::path& target) {
    std::error_code error;
    if (!fs::exists(fs::symlink_status(target, error)) || fs::is_directory(target, error) || !Asks())
      return ERROR_SUCCESS;
    const int answer = MessageBox(op_.hwnd, "\"" + target.filename().string() + "\" already exists.\nReplace it?",
                                  "Confirm Replace", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDYES) return ERROR_SUCCESS;
    if (answer == IDNO) {
      // Declining one file marks the operation as partly aborted, yet the remaining items go on:
      // Copy and Move turn this code into success.
      op_.fAnyOperationsAborted = TRUE;
      return ERROR_FILE_EXISTS;
    }
    return ERROR_CANCELLED;
  }

  DWORD Copy(const fs::path& source, const fs::path& target) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(source, error);
    if (error) return Report(error);
    if (fs::is_directory(status)) {
      if (fs::exists(target, error) && !fs::is_directory(target, error)) return ERROR_ALREADY_EXISTS;
      // A folder that already exists is no error here, so its contents merge with the source's. A
      // new one takes the source folder's attributes.
      fs::create_directory(target, source, error);
      if (error) return Report(error);
      for (const fs::directory_entry& entry : fs::directory_iterator(source, error)) {
        if (DWORD failure = Copy(entry.path(), target / entry.path().filename())) return failure;
      }
      return Report(error);
    }
    const DWORD replace = MayReplace(target);
    if (replace == ERROR_FILE_EXISTS) return ERROR_SUCCESS;
    if (replace) return replace;
    return CopyFileAtomically(source, target, fs::is_symlink(status));
  }

  // The copy appears under its name only when complete, so a failed or killed copy never
  // leaves a truncated file in place of the one it was to replace.
  DWORD CopyFileAtomically(const fs::path& source, const fs::path& target, bool isLink) {
    if (isLink) return CopyLink(source, target);
    const int in = OpenRegularFile(source.string(), O_RDONLY);
    if (in < 0) return errno == EINVAL ? Report(std::make_error_code(std::errc::not_supported)) : ReportErrno();
    const DWORD failure = CopyContent(in, target);
    close(in);
    return failure;
  }

  DWORD CopyContent(int in, const fs::path& target) {
    struct stat status{};
    // Type, mode and time are read from the open descriptor, so they belong to the very file whose
    // content is copied.
    if (fstat(in, &status) != 0) return ReportErrno();
    if (!S_ISREG(status.st_mode)) return Report(std::make_error_code(std::errc::not_supported));
    AtomicFile::Options options;
    options.temporaryPrefix = kCopyTemporaryPrefix;
    // A new file needs no flush before it appears, unless its source goes once it is there.
    std::error_code error;
    // An existing target counts as well, since its old content is gone after the commit. A
    // dangling link at the target is seen as existing.
    options.durable = op_.wFunc == FO_MOVE || fs::exists(fs::symlink_status(target, error));
    AtomicFile out(target.string(), options);
    // All copies into a folder share the prefix, so one look at the folder finds every copy
    // killed there before; looking once per folder keeps a large copy linear.
    if (sweptFolders_.insert(target.parent_path()).second) out.RemoveStaleTemporaries();
    if (!out.Open()) return WriterFailure();
    std::vector<char> buffer(kCopyPiece);
    for (;;) {
      const ssize_t got = read(in, buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return ReportErrno();
      if (got == 0) break;
      if (!out.Write(buffer.data(), static_cast<std::size_t>(got))) return WriterFailure();
    }
    // Access time is left alone; modification time follows the source. Time and mode are set after
    // the last write, which would move the time on, and before the commit, so the file takes its
    // name with both in place. The mask drops the file-type bits: 0100644 becomes 0644.
    const timespec times[2] = {{0, UTIME_OMIT}, status.st_mtim};
    if (fchmod(out.fd(), status.st_mode & 07777) != 0 || futimens(out.fd(), times) != 0) return ReportErrno();
    return out.Commit() ? ERROR_SUCCESS : WriterFailure();
  }

  // A link has no content to write: it is made under a temporary name and renamed over the
  // target.
  DWORD CopyLink(const fs::path& source, const fs::path& target) {
    std::error_code error;
    // The process id keeps two processes apart: with id 4321, a link "cur" is first made as
    // ".hg-copy-4321-cur". It lies in the target's folder, so the rename stays on one file system.
    const fs::path temp = target.parent_path() / (".hg-copy-" + std::to_string(getpid()) + "-" +
                                                  target.filename().string());
    fs::remove(temp, error);
    fs::copy_symlink(source, temp, error);
    if (!error) fs::rename(temp, target, error);
    if (error) {
      // A separate code, so that the clean-up cannot replace the reason to be reported.
      std::error_code ignored;
      fs::remove(temp, ignored);
    }
    return Report(error);
  }

  // Tries a plain rename first, which takes a folder with all its contents in one step. Only a
  // real folder already at the target, or another file system, leads to the slower ways below.
  DWORD Move(const fs::path& source, const fs::path& target) {
    std::error_code error;
    const bool targetIsFolder = fs::is_directory(fs::symlink_status(target, error));
    if (!targetIsFolder) {
      const DWORD replace = MayReplace(target);
      if (replace == ERROR_FILE_EXISTS) return ERROR_SUCCESS;
      if (replace) return replace;
      fs::rename(source, target, error);
      if (!error) return ERROR_SUCCESS;
      if (error != std::errc::cross_device_link) return Report(error);
    } else if (fs::is_directory(fs::symlink_status(source, error))) {
      // Into an existing folder: merge entry by entry, then drop the emptied source.
      for (const fs::directory_entry& entry : fs::directory_iterator(source, error))
        if (DWORD failure = Move(entry.path(), target / entry.path().filename())) return failure;
      fs::remove(source, error);
      return Report(error);
    } else {
      return ERROR_ALREADY_EXISTS;
    }
    // Another file system: copy, and remove the source only once the copy is whole. The
    // replacement was agreed above; the target of a folder does not exist yet.
    const fs::file_status status = fs::symlink_status(source, error);
    // CopyFileAtomically is called directly for a file, since Copy would ask about the replacement
    // a second time.
    const DWORD failure = fs::is_directory(status) ? Copy(source, target)
                                                   : CopyFileAtomically(source, target, fs::is_symlink(status));
    // Leaves before the removal, so a failed copy keeps the source whole; a partly copied folder
    // stays at the target.
    if (failure) return failure;
    fs::remove_all(source, error);
    return Report(error);
  }

  DWORD Report(const std::error_code& error) {
    if (!error) return ERROR_SUCCESS;
    // Kept for the message Fail builds; Perform clears it before each item, so an old reason
    // cannot show up beside a new error.
    lastErrorText_ = error.message();
    return ErrorOf(error);
  }

  // Must follow the failing call directly, before anything else changes errno.
  DWORD ReportErrno() { return Report(std::error_code(errno, std::generic_category())); }

  // The atomic writer has set the code; errno still says why.
  DWORD WriterFailure() {
    lastErrorText_ = std::generic_category().message(errno);
    return GetLastError();
  }

  SHFILEOPSTRUCT& op_;
  std::string lastErrorText_;
  std::set<fs::path> sweptFolders_;
};

}  // namespace

// Stepping through a listing can throw even where opening it took an error code, so exceptions are
// turned into last errors here. On that path Fail is not reached and shows no message.
int SHFileOperation(SHFILEOPSTRUCT& operation) {
  try {
    return Operation(operation).Run();
  } catch (const fs::filesystem_error& failure) {
    // A folder changed under a listing; what was done stays done.
    SetLastError(ErrorOf(failure.code()));
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  }
  return static_cast<int>(GetLastError());
}

}  // namespace platform
