/*
 * Reads a catalog file forward through ZifFileReader, which keeps its own position and refuses a
 * read or skip that would run past the size found at opening. Open comes first, then ReadZifMagic,
 * then ReadZifV3Head for a version 3 catalog; each leaves the reader just after what it read, so
 * the parts must be taken in file order. ReadZifV3Head checks that the parts together fit in the
 * file before a caller asks for one. File options and failure reports for the writers are kept
 * here too.
 */
#include "harrowg9/tasks/zif_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/resource_strings.h"
#include "platform/base/display_path.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kProgramTitle = 57344;

}  // namespace

ZifFileReader::~ZifFileReader() {
  if (file_ != platform::INVALID_FILE_HANDLE) platform::CloseHandle(file_);
}

bool ZifFileReader::Open(const std::string& catalogPath) {
  file_ =
      platform::CreateFile(catalogPath, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
  if (file_ == platform::INVALID_FILE_HANDLE) return false;
  platform::LONGLONG size = 0;
  if (!platform::GetFileSizeEx(file_, &size) || size < 0) return false;
  size_ = static_cast<std::uint64_t>(size);
  return true;
}

bool ZifFileReader::Read(void* out, std::uint64_t count) {
  if (count > Remaining()) return false;
  auto* bytes = static_cast<std::uint8_t*>(out);
  while (count > 0) {
    // ReadFile takes a 32-bit count, so a large read goes in pieces of at most 1 GiB: 2.5 GiB is
    // read as 1, 1 and 0.5. A short piece counts as failure, with `out` perhaps partly filled.
    const platform::DWORD piece = static_cast<platform::DWORD>(std::min<std::uint64_t>(count, 1u << 30));
    platform::DWORD got = 0;
    if (!platform::ReadFile(file_, bytes, piece, &got) || got != piece) return false;
    bytes += piece;
    count -= piece;
    position_ += piece;
  }
  return true;
}

bool ZifFileReader::ReadU32(std::uint32_t& value) {
  std::uint8_t bytes[4];
  if (!Read(bytes, sizeof bytes)) return false;
  // The top byte is widened before the shift, as 0x80 or more shifted by 24 would not fit a signed
  // int. Bytes 2C 01 00 00 give 300.
  value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  return true;
}

bool ZifFileReader::Skip(std::uint64_t count) {
  if (count > Remaining()) return false;
  if (!platform::SetFilePointerEx(file_, static_cast<platform::LONGLONG>(position_ + count), nullptr,
                                  platform::FILE_BEGIN))
    return false;
  position_ += count;
  return true;
}

bool ZifFileReader::ReadBlock(std::uint32_t size, std::unique_ptr<ListingBlock>& block) {
  block.reset();
  if (size == 0) return true;
  // Checked before the block is allocated, so a damaged size word cannot ask for more memory than
  // the file has bytes left.
  if (size > Remaining()) return false;
  try {
    auto read = std::make_unique<ListingBlock>(size);
    if (!Read(read->data(), size)) return false;
    block = std::move(read);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

ZifVersion ReadZifMagic(ZifFileReader& reader) {
  char magic[kZifMagicSize];
  if (!reader.Read(magic, sizeof magic)) return ZifVersion::kNone;
  if (std::memcmp(magic, kZifMagicV3, kZifMagicSize) == 0) return ZifVersion::kV3;
  if (std::memcmp(magic, kZifMagicV2, kZifMagicSize) == 0) return ZifVersion::kV2;
  return ZifVersion::kNone;
}

std::uint64_t ZifV3Head::BodySize() const {
  // Widened to 64 bits first: six 32-bit sizes can add up to more than 4 GiB, and a wrapped sum
  // could pass the check in ReadZifV3Head.
  return std::uint64_t{header.entryBlockSize} + table.blockASize + table.textBLength + table.blockCSize +
         table.textDLength + table.blockESize;
}

bool ReadZifV3Head(ZifFileReader& reader, ZifV3Head& head) {
  std::uint8_t header[kZifHeaderSize];
  std::uint8_t table[kZifBlockTableSize];
  if (!reader.Read(header, sizeof header) || !reader.Read(table, sizeof table)) return false;
  head.header = ParseZifHeader(header);
  head.table = ParseZifBlockTable(table);
  // Counts may be -1 (not counted) only where no entries are stored.
  const bool countFits = head.header.entryBlockSize == 0 || head.header.entryCount > 0;
  return countFits && head.BodySize() <= reader.Remaining();
}

std::string ZifBlockText(const ListingBlock* block) {
  if (block == nullptr) return {};
  const auto* text = reinterpret_cast<const char*>(block->data());
  return std::string(text, strnlen(text, block->size()));
}

platform::AtomicFile::Options CatalogFileOptions() {
  platform::AtomicFile::Options options;
  options.ownerOnly = true;
  return options;
}

void ReportZifProblem(platform::UINT textId, const std::string& catalogPath, CLog* taskLog) {
  const std::string text = FormatResourceString(textId, platform::ToDisplayPath(catalogPath).c_str());
  if (taskLog) {
    taskLog->WriteStampedLine(text);
  } else {
    platform::MessageBox(0, text, LoadResString(kProgramTitle), platform::MB_OK | platform::MB_ICONEXCLAMATION);
  }
}

}  // namespace harrowg9
