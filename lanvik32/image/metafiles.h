#pragma once
// Windows metafiles (also behind a placeable header), enhanced metafiles and clipboard files,
// chosen by the settings block's CurrentTypeCode (20 clipboard file, 21 WMF, 22 EMF): loaded
// into the library's one metafile state, played into MetafileBounds (the picture fills it; its
// aspect is not kept), recorded, rendered into the work bitmap, offered to the clipboard and
// converted between the stored kinds. An enhanced metafile here is a recording whose first
// records set its frame as the window; a viewport set before playing places it.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/base/global_memory.h"
#include "platform/draw/gdi_records.h"

namespace lanvik32 {

inline constexpr std::uint16_t kClipboardFileType = 20;
inline constexpr std::uint16_t kWmfType = 21;
inline constexpr std::uint16_t kEmfType = 22;

// Play modes.
inline constexpr int kPlayOnScreen = 0;
inline constexpr int kPlayOnPrinter = 1;

struct MetafileState {
  int loaded = 0;
  int enhanced = 0;
  int fromContainer = 0;  // from a placeable or clipboard file: the container gives the mapping
  int placeable = 0;
  platform::HMETAFILE hMetafile = nullptr;
  platform::HMETAFILE hEnhMetafile = nullptr;
  platform::HGLOBAL hPictureHeader = nullptr;
  // The clipboard file's picture header: mapping mode, x extent, y extent, metafile handle.
  std::array<std::uint8_t, 8> pictureHeader16{};
  std::array<std::uint8_t, 16> pictureHeader32{};
  std::vector<std::uint8_t> bits;  // the records as stored
  std::array<std::uint8_t, 18> metaHeader{};
  std::array<std::uint8_t, 22> placeableHeader{};
  std::array<std::uint8_t, 108> enhHeader{};
  std::vector<platform::PALETTEENTRY> enhPalette;
  bool textWritten = false;  // a clipboard file's text went to OutputFilePath's file
};

// The library's one state, between a load and its release.
MetafileState& LoadedMetafile();

// Clears `enhanced` and `loaded` and loads by CurrentTypeCode: 1 when the file was read (then
// `loaded` says whether a metafile is ready), 0 for a file that cannot be read, another type, and
// a clipboard file whose text (in OutputFilePath's file) or picture (WorkDib) was taken instead.
int LoadMetafile(std::string_view path);
// Mode 0 screen, 1 printer; 0 when nothing is loaded.
int PlayLoadedMetafile(platform::HDC hdc, int mode);
// A metafile played into `bounds` with a picture header's mapping: the mode, and for the
// isotropic and anisotropic modes the extents (a zero extent keeps the metafile's own window)
// stretched over the rectangle; clipped to it. The DC's mapping and clip are put back.
int PlayMetafilePicture(platform::HDC hdc, platform::HMETAFILE metafile, int mapMode, int extentX, int extentY,
                        const platform::RECT& bounds);
// Deletes the handles, frees the records and the picture header.
void ReleaseMetafile();

// Plays the file into the window over the preview area; the load's result.
int PlayMeta(platform::HWND window, std::string_view path);
// The file played over white into a screen-compatible bitmap of the preview area's size, left in
// WorkBitmap (a clipboard file's picture goes to WorkDib); the load's result.
int RenderMetafileToBitmap(std::string_view path);

// A copy of the loaded metafile as a new recording of the same kind; null when nothing is loaded.
platform::HMETAFILE RecordLoadedMetafile();
// A shareable CF_METAFILEPICT block: MM_ANISOTROPIC, MetafileBounds' right and bottom in
// 0.01 mm, the recorded metafile (mapping mode, x and y extent, handle: 4 longs). Null after 483.
platform::HGLOBAL MakeMetafilePict();
// The same block for a given metafile (now the block's) and device rectangle.
platform::HGLOBAL MetafilePictOf(platform::HMETAFILE metafile, const platform::RECT& bounds);
// The recording a MakeMetafilePict block names; null for a block that is not one.
platform::HMETAFILE MetafilePictHandle(platform::HGLOBAL picture);
// The file's metafile for the clipboard, at the screen's size: an enhanced one itself
// (*format = CF_ENHMETAFILE) or a picture block of a Windows one (CF_METAFILEPICT); null when
// nothing loads.
void* GetMetafileForClipboard(std::string_view path, platform::UINT* format);
// The file recorded at the screen's size; null when nothing loads.
platform::HMETAFILE LoadMetafileAsHandle(std::string_view path);

// Screen pixels to MM_HIMETRIC, y negated.
platform::RECT DeviceRectToHimetric(const platform::RECT& rect);

// The EMF's palette into PaletteEntries and a new DisplayPalette when it fits PaletteColorCount.
void LoadEmfPalette();

// Writers: 1 written; 0 after messages 500 / 502 for the conversions. The target is replaced
// only when the whole file was written.
int ConvertWmfToEmfFile(platform::HMETAFILE metafile, std::string_view path);
int ConvertEmfToWmfFile(platform::HDC reference, platform::HMETAFILE enhanced, std::string_view path);
// The records as a plain Windows metafile; 1 or 0.
int WriteWindowsMetafile(std::string_view path, platform::HMETAFILE metafile);
// A placeable header with the picture's own box, then the records; 1 or 0.
int WritePlaceableMetafile(std::string_view path, platform::HMETAFILE metafile);
// The source's bytes, behind a placeable header with the box its records draw in for the first;
// 0 only when the source cannot be read.
int CopyWithPlaceableHeader(std::string_view source, std::string_view target);
int CopyMetafileFile(std::string_view source, std::string_view target);

// The metafile the add-on filter of CurrentTypeCode makes of the file; null when there is none.
platform::HMETAFILE GetWmfFromFilter(std::string_view path);

}  // namespace lanvik32
