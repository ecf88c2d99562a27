/*
 * Keeps preferences as one JSON object in memory, which the constructor loads from the file and
 * each change writes back whole. value maps JSON kinds back onto DefaultsValue's alternatives. set
 * and store both pass the value through asJson first. set keeps the change in memory even when the
 * write fails, while store undoes it so memory matches the file. Failures go to the event log
 * under one prefix.
 */
#include "platform/linux/LinuxUserDefaults.h"

#include "base/AtomicFile.h"
#include "base/FileIo.h"
#include "base/JsonText.h"
#include "base/MoveAside.h"
#include "log/EventLog.h"

#include <cmath>
#include <fmt/format.h>
#include <system_error>

namespace fw {

namespace {

constexpr std::string_view logPrefix = "Preferences: ";

Json toJson(const DefaultsValue& value) {
    // Each variant alternative becomes the JSON kind of its own C++ type, so a bool is stored as a
    // JSON Boolean rather than a number.
    return std::visit([](const auto& v) { return Json(v); }, value);
}

} // namespace

LinuxUserDefaults::LinuxUserDefaults(std::filesystem::path file, EventLog& log)
    : file_(std::move(file))
    , log_(log) {
    load();
}

void LinuxUserDefaults::load() {
    std::error_code missing;
    // symlink_status does not follow links, so a link counts as present even where its target is
    // missing. A missing file, or any error in the check, leaves values_ empty without a log line.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file_, missing))) {
        return;
    }
    std::string problem;
    // The checks run in order and the first failure names the problem. Only the last branch keeps
    // the parsed object and skips the move aside.
    if (auto text = readFile(file_); !text) {
        problem = text.error();
    } else if (auto parsed = parseJson(*text); !parsed) {
        problem = fileFailure("cannot read", file_, parsed.error().describe());
    } else if (!parsed->is_object()) {
        problem = fileFailure("cannot read", file_, "not a JSON object");
    } else {
        values_ = std::move(*parsed);
        return;
    }
    // The file is moved before any save, so the next write makes a new file beside the unreadable
    // one. If the move fails, its error is logged in place of the "kept as" text.
    const auto aside = moveAside(file_);
    log_.append(fmt::format("{}{}; {}", logPrefix, problem,
                            aside ? "kept as " + aside->string() + ", starting with none" : aside.error()));
}

std::optional<DefaultsValue> LinuxUserDefaults::value(const std::string& key) const {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return std::nullopt;
    }
    // An array, object or null member answers none, yet it stays in values_ and is written back on
    // the next save.
    if (found->is_boolean()) {
        return found->get<bool>();
    }
    if (found->is_number()) {
        // Every JSON number comes back as a double, e.g. 3 reads as 3.0.
        return found->get<double>();
    }
    if (found->is_string()) {
        return found->get<std::string>();
    }
    return std::nullopt;
}

std::optional<Json> LinuxUserDefaults::asJson(const std::string& key, const DefaultsValue& value) const {
    // NaN and the infinities are refused here because JSON text has no form for them.
    if (const auto* number = std::get_if<double>(&value); number != nullptr && !std::isfinite(*number)) {
        log_.append(fmt::format("{}\"{}\" not stored: not a finite number", logPrefix, key));
        return std::nullopt;
    }
    return toJson(value);
}

void LinuxUserDefaults::set(const std::string& key, DefaultsValue value) {
    if (auto json = asJson(key, value)) {
        values_[key] = std::move(*json);
        (void)save(); // logged; the value still holds for this run
    }
}

tl::expected<void, std::string> LinuxUserDefaults::store(const std::string& key, DefaultsValue value) {
    auto json = asJson(key, value);
    if (!json) {
        return tl::unexpected(std::string("not a finite number"));
    }
    // The whole object is copied so that a failed write can restore it exactly, keeping memory and
    // file alike for a caller who sees the error.
    Json before = values_;
    values_[key] = std::move(*json);
    auto saved = save();
    if (!saved) {
        values_ = std::move(before);
    }
    return saved;
}

void LinuxUserDefaults::remove(const std::string& key) {
    // erase returns how many it removed, so a key that was not present causes no write.
    if (values_.erase(key) > 0) {
        (void)save(); // logged
    }
}

tl::expected<void, std::string> LinuxUserDefaults::save() {
    std::error_code ignored; // a folder that cannot be made shows as the failed write below
    std::filesystem::create_directories(file_.parent_path(), ignored);
    // The whole object is written on every change, pretty printed and ending in a newline.
    auto written = writeFileAtomically(file_, writePrettyJson(values_) + "\n");
    if (!written) {
        log_.append(std::string(logPrefix) + written.error());
    }
    return written;
}

} // namespace fw
