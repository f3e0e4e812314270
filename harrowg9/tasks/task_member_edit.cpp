/*
 * Edits the raw bytes of a loaded task member, using its parsed form for the layout and the texts.
 * A caller loads a member with ReadCurrentTaskMember, patches words or swaps the remote block,
 * then stores member.bytes itself, since nothing here writes the file. Edits reach the bytes only,
 * so member.parsed still shows the values as they were read.
 */
#include "harrowg9/tasks/task_member_edit.h"

#include <cstring>

#include "records/little_endian.h"

namespace harrowg9 {

namespace off = task_record_offsets;

std::optional<LoadedTaskMember> ReadCurrentTaskMember(const std::string& scriptPath) {
  std::optional<LoadedTaskMember> loaded = ReadTaskMember(scriptPath, false);
  if (!loaded) return std::nullopt;
  const TaskRecordLayout layout = loaded->parsed.layout;
  if (layout != TaskRecordLayout::AB60 && layout != TaskRecordLayout::AB61) return std::nullopt;
  return loaded;
}

void PatchBytes(LoadedTaskMember& member, std::size_t offset, std::span<const std::uint8_t> bytes) {
  // A patch that would pass the end of the fixed part is dropped whole, not cut short, so it
  // cannot run into the texts stored behind it.
  if (offset + bytes.size() > TaskRecordFixedSize(member.parsed.layout)) return;
  std::memcpy(member.bytes.data() + offset, bytes.data(), bytes.size());
}

void PatchWord(LoadedTaskMember& member, std::size_t offset, std::uint32_t value) {
  std::uint8_t bytes[4];
  PutLittleEndian(bytes, value);
  PatchBytes(member, offset, bytes);
}

void PatchHalfWord(LoadedTaskMember& member, std::size_t offset, std::uint16_t value) {
  std::uint8_t bytes[2];
  PutLittleEndian(bytes, value);
  PatchBytes(member, offset, bytes);
}

void ReplaceRemoteBlock(LoadedTaskMember& member, std::uint32_t remoteKind, std::span<const std::uint8_t> block) {
  const TaskMember& parsed = member.parsed;
  for (const std::size_t cleared : {off::kOldListFlag, off::kOldListCount, off::kOldSkip, off::kOldSkip2})
    PatchWord(member, cleared, 0);
  // Stored lengths count the closing zero: a code of 5 characters gives 6, an empty but present
  // one 1, an absent one 0.
  PatchWord(member, off::kCodeLength, parsed.code ? static_cast<std::uint32_t>(parsed.code->size() + 1) : 0);
  PatchWord(member, off::kCommentLength, parsed.comment ? static_cast<std::uint32_t>(parsed.comment->size() + 1) : 0);
  PatchWord(member, off::kRemoteKind, remoteKind);
  PatchWord(member, off::kRemoteBlockSize, static_cast<std::uint32_t>(block.size()));
  // Copied only after the words above are patched, so the rebuilt member carries the new lengths
  // and kind.
  std::vector<std::uint8_t> bytes(member.bytes.begin(),
                                  member.bytes.begin() + static_cast<std::ptrdiff_t>(TaskRecordFixedSize(parsed.layout)));
  auto appendText = [&bytes](const std::optional<std::string>& text) {
    if (!text) return;
    bytes.insert(bytes.end(), text->begin(), text->end());
    bytes.push_back(0);
  };
  appendText(parsed.code);
  appendText(parsed.comment);
  bytes.insert(bytes.end(), block.begin(), block.end());
  // The plain string converts to a present optional, so even an empty source list gets its closing
  // zero.
  appendText(parsed.sources);
  member.bytes = std::move(bytes);
}

}  // namespace harrowg9
