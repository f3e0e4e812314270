#pragma once
// The printed page header of the sheet families: "Date: " and today's short date left, "File
// name: " and OutputFilePath's name centred, "Page: n" right, a rule below, half an inch from the
// top of the printable area.
#include "platform/draw/gdi_types.h"

namespace lanvik32 {

void DrawSheetPageHeader(platform::HDC dc, int page);

}  // namespace lanvik32
