#pragma once
// The container of task scripts, job files and exported tasks: a ZIP archive holding the one
// member "myabs.tmp", encrypted (AES-256) under the fixed password below. Readers also take a
// file that is no ZIP archive as the bare member.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct ZipCallbackContext;

namespace harrowg9 {

inline constexpr char kTaskMemberName[] = "myabs.tmp";
// The same for every file of this container; docs/task-files.md names it for users of 7z.
inline constexpr char kTaskContainerPassword[] = "h9G4tk2Wz";

// The member of the file at the Windows-form path. False when the file cannot be read or
// extracted. The engine's questions go to OnEngineMessage with `context` when one is given.
bool ReadTaskContainer(const std::string& path, std::vector<std::uint8_t>& member,
                       ZipCallbackContext* context = nullptr);

// Makes the container of `member` and puts it in place of the file at the path. Until the new
// file is complete the old one stays; false when it could not be written.
bool WriteTaskContainer(const std::string& path, std::span<const std::uint8_t> member);

}  // namespace harrowg9
