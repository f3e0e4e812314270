// Arbitrary bytes as a 1-2-3, Symphony or Works worksheet: the kind by its first record, then
// the text walker of every kind over them, in text and in find-free selection forms, and the
// painter of the kind on a small memory context.
// Seed: the sheet tests' fixtures (tools/make_lotus_sheets.py).
#include <cstddef>
#include <cstdint>
#include <string>

#include "lanvik32/lanvik32.h"
#include "lanvik32/sheets/lotus_cells.h"
#include "lanvik32/sheets/lotus_painter.h"
#include "lanvik32/sheets/lotus_reader.h"
#include "lanvik32/sheets/lotus_text.h"
#include "lanvik32/sheets/sheet_frame.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/device_context.h"
#include "platform/draw/gdi_objects.h"

namespace {

// Text of a few tens of megabytes is enough to walk every record.
constexpr std::size_t kTextLimit = 32u << 20;

void Walk(lanvik32::SheetFileImage& image, int kind, const lanvik32::SheetTextRequest& request) {
  image.kind = kind;
  lanvik32::SheetTextOutput output(image.bytes.size());
  output.LimitTo(kTextLimit);
  lanvik32::WalkSheetText(image, request, &output);
  platform::HGLOBAL text = output.TakeText();
  if (text != nullptr) platform::GlobalFree(text);
}

void Paint(lanvik32::SheetFileImage& image, int kind) {
  image.kind = kind;
  const platform::HDC dc = platform::CreateCompatibleDC(nullptr);
  const platform::HBITMAP bitmap = platform::CreateCompatibleBitmap(dc, 200, 100);
  const platform::HGDIOBJ old = platform::SelectObject(dc, bitmap);
  PreviewState state{};
  state.TypeCode = 400;
  state.ZoomStep = 1;
  state.PaneWidth = 200;
  state.PaneHeight = 100;
  state.SheetRowUnitsPerInch = lanvik32::kLotusRowUnitsPerInch;
  if (kind == lanvik32::kLotusWk3 || kind == lanvik32::kLotusWk4) {
    lanvik32::PaintMultiSheet(image, state, dc, nullptr, 0);
  } else {
    lanvik32::PaintClassicSheet(image, state, dc);
  }
  lanvik32::FreeSheetEdges(state);
  platform::SelectObject(dc, old);
  platform::DeleteObject(bitmap);
  platform::DeleteDC(dc);
}

}  // namespace

// The font library and the drawing library's font faces are cached for the process; they are no
// leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libcairo\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ViewerSettingsBlock* block = LANVIK32Init(nullptr);
  block->SheetCharWidth = lanvik32::kScreenSheetCharWidth;
  block->ScreenPixelsPerInchY = 96;
  lanvik32::SheetFileImage image;
  image.bytes.assign(reinterpret_cast<const char*>(data), size);
  const int classified = lanvik32::ClassifySheetFile(image.bytes);
  lanvik32::SheetTextRequest everything;
  lanvik32::SheetTextRequest oneSheet;
  oneSheet.scope = lanvik32::kTextOneSheet;
  oneSheet.sheet = 1;
  oneSheet.selectionKind = 3;
  for (const int kind : {classified, lanvik32::kLotusClassic, lanvik32::kLotusWorks, lanvik32::kLotusWk3,
                         lanvik32::kLotusWk4}) {
    if (kind == 0) continue;
    Walk(image, kind, everything);
    Walk(image, kind, oneSheet);
  }
  if (classified != 0) Paint(image, classified);
  return 0;
}
