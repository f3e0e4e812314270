#pragma once
// The spreadsheet families' services as the library's printing, clipboard, conversion and find
// functions reach them by type code (400-499). The families live above these functions, so each
// registers its entries when the library starts; a code without a family has none.
#include <cstdint>

#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"

namespace lanvik32 {

struct SheetServices {
  int (*print)(platform::HWND owner, const char* path) = nullptr;                // 0 printed, 1 not
  platform::HGLOBAL (*fileText)(const char* path) = nullptr;                     // every sheet
  platform::HGLOBAL (*selectionText)(platform::HWND window, const char* path) = nullptr;
  platform::HGLOBAL (*searchText)(platform::HWND window, const char* path) = nullptr;  // current sheet
  int (*writeText)(const char* path, const char* target) = nullptr;              // 1 written
};

void RegisterSheetServices(std::uint16_t typeCode, const SheetServices& services);
// Null for a code no family registered.
const SheetServices* FindSheetServices(std::uint16_t typeCode);

// Puts a NUL-terminated text handle on the clipboard as CF_TEXT (it then belongs to the
// clipboard); frees it when the clipboard cannot be opened. 1 when put.
int PutSheetTextOnClipboard(platform::HGLOBAL text);

}  // namespace lanvik32
