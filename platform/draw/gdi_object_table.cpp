/*
 * Owns the table that maps handles to drawing objects, together with the caches of stock objects
 * and of the default bitmap. Objects are held by shared_ptr, so removing a handle ends lookups
 * through it while a holder of the pointer can go on using the object. Table access goes through
 * one process-wide lock, and stock entries are built on first request and then keep their handle.
 */
#include "platform/draw/gdi_object_table.h"

#include <cstdint>
#include <map>

#include "platform/draw/handle_table.h"
#include "platform/draw/palette_tables.h"

namespace platform::draw {

namespace {

struct Table {
  HandleTable<HGDIOBJ, std::shared_ptr<GdiObject>> objects{0x1000};
  // Maps a stock index to the handle already given out for it, so repeated requests get the same
  // handle.
  std::map<int, HGDIOBJ> stock;
  HBITMAP defaultBitmap = nullptr;
};

// Never destroyed: a static object's destructor may delete its drawing objects at exit.
Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

LOGFONT StockFont(LONG height, LONG weight, BYTE pitchAndFamily, const char* face) {
  LOGFONT font;
  font.lfHeight = height;
  font.lfWeight = weight;
  font.lfPitchAndFamily = pitchAndFamily;
  SetFaceName(font, face);
  return font;
}

// Builds a new object for a stock index without registering it. An index with no case, such as 9,
// gives null, which StockObject passes on without caching anything.
std::shared_ptr<GdiObject> MakeStock(int index) {
  const auto brush = [](UINT style, COLORREF color) {
    auto object = std::make_shared<BrushObject>();
    object->style = style;
    object->color = color;
    return object;
  };
  const auto pen = [](int style, COLORREF color) {
    auto object = std::make_shared<PenObject>();
    object->style = style;
    object->color = color;
    return object;
  };
  const auto font = [](const LOGFONT& logFont) {
    auto object = std::make_shared<FontObject>();
    object->logFont = logFont;
    return object;
  };
  switch (index) {
    case WHITE_BRUSH: return brush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH: return brush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH: return brush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH: return brush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH: return brush(BS_SOLID, RGB(0, 0, 0));
    case NULL_BRUSH: return brush(BS_NULL, 0);
    case WHITE_PEN: return pen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN: return pen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN: return pen(PS_NULL, 0);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: return font(StockFont(-13, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier New"));
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT: return font(StockFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Shell Dlg"));
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: return font(StockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System"));
    case DEFAULT_PALETTE: {
      auto palette = std::make_shared<PaletteObject>();
      palette->entries = StaticColors();
      return palette;
    }
    default: return nullptr;
  }
}

}  // namespace

// The lock must be recursive: StockObject and DefaultBitmap call AddObject while holding it, and
// AddObject locks again.
std::recursive_mutex& DrawLock() {
  static std::recursive_mutex lock;
  return lock;
}

HGDIOBJ AddObject(std::shared_ptr<GdiObject> object) {
  if (!object) return nullptr;
  std::lock_guard guard(DrawLock());
  return TheTable().objects.Add(std::move(object));
}

// Copies the shared_ptr while the lock is held, so the result stays valid even if another thread
// removes the handle right afterwards.
std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle) {
  std::lock_guard guard(DrawLock());
  const std::shared_ptr<GdiObject>* object = TheTable().objects.Find(handle);
  return object ? *object : nullptr;
}

// A stock handle answers true but keeps its entry, since the caches would otherwise go on giving
// out a dead handle.
bool RemoveObject(HGDIOBJ handle) {
  std::lock_guard guard(DrawLock());
  const std::shared_ptr<GdiObject>* object = TheTable().objects.Find(handle);
  if (!object) return false;
  if (!(*object)->stock) TheTable().objects.Remove(handle);
  return true;
}

HGDIOBJ StockObject(int index) {
  std::lock_guard guard(DrawLock());
  Table& table = TheTable();
  if (const auto it = table.stock.find(index); it != table.stock.end()) return it->second;
  std::shared_ptr<GdiObject> object = MakeStock(index);
  if (!object) return nullptr;
  // The mark is set before the handle exists, so RemoveObject can never erase this entry.
  object->stock = true;
  const HGDIOBJ handle = AddObject(std::move(object));
  table.stock.emplace(index, handle);
  return handle;
}

HBITMAP DefaultBitmap() {
  std::lock_guard guard(DrawLock());
  Table& table = TheTable();
  if (!table.defaultBitmap) {
    auto bitmap = std::make_shared<BitmapObject>();
    bitmap->pixels = PixelBitmap::NewMonochrome(1, 1);
    // Besides surviving deletion, a stock bitmap is exempt from SelectObject's limit of one memory
    // context at a time.
    bitmap->stock = true;
    table.defaultBitmap = static_cast<HBITMAP>(AddObject(std::move(bitmap)));
  }
  return table.defaultBitmap;
}

}  // namespace platform::draw
