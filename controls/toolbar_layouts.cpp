/*
 * Holds the fixed button layouts of the preview toolbars and answers questions about their rows.
 * Small builders turn each line of the table into a row, and the finished records are made on
 * first use and then shared for the rest of the run. Callers pick a record by toolbar and read its
 * rows by index; button texts are not stored but loaded from the string table whenever they are
 * asked for.
 */
#include "controls/toolbar_layouts.h"

#include "platform/base/string_table.h"

namespace harrowg9 {

namespace {

// A label of 0 means that the command number is also the id of the text. For example, command
// 41008 loads string 41008, while 41017 is given label 659.
ToolbarButtonEntry Button(int command, int image, const char* icon, platform::UINT label = 0,
                          platform::BYTE style = kToolbarButton) {
  ToolbarButtonEntry row;
  row.image = image;
  row.command = command;
  row.style = style;
  row.labelId = label != 0 ? label : static_cast<platform::UINT>(command);
  row.icon = icon;
  return row;
}

ToolbarButtonEntry Separator() {
  ToolbarButtonEntry row;
  row.style = kToolbarSeparator;
  return row;
}

// The label ids that differ from their commands.
constexpr platform::UINT kFindTextLabel = 451;
constexpr platform::UINT kIncreaseFontLabel = 659;
constexpr platform::UINT kDecreaseFontLabel = 660;
constexpr platform::UINT kReloadLabel = 65488;
// In the layouts that use this, the first real button is at row 15, after rows 0 to 14.
constexpr int kLeadingSeparators = 15;

// The leading separators count as rows like the others. Layout 126 has 15 of them and five more
// rows, so its buttonCount is 20.
ToolbarLayoutRecord Record(platform::UINT id, platform::UINT hot, platform::UINT normal, int leadingSeparators,
                           std::vector<ToolbarButtonEntry> buttons) {
  ToolbarLayoutRecord record;
  record.id = id;
  record.hotBitmap = hot;
  record.normalBitmap = normal;
  record.rows.assign(static_cast<std::size_t>(leadingSeparators), Separator());
  record.rows.insert(record.rows.end(), buttons.begin(), buttons.end());
  record.buttonCount = static_cast<int>(record.rows.size());
  return record;
}

// The records stand in the order of the PreviewToolbar values, which index them directly, so
// reorder both together. Image numbers need not follow row order: in layout 127, command 43550
// uses image 8 between images 3 and 4.
std::vector<ToolbarLayoutRecord>& Records() {
  static std::vector<ToolbarLayoutRecord> records = {
      Record(124, 151, 116, kLeadingSeparators,
             {Button(43048, 0, "edit-find", kFindTextLabel), Button(43410, 1, "edit-find-replace"), Separator(),
              Button(43412, 2, "go-top"), Button(43413, 3, "go-bottom"), Separator(),
              Button(43411, 4, "format-justify-fill"), Button(41017, 5, "zoom-in", kIncreaseFontLabel),
              Button(41024, 6, "zoom-out", kDecreaseFontLabel)}),
      Record(127, 153, 118, 0,
             {Button(41015, 0, "zoom-fit-best", 0, kToolbarCheck), Button(41008, 1, "zoom-in"),
              Button(41009, 2, "zoom-out"), Separator(), Button(43395, 3, "edit-undo"), Separator(),
              Button(43550, 8, "edit-select-all", 0, kToolbarCheck), Button(43392, 4, "object-rotate-right"),
              Button(43408, 5, "object-flip-horizontal"), Button(43409, 6, "object-flip-vertical"), Separator(),
              Button(43064, 7, "view-refresh", kReloadLabel)}),
      Record(126, 152, 117, kLeadingSeparators,
             {Button(40999, 0, "media-playback-start"), Button(41076, 1, "media-playback-stop"),
              Button(41077, 2, "media-playback-pause"), Separator(),
              Button(43400, 3, "audio-volume-high", 0, kToolbarCheck)}),
      Record(125, 154, 119, kLeadingSeparators,
             {Button(43048, 0, "edit-find", kFindTextLabel), Button(43410, 1, "edit-find-replace"), Separator(),
              Button(43399, 2, "go-previous"), Button(43397, 3, "go-next"), Separator(),
              Button(41017, 4, "zoom-in", kIncreaseFontLabel), Button(41024, 5, "zoom-out", kDecreaseFontLabel)}),
  };
  return records;
}

}  // namespace

// Hands out the shared record itself, so a change made through the reference is seen by later
// callers. There is no range check on bar.
ToolbarLayoutRecord& PreviewToolbarLayout(PreviewToolbar bar) {
  return Records()[static_cast<std::size_t>(bar)];
}

std::string ToolbarButtonLabel(const ToolbarButtonEntry& row) {
  if (row.labelId == 0) return {};
  const std::string text = platform::LoadResString(row.labelId);
  // Only the part after the first line feed is the label: "Find text\nFind" gives "Find". A text
  // without a line feed is used whole.
  const std::size_t lineFeed = text.find('\n');
  return lineFeed == std::string::npos ? text : text.substr(lineFeed + 1);
}

}  // namespace harrowg9

namespace harrowg9 {

// On a bad index the result is false and info stays as it was. Otherwise the row's fields are
// copied along with the label loaded for it.
bool GetToolbarButtonInfo(const ToolbarLayoutRecord& record, int index, ToolbarButtonInfo& info) {
  if (index < 0 || index >= static_cast<int>(record.rows.size())) return false;
  const ToolbarButtonEntry& row = record.rows[static_cast<std::size_t>(index)];
  info = ToolbarButtonInfo{row.image, row.command, row.state, row.style, row.stringIndex, ToolbarButtonLabel(row)};
  return true;
}

}  // namespace harrowg9
