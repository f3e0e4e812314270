/*
 * Loads a picture file into the settings block's work slots, or reports its size and colours
 * without keeping a picture. CreateImageFromFile and GetImageInfo both branch on the block's
 * CurrentTypeCode, which is not worked out from the file, so the caller must set it first. A load
 * empties WorkBitmap and WorkDib, then asks for a size, frame or resolution where the type needs
 * one before decoding. Cursor files meet in ReadCursorImage, which cuts out the first image for
 * both the bitmap and the information record.
 */
#include "lanvik32/image/picture_loading.h"

#include <cstring>
#include <string>

#include "common/add_on_modules.h"
#include "lanvik32/image/bmp_file.h"
#include "lanvik32/image/codec_input.h"
#include "lanvik32/image/drawing_services.h"
#include "lanvik32/image/icon_file.h"
#include "lanvik32/image/jpeg_file.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/metafiles.h"
#include "lanvik32/image/module_icons.h"
#include "lanvik32/image/packed_dib.h"
#include "lanvik32/image/palette_handles.h"
#include "lanvik32/image/photo_cd.h"
#include "lanvik32/image/picture_dialogs.h"
#include "lanvik32/image/png_file.h"
#include "lanvik32/image/tiff_file.h"
#include "lanvik32/image/video_frames.h"
#include "lanvik32/image/viewer_messages.h"
#include "lanvik32/lanvik32.h"
#include "platform/base/files.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/icons.h"
#include "platform/draw/window_dc.h"

namespace lanvik32 {

namespace {

// An icon or cursor file starts with a 6-byte directory followed by 16-byte entries, so the first
// image's byte count is at 6 + 8 = 14 and its offset at 6 + 12 = 18.
constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::uint16_t kCursorType = 2;
constexpr platform::DWORD kCursorResourceVersion = 0x30000;
constexpr int kCursorBitmapSize = 32;
constexpr platform::UINT kNoMemoryText = 483;
constexpr platform::UINT kInvalidFormatText = 516;
constexpr std::uint32_t kTrueColorCount = 16777216;

// Reads without a bounds check, so the caller must first make sure that four bytes exist at this
// position.
std::uint32_t Long(std::string_view bytes, std::size_t at) {
  return LoadDword(reinterpret_cast<const BYTE*>(bytes.data() + at));
}
std::uint16_t Word(std::string_view bytes, std::size_t at) {
  return LoadWord(reinterpret_cast<const BYTE*>(bytes.data() + at));
}

// Runs a header reader over the file opened for reading; 0 when it cannot be opened.
int WithOpenFile(std::string_view path, ViewerImageInfo* info, int (*reader)(platform::FileHandle, ViewerImageInfo*)) {
  const platform::FileHandle file =
      platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
  if (file == platform::INVALID_FILE_HANDLE) return 0;
  const int result = reader(file, info);
  platform::CloseHandle(file);
  return result;
}

// The colour count is two to the power of the total bits per pixel: one plane of 4 bits gives 16.
// From 32 bits on the shift would be undefined for a 32-bit value, so the count stops at
// 0xFFFFFFFF. Compression and depth go to the shared settings block, not to the record.
void FillFromIconHeader(const BITMAPINFOHEADER& header, int width, int height, ViewerImageInfo* info) {
  const int bits = header.biPlanes * header.biBitCount;
  info->ImageWidth = static_cast<std::uint32_t>(width);
  info->ImageHeight = static_cast<std::uint32_t>(height);
  info->ImageColorCount = bits >= 32 ? 0xFFFFFFFFu : 1u << bits;
  info->ImagePlanes = header.biPlanes;
  ViewerSettingsBlock& block = *SettingsBlock();
  block.ImageCompression = 0;
  block.ImageBitDepth = static_cast<std::uint16_t>(bits);
}

// Codes 1 and 2: the first image of the icon or cursor file.
int IconInfo(std::string_view path, ViewerImageInfo* info, bool cursor) {
  if (cursor) {
    std::string file;
    if (!platform::ReadWholeFile(path, file)) return 0;
    const auto resource = ReadCursorImage(file);
    if (!resource) return 0;
    IconImage image;
    // Drops the 4-byte hot spot that ReadCursorImage puts in front, so that the data starts at the
    // bitmap header.
    image.data.assign(resource->begin() + 4, resource->end());
    if (!SetIconImageViews(image)) return 0;
    FillFromIconHeader(*image.header, image.width, image.height, info);
    return 1;
  }
  IconFile* set = ReadIcoFile(path);
  if (set == nullptr) return 0;
  const bool any = !set->images.empty();
  if (any) {
    // This refers into the set, so its values must be copied out before FreeIconFile runs.
    const IconImage& image = set->images.front();
    FillFromIconHeader(*image.header, image.width, image.height, info);
  }
  FreeIconFile(set);
  return any ? 1 : 0;
}

}  // namespace

// Nulling each slot after freeing it makes a second call harmless and lets other code read null as
// "no picture". A handle copied out of a slot earlier is dead after this call.
void ReleaseWorkImage() {
  ViewerSettingsBlock& block = *SettingsBlock();
  if (block.WorkBitmap != nullptr) {
    platform::DeleteObject(block.WorkBitmap);
    block.WorkBitmap = nullptr;
  }
  if (block.WorkDib != nullptr) {
    FreeDib(block.WorkDib);
    block.WorkDib = nullptr;
  }
}

int CreateImageFromFile(std::string_view path) {
  // Runs before the path is checked, so an empty path also drops the previous picture.
  ReleaseWorkImage();
  if (path.empty()) return 0;
  ViewerSettingsBlock& block = *SettingsBlock();
  // A path too long for the block is cut to leave room for the terminator; the decoders still get
  // the full path through `file`.
  const std::size_t length = std::min(path.size(), sizeof block.CurrentFilePath - 1);
  std::memcpy(block.CurrentFilePath, path.data(), length);
  block.CurrentFilePath[length] = '\0';
  const std::string file(path);
  HGLOBAL picture = nullptr;
  const std::uint16_t code = block.CurrentTypeCode;
  if (code >= 250 && code <= 299) {
    block.WorkDib = AddOnGetImageDIB(code, file);
    return 1;
  }
  switch (code) {
    case 1: picture = ReadIcoAsDib(file); break;
    case 2:
      block.WorkBitmap = CursorFileToBitmap(file);
      SetHalftoneDisplayPalette();
      return 1;
    case 5: picture = ExtractModuleIconAsDib(file); break;
    case kClipboardFileType:
      // A clipboard file's picture needs no size; its metafile is drawn at the size asked for.
      RenderMetafileToBitmap(file);
      if (block.WorkDib == nullptr) {
        if (ShowAreaSizeDialog()) {
          SetHalftoneDisplayPalette();
        } else {
          ReleaseWorkImage();
        }
      }
      return 1;
    case kWmfType:
    case kEmfType:
      if (ShowAreaSizeDialog()) {
        RenderMetafileToBitmap(file);
        SetHalftoneDisplayPalette();
      }
      return 1;
    case kCgmType:
    case kWpgType:
      if (const DrawingServices* drawing = FindDrawingServices(code)) {
        // A cancelled size question, or an interpreter without a bitmap function, leaves the slots
        // empty but still counts as handled.
        if (drawing->bitmap != nullptr && ShowAreaSizeDialog()) block.WorkBitmap = drawing->bitmap(file);
        return 1;
      }
      return 0;
    case 100: {
      ViewerImageInfo info{};
      // For a video the record's ImageColorCount carries the number of frames: it bounds the
      // question and is passed on as the frame count. The question leaves the chosen frame in
      // WorkPosition.
      if (ReadVideoInfo(file, &info, 1) && ShowEnterFrameDialog(info.ImageColorCount))
        AviFrameToDib(file, block.WorkPosition, info.ImageColorCount);  // leaves it in WorkDib
      return 1;
    }
    case 101: {
      ViewerImageInfo info{};
      const platform::FileHandle handle =
          platform::CreateFile(file, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
      if (handle == platform::INVALID_FILE_HANDLE) return 0;
      // The information is read first because the frame question needs its upper limit.
      const int known = ::ReadFliInfo(handle, &info);
      platform::CloseHandle(handle);
      if (known && ShowEnterFrameDialog(info.ImageColorCount))
        ::FliFrameToDib(file.c_str(), static_cast<int>(block.WorkPosition));  // leaves it in WorkDib
      return 1;
    }
    case 201: picture = ReadBmpFile(file); break;
    case 202: picture = ::GIFToDIB(0, file.c_str()); break;
    case 203: picture = ReadJPEG1(0, file); break;
    case 204:
      if (!ShowSelectSizeDialog()) return 1;
      picture = PcdToDibAtLevel(file, static_cast<int>(block.PcdResolution));
      break;
    case 205: picture = ::PCXToDIB(0, file.c_str()); break;
    case 207: picture = ::GetTGA(0, file.c_str()); break;
    case 208: picture = TIFToDIB(0, file); break;
    case 209: picture = ReadPNG(0, file); break;
    default: return 0;
  }
  // Only the cases that break arrive here; the others have filled the slots themselves or returned
  // early. A null picture is stored as it is, so callers must look at the slots to learn whether
  // decoding worked.
  block.WorkDib = picture;
  return 1;
}

int GetImageInfo(std::string_view path, ViewerImageInfo* info) {
  if (path.empty() || info == nullptr) return 0;
  info->ImageInfoUnused[0] = -1;
  ViewerSettingsBlock& block = *SettingsBlock();
  const std::uint16_t code = block.CurrentTypeCode;
  if (code >= 250 && code <= 299) {
    if (AddOnGetImageInfo(code, path, info)) return 1;
    block.CurrentTypeCode = 0;
    return 0;
  }
  switch (code) {
    case 1: return IconInfo(path, info, false);
    case 2: return IconInfo(path, info, true);
    case 100: return ReadVideoInfo(path, info, 1);
    case 101: return WithOpenFile(path, info, ::ReadFliInfo);
    case 201: return WithOpenFile(path, info, ReadBmpInfo);
    case 202: return WithOpenFile(path, info, ::ReadGifInfo);
    case 203: return WithOpenFile(path, info, ReadJpegInfo);
    // Answers without opening the file: the size depends on the resolution picked at load time, so
    // it is given as 0 by 0 with 24-bit colour.
    case 204:
      info->ImageWidth = 0;
      info->ImageHeight = 0;
      info->ImageColorCount = kTrueColorCount;
      block.ImageCompression = 0;
      block.ImageBitDepth = 24;
      return 1;
    case 205: return WithOpenFile(path, info, ::ReadPcxInfo);
    case 207: return WithOpenFile(path, info, ::ReadTargaInfo);
    case 208: return WithOpenFile(path, info, ReadTiffInfo);
    default: return 0;
  }
}

std::optional<std::string> ReadCursorImage(std::string_view file) {
  // The length test must come first, since it keeps the two reads after it inside the file: 6 + 16
  // = 22 bytes hold the directory and one entry. The entry's fourth byte is reserved and has to be
  // 0.
  if (file.size() < kDirectorySize + kEntrySize || Word(file, 2) != kCursorType || file[kDirectorySize + 3] != 0)
    return std::nullopt;
  const std::uint32_t size = Long(file, kDirectorySize + 8);
  const std::uint32_t offset = Long(file, kDirectorySize + 12);
  // Subtracting the offset, once it is known to lie within the file, avoids a sum that could wrap.
  // In a 1000-byte file, offset 900 with size 200 is refused because 200 exceeds the remaining
  // 100.
  if (size < sizeof(BITMAPINFOHEADER) || offset > file.size() || size > file.size() - offset) return std::nullopt;
  std::string resource;
  try {
    // Reserves exactly what the two appends below add, so neither has to allocate outside this try
    // block.
    resource.reserve(4 + size);
  } catch (const std::bad_alloc&) {
    ShowViewerError(kNoMemoryText);
    return std::nullopt;
  }
  BITMAPINFOHEADER header;
  std::memcpy(&header, file.data() + offset, sizeof header);
  // A biClrUsed of 0 means a full palette up to 8 bits per pixel and no palette above that.
  const std::uint64_t colors =
      header.biClrUsed != 0 ? header.biClrUsed : (header.biBitCount <= 8 ? 1u << header.biBitCount : 0);
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(header.biWidth < 0 ? 0 : header.biWidth) *
                                      header.biBitCount + 31) / 32 * 4;
  // The header's height covers image and mask together, hence the halving, and the 4 added to each
  // row is a mask row of up to 32 pixels. A 1-bit 32 x 32 cursor has biHeight 64 and needs 40 + 2
  // * 4 + (4 + 4) * 32 = 304 bytes.
  const std::uint64_t expected = header.biSize + colors * 4 +
                                 (rowBytes + 4) * static_cast<std::uint64_t>(header.biHeight < 0 ? 0 : header.biHeight / 2);
  if (size < expected) {
    ShowViewerError(kInvalidFormatText);
    return std::nullopt;
  }
  resource.append(file.substr(kDirectorySize + 4, 4));  // the hot spot
  resource.append(file.substr(offset, size));
  return resource;
}

platform::HBITMAP CursorFileToBitmap(std::string_view path) {
  std::string file;
  if (!platform::ReadWholeFile(path, file)) return nullptr;
  const auto resource = ReadCursorImage(file);
  if (!resource) return nullptr;
  // The FALSE asks for a cursor rather than an icon, which is why the resource must begin with the
  // hot spot.
  const platform::HCURSOR cursor =
      platform::CreateIconFromResourceEx(reinterpret_cast<const BYTE*>(resource->data()),
                                         static_cast<platform::DWORD>(resource->size()), platform::FALSE,
                                         kCursorResourceVersion, 0, 0, 0);
  if (cursor == nullptr) return nullptr;
  const platform::HDC screen = platform::GetDC(0);
  const platform::HDC memory = platform::CreateCompatibleDC(screen);
  // Made from the screen context, because a new memory context holds a monochrome bitmap and
  // anything compatible with it would be monochrome too.
  const platform::HBITMAP bitmap = platform::CreateCompatibleBitmap(screen, kCursorBitmapSize, kCursorBitmapSize);
  if (memory != nullptr && bitmap != nullptr) {
    const platform::HGDIOBJ previous = platform::SelectObject(memory, bitmap);
    const platform::HBRUSH white = platform::CreateSolidBrush(RGB(255, 255, 255));
    const platform::RECT all{0, 0, kCursorBitmapSize, kCursorBitmapSize};
    platform::FillRect(memory, &all, white);
    // Zero width and height without the default-size flag draw the cursor at its own size, so
    // whatever exceeds 32 pixels is clipped by the bitmap.
    platform::DrawIconEx(memory, 0, 0, cursor, 0, 0, 0, nullptr, platform::DI_NORMAL);
    // The bitmap has to leave the context before it is handed to the caller, who then owns it,
    // since a bitmap can be selected into only one context at a time.
    platform::SelectObject(memory, previous);
    platform::DeleteObject(white);
  }
  if (memory != nullptr) platform::DeleteDC(memory);
  platform::ReleaseDC(0, screen);
  platform::DestroyCursor(cursor);
  return bitmap;
}

}  // namespace lanvik32
