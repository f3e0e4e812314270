/*
 * Reads key and value pairs out of memory blocks in either of two text forms, chosen by the bytes
 * they begin with. The block functions copy the bytes while the block is locked, parse that copy
 * and work on the entries, so no result points into the block. Each call parses the whole block
 * again, which makes LoadFilesBlockMap the better choice for many lookups.
 */
#include "common/files_block.h"

#include <algorithm>

#include "platform/registry/name_case.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

void AddEntry(FilesBlockEntries& entries, std::string_view entry, char separator) {
  // Only the first separator splits: with '=', "a=b=c" gives key "a" and value "b=c".
  const auto at = entry.find(separator);
  if (entry.empty() || at == std::string_view::npos) return;
  entries.emplace_back(std::string(entry.substr(0, at)), std::string(entry.substr(at + 1)));
}

FilesBlockEntries ParseListForm(std::string_view bytes) {
  FilesBlockEntries entries;
  std::size_t start = 0;
  while (start < bytes.size()) {
    // Without a closing NUL find returns npos, which min turns into the end of the block.
    const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
    if (end == start) break;  // the empty entry that ends the list
    AddEntry(entries, bytes.substr(start, end - start), '|');
    start = end + 1;
  }
  return entries;
}

FilesBlockEntries ParseIniTextForm(std::string_view bytes) {
  FilesBlockEntries entries;
  // Skips the header and its line end, 9 bytes in all; a block that is no longer than that yields
  // no entries.
  std::size_t start = kFilesSectionHeader.size() + kLineEnd.size();
  while (start < bytes.size()) {
    const std::size_t end = std::min(bytes.find(kLineEnd, start), bytes.size());
    // An empty line is dropped by AddEntry and reading goes on, whereas in the list form an empty
    // entry ends the list.
    AddEntry(entries, bytes.substr(start, end - start), '=');
    start = end + kLineEnd.size();
  }
  return entries;
}

// A copy of the block's bytes, no more than the block holds, taken while it is locked.
std::string BlockBytes(platform::HGLOBAL block, platform::DWORD length) {
  if (!block || length == 0) return {};
  const void* memory = platform::GlobalLock(block);
  if (!memory) return {};
  // The smaller size wins, so a length larger than the block does not cause a read past its end.
  const std::size_t size = std::min<std::size_t>(length, platform::GlobalSize(block));
  std::string bytes(static_cast<const char*>(memory), size);
  platform::GlobalUnlock(block);
  return bytes;
}

FilesBlockEntries BlockEntries(platform::HGLOBAL block, platform::DWORD length) {
  return ParseFilesBlock(BlockBytes(block, length));
}

}  // namespace

bool IsIniTextFilesBlock(std::string_view bytes) {
  return bytes.substr(0, kFilesSectionHeader.size()) == kFilesSectionHeader;
}

FilesBlockEntries ParseFilesBlock(std::string_view bytes) {
  return IsIniTextFilesBlock(bytes) ? ParseIniTextForm(bytes) : ParseListForm(bytes);
}

int ListFilesBlockKeys(platform::HGLOBAL block, platform::DWORD length,
                       std::vector<std::string>& keys) {
  if (length == 0) return 0;
  for (auto& entry : BlockEntries(block, length)) keys.push_back(std::move(entry.first));
  // A nonzero length gives 1 even if no entry was found.
  return 1;
}

std::unique_ptr<std::map<std::string, std::string>> LoadFilesBlockMap(platform::HGLOBAL block,
                                                                      platform::DWORD length,
                                                                      bool byValue) {
  if (length == 0) return nullptr;
  auto map = std::make_unique<std::map<std::string, std::string>>();
  for (auto& [key, value] : BlockEntries(block, length)) {
    if (byValue) {
      (*map)[value] = std::move(key);
    } else {
      (*map)[key] = std::move(value);
    }
  }
  return map;
}

std::string FindFilesBlockValue(platform::HGLOBAL block, platform::DWORD length,
                                std::string_view key) {
  // The entries live until the loop ends, so the value can be moved out of them.
  for (auto& entry : BlockEntries(block, length))
    if (platform::registry_detail::NamesEqual(entry.first, key)) return std::move(entry.second);
  return {};
}

std::string JoinFilesBlockKeys(platform::HGLOBAL block, platform::DWORD length) {
  std::string joined;
  for (const auto& entry : BlockEntries(block, length)) joined += '"' + entry.first + "\" ";
  return joined;
}
