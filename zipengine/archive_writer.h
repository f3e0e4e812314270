#pragma once
// Builds an archive member by member: new members from memory, already packed, from a file or
// as a stream of packed pieces; members of an existing archive copied unchanged; then the
// central directory (ZIP64 records where sizes, offsets or the member count need them). Output
// goes to an atomic file that replaces the target only on Finish, to a split set of volumes (put
// in place on Finish), or to a memory buffer.
//
// A new member passes through small stages: its local header, the cipher (framing, data,
// trailer), and the patch-up that puts the CRC and sizes into the header once they are known.
// Compression happens before the writer (member_packer.h, chunk_deflate.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/atomic_file.h"
#include "zipengine/byte_source.h"
#include "zipengine/central_directory.h"
#include "zipengine/chunk_helpers.h"
#include "zipengine/member_cipher.h"
#include "zipengine/member_headers.h"
#include "zipengine/member_packer.h"
#include "zipengine/volume_output.h"
#include "zipengine/zip_command.h"

namespace zipengine {

struct NewMember {
  std::string name;  // in the system's form (path_map.h), '/' separated; stored with the real characters
  std::int64_t modifiedTime = 0;  // seconds since 1970, before it negative
  std::uint32_t modifiedNanoseconds = 0;
  // Sets both from a file's time (FileSource::Modified).
  void SetModified(const timespec& time);
  std::uint32_t unixMode = 0100644;
  int level = 5;                          // 0 stores; above 9 means the best compression
  const std::string* password = nullptr;  // encrypt with this code when set
  EncryptionMethod encryption = EncryptionMethod::kAes256;
};

// Percent of the current member done; nonzero cancels.
using WriteProgress = std::function<int(std::uint32_t percent)>;

class ArchiveWriter {
 public:
  // Writes to a temporary file beside `posixTarget` (removing stale ones of earlier writers
  // that died); false with errno set. `movedLater`: the caller moves the finished file into
  // place durably, so its folder here is not synced.
  bool OpenFile(const std::string& posixTarget, bool movedLater = false);
  // Writes a split set of volumes of `volumeSize` bytes; `nameOf` names them on Finish.
  bool OpenSplit(const std::string& posixTarget, std::uint64_t volumeSize, VolumeNamer nameOf);
  // Writes to memory (Bytes()).
  void OpenMemory();

  // Makes room for the central headers of about `count` members whose names take `nameBytes`
  // in all, so that the headers are not copied again and again as they grow.
  void ExpectMembers(std::size_t count, std::size_t nameBytes);

  // Results are dzip codes.
  int AddFromMemory(const NewMember& member, const std::uint8_t* data, std::uint64_t size);
  // Packs the source's data in chunks, several at once on threads the writer keeps; the source
  // is read on this thread only.
  int AddFromSource(const NewMember& member, const ByteSource& data, const WriteProgress& progress);
  int AddPacked(const NewMember& member, const PackedMember& packed);
  // A member whose data arrives as pieces already packed with `method`: BeginMember, AddPiece
  // for each piece in order, EndMember with the CRC and size of all the data (the size below
  // BeginMember's when the source ended early). Traditional encryption checks the code against
  // the CRC, so it must be given to BeginMember; EndMember then fails with 18 when the data's
  // CRC differs (the file changed meanwhile).
  int BeginMember(const NewMember& member, std::uint16_t method, std::uint64_t size, std::uint32_t crc);
  int AddPiece(const std::uint8_t* data, std::size_t size);
  int EndMember(std::uint32_t crc, std::uint64_t size);
  int CopyMember(const ByteSource& archive, const ZipMember& member);
  int Finish(const std::string& comment);

  // For a caller that lists the archive next: Finish of a single archive file reads its central
  // directory back from the finished file while the commit waits for the disk.
  void ReadDirectoryBack() { readDirectoryBack_ = true; }
  // After that Finish: the directory, and the file it was read from, open, for its identity.
  // Null when it could not be read.
  const std::shared_ptr<const CentralDirectory>& WrittenDirectory() const { return writtenDirectory_; }
  const FileSource* WrittenFile() const { return writtenFile_.get(); }

  const std::string& Bytes() const { return memory_; }
  // After Finish: the files written (the archive, or every volume in order).
  const std::vector<std::string>& WrittenPaths() const { return writtenPaths_; }

 private:
  struct Written {
    ZipMember member;
    LocalHeader header;
    std::uint64_t dataStart = 0;
  };
  bool Write(const void* data, std::size_t size);
  bool WriteAt(std::uint64_t offset, const void* data, std::size_t size);
  bool FlushPending();
  std::uint64_t Position() const;
  bool KeepTogether(std::size_t size);
  // Reads the central directory of the file written, opened as `file`, into writtenDirectory_.
  void ReadBackDirectory(std::unique_ptr<FileSource> file) noexcept;
  std::uint32_t DiskOf(std::uint64_t position) const;
  std::uint64_t OffsetInDisk(std::uint64_t position) const;

  std::unique_ptr<platform::AtomicFile> file_;
  // Bytes for file_ not yet written: small members reach the file in large writes.
  std::vector<std::uint8_t> pending_;
  std::unique_ptr<VolumeOutput> split_;
  VolumeNamer nameOf_;
  std::string target_;
  std::vector<std::string> writtenPaths_;
  bool readDirectoryBack_ = false;
  std::unique_ptr<FileSource> writtenFile_;
  std::shared_ptr<const CentralDirectory> writtenDirectory_;
  std::string memory_;
  bool toMemory_ = false;
  // Keeps the member's central header for the directory.
  void KeepCentralHeader(const ZipMember& member);

  // The central headers of the members written, end to end, and where each ends: a member's
  // place in the directory is all it keeps, a few dozen bytes, however many members there are.
  CentralHeaderBytes centralHeaders_;
  std::vector<std::size_t> headerEnds_;
  // The member being written between BeginMember and EndMember. Its stored name and extra
  // fields are lent from the two texts below, which keep their room from member to member.
  Written current_;
  std::string currentName_;
  std::string currentExtra_;
  std::unique_ptr<MemberCipher> cipher_;
  ChunkHelpers chunkHelpers_;  // pack a large member's chunks, for every member of the archive
  std::vector<std::uint8_t> encrypted_;
};

}  // namespace zipengine
