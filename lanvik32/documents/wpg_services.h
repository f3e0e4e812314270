#pragma once
// The WordPerfect graphics interpreter's entries for the library's loading, conversion and
// clipboard paths.

namespace lanvik32 {

void RegisterWpgDrawingServices();

}  // namespace lanvik32
