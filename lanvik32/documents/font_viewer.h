#pragma once
// Font files previewed by drawing their name and three sample lines in the font into the
// preview window. The file joins the font table only while it is drawn.
#include <string>
#include <string_view>

#include "platform/base/win_types.h"
#include "platform/draw/gdi_records.h"

extern "C" {

// 1 when the samples were drawn, else 0. The window's ZoomStep is added to the font's height;
// SheetFirstColumn and SheetFirstRow give the scroll origin and return the samples' width and
// bottom.
int DisplayFont(platform::HWND window, const char* path);

}

namespace lanvik32 {

// The full font name (name identifier 4) of a TrueType file: 1 with `name`, else 0.
int ReadTrueTypeFullName(std::string_view path, std::string& name);

// A font enumeration callback: copies the first description into the LOGFONT `data` points to,
// and stops.
int KeepFirstEnumeratedFont(const platform::LOGFONT* font, const platform::TEXTMETRIC* metrics,
                            platform::DWORD fontType, platform::LPARAM data);

}  // namespace lanvik32
