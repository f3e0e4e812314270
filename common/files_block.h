#pragma once
// Files blocks: the file lists kept in memory blocks inside catalogs and other records, and in
// list files on disk. Two forms exist:
//   list form: entries "key|value" each ended by a NUL, the list ended by an empty entry;
//   INI text form: "[Files]" CR LF, then lines "key=value" each ended by CR LF.
// An entry counts when it is non-empty and holds its separator; the key is the text before the
// first separator, the value the text after it. A last entry or line cut off by the end of the
// block is read like the others.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"

using FilesBlockEntries = std::vector<std::pair<std::string, std::string>>;

// The 7 bytes that begin the INI text form.
inline constexpr std::string_view kFilesSectionHeader = "[Files]";

bool IsIniTextFilesBlock(std::string_view bytes);
// The entries of a block of either form, in block order.
FilesBlockEntries ParseFilesBlock(std::string_view bytes);

// Free functions on a moveable memory block and its length in bytes.

// Appends every key; 0 when the length is 0, else 1.
int ListFilesBlockKeys(platform::HGLOBAL block, platform::DWORD length,
                       std::vector<std::string>& keys);
// Key to value, or value to key when `byValue`; a later equal key replaces an earlier one. Null
// when the length is 0.
std::unique_ptr<std::map<std::string, std::string>> LoadFilesBlockMap(platform::HGLOBAL block,
                                                                      platform::DWORD length,
                                                                      bool byValue);
// The value of the first entry whose key matches without regard to case; "" when none does.
std::string FindFilesBlockValue(platform::HGLOBAL block, platform::DWORD length,
                                std::string_view key);
// Every key in double quotes followed by one blank, in block order, as the zip engine's item
// lists take them.
std::string JoinFilesBlockKeys(platform::HGLOBAL block, platform::DWORD length);
