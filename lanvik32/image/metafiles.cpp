/*
 * Loads a stored metafile into one shared state, from which it can be played, rendered into a
 * bitmap, copied as a new recording or handed to the clipboard. The whole-file operations follow
 * one order: put the target rectangle into the settings block, load, use the result, release.
 * Playback reads that rectangle back from the settings block, so it must be set before anything
 * plays. Loading and being ready are separate answers, and users of the state test its loaded flag
 * as well as the result. The writers and file copiers at the end work from the handle or path they
 * are given and leave the loaded state alone.
 */
#include "lanvik32/image/metafiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "common/add_on_modules.h"
#include "common/stored_file_writer.h"
#include "lanvik32/image/clipboard_file.h"
#include "lanvik32/image/codec_input.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/metafile_reader.h"
#include "lanvik32/image/metafile_writer.h"
#include "lanvik32/image/picture_loading.h"
#include "lanvik32/image/viewer_messages.h"
#include "platform/base/file_operations.h"
#include "platform/base/files.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/coordinate_mapping.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/palettes.h"
#include "platform/draw/recording.h"
#include "platform/draw/regions.h"
#include "platform/draw/window_dc.h"

namespace lanvik32 {

using platform::HDC;
using platform::HMETAFILE;
using platform::RECT;

namespace {

constexpr platform::UINT kNoMemoryText = 483;
constexpr platform::UINT kWmfToEmfFailedText = 500;
constexpr platform::UINT kEmfToWmfFailedText = 502;
// Stands in when the screen's resolution is 0 or too large for the header's 16-bit field.
constexpr std::uint16_t kDefaultUnitsPerInch = 96;

// Joins two little-endian bytes at any alignment and keeps the sign: FF FF gives -1, and 2C 01
// gives 300.
std::int16_t Short(const std::uint8_t* at) { return static_cast<std::int16_t>(at[0] | at[1] << 8); }

// The rectangle outlives the call in the settings block, where PlayLoadedMetafile and
// MakeMetafilePict pick it up through Bounds.
void SetBounds(const RECT& rect) {
  std::int32_t* bounds = SettingsBlock()->MetafileBounds;
  bounds[0] = rect.left;
  bounds[1] = rect.top;
  bounds[2] = rect.right;
  bounds[3] = rect.bottom;
}
RECT Bounds() {
  const std::int32_t* b = SettingsBlock()->MetafileBounds;
  return RECT{b[0], b[1], b[2], b[3]};
}
RECT ScreenRect() {
  const platform::ScreenMetrics screen = platform::GetScreenMetrics();
  return RECT{0, 0, screen.width, screen.height};
}
RECT PreviewRect() {
  const ViewerSettingsBlock& block = *SettingsBlock();
  return RECT{0, 0, block.PreviewAreaWidth, block.PreviewAreaHeight};
}

// A Windows metafile file: with the placeable key, the header and the records behind it, kept
// whole in the state; otherwise the file read as a metafile by itself.
int LoadWmf(std::string_view path, MetafileState& state) {
  std::string file;
  // The size test comes before the key test because that test indexes the first four bytes.
  if (!platform::ReadWholeFile(path, file) || file.size() < 4) return 0;
  std::string_view records(file);
  // The key is compared byte by byte in stored order, so the result does not depend on the
  // machine's byte order.
  const bool placeable = static_cast<std::uint8_t>(file[0]) == 0xD7 && static_cast<std::uint8_t>(file[1]) == 0xCD &&
                         static_cast<std::uint8_t>(file[2]) == 0xC6 && static_cast<std::uint8_t>(file[3]) == 0x9A;
  if (placeable) {
    // Both headers must be present, or the two fixed-size copies below would read past the end of
    // the file.
    if (file.size() < kPlaceableHeaderSize + kWmfHeaderSize) return 0;
    std::memcpy(state.placeableHeader.data(), file.data(), kPlaceableHeaderSize);
    // Only the view moves on; from here offset 0 is the METAHEADER with or without a placeable
    // header, while the file string keeps all its bytes.
    records.remove_prefix(kPlaceableHeaderSize);
  } else if (file.size() < kWmfHeaderSize) {
    return 0;
  }
  std::memcpy(state.metaHeader.data(), records.data(), kWmfHeaderSize);
  const std::uint16_t type = static_cast<std::uint16_t>(state.metaHeader[0] | state.metaHeader[1] << 8);
  // From here the file counts as read: an unknown type or unreadable records return 1 with loaded
  // still 0, and no handle has been made.
  state.loaded = 0;
  if (type != 1 && type != 2) return 1;
  const auto picture = ReadWmfRecords(records);
  if (!picture) return 1;
  state.bits.assign(records.begin(), records.end());
  state.hMetafile = platform::MetaFileFromRecords(picture->records);
  state.loaded = 1;
  // A placeable file sets both flags. PlayWmf tests placeable first, so its container branch is
  // reached only by a metafile that has a container but no placeable header.
  state.fromContainer = state.placeable = placeable ? 1 : 0;
  return 1;
}

int LoadEmf(std::string_view path, MetafileState& state) {
  std::string file;
  if (!platform::ReadWholeFile(path, file)) return 1;
  const auto picture = ReadEmfRecords(file);
  if (!picture) return 1;
  // A file shorter than the header array fills only its start; the rest keeps the zeros from the
  // reset in ReleaseMetafile.
  std::memcpy(state.enhHeader.data(), file.data(), std::min(file.size(), state.enhHeader.size()));
  state.bits.assign(file.begin(), file.end());
  // Kept apart from the recording so that LoadEmfPalette can build a display palette before
  // playback.
  state.enhPalette = picture->palette;
  state.hEnhMetafile = platform::MetaFileFromRecords(picture->records);
  state.loaded = 1;
  state.enhanced = 1;
  return 1;
}

// An enhanced metafile stretched over the rectangle: its own first records set the window.
void PlayEnhanced(HDC hdc, HMETAFILE metafile, const RECT& rect) {
  const int level = platform::SaveDC(hdc);
  // The mode comes before the extents because the fixed mapping modes ignore SetViewportExtEx.
  platform::SetMapMode(hdc, platform::MM_ANISOTROPIC);
  platform::SetViewportOrgEx(hdc, rect.left, rect.top, nullptr);
  // An empty or reversed rectangle still gets an extent of 1: left 10 and right 10 give 0, raised
  // to 1, since a zero extent has no usable scale.
  platform::SetViewportExtEx(hdc, std::max(1L, static_cast<long>(rect.right - rect.left)),
                             std::max(1L, static_cast<long>(rect.bottom - rect.top)), nullptr);
  platform::PlayMetaFile(hdc, metafile);
  platform::RestoreDC(hdc, level);
}

// Chooses the mapping by where the metafile came from: the placeable box as the window, a
// clipboard picture header's mode and extents, or the window the records set themselves. In the
// first and last case the viewport is the whole bounds, so the picture is stretched to fill them.
int PlayWmf(HDC hdc, const MetafileState& state, const RECT& bounds) {
  const int level = platform::SaveDC(hdc);
  const long width = std::max(1L, static_cast<long>(bounds.right - bounds.left));
  const long height = std::max(1L, static_cast<long>(bounds.bottom - bounds.top));
  if (state.placeable) {
    // The box follows the 4-byte key and the 2-byte handle, as four signed words: left, top,
    // right, bottom.
    const std::uint8_t* box = state.placeableHeader.data() + 6;
    const int left = Short(box), top = Short(box + 2), right = Short(box + 4), bottom = Short(box + 6);
    platform::SetMapMode(hdc, platform::MM_ANISOTROPIC);
    platform::SetWindowOrgEx(hdc, left, top, nullptr);
    platform::SetWindowExtEx(hdc, std::max(1, std::abs(right) + std::abs(left)), std::max(1, std::abs(bottom) + std::abs(top)),
                             nullptr);
    platform::SetViewportOrgEx(hdc, bounds.left, bounds.top, nullptr);
    platform::SetViewportExtEx(hdc, width, height, nullptr);
  } else if (state.fromContainer) {
    const std::uint8_t* header = state.pictureHeader16.data();
    // PlayMetafilePicture saves and restores the DC itself, so this function's own saved level is
    // taken off before the early return.
    platform::RestoreDC(hdc, level);
    return PlayMetafilePicture(hdc, state.hMetafile, Short(header), Short(header + 2), Short(header + 4), bounds);
  } else {
    // On the printer too: a metafile that sets its own window would otherwise shrink to the
    // printer's pixels over that window.
    platform::SetMapMode(hdc, platform::MM_ANISOTROPIC);
    platform::SetViewportOrgEx(hdc, bounds.left, bounds.top, nullptr);
    platform::SetViewportExtEx(hdc, width, height, nullptr);
  }
  const platform::BOOL played = platform::PlayMetaFile(hdc, state.hMetafile);
  platform::RestoreDC(hdc, level);
  return played ? 1 : 0;
}

// The box a placeable header gets: from 0, 0 to the extent of the window the records set.
RECT PlaceableBox(const std::vector<platform::DrawRecord>& records) {
  // Only the size of the recorded window counts, and a flipped axis is made positive: a window
  // from -50, 100 to 150, 0 gives the box 0, 0, 200, 100. Without a recorded window the box is 1
  // by 1, so it is never without an extent for that reason.
  const auto window = RecordedWindow(records);
  if (!window) return RECT{0, 0, 1, 1};
  return RECT{0, 0, std::abs(window->right - window->left), std::abs(window->bottom - window->top)};
}

std::uint16_t UnitsPerInch() {
  const std::uint32_t dpi = SettingsBlock()->ScreenPixelsPerInchX;
  // The value must fit an unsigned word; 70000 would lose its high bits in the cast, so it becomes
  // the default instead.
  return dpi > 0 && dpi <= 0xFFFF ? static_cast<std::uint16_t>(dpi) : kDefaultUnitsPerInch;
}

}  // namespace

int PlayMetafilePicture(HDC hdc, HMETAFILE metafile, int mapMode, int extentX, int extentY, const RECT& bounds) {
  const int level = platform::SaveDC(hdc);
  const long width = std::max(1L, static_cast<long>(bounds.right - bounds.left));
  const long height = std::max(1L, static_cast<long>(bounds.bottom - bounds.top));
  // Clipping takes logical units, so it is done while the caller's mapping still applies; after
  // SetMapMode the same numbers could cut out a different area.
  platform::IntersectClipRect(hdc, bounds.left, bounds.top, bounds.right, bounds.bottom);
  platform::SetMapMode(hdc, mapMode);
  platform::SetViewportOrgEx(hdc, bounds.left, bounds.top, nullptr);
  // For the isotropic mode the window extent must be set before the viewport extent, because GDI
  // adjusts the viewport to keep the units square. In the anisotropic mode the extents given are
  // not used, and the window is left to the records.
  if (mapMode == platform::MM_ISOTROPIC && extentX != 0 && extentY != 0)
    platform::SetWindowExtEx(hdc, extentX, extentY, nullptr);
  // The fixed-scale modes have no adjustable extents, so for them only the origin places the
  // picture.
  if (mapMode == platform::MM_ISOTROPIC || mapMode == platform::MM_ANISOTROPIC)
    platform::SetViewportExtEx(hdc, width, height, nullptr);
  const platform::BOOL played = platform::PlayMetaFile(hdc, metafile);
  platform::RestoreDC(hdc, level);
  return played ? 1 : 0;
}

// Created at the first call and shared by all users, so a second load replaces the metafile of the
// first.
MetafileState& LoadedMetafile() {
  static MetafileState state;
  return state;
}

int LoadMetafile(std::string_view path) {
  MetafileState& state = LoadedMetafile();
  // Handles of an earlier load must be deleted before the loaders overwrite the fields that hold
  // them.
  ReleaseMetafile();
  state.enhanced = 0;
  state.loaded = 0;
  // The settings block decides the format, not the path or the file's contents, so CurrentTypeCode
  // must be right before the call.
  switch (SettingsBlock()->CurrentTypeCode) {
    case kClipboardFileType: return LoadClipboardFile(path, state);
    case kWmfType: return LoadWmf(path, state);
    case kEmfType: return LoadEmf(path, state);
    default: return 0;
  }
}

int PlayLoadedMetafile(HDC hdc, int mode) {
  const MetafileState& state = LoadedMetafile();
  if (!state.loaded) return 0;
  // A local copy, since the printer path converts it in place and the settings block must keep
  // device units.
  RECT bounds = Bounds();
  if (!state.enhanced) return PlayWmf(hdc, state, bounds);
  const int level = platform::SaveDC(hdc);
  if (mode == kPlayOnPrinter && !state.fromContainer) {
    platform::SetMapMode(hdc, platform::MM_TEXT);
    platform::SetViewportOrgEx(hdc, bounds.left, bounds.top, nullptr);
  }
  // A RECT is laid out as two POINTs, which lets one call convert both corners.
  if (mode == kPlayOnPrinter) platform::DPtoLP(hdc, reinterpret_cast<platform::POINT*>(&bounds), 2);
  PlayEnhanced(hdc, state.hEnhMetafile, bounds);
  platform::RestoreDC(hdc, level);
  return 1;
}

void ReleaseMetafile() {
  MetafileState& state = LoadedMetafile();
  // Every handle here was made by the load from records it read: none is anyone else's.
  if (state.hMetafile != nullptr) platform::DeleteMetaFile(state.hMetafile);
  if (state.hEnhMetafile != nullptr) platform::DeleteMetaFile(state.hEnhMetafile);
  if (state.hPictureHeader != nullptr) platform::GlobalFree(state.hPictureHeader);
  // A fresh state clears each handle and flag, so releasing twice does no harm. A handle that is
  // to outlive the state must be set to null before this runs.
  state = MetafileState{};
}

int PlayMeta(platform::HWND window, std::string_view path) {
  SetBounds(PreviewRect());
  const int result = LoadMetafile(path);
  // The result alone is not enough: it can be 1 for a file that was read but held no usable
  // metafile.
  if (LoadedMetafile().loaded) {
    const HDC hdc = platform::GetDC(window);
    if (hdc != nullptr) {
      PlayLoadedMetafile(hdc, kPlayOnScreen);
      platform::ReleaseDC(window, hdc);
    }
  }
  ReleaseMetafile();
  return result;
}

int RenderMetafileToBitmap(std::string_view path) {
  ViewerSettingsBlock& block = *SettingsBlock();
  SetBounds(PreviewRect());
  ReleaseWorkImage();
  // Cleared before the load, so a path found there afterwards was put there by this load.
  block.OutputFilePath[0] = '\0';
  const int result = LoadMetafile(path);
  const MetafileState& state = LoadedMetafile();
  if (result != 0 && state.loaded && block.PreviewAreaWidth > 0 && block.PreviewAreaHeight > 0 &&
      PicturePixelsAllowed(block.PreviewAreaWidth, block.PreviewAreaHeight)) {
    const HDC screen = platform::GetDC(0);
    const HDC memory = platform::CreateCompatibleDC(screen);
    // Made from the screen DC because a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would be monochrome too.
    const platform::HBITMAP bitmap = platform::CreateCompatibleBitmap(screen, block.PreviewAreaWidth, block.PreviewAreaHeight);
    platform::ReleaseDC(0, screen);
    if (memory != nullptr && bitmap != nullptr) {
      const platform::HGDIOBJ oldBitmap = platform::SelectObject(memory, bitmap);
      // Must run before DisplayPalette is selected below, because it may delete that palette and
      // put a new one in its place.
      if (state.enhanced) LoadEmfPalette();
      const platform::HPALETTE oldPalette =
          block.DisplayPalette != nullptr ? platform::SelectPalette(memory, block.DisplayPalette, platform::FALSE) : nullptr;
      platform::RealizePalette(memory);
      // A new bitmap's pixels are undefined, and a metafile need not paint its whole background.
      platform::PatBlt(memory, 0, 0, block.PreviewAreaWidth, block.PreviewAreaHeight, platform::WHITENESS);
      PlayLoadedMetafile(memory, kPlayOnScreen);
      if (oldPalette != nullptr) platform::SelectPalette(memory, oldPalette, platform::FALSE);
      // The bitmap has to leave the DC before the DC is deleted and before others can select it.
      platform::SelectObject(memory, oldBitmap);
      // From here the settings block holds the bitmap; ReleaseMetafile below does not touch it.
      block.WorkBitmap = bitmap;
    } else if (bitmap != nullptr) {
      platform::DeleteObject(bitmap);
    }
    if (memory != nullptr) platform::DeleteDC(memory);
  } else if (result == 0 && block.OutputFilePath[0] != '\0') {
    platform::DeleteFile(block.OutputFilePath);
    block.OutputFilePath[0] = '\0';
  }
  ReleaseMetafile();
  return result;
}

HMETAFILE RecordLoadedMetafile() {
  const MetafileState& state = LoadedMetafile();
  if (!state.loaded) return nullptr;
  const HMETAFILE source = state.enhanced ? state.hEnhMetafile : state.hMetafile;
  // The new recording is built from the records, so it stays valid when ReleaseMetafile deletes
  // the source.
  return platform::MetaFileFromRecords(platform::MetaFileRecords(source));
}

platform::RECT DeviceRectToHimetric(const RECT& rect) {
  const platform::ScreenMetrics screen = platform::GetScreenMetrics();
  // An inch is 2540 units of 0.01 mm: at 96 dpi, 96 pixels become 2540, and 48 pixels down become
  // -1270. Halves round away from zero.
  const auto x = [&](platform::LONG v) { return static_cast<platform::LONG>(std::lround(v * 2540.0 / screen.dpiX)); };
  const auto y = [&](platform::LONG v) { return -static_cast<platform::LONG>(std::lround(v * 2540.0 / screen.dpiY)); };
  return RECT{x(rect.left), y(rect.top), x(rect.right), y(rect.bottom)};
}

// Takes over the metafile even on failure: if the block cannot be allocated or locked, both are
// freed here and the caller must not use the handle again.
platform::HGLOBAL MetafilePictOf(HMETAFILE metafile, const RECT& bounds) {
  const RECT himetric = DeviceRectToHimetric(bounds);
  const platform::HGLOBAL block = platform::GlobalAlloc(platform::GHND, 16);
  auto* fields = block != nullptr ? static_cast<std::int32_t*>(platform::GlobalLock(block)) : nullptr;
  if (fields == nullptr) {
    if (block != nullptr) platform::GlobalFree(block);
    if (metafile != nullptr) platform::DeleteMetaFile(metafile);
    ShowViewerError(kNoMemoryText);
    return nullptr;
  }
  fields[0] = platform::MM_ANISOTROPIC;
  fields[1] = himetric.right;
  // The conversion made y negative, and the block needs a positive extent: a bottom of 480 at 96
  // dpi is -12700, stored as 12700.
  fields[2] = -himetric.bottom;
  // Recording handles are small numbers: the 32-bit field holds them whole.
  fields[3] = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(metafile));
  platform::GlobalUnlock(block);
  return block;
}

platform::HGLOBAL MakeMetafilePict() { return MetafilePictOf(RecordLoadedMetafile(), Bounds()); }

HMETAFILE MetafilePictHandle(platform::HGLOBAL picture) {
  if (picture == nullptr || platform::GlobalSize(picture) < 16) return nullptr;
  // Read as unsigned so that a handle with its top bit set is not sign-extended in a 64-bit
  // pointer. The block keeps its metafile; the caller only gets to look at it.
  const auto* fields = static_cast<const std::uint32_t*>(platform::GlobalLock(picture));
  if (fields == nullptr) return nullptr;
  const auto handle = reinterpret_cast<HMETAFILE>(static_cast<std::uintptr_t>(fields[3]));
  platform::GlobalUnlock(picture);
  return handle;
}

void* GetMetafileForClipboard(std::string_view path, platform::UINT* format) {
  // MakeMetafilePict takes its extents from these bounds, so they are set before the load.
  SetBounds(ScreenRect());
  void* data = nullptr;
  if (LoadMetafile(path) != 0 && LoadedMetafile().loaded) {
    // An enhanced metafile is moved out of the state, and without the null ReleaseMetafile would
    // delete what was just handed over. A Windows one is copied into the picture block, so its
    // original is still released.
    MetafileState& state = LoadedMetafile();
    if (state.enhanced) {
      data = state.hEnhMetafile;
      state.hEnhMetafile = nullptr;  // the clipboard's now
      if (format != nullptr) *format = 14;
    } else {
      data = MakeMetafilePict();
      if (format != nullptr) *format = 3;
    }
  }
  ReleaseMetafile();
  return data;
}

HMETAFILE LoadMetafileAsHandle(std::string_view path) {
  SetBounds(ScreenRect());
  HMETAFILE recorded = nullptr;
  // Recorded before the release, which deletes the handle the copy is made from.
  if (LoadMetafile(path) != 0) recorded = RecordLoadedMetafile();
  ReleaseMetafile();
  return recorded;
}

void LoadEmfPalette() {
  const MetafileState& state = LoadedMetafile();
  ViewerSettingsBlock& block = *SettingsBlock();
  // The entries are copied into a buffer of PaletteColorCount entries, so a larger palette is
  // refused whole and the current one stays.
  if (state.enhPalette.empty() || block.PaletteEntries == nullptr || state.enhPalette.size() > block.PaletteColorCount)
    return;
  block.PaletteEntries->palVersion = 0x300;
  block.PaletteEntries->palNumEntries = static_cast<platform::WORD>(state.enhPalette.size());
  std::memcpy(block.PaletteEntries->palPalEntry, state.enhPalette.data(), state.enhPalette.size() * sizeof(platform::PALETTEENTRY));
  const platform::HPALETTE palette = platform::CreatePalette(block.PaletteEntries);
  if (palette == nullptr) return;
  // The old palette goes only once the new one exists, so a failed creation leaves the display
  // palette usable.
  if (block.DisplayPalette != nullptr) platform::DeleteObject(block.DisplayPalette);
  block.DisplayPalette = palette;
  const HDC screen = platform::GetDC(0);
  const platform::HPALETTE old = platform::SelectPalette(screen, palette, platform::FALSE);
  platform::RealizePalette(screen);
  platform::SelectPalette(screen, old, platform::FALSE);
  platform::ReleaseDC(0, screen);
}

int ConvertWmfToEmfFile(HMETAFILE metafile, std::string_view path) {
  const auto& records = platform::MetaFileRecords(metafile);
  const auto window = RecordedWindow(records);
  std::optional<std::string> bytes;
  // An EMF needs a frame, and the recorded window supplies it at one unit per pixel: a window 100
  // to 500 by 50 to 350 gives 0, 0, 400, 300. Without a window nothing is built and the error is
  // shown.
  if (window) bytes = EmfFileBytes(records, RECT{0, 0, std::abs(window->right - window->left), std::abs(window->bottom - window->top)});
  if (!bytes || !WriteStoredFile(path, *bytes)) {
    ShowViewerError(kWmfToEmfFailedText);
    return 0;
  }
  return 1;
}

int ConvertEmfToWmfFile(HDC, HMETAFILE enhanced, std::string_view path) {
  // The records already hold the reference device's pixels under their frame's window.
  const auto bytes = WmfFileBytes(platform::MetaFileRecords(enhanced));
  // A recording without records is refused even if WmfFileBytes would give bytes for it.
  if (platform::MetaFileRecords(enhanced).empty() || !bytes || !WriteStoredFile(path, *bytes)) {
    ShowViewerError(kEmfToWmfFailedText);
    return 0;
  }
  return 1;
}

int WriteWindowsMetafile(std::string_view path, HMETAFILE metafile) {
  const auto& records = platform::MetaFileRecords(metafile);
  const auto bytes = WmfFileBytes(records);
  return !records.empty() && bytes && WriteStoredFile(path, *bytes) ? 1 : 0;
}

int WritePlaceableMetafile(std::string_view path, HMETAFILE metafile) {
  const auto& records = platform::MetaFileRecords(metafile);
  const auto bytes = WmfFileBytes(records);
  if (records.empty() || !bytes) return 0;
  // The box comes from the same records as the body, so header and picture agree on the size.
  // Unlike the conversions above, a failure here shows no message.
  return WriteStoredFile(path, PlaceableHeaderBytes(PlaceableBox(records), UnitsPerInch()) + *bytes) ? 1 : 0;
}

int CopyWithPlaceableHeader(std::string_view source, std::string_view target) {
  std::string file;
  if (!platform::ReadWholeFile(source, file)) return 0;
  RECT box{0, 0, 1, 1};
  // A source whose records cannot be read is still copied, with the 1 by 1 box.
  if (const auto picture = ReadWmfRecords(file)) box = PlaceableBox(picture->records);
  WriteStoredFile(target, PlaceableHeaderBytes(box, UnitsPerInch()) + file);
  return 1;
}

int CopyMetafileFile(std::string_view source, std::string_view target) {
  std::string file;
  if (!platform::ReadWholeFile(source, file)) return 0;
  WriteStoredFile(target, file);
  return 1;
}

HMETAFILE GetWmfFromFilter(std::string_view path) {
  const ViewerSettingsBlock& block = *SettingsBlock();
  // Without a table or any filters the add-on code is not called at all.
  if (block.AddOnFilterTable == nullptr || block.AddOnFilterCount == 0) return nullptr;
  return AddOnGetWMF(block.CurrentTypeCode, path);
}

}  // namespace lanvik32
