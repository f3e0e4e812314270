#pragma once
// The main frame's commands as users reach them: one table of every command the frame routes,
// with the label a menu shows and the group it stands in. Commands without a label are reached
// by keys or from inside the program only. The menu bar is made from this table, in the
// table's order within each group.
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
// The menu's title of a group ("Backup", ..., "Help"); empty for Internal.
std::string CommandGroupTitle(CommandGroup group);
// The groups a menu bar shows, in order.
const std::vector<CommandGroup>& MenuGroups();
// The tray icon's menu: its first entry is what a double click on the icon does.
const std::vector<FrameCommand>& TrayMenu();

}  // namespace harrowg9
