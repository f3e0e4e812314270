// The sheet frame: layout, headers, grid, visible range, zoom mapping and selection frame.
#include "lanvik32/sheets/sheet_frame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/preview_state_window.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/preview_area.h"
#include "lanvik32/image/viewer_messages.h"
#include "lanvik32/sheets/sheet_scroll_bars.h"
#include "platform/draw/coordinate_mapping.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/fonts.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/text_output.h"
#include "platform/draw/regions.h"
#include "platform/draw/window_dc.h"
#include "platform/ui/log_font.h"

namespace lanvik32 {

namespace {

constexpr platform::UINT kOutOfMemoryText = 483;
constexpr platform::COLORREF kLightGrey = platform::RGB(192, 192, 192);
constexpr platform::COLORREF kBlack = platform::RGB(0, 0, 0);
constexpr int kDefaultPixelsPerInch = 96;
// Every row carries about four pixels beyond its height.
constexpr int kRowPadPixels = 4;
constexpr int kSelectionPenWidth = 3;
constexpr int kZoomStepWidth = 60;
constexpr int kZoomStepHeight = 20;

// Rounded as the platform's MulDiv: half away from zero.
int MultiplyDivide(std::int64_t value, std::int64_t numerator, std::int64_t denominator) {
  if (denominator == 0) return -1;
  const std::int64_t product = value * numerator;
  const std::int64_t half = std::llabs(denominator) / 2;
  const std::int64_t rounded = (product < 0) != (denominator < 0) ? (product - half) / denominator
                                                                  : (product + half) / denominator;
  return static_cast<int>(rounded);
}

ViewerSettingsBlock& Block() { return *SettingsBlock(); }

int PixelsPerInchY() {
  const std::uint32_t ppi = Block().ScreenPixelsPerInchY;
  return ppi == 0 ? kDefaultPixelsPerInch : static_cast<int>(ppi);
}

int CharWidth() { return static_cast<int>(Block().SheetCharWidth); }

int ColumnX(const PreviewState& state, std::int32_t edge) {
  return (edge - state.SheetOriginX) * CharWidth() + kRowHeaderWidth;
}

int RowY(const PreviewState& state, std::int32_t edge) {
  return SheetRowPixels(state, edge - state.SheetOriginY) + kColumnHeaderHeight;
}

void CollapseSelectionFrame(PreviewState& state) {
  state.SelectionFrame[2] = state.SelectionFrame[0];
  state.SelectionFrame[3] = state.SelectionFrame[1];
}

// Replaces each visible entry by the running sum; the count of hidden entries.
int BuildRunningSums(std::int32_t* edges, int count, int pad, std::int64_t& sum) {
  int hidden = 0;
  sum = 0;
  for (int i = 0; i < count; ++i) {
    const std::int32_t size = edges[i + 1];
    sum += size + pad;
    if (size == 0) {
      ++hidden;
    } else {
      edges[i + 1] = static_cast<std::int32_t>(sum);
    }
  }
  return hidden;
}

void BuildLayout(PreviewState& state, bool onScreen) {
  const ViewerSettingsBlock& block = Block();
  const int rows = static_cast<int>(block.SheetRows);
  const int columns = static_cast<int>(block.SheetColumns);
  const int pad = (state.SheetRowUnitsPerInch / PixelsPerInchY()) * kRowPadPixels;
  std::int64_t rowSum = 0;
  std::int64_t columnSum = 0;
  const int hiddenRows = state.SheetRowEdges ? BuildRunningSums(state.SheetRowEdges, rows, pad, rowSum) : 0;
  const int hiddenColumns = state.SheetColumnEdges ? BuildRunningSums(state.SheetColumnEdges, columns, 0, columnSum) : 0;
  if (onScreen) {
    SetSheetScrollRange(state.SheetVScrollBar, rows - hiddenRows - 1);
    SetSheetScrollRange(state.SheetHScrollBar, columns - hiddenColumns - 1);
    state.SheetExtentY = SheetRowPixels(state, static_cast<std::int32_t>(rowSum));
    state.SheetExtentX = static_cast<std::int32_t>(CharWidth() * columnSum);
    state.SheetPaintedFirstColumn = state.SheetPaintedFirstRow = -1;
    CollapseSelectionFrame(state);
  }
  state.SheetLayoutReady = 1;
}

void FillWhite(platform::HDC dc, int left, int top, int width, int height) {
  platform::PatBlt(dc, left, top, width, height, platform::WHITENESS);
}

void Line(platform::HDC dc, int x1, int y1, int x2, int y2) {
  platform::MoveToEx(dc, x1, y1, nullptr);
  platform::LineTo(dc, x2, y2);
}

// A header box: black frame with light-grey fill, white lines along its top and left, and the
// label centred on light grey.
void DrawHeaderBox(platform::HDC dc, int left, int top, int right, int bottom, const std::string& label) {
  platform::SelectObject(dc, platform::GetStockObject(platform::BLACK_PEN));
  platform::Rectangle(dc, left, top, right, bottom);
  platform::SelectObject(dc, platform::GetStockObject(platform::WHITE_PEN));
  Line(dc, left, top, right - 1, top);
  Line(dc, left, top, left, bottom - 1);
  platform::RECT inside{left + 1, top + 1, right - 1, bottom - 1};
  platform::SetBkColor(dc, kLightGrey);
  platform::DrawText(dc, label.c_str(), -1, &inside, platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE);
}

platform::HFONT CreateHeaderFont(const PreviewState& state) {
  platform::LOGFONT font;
  font.lfHeight = -MultiplyDivide(8, PixelsPerInchY(), 72);
  font.lfWeight = platform::FW_BOLD;
  if (state.ZoomStep != 1) font.lfOutPrecision = platform::OUT_TT_ONLY_PRECIS;
  platform::SetFaceName(font, "Arial");
  return platform::CreateFontIndirect(&font);
}

void DrawPrintFrame(PreviewState& state) {
  const ViewerSettingsBlock& block = Block();
  if (state.SheetLayoutReady == 0) BuildLayout(state, false);
  if (state.SheetFrameDrawn != 0) return;
  const int rows = static_cast<int>(block.SheetRows);
  const int columns = static_cast<int>(block.SheetColumns);
  // A page holds at least one row and one column, however large.
  state.SheetLastRow = state.SheetFirstRow < rows ? state.SheetFirstRow : -1;
  for (int row = state.SheetFirstRow; row < rows; ++row) {
    const std::int32_t edge = state.SheetRowEdges[row + 1];
    if (edge == 0) continue;
    if (SheetRowPixels(state, edge - state.SheetOriginY) > state.PaneHeight && row > state.SheetFirstRow) break;
    state.SheetLastRow = row;
  }
  state.SheetLastColumn = state.SheetFirstColumn < columns ? state.SheetFirstColumn : -1;
  for (int column = state.SheetFirstColumn; column < columns; ++column) {
    const std::int32_t edge = state.SheetColumnEdges[column + 1];
    if (edge == 0) continue;
    if ((edge - state.SheetOriginX) * CharWidth() > state.PaneWidth && column > state.SheetFirstColumn) break;
    state.SheetLastColumn = column;
  }
  state.SheetFrameDrawn = 1;
}

}  // namespace

PreviewState* SheetStateOf(platform::HWND window) { return FindPreviewState(window); }

bool IsSheetOnScreen(const PreviewState& state) { return state.TypeCode != 0; }

std::int32_t* CreateSheetEdges(std::size_t entries) {
  auto* edges = static_cast<std::int32_t*>(std::calloc(entries, sizeof(std::int32_t)));
  if (edges == nullptr) ShowViewerError(kOutOfMemoryText);
  return edges;
}

void FreeSheetEdges(PreviewState& state) {
  std::free(state.SheetColumnEdges);
  std::free(state.SheetRowEdges);
  state.SheetColumnEdges = nullptr;
  state.SheetRowEdges = nullptr;
}

std::int32_t LeadingEdge(const std::int32_t* edges, std::size_t index) {
  for (std::size_t entry = index; entry > 0; --entry) {
    if (edges[entry] != 0) return edges[entry];
  }
  return 0;
}

int SheetRowPixels(const PreviewState& state, std::int32_t units) {
  const int unitsPerInch = state.SheetRowUnitsPerInch == 0 ? kTwipsPerInch : state.SheetRowUnitsPerInch;
  return MultiplyDivide(units, PixelsPerInchY(), unitsPerInch);
}

std::string SheetColumnLabel(unsigned column) {
  if (column < 26) return std::string(1, static_cast<char>('A' + column));
  return {static_cast<char>('A' + column / 26 - 1), static_cast<char>('A' + column % 26)};
}

void DrawSheetFrame(platform::HWND window, platform::HDC dc) {
  if (PreviewState* state = SheetStateOf(window)) DrawSheetFrame(*state, dc);
}

void DrawSheetFrame(PreviewState& state, platform::HDC dc) {
  if (SettingsBlock() == nullptr) return;
  if (!IsSheetOnScreen(state)) {
    DrawPrintFrame(state);
    return;
  }
  const ViewerSettingsBlock& block = Block();
  state.SheetVisibleWidth = state.PaneWidth;
  state.SheetVisibleHeight = state.PaneHeight;
  const int rows = static_cast<int>(block.SheetRows);
  const int columns = static_cast<int>(block.SheetColumns);
  if (rows == 0 || columns == 0 || state.SheetRowEdges == nullptr || state.SheetColumnEdges == nullptr) {
    FillWhite(dc, state.PaneLeft, state.PaneTop, state.PaneWidth, state.PaneHeight);
    return;
  }
  if (state.SheetLayoutReady == 0) BuildLayout(state, true);
  if (state.SheetFrameDrawn != 0) return;

  // Erase what scrolling uncovered; a header strip is redrawn only when its direction moved.
  const bool columnMoved = state.SheetFirstColumn != state.SheetPaintedFirstColumn;
  const bool rowMoved = state.SheetFirstRow != state.SheetPaintedFirstRow;
  if (columnMoved || rowMoved) CollapseSelectionFrame(state);
  if (columnMoved && rowMoved) {
    FillWhite(dc, state.PaneLeft, state.PaneTop, state.PaneWidth, state.PaneHeight);
  } else if (columnMoved) {
    FillWhite(dc, state.PaneLeft + kRowHeaderWidth - 1, state.PaneTop, state.PaneWidth - (kRowHeaderWidth - 2),
              state.PaneHeight);
  } else if (rowMoved) {
    FillWhite(dc, state.PaneLeft, state.PaneTop + kColumnHeaderHeight - 1, state.PaneWidth,
              state.PaneHeight - (kColumnHeaderHeight - 2));
  }
  ApplyFrameOffset(state, dc);

  // The visible range and where the grid ends.
  state.SheetLastColumn = state.SheetLastRow = -1;
  int gridRight = kRowHeaderWidth;
  for (int column = state.SheetFirstColumn; column < columns; ++column) {
    state.SheetLastColumn = column;
    const std::int32_t edge = state.SheetColumnEdges[column + 1];
    if (edge == 0) continue;
    const int x = ColumnX(state, edge);
    if (x >= state.SheetVisibleWidth) {
      gridRight = state.SheetVisibleWidth;
      break;
    }
    gridRight = x;
  }
  int gridBottom = kColumnHeaderHeight;
  for (int row = state.SheetFirstRow; row < rows; ++row) {
    state.SheetLastRow = row;
    const std::int32_t edge = state.SheetRowEdges[row + 1];
    if (edge == 0) continue;
    const int y = RowY(state, edge);
    if (y >= state.SheetVisibleHeight) {
      gridBottom = state.SheetVisibleHeight;
      break;
    }
    gridBottom = y;
  }

  const platform::HFONT font = CreateHeaderFont(state);
  const platform::HPEN gridPen = platform::CreatePen(platform::PS_SOLID, 1, kLightGrey);
  const platform::HGDIOBJ oldFont = platform::SelectObject(dc, font);
  const platform::HGDIOBJ oldPen = platform::SelectObject(dc, gridPen);
  const platform::HGDIOBJ oldBrush = platform::SelectObject(dc, platform::GetStockObject(platform::LTGRAY_BRUSH));
  const platform::COLORREF oldBackground = platform::GetBkColor(dc);

  for (int row = state.SheetFirstRow; row <= state.SheetLastRow; ++row) {
    const std::int32_t edge = state.SheetRowEdges[row + 1];
    if (edge != 0) Line(dc, kRowHeaderWidth - 2, RowY(state, edge), gridRight, RowY(state, edge));
  }
  for (int column = state.SheetFirstColumn; column <= state.SheetLastColumn; ++column) {
    const std::int32_t edge = state.SheetColumnEdges[column + 1];
    if (edge != 0) Line(dc, ColumnX(state, edge), kColumnHeaderHeight - 2, ColumnX(state, edge), gridBottom);
  }

  DrawHeaderBox(dc, 0, 0, kRowHeaderWidth - 1, kColumnHeaderHeight - 1,
                block.SheetCount > 1 ? std::to_string(state.SheetIndex + 1) : std::string());

  if (rowMoved) {
    state.SheetPaintedFirstRow = state.SheetFirstRow;
    int top = kColumnHeaderHeight - 1;
    for (int row = state.SheetFirstRow; row <= state.SheetLastRow; ++row) {
      const std::int32_t edge = state.SheetRowEdges[row + 1];
      if (edge == 0) continue;
      if (top > state.SheetVisibleHeight) break;
      const int bottom = RowY(state, edge) + 1;
      DrawHeaderBox(dc, 1, top, kRowHeaderWidth - 1, bottom,
                    std::to_string(block.SheetFirstRowNumber + static_cast<unsigned>(row) + 1));
      top = bottom;
    }
  }
  if (columnMoved) {
    state.SheetPaintedFirstColumn = state.SheetFirstColumn;
    int left = kRowHeaderWidth - 1;
    for (int column = state.SheetFirstColumn; column <= state.SheetLastColumn; ++column) {
      const std::int32_t edge = state.SheetColumnEdges[column + 1];
      if (edge == 0) continue;
      if (left > state.SheetVisibleWidth) break;
      const int right = ColumnX(state, edge) + 1;
      DrawHeaderBox(dc, left, 1, right, kColumnHeaderHeight - 1,
                    SheetColumnLabel(block.SheetFirstColumnNumber + static_cast<unsigned>(column)));
      left = right;
    }
  }

  platform::SetBkColor(dc, oldBackground);
  platform::SelectObject(dc, oldBrush);
  platform::SelectObject(dc, oldPen);
  platform::SelectObject(dc, oldFont);
  platform::DeleteObject(gridPen);
  platform::DeleteObject(font);
  state.SheetFrameDrawn = 1;
}

int ApplyFrameOffset(PreviewState& state, platform::HDC dc) {
  if (state.ZoomStep != 1) {
    platform::SetMapMode(dc, platform::MM_ANISOTROPIC);
    platform::SetWindowExtEx(dc, state.SheetExtentX, state.SheetExtentY, nullptr);
    const int viewportX = std::max(kZoomStepWidth, state.SheetExtentX + kZoomStepWidth * (state.ZoomStep - 1));
    const int viewportY = std::max(kZoomStepHeight, state.SheetExtentY + kZoomStepHeight * (state.ZoomStep - 1));
    platform::SetViewportExtEx(dc, viewportX, viewportY, nullptr);
    state.ZoomFactorX = static_cast<float>(state.SheetExtentX) / static_cast<float>(viewportX);
    state.ZoomFactorY = static_cast<float>(state.SheetExtentY) / static_cast<float>(viewportY);
    state.SheetVisibleWidth = static_cast<std::int32_t>(static_cast<float>(state.SheetVisibleWidth) * state.ZoomFactorX);
    state.SheetVisibleHeight =
        static_cast<std::int32_t>(static_cast<float>(state.SheetVisibleHeight) * state.ZoomFactorY);
  }
  platform::SetWindowOrgEx(dc, 0, 0, nullptr);
  return platform::SetViewportOrgEx(dc, state.PaneLeft, state.PaneTop, nullptr);
}

void ResetSheetPreview(ViewerSettingsBlock& block, PreviewState& state) {
  block.SheetFirstColumnNumber = block.SheetFirstRowNumber = 0;
  if (state.SheetLayoutReady == 0) {
    block.SheetColumns = block.SheetRows = 0;
    state.SheetPaintedFirstColumn = state.SheetPaintedFirstRow = -1;
    state.SelectionKind = 0;  // none
    state.SheetFindRow = -1;
    state.SheetFirstColumn = state.SheetFirstRow = 0;
  }
  state.ZoomFactorX = state.ZoomFactorY = 1.0f;
}

int PaintSheetInPane(platform::HWND window, PreviewState& state, const std::function<int(platform::HDC)>& paint) {
  const platform::HDC dc = platform::GetDC(window);
  if (dc == nullptr) return kSheetNotShown;
  platform::IntersectClipRect(dc, state.PaneLeft, state.PaneTop, state.PaneLeft + state.PaneWidth,
                              state.PaneTop + state.PaneHeight);
  if (ViewerSettingsBlock* block = SettingsBlock()) block->SheetCharWidth = kScreenSheetCharWidth;
  const int result = paint(dc);
  platform::SelectClipRgn(dc, nullptr);
  if (result == kSheetShown) ComputeSelectionFrame(state, dc);
  platform::ReleaseDC(window, dc);
  return result;
}

void EnableSheetControls(const PreviewState& state, bool enabled) {
  EnableSheetControl(state.SheetVScrollBar, enabled);
  EnableSheetControl(state.SheetHScrollBar, enabled);
  EnableSheetControl(state.FindEditBox, enabled);
}

void BlankSheetPane(const PreviewState& state, platform::HDC dc, platform::HWND window) {
  constexpr platform::UINT kProtectedOrHiddenId = 514;
  platform::PatBlt(dc, state.PaneLeft, state.PaneTop, state.PaneWidth, state.PaneHeight, platform::WHITENESS);
  ShowViewerStatus(window, kProtectedOrHiddenId);
  EnableSheetControls(state, false);
}

void ComputeSelectionFrame(platform::HWND window, platform::HDC dc) {
  if (PreviewState* state = SheetStateOf(window)) ComputeSelectionFrame(*state, dc);
}

void ComputeSelectionFrame(PreviewState& state, platform::HDC dc) {
  if (state.SelectionKind != 1 || state.SheetColumnEdges == nullptr || state.SheetRowEdges == nullptr) return;
  const int column = state.SheetSelColumn;
  const int row = state.SheetSelRow;
  if (row < state.SheetFirstRow || row > state.SheetLastRow || column < state.SheetFirstColumn ||
      column > state.SheetLastColumn) {
    return;
  }
  const auto columnIndex = static_cast<std::size_t>(column);
  const auto rowIndex = static_cast<std::size_t>(row);
  state.SelectionFrame[0] = ColumnX(state, LeadingEdge(state.SheetColumnEdges, columnIndex));
  state.SelectionFrame[2] = ColumnX(state, state.SheetColumnEdges[columnIndex + 1]);
  state.SelectionFrame[1] = RowY(state, LeadingEdge(state.SheetRowEdges, rowIndex));
  state.SelectionFrame[3] = RowY(state, state.SheetRowEdges[rowIndex + 1]);
  DrawSelectionFrame(state, dc);
}

void DrawSelectionFrame(platform::HWND window, platform::HDC dc) {
  if (const PreviewState* state = SheetStateOf(window)) DrawSelectionFrame(*state, dc);
}

void DrawSelectionFrame(const PreviewState& state, platform::HDC dc) {
  const int left = state.SelectionFrame[0];
  const int top = state.SelectionFrame[1];
  const int right = state.SelectionFrame[2];
  const int bottom = state.SelectionFrame[3];
  const platform::HPEN pen = platform::CreatePen(platform::PS_SOLID, kSelectionPenWidth, kBlack);
  const platform::HGDIOBJ oldPen = platform::SelectObject(dc, pen);
  const int oldRop = platform::SetROP2(dc, platform::R2_NOT);
  platform::MoveToEx(dc, left, top, nullptr);
  platform::LineTo(dc, right, top);
  platform::LineTo(dc, right, bottom);
  platform::LineTo(dc, left, bottom);
  platform::LineTo(dc, left, top);
  platform::SetROP2(dc, oldRop);
  platform::SelectObject(dc, oldPen);
  platform::DeleteObject(pen);
}

bool GetCellRect(platform::HWND window, int column, int row, int sheet, platform::RECT* rect) {
  const PreviewState* state = SheetStateOf(window);
  return state != nullptr && GetCellRect(*state, column, row, sheet, rect);
}

bool GetCellRect(const PreviewState& state, int column, int row, int sheet, platform::RECT* rect) {
  if (sheet != state.SheetIndex || rect == nullptr || column < 0 || row < 0 || state.SheetColumnEdges == nullptr ||
      state.SheetRowEdges == nullptr) {
    return false;
  }
  const bool onScreen = IsSheetOnScreen(state);
  const int offsetX = onScreen ? kRowHeaderWidth : state.PaneLeft;
  const int offsetY = onScreen ? kColumnHeaderHeight : state.PaneTop;
  const auto columnIndex = static_cast<std::size_t>(column);
  const auto rowIndex = static_cast<std::size_t>(row);
  rect->left = (LeadingEdge(state.SheetColumnEdges, columnIndex) - state.SheetOriginX) * CharWidth() + offsetX + 1;
  rect->right = (state.SheetColumnEdges[columnIndex + 1] - state.SheetOriginX) * CharWidth() + offsetX - 1;
  rect->top = SheetRowPixels(state, LeadingEdge(state.SheetRowEdges, rowIndex) - state.SheetOriginY) + offsetY + 1;
  rect->bottom = SheetRowPixels(state, state.SheetRowEdges[rowIndex + 1] - state.SheetOriginY) + offsetY - 1;
  return true;
}

int GetFontCharWidth(platform::HDC dc, int maximum) {
  platform::TEXTMETRIC metrics;
  if (!platform::GetTextMetrics(dc, &metrics)) return 0;
  return static_cast<int>(maximum != 0 ? metrics.tmMaxCharWidth : metrics.tmAveCharWidth);
}

}  // namespace lanvik32

extern "C" int SetFrameOffset(platform::HWND window, platform::HDC dc) {
  PreviewState* state = lanvik32::SheetStateOf(window);
  return state == nullptr ? 0 : lanvik32::ApplyFrameOffset(*state, dc);
}
