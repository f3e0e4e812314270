#pragma once
// Logical fonts and the installed font families. Face names are those the system's documents
// use ("Arial", "Courier New", "MS Sans Serif"); fontconfig maps them to installed families.
#include "platform/draw/gdi_records.h"

namespace platform {

HFONT CreateFontIndirect(const LOGFONT* font);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, const char* face);

// Makes a font file (Windows or POSIX path) usable until it is removed; returns the number of
// fonts added (0 when the file holds none).
int AddFontResource(const char* fileName);
BOOL RemoveFontResource(const char* fileName);

using FONTENUMPROC = int (*)(const LOGFONT* font, const TEXTMETRIC* metrics, DWORD fontType, LPARAM data);
// Without a family: one call per installed family; with one: one call per style of it. Stops
// when the callback answers 0 and returns its last answer.
int EnumFontFamilies(HDC hdc, const char* family, FONTENUMPROC callback, LPARAM data);

}  // namespace platform
