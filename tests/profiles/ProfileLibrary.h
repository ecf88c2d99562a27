#pragma once

#include "base/JsonError.h"
#include "log/EventLog.h"
#include "platform/fake/FakeSystemLog.h"
#include "profiles/ProfileStore.h"
#include "profiles/SQLiteDB.h"
#include "support/LogMessages.h"
#include "support/TemporaryFolder.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fw {

// JSON of the records a test library is made of.
namespace ProfileJson {

inline Json swipe(int fingers, const char* direction, const char* device = "trackpad") {
    return {{"type", "gesture"}, {"device", device}, {"fingers", fingers}, {"direction", direction}};
}
inline Json keyPress(int keyCode) {
    return {{"type", "keyPress"}, {"keyCode", keyCode}};
}
inline Json keySequence(const std::string& file) {
    return {{"type", "keySequence"}, {"file", file}};
}
inline Json action(const char* type) {
    return {{"type", type}};
}

inline Json binding(Json trigger, Json action, std::optional<bool> enabled = std::nullopt) {
    Json j = {{"trigger", std::move(trigger)}, {"action", std::move(action)}};
    if (enabled) {
        j["enabled"] = *enabled;
    }
    return j;
}

inline std::string profile(std::optional<std::string> name, std::vector<Json> bindings = {},
                           std::optional<Json> grid = std::nullopt) {
    Json j = {{"bindings", std::move(bindings)}};
    if (name) {
        j["name"] = *name;
    }
    if (grid) {
        j["grid"] = *grid;
    }
    return j.dump(2);
}

// A key-sequence file of keystrokes given as (key code, modifier names).
inline std::string sequence(const std::string& name, double maxPause,
                            const std::vector<std::pair<int, std::vector<std::string>>>& keys) {
    Json keystrokes = Json::array();
    double at = 0;
    for (const auto& [code, modifiers] : keys) {
        keystrokes.push_back({{"keyCode", code}, {"modifiers", modifiers}, {"downAt", at}});
        at += 0.1;
    }
    return Json{{"name", name}, {"maxPauseBetweenKeystrokes", maxPause}, {"keystrokes", keystrokes}}.dump();
}

} // namespace ProfileJson

// A profile library in a fresh temporary folder, with real files and a real profiles.db, and what a test
// needs to set the scene and look at the result.
class ProfileLibrary {
public:
    struct Row {
        std::string id;
        std::int64_t position = 0;
        bool enabled = true;
        std::optional<std::string> hash;
        bool operator==(const Row&) const = default;
    };

    std::filesystem::path baseDir() const { return folder / "config"; }
    std::filesystem::path dir(const std::string& id) const { return baseDir() / "profiles" / id; }

    // Writes profiles/<id>/profile.json (and its folder) behind the store's back.
    void put(const std::string& id, const std::string& profileText) const {
        folder.put(std::filesystem::path("config") / "profiles" / id / "profile.json", profileText);
    }
    // Writes a file at a path relative to a profile folder.
    void putInProfile(const std::string& id, const std::string& relative, const std::string& text) const {
        folder.put(std::filesystem::path("config") / "profiles" / id / relative, text);
    }

    // The index as stored, read through a connection of its own.
    std::vector<Row> rows() {
        return index()
            ->query("SELECT id, position, enabled, content_hash FROM profiles ORDER BY position", {},
                    [](const SQLiteDB::Row& row) {
                        return Row{row.text(0), row.integer(1), row.integer(2) != 0,
                                   row.isNull(3) ? std::nullopt : std::optional(row.text(3))};
                    })
            .value();
    }
    void sql(const std::string& statement) { succeeded(index()->run(statement)); }
    // A connection of its own to profiles.db, as another program would hold one.
    std::unique_ptr<SQLiteDB> index() { return SQLiteDB::open(baseDir() / "profiles.db", systemLog).value(); }
    // Another program's connection that holds the index locked, reads included, while it lives.
    std::unique_ptr<SQLiteDB> lockedIndex() {
        auto db = index();
        succeeded(db->run("BEGIN EXCLUSIVE"));
        return db;
    }

    // A statement the scene cannot do without.
    static void succeeded(const SQLiteDB::Result<void>& done) {
        if (!done) {
            throw std::runtime_error(done.error().message);
        }
    }

    std::vector<std::string> ids() {
        std::vector<std::string> out;
        for (const auto& info : store.list()) {
            out.push_back(info.id);
        }
        return out;
    }

    // The activity-log messages, without their time stamps.
    std::vector<std::string> activity() const { return logMessages(eventLog); }

    TemporaryFolder folder;
    FakeSystemLog systemLog;
    EventLog eventLog{std::nullopt, [] { return std::chrono::system_clock::now(); }};
    // A lock another program holds makes a statement fail after this wait.
    static constexpr int indexWaitMs = 50;
    ProfileStore store{baseDir(), systemLog, eventLog, indexWaitMs};
};

} // namespace fw
