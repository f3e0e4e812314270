#pragma once
// The header band printed at the top of a page when PrintHeader is set: "Date: " and today's
// date (the user's short date format without overrides) at the left, "File name: " and the name
// part of OutputFilePath in the middle, "Page: %d" at the right, and a black rule under it. The
// band is a quarter of an inch high and ends half an inch below the top of the printable area;
// it runs from half an inch inside the left edge to half an inch inside the right edge.
#include "platform/draw/gdi_types.h"

namespace lanvik32 {

// In the context's device pixels (MM_TEXT), with its selected font; the text colour is black
// while drawing and restored afterwards.
void DrawSheetPageHeader(platform::HDC printer, int pageNumber);

// The band's bottom edge in device pixels: a picture or text that starts at the top of the
// page starts below it.
int SheetPageHeaderBottom(platform::HDC printer);

}  // namespace lanvik32
