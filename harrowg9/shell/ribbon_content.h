#pragma once
// What the main window's ribbon offers: five categories of panels of buttons, the drop-down
// menus under some of them, the application button's menu, the buttons right of the tabs and
// the template menu, whose entries follow the system's class. Every entry sends a command of
// the frame's table (frame_commands.h), which decides whether it is enabled or checked.
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace harrowg9 {

// The status bar shown or hidden: the window's own command, not the frame's.
inline constexpr platform::UINT kStatusBarToggle = 4019;
inline constexpr const char* kStatusBarLabel = "Status Bar";

struct RibbonMenuEntry {
  platform::UINT command = 0;  // 0: a separator, or the head of a submenu
  std::string label;
  std::vector<RibbonMenuEntry> submenu;
};

enum class RibbonButtonKind {
  Plain,     // sends its command
  DropDown,  // opens its menu
  Split,     // sends its command; its arrow opens the menu
};

struct RibbonButton {
  platform::UINT command = 0;
  std::string label;
  std::string tip;
  RibbonButtonKind kind = RibbonButtonKind::Plain;
  std::vector<RibbonMenuEntry> menu;
  std::string keyTip;  // among its category's buttons
  std::string icon;    // its picture's name in the desktop's icon theme (command_icons.h)
};

struct RibbonPanel {
  std::string label;
  std::vector<RibbonButton> buttons;
};

struct RibbonCategory {
  std::string label;
  std::vector<RibbonPanel> panels;
  std::string keyTip;  // among the tabs and the buttons right of them
};

struct RibbonContent {
  std::string applicationButtonTip;
  std::string applicationKeyTip;
  // Ends with "Exit"; commands of the frame's table that have no other place stand above it.
  std::vector<RibbonMenuEntry> applicationMenu;
  std::vector<RibbonCategory> categories;
  std::vector<RibbonButton> tabRowButtons;  // right of the category tabs
};

// The whole ribbon for a system of the class (os_version_class.h), with its key tips: the
// application button's "F", a letter per tab and tab-row button (digits stay for the
// quick-access toolbar), a letter per button within each category.
RibbonContent BuildRibbon(int osClass);
// The template menu under `label`: the preset tasks the class offers, then "More...".
RibbonMenuEntry BuildTemplateMenu(const std::string& label, int osClass);
// Every command the ribbon sends, each once, in the order they stand.
std::vector<platform::UINT> RibbonCommands(const RibbonContent& content);

}  // namespace harrowg9
