/*
 * Creates pens and brushes, describes objects and selects them into device contexts. The creation
 * calls check their arguments and pass them to AddPen or AddBrush, which register a new object and
 * return its handle; the null brush comes from the stock objects instead. SelectObject puts both
 * the handle and a shared reference into the context's slot, which keeps the object alive after
 * its handle is deleted. When the context is recording, pen, brush and font selections are also
 * written out by value, so the record does not depend on the handle.
 */
#include "platform/draw/gdi_objects.h"

#include <cstring>

#include "platform/draw/device_context.h"
#include "platform/draw/device_context_internal.h"
#include "platform/draw/dib_pixels.h"
#include "platform/draw/raster_target.h"
#include "platform/draw/regions.h"

namespace platform {

using draw::DeviceContext;
using draw::DrawLock;

namespace {

// Common end of the pen calls: keeps only the style bits and turns a negative width into 0. A
// dashed pen of width 3 is stored as PS_SOLID, while PS_NULL and PS_INSIDEFRAME keep their style
// at any width.
HPEN AddPen(int style, int width, bool geometric, COLORREF color) {
  auto pen = std::make_shared<draw::PenObject>();
  pen->style = style & PS_STYLE_MASK;
  pen->width = width < 0 ? 0 : width;
  pen->geometric = geometric;
  pen->color = color;
  // Wide pens draw solid: styled lines are one pixel wide.
  if (pen->width > 1 && pen->style != PS_NULL && pen->style != PS_INSIDEFRAME) pen->style = PS_SOLID;
  return static_cast<HPEN>(draw::AddObject(std::move(pen)));
}

HBRUSH AddBrush(UINT style, COLORREF color, int hatch, std::shared_ptr<draw::PixelBitmap> pattern) {
  auto brush = std::make_shared<draw::BrushObject>();
  brush->style = style;
  brush->color = color;
  brush->hatch = hatch;
  brush->pattern = std::move(pattern);
  return static_cast<HBRUSH>(draw::AddObject(std::move(brush)));
}

// A copy of a bitmap's pixels in the bitmap's own layout.
std::shared_ptr<draw::PixelBitmap> CopyPixels(const draw::PixelBitmap& source) {
  std::shared_ptr<draw::PixelBitmap> copy;
  if (source.IsMonochrome()) copy = draw::PixelBitmap::NewMonochrome(source.Width(), source.Height());
  else if (source.Format()) copy = draw::PixelBitmap::NewDib(*source.Format());
  else copy = draw::PixelBitmap::NewColor(source.Width(), source.Height());
  if (!copy) return nullptr;
  // With a DIB format both bitmaps share one layout, so the raw bytes can be copied whole. Without
  // one the pixels pass through a 32-bit buffer whose row length is the width.
  if (source.Format()) {
    std::memcpy(copy->Bits(), const_cast<draw::PixelBitmap&>(source).Bits(), source.Format()->ImageBytes());
  } else {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(source.Width()) * source.Height());
    source.Read(0, 0, source.Width(), source.Height(), pixels.data(), source.Width());
    copy->Write(0, 0, source.Width(), source.Height(), pixels.data(), source.Width());
  }
  return copy;
}

// Appends the selected object's full description to the context's recording, and does nothing when
// the context is not recording. The object's class decides which field of the record is filled.
void Record(DeviceContext* dc, DrawRecordKind kind, const draw::GdiObject& object) {
  if (!dc->recording) return;
  DrawRecord record = draw::MakeRecord(kind, {});
  if (const auto* pen = dynamic_cast<const draw::PenObject*>(&object)) {
    record.pen = LOGPEN{static_cast<UINT>(pen->style | (pen->geometric ? PS_GEOMETRIC : 0)), POINT{pen->width, 0},
                        pen->color};
  } else if (const auto* brush = dynamic_cast<const draw::BrushObject*>(&object)) {
    record.brush = LOGBRUSH{brush->style, brush->color, static_cast<std::uintptr_t>(brush->hatch)};
    if (brush->pattern) {
      // A pattern travels as a 32-bit packed picture.
      const int w = brush->pattern->Width(), h = brush->pattern->Height();
      BITMAPINFOHEADER header;
      header.biWidth = w;
      // The negative height marks the rows as stored top first, the order in which Read is asked
      // to deliver them.
      header.biHeight = -h;
      header.biBitCount = 32;
      // Header and pixels share one block: an 8 x 8 pattern takes 40 + 8 * 8 * 4 = 296 bytes.
      record.bytes.resize(sizeof header + static_cast<std::size_t>(w) * h * 4);
      std::memcpy(record.bytes.data(), &header, sizeof header);
      brush->pattern->Read(0, 0, w, h, reinterpret_cast<std::uint32_t*>(record.bytes.data() + sizeof header), w);
      // A BS_PATTERN brush changes style here too, because its picture now travels as a packed DIB
      // in the record's bytes and not as a bitmap handle.
      record.brush.lbStyle = BS_DIBPATTERNPT;
    }
  } else if (const auto* font = dynamic_cast<const draw::FontObject*>(&object)) {
    record.font = font->logFont;
  }
  dc->recording->push_back(std::move(record));
}

}  // namespace

// Widths above 1 make the pen geometric, so they count in logical units; 0 and 1 stay cosmetic.
// Style bits above PS_ALTERNATE are refused.
HPEN CreatePen(int style, int width, COLORREF color) {
  if ((style & PS_STYLE_MASK) > PS_ALTERNATE) return nullptr;
  return AddPen(style, width, width > 1, color);
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  return pen ? CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

// Accepts only solid brushes, from which just the colour is used. A cosmetic pen must have width
// 1, and PS_ALTERNATE is accepted only for cosmetic pens. The last two parameters are ignored.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD, const DWORD*) {
  if (!brush) return nullptr;
  const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
  if (!geometric && width != 1) return nullptr;
  if (brush->lbStyle != BS_SOLID) return nullptr;
  if ((style & PS_STYLE_MASK) == PS_ALTERNATE && geometric) return nullptr;
  return AddPen(static_cast<int>(style & PS_STYLE_MASK), static_cast<int>(width), geometric, brush->lbColor);
}

HBRUSH CreateSolidBrush(COLORREF color) { return AddBrush(BS_SOLID, color, 0, nullptr); }

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  return AddBrush(BS_HATCHED, color, hatch, nullptr);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  // Held across both the lookup and the copy, so that other calls taking this lock cannot change
  // the pixels halfway through.
  std::lock_guard guard(DrawLock());
  const auto object = draw::Find<draw::BitmapObject>(bitmap);
  if (!object) return nullptr;
  return AddBrush(BS_PATTERN, 0, 0, CopyPixels(*object->pixels));
}

HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage) {
  std::lock_guard guard(DrawLock());
  draw::DecodedDib dib = draw::DecodePackedDib(packedDib, usage, nullptr);
  if (!dib.bitmap) return nullptr;
  return AddBrush(BS_DIBPATTERNPT, 0, 0, std::move(dib.bitmap));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return nullptr;
  switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    // Returns the shared stock handle and not a new brush; deleting it succeeds but leaves it in
    // place.
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    // lbHatch changes meaning with the style: a hatch number above, a bitmap handle here, and a
    // pointer to a packed DIB in the next case.
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    case BS_DIBPATTERNPT: return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(brush->lbHatch), DIB_RGB_COLORS);
    default: return nullptr;
  }
}

HGDIOBJ GetStockObject(int index) { return draw::StockObject(index); }

// Only the handle goes away here. A context that has the object selected still holds its own
// reference.
BOOL DeleteObject(HGDIOBJ object) { return draw::RemoveObject(object) ? TRUE : FALSE; }

DWORD GetObjectType(HGDIOBJ object) {
  const std::shared_ptr<draw::GdiObject> found = draw::FindObject(object);
  return found ? found->type : 0;
}

// Finds the object's class by trying the casts in turn, builds the matching record on the stack
// and lets give copy it out. Unknown handles and classes without a record, such as regions, give
// 0.
int GetObject(HGDIOBJ handle, int size, void* buffer) {
  std::lock_guard guard(DrawLock());
  const std::shared_ptr<draw::GdiObject> object = draw::FindObject(handle);
  if (!object) return 0;
  // With a null buffer it reports the full size needed. Otherwise it copies the smaller of size
  // and the record, so a short buffer gets a truncated record, and a size of zero or less gives 0.
  const auto give = [&](const void* data, int bytes) {
    if (!buffer) return bytes;
    const int copied = size < bytes ? size : bytes;
    if (copied <= 0) return 0;
    std::memcpy(buffer, data, static_cast<std::size_t>(copied));
    return copied;
  };
  if (const auto* pen = dynamic_cast<const draw::PenObject*>(object.get())) {
    const LOGPEN logPen{static_cast<UINT>(pen->style), POINT{pen->width, 0}, pen->color};
    return give(&logPen, sizeof logPen);
  }
  if (const auto* brush = dynamic_cast<const draw::BrushObject*>(object.get())) {
    const LOGBRUSH logBrush{brush->style, brush->color, static_cast<std::uintptr_t>(brush->hatch)};
    return give(&logBrush, sizeof logBrush);
  }
  if (const auto* font = dynamic_cast<const draw::FontObject*>(object.get())) {
    return give(&font->logFont, sizeof font->logFont);
  }
  if (const auto* palette = dynamic_cast<const draw::PaletteObject*>(object.get())) {
    const WORD count = static_cast<WORD>(palette->entries.size());
    return give(&count, sizeof count);
  }
  if (auto* bitmap = dynamic_cast<draw::BitmapObject*>(object.get())) {
    const draw::PixelBitmap& pixels = *bitmap->pixels;
    DIBSECTION section;
    section.dsBm.bmWidth = pixels.Width();
    section.dsBm.bmHeight = pixels.Height();
    section.dsBm.bmBitsPixel = static_cast<WORD>(pixels.BitsPerPixel());
    // Rows are rounded up to whole 16-bit words: 17 pixels at 1 bit give (17 + 15) / 16 = 2 words,
    // or 4 bytes. A DIB section replaces this with its format's own stride below.
    section.dsBm.bmWidthBytes = ((pixels.Width() * pixels.BitsPerPixel() + 15) / 16) * 2;
    if (bitmap->dibSection) {
      const draw::DibFormat& format = *pixels.Format();
      section.dsBm.bmWidthBytes = static_cast<LONG>(format.Stride());
      section.dsBm.bmBits = bitmap->pixels->Bits();
      section.dsBmih.biWidth = format.width;
      section.dsBmih.biHeight = format.topDown ? -format.height : format.height;
      section.dsBmih.biBitCount = static_cast<WORD>(format.bitCount);
      section.dsBmih.biCompression = format.compression;
      section.dsBmih.biSizeImage = static_cast<DWORD>(format.ImageBytes());
      section.dsBmih.biClrUsed = static_cast<DWORD>(format.colors.size());
      std::memcpy(section.dsBitfields, format.masks, sizeof section.dsBitfields);
      // The full record goes out only if it fits, or when the caller is asking for the size. A
      // smaller buffer falls through to the plain BITMAP, which by then carries the section's
      // stride and pixel pointer.
      if (size >= static_cast<int>(sizeof(DIBSECTION)) || !buffer) return give(&section, sizeof section);
    }
    return give(&section.dsBm, sizeof section.dsBm);
  }
  return 0;
}

// Returns the handle previously in the slot, which callers can pass back to restore it, or null
// when the context or object is unknown. Regions answer differently, and palettes are refused by
// the default case.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle) {
  std::lock_guard guard(DrawLock());
  DeviceContext* dc = draw::FindDC(hdc);
  const std::shared_ptr<draw::GdiObject> object = draw::FindObject(handle);
  if (!dc || !object) return nullptr;
  const auto swap = [&](draw::Selected& slot) {
    const HGDIOBJ previous = slot.handle;
    slot.handle = handle;
    slot.object = object;
    return previous;
  };
  switch (object->type) {
    case OBJ_PEN:
      Record(dc, DrawRecordKind::SelectPen, *object);
      return swap(dc->state.pen);
    case OBJ_BRUSH:
      Record(dc, DrawRecordKind::SelectBrush, *object);
      return swap(dc->state.brush);
    case OBJ_FONT:
      Record(dc, DrawRecordKind::SelectFont, *object);
      return swap(dc->state.font);
    case OBJ_REGION:
      // A region becomes the clip region and occupies no slot here, so the result is
      // SelectClipRgn's number cast to a handle and must not be selected back.
      return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(SelectClipRgn(hdc, static_cast<HRGN>(handle))));
    case OBJ_BITMAP: {
      if (dc->kind != draw::DcKind::Memory) return nullptr;
      auto* bitmap = static_cast<draw::BitmapObject*>(object.get());
      // A bitmap already selected in another memory context is refused. Stock bitmaps are exempt,
      // as is selecting again the bitmap this context already holds.
      if (bitmap->selectedCount > 0 && !bitmap->stock && dc->state.bitmap.object != object) return nullptr;
      // The old bitmap is released before the new one is counted, so selecting the same bitmap
      // again goes from 1 to 0 and back to 1.
      if (auto* old = dynamic_cast<draw::BitmapObject*>(dc->state.bitmap.object.get())) --old->selectedCount;
      ++bitmap->selectedCount;
      // Drawing goes to a target built on the bitmap's own pixels, so it must be replaced with
      // each selection, and the reported resolution follows the bitmap's size.
      dc->target = std::make_unique<draw::RasterTarget>(bitmap->pixels);
      dc->metrics.horzRes = bitmap->pixels->Width();
      dc->metrics.vertRes = bitmap->pixels->Height();
      // A new surface starts unclipped.
      dc->state.clip.reset();
      return swap(dc->state.bitmap);
    }
    default: return nullptr;
  }
}

// Reads the slots that SelectObject fills, plus the palette. Regions have no slot, so OBJ_REGION
// gives null like any other unlisted type.
HGDIOBJ GetCurrentObject(HDC hdc, UINT objectType) {
  std::lock_guard guard(DrawLock());
  const DeviceContext* dc = draw::FindDC(hdc);
  if (!dc) return nullptr;
  switch (objectType) {
    case OBJ_PEN: return dc->state.pen.handle;
    case OBJ_BRUSH: return dc->state.brush.handle;
    case OBJ_FONT: return dc->state.font.handle;
    case OBJ_BITMAP: return dc->state.bitmap.handle;
    case OBJ_PAL: return dc->state.palette.handle;
    default: return nullptr;
  }
}

}  // namespace platform
