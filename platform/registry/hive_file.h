#pragma once
// A hive file on disk, kept in memory between calls and read again whenever another process
// (or an editor) replaced it. Changes are made on the current file content under the hive's
// lock and written back whole, so concurrent writers never lose each other's values.
#include <cstdint>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

#include "platform/registry/hive.h"

namespace platform::registry_detail {

class HiveFile {
 public:
  HiveFile(std::string path, unsigned fileMode, unsigned folderMode);
  HiveFile(const HiveFile&) = delete;
  HiveFile& operator=(const HiveFile&) = delete;
  ~HiveFile();

  // The hive as it is on disk now. A missing file is an empty hive. A file with lines that
  // cannot be read, an empty one, and anything but a file in its place are set aside
  // ("<hive>.bad", ...) and the hive is written anew with what could be read.
  // Returns a Windows error code; root stays valid until the next call on this object. A
  // nonzero `batch` already checked against the file is not checked again (RegistryReadBatch).
  DWORD Read(HiveKey*& root, std::uint64_t batch = 0);

  // Runs change on the current content while holding the hive's lock; when it succeeds and
  // reports a change, the new content replaces the file. Returns change's result or the
  // error of reading or writing the file.
  using Change = std::function<DWORD(HiveKey& root, bool& changed)>;
  DWORD Modify(const Change& change);

 private:
  // What identifies one version of the file. The file last read stays open, so its inode
  // cannot be reused by a newer version while we compare against it.
  struct Signature {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNs = 0;
    long long changedNs = 0;
    bool operator==(const Signature&) const = default;
  };

  static Signature SignatureOf(const struct stat& info);
  DWORD Refresh();
  DWORD LoadOpenFile(int fd);
  DWORD SetAsideDamagedFile() const;

  std::string path_;
  unsigned fileMode_;
  unsigned folderMode_;
  bool loaded_ = false;
  int heldFd_ = -1;
  Signature signature_;
  HiveKey root_;
  std::size_t damagedLines_ = 0;
  bool noHiveFile_ = false;  // a folder, FIFO, device or oversized file stands at the path
  Signature failedSignature_;  // the damaged version that could not be set aside
  std::uint64_t checkedInBatch_ = 0;
};

}  // namespace platform::registry_detail
