#pragma once
// Changes to a stored task member that keep its layout: words of the fixed part patched in
// place, the variable part rebuilt around a new remote-site block.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "harrowg9/tasks/task_script_reader.h"

namespace harrowg9 {

// The member of a task script in one of the two current layouts; none (not reported) otherwise.
std::optional<LoadedTaskMember> ReadCurrentTaskMember(const std::string& scriptPath);

// Writes a word of the fixed part; offsets the member's layout does not have are left alone.
void PatchWord(LoadedTaskMember& member, std::size_t offset, std::uint32_t value);
void PatchHalfWord(LoadedTaskMember& member, std::size_t offset, std::uint16_t value);
void PatchBytes(LoadedTaskMember& member, std::size_t offset, std::span<const std::uint8_t> bytes);

// Puts the block and its kind in place of the old ones, keeping code, comment and sources (old
// list and skip areas are dropped).
void ReplaceRemoteBlock(LoadedTaskMember& member, std::uint32_t remoteKind, std::span<const std::uint8_t> block);

}  // namespace harrowg9
