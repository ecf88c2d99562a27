/*
 * Finds the keyboard layout this desktop uses by trying sources in priority order on every read,
 * caching nothing. The feed comes first, then GNOME's input sources or KDE's kxkbrc with the
 * daemon's active index, depending on the family, then the system keyboard file. When all of these
 * fail, an empty layout is labelled as xkbcommon's default. watched() lists the files whose change
 * can alter that answer, and watch() hands them, the feed and whether to follow KDE's daemon to
 * KeyboardLayoutWatch.
 */
#include "platform/linux/keys/KeyboardLayoutSource.h"

#include "platform/linux/GnomeSettings.h"
#include "platform/linux/SettingsFiles.h"
#include "platform/linux/dbus/SdBus.h"

#include <memory>

namespace fw {

namespace {

constexpr const char* inputSourcesSchema = "org.gnome.desktop.input-sources";

using Variant = GnomeSettings::Variant;

// Returns an empty list for null or for a value not of type a(ss). The borrowed "&s" strings are
// copied into each pair before the value goes away.
std::vector<InputSource> sourcesOf(GVariant* value) {
    std::vector<InputSource> sources;
    if (value == nullptr || !g_variant_is_of_type(value, G_VARIANT_TYPE("a(ss)"))) {
        return sources;
    }
    GVariantIter iter;
    const gchar* type = nullptr;
    const gchar* id = nullptr;
    g_variant_iter_init(&iter, value);
    while (g_variant_iter_next(&iter, "(&s&s)", &type, &id)) {
        sources.emplace_back(type, id);
    }
    return sources;
}

// GNOME's input sources; none where the schema is not installed or lists no XKB source.
std::optional<KeyboardLayout> gnomeLayout() {
    const auto settings = GnomeSettings::open(inputSourcesSchema);
    if (!settings) {
        return std::nullopt;
    }
    const Variant sources = settings->value("sources");
    // Keys are checked with has, so a schema without them gives a null variant, hence an empty
    // list, or index 0.
    const Variant recent = settings->has("mru-sources") ? settings->value("mru-sources") : nullptr;
    const unsigned current =
        settings->has("current") ? g_variant_get_uint32(settings->value("current").get()) : 0;
    return layoutOfInputSources(sourcesOf(sources.get()), sourcesOf(recent.get()), current,
                                settings->strings("xkb-options"));
}

// The layout KDE's keyboard daemon has in use; none when no daemon answers.
std::optional<std::uint32_t> kdeActiveLayout() {
    // No session bus, or a failed call, gives none.
    auto bus = SdBus::session();
    std::uint32_t index = 0;
    if (!bus || !bus->call({KeyboardLayoutSource::kdeService, KeyboardLayoutSource::kdeLayoutsPath,
                            KeyboardLayoutSource::kdeLayoutsInterface, "getLayout"},
                           {}, [&](sd_bus_message* m) { return sd_bus_message_read(m, "u", &index); })) {
        return std::nullopt;
    }
    return index;
}

} // namespace

KeyboardLayoutSource::KeyboardLayoutSource(DesktopFamily family, Paths paths,
                                           std::shared_ptr<KeyboardLayoutFeed> feed)
    : family_(family)
    , paths_(std::move(paths))
    , feed_(std::move(feed)) {}

KeyboardLayoutSource::Reading KeyboardLayoutSource::read() const {
    // The feed wins only while it tells a layout; once it tells none, the desktop's settings apply
    // again.
    if (feed_) {
        if (auto layout = feed_->layout()) {
            return {*layout, feed_->from()};
        }
    }
    if (family_ == DesktopFamily::gnome) {
        if (auto layout = gnomeLayout()) {
            return {*layout, "GNOME's input sources"};
        }
    }
    if (family_ == DesktopFamily::kde) {
        if (const auto text = readTextFile(paths_.configHome / "kxkbrc")) {
            if (auto layout = layoutOfKxkbrc(*text)) {
                // kxkbrc lists the layouts; which one is in use only the daemon knows.
                layout->active = kdeActiveLayout().value_or(0);
                return {*layout, "KDE's keyboard settings"};
            }
        }
    }
    // Reached by every family, including GNOME or KDE when their settings name no layout.
    if (const auto text = readTextFile(paths_.systemKeyboard)) {
        if (auto layout = layoutOfDefaultKeyboard(*text)) {
            return {*layout, paths_.systemKeyboard.string()};
        }
    }
    // An empty description makes xkbcommon fill every part with its defaults.
    return {{}, "xkbcommon's default"};
}

std::vector<std::filesystem::path> KeyboardLayoutSource::watched() const {
    // The system file is watched for every family, since read() falls back to it in every case.
    std::vector<std::filesystem::path> files{paths_.systemKeyboard};
    if (family_ == DesktopFamily::gnome) {
        // Both stores GNOME's settings may be kept in, the dconf database and GLib's keyfile
        // backend.
        files.push_back(paths_.configHome / "dconf" / "user");
        files.push_back(paths_.configHome / "glib-2.0" / "settings" / "keyfile");
    } else if (family_ == DesktopFamily::kde) {
        files.push_back(paths_.configHome / "kxkbrc");
    }
    return files;
}

KeyboardLayoutWatch KeyboardLayoutSource::watch() const {
    // The feed goes as a plain pointer, null when there is none; only KDE needs the daemon's
    // layoutChanged announcements.
    return KeyboardLayoutWatch(watched(), family_ == DesktopFamily::kde, feed_.get());
}

} // namespace fw
