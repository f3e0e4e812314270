#pragma once
// Single-member compressed files of the Unix family: gzip (also several members joined one
// after another), compress (LZW), pack and SCO compress -H (LZH). The file always lists as one
// member. Contract: foreign_reader.h. One object serves one listing or one extraction.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "archivers/decoders/gz_input.h"
#include "archivers/gzip/gz_header.h"
#include "archivers/shared/member_output.h"
#include "records/archive_entry.h"

namespace harrowg9 {

class CGZ {
 public:
  CGZ();
  CGZ(const CGZ&) = delete;
  CGZ& operator=(const CGZ&) = delete;

  // Fills the one entry. 1, or 0 when the file cannot be read, is truncated or is not of the
  // family. Deflate members list their size and CRC from the trailer and their stored name
  // (when there is none: the archive's name less its extension, marked as made from it).
  int ListEntry(const std::string& archivePath, ArchiveEntry& entry);

  // Decodes the file into the target folder under its stored name, else the listed name (an
  // empty listed name is first filled with the archive's name less its extension). The
  // output takes the member's time and the archive's permission bits. 1 when written
  // (extractedPath = the path written), 0 otherwise with nothing left behind.
  int ExtractEntry(const std::string& archivePath, std::string& listedName,
                   const std::string& targetFolder, std::string& extractedPath);

  // Reads the magic and, for gzip members, the header up to the compressed data. Encrypted
  // members and reserved flag bits are refused (method -1); a header CRC (FHCRC) is checked.
  static GzHeader ReadHeader(GzInput& input);

 private:
  bool Open(const std::string& archivePath);
  bool CreateOutputFile(const std::string& targetFolder, const std::string& name);
  bool DecodeToFile();
  void CopyStat(const std::string& archivePath);
  // Drops the output and marks the run failed; false, for the caller to return.
  bool Abort();
  std::size_t FillInput(std::uint8_t* buffer, std::size_t size);
  bool FlushWindow(const std::uint8_t* data, std::size_t size);

  std::string archiveFile_;  // POSIX path
  std::ifstream in_;
  GzInput input_;
  GzHeader header_;
  MemberOutput output_;
  bool success_ = true;
  std::uint64_t bytesWritten_ = 0;
};

}  // namespace harrowg9
