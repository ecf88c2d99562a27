// Fernwright's channel as a GNOME Shell 43 and 44 extension (legacy imports).
'use strict';

const {Clutter, Gio, GLib, Meta, Shell} = imports.gi;
const Main = imports.ui.main;

// @CHANNEL@

class FernwrightExtension {
    enable() {
        this._channel = new FernwrightChannel();
    }

    disable() {
        this._channel.destroy();
        this._channel = null;
    }
}

// eslint-disable-next-line no-unused-vars
function init() {
    return new FernwrightExtension();
}
