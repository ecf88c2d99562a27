#pragma once

#include "support/PrivateDbusSession.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/Subprocess.h"
#include "support/TemporaryFolder.h"

#include <fmt/format.h>
#include <fstream>
#include <gio/gio.h>
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gsettingsbackend.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fw {

inline constexpr const char* dconfService = "/usr/share/dbus-1/services/ca.desrt.dconf.service";

// The program dconf's bus service runs, as the system's service file names it; empty where it is missing.
inline std::string dconfServiceProgram() {
    std::ifstream file(dconfService);
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with("Exec=")) {
            return line.substr(5);
        }
    }
    return {};
}

// GNOME's settings store for the suite alone, as a GNOME session has it: dconf's service, which a private
// session bus starts on the first write, keeping its database in a temporary folder. This process reads
// that database too, and the programs it starts write it (gsettings). GLib takes the folders from the
// environment once for the process, so the suite reads GNOME's settings first in its process, as it does
// when ctest runs each test alone.
class PrivateDconf {
public:
    static std::string missingTools() {
        if (dconfServiceProgram().empty()) {
            return "dconf's service is not installed (dconf-service)";
        }
        if (!installed("gsettings")) {
            return "gsettings is not installed (libglib2.0-bin)";
        }
        return PrivateDbusSession::missingTools();
    }

    PrivateDconf()
        : config_("XDG_CONFIG_HOME", (folder_ / "config").c_str())
        , runtime_("XDG_RUNTIME_DIR", (folder_ / "runtime").c_str())
        , backend_("GSETTINGS_BACKEND", "dconf") {
        std::filesystem::create_directories(folder_ / "runtime");
        std::filesystem::permissions(folder_ / "runtime", std::filesystem::perms::owner_all);
        // The bus gives the services it starts a runtime folder of its own: dconf's must be this one, where
        // it flags a database it rewrote for its readers.
        folder_.put("services/ca.desrt.dconf.service",
                    fmt::format("[D-BUS Service]\nName=ca.desrt.dconf\nExec=/usr/bin/env XDG_RUNTIME_DIR={} "
                                "XDG_CONFIG_HOME={} {}\n",
                                (folder_ / "runtime").string(), (folder_ / "config").string(),
                                dconfServiceProgram()));
        bus_.emplace(std::vector<std::filesystem::path>{folder_ / "services"});
        // The process's one connection to the session bus, which dconf reads through, would end the
        // process when the bus goes with the suite.
        connection_.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
        if (connection_) {
            g_dbus_connection_set_exit_on_close(connection_.get(), FALSE);
        }
    }

    // Why GNOME's settings are not this store's in this process; empty when they are.
    std::string failure() const {
        if (!bus_->failure().empty()) {
            return bus_->failure();
        }
        GSettingsBackend* settings = g_settings_backend_get_default();
        const std::string backend = G_OBJECT_TYPE_NAME(settings);
        g_object_unref(settings);
        if (backend != "DConfSettingsBackend" || g_get_user_config_dir() != (folder_ / "config").string() ||
            g_get_user_runtime_dir() != (folder_ / "runtime").string()) {
            return fmt::format("GNOME's settings were read in this process before the suite ({}); run the "
                               "suite in a process of its own, as ctest does",
                               backend);
        }
        return {};
    }

    // Writes a key with gsettings, as GNOME's keyboard settings would; true when it did.
    static bool set(const char* schema, const char* key, const char* value) {
        return runProgram({"gsettings", "set", schema, key, value}) == 0;
    }

private:
    TemporaryFolder folder_;
    ScopedEnvironmentVariable config_;
    ScopedEnvironmentVariable runtime_;
    ScopedEnvironmentVariable backend_;
    struct Unref {
        void operator()(gpointer object) const { g_object_unref(object); }
    };
    std::unique_ptr<GDBusConnection, Unref> connection_; // outlives the bus
    std::optional<PrivateDbusSession> bus_;
};

} // namespace fw
