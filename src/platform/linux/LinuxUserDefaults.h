#pragma once

#include "base/JsonError.h"
#include "platform/UserDefaults.h"

#include <filesystem>

namespace fw {

class EventLog;

// Preferences kept as one JSON object in a file of the configuration folder: Booleans, numbers and texts as
// JSON's own kinds, so they stay apart. The file is read once, when the object is made, and replaced
// atomically on every change. Members of other kinds (written by hand) are kept in the file but read as
// absent. A file that cannot be read as a JSON object is moved aside to "<name>.unreadable" (or
// "<name>.unreadable-2", ... beside copies kept before) with a log line, so that a later change never
// overwrites what someone may still want back.
class LinuxUserDefaults : public UserDefaults {
public:
    LinuxUserDefaults(std::filesystem::path file, EventLog& log);

    std::optional<DefaultsValue> value(const std::string& key) const override;
    // A number that is not finite is refused with a log line: JSON has no form for it.
    void set(const std::string& key, DefaultsValue value) override;
    tl::expected<void, std::string> store(const std::string& key, DefaultsValue value) override;
    void remove(const std::string& key) override;

private:
    void load();
    // The value as JSON; none, with a log line, for a number that is not finite.
    std::optional<Json> asJson(const std::string& key, const DefaultsValue& value) const;
    tl::expected<void, std::string> save();

    std::filesystem::path file_;
    EventLog& log_;
    Json values_ = Json::object();
};

} // namespace fw
