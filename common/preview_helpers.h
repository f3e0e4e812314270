#pragma once
// The chores the viewer library asks of the main program: its palette and text buffers, the
// print set-up and the list of the printer's fixed-pitch fonts, kept in the settings block the
// two share (preview_host.h). Without the block the set-up and the font list answer 0.
#include <cstddef>

#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"
#include "platform/draw/gdi_types.h"

inline constexpr std::size_t kPrinterFontNameSize = 32;
inline constexpr std::size_t kMaxPrinterFonts = 64;
inline constexpr std::size_t kDefaultPaletteColors = 256;

// A zero-filled, locked block of PaletteColorCount x 4 + 8 bytes (256 colours before the block
// exists); null (after telling the user) when memory runs out.
void* AllocPaletteBuffer();
// Replaces the process's preview text buffer with a locked, empty one of the size; 1 done,
// 0 (after telling the user) when memory runs out.
int AllocPreviewTextBuffer(std::size_t size);
// The current preview text buffer; null before the first allocation.
char* PreviewTextBuffer();
// Unlocks and frees the block behind a locked pointer.
void FreeGlobalPointer(void* pointer);
void UnlockAndFreeGlobal(platform::HGLOBAL handle);

// The print set-up on the block's printer; on OK its device mode and names and the orientation
// are taken. 1 OK.
int ShowPrintSetupDialog(platform::HWND owner);
// Lists up to 64 fixed-pitch font families of the default printer in the host's printer font
// list; 1 when at least one was listed (the list is freed again when none was), 0 without a
// printer.
int EnumPrinterFonts();
// A context on the printer the system profile's [windows] "device" entry names ("name,driver,
// port"), or the spooler's default printer when the entry is empty; null when there is none.
platform::HDC CreateDefaultPrinterDC();
