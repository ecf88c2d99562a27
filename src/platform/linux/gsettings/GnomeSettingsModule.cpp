// The GNOME settings module: the only part of the program that links GIO, loaded when the first schema is
// opened (see GnomeSettings.h).
#include "platform/linux/GnomeSettings.h"

#include <future>
#include <gio/gio.h>
#include <thread>
#include <type_traits>

namespace fw {
namespace {

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
    void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
};

// The installed schema of that name; none where it is not installed (GSettings would end the process for
// it).
GSettingsSchema* lookup(const char* schema) {
    GSettingsSchemaSource* installed = g_settings_schema_source_get_default();
    return installed ? g_settings_schema_source_lookup(installed, schema, TRUE) : nullptr;
}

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
    std::unique_ptr<GSettingsSchema, Unref> schema_;
    std::unique_ptr<GSettings, Unref> settings_;
};

// GSettings tells of changes in the main context that was its thread's own when it was made, and no thread
// of the program runs GLib's loop: the watch runs a context of its own on a thread of its own.
class SchemaWatch final : public GnomeSettings::Watch {
public:
    SchemaWatch(std::vector<std::unique_ptr<GSettingsSchema, Unref>> schemas, std::function<void()> changed,
                std::chrono::milliseconds settle)
        : changed_(std::move(changed))
        , settle_(settle) {
        std::promise<void> inForce;
        auto told = inForce.get_future();
        // The thread keeps the promise: it may still be telling when the future here is gone.
        thread_ = std::thread([this, schemas = std::move(schemas), inForce = std::move(inForce)]() mutable {
            run(std::move(schemas), inForce);
        });
        told.wait();
    }

    ~SchemaWatch() override {
        g_main_context_invoke(
            context_.get(),
            [](gpointer loop) {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            loop_.get());
        thread_.join();
    }

    SchemaWatch(const SchemaWatch&) = delete;
    SchemaWatch& operator=(const SchemaWatch&) = delete;

private:
    struct ContextUnref {
        void operator()(GMainContext* context) const { g_main_context_unref(context); }
        void operator()(GMainLoop* loop) const { g_main_loop_unref(loop); }
    };

    // On the watch's thread.
    void run(std::vector<std::unique_ptr<GSettingsSchema, Unref>> schemas, std::promise<void>& inForce) {
        g_main_context_push_thread_default(context_.get());
        std::vector<std::unique_ptr<GSettings, Unref>> watched;
        for (const auto& schema : schemas) {
            GSettings* settings = g_settings_new_full(schema.get(), nullptr, nullptr);
            g_signal_connect(settings, "change-event", G_CALLBACK(&SchemaWatch::onChange), this);
            // GSettings promises to tell of a key's changes only once the key was read with a handler
            // connected.
            gchar** keys = g_settings_schema_list_keys(schema.get());
            for (gchar** key = keys; *key != nullptr; ++key) {
                g_variant_unref(g_settings_get_value(settings, *key));
            }
            g_strfreev(keys);
            watched.emplace_back(settings);
        }
        changed_();
        inForce.set_value();
        g_main_loop_run(loop_.get());
        for (const auto& settings : watched) {
            g_signal_handlers_disconnect_by_data(settings.get(), this);
        }
        watched.clear();
        g_main_context_pop_thread_default(context_.get());
    }

    // The keys of one schema that changed together; a write of several schemas' keys, or one key after
    // another in a hurry (a reset), comes as several of these, told once after them.
    static gboolean onChange(GSettings*, gpointer, gint, gpointer self) {
        auto* watch = static_cast<SchemaWatch*>(self);
        if (!watch->telling_) {
            watch->telling_ = true;
            GSource* later = watch->settle_.count() > 0
                                 ? g_timeout_source_new(static_cast<guint>(watch->settle_.count()))
                                 : g_idle_source_new();
            g_source_set_callback(later, &SchemaWatch::tell, self, nullptr);
            g_source_attach(later, watch->context_.get());
            g_source_unref(later);
        }
        return FALSE; // GSettings then tells the change key by key, which nobody hears
    }

    static gboolean tell(gpointer self) {
        auto* watch = static_cast<SchemaWatch*>(self);
        watch->telling_ = false;
        watch->changed_();
        return G_SOURCE_REMOVE;
    }

    const std::function<void()> changed_;
    const std::chrono::milliseconds settle_;
    const std::unique_ptr<GMainContext, ContextUnref> context_{g_main_context_new()};
    const std::unique_ptr<GMainLoop, ContextUnref> loop_{g_main_loop_new(context_.get(), FALSE)};
    bool telling_ = false; // the watch thread's own
    std::thread thread_;
};

} // namespace
} // namespace fw

extern "C" fw::GnomeSettings::Schema* fwGnomeSettings(const char* schema) {
    static_assert(std::is_same_v<decltype(fwGnomeSettings), fw::GnomeSettings::Entry>);
    GSettingsSchema* found = fw::lookup(schema);
    return found != nullptr ? new fw::InstalledSchema(found, g_settings_new(schema)) : nullptr;
}

extern "C" fw::GnomeSettings::Watch* fwGnomeSettingsWatch(const std::vector<std::string>& schemas,
                                                          std::function<void()> changed,
                                                          std::chrono::milliseconds settle) {
    static_assert(std::is_same_v<decltype(fwGnomeSettingsWatch), fw::GnomeSettings::WatchEntry>);
    std::vector<std::unique_ptr<GSettingsSchema, fw::Unref>> installed;
    for (const auto& schema : schemas) {
        if (GSettingsSchema* found = fw::lookup(schema.c_str())) {
            installed.emplace_back(found);
        }
    }
    return installed.empty() ? nullptr
                             : new fw::SchemaWatch(std::move(installed), std::move(changed), settle);
}
