#!/usr/bin/python3
"""Drives a headless mutter for the Wayland tests through its D-Bus APIs: screenshots of one
monitor (ScreenCast, one PipeWire frame through GStreamer) and the user's input (RemoteDesktop).

Reads one command a line on standard input and answers each with one line, "ok" or
"error WHY":
  shot MONITOR FILE.png   a picture of the monitor ("Meta-0", "Meta-1", ...)
  move DX DY              pointer motion by DX, DY
  key CODE                an evdev key code pressed and released
  idle                    mutter's idle time in milliseconds ("ok MS")
  add-monitor W H         a monitor more, a virtual one of the screencast, W x H pixels
  remove-monitor          that monitor gone again
The remote-desktop session stays for the whole run. mutter makes its virtual devices when a
session first sends to them and loses that first event, so a Shift key and a motion of
nothing go first.
"""
import subprocess
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

SHIFT = 42  # the left Shift key's evdev code
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)


# The bus name of each interface's service: a session's interface is its service's.
def service(interface):
    return ".".join(interface.split(".")[:4])


def call(path, interface, method, args=None, reply=None):
    return bus.call_sync(service(interface), path, interface, method, args, reply,
                         Gio.DBusCallFlags.NONE, 20000, None)


def wait_for(condition, seconds):
    context = GLib.MainContext.default()
    deadline = GLib.get_monotonic_time() + int(seconds * 1e6)
    while not condition() and GLib.get_monotonic_time() < deadline:
        context.iteration(False)
        GLib.usleep(10000)
    return condition()


def shot(monitor, out):
    session, node = start_cast("RecordMonitor", GLib.Variant(
        "(sa{sv})", (monitor, {"cursor-mode": GLib.Variant("u", 0)})))
    try:
        if node is None:
            return "error no PipeWire stream for " + monitor
        result = subprocess.run(
            ["gst-launch-1.0", "-q", "pipewiresrc", "path=%d" % node, "num-buffers=1", "!",
             "videoconvert", "!", "pngenc", "snapshot=false", "!", "filesink",
             "location=" + out], capture_output=True, text=True, timeout=30)
        if result.returncode != 0:
            return "error gst-launch-1.0: " + (result.stderr or result.stdout).strip()[-200:]
        return "ok"
    finally:
        call(session, "org.gnome.Mutter.ScreenCast.Session", "Stop")


def start_cast(record, args):
    """A screencast session with one stream; returns (session, PipeWire node)."""
    session = call("/org/gnome/Mutter/ScreenCast", "org.gnome.Mutter.ScreenCast", "CreateSession",
                   GLib.Variant("(a{sv})", ({},)), GLib.VariantType("(o)")).unpack()[0]
    stream = call(session, "org.gnome.Mutter.ScreenCast.Session", record, args,
                  GLib.VariantType("(o)")).unpack()[0]
    node = []
    subscription = bus.signal_subscribe(
        None, "org.gnome.Mutter.ScreenCast.Stream", "PipeWireStreamAdded", stream, None,
        Gio.DBusSignalFlags.NONE, lambda *a: node.append(a[5].unpack()[0]))
    call(session, "org.gnome.Mutter.ScreenCast.Session", "Start")
    wait_for(lambda: node, 10)
    bus.signal_unsubscribe(subscription)
    return session, node[0] if node else None


# The added monitor: its screencast session and the stream's reader, which gives it its size.
added = {}


def add_monitor(width, height):
    if added:
        return "error a monitor was added already"
    session, node = start_cast("RecordVirtual", GLib.Variant(
        "(a{sv})", ({"cursor-mode": GLib.Variant("u", 0)},)))
    if node is None:
        return "error no PipeWire stream for the virtual monitor"
    reader = subprocess.Popen(
        ["gst-launch-1.0", "-q", "pipewiresrc", "path=%d" % node, "!",
         "video/x-raw,width=%d,height=%d" % (width, height), "!", "fakesink"])
    added.update(session=session, reader=reader)
    return "ok"


def remove_monitor():
    if not added:
        return "error no monitor was added"
    added["reader"].terminate()
    added["reader"].wait()
    call(added["session"], "org.gnome.Mutter.ScreenCast.Session", "Stop")
    added.clear()
    return "ok"


def main():
    remote = call("/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop",
                  "CreateSession", None, GLib.VariantType("(o)")).unpack()[0]
    rd = "org.gnome.Mutter.RemoteDesktop.Session"
    call(remote, rd, "Start")
    call(remote, rd, "NotifyPointerMotionRelative", GLib.Variant("(dd)", (0.0, 0.0)))
    for pressed in (True, False):
        call(remote, rd, "NotifyKeyboardKeycode", GLib.Variant("(ub)", (SHIFT, pressed)))
    print("ok", flush=True)
    for line in sys.stdin:
        words = line.split()
        try:
            if words[0] == "shot":
                answer = shot(words[1], words[2])
            elif words[0] == "move":
                call(remote, rd, "NotifyPointerMotionRelative",
                     GLib.Variant("(dd)", (float(words[1]), float(words[2]))))
                answer = "ok"
            elif words[0] == "key":
                for pressed in (True, False):
                    call(remote, rd, "NotifyKeyboardKeycode",
                         GLib.Variant("(ub)", (int(words[1]), pressed)))
                answer = "ok"
            elif words[0] == "add-monitor":
                answer = add_monitor(int(words[1]), int(words[2]))
            elif words[0] == "remove-monitor":
                answer = remove_monitor()
            elif words[0] == "idle":
                ms = call("/org/gnome/Mutter/IdleMonitor/Core", "org.gnome.Mutter.IdleMonitor",
                          "GetIdletime", None, GLib.VariantType("(t)")).unpack()[0]
                answer = "ok %d" % ms
            else:
                answer = "error unknown command " + words[0]
        except (GLib.Error, IndexError, ValueError, subprocess.TimeoutExpired) as e:
            answer = "error " + str(e).replace("\n", " ")
        print(answer, flush=True)


main()
