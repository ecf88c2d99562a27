// The GNOME settings module: the only part of the program that links GIO, loaded when the first schema is
// opened (see GnomeSettings.h).
#include "platform/linux/GnomeSettings.h"

#include <gio/gio.h>
#include <type_traits>

namespace fw {
namespace {

class InstalledSchema final : public GnomeSettings::Schema {
public:
    InstalledSchema(GSettingsSchema* schema, GSettings* settings)
        : schema_(schema)
        , settings_(settings) {}

    bool has(const char* key) const override {
        return g_settings_schema_has_key(schema_.get(), key) != FALSE;
    }

    std::vector<std::string> keys() const override {
        gchar** names = g_settings_schema_list_keys(schema_.get());
        std::vector<std::string> keys;
        for (gchar** name = names; name != nullptr && *name != nullptr; ++name) {
            keys.emplace_back(*name);
        }
        g_strfreev(names);
        return keys;
    }

    GVariant* value(const char* key) const override { return g_settings_get_value(settings_.get(), key); }

    void set(const char* key, GVariant* value) override {
        g_settings_set_value(settings_.get(), key, value);
        g_settings_sync();
    }

private:
    struct Unref {
        void operator()(gpointer object) const { g_object_unref(object); }
        void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
    };

    std::unique_ptr<GSettingsSchema, Unref> schema_;
    std::unique_ptr<GSettings, Unref> settings_;
};

} // namespace
} // namespace fw

extern "C" fw::GnomeSettings::Schema* fwGnomeSettings(const char* schema) {
    static_assert(std::is_same_v<decltype(fwGnomeSettings), fw::GnomeSettings::Entry>);
    GSettingsSchemaSource* installed = g_settings_schema_source_get_default();
    GSettingsSchema* found = installed ? g_settings_schema_source_lookup(installed, schema, TRUE) : nullptr;
    return found != nullptr ? new fw::InstalledSchema(found, g_settings_new(schema)) : nullptr;
}
