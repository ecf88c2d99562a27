"""A GTK 3 window that writes down the keys and clicks it receives, for the tests of posting and of window
control on Wayland desktops (GDK_BACKEND=wayland) and on their Xwayland (GDK_BACKEND=x11). Its title is the
first argument. It writes to descriptor 3, one line each: "ready" once it is shown, then
"KeyPress 0x61 state=0x0" (the key's symbol and the modifier state) and "ButtonPress 1 state=0x0"."""

import os
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

report = os.fdopen(3, "w", buffering=1)
modifiers = Gdk.ModifierType.MODIFIER_MASK


def key(_, event):
    report.write("KeyPress 0x%x state=0x%x\n" % (event.keyval, int(event.state & modifiers)))
    return True


def button(_, event):
    report.write("ButtonPress %d state=0x%x\n" % (event.button, int(event.state & modifiers)))
    return True


def shown(*_):
    report.write("ready\n")
    return False


window = Gtk.Window(title=sys.argv[1] if len(sys.argv) > 1 else "Fernwright test window")
window.set_default_size(400, 300)
window.add_events(Gdk.EventMask.KEY_PRESS_MASK | Gdk.EventMask.BUTTON_PRESS_MASK)
window.connect("key-press-event", key)
window.connect("button-press-event", button)
window.connect("map-event", shown)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
