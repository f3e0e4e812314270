/*
 * Shows an icon and a copy of a wx menu as a tray item on the session bus. The first Show exports
 * a D-Bus object with a menu server below its path; later calls announce an icon change and
 * replace the whole menu. The item registers with the watcher from Show when one is already known,
 * or from the watch callback when one appears while the item is exported. Clicks come back through
 * the vtable to CallMethod, menu choices through OnEntryActivated, and both end in the functions
 * given to the constructor.
 */
#include "platform/gui/status_item/status_notifier_item.h"

#include <gio/gio.h>
#include <libdbusmenu-glib/client.h>
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>
#include <wx/menu.h>

#include <cctype>
#include <string_view>

namespace platform {

namespace {

constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kItemPathPrefix = "/StatusNotifierItem/";

constexpr const char* kItemIntrospection = R"(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Id" type="s" access="read"/>
    <property name="Category" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <method name="Activate"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
    <method name="ContextMenu"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
    <method name="Scroll"><arg type="i" direction="in"/><arg type="s" direction="in"/></method>
    <signal name="NewIcon"/>
    <signal name="NewTitle"/>
    <signal name="NewStatus"><arg type="s"/></signal>
  </interface>
</node>)";

GDBusInterfaceInfo* ItemInterface() {
  // Parsed once and kept, since the returned interface points into the node.
  static GDBusNodeInfo* const node = g_dbus_node_info_new_for_xml(kItemIntrospection, nullptr);
  return node->interfaces[0];
}

// wx marks a mnemonic with "&" ("&&" is a plain one), the menu protocol with "_".
std::string MnemonicLabel(const wxString& label) {
  const std::string text = label.utf8_string();
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "S&ave_as" becomes "S_ave__as" and "A && B" becomes "A & B". A "&" at the very end marks
    // nothing and is copied as it is.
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

// The object path names the item by its id with every other character than a letter or a digit
// made "_".
std::string PathName(std::string_view name) {
  std::string result(name);
  // D-Bus allows just ASCII letters, digits and "_" in a path element: "my-app.1" gives
  // "my_app_1".
  for (char& c : result)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return result;
}

// The data of one entry's activation handler. It points to the caller's function instead of
// copying it, so that function must outlive the entry.
struct MenuCommand {
  const std::function<void(int)>* onMenuCommand;
  int wxId;
};

void OnEntryActivated(DbusmenuMenuitem*, guint, gpointer data) {
  const auto* command = static_cast<const MenuCommand*>(data);
  (*command->onMenuCommand)(command->wxId);
}

// GLib runs this when the handler's closure goes, so a command is freed together with its entry.
void FreeMenuCommand(gpointer data, GClosure*) { delete static_cast<MenuCommand*>(data); }

// Copies the wx entries below parent and calls itself for a submenu. The copy is a snapshot: a
// label or enabled state changed later in wx reaches the panel with the next Show.
void AddEntries(DbusmenuMenuitem* parent, const wxMenu& menu, const std::function<void(int)>& onMenuCommand) {
  for (const wxMenuItem* item : menu.GetMenuItems()) {
    DbusmenuMenuitem* entry = dbusmenu_menuitem_new();
    if (item->IsSeparator()) {
      dbusmenu_menuitem_property_set(entry, DBUSMENU_MENUITEM_PROP_TYPE, DBUSMENU_CLIENT_TYPES_SEPARATOR);
    } else {
      dbusmenu_menuitem_property_set(entry, DBUSMENU_MENUITEM_PROP_LABEL, MnemonicLabel(item->GetItemLabel()).c_str());
      dbusmenu_menuitem_property_set_bool(entry, DBUSMENU_MENUITEM_PROP_ENABLED, item->IsEnabled());
      if (item->IsSubMenu()) {
        dbusmenu_menuitem_property_set(entry, DBUSMENU_MENUITEM_PROP_CHILD_DISPLAY,
                                       DBUSMENU_MENUITEM_CHILD_DISPLAY_SUBMENU);
        AddEntries(entry, *item->GetSubMenu(), onMenuCommand);
      } else {
        // Leaves alone report a choice. The reference passed down the recursion still names the
        // item's own onMenuCommand_, so its address stays good after this call.
        g_signal_connect_data(entry, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED, G_CALLBACK(OnEntryActivated),
                              new MenuCommand{&onMenuCommand, item->GetId()}, FreeMenuCommand, GConnectFlags(0));
      }
    }
    dbusmenu_menuitem_child_append(parent, entry);
    // The parent took its own reference, so this one is given up.
    g_object_unref(entry);
  }
}

}  // namespace

// The item's object on the bus and the menu server beside it.
struct StatusNotifierItem::Exported {
  ~Exported() {
    // The connection is shared through SessionBus, so it is not released here, unlike the menu
    // server.
    g_dbus_connection_unregister_object(bus, registration);
    g_object_unref(menu);
  }
  GDBusConnection* bus;
  unsigned registration;
  DbusmenuServer* menu;
};

StatusNotifierItem::StatusNotifierItem(std::string id, std::string title, std::function<void(int wxId)> onMenuCommand,
                                       std::function<void()> onActivate)
    : id_(std::move(id)),
      title_(std::move(title)),
      path_(kItemPathPrefix + PathName(id_)),
      onMenuCommand_(std::move(onMenuCommand)),
      onActivate_(std::move(onActivate)),
      watch_([this](bool present) {
        watcherPresent_ = present;
        // A new watcher knows nothing of earlier registrations, so an exported item registers
        // again.
        if (present && exported_) RegisterWithWatcher();
      }) {}

StatusNotifierItem::~StatusNotifierItem() { Remove(); }

bool StatusNotifierItem::Show(const std::string& iconName, const wxMenu& menu, int activateWxId) {
  const wxMenuItem* activateEntry = activateWxId != 0 ? menu.FindItem(activateWxId) : nullptr;
  // An id that is missing from the menu or disabled is stored as 0, which makes the middle click
  // do nothing.
  activateWxId_ = activateEntry && activateEntry->IsEnabled() ? activateWxId : 0;
  // Compared before iconName_ is overwritten, or no change would be seen.
  const bool newIcon = iconName != iconName_;
  iconName_ = iconName;
  if (!exported_) {
    GDBusConnection* bus = SessionBus();
    if (!bus) return false;
    static const GDBusInterfaceVTable vtable = {
        [](GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant*,
           GDBusMethodInvocation* invocation, gpointer self) {
          // Replies before acting, so the panel does not wait while the callback runs, for
          // instance through a modal dialog.
          g_dbus_method_invocation_return_value(invocation, nullptr);
          static_cast<StatusNotifierItem*>(self)->CallMethod(method);
        },
        [](GDBusConnection*, const char*, const char*, const char*, const char* property, GError**,
           gpointer self) -> GVariant* {
          const auto& item = *static_cast<const StatusNotifierItem*>(self);
          if (std::string_view(property) == "Menu") return g_variant_new_object_path((item.path_ + "/Menu").c_str());
          if (std::string_view(property) == "ItemIsMenu") return g_variant_new_boolean(FALSE);
          return g_variant_new_string(item.PropertyText(property).c_str());
        },
        nullptr,
        {}};
    const unsigned registration =
        g_dbus_connection_register_object(bus, path_.c_str(), ItemInterface(), &vtable, this, nullptr, nullptr);
    if (registration == 0) return false;
    // The menu path has to equal the one the Menu property reports, for example
    // /StatusNotifierItem/app/Menu for the id "app".
    exported_.reset(new Exported{bus, registration, dbusmenu_server_new((path_ + "/Menu").c_str())});
    // Undoes the Passive status a panel may remember from an earlier Remove.
    g_dbus_connection_emit_signal(bus, nullptr, path_.c_str(), kItemInterface, "NewStatus",
                                  g_variant_new("(s)", "Active"), nullptr);
    if (watcherPresent_) RegisterWithWatcher();
  } else if (newIcon) {
    // The signal carries no name: the panel asks for IconName again, so iconName_ has to be the
    // new one by now.
    g_dbus_connection_emit_signal(exported_->bus, nullptr, path_.c_str(), kItemInterface, "NewIcon", nullptr, nullptr);
  }
  DbusmenuMenuitem* root = dbusmenu_menuitem_new();
  AddEntries(root, menu, onMenuCommand_);
  dbusmenu_server_set_root(exported_->menu, root);
  g_object_unref(root);
  return true;
}

void StatusNotifierItem::Remove() {
  if (!exported_) return;
  // A panel that still holds the item hides a passive one.
  g_dbus_connection_emit_signal(exported_->bus, nullptr, path_.c_str(), kItemInterface, "NewStatus",
                                g_variant_new("(s)", "Passive"), nullptr);
  // Comes after the signal, which still needs the connection held in exported_.
  exported_.reset();
}

bool StatusNotifierItem::Shown() const { return exported_ != nullptr; }

// A watcher takes an item that registers again as the same one.
void StatusNotifierItem::RegisterWithWatcher() const {
  // Needs exported_, which both callers check. The path is enough, as the bus adds the sender's
  // name to the message. No watcher is started for the call, and its outcome is not waited for.
  g_dbus_connection_call(exported_->bus, kStatusNotifierWatcherName, "/StatusNotifierWatcher",
                         kStatusNotifierWatcherName, "RegisterStatusNotifierItem", g_variant_new("(s)", path_.c_str()),
                         nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
}

void StatusNotifierItem::CallMethod(const std::string& method) {
  // An empty onActivate_ would throw when called. Methods not named here were answered in the
  // vtable and have no further effect.
  if (method == "Activate" && onActivate_) onActivate_();
  if (method == "SecondaryActivate" && activateWxId_ != 0) onMenuCommand_(activateWxId_);
}

std::string StatusNotifierItem::PropertyText(const std::string& property) const {
  if (property == "Id") return id_;
  if (property == "Category") return "ApplicationStatus";
  if (property == "Title") return title_;
  if (property == "Status") return "Active";
  if (property == "IconName") return iconName_;
  return "";
}

}  // namespace platform
