/*
 * Keeps one pen and two fonts for the whole process behind a count of the windows using them. The
 * count decides when the objects come and go; the mutex guards the handles themselves, so two
 * callers asking for a font at once cannot both make one.
 */
#include "controls/tree_list_resources.h"

#include <atomic>
#include <mutex>

#include "platform/draw/fonts.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/system_colors.h"

namespace harrowg9 {

using namespace platform;

namespace {

// -1: no window holds the resources.
std::atomic<int> references{-1};
std::mutex objectsLock;
HPEN dottedPen = nullptr;
HFONT defaultFonts[2] = {nullptr, nullptr};

// The desktop's icon-title font.
constexpr int kIconTitleHeight = -12;
constexpr char kIconTitleFace[] = "DejaVu Sans";

HPEN MakeDottedPen() {
  LOGBRUSH brush{};
  brush.lbStyle = BS_SOLID;
  brush.lbColor = GetSysColor(COLOR_BTNSHADOW);
  // A failed extended pen falls back to a plain black dotted one.
  if (HPEN pen = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &brush, 0, nullptr)) return pen;
  return CreatePen(PS_DOT, 1, RGB(0, 0, 0));
}

}  // namespace

void TakeTreeListResources() {
  // fetch_add returns the value before the step: two windows take the count from -1 to 0 to 1, and
  // only the first sees -1. On the way down the last one sees 0.
  if (references.fetch_add(1) != -1) return;
  std::lock_guard lock(objectsLock);
  if (dottedPen == nullptr) dottedPen = MakeDottedPen();
}

void DropTreeListResources() {
  if (references.fetch_sub(1) != 0) return;
  std::lock_guard lock(objectsLock);
  for (HFONT& font : defaultFonts) {
    if (font != nullptr) DeleteObject(font);
    // Cleared so that the next request makes the font again instead of returning a deleted handle.
    font = nullptr;
  }
  if (dottedPen != nullptr) DeleteObject(dottedPen);
  dottedPen = nullptr;
}

HPEN TreeListDottedPen() {
  std::lock_guard lock(objectsLock);
  return dottedPen;
}

HFONT TreeListDefaultFont(bool bold) {
  std::lock_guard lock(objectsLock);
  HFONT& font = defaultFonts[bold ? 1 : 0];
  if (font == nullptr) {
    font = CreateFont(kIconTitleHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                      VARIABLE_PITCH | FF_SWISS, kIconTitleFace);
  }
  return font;
}

bool TreeListDefaultFontsExist() {
  std::lock_guard lock(objectsLock);
  return defaultFonts[0] != nullptr || defaultFonts[1] != nullptr;
}

}  // namespace harrowg9
