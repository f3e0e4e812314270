#pragma once
// The outside viewer and filter modules of the profile section "AddOns", as the main program
// and the viewer library use them: the module of the first add-on entry (settings block's
// AddOnFilterTable) whose type code equals the file's is loaded by the path the user gave,
// its entry point looked up by name for one call, and freed again. Only a viewer module stays
// loaded while its preview shows (harrowg9/preview/add_on_viewer.h). A module that exports a
// needed name with another signature cannot be told apart.
#include <optional>
#include <string_view>
#include <vector>

#include "platform/base/global_memory.h"
#include "platform/base/module_instance.h"
#include "platform/base/win_types.h"
#include "platform/draw/gdi_types.h"
#include "records/add_on_viewer_entry.h"
#include "records/viewer_settings_block.h"

// The entry points a module exports, by these C names.
extern "C" {
// A viewer window, child of `parent`, over the preview area; 0 on failure.
using ViewMgrCreateProc = platform::HWND (*)(platform::HWND parent, int left, int top, int width, int height, int one,
                                             platform::DWORD style);
// Nonzero when the file is shown.
using ViewFileProc = platform::BOOL (*)(platform::HWND viewer, const char* path);
using ViewMgrDestroyProc = void (*)(platform::HWND viewer);
// A new packed DIB the caller frees; 0 on failure.
using GetImageDIBProc = platform::HGLOBAL (*)(const char* path);
// Writes the text to a file it names in `target` (kViewerPathSize bytes); nonzero when done.
using GetTextFileProc = platform::BOOL (*)(const char* source, char* target);
// A metafile the caller deletes, valid after the module is freed; 0 on failure.
using GetWMFProc = platform::HMETAFILE (*)(const char* path);
using GetImageInfoProc = platform::BOOL (*)(const char* path, ViewerImageInfo* info);
// Writes the picture (not freed) to the path; nonzero when written.
using SaveImageDIBProc = platform::BOOL (*)(const char* path, platform::HGLOBAL dib);
}

// The style a viewer window is created with: a child window.
inline constexpr platform::DWORD kAddOnViewerStyle = 0x40000000;
// "Decoding filter is not available!"
inline constexpr platform::UINT kAddOnUnavailableText = 464;

// The settings block's add-on array, in its order.
std::vector<AddOnViewerEntry> AddOnViewerEntries();
// The first entry of the array with this type code.
std::optional<AddOnViewerEntry> FindAddOnViewerEntry(platform::WORD typeCode);

// The entry's module, loaded; null when there is no entry or the module does not load.
platform::HMODULE LoadAddOnModule(platform::WORD typeCode);

// The filters: each loads the module of the code, calls its entry point once and frees it.
// 0 (null) when the entry, the module or the entry point is missing, or the call fails.
platform::HGLOBAL AddOnGetImageDIB(platform::WORD typeCode, std::string_view path);
int AddOnGetTextFile(platform::WORD typeCode, std::string_view source, char* target);
platform::HMETAFILE AddOnGetWMF(platform::WORD typeCode, std::string_view path);
int AddOnGetImageInfo(platform::WORD typeCode, std::string_view path, ViewerImageInfo* info);
int AddOnSaveImageDIB(platform::WORD typeCode, std::string_view path, platform::HGLOBAL dib);
