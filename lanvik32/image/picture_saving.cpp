/*
 * Converts the work picture to the format set in the settings block and writes it through a
 * built-in writer or an add-on module. MyConvertImage runs the sequence: complete the target path,
 * load the source, settle the depth, ask about an existing file, then convert and write.
 * SaveTargetId picks the extension, the writer and the metafile route, while TargetBitDepth and
 * TargetCompression describe the pixels, so the caller sets them beforehand. The work slots are
 * shared with the loading code, and a converted DIB takes the place of the one in WorkDib.
 */
#include "lanvik32/image/picture_saving.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/add_on_modules.h"
#include "lanvik32/image/bmp_file.h"
#include "lanvik32/image/dib_bitmaps.h"
#include "lanvik32/image/jpeg_file.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/metafile_conversion.h"
#include "lanvik32/image/module_icons.h"
#include "lanvik32/image/picture_dialogs.h"
#include "lanvik32/image/picture_loading.h"
#include "lanvik32/image/png_file.h"
#include "lanvik32/image/smallest_depth.h"
#include "lanvik32/image/tiff_file.h"
#include "lanvik32/image/viewer_messages.h"
#include "lanvik32/lanvik32.h"
#include "platform/base/file_attributes.h"
#include "platform/base/string_table.h"
#include "platform/process/module_loader.h"

namespace lanvik32 {

namespace {

constexpr platform::UINT kSaveFilterText = 151;
constexpr platform::UINT kBitmapFailedText = 480;
constexpr platform::UINT kWriteFailedText = 486;
constexpr unsigned kFirstAddOnTarget = 11;
constexpr std::uint16_t kFirstWriterTypeCode = 500;
constexpr std::uint16_t kPictureWriterClass = 500;
constexpr std::uint16_t kMetafileWriterClass = 600;
constexpr unsigned kTiffTarget = 7;
constexpr unsigned kWmfTarget = 8;
constexpr unsigned kEmfTarget = 9;
constexpr DWORD kRle8 = 1;
constexpr DWORD kRle4 = 2;

// Each character is cast to unsigned char because tolower is undefined for the negative values a
// plain char can hold.
bool EndsWithNoCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                std::tolower(static_cast<unsigned char>(b)); });
}

std::string_view FileNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The add-on writer of a save target from 11: among the entries whose type code is 500 or more,
// in table order, number id - 11.
std::optional<AddOnViewerEntry> AddOnWriterEntry(unsigned targetId) {
  const std::vector<AddOnViewerEntry> entries = AddOnViewerEntries();
  unsigned index = kFirstAddOnTarget;
  for (const AddOnViewerEntry& entry : entries) {
    if (entry.TypeCode < kFirstWriterTypeCode) continue;
    // The index moves on for writer entries only. With type codes 250, 500 and 600 in the table,
    // target 11 is the entry with 500 and target 12 the one with 600.
    if (index++ == targetId) return entry;
  }
  return std::nullopt;
}

int SaveThroughAddOn(const AddOnViewerEntry& entry, std::string_view path, HGLOBAL dib) {
  // Entries of another class, metafile writers among them, are turned away here without a message.
  if (entry.ViewerClass != kPictureWriterClass) return 0;
  // The length is bounded by the field's size, so a path that fills the field without a terminator
  // is still read correctly.
  const platform::HMODULE module =
      platform::LoadLibrary(std::string_view(entry.ModulePath, strnlen(entry.ModulePath, sizeof entry.ModulePath)));
  if (module == nullptr) return 0;
  const auto save = reinterpret_cast<SaveImageDIBProc>(platform::GetProcAddress(module, "SaveImageDIB"));
  const std::string file(path);
  // The call must finish before FreeLibrary, since `save` points into the module.
  const int result = save != nullptr && save(file.c_str(), dib) != 0 ? 1 : 0;
  platform::FreeLibrary(module);
  if (result == 0) ShowViewerError(kWriteFailedText);
  return result;
}

// The picture RLE-compressed: 4-bit runs for pictures of up to 4 bits, else 8-bit runs.
HGLOBAL RunLengthPicture(HGLOBAL dib) {
  BITMAPINFOHEADER header;
  if (!ReadDibHeader(dib, &header)) return nullptr;
  const bool small = header.biBitCount <= 4;
  return ::DIBFromDIB(dib, small ? kRle4 : kRle8, small ? 4 : 8, platform::FALSE, 2, 0);
}

// Brings the writers' differing success codes down to one bool: BMP, GIF, TIFF and PNG report 1,
// while JPEG, PCX and Targa report 0. Ids without a case of their own end up as PNG, so add-on
// targets must be split off beforehand, as FFileWriteDIB does.
bool WriteByTarget(unsigned targetId, const std::string& path, HGLOBAL dib) {
  switch (targetId) {
    case 0:
    case 1:
    case kWmfTarget:
    case kEmfTarget: return WriteBmpFile(dib, path) == 1;
    case 2: {
      const HGLOBAL compressed = RunLengthPicture(dib);
      const bool written = compressed != nullptr && WriteBmpFile(compressed, path) == 1;
      FreeDib(compressed);
      return written;
    }
    case 3: return ::WriteGifFile(path.c_str(), dib) == 1;
    case 4: return WriteJpegFile(path, dib) == 0;
    case 5: return ::WritePcxFile(dib, path.c_str()) == 0;
    case 6: return ::WriteTargaFile(path.c_str(), dib) == 0;
    case kTiffTarget: return WriteTiffFile(path, dib) == 1;
    default: return WritePngFile(path, dib) == 1;
  }
}

bool IsMetafileTarget(unsigned targetId) {
  if (targetId == kWmfTarget || targetId == kEmfTarget) return true;
  if (targetId < kFirstAddOnTarget) return false;
  const std::optional<AddOnViewerEntry> entry = AddOnWriterEntry(targetId);
  return entry && entry->ViewerClass == kMetafileWriterClass;
}

// Without a readable WorkDib the two fields keep their earlier values.
void NoteWorkPictureFormat(ViewerSettingsBlock& block) {
  BITMAPINFOHEADER header;
  if (block.WorkDib == nullptr || !ReadDibHeader(block.WorkDib, &header)) return;
  block.ImageCompression = header.biCompression;
  block.ImageBitDepth = header.biBitCount;
}

// Maps the picture's depth to 1, 4, 8 or 24: 2 bits become 4, while 16 and 32 both become 24. An
// unreadable header also gives 24.
std::uint16_t OwnDepth(HGLOBAL dib) {
  BITMAPINFOHEADER header;
  if (!ReadDibHeader(dib, &header)) return 24;
  const int bits = header.biBitCount;
  if (bits == 1) return 1;
  if (bits >= 2 && bits <= 4) return 4;
  if (bits >= 5 && bits <= 8) return 8;
  return 24;
}

// The picture in the block's target format: the same handle when it already is, a new one, or
// null when the conversion failed.
HGLOBAL InTargetFormat(const ViewerSettingsBlock& block, HGLOBAL dib, bool dither, int paletteKind, int option) {
  BITMAPINFOHEADER header;
  if (!ReadDibHeader(dib, &header)) return nullptr;
  if (header.biCompression == block.TargetCompression && header.biBitCount == block.TargetBitDepth) return dib;
  return ::DIBFromDIB(dib, block.TargetCompression, block.TargetBitDepth, dither ? platform::TRUE : platform::FALSE,
                      paletteKind, option);
}

// TIFF files keep deep pixels in red, green, blue order.
int WriteInOrder(const ViewerSettingsBlock& block, const std::string& path, HGLOBAL dib) {
  if (block.SaveTargetId != kTiffTarget || block.TargetBitDepth <= 8) return FFileWriteDIB(path, dib);
  // The swapped picture is a separate one that is freed below, so the caller's handle stays valid
  // and keeps its own colour order.
  const HGLOBAL swapped = SwapRedBlueDib(dib);
  const int written = swapped != nullptr ? FFileWriteDIB(path, swapped) : 0;
  FreeDib(swapped);
  return written;
}

// WorkDib takes precedence over WorkBitmap. A DIB is converted in place of the old one even when
// `write` is false, which allows a conversion in memory only; a bitmap is converted just for
// writing and stays in its slot.
bool RunPictureWriter(ViewerSettingsBlock& block, const std::string& path, bool write, bool dither, int paletteKind,
                      int option) {
  if (block.WorkDib != nullptr) {
    const HGLOBAL converted = InTargetFormat(block, block.WorkDib, dither, paletteKind, option);
    if (converted == nullptr) return false;
    if (converted != block.WorkDib) {
      // The old picture is freed only after the conversion has succeeded, so WorkDib never holds a
      // dead handle.
      FreeDib(block.WorkDib);
      block.WorkDib = converted;
      NoteWorkPictureFormat(block);
    }
    return !write || WriteInOrder(block, path, block.WorkDib) == 1;
  }
  if (block.WorkBitmap == nullptr) return false;
  if (!write) return true;
  const HGLOBAL picture = DibFromBitmap(block.WorkBitmap, block.DisplayPalette);
  if (picture == nullptr) {
    ShowViewerError(kBitmapFailedText);
    return false;
  }
  const HGLOBAL converted = InTargetFormat(block, picture, dither, paletteKind, option);
  // A bitmap whose conversion fails is written unconverted, whereas a failed conversion of WorkDib
  // ends the save.
  const HGLOBAL written = converted != nullptr ? converted : picture;
  const bool done = WriteInOrder(block, path, written) == 1;
  // When no conversion was needed both names hold the same handle, and this test keeps it from
  // being freed twice.
  if (converted != picture) FreeDib(converted);
  FreeDib(picture);
  return done;
}

void SetCurrentFilePath(ViewerSettingsBlock& block, std::string_view path) {
  const std::size_t length = std::min(path.size(), sizeof block.CurrentFilePath - 1);
  std::memcpy(block.CurrentFilePath, path.data(), length);
  block.CurrentFilePath[length] = '\0';
}

}  // namespace

// The filter text alternates descriptions and patterns separated by bars, so the pattern of target
// n is field 2n + 1. With "A|*.bmp|B|*.gif|" and target 1, three bars are skipped, "*.gif" is cut
// out and ".gif" returned. A missing field, an unclosed pattern or one without a star gives an
// empty string, which WithExtension treats as nothing to add.
std::string SaveTargetExtension(unsigned targetId) {
  const std::string list = platform::LoadModuleString(ModuleInstance(), kSaveFilterText);
  std::size_t at = 0;
  for (unsigned field = 0; field < targetId * 2 + 1; ++field) {
    at = list.find('|', at);
    if (at == std::string::npos) return {};
    ++at;
  }
  const std::size_t end = list.find('|', at);
  if (end == std::string::npos) return {};
  const std::string pattern = list.substr(at, end - at);
  const std::size_t star = pattern.find('*');
  return star == std::string::npos ? std::string() : pattern.substr(star + 1);
}

// The extension is appended, never swapped: with ".png", "a.jpg" becomes "a.jpg.png", while
// "a.PNG" stays as it is. Only the part after the last slash is tested, and a name shorter than
// four characters always gets the extension.
std::string WithExtension(std::string_view target, std::string_view extension) {
  std::string path(target);
  const std::string_view name = FileNameOf(target);
  if (!extension.empty() && !(name.size() >= 4 && EndsWithNoCase(name, extension))) path.append(extension);
  return path;
}

// The writer follows from SaveTargetId alone; the path's extension is not looked at. An add-on
// target with no matching entry returns 0 without a message.
int FFileWriteDIB(std::string_view path, HGLOBAL dib) {
  if (dib == nullptr) return 0;
  const unsigned targetId = SettingsBlock()->SaveTargetId;
  if (targetId >= kFirstAddOnTarget) {
    const std::optional<AddOnViewerEntry> entry = AddOnWriterEntry(targetId);
    return entry ? SaveThroughAddOn(*entry, path, dib) : 0;
  }
  if (WriteByTarget(targetId, std::string(path), dib)) return 1;
  ShowViewerError(kWriteFailedText);
  return 0;
}

// Asks only if the target exists as a file and the mode is kReplaceYes or kReplaceNo; a null
// pointer counts as kReplaceYes. The answer becomes the caller's mode, so after kReplaceYesToAll
// the next call passes without a question, while after kReplaceNo it asks again.
int ConfirmReplacement(std::string_view source, std::string_view target, int* replaceMode) {
  const int mode = replaceMode != nullptr ? *replaceMode : kReplaceYes;
  if (mode != kReplaceYes && mode != kReplaceNo) return kConvertDone;
  const platform::DWORD attributes = platform::GetFileAttributes(target);
  if (attributes == platform::INVALID_FILE_ATTRIBUTES || (attributes & platform::FILE_ATTRIBUTE_DIRECTORY) != 0)
    return kConvertDone;
  const int answer = ShowConfirmReplaceDialog(std::string(source), std::string(target));
  if (replaceMode != nullptr) *replaceMode = answer;
  if (answer == kReplaceCancel) return kConvertCancelled;
  if (answer == kReplaceNo) return kConvertSkipped;
  return kConvertDone;
}

int MyConvertImage(std::string_view source, std::string_view target, bool load, int* replaceMode, int flags,
                   bool dither, int paletteKind, bool write, int paletteOption) {
  ViewerSettingsBlock& block = *SettingsBlock();
  const std::string path = WithExtension(target, SaveTargetExtension(block.SaveTargetId));
  const bool metafileTarget = IsMetafileTarget(block.SaveTargetId);
  // The result is not needed, because the test of both work slots further down catches a cancelled
  // or failed load. A metafile target is not loaded here, since ConvertToMetafileTarget receives
  // the source path and the load flag itself.
  if (load && !metafileTarget) CreateImageFromFile(source);
  NoteWorkPictureFormat(block);
  if (block.WorkDib != nullptr && (flags & (kKeepOwnDepth | kSmallestDepth)) != 0) {
    // A result of 0 means no smaller depth was found or asked for, and the picture's own depth is
    // used. Either way the block's TargetBitDepth is overwritten, so a caller must set it again
    // before a later conversion without these flags.
    const int smallest = (flags & kSmallestDepth) != 0 ? SmallestSufficientDepth(block.WorkDib) : 0;
    if (smallest != 0) {
      block.TargetBitDepth = static_cast<std::uint16_t>(smallest);
      block.TargetCompression = 0;
    } else {
      block.TargetBitDepth = OwnDepth(block.WorkDib);
    }
  }
  if (block.WorkDib == nullptr && block.WorkBitmap == nullptr && !metafileTarget) return kConvertFailed;
  // Asked only once there is something to write, so a picture that failed to load raises no
  // question about replacing a file.
  const int confirmed = ConfirmReplacement(source, path, replaceMode);
  if (confirmed != kConvertDone) {
    // Skipping drops the loaded picture, whereas cancelling leaves it in the work slots.
    if (confirmed == kConvertSkipped) ReleaseWorkImage();
    return confirmed;
  }
  // From here on the block names the target file instead of the source that the loader recorded.
  SetCurrentFilePath(block, path);
  if (metafileTarget && write)
    return ConvertToMetafileTarget(source, path, block.SaveTargetId == kEmfTarget, load) ? kConvertDone : kConvertFailed;
  if (!RunPictureWriter(block, path, write, dither, paletteKind, paletteOption)) {
    // A failed save empties the slots; after a successful one the picture stays there for further
    // use.
    ReleaseWorkImage();
    return kConvertFailed;
  }
  return kConvertDone;
}

// The extension is fixed, so SaveTargetId plays no part. The question comes before the extraction,
// which leaves an existing file untouched on No or Cancel.
int MyConvertIconFile(std::string_view source, std::string_view target, int* replaceMode) {
  const std::string path = WithExtension(target, ".ico");
  const int confirmed = ConfirmReplacement(source, path, replaceMode);
  if (confirmed != kConvertDone) return confirmed;
  return ExtractModuleIconToIco(source, path) == 1 ? kConvertDone : kConvertFailed;
}

}  // namespace lanvik32
