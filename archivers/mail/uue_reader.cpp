#include "archivers/mail/uue_reader.h"

#include <cctype>
#include <cstdio>
#include <optional>

#include "archivers/mail/uue_line.h"
#include "archivers/shared/archive_cursor.h"
#include "archivers/shared/foreign_archive_file.h"
#include "archivers/shared/foreign_entry.h"
#include "archivers/shared/member_name.h"
#include "archivers/shared/member_output.h"
#include "platform/base/last_error.h"

namespace harrowg9 {
namespace {

// Lines are read in pieces of at most 79 characters (line end included), each piece tested
// as a line of its own.
constexpr std::size_t kLinePieceSize = 79;
constexpr std::string_view kCursorFormat = "uue";

bool ReadLinePiece(std::istream& in, std::string& line) {
  line.clear();
  for (int c; line.size() < kLinePieceSize && (c = in.get()) != EOF;) {
    line += static_cast<char>(c);
    if (c == '\n') break;
  }
  return !line.empty();
}

bool IsBeginLine(std::string_view line) { return line.starts_with("begin "); }
bool IsEndLine(std::string_view line) { return line.starts_with("end"); }

// The name of "begin <octal mode> <name>"; empty when the line does not have that form.
std::string BeginLineName(std::string_view line) {
  unsigned mode = 0;
  char name[kLinePieceSize + 1] = {};
  const std::string text(WithoutLineEnd(line));
  if (std::sscanf(text.c_str(), "begin %o %79s", &mode, name) != 2) return {};
  return name;
}

// Walks the blocks, calling `closed`(block number, name) for each complete one; returns the
// number of complete blocks.
template <typename OnBlock>
int WalkBlocks(std::istream& in, OnBlock closed) {
  std::string line, name;
  bool inBlock = false;
  int blocks = 0;
  while (ReadLinePiece(in, line)) {
    if (!inBlock && IsBeginLine(line)) {
      inBlock = true;
      name = BeginLineName(line);
    } else if (inBlock && IsEndLine(line)) {
      inBlock = false;
      closed(blocks++, name);
    }
  }
  return blocks;
}

}  // namespace

bool IsUueFileName(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string_view tail = name.substr(name.size() - 4);
  return tail[0] == '.' && std::tolower(static_cast<unsigned char>(tail[1])) == 'u' &&
         std::tolower(static_cast<unsigned char>(tail[2])) == 'u' &&
         std::tolower(static_cast<unsigned char>(tail[3])) == 'e';
}

int CountUueEntries(const std::string& archivePath) {
  std::optional<std::ifstream> archive = OpenForeignArchive(archivePath);
  if (!archive) return 0;
  return WalkBlocks(*archive, [](int, const std::string&) {});
}

int ListUueEntries(const std::string& archivePath, std::span<ArchiveEntry> entries) {
  std::optional<std::ifstream> archive = OpenForeignArchive(archivePath);
  if (!archive) return 0;
  int listed = 0;
  WalkBlocks(*archive, [&](int block, const std::string& name) {
    if (static_cast<std::size_t>(block) >= entries.size()) return;
    BeginForeignEntry(entries[static_cast<std::size_t>(block)]);
    SetForeignEntryName(entries[static_cast<std::size_t>(block)], name);
    ++listed;
  });
  return listed;
}

int ExtractUueEntry(const std::string& archivePath, const std::string& targetFolder, int position,
                    std::string& extractedPath) {
  extractedPath.clear();
  std::optional<std::ifstream> archive = OpenForeignArchive(archivePath);
  if (!archive) return 0;
  // Going on from the "begin" line reached last keeps extraction in order linear.
  int block = -1;
  bool inBlock = false;
  if (const std::optional<ArchiveCursor> cursor = FindArchiveCursor(kCursorFormat, archivePath);
      cursor && cursor->position < position) {
    archive->seekg(static_cast<std::streamoff>(cursor->nextOffset));
    block = cursor->position;
    inBlock = true;
  }
  std::string line;
  while (block < position) {
    if (position < 0 || !ReadLinePiece(*archive, line)) {
      platform::SetLastError(platform::ERROR_NOT_FOUND);
      return 0;
    }
    if (!inBlock && IsBeginLine(line)) {
      inBlock = true;
      ++block;
    } else if (inBlock && IsEndLine(line)) {
      inBlock = false;
    }
  }
  if (const std::streamoff afterBegin = archive->tellg(); afterBegin >= 0)
    KeepArchiveCursor(kCursorFormat, archivePath, ArchiveCursor{position, static_cast<std::uint64_t>(afterBegin)});
  const std::optional<std::string> name = NormalizeMemberName(BeginLineName(line), false);
  if (!name) {
    platform::SetLastError(platform::ERROR_INVALID_NAME);
    return 0;
  }
  MemberOutput output;
  if (!output.Create(targetFolder, *name)) return 0;
  // The data end at a line that announces no bytes, an empty line or the "end" line; a block
  // cut off before any of them is refused rather than written short.
  for (;;) {
    if (!ReadLinePiece(*archive, line)) {
      platform::SetLastError(platform::ERROR_HANDLE_EOF);
      return 0;
    }
    const std::string_view data = WithoutLineEnd(line);
    if (data.empty() || UueLineByteCount(data) == 0 || IsEndLine(data)) break;
    const std::vector<std::uint8_t> bytes = DecodeUueLine(data);
    if (!output.Write(bytes.data(), bytes.size())) return 0;
  }
  if (!output.Commit()) return 0;
  extractedPath = output.path();
  return 1;
}

}  // namespace harrowg9
