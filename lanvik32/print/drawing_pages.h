#pragma once
// Drawings printed over the page: the page rectangle (the printable area, or within the block's
// margins when PrintImageOption asks for them) and one document of one page a copy under
// "PRINTING".
#include <functional>
#include <string_view>

#include "platform/draw/gdi_records.h"

namespace lanvik32 {

platform::RECT DrawingPageRect(platform::HDC printer);

// PrintCopies documents of one page each, drawn by `play` over the page rectangle; deletes the
// printer context. 0 printed; 1 when a document or page could not start or end, or the user
// cancelled (the document is aborted).
int PrintDrawingPages(platform::HDC printer, std::string_view path, const std::function<void(const platform::RECT&)>& play);

}  // namespace lanvik32
