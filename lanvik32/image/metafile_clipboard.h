#pragma once
// Metafiles and foreign drawings put on the clipboard, opened for the block's OwnerWindow (or a
// given owner) and emptied first: an enhanced metafile as CF_ENHMETAFILE, a Windows metafile as
// a CF_METAFILEPICT block at the screen's size.
#include <string_view>

#include "platform/base/win_types.h"
#include "platform/draw/gdi_records.h"

namespace lanvik32 {

// The file by CurrentTypeCode (20-22): its metafile; a clipboard file's DIB as CF_DIB; its text
// (written to a temporary file, deleted afterwards) as CF_TEXT. 1 when something was put.
int CopyMetafileFileToClipboard(std::string_view path);

// The add-on filter's metafile of the file at the screen's size; 0 when the filter gives none
// or the clipboard cannot be opened.
int CopyForeignDrawingToClipboard(platform::HWND owner, std::string_view path);

// A recording (now the clipboard's, or deleted) as a CF_METAFILEPICT block at the screen's size;
// 0 when the block cannot be made or the clipboard cannot be opened.
int PutMetafilePictOnClipboard(platform::HWND owner, platform::HMETAFILE drawing);

}  // namespace lanvik32
