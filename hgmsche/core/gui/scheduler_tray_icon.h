#pragma once
// The scheduler's icon in the notification area, behind one interface: shown, changed between the
// running (128) and the paused (707) icon, removed. A right click shows the tray menu, whose
// choices come back as commands; a double click shows the scheduler's own window.
#include <functional>
#include <memory>
#include <string>

#include <wx/menu.h>

namespace hgmsche {

class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
  // False when the desktop did not take the icon.
  virtual bool Add(int icon) = 0;
  virtual bool Modify(int icon) = 0;
  virtual void Delete() = 0;
  virtual bool Shown() const = 0;
  // The icon shown (128 or 707); 0 when none is.
  virtual int Icon() const = 0;
};

struct TrayIconHandlers {
  // Builds the menu shown at a right click; its commands go to onCommand.
  std::function<std::unique_ptr<wxMenu>()> makeMenu;
  // A designed command id.
  std::function<void(int command)> onCommand;
  std::function<void()> onDoubleClick;
};

// The icon through wx's tray support.
std::unique_ptr<TrayIcon> MakeWxTrayIcon(TrayIconHandlers handlers);
// The icon as a StatusNotifierItem on the session bus, showing the named theme icons hg-install
// puts in place; its menu is the one made when the icon is added or changed.
std::unique_ptr<TrayIcon> MakeStatusNotifierTrayIcon(TrayIconHandlers handlers);
// The StatusNotifierItem while a watcher is on the session bus, else wx's icon (logged); it moves
// to the item when a panel's watcher comes later.
std::unique_ptr<TrayIcon> MakeTrayIcon(TrayIconHandlers handlers);

// The theme icon name of icon 128 or 707.
std::string TrayIconName(int icon);

// Adds the icon, trying three times: a desktop that is still starting may refuse the first.
bool TrayIconAdd(TrayIcon& tray, int icon);
bool TrayIconModify(TrayIcon& tray, int icon);
void TrayIconDelete(TrayIcon& tray);

}  // namespace hgmsche
