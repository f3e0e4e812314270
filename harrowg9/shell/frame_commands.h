#pragma once
// The main frame's commands as users reach them: one table of every command the frame routes,
// with the label a menu shows and the group it stands in. Commands without a label are reached
// by keys or from inside the program only. The ribbon's application menu labels the commands
// it holds from this table.
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace harrowg9 {

enum class CommandGroup { Backup, Restore, Task, Tools, View, Help, Internal };

struct FrameCommand {
  platform::UINT id;
  std::string label;  // empty: no menu entry
  CommandGroup group;
};

const std::vector<FrameCommand>& FrameCommandTable();
// The table's row of the id; null when the frame does not route it.
const FrameCommand* FindFrameCommand(platform::UINT id);
// The tray icon's menu: its first entry is what a double click on the icon does.
const std::vector<FrameCommand>& TrayMenu();

}  // namespace harrowg9
