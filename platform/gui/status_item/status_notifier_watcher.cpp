/*
 * Finds the session bus and the panel's watcher on it. SessionBus hands out the one connection the
 * others use: StatusNotifierWatcherPresent asks once and waits for the answer, while
 * StatusNotifierWatcherWatch hears of changes through GDBus callbacks.
 */
#include "platform/gui/status_item/status_notifier_watcher.h"

#include <gio/gio.h>

#include <cstdlib>

namespace platform {

namespace {

constexpr int kBusCallTimeoutMs = 2000;

}  // namespace

GDBusConnection* SessionBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) return nullptr;
  // The shared connection, which the menu server reuses; a failed attempt is tried again at the
  // next call.
  static GDBusConnection* bus = nullptr;
  if (!bus) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  return bus;
}

bool StatusNotifierWatcherPresent() {
  GDBusConnection* bus = SessionBus();
  if (!bus) return false;
  // Asks the bus itself, not the watcher, so a hung panel does not delay the answer. A failed or
  // timed-out call leaves a null reply and counts as no owner.
  GVariant* reply =
      g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "NameHasOwner", g_variant_new("(s)", kStatusNotifierWatcherName),
                                  G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, kBusCallTimeoutMs, nullptr, nullptr);
  gboolean owned = FALSE;
  if (reply) {
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
  }
  return owned;
}

StatusNotifierWatcherWatch::StatusNotifierWatcherWatch(std::function<void(bool present)> onChange)
    : onChange_(std::move(onChange)) {
  GDBusConnection* bus = SessionBus();
  if (!bus) return;
  // The callbacks get this object's address, so it must stay where it is until the destructor ends
  // the watch.
  watch_ = g_bus_watch_name_on_connection(
      bus, kStatusNotifierWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
      [](GDBusConnection*, const char*, const char*, gpointer self) {
        static_cast<StatusNotifierWatcherWatch*>(self)->onChange_(true);
      },
      [](GDBusConnection*, const char*, gpointer self) {
        static_cast<StatusNotifierWatcherWatch*>(self)->onChange_(false);
      },
      this, nullptr);
}

StatusNotifierWatcherWatch::~StatusNotifierWatcherWatch() {
  if (watch_) g_bus_unwatch_name(watch_);
}

}  // namespace platform
