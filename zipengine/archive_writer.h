#pragma once
// Builds an archive member by member: new members from memory, already packed or from a file,
// members of an existing archive copied unchanged, then the central directory (ZIP64 records
// where sizes, offsets or the member count need them). Output goes to a temporary file that
// replaces the target only on Finish, to a split set of volumes (put in place on Finish), or to
// a memory buffer.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zipengine/byte_source.h"
#include "zipengine/central_directory.h"
#include "zipengine/member_packer.h"
#include "zipengine/output_file.h"
#include "zipengine/volume_output.h"
#include "zipengine/zip_command.h"

namespace zipengine {

struct NewMember {
  std::string name;  // stored name, '/' separated
  std::int64_t modifiedTime = 0;
  std::uint32_t unixMode = 0100644;
  int level = 5;                          // 0 stores; above 9 means the best compression
  const std::string* password = nullptr;  // encrypt with this code when set
  EncryptionMethod encryption = EncryptionMethod::kAes256;
};

// Percent of the current member done; nonzero cancels.
using WriteProgress = std::function<int(std::uint32_t percent)>;

class ArchiveWriter {
 public:
  // Writes to a temporary file beside `posixTarget`; false with errno set.
  bool OpenFile(const std::string& posixTarget);
  // Writes a split set of volumes of `volumeSize` bytes; `nameOf` names them on Finish.
  bool OpenSplit(const std::string& posixTarget, std::uint64_t volumeSize, VolumeNamer nameOf);
  // Writes to memory (Bytes()).
  void OpenMemory();

  // Results are dzip codes.
  int AddFromMemory(const NewMember& member, const std::uint8_t* data, std::uint64_t size);
  int AddFromSource(const NewMember& member, const ByteSource& data, const WriteProgress& progress);
  int AddPacked(const NewMember& member, const PackedMember& packed);
  int CopyMember(const ByteSource& archive, const ZipMember& member);
  int Finish(const std::string& comment);

  const std::string& Bytes() const { return memory_; }
  // After Finish: the files written (the archive, or every volume in order).
  const std::vector<std::string>& WrittenPaths() const { return writtenPaths_; }

 private:
  struct Written {
    ZipMember member;
    bool zip64Local = false;
  };
  bool Write(const void* data, std::size_t size);
  bool WriteAt(std::uint64_t offset, const void* data, std::size_t size);
  std::uint64_t Position() const;
  bool KeepTogether(std::size_t size);
  std::uint32_t DiskOf(std::uint64_t position) const;
  std::uint64_t OffsetInDisk(std::uint64_t position) const;
  int WriteMember(const NewMember& member, const ByteSource* file, const PackedMember* packed,
                  const WriteProgress& progress);
  int WriteFailure() const;

  std::unique_ptr<OutputFile> file_;
  std::unique_ptr<VolumeOutput> split_;
  VolumeNamer nameOf_;
  std::string target_;
  std::vector<std::string> writtenPaths_;
  std::string memory_;
  bool toMemory_ = false;
  std::vector<Written> written_;
};

}  // namespace zipengine
