// Fernwright's window and shortcut channel inside GNOME Shell. GNOME keeps other programs away from its
// windows since GNOME 41; this channel opens them to Fernwright alone: every call is answered only when it
// comes from the connection that owns Fernwright's bus name, and signals go to that connection only.
// The build wraps this file into the extension of each GNOME generation (legacy imports for 43 and 44, ES
// modules from 45), which supply Clutter, Gio, GLib, Meta, Shell and Main.

const FERNWRIGHT_NAME = 'org.fernwright.Fernwright';
const CHANNEL_PATH = '/org/fernwright/Fernwright/Shell';
const CHANNEL_INTERFACE = 'org.fernwright.Fernwright.Shell';
const NOT_DONE = 'org.fernwright.Fernwright.Shell.Error.NotDone';
const ACCESS_DENIED = 'org.freedesktop.DBus.Error.AccessDenied';

// A window: id, pid, wm_class, title, frame (x, y, width, height), minimised, full screen.
const WINDOW = '(tussiiiibb)';
// A monitor: connector, geometry (x, y, width, height), work area (x, y, width, height), primary.
const SCREEN = '(siiiiiiiib)';

const CHANNEL_XML = `<node>
  <interface name="${CHANNEL_INTERFACE}">
    <method name="Windows"><arg type="a${WINDOW}" direction="out" name="windows"/></method>
    <method name="ActiveWindow"><arg type="a${WINDOW}" direction="out" name="active"/></method>
    <method name="Window">
      <arg type="t" direction="in" name="id"/>
      <arg type="a${WINDOW}" direction="out" name="window"/>
    </method>
    <method name="SetFrame">
      <arg type="t" direction="in" name="id"/>
      <arg type="(iiii)" direction="in" name="frame"/>
      <arg type="b" direction="out" name="found"/>
    </method>
    <method name="PlaceFrame">
      <arg type="t" direction="in" name="id"/>
      <arg type="(iiii)" direction="in" name="frame"/>
      <arg type="b" direction="out" name="found"/>
      <arg type="b" direction="out" name="placed"/>
    </method>
    <method name="SetMinimized">
      <arg type="t" direction="in" name="id"/>
      <arg type="b" direction="in" name="minimized"/>
      <arg type="b" direction="out" name="found"/>
    </method>
    <method name="SetFullScreen">
      <arg type="t" direction="in" name="id"/>
      <arg type="b" direction="in" name="fullScreen"/>
      <arg type="b" direction="out" name="found"/>
    </method>
    <method name="Activate">
      <arg type="t" direction="in" name="id"/>
      <arg type="b" direction="out" name="found"/>
    </method>
    <method name="Cursor"><arg type="(ii)" direction="out" name="position"/></method>
    <method name="WarpCursor"><arg type="(ii)" direction="in" name="position"/></method>
    <method name="Screens"><arg type="a${SCREEN}" direction="out" name="screens"/></method>
    <method name="GrabAccelerator">
      <arg type="s" direction="in" name="accelerator"/>
      <arg type="u" direction="out" name="action"/>
    </method>
    <method name="ReleaseAccelerator"><arg type="u" direction="in" name="action"/></method>
    <method name="ReleaseAccelerators"/>
    <signal name="FocusChanged"><arg type="a${WINDOW}" name="active"/></signal>
    <signal name="AcceleratorActivated"><arg type="u" name="action"/></signal>
    <signal name="WindowsChanged"/>
  </interface>
</node>`;

function isNormal(window) {
    return window.get_window_type() === Meta.WindowType.NORMAL && !window.is_override_redirect();
}

function describe(window) {
    const frame = window.get_frame_rect();
    return [window.get_id(), Math.max(window.get_pid(), 0), window.get_wm_class() ?? '', window.get_title() ?? '',
        frame.x, frame.y, frame.width, frame.height, window.minimized, window.is_fullscreen()];
}

function setFrame(window, [x, y, width, height]) {
    if (window.get_maximized())
        window.unmaximize(Meta.MaximizeFlags.BOTH);
    // mutter leaves an X11 window whose size steps round the size asked for (an xterm's character cells)
    // where it stands when one request both moves it and changes its size: it goes to its place first.
    if (window.get_client_type() === Meta.WindowClientType.X11)
        window.move_frame(true, x, y);
    window.move_resize_frame(true, x, y, width, height);
}

function normalWindows() {
    const windows = global.get_window_actors().map(actor => actor.get_meta_window()).filter(isNormal);
    return global.display.sort_windows_by_stacking(windows);
}

function windowsVariant(windows) {
    return new GLib.Variant(`(a${WINDOW})`, [windows.map(describe)]);
}

function focusedWindows() {
    const focused = global.display.focus_window;
    return focused && isNormal(focused) ? [focused] : [];
}

class FernwrightChannel {
    constructor() {
        this._owner = null;
        this._grabs = new Map(); // action → accelerator
        this._signals = [];
        this._windows = new Map(); // window → the ids of what is connected to it
        this._object = Gio.DBusExportedObject.wrapJSObject(CHANNEL_XML, this);
        this._object.export(Gio.DBus.session, CHANNEL_PATH);
        this._watch = Gio.bus_watch_name(Gio.BusType.SESSION, FERNWRIGHT_NAME, Gio.BusNameWatcherFlags.NONE,
            (_connection, _name, owner) => this._ownerChanged(owner), () => this._ownerChanged(null));
        this._connect(global.display, 'notify::focus-window', () =>
            this._emit('FocusChanged', windowsVariant(focusedWindows())));
        this._connect(global.display, 'accelerator-activated', (_display, action) => {
            if (this._grabs.has(action))
                this._emit('AcceleratorActivated', new GLib.Variant('(u)', [action]));
        });
        this._connect(global.display, 'window-created', (_display, window) => this._watchWindow(window));
        for (const actor of global.get_window_actors())
            this._watchWindow(actor.get_meta_window());
    }

    // Fernwright keeps the running applications (the windows' owners) until a window comes, goes or changes
    // its application. A closed window is listed until its actor goes, after its closing animation.
    _watchWindow(window) {
        const changed = () => this._emit('WindowsChanged', null);
        const ids = ['shown', 'notify::wm-class'].map(signal => window.connect(signal, changed));
        ids.push(window.connect('unmanaged', () => {
            this._unwatchWindow(window);
            const actor = window.get_compositor_private();
            if (actor)
                actor.connect('destroy', changed);
            else
                changed();
        }));
        this._windows.set(window, ids);
        changed();
    }

    _unwatchWindow(window) {
        for (const id of this._windows.get(window) ?? [])
            window.disconnect(id);
        this._windows.delete(window);
    }

    destroy() {
        this._releaseAll();
        for (const [object, id] of this._signals)
            object.disconnect(id);
        this._signals = [];
        for (const window of [...this._windows.keys()])
            this._unwatchWindow(window);
        // Switched off, the channel tells of no window any more: what Fernwright kept of them goes stale.
        this._emit('WindowsChanged', null);
        Gio.bus_unwatch_name(this._watch);
        this._object.unexport();
    }

    _connect(object, signal, handler) {
        this._signals.push([object, object.connect(signal, handler)]);
    }

    // A new owner is another program's connection: the grabs made for the previous one go with it.
    _ownerChanged(owner) {
        if (owner !== this._owner)
            this._releaseAll();
        this._owner = owner;
    }

    _emit(signal, parameters) {
        if (this._owner)
            Gio.DBus.session.emit_signal(this._owner, CHANNEL_PATH, CHANNEL_INTERFACE, signal, parameters);
    }

    // Answers with what answer(parameters) gives (a variant, nothing, or a promise of either), for Fernwright
    // only.
    _serve(parameters, invocation, answer) {
        if (!this._owner || invocation.get_sender() !== this._owner) {
            invocation.return_dbus_error(ACCESS_DENIED, `Only the owner of ${FERNWRIGHT_NAME} may use this channel`);
            return;
        }
        new Promise(resolve => resolve(answer(parameters))).then(
            reply => invocation.return_value(reply ?? null),
            error => invocation.return_dbus_error(NOT_DONE, String(error.message ?? error)));
    }

    // Changes the window of that id, when there is one; the reply says whether there was.
    _change(parameters, invocation, change) {
        this._serve(parameters, invocation, ([id, ...rest]) => {
            const window = normalWindows().find(w => w.get_id() === id);
            if (window)
                change(window, ...rest);
            return new GLib.Variant('(b)', [Boolean(window)]);
        });
    }

    WindowsAsync(parameters, invocation) {
        this._serve(parameters, invocation, () => windowsVariant(normalWindows()));
    }

    ActiveWindowAsync(parameters, invocation) {
        this._serve(parameters, invocation, () => windowsVariant(focusedWindows()));
    }

    WindowAsync(parameters, invocation) {
        this._serve(parameters, invocation, ([id]) =>
            windowsVariant(normalWindows().filter(w => w.get_id() === id)));
    }

    SetFrameAsync(parameters, invocation) {
        this._change(parameters, invocation, setFrame);
    }

    // Sets the frame as SetFrame does, and says whether the window stands where it is to stand on return:
    // mutter sizes an X11 window at once, as near as its size hints let it, and moves it at once unless it
    // also changes its size, where a Wayland client takes its frame only when it next draws.
    PlaceFrameAsync(parameters, invocation) {
        this._serve(parameters, invocation, ([id, frame]) => {
            const window = normalWindows().find(w => w.get_id() === id);
            if (!window)
                return new GLib.Variant('(bb)', [false, false]);
            setFrame(window, frame);
            const now = window.get_frame_rect();
            const placed = window.get_client_type() === Meta.WindowClientType.X11 &&
                now.x === frame[0] && now.y === frame[1];
            return new GLib.Variant('(bb)', [true, placed]);
        });
    }

    SetMinimizedAsync(parameters, invocation) {
        this._change(parameters, invocation, (window, minimized) => {
            if (minimized)
                window.minimize();
            else
                window.unminimize();
        });
    }

    SetFullScreenAsync(parameters, invocation) {
        this._change(parameters, invocation, (window, fullScreen) => {
            if (fullScreen)
                window.make_fullscreen();
            else
                window.unmake_fullscreen();
        });
    }

    ActivateAsync(parameters, invocation) {
        this._change(parameters, invocation, window => {
            // A window on another workspace takes its workspace along to the front.
            window.activate_with_workspace(global.get_current_time(), window.get_workspace());
        });
    }

    CursorAsync(parameters, invocation) {
        this._serve(parameters, invocation, () => {
            const [x, y] = global.get_pointer();
            return new GLib.Variant('((ii))', [[x, y]]);
        });
    }

    WarpCursorAsync(parameters, invocation) {
        this._serve(parameters, invocation, ([[x, y]]) => {
            Clutter.get_default_backend().get_default_seat().warp_pointer(x, y);
        });
    }

    // The connector of each monitor comes from mutter's own display configuration, asked without blocking the
    // compositor.
    ScreensAsync(parameters, invocation) {
        this._serve(parameters, invocation, () => new Promise(resolve => {
            Gio.DBus.session.call('org.gnome.Mutter.DisplayConfig', '/org/gnome/Mutter/DisplayConfig',
                'org.gnome.Mutter.DisplayConfig', 'GetCurrentState', null, null, Gio.DBusCallFlags.NONE, -1,
                null, (connection, result) => {
                    const connectors = new Map();
                    try {
                        const [, monitors] = connection.call_finish(result).deepUnpack();
                        const manager = global.backend.get_monitor_manager();
                        for (const [[connector]] of monitors)
                            connectors.set(manager.get_monitor_for_connector(connector), connector);
                    } catch (error) {
                        // Without their connectors the screens still have their frames.
                    }
                    resolve(new GLib.Variant(`(a${SCREEN})`, [this._screens(connectors)]));
                });
        }));
    }

    _screens(connectors) {
        const display = global.display;
        const primary = display.get_primary_monitor();
        const indices = [...Array(display.get_n_monitors()).keys()];
        indices.sort((a, b) => (b === primary) - (a === primary) || a - b);
        return indices.map(index => {
            const geometry = display.get_monitor_geometry(index);
            const area = Main.layoutManager.getWorkAreaForMonitor(index);
            return [connectors.get(index) ?? '', geometry.x, geometry.y, geometry.width, geometry.height,
                area.x, area.y, area.width, area.height, index === primary];
        });
    }

    GrabAcceleratorAsync(parameters, invocation) {
        this._serve(parameters, invocation, ([accelerator]) => {
            // Asked again because the first answer came too late for Fernwright, a grab keeps its action: mutter
            // would refuse the accelerator a second grab, and the first would stay unknown to Fernwright.
            for (const [held, grabbed] of this._grabs) {
                if (grabbed === accelerator)
                    return new GLib.Variant('(u)', [held]);
            }
            const action = global.display.grab_accelerator(accelerator, Meta.KeyBindingFlags.NONE);
            if (action !== Meta.KeyBindingAction.NONE) {
                Main.wm.allowKeybinding(Meta.external_binding_name_for_action(action), Shell.ActionMode.ALL);
                this._grabs.set(action, accelerator);
            }
            return new GLib.Variant('(u)', [action]);
        });
    }

    ReleaseAcceleratorAsync(parameters, invocation) {
        this._serve(parameters, invocation, ([action]) => {
            if (this._grabs.has(action))
                this._release(action);
        });
    }

    ReleaseAcceleratorsAsync(parameters, invocation) {
        this._serve(parameters, invocation, () => this._releaseAll());
    }

    _release(action) {
        global.display.ungrab_accelerator(action);
        Main.wm.allowKeybinding(Meta.external_binding_name_for_action(action), Shell.ActionMode.NONE);
        this._grabs.delete(action);
    }

    _releaseAll() {
        for (const action of [...this._grabs.keys()])
            this._release(action);
    }
}
