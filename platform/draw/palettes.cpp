/*
 * Logical palettes live as shared objects behind handles, and a device context holds on to the one
 * selected into it. The functions that look up a handle take DrawLock first and report an unknown
 * one through their return value. Colour matching is left to NearestEntry for a palette and to
 * ResolveColor for a context.
 */
#include "platform/draw/palettes.h"

#include "platform/draw/device_context_internal.h"
#include "platform/draw/palette_tables.h"

namespace platform {

using draw::DrawLock;

namespace {

HPALETTE AddPalette(std::vector<PALETTEENTRY> entries) {
  auto palette = std::make_shared<draw::PaletteObject>();
  palette->entries = std::move(entries);
  return static_cast<HPALETTE>(draw::AddObject(std::move(palette)));
}

}  // namespace

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  // 0x300 is the version number that the Windows API prescribes for a LOGPALETTE.
  if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0) return nullptr;
  // The entries are copied, so the caller may free its LOGPALETTE afterwards.
  return AddPalette(std::vector<PALETTEENTRY>(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries));
}

HPALETTE CreateHalftonePalette(HDC) { return AddPalette(draw::HalftoneEntries()); }

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
  std::lock_guard guard(DrawLock());
  draw::DeviceContext* dc = draw::FindDC(hdc);
  const std::shared_ptr<draw::GdiObject> object = draw::FindObject(palette);
  if (!dc || !object || object->type != OBJ_PAL) return nullptr;
  const HGDIOBJ previous = dc->state.palette.handle;
  // The context keeps the object as well as its handle, so the palette lives at least as long as
  // it is selected here.
  dc->state.palette = draw::Selected{palette, object};
  return static_cast<HPALETTE>(previous);
}

UINT RealizePalette(HDC hdc) {
  std::lock_guard guard(DrawLock());
  const draw::DeviceContext* dc = draw::FindDC(hdc);
  if (!dc) return static_cast<UINT>(GDI_ERROR);
  return 0;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
  std::lock_guard guard(DrawLock());
  const auto object = draw::Find<draw::PaletteObject>(palette);
  if (!object) return 0;
  const UINT size = static_cast<UINT>(object->entries.size());
  // Without a buffer the call only asks for the size, whatever start and count say.
  if (!entries) return size;
  UINT copied = 0;
  // The range is cut at the palette's end: 256 entries with start 250 and count 10 copy 6, and a
  // start beyond the end copies none.
  for (UINT i = start; i < size && copied < count; ++i) entries[copied++] = object->entries[i];
  return copied;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  std::lock_guard guard(DrawLock());
  const auto object = draw::Find<draw::PaletteObject>(palette);
  // Stock palettes are read-only here and in ResizePalette.
  if (!object || object->stock || !entries) return 0;
  UINT copied = 0;
  for (UINT i = start; i < object->entries.size() && copied < count; ++i) object->entries[i] = entries[copied++];
  return copied;
}

BOOL ResizePalette(HPALETTE palette, UINT entries) {
  std::lock_guard guard(DrawLock());
  const auto object = draw::Find<draw::PaletteObject>(palette);
  if (!object || object->stock || entries == 0 || entries > 1024) return FALSE;
  // Shrinking drops the last entries; growing adds zeroed ones, which are black.
  object->entries.resize(entries);
  return TRUE;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
  std::lock_guard guard(DrawLock());
  const auto object = draw::Find<draw::PaletteObject>(palette);
  if (!object || object->entries.empty()) return CLR_INVALID;
  // The mask drops the top byte, so a PALETTEINDEX or PALETTERGB flag is ignored and the low 24
  // bits are matched as a plain colour.
  return static_cast<UINT>(draw::NearestEntry(object->entries, color & 0xFFFFFF));
}

COLORREF GetNearestColor(HDC hdc, COLORREF color) {
  std::lock_guard guard(DrawLock());
  const draw::DeviceContext* dc = draw::FindDC(hdc);
  if (!dc) return CLR_INVALID;
  return draw::ColorRefOfRgb(draw::ResolveColor(*dc, color));
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries) {
  std::lock_guard guard(DrawLock());
  if (!draw::FindDC(hdc)) return 0;
  if (!entries) return 256;
  const std::vector<PALETTEENTRY>& fixed = draw::StaticColors();
  UINT copied = 0;
  for (UINT i = start; i < 256 && copied < count; ++i) {
    // Entries 10 to 245 are reported as zeroes. The last ten skip that gap of 236: 246 reads
    // static colour 10, and 255 reads 19.
    PALETTEENTRY e{};
    if (i < 10) e = fixed[i];
    else if (i >= 246) e = fixed[i - 236];
    entries[copied++] = e;
  }
  return copied;
}

}  // namespace platform
