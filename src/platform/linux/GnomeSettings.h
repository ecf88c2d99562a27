#pragma once

#include <gio/gio.h>
#include <memory>
#include <optional>

namespace fw {

// GNOME's settings of one schema, read through GSettings from wherever the session keeps them (dconf).
class GnomeSettings {
public:
    // None where the schema is not installed (GSettings would end the process for it).
    static std::optional<GnomeSettings> open(const char* schema);

    bool has(const char* key) const;
    GSettings* get() const { return settings_.get(); }

private:
    struct Unref {
        void operator()(gpointer object) const { g_object_unref(object); }
        void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
    };

    GnomeSettings(GSettingsSchema* schema, GSettings* settings)
        : schema_(schema)
        , settings_(settings) {}

    std::unique_ptr<GSettingsSchema, Unref> schema_;
    std::unique_ptr<GSettings, Unref> settings_;
};

} // namespace fw
