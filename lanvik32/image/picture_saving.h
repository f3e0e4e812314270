#pragma once
// Saving a picture in one of the formats the library writes, chosen by the settings block's
// SaveTargetId, and converting picture files (and programs' icons) to files of another kind,
// asking before an existing file is replaced. Every writer builds the whole file and replaces
// the target only once it is complete, so a failure leaves the old file as it was.
#include <string>
#include <string_view>

#include "lanvik32/image/packed_dib.h"

namespace lanvik32 {

// Results of the conversions.
inline constexpr int kConvertDone = 1;
inline constexpr int kConvertFailed = 0;
inline constexpr int kConvertCancelled = -1;
inline constexpr int kConvertSkipped = 3;

// Flags of MyConvertImage.
inline constexpr int kKeepOwnDepth = 0x1;
inline constexpr int kSmallestDepth = 0x10;

// The extension (".gif") of a save target from string 151; empty for PNG and add-on targets.
std::string SaveTargetExtension(unsigned targetId);
// The target with `extension` appended unless its file name has at least 4 characters and
// already ends with it (compared without case); the caller's spelling is kept.
std::string WithExtension(std::string_view target, std::string_view extension);

// The picture written by the block's SaveTargetId: 1 done; 0 for no picture, a failed writer
// (after 486) or an add-on target without a module that saves.
int FFileWriteDIB(std::string_view path, HGLOBAL dib);

// With replace mode 1 or 3 and an existing file at `target`, asks "Confirm File Replace" and
// keeps the answer as the new mode: kConvertCancelled, kConvertSkipped, or kConvertDone to go on.
int ConfirmReplacement(std::string_view source, std::string_view target, int* replaceMode);

// A picture file converted to the block's save target (the extension appended as for
// WithExtension; the path written is left in CurrentFilePath). `load` reads the source first;
// `flags` kKeepOwnDepth or kSmallestDepth choose the target depth from the picture; `write` 0
// only converts the work picture. Metafile targets (WMF and EMF) take the file's drawing, or
// the picture as a metafile.
int MyConvertImage(std::string_view source, std::string_view target, bool load, int* replaceMode, int flags,
                   bool dither, int paletteKind, bool write, int paletteOption);

// A program's (or icon file's) chosen icon group as an .ico file.
int MyConvertIconFile(std::string_view source, std::string_view target, int* replaceMode);

}  // namespace lanvik32
