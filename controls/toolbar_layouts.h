#pragma once
// The button layouts of the preview frame's four toolbars, kept as data: each row an image, a
// command, a state and a style, with the string id of its label and the name of its picture. A
// toolbar keeps a pointer to its record and writes the rows' label string indexes into it while
// loading.
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace harrowg9 {

enum : platform::BYTE { kToolbarButton = 0, kToolbarSeparator = 1, kToolbarCheck = 2 };
enum : platform::BYTE { kToolbarStateEnabled = 4 };
// TBSTYLE_FLAT | TBSTYLE_TRANSPARENT.
inline constexpr platform::DWORD kPreviewToolbarStyle = 0x8800;

struct ToolbarButtonEntry {
  int image = -1;
  int command = 0;
  platform::BYTE state = kToolbarStateEnabled;
  platform::BYTE style = kToolbarButton;
  platform::UINT labelId = 0;
  bool showLabel = false;
  int stringIndex = 0;
  std::string icon{};  // the picture's name in the desktop's icon theme (freedesktop names)
};

struct ToolbarLayoutRecord {
  platform::DWORD controlStyle = kPreviewToolbarStyle;
  platform::UINT id = 0;
  platform::UINT hotBitmap = 0;
  platform::UINT normalBitmap = 0;
  int buttonCount = 0;
  int imageWidth = 16;
  int imageHeight = 16;
  int indent = 0;
  std::vector<ToolbarButtonEntry> rows;
};

// The preview frame's bars in band order.
enum class PreviewToolbar { Text = 0, Image = 1, Media = 2, Sheet = 3 };

ToolbarLayoutRecord& PreviewToolbarLayout(PreviewToolbar bar);

// What the customise dialog asks of a row: false past the rows.
struct ToolbarButtonInfo {
  int image = -1;
  int command = 0;
  platform::BYTE state = 0;
  platform::BYTE style = 0;
  int stringIndex = 0;
  std::string text;
};
bool GetToolbarButtonInfo(const ToolbarLayoutRecord& record, int index, ToolbarButtonInfo& info);

// The label of a row: the text after the line feed of its string, or the whole text; empty for
// label id 0.
std::string ToolbarButtonLabel(const ToolbarButtonEntry& row);

}  // namespace harrowg9
