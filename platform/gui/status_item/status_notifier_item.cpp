#include "platform/gui/status_item/status_notifier_item.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>
#include <wx/menu.h>

namespace platform {

namespace {

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr int kBusCallTimeoutMs = 2000;
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kItemPathPrefix = "/org/ayatana/NotificationItem/";

// wx marks a mnemonic with "&" ("&&" is a plain one), GTK with "_".
std::string GtkMnemonicLabel(const wxString& label) {
  const std::string text = label.utf8_string();
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;
      result += text[i] == '&' ? "&" : "_" + std::string(1, text[i]);
    } else if (text[i] == '_') {
      result += "__";
    } else {
      result += text[i];
    }
  }
  return result;
}

struct MenuCommand {
  const std::function<void(int)>* onMenuCommand;
  int wxId;
};

void OnActivate(GtkMenuItem*, gpointer data) {
  const auto* command = static_cast<const MenuCommand*>(data);
  (*command->onMenuCommand)(command->wxId);
}

void FreeMenuCommand(gpointer data, GClosure*) { delete static_cast<MenuCommand*>(data); }

// The entry of activateWxId, when there is one, goes to *activateEntry.
GtkWidget* CopyMenu(const wxMenu& menu, const std::function<void(int)>& onMenuCommand, int activateWxId,
                    GtkWidget** activateEntry) {
  GtkWidget* copy = gtk_menu_new();
  for (const wxMenuItem* item : menu.GetMenuItems()) {
    GtkWidget* entry = nullptr;
    if (item->IsSeparator()) {
      entry = gtk_separator_menu_item_new();
    } else {
      entry = gtk_menu_item_new_with_mnemonic(GtkMnemonicLabel(item->GetItemLabel()).c_str());
      gtk_widget_set_sensitive(entry, item->IsEnabled());
      if (item->IsSubMenu()) {
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(entry),
                                  CopyMenu(*item->GetSubMenu(), onMenuCommand, activateWxId, activateEntry));
      } else {
        if (activateWxId != 0 && item->GetId() == activateWxId) *activateEntry = entry;
        g_signal_connect_data(entry, "activate", G_CALLBACK(OnActivate), new MenuCommand{&onMenuCommand, item->GetId()},
                              FreeMenuCommand, GConnectFlags(0));
      }
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(copy), entry);
  }
  gtk_widget_show_all(copy);
  return copy;
}

// The object path names the item by its id with every other character than a letter or a digit
// made "_"; both sides are read that way.
std::string PathName(std::string_view name) {
  std::string result(name);
  for (char& c : result)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return result;
}

// The indicator library answers no Activate (a panel's click on the item): a filter on the
// session connection takes the call to the item's object and hands it to the main thread.
struct ActivateTarget {
  std::string pathName;
  std::function<void()> onActivate;
  std::atomic<bool> live{true};
};

GDBusMessage* FilterActivate(GDBusConnection* connection, GDBusMessage* message, gboolean incoming, gpointer data) {
  const auto& target = *static_cast<std::shared_ptr<ActivateTarget>*>(data);
  if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL) return message;
  const char* interface = g_dbus_message_get_interface(message);
  const char* member = g_dbus_message_get_member(message);
  const char* path = g_dbus_message_get_path(message);
  if (!interface || !member || !path || std::string_view(interface) != kItemInterface ||
      std::string_view(member) != "Activate")
    return message;
  const std::string_view object(path);
  if (!object.starts_with(kItemPathPrefix) || PathName(object.substr(std::strlen(kItemPathPrefix))) != target->pathName)
    return message;
  GDBusMessage* reply = g_dbus_message_new_method_reply(message);
  g_dbus_connection_send_message(connection, reply, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
  g_object_unref(reply);
  g_object_unref(message);
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer pending) -> gboolean {
        const auto* shared = static_cast<std::shared_ptr<ActivateTarget>*>(pending);
        if ((*shared)->live) (*shared)->onActivate();
        return G_SOURCE_REMOVE;
      },
      new std::shared_ptr<ActivateTarget>(target),
      [](gpointer pending) { delete static_cast<std::shared_ptr<ActivateTarget>*>(pending); });
  return nullptr;
}

}  // namespace

bool StatusNotifierWatcherPresent() {
  // Only a bus the session names: no bus is started or guessed for a process that has none.
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) return false;
  // The process's shared connection stays open: the indicator reuses it, and a connection let go
  // here would be closing while the indicator asks for it.
  static GDBusConnection* const bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return false;
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", kWatcherName),
                                                G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, kBusCallTimeoutMs,
                                                nullptr, nullptr);
  gboolean owned = FALSE;
  if (reply) {
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
  }
  return owned;
}

struct StatusNotifierItem::Indicator {
  Indicator(AppIndicator* handle, const std::string& id, const std::function<void()>& onActivate) : handle(handle) {
    if (!onActivate) return;
    bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return;
    activate = std::make_shared<ActivateTarget>();
    activate->pathName = PathName(id);
    activate->onActivate = onActivate;
    // The filter may still run on the bus's thread after its removal: it holds its own share.
    filter = g_dbus_connection_add_filter(bus, FilterActivate, new std::shared_ptr<ActivateTarget>(activate),
                                          [](gpointer data) { delete static_cast<std::shared_ptr<ActivateTarget>*>(data); });
  }
  ~Indicator() {
    if (bus) {
      activate->live = false;
      g_dbus_connection_remove_filter(bus, filter);
      g_object_unref(bus);
    }
    app_indicator_set_status(handle, APP_INDICATOR_STATUS_PASSIVE);
    g_object_unref(handle);
  }
  AppIndicator* handle;
  GDBusConnection* bus = nullptr;
  guint filter = 0;
  std::shared_ptr<ActivateTarget> activate;
};

StatusNotifierItem::StatusNotifierItem(std::string id, std::string title, std::function<void(int wxId)> onMenuCommand,
                                       std::function<void()> onActivate)
    : id_(std::move(id)),
      title_(std::move(title)),
      onMenuCommand_(std::move(onMenuCommand)),
      onActivate_(std::move(onActivate)) {}

StatusNotifierItem::~StatusNotifierItem() = default;

bool StatusNotifierItem::Show(const std::string& iconName, const wxMenu& menu, int activateWxId) {
  if (!indicator_) {
    AppIndicator* handle =
        app_indicator_new(id_.c_str(), iconName.c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
    if (!handle) return false;
    indicator_ = std::make_unique<Indicator>(handle, id_, onActivate_);
    app_indicator_set_title(handle, title_.c_str());
  }
  app_indicator_set_icon_full(indicator_->handle, iconName.c_str(), title_.c_str());
  // The indicator owns the menu it is given and lets go of the one before.
  GtkWidget* activateEntry = nullptr;
  app_indicator_set_menu(indicator_->handle,
                         GTK_MENU(CopyMenu(menu, onMenuCommand_, activateWxId, &activateEntry)));
  app_indicator_set_secondary_activate_target(indicator_->handle, activateEntry);
  app_indicator_set_status(indicator_->handle, APP_INDICATOR_STATUS_ACTIVE);
  return true;
}

void StatusNotifierItem::Remove() { indicator_.reset(); }

bool StatusNotifierItem::Shown() const { return indicator_ != nullptr; }

}  // namespace platform
