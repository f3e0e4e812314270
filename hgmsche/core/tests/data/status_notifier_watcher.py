#!/usr/bin/python3
"""A StatusNotifierWatcher for tests, and a probe of the items it holds, on the session bus.

  serve FILE             owns the watcher's name; FILE lists the registered items, one
                         "service object-path" line each, written once the name is taken
                         and at every change
  items FILE             the registered items that are on the bus and not passive
  icon SERVICE PATH      the item's IconName
  menu SERVICE PATH      the item's menu: one "depth<TAB>id<TAB>label" line per entry
  click SERVICE PATH ID  a "clicked" event on the menu entry
  middle SERVICE PATH    the item's secondary activation (a middle click)
  activate SERVICE PATH  the item's activation (a click on it)
"""
import os
import sys

from gi.repository import Gio, GLib

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"

INTROSPECTION = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""


def bus():
    return Gio.bus_get_sync(Gio.BusType.SESSION, None)


def serve(state_file):
    items = []
    connection = bus()

    def write_state():
        temporary = state_file + ".new"
        with open(temporary, "w") as out:
            out.writelines(f"{service} {path}\n" for service, path in items)
        os.replace(temporary, state_file)

    def on_call(connection, sender, path, interface, method, parameters, invocation):
        if method == "RegisterStatusNotifierItem":
            name = parameters.unpack()[0]
            service, item_path = (sender, name) if name.startswith("/") else (name, "/StatusNotifierItem")
            if (service, item_path) not in items:
                items.append((service, item_path))
                write_state()
        invocation.return_value(None)

    def on_get(connection, sender, path, interface, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", [f"{service}{path}" for service, path in items])
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        return GLib.Variant("i", 0)

    def on_owner_changed(connection, sender, path, interface, signal, parameters):
        name, _, new_owner = parameters.unpack()
        if not new_owner:
            items[:] = [item for item in items if item[0] != name]
            write_state()

    node = Gio.DBusNodeInfo.new_for_xml(INTROSPECTION)
    connection.register_object("/StatusNotifierWatcher", node.interfaces[0], on_call, on_get, None)
    connection.signal_subscribe("org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                                "/org/freedesktop/DBus", None, Gio.DBusSignalFlags.NONE, on_owner_changed)
    # FILE appears once the name is taken, so whoever waits for it finds the watcher answering.
    Gio.bus_own_name_on_connection(connection, WATCHER, Gio.BusNameOwnerFlags.NONE,
                                   lambda *_: write_state(), None)
    GLib.MainLoop().run()


def call(service, path, interface, method, arguments, reply_type=None):
    return bus().call_sync(service, path, interface, method, arguments,
                           GLib.VariantType(reply_type) if reply_type else None,
                           Gio.DBusCallFlags.NONE, 5000, None).unpack()


def item_property(service, path, name):
    return call(service, path, "org.freedesktop.DBus.Properties", "Get",
                GLib.Variant("(ss)", (ITEM, name)), "(v)")[0]


def live_items(state_file):
    with open(state_file) as lines:
        for line in lines:
            service, path = line.split()
            try:
                if item_property(service, path, "Status") != "Passive":
                    print(service, path)
            except GLib.Error:
                pass  # the object is gone from the bus


def print_layout(layout, depth):
    entry_id, properties, children = layout
    if depth > 0:
        print(f"{depth}\t{entry_id}\t{properties.get('label', '-' if properties.get('type') == 'separator' else '')}")
    for child in children:
        print_layout(child, depth + 1)


def menu(service, path):
    menu_path = item_property(service, path, "Menu")
    _, layout = call(service, menu_path, MENU, "GetLayout", GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))")
    print_layout(layout, 0)


def click(service, path, entry_id):
    menu_path = item_property(service, path, "Menu")
    call(service, menu_path, MENU, "Event",
         GLib.Variant("(isvu)", (int(entry_id), "clicked", GLib.Variant("i", 0), 0)))


def middle(service, path):
    call(service, path, ITEM, "SecondaryActivate", GLib.Variant("(ii)", (0, 0)))


def activate(service, path):
    call(service, path, ITEM, "Activate", GLib.Variant("(ii)", (0, 0)))


if __name__ == "__main__":
    command, *arguments = sys.argv[1:]
    {"serve": serve, "items": live_items, "menu": menu, "click": click, "middle": middle,
     "activate": activate,
     "icon": lambda service, path: print(item_property(service, path, "IconName"))}[command](*arguments)
