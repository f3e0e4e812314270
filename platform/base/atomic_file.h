#pragma once
// The one way stored files are replaced: the new content goes to a temporary file beside the
// target; Commit makes it durable (fsync), renames it over the target and syncs the folder.
// Until then the old file is untouched; a writer that is destroyed uncommitted removes its
// temporary file. Paths are POSIX paths. Bytes appended to a durable file start on their way
// to the disk while it is being written, and a large one is flushed on another thread now and
// then as it grows, so that Commit's flush waits only for the last of them.
//
// A writer holds an flock on its temporary file while it lives, so RemoveStaleTemporaries can
// tell the temporaries of writers that died (a crash, kill -9) from those of live writers: the
// next writer of a file calls it and the dead writers' leftovers go. A file that replaces
// nothing can be written in place instead (OpenNew).
//
// A write past the process's file-size limit fails like a full disk's (ERROR_FILE_TOO_LARGE)
// instead of ending the program: the first writer of a process has SIGXFSZ ignored.
#include <cstddef>
#include <cstdint>
#include <future>
#include <string>
#include <string_view>

#include "platform/base/win_types.h"

struct stat;

namespace platform {

class AtomicFile {
 public:
  struct Options {
    // The temporary file is named "<folder>/<temporaryPrefix>XXXXXX<temporarySuffix>" (six
    // random characters); the default prefix is "." + the target's file name + ".hgtmp-".
    std::string temporaryPrefix;
    std::string temporarySuffix;
    // The temporary file is exactly "<folder>/<temporaryPrefix><temporarySuffix>", and one left
    // there is replaced: for writers that hold the target's lock, so no live writer uses it.
    bool fixedTemporaryName = false;
    // The permissions of a new target, less the umask. An existing target keeps its mode (and
    // its owner, when root writes another user's file).
    unsigned newFileMode = 0666;
    // The file is its owner's alone (it can hold a code or password, or a copy of the user's
    // files: a backup, its catalog, a log): it is written 0600 whatever the umask, also where
    // it replaces a file others could read.
    bool ownerOnly = false;
    // Off: no flush before the rename. Only for new files whose loss in a crash loses nothing
    // that was there before (a copy to a new name).
    bool durable = true;
    // Off: the file is flushed but its folder is not synced after the rename: for a file built
    // in a working folder, which a move that syncs the target's folder puts into place.
    bool syncFolder = true;
    // The caller has just seen that nothing stands at the target: no old file's mode and owner
    // are looked for.
    bool targetMissing = false;
    // Where the file system allows, the file has no name at all until Commit links it in as the
    // target: nothing in the folder changes before, and nothing is left of it after a crash.
    bool unnamedUntilCommit = false;
  };

  explicit AtomicFile(std::string targetPath, std::string temporaryPrefix = {});
  AtomicFile(std::string targetPath, Options options);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the temporary file. FALSE with the last error set when it cannot
  // (ERROR_PATH_NOT_FOUND when the target's folder is missing).
  BOOL Open();
  // Creates the target itself, exclusively, with `mode` less the umask: for a new file, with
  // no temporary, no rename and no flush. Commit closes it; Discard removes it. FALSE with the
  // last error set (ERROR_ALREADY_EXISTS when the target exists, a link there too).
  BOOL OpenNew(std::uint32_t mode = 0666);
  // Appends bytes; FALSE with the last error set (ERROR_DISK_FULL, ERROR_WRITE_FAULT, ...).
  BOOL Write(const void* data, std::size_t size);
  BOOL Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  // Appends up to `size` bytes of the open file `source` from its position, copied inside the
  // kernel where the file systems allow it. `*copied` is 0 at the source's end. FALSE with the
  // last error set (ERROR_READ_FAULT when the source cannot be read by plain reads).
  BOOL AppendFrom(int source, std::size_t size, std::size_t* copied);
  // Writes at an offset without moving the append position (header patch-ups).
  BOOL WriteAt(std::uint64_t offset, const void* data, std::size_t size);
  // Flushes, renames over the target and syncs the folder. FALSE with the last error set and
  // the temporary file removed when any step fails; the target is then the old file.
  BOOL Commit();
  // As Commit for a target that must not exist: FALSE with ERROR_FILE_EXISTS (temporary
  // removed) when something took the name meanwhile.
  BOOL CommitNoReplace();
  // As CommitNoReplace, except that an unnamed file (unnamedUntilCommit) that finds something at
  // the target stays open and uncommitted: FALSE with ERROR_FILE_EXISTS, and the caller may
  // still Commit it over that file or Discard it.
  BOOL CommitIfNew();
  // The file is to replace one found at the target after it was opened: Commit flushes it first,
  // and when root writes it, it takes that file's owner.
  BOOL ReplacesFoundTarget();
  bool IsUnnamed() const { return unnamed_; }
  // Removes the temporary file (or the new file of OpenNew); the target stays as it was.
  void Discard();
  // Commit renames to this path instead (on the same file system).
  void Retarget(std::string targetPath) { target_ = std::move(targetPath); }

  // Removes the temporary files of this target that no live writer holds (writers that died).
  // Files of other targets, and other files of the folder, are never touched.
  void RemoveStaleTemporaries() const;

  int fd() const { return fd_; }
  std::uint64_t size() const { return position_; }
  const std::string& targetPath() const { return target_; }
  const std::string& temporaryPath() const { return temporary_; }

 private:
  BOOL Fail(int error);
  // Counts appended bytes and sends a durable file's earlier pieces on their way to the disk.
  void Appended(std::size_t size);
  // Starts flushing what a durable file holds so far on another thread, unless a flush is still
  // under way.
  void FlushBehind();
  // Waits for the flush under way, if any: 0, or the errno a flush behind failed with. Those
  // flushes share the file's open description, which reports a write-back error only once: the
  // caller must not lose it.
  int FinishFlushBehind();
  BOOL AppendThroughBuffer(int source, std::size_t size, std::size_t* copied);
  BOOL Finish(bool replace);
  BOOL FinishInPlace();
  // 0 once the unnamed file is linked in as the target, else the errno.
  int LinkUnnamed(bool replace);
  int LinkUnnamedAs(const std::string& name) const;
  // Closes a committed file; FALSE with the last error set when the close fails.
  BOOL CloseCommitted(int error);
  // Whether a name of the folder is one of this target's unique temporary names.
  bool IsTemporaryName(std::string_view name) const;
  int CreateTemporary();
  // 0, or the errno of giving the temporary file the existing target's mode and owner.
  int KeepTargetOwnership();
  // 0, or the errno of giving the temporary file the owner of `old` (root writes only).
  int KeepOwnerOf(const struct stat& old) const;

  std::string target_;
  Options options_;
  std::string temporary_;
  int fd_ = -1;
  bool inPlace_ = false;
  bool unnamed_ = false;  // an O_TMPFILE file: no temporary name to remove
  std::uint64_t position_ = 0;
  std::uint64_t writtenBehind_ = 0;  // bytes before this were sent to the disk already
  std::uint64_t flushedBehind_ = 0;  // bytes before this were flushed, or are being flushed
  std::future<int> flushBehind_;
  int flushBehindError_ = 0;
  // Off once the kernel could not copy between these files: the rest goes through a buffer.
  bool copyInKernel_ = true;
};

// Removes the files of every writer that has neither committed nor discarded: a process about to
// end at once (a forced exit) leaves no half-written file behind. Any thread; the writers'
// objects stay as they are.
void RemoveUnfinishedAtomicFiles();

// Makes the names in `folder` durable (fsync of the folder): a file renamed or moved into it
// is then found there after a crash or power loss. False with errno set when it could not.
bool SyncFolder(const std::string& folder);
// SyncFolder of the folder that holds `path`.
bool SyncFolderOf(const std::string& path);

// Writes `bytes` as the whole new content of `targetPath`. FALSE with the last error set when
// it could not; the old file is then kept.
BOOL WriteFileAtomically(const std::string& targetPath, std::string_view bytes);
// The same for a file that is its owner's alone (ownerOnly): a code, a password, the user's data.
BOOL WriteSecretFileAtomically(const std::string& targetPath, std::string_view bytes);

// Test hook, honoured only under a state root: every AtomicFile opened while it is set fails
// the write that would pass `failAfterBytes` bytes of its file, with errno `error` (ENOSPC,
// EIO, ...). ClearWriteFailureForTests ends it.
void SetWriteFailureForTests(std::uint64_t failAfterBytes, int error);
void ClearWriteFailureForTests();

}  // namespace platform
