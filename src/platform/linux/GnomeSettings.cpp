#include "platform/linux/GnomeSettings.h"

namespace fw {

std::optional<GnomeSettings> GnomeSettings::open(const char* schema) {
    GSettingsSchemaSource* installed = g_settings_schema_source_get_default();
    GSettingsSchema* found = installed ? g_settings_schema_source_lookup(installed, schema, TRUE) : nullptr;
    if (found == nullptr) {
        return std::nullopt;
    }
    return GnomeSettings(found, g_settings_new(schema));
}

bool GnomeSettings::has(const char* key) const {
    return g_settings_schema_has_key(schema_.get(), key) != FALSE;
}

} // namespace fw
