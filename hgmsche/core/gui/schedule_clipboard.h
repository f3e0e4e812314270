#pragma once
// Scripts and tasks on the clipboard, each under its own named format, in their binary form.
// Main thread.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hgmsche {

inline constexpr const char* kTaskClipboardFormat = "HGMScheduler7";
inline constexpr const char* kScriptClipboardFormat = "SchedulerScript";

// Replaces what the clipboard holds; false when it cannot be opened, or while another question to
// the clipboard waits.
bool PutClipboardBytes(const std::string& format, const std::vector<std::uint8_t>& bytes);
bool ClipboardHolds(const std::string& format);
// Nothing when the clipboard holds no data of the format.
std::optional<std::vector<std::uint8_t>> GetClipboardBytes(const std::string& format);

}  // namespace hgmsche
