// A notebook's page on the screen and on the printer.
#include <memory>

#include "lanvik32/image/library_state.h"
#include "lanvik32/image/viewer_messages.h"
#include "lanvik32/sheets/qpro_exports.h"
#include "lanvik32/sheets/qpro_painter.h"
#include "lanvik32/sheets/qpro_reader.h"
#include "lanvik32/sheets/sheet_frame.h"
#include "platform/draw/regions.h"
#include "platform/draw/window_dc.h"
#include "records/preview_state.h"

namespace lanvik32 {
namespace {

constexpr std::uint32_t kCountPages = static_cast<std::uint32_t>(-1);
constexpr unsigned kProtectedMessage = 514;

void ClearSheetNumbers(ViewerSettingsBlock& block) {
  block.SheetFirstColumnNumber = 0;
  block.SheetFirstRowNumber = 0;
  block.TextLineLength = 0;
}

}  // namespace
}  // namespace lanvik32

extern "C" int PreviewQPFileW(platform::HWND window, const char* path) {
  ViewerSettingsBlock* block = lanvik32::SettingsBlock();
  PreviewState* state = lanvik32::SheetStateOf(window);
  if (block == nullptr || state == nullptr || block->PrintJobActive) return 0;
  lanvik32::ResetSheetPreview(*block, *state);
  block->TextLineLength = 0;
  block->SheetCount = lanvik32::kCountPages;

  const lanvik32::QpNotebook notebook(path);
  if (notebook.Kind() == 0) return 0;
  state->SheetRowUnitsPerInch = lanvik32::kTwipsPerInch;
  return lanvik32::PaintSheetInPane(
      window, *state, [&](platform::HDC dc) { return lanvik32::PaintQpSheet(notebook.Image(), *state, dc); });
}

extern "C" int PrintQPFile(platform::HWND owner, const char* path) {
  ViewerSettingsBlock* block = lanvik32::SettingsBlock();
  if (block == nullptr) return 1;
  block->SheetCount = lanvik32::kCountPages;
  block->SheetColumns = 0;
  block->SheetRows = 0;
  lanvik32::ClearSheetNumbers(*block);
  std::unique_ptr<lanvik32::QpNotebook> notebook;
  lanvik32::SheetPrintFamily family;
  family.load = [&notebook](const char* file) {
    notebook = std::make_unique<lanvik32::QpNotebook>(file);
    if (notebook->Kind() == 0) return lanvik32::kSheetForeign;
    // Refused before any page starts.
    if (lanvik32::QpHasPassword(notebook->Image())) {
      lanvik32::ShowViewerError(lanvik32::kProtectedMessage);
      return lanvik32::kSheetRefused;
    }
    return lanvik32::kSheetLoaded;
  };
  family.unload = [&notebook] { notebook.reset(); };
  family.prepare = [block](PreviewState& scratch) {
    // Each copy starts from the top left of its first page.
    lanvik32::FreeSheetEdges(scratch);
    scratch.SheetLayoutReady = 0;
    scratch.SheetFrameDrawn = 0;
    scratch.SheetFirstColumn = scratch.SheetFirstRow = 0;
    scratch.SheetOriginX = scratch.SheetOriginY = 0;
    scratch.SheetRowUnitsPerInch = lanvik32::kTwipsPerInch;
    // PrintSheetNumber counts from 1; 0 (never set) prints the first page.
    scratch.SheetIndex = block->PrintAllSheets || block->PrintSheetNumber == 0 ? 0 : static_cast<std::int32_t>(block->PrintSheetNumber) - 1;
  };
  family.paint = [&notebook](PreviewState& scratch, platform::HDC printer) {
    return lanvik32::PaintQpSheet(notebook->Image(), scratch, printer) == 1 ? 1 : 0;
  };
  return lanvik32::RunSheetPrint(owner, path, family);
}
