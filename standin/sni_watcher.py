#!/usr/bin/env python3
"""Stand-in notification area of the StatusNotifierItem kind, on the session bus that
DBUS_SESSION_BUS_ADDRESS names: the watcher (org.kde.StatusNotifierWatcher at
/StatusNotifierWatcher, with a host registered) and the host, which reads every item that
registers, as a panel does.

Records:
  register  service (as the item gave it), sender
  item      service, id, title, status, category, tooltip_title, tooltip_text, item_is_menu,
            icons [[width, height, ARGB bytes as hex], ...]; read at each registration and again
            at each NewIcon, NewToolTip, NewTitle or NewStatus of the item
  gone      service (its name left the bus)
  called    service, method, error ("" when the call was answered)

Commands (standard input, besides the harness's):
  call SERVICE METHOD [X Y]   calls Activate, SecondaryActivate or ContextMenu on that item, as a
                              click on the panel does (X Y: where, default 0 0)
"""

import signal

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

from harness import Harness

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
ITEM_PATH = "/StatusNotifierItem"
WATCHER_XML = """<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">
<node>
  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect"><arg name="data" type="s" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
    <method name="GetAll"><arg type="s" direction="in"/><arg type="a{sv}" direction="out"/></method>
  </interface>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""


class Watcher(dbus.service.Object):
    def __init__(self, bus, harness):
        super().__init__(bus, "/StatusNotifierWatcher")
        self.bus = bus
        self.harness = harness
        self.items = {}  # bus name -> (object path, unique name)
        bus.add_signal_receiver(self._owner_changed, signal_name="NameOwnerChanged",
                                dbus_interface="org.freedesktop.DBus", path="/org/freedesktop/DBus")
        for changed in ("NewIcon", "NewToolTip", "NewTitle", "NewStatus"):
            bus.add_signal_receiver(self._item_changed, signal_name=changed, dbus_interface=ITEM,
                                    sender_keyword="sender")

    # -- the watcher ----------------------------------------------------------------------------
    @dbus.service.method(WATCHER, in_signature="s", out_signature="", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        # An item names itself by bus name, or by object path on the caller's connection.
        name, path = (sender, service) if service.startswith("/") else (service, ITEM_PATH)
        self.harness.record("register", service=str(service), sender=str(sender))
        owner = name if name.startswith(":") else self.bus.get_name_owner(name)
        self.items[str(name)] = (str(path), str(owner))
        self.StatusNotifierItemRegistered(name + path)
        self._read(str(name))

    @dbus.service.method(WATCHER, in_signature="s", out_signature="")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemUnregistered(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="")
    def StatusNotifierHostRegistered(self):
        pass

    # Written out, properties included: a client that reads the watcher's properties through
    # introspection (as Qt's does) finds them there.
    @dbus.service.method(dbus.INTROSPECTABLE_IFACE, in_signature="", out_signature="s",
                         path_keyword="path")
    def Introspect(self, path=None):
        if path != "/StatusNotifierWatcher":
            return '<node><node name="StatusNotifierWatcher"/></node>' if path == "/" else "<node/>"
        return WATCHER_XML

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        if interface != WATCHER:
            return {}
        return {
            "RegisteredStatusNotifierItems": dbus.Array(
                [n + p for n, (p, _) in self.items.items()], signature="s"),
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
        }

    # -- the host -------------------------------------------------------------------------------
    def _read(self, name):
        path, _ = self.items[name]
        obj = self.bus.get_object(name, path, introspect=False, follow_name_owner_changes=True)
        obj.GetAll(ITEM, dbus_interface=dbus.PROPERTIES_IFACE,
                   reply_handler=lambda props: self._shown(name, props),
                   error_handler=lambda e: self.harness.record("item_error", service=name,
                                                               error=e.get_dbus_name()))

    def _shown(self, name, props):
        tip = props.get("ToolTip", ("", [], "", ""))
        self.harness.record(
            "item", service=name, id=str(props.get("Id", "")), title=str(props.get("Title", "")),
            status=str(props.get("Status", "")), category=str(props.get("Category", "")),
            tooltip_title=str(tip[2]), tooltip_text=str(tip[3]),
            item_is_menu=bool(props.get("ItemIsMenu", False)),
            icons=[[int(w), int(h), bytes(bytearray(data)).hex()]
                   for w, h, data in props.get("IconPixmap", [])])

    def _item_changed(self, *_, sender=None):
        for name, (_, owner) in list(self.items.items()):
            if owner == sender:
                self._read(name)

    def _owner_changed(self, name, _old, new):
        if new == "" and str(name) in self.items:
            path, _ = self.items.pop(str(name))
            self.harness.record("gone", service=str(name))
            self.StatusNotifierItemUnregistered(name + path)

    def call(self, rest):
        words = rest.split()
        if len(words) < 2:
            return
        name, method = words[0], words[1]
        where = [dbus.Int32(int(v)) for v in (words[2:4] if len(words) >= 4 else ["0", "0"])]

        def go():
            path = self.items.get(name, (ITEM_PATH, ""))[0]
            try:
                obj = self.bus.get_object(name, path, introspect=False)
            except dbus.DBusException as e:
                self.harness.record("called", service=name, method=method, error=e.get_dbus_name())
                return False
            obj.get_dbus_method(method, ITEM)(
                *where,
                reply_handler=lambda *_: self.harness.record("called", service=name, method=method, error=""),
                error_handler=lambda e: self.harness.record("called", service=name, method=method,
                                                            error=e.get_dbus_name()))
            return False

        GLib.idle_add(go)


def main():
    harness = Harness(__doc__)
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    watcher = Watcher(bus, harness)
    # Held for the life of the process; a second watcher on the same bus fails here.
    name = dbus.service.BusName(WATCHER, bus, do_not_queue=True)
    harness.commands["call"] = watcher.call
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, lambda: loop.quit() or False)
    harness.serve_bus(loop.run, lambda: GLib.idle_add(loop.quit))
    del name


if __name__ == "__main__":
    main()
