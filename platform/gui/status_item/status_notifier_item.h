#pragma once
// An item in the desktop's notification area through the StatusNotifierItem protocol on the
// session bus (libayatana-appindicator), for desktops whose panel has no legacy tray: a named
// theme icon, a title and a menu, which the panel shows and whose commands come back here.
#include <functional>
#include <memory>
#include <string>

class wxMenu;

namespace platform {

// Whether a StatusNotifierWatcher owns its name on the session bus; false without a session bus.
bool StatusNotifierWatcherPresent();

class StatusNotifierItem {
 public:
  // onMenuCommand receives the wx id of the chosen menu entry; onActivate runs when the panel
  // activates the item (a click on it), on the main thread.
  StatusNotifierItem(std::string id, std::string title, std::function<void(int wxId)> onMenuCommand,
                     std::function<void()> onActivate = {});
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  // Puts the item on the bus (or updates it) with the theme icon and a copy of the menu. The
  // panel's secondary activation of the item (a middle click) chooses the entry activateWxId.
  bool Show(const std::string& iconName, const wxMenu& menu, int activateWxId = 0);
  // Takes the item off the bus.
  void Remove();
  bool Shown() const;

 private:
  struct Indicator;
  std::string id_;
  std::string title_;
  std::function<void(int)> onMenuCommand_;
  std::function<void()> onActivate_;
  std::unique_ptr<Indicator> indicator_;
};

}  // namespace platform
