#!/usr/bin/python3
"""Stands in for GNOME's session in the tests, on the session bus: org.gnome.SessionManager,
whose IsInhibited(flags) is true for the idle flag while the file INHIBITED exists, and
GNOME Shell's org.gnome.ScreenSaver, which comes on (GetActive, the ActiveChanged signal)
once the file LOCKED exists. Usage: fake-gnome-session.py INHIBITED LOCKED. Prints "ok"
once it owns both names, then serves until ended."""
import os
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

MANAGER = """<node><interface name="org.gnome.SessionManager">
<method name="IsInhibited"><arg type="u" direction="in"/><arg type="b" direction="out"/></method>
</interface></node>"""
SCREENSAVER = """<node><interface name="org.gnome.ScreenSaver">
<method name="GetActive"><arg type="b" direction="out"/></method>
<signal name="ActiveChanged"><arg type="b"/></signal>
</interface></node>"""
inhibited_file, locked_file = sys.argv[1], sys.argv[2]
state = {"active": False, "names": 0}


def on_manager_call(connection, sender, path, interface, method, args, invocation):
    inhibited = os.path.exists(inhibited_file) and (args.unpack()[0] & 8) != 0
    invocation.return_value(GLib.Variant("(b)", (inhibited,)))


def on_screensaver_call(connection, sender, path, interface, method, args, invocation):
    invocation.return_value(GLib.Variant("(b)", (state["active"],)))


def watch_lock(connection):
    if not state["active"] and os.path.exists(locked_file):
        state["active"] = True
        connection.emit_signal(None, "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver",
                               "ActiveChanged", GLib.Variant("(b)", (True,)))
    return True


def on_bus(connection, name):
    for xml, path, handler in ((MANAGER, "/org/gnome/SessionManager", on_manager_call),
                               (SCREENSAVER, "/org/gnome/ScreenSaver", on_screensaver_call)):
        info = Gio.DBusNodeInfo.new_for_xml(xml).interfaces[0]
        connection.register_object(path, info, handler, None, None)
    GLib.timeout_add(100, watch_lock, connection)


def on_name(connection, name):
    state["names"] += 1
    if state["names"] == 2:
        print("ok", flush=True)


bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
on_bus(bus, None)
for name in ("org.gnome.SessionManager", "org.gnome.ScreenSaver"):
    Gio.bus_own_name_on_connection(bus, name, Gio.BusNameOwnerFlags.NONE, on_name,
                                   lambda *a: sys.exit(1))
GLib.MainLoop().run()
