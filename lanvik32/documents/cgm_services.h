#pragma once
// The metafile interpreter's entries for the library's loading, conversion and clipboard paths.

namespace lanvik32 {

void RegisterCgmDrawingServices();

}  // namespace lanvik32
