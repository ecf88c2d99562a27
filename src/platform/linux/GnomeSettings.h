#pragma once

#include <chrono>
#include <functional>
#include <glib.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fw {

class LazyModule;

// GNOME's settings of one schema, read through GSettings from wherever the session keeps them (dconf).
//
// GSettings is GIO's, which with what it loads would cost every start milliseconds: only a module of the
// program's own links it (libfernwright-gnome-settings.so, built from gsettings/), loaded when the first
// schema is opened, which only happens on GNOME, Cinnamon and MATE. Without it no schema opens, as where none
// is installed, and the activity log says why once.
class GnomeSettings {
public:
    // What the module gives for one installed schema.
    class Schema {
    public:
        virtual ~Schema() = default;
        virtual bool has(const char* key) const = 0;
        virtual std::vector<std::string> keys() const = 0;
        // A new reference.
        virtual GVariant* value(const char* key) const = 0;
        // Takes value when it is floating, and has it written for the whole session before returning.
        virtual void set(const char* key, GVariant* value) = 0;
    };

    // What the module gives for a watch of some schemas: it tells of their changes until deleted.
    class Watch {
    public:
        virtual ~Watch() = default;
    };

    static constexpr const char* moduleFile = "libfernwright-gnome-settings.so";
    // The module's entries, with C linkage so they are found by these names. The first gives the schema of
    // that name, none where it is not installed.
    static constexpr const char* entryName = "fwGnomeSettings";
    using Entry = Schema*(const char* schema);
    // The second watches the schemas of those names that are installed, none where none is.
    static constexpr const char* watchEntryName = "fwGnomeSettingsWatch";
    using WatchEntry = Watch*(const std::vector<std::string>& schemas, std::function<void()> changed,
                              std::chrono::milliseconds settle);

    struct VariantUnref {
        void operator()(GVariant* value) const { g_variant_unref(value); }
    };
    using Variant = std::unique_ptr<GVariant, VariantUnref>;

    // None where the schema is not installed (GSettings would end the process for it). Through the module
    // beside the program or in its installed folder, loaded once for the process.
    static std::optional<GnomeSettings> open(const char* schema);
    // Through the module that module loads (the tests').
    static std::optional<GnomeSettings> open(const char* schema, LazyModule& module);

    // Tells `changed` of the settings of those schemas, whichever program changes them, on a thread of the
    // watch's own: once before the watch is returned, when it is in force, and again after every change
    // until it goes; changes made together are told once. A change is told `settle` after it rather than
    // at once, where another program follows the same settings and must act on a change first. None where
    // the module cannot be loaded or none of the schemas is installed.
    static std::unique_ptr<Watch> watch(const std::vector<std::string>& schemas,
                                        std::function<void()> changed, std::chrono::milliseconds settle = {});

    bool has(const char* key) const { return schema_->has(key); }
    std::vector<std::string> keys() const { return schema_->keys(); }
    Variant value(const char* key) const { return Variant(schema_->value(key)); }
    // A key holding a list of strings.
    std::vector<std::string> strings(const char* key) const;
    void setStrings(const char* key, const std::vector<std::string>& strings);

private:
    explicit GnomeSettings(std::unique_ptr<Schema> schema)
        : schema_(std::move(schema)) {}

    std::unique_ptr<Schema> schema_;
};

} // namespace fw
