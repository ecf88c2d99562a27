/*
 * Opens GSettings schemas and watches through entries looked up by name in a module that is loaded
 * separately, and moves string lists between GVariant and std::vector. Both open overloads resolve
 * the same Entry and wrap the Schema it returns in an owning GnomeSettings. watch resolves
 * WatchEntry from the process-wide module and owns the Watch it returns.
 */
#include "platform/linux/GnomeSettings.h"

#include "log/LazyModule.h"

namespace fw {

namespace {

// Once for the process, as the dynamic loader keeps a library once.
LazyModule& processModule() {
    static LazyModule module(GnomeSettings::moduleFile, "GNOME's settings cannot be read");
    return module;
}

} // namespace

std::optional<GnomeSettings> GnomeSettings::open(const char* schema) {
    return open(schema, processModule());
}

std::optional<GnomeSettings> GnomeSettings::open(const char* schema, LazyModule& module) {
    // A module that cannot be loaded gives no entry, so the result is the same as for a schema
    // that is not installed.
    auto* entry = module.entry<Entry>(entryName);
    Schema* found = entry != nullptr ? entry(schema) : nullptr;
    if (found == nullptr) {
        return std::nullopt;
    }
    return GnomeSettings(std::unique_ptr<Schema>(found));
}

std::unique_ptr<GnomeSettings::Watch> GnomeSettings::watch(const std::vector<std::string>& schemas,
                                                           std::function<void()> changed,
                                                           std::chrono::milliseconds settle) {
    auto* entry = processModule().entry<WatchEntry>(watchEntryName);
    return std::unique_ptr<Watch>(entry != nullptr ? entry(schemas, std::move(changed), settle) : nullptr);
}

std::vector<std::string> GnomeSettings::strings(const char* key) const {
    const Variant strings = value(key);
    gsize count = 0;
    // g_variant_get_strv returns a shallow array whose strings belong to the variant, so they are
    // copied out while it lives and only the array is freed.
    const gchar** list = g_variant_get_strv(strings.get(), &count);
    std::vector<std::string> result(list, list + count);
    g_free(list);
    return result;
}

void GnomeSettings::setStrings(const char* key, const std::vector<std::string>& strings) {
    std::vector<const gchar*> list;
    for (const auto& each : strings) {
        list.push_back(each.c_str());
    }
    // Since the length is given, the array needs no terminating null; g_variant_new_strv copies
    // the strings.
    schema_->set(key, g_variant_new_strv(list.data(), static_cast<gssize>(list.size())));
}

} // namespace fw
