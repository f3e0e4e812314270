#pragma once
// The panel's StatusNotifierWatcher on the session bus, which takes the items of the notification
// area: whether one owns its name now, and a watch of its name, so that a panel that starts or
// restarts after the program still gets the program's item.
#include <functional>

typedef struct _GDBusConnection GDBusConnection;

namespace platform {

inline constexpr const char* kStatusNotifierWatcherName = "org.kde.StatusNotifierWatcher";

// The process's connection to the session bus the session names (DBUS_SESSION_BUS_ADDRESS), kept
// open for the process's life; nullptr without one. No bus is started or guessed. Main thread.
GDBusConnection* SessionBus();

// Whether a StatusNotifierWatcher owns its name on the session bus; false without a session bus.
bool StatusNotifierWatcherPresent();

// Calls onChange(true) when a watcher owns its name and onChange(false) when none does, from the
// bus's first answer on, on the thread that made the watch (the main thread). Nothing without a
// session bus.
class StatusNotifierWatcherWatch {
 public:
  explicit StatusNotifierWatcherWatch(std::function<void(bool present)> onChange);
  ~StatusNotifierWatcherWatch();
  StatusNotifierWatcherWatch(const StatusNotifierWatcherWatch&) = delete;
  StatusNotifierWatcherWatch& operator=(const StatusNotifierWatcherWatch&) = delete;

 private:
  std::function<void(bool)> onChange_;
  unsigned watch_ = 0;
};

}  // namespace platform
