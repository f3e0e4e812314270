#pragma once
// Putting a file's picture or text on the clipboard, opened for the block's OwnerWindow and
// emptied first. What is put belongs to the clipboard; the work slot that held it is cleared.
#include <string_view>

namespace lanvik32 {

// The work picture as CF_DIB with its palette as CF_PALETTE (its own colour table, else the
// median cut of its colours), or the work bitmap as CF_BITMAP. 1 when something was put; 0 when
// neither slot holds a picture or the clipboard cannot be opened.
int CopyWorkImageToClipboard();

// The file as CF_TEXT: zero bytes become blanks and its last byte the terminating zero; its
// size is kept in LoadedFileSize. 0 for a file that cannot be read, and (after 483) for an
// empty one.
int CopyTextFileToClipboard(std::string_view path);

// The file by CurrentTypeCode: metafiles and clipboard files (20-22) as metafiles, add-on
// drawings (80-99) through their filter, CGM and WPG drawings (23, 24) as their recording, a picture the library loads as a picture, anything
// else as text. The work slots are emptied afterwards.
int MyClipFile(std::string_view path);

}  // namespace lanvik32
