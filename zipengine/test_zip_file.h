#pragma once
// The structural test of an archive, as callers ask it before they open one.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/base/win_types.h"

namespace zipengine {

// 1 when dunzip's test of the archive succeeds, else 0 (a missing file, a file that is no
// ZIP archive, a damaged one). A window given is painted first, so a covered window is drawn
// before the engine works.
int TestZipFile(std::string_view archivePath, platform::HWND window = 0);

// The same test of a one-volume archive already read into memory, for callers that read the
// whole file anyway: the file is opened once.
bool TestZipBytes(std::span<const std::uint8_t> bytes);

}  // namespace zipengine
