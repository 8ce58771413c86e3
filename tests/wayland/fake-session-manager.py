#!/usr/bin/python3
"""Stands in for GNOME's session manager in the tests: org.gnome.SessionManager on the
session bus, whose IsInhibited(flags) is true while the file named on the command line
exists. Prints "ok" once it owns the name, then serves until ended."""
import os
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

INTERFACE = """<node><interface name="org.gnome.SessionManager">
<method name="IsInhibited"><arg type="u" direction="in"/><arg type="b" direction="out"/></method>
</interface></node>"""
flag_file = sys.argv[1]


def on_call(connection, sender, path, interface, method, args, invocation):
    inhibited = os.path.exists(flag_file) and (args.unpack()[0] & 8) != 0
    invocation.return_value(GLib.Variant("(b)", (inhibited,)))


def on_bus(connection, name):
    info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
    connection.register_object("/org/gnome/SessionManager", info, on_call, None, None)


def on_name(connection, name):
    print("ok", flush=True)


Gio.bus_own_name(Gio.BusType.SESSION, "org.gnome.SessionManager", Gio.BusNameOwnerFlags.NONE,
                 on_bus, on_name, lambda *a: sys.exit(1))
GLib.MainLoop().run()
