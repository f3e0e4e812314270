#pragma once
// The objects behind GDI handles and the table that hands out and checks the handles. A device
// context keeps the objects it has selected alive, so deleting a selected object never leaves
// it drawing with freed memory.
#include <memory>
#include <mutex>
#include <vector>

#include "platform/draw/cairo_library.h"
#include "platform/draw/gdi_records.h"
#include "platform/draw/pixel_bitmap.h"

namespace platform::draw {

struct GdiObject {
  explicit GdiObject(DWORD objectType) : type(objectType) {}
  virtual ~GdiObject() = default;
  DWORD type;
  bool stock = false;
};

struct PenObject : GdiObject {
  PenObject() : GdiObject(OBJ_PEN) {}
  int style = PS_SOLID;    // PS_SOLID .. PS_ALTERNATE
  int width = 0;           // device units for geometric pens; 0 and 1 draw one pixel
  bool geometric = false;  // width in logical units
  COLORREF color = 0;
};

struct BrushObject : GdiObject {
  BrushObject() : GdiObject(OBJ_BRUSH) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  std::shared_ptr<PixelBitmap> pattern;  // BS_PATTERN and BS_DIBPATTERNPT
};

struct FontObject : GdiObject {
  FontObject() : GdiObject(OBJ_FONT) {}
  LOGFONT logFont;
};

struct BitmapObject : GdiObject {
  BitmapObject() : GdiObject(OBJ_BITMAP) {}
  std::shared_ptr<PixelBitmap> pixels;
  bool dibSection = false;
  int selectedCount = 0;  // a bitmap is selected into one memory context at a time
};

struct RegionObject : GdiObject {
  RegionObject() : GdiObject(OBJ_REGION), region(cairo_region_create()) {}
  ~RegionObject() override { cairo_region_destroy(region); }
  cairo_region_t* region;  // device pixels
};

struct PaletteObject : GdiObject {
  PaletteObject() : GdiObject(OBJ_PAL) {}
  std::vector<PALETTEENTRY> entries;
};

// Every call of the layer holds this lock: objects are shared between threads.
std::recursive_mutex& DrawLock();

HGDIOBJ AddObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle);
// Removes the handle; false for an unknown handle. Stock objects stay.
bool RemoveObject(HGDIOBJ handle);

template <typename T>
std::shared_ptr<T> Find(HGDIOBJ handle) {
  return std::dynamic_pointer_cast<T>(FindObject(handle));
}

// The stock objects, made on first use.
HGDIOBJ StockObject(int index);
// The 1 x 1 monochrome bitmap every new memory context starts with.
HBITMAP DefaultBitmap();

}  // namespace platform::draw
