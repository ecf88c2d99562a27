#!/usr/bin/python3
# A GTK 3 window that writes down, one line each on descriptor 3, what it receives: "focused" when it has the
# keyboard focus, "KeyPress m state=0xc" (the key's name without modifiers, and GDK's modifier state) and
# "ButtonPress 1", and "maximized", "fullscreen", "unmaximized", "unfullscreen" as the desktop changes them. Run it with GDK_BACKEND=wayland (or x11 on Xwayland); its application id is the first
# argument, its title the second.
import os
import sys

import gi

# The GTK 4 typelibs GNOME Shell brings along would otherwise win a bare import.
gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

application_id = sys.argv[1] if len(sys.argv) > 1 else "fw-input-log"
GLib.set_prgname(application_id)
report = os.fdopen(3, "w", buffering=1)


def say(line):
    report.write(line + "\n")


def key(_window, event):
    keymap = Gdk.Keymap.get_for_display(Gdk.Display.get_default())
    plain = keymap.translate_keyboard_state(event.hardware_keycode, 0, event.group)
    keyval = plain.keyval if plain[0] else event.keyval
    kind = "KeyPress" if event.type == Gdk.EventType.KEY_PRESS else "KeyRelease"
    say(f"{kind} {Gdk.keyval_name(keyval)} state={int(event.state) & 0xff:#x}")
    return True


def button(_window, event):
    kind = "ButtonPress" if event.type == Gdk.EventType.BUTTON_PRESS else "ButtonRelease"
    say(f"{kind} {event.button}")
    return True


# The window states the desktop gave, as last written down.
states = {Gdk.WindowState.MAXIMIZED: ("maximized", False), Gdk.WindowState.FULLSCREEN: ("fullscreen", False)}


def state(_window, event):
    for flag, (name, was) in states.items():
        now = bool(event.new_window_state & flag)
        if now != was:
            states[flag] = (name, now)
            say(name if now else "un" + name)
    return False


window = Gtk.Window(title=sys.argv[2] if len(sys.argv) > 2 else application_id)
window.set_default_size(400, 300)
window.add_events(Gdk.EventMask.KEY_PRESS_MASK | Gdk.EventMask.KEY_RELEASE_MASK |
                  Gdk.EventMask.BUTTON_PRESS_MASK | Gdk.EventMask.BUTTON_RELEASE_MASK)
window.connect("key-press-event", key)
window.connect("key-release-event", key)
window.connect("button-press-event", button)
window.connect("button-release-event", button)
window.connect("notify::is-active", lambda w, _p: say("focused" if w.is_active() else "unfocused"))
window.connect("window-state-event", state)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
