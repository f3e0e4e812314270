#pragma once
// Everything one tree list keeps: the item table and the cell tables by item index, the shown
// rows, the columns and their layout, selection, scrolling, fonts, images and colours.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "controls/tree_list_measurer.h"
#include "controls/tree_list_records.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

constexpr int kMaxColumns = 32;
constexpr int kColourSlots = 16;

struct TreeListState {
  platform::HWND window = 0;
  platform::WPARAM childId = 0;

  ImageListHandle stateImages = 0;
  ImageListHandle normalImages = 0;
  ImageListHandle cellCheckImages = 0;
  ImageListHandle cellImages = 0;  // equals normalImages unless set apart
  bool ownStateImages = false;
  bool ownCellCheckImages = false;
  bool cellImagesApart = false;
  int stateImageWidth = 0;
  int stateImageHeight = 0;
  int cellCheckWidth = 0;
  int cellCheckHeight = 0;
  int normalImageWidth = 0;
  int normalImageHeight = 0;
  int cellImageWidth = 0;
  int cellImageHeight = 0;

  FontHandle font = 0;
  FontHandle boldFont = 0;
  FontHandle measuredFont = 0;
  int textHeight = 0;
  int textAscent = 0;
  int fixedPitchMask = 0;
  int ellipsisWidth = 0;
  int ellipsisWidthBold = 0;

  std::array<COLORREF, kColourSlots> colours{};
  std::array<bool, kColourSlots> colourSet{};

  int itemHeight = 0;
  bool fixedItemHeight = false;
  int indent = 19;
  int buttonCentre = 7;
  int contentWidth = 0;

  // cells[0] is unused: column 0's cells are the items themselves.
  std::vector<TreeListItemPtr> items;
  std::array<std::vector<std::unique_ptr<TreeListCell>>, kMaxColumns> cells;
  std::vector<platform::UINT> rows;
  int rowCount = 0;
  platform::UINT capacity = 0;
  platform::UINT itemCount = 0;
  platform::UINT lastIndex = 0;
  std::size_t userDataSize = 0;
  platform::UINT rootFirst = 0;
  platform::UINT rootLast = 0;

  int topRow = 0;
  int scrollX = 0;
  int clientWidth = 0;
  int clientHeight = 0;
  int headerHeight = 0;
  int pageRowsPartial = 0;
  int pageRows = 0;
  // Scroll-bar values last given to the window.
  int lastHPage = 0;
  int lastHMax = 0;
  int lastVPage = 0;
  int lastVMax = 0;

  platform::DWORD style = 0;
  platform::DWORD exStyle = 0;

  int columnCount = 0;
  int weightedCount = 0;
  int weightSum = 0;
  int weightedWidth = 0;
  int fixedWidth = 0;
  int markedColumns = 0;
  // columnX[c]: left edge of column c; [columnCount]: right edge of the last; [columnCount + 1]:
  // clientWidth + 1.
  std::array<int, kMaxColumns + 2> columnX{};
  std::array<TreeListColumn, kMaxColumns> columns{};

  platform::UINT selectedCount = 0;
  platform::UINT caretItem = 0;
  int caretColumn = 0;
  platform::UINT hotItem = 0;
  int hotColumn = 0;
  platform::UINT dropItem = 0;
  int dropColumn = 0;
  platform::UINT insertMarkItem = 0;

  // Input (clicks, keys): the anchor of a range, the button that may start a drag, a click on a
  // selected item decided at button-up, and a key the parent handled whose character is ignored.
  platform::UINT anchor = 0;
  bool anchorSet = false;
  platform::UINT dragButtons = 0;
  platform::UINT dragItem = 0;
  int dragColumn = 0;
  bool clickPending = false;
  bool keyHandled = false;

  // The tooltip: the item and column it shows (or waits to show), the 500 ms ticks still to wait,
  // where and what it shows; the last mouse position, which the tooltip's timer tests again.
  platform::UINT tipItem = 0;
  int tipColumn = 0;
  int tipDelay = 0;
  platform::POINT tipAt{};
  std::string tipText;
  FontHandle tipFont = 0;
  platform::POINT lastMouse{-1, -1};
  platform::HWND tooltip = 0;  // 0: tips go nowhere

  // In-place editing: the editor window and its kind, the item and column being edited (item 0:
  // no edit), whether the user or the program changed the editor's text, and whether the text
  // came from the parent (which then gets it back with TVN_SETDISPINFO).
  platform::HWND editor = 0;
  int editorKind = 0;
  platform::UINT editItem = 0;
  int editColumn = 0;
  bool editChanged = false;
  bool editTextFromCallback = false;

  bool busy = false;  // a sorted insertion or a sort is out asking the parent
  bool linesAtRoot = false;
  bool enabled = true;
  bool focused = false;
};

}  // namespace harrowg9
