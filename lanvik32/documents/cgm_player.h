#pragma once
// Computer Graphics Metafiles in the binary encoding: one interpreter draws the elements a
// previewer needs (descriptors, colours, the basic primitives, text, Bezier curves) into any
// device context, and the entry points put it into the preview window, a screen bitmap, a
// recording for the clipboard or a stored metafile. The interpreter works on the settings
// block's shared palette (PaletteEntries, DisplayPalette) and preview area.
#include <string_view>

#include "platform/base/win_types.h"
#include "platform/draw/gdi_types.h"

namespace lanvik32 {

// 1 when the file was interpreted up to END METAFILE; 0 for a file that cannot be read, does not
// begin with BEGIN METAFILE, holds an element it cannot take, or ends before END METAFILE (what
// was drawn stays drawn). Into a metafile the picture keeps its own units: no viewport is set.
int RenderCGM(platform::HDC dc, std::string_view path, bool intoMetafile);

// Shrinks the block's preview area to the aspect of a window extent, centred in the area.
void FitPreviewAreaToAspect(int extentX, int extentY);

// The file drawn into the preview window within its preview area; RenderCGM's result.
int PreviewCGMFile(platform::HWND window, std::string_view path);

// A screen-compatible bitmap of the preview area's size, white, with the picture; null unless
// the interpreter reached END METAFILE.
platform::HBITMAP RenderCGMToBitmap(std::string_view path);

// The picture recorded at the screen's size; the recording also when interpretation stopped early.
platform::HMETAFILE RenderCGMToMetafile(std::string_view path);

// The recording written as a Windows metafile at `target` (replaced only once it is complete);
// RenderCGM's result, 0 also when the file could not be written.
int WriteCGMMetafile(std::string_view path, std::string_view target);

// The recording on the clipboard as CF_METAFILEPICT at the screen's size, whatever the
// interpreter's result, which is returned.
int CopyCGMToClipboard(platform::HWND owner, std::string_view path);

}  // namespace lanvik32
