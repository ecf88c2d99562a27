// Fernwright's channel as a GNOME Shell extension from GNOME 45 on (ES modules).
import Clutter from 'gi://Clutter';
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Meta from 'gi://Meta';
import Shell from 'gi://Shell';

import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

// @CHANNEL@

export default class FernwrightExtension extends Extension {
    enable() {
        this._channel = new FernwrightChannel();
    }

    disable() {
        this._channel.destroy();
        this._channel = null;
    }
}
