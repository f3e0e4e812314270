#pragma once
// The structural test of an archive, as callers ask it before they open one.
#include <string_view>

namespace zipengine {

// 1 when dunzip's test of the archive succeeds, else 0 (a missing file, a file that is no
// ZIP archive, a damaged one).
int TestZipFile(std::string_view archivePath);

}  // namespace zipengine
