#include "common/path_helpers.h"
#include "archivers/binhex/chqx.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "archivers/binhex/binhex_decoder.h"
#include "archivers/shared/foreign_archive_file.h"
#include "archivers/shared/foreign_entry.h"
#include "archivers/shared/member_name.h"
#include "archivers/shared/member_output.h"
#include "platform/base/last_error.h"

namespace harrowg9 {
namespace {

constexpr std::size_t kMaxLineLength = 511;
constexpr int kIntroLines = 10;  // "(This file ..." must be among them
constexpr std::size_t kCopyPieceSize = 16384;

bool Fail(platform::DWORD error) {
  platform::SetLastError(error);
  return false;
}

// A line with its run of line ends; a last line without a line end is not returned.
bool ReadTextLine(std::istream& in, std::string& line) {
  line.clear();
  int c;
  while (line.size() < kMaxLineLength && (c = in.get()) != EOF) {
    line += static_cast<char>(c);
    if (c == '\r' || c == '\n') {
      while ((c = in.peek()) == '\r' || c == '\n') line += static_cast<char>(in.get());
      return true;
    }
  }
  return line.size() == kMaxLineLength;
}

std::string WithoutLineEnd(std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

enum class BinHexForm { kBinHex4, kHexadecimal };

struct BinHex4Header {
  std::string name;
  std::uint32_t dataLength = 0;
  std::uint32_t resourceLength = 0;
};

// The archive positioned at its data, with the form found and (BinHex 4.0) its header read.
struct OpenedBinHex {
  std::ifstream in;
  BinHexForm form = BinHexForm::kBinHex4;
  std::string name;
  std::optional<BinHexDecoder> decoder;
  BinHex4Header header;
};

bool ReadNumber(BinHexDecoder& decoder, int bytes, std::uint32_t& value) {
  value = 0;
  for (int i = 0; i < bytes; ++i) {
    const int byte = decoder.ReadByte();
    if (byte < 0) return false;
    value = (value << 8) | static_cast<std::uint32_t>(byte);
  }
  return true;
}

bool ReadBinHex4Header(BinHexDecoder& decoder, BinHex4Header& header) {
  decoder.ResetCrc();
  const int nameLength = decoder.ReadByte();
  if (nameLength < 0) return false;
  header.name.clear();
  for (int i = 0; i < nameLength; ++i) {
    const int byte = decoder.ReadByte();
    if (byte < 0) return false;
    header.name += static_cast<char>(byte);
  }
  std::uint32_t ignored = 0, storedCrc = 0;
  if (!ReadNumber(decoder, 1, ignored) || !ReadNumber(decoder, 4, ignored) ||  // version, type
      !ReadNumber(decoder, 4, ignored) || !ReadNumber(decoder, 2, ignored) ||  // creator, flags
      !ReadNumber(decoder, 4, header.dataLength) || !ReadNumber(decoder, 4, header.resourceLength))
    return false;
  const std::uint16_t crc = decoder.crc();
  return ReadNumber(decoder, 2, storedCrc) && storedCrc == crc;
}

// The older form has no stored name: the archive's own, less ".hqx".
std::string NameFromArchive(std::string archivePath) {
  SlashesToBackslashes(archivePath);
  std::string name(FindFileNamePart(archivePath));
  const std::size_t n = name.size();
  if (n > 4 && name[n - 4] == '.' && name[n - 3] == 'h' && name[n - 1] == 'x') name.resize(n - 4);
  return name;
}

bool OpenBinHex(const std::string& archivePath, OpenedBinHex& opened) {
  std::optional<std::ifstream> archive = OpenForeignArchive(archivePath);
  if (!archive) return false;
  opened.in = std::move(*archive);
  std::istream& in = opened.in;
  std::string line;
  bool introduced = false;
  for (int n = 0; n < kIntroLines && !introduced && ReadTextLine(in, line); ++n)
    introduced = line.starts_with("(This file");
  if (!introduced) return Fail(platform::ERROR_INVALID_DATA);
  for (bool lineStart = true;;) {
    const int c = in.get();
    if (c == EOF) return Fail(platform::ERROR_INVALID_DATA);
    if (lineStart && c == ':') {
      opened.form = BinHexForm::kBinHex4;
      break;
    }
    if (lineStart && c == '#') {
      in.unget();
      opened.form = BinHexForm::kHexadecimal;
      break;
    }
    lineStart = c == '\r' || c == '\n';
  }
  if (opened.form == BinHexForm::kHexadecimal) {
    opened.name = NameFromArchive(archivePath);
    return true;
  }
  opened.decoder.emplace(in);
  if (!ReadBinHex4Header(*opened.decoder, opened.header)) return Fail(platform::ERROR_INVALID_DATA);
  opened.name = opened.header.name;
  return true;
}

bool CopyFork(BinHexDecoder& decoder, std::uint32_t length, MemberOutput& output) {
  decoder.ResetCrc();
  std::vector<std::uint8_t> piece;
  piece.reserve(kCopyPieceSize);
  for (std::uint32_t n = 0; n < length; ++n) {
    const int byte = decoder.ReadByte();
    if (byte < 0) return Fail(platform::ERROR_HANDLE_EOF);
    piece.push_back(static_cast<std::uint8_t>(byte));
    if (piece.size() == kCopyPieceSize || n + 1 == length) {
      if (!output.Write(piece.data(), piece.size())) return false;
      piece.clear();
    }
  }
  const std::uint16_t crc = decoder.crc();
  std::uint32_t storedCrc = 0;
  if (!ReadNumber(decoder, 2, storedCrc)) return Fail(platform::ERROR_HANDLE_EOF);
  return storedCrc == crc || Fail(platform::ERROR_INVALID_DATA);
}

bool ExtractBinHex4(OpenedBinHex& opened, MemberOutput& output) {
  BinHexDecoder& decoder = *opened.decoder;
  std::uint32_t length = opened.header.dataLength;
  if (length == 0) {
    std::uint32_t emptyForkCrc = 0;
    if (!ReadNumber(decoder, 2, emptyForkCrc)) return Fail(platform::ERROR_HANDLE_EOF);
    length = opened.header.resourceLength;
    if (length == 0) return Fail(platform::ERROR_INVALID_DATA);
  }
  return CopyFork(decoder, length, output);
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// One line of the older form: pairs of hexadecimal digits, or (compressed lines) six-bit
// characters whose first byte counts the bytes that follow.
std::vector<std::uint8_t> DecodeHexadecimalLine(const std::string& text, bool compressed) {
  std::vector<std::uint8_t> bytes;
  if (!compressed) {
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
      bytes.push_back(static_cast<std::uint8_t>(HexDigitValue(text[i]) * 16 + HexDigitValue(text[i + 1])));
    return bytes;
  }
  const std::string line = text + ' ';
  auto six = [&](std::size_t at) {
    const char c = at < line.size() ? line[at] : ' ';
    return static_cast<std::uint32_t>((static_cast<unsigned char>(c) - 32) & 0x3F);
  };
  std::vector<std::uint8_t> decoded;
  std::size_t count = 0;
  for (std::size_t at = 0; decoded.empty() || decoded.size() < count + 1; at += 4) {
    const std::uint32_t group = (six(at) << 18) | (six(at + 1) << 12) | (six(at + 2) << 6) | six(at + 3);
    decoded.push_back(static_cast<std::uint8_t>(group >> 16));
    decoded.push_back(static_cast<std::uint8_t>(group >> 8));
    decoded.push_back(static_cast<std::uint8_t>(group));
    count = decoded[0];
  }
  bytes.assign(decoded.begin() + 1, decoded.begin() + 1 + static_cast<std::ptrdiff_t>(count));
  return bytes;
}

// Decodes a section's lines up to "***END" into a fresh output.
bool DecodeSection(std::istream& in, bool compressed, MemberOutput& output, const std::string& targetFolder,
                   const std::string& name) {
  if (!output.Create(targetFolder, name)) return false;
  std::string line;
  while (ReadTextLine(in, line)) {
    const std::string text = WithoutLineEnd(line);
    if (text.starts_with("***END")) return true;
    const std::vector<std::uint8_t> bytes = DecodeHexadecimalLine(text, compressed);
    if (!output.Write(bytes.data(), bytes.size())) return false;
  }
  return Fail(platform::ERROR_HANDLE_EOF);
}

bool ExtractHexadecimal(std::istream& in, MemberOutput& output, const std::string& targetFolder,
                        const std::string& name) {
  if (!output.Create(targetFolder, name)) return false;
  std::string line;
  bool compressed = false, first = true, haveData = false;
  while (ReadTextLine(in, line)) {
    const std::string text = WithoutLineEnd(line);
    if (first && text.starts_with("***COMPRESSED")) compressed = true;
    first = false;
    if (text.starts_with("***DATA")) {
      if (!DecodeSection(in, compressed, output, targetFolder, name)) return false;
      haveData = output.bytesWritten() > 0;
    } else if (text.starts_with("***RESOURCE") && !haveData) {
      if (!DecodeSection(in, compressed, output, targetFolder, name)) return false;
    } else if (text.starts_with(compressed ? "***CRC:" : "***CHECKSUM:")) {
      return true;
    }
  }
  return Fail(platform::ERROR_HANDLE_EOF);
}

}  // namespace

int CHQX::ListEntry(const std::string& archivePath, ArchiveEntry& entry) {
  OpenedBinHex opened;
  if (!OpenBinHex(archivePath, opened)) return 0;
  SetForeignEntryName(entry, opened.name);
  return 1;
}

int CHQX::ExtractEntry(const std::string& archivePath, const std::string& targetFolder,
                       std::string& extractedPath) {
  extractedPath.clear();
  OpenedBinHex opened;
  if (!OpenBinHex(archivePath, opened)) return 0;
  const std::optional<std::string> name = NormalizeMemberName(opened.name, false);
  if (!name) return Fail(platform::ERROR_INVALID_NAME);
  MemberOutput output;
  if (opened.form == BinHexForm::kBinHex4) {
    if (!output.Create(targetFolder, *name) || !ExtractBinHex4(opened, output)) return 0;
  } else if (!ExtractHexadecimal(opened.in, output, targetFolder, *name)) {
    return 0;
  }
  if (!output.Commit()) return 0;
  extractedPath = output.path();
  return 1;
}

}  // namespace harrowg9
