#pragma once
// Random-access reading of an archive, from a file or from a block in memory.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace zipengine {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Reads exactly `count` bytes at `offset`; false when fewer are there or the read fails.
  virtual bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const = 0;
  // Whether reading from several threads at once costs nothing: true for bytes made or held in
  // memory; a file is read in one piece, in order.
  virtual bool ReadsInParallel() const { return false; }
  // Where the bytes at hand begin: 0, or the start of a split set's last volume when only that
  // one can be read.
  virtual std::uint64_t FirstReadable() const { return 0; }
};

// What a walk saw of a file: its size, time (to a tenth of a microsecond at least) and identity.
struct ListedFile {
  std::uint64_t size = 0;
  timespec modified{};
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

class FileSource final : public ByteSource {
 public:
  // Opens a POSIX path through the platform's regular-file open, so a pipe or device is refused
  // (EINVAL) instead of blocking; null with the errno of the failure.
  static std::unique_ptr<FileSource> Open(const std::string& posixPath, int& error);
  // The same for `name` in the folder open as `folderFd`, which `posixPath` names in full, with
  // further open(2) `flags` (O_NOFOLLOW).
  static std::unique_ptr<FileSource> OpenAt(int folderFd, const std::string& name, const std::string& posixPath,
                                            int& error, int flags = 0);
  // The same open of a file as `listed`, without a look at it (platform::OpenListedFileAt): its
  // size, time and identity are the listed ones until CheckListed, which the reader calls once it
  // read the file, before it keeps anything it read.
  static std::unique_ptr<FileSource> OpenListedAt(int folderFd, const std::string& name, const std::string& posixPath,
                                                  const ListedFile& listed, int& error, int flags = 0);
  enum class Check { kAsListed, kChanged, kOtherFile, kRefused };
  // The one look at a file opened as listed: kRefused (with `error`) unless it is a regular file,
  // kOtherFile unless it is the file listed, kChanged (its size and time taken anew, as Refresh
  // takes them) when its size or time is not the listed one.
  Check CheckListed(int& error);
  ~FileSource() override;
  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const override;
  // The file's size now, which may have changed since it was opened (0 when it cannot be told).
  std::uint64_t CurrentSize() const;
  // Takes the file's size and modification time anew; true when both are as they were, false
  // when the file changed since it was opened (or last refreshed) or cannot be told.
  bool Refresh();
  const timespec& Modified() const { return modified_; }
  std::uint64_t Device() const { return device_; }
  std::uint64_t Inode() const { return inode_; }
  // A regular file's type and permission bits, as a member records them.
  std::uint32_t UnixMode() const { return unixMode_; }

 private:
  FileSource(int fd, std::uint64_t size, const timespec& modified, std::uint64_t device, std::uint64_t inode,
             std::uint32_t unixMode)
      : fd_(fd), size_(size), modified_(modified), device_(device), inode_(inode), unixMode_(unixMode) {}
  int fd_;
  std::uint64_t size_;
  timespec modified_;
  std::uint64_t device_;
  std::uint64_t inode_;
  std::uint32_t unixMode_;
};

// A source whose bytes in one window were read ahead in one piece: reads inside the window come
// from memory, the others from the source below.
class WindowSource final : public ByteSource {
 public:
  WindowSource(const ByteSource& below, std::uint64_t offset, const std::uint8_t* bytes, std::size_t size)
      : below_(below), offset_(offset), bytes_(bytes), size_(size) {}
  std::uint64_t Size() const override { return below_.Size(); }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const override;

 private:
  const ByteSource& below_;
  std::uint64_t offset_;
  const std::uint8_t* bytes_;
  std::size_t size_;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const override;
  bool ReadsInParallel() const override { return true; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// The CRC-32 of the first `size` bytes of a source; false when they cannot be read.
bool SourceCrc(const ByteSource& source, std::uint64_t size, std::uint32_t& crc);

}  // namespace zipengine
