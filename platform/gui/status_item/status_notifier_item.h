#pragma once
// An item in the desktop's notification area through the StatusNotifierItem protocol on the
// session bus, for desktops whose panel has no legacy tray: a named theme icon, a title and a
// menu (served through libdbusmenu-glib), which the panel shows and whose commands come back here
// on the main thread. The item registers with the panel's watcher whenever one owns its name.
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/status_item/status_notifier_watcher.h"

class wxMenu;

namespace platform {

class StatusNotifierItem {
 public:
  // onMenuCommand receives the wx id of the chosen menu entry; onActivate runs when the panel
  // activates the item (a click on it).
  StatusNotifierItem(std::string id, std::string title, std::function<void(int wxId)> onMenuCommand,
                     std::function<void()> onActivate = {});
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  // Puts the item on the bus (or updates it) with the theme icon and a copy of the menu. The
  // panel's secondary activation of the item (a middle click) chooses the entry activateWxId.
  // False without a session bus.
  bool Show(const std::string& iconName, const wxMenu& menu, int activateWxId = 0);
  // Takes the item off the bus.
  void Remove();
  bool Shown() const;

 private:
  struct Exported;
  void RegisterWithWatcher() const;
  void CallMethod(const std::string& method);
  std::string PropertyText(const std::string& property) const;

  std::string id_;
  std::string title_;
  std::string path_;
  std::function<void(int)> onMenuCommand_;
  std::function<void()> onActivate_;
  std::string iconName_;
  int activateWxId_ = 0;
  std::unique_ptr<Exported> exported_;
  bool watcherPresent_ = false;
  StatusNotifierWatcherWatch watch_;
};

}  // namespace platform
