#include "hgmsche/core/gui/schedule_menus.h"

#include "common/resource_strings.h"
#include "hgmsche/core/scheduler_messages.h"
#include "platform/gui/command_ids.h"

namespace hgmsche {

namespace {

// The caption of a command is the string of its id.
void Append(wxMenu& menu, int command, const char* accelerator = "") {
  menu.Append(MenuId(command), wxString::FromUTF8(LoadResString(static_cast<platform::UINT>(command)) + accelerator));
}

}  // namespace

int MenuId(int command) { return platform::WxIdFromDesigned(command); }

int CommandOf(int menuId) { return platform::DesignedIdFromWx(menuId); }

std::unique_ptr<wxMenu> MakeFileMenu() {
  auto menu = std::make_unique<wxMenu>();
  Append(*menu, ID_SCHED_RESUME);
  Append(*menu, ID_SCHED_PAUSE);
  menu->AppendSeparator();
  Append(*menu, ID_SCHED_CLOSE);
  return menu;
}

std::unique_ptr<wxMenu> MakeEditMenu() {
  auto menu = std::make_unique<wxMenu>();
  Append(*menu, ID_SCHED_CUT, "\tCtrl+X");
  Append(*menu, ID_SCHED_COPY, "\tCtrl+C");
  Append(*menu, ID_SCHED_PASTE, "\tCtrl+V");
  menu->AppendSeparator();
  Append(*menu, ID_SCHED_REMOVE);
  Append(*menu, ID_SCHED_MOVE_UP);
  Append(*menu, ID_SCHED_MOVE_DOWN);
  return menu;
}

}  // namespace hgmsche
