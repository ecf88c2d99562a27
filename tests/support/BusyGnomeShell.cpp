#include "support/BusyGnomeShell.h"

#include <algorithm>

namespace fw {

namespace {

constexpr const char* channelPath = "/org/fernwright/Fernwright/Shell";
constexpr const char* channelInterface = "org.fernwright.Fernwright.Shell";

int answerEmpty(const char* signature, sd_bus_message* reply) {
    return sd_bus_message_append(reply, signature, 0);
}

} // namespace

BusyGnomeShell::BusyGnomeShell(const std::string& address, bool busy)
    : log_(
          std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none)
    , service_(BusService::start(log_, address, "org.gnome.Shell").value())
    , busy_(busy) {
    serve(channelPath, channelInterface, "Cursor",
          [](sd_bus_message*, sd_bus_message* reply) { return sd_bus_message_append(reply, "(ii)", 1, 2); });
    for (const char* member : {"Windows", "ActiveWindow", "Window"}) {
        serve(channelPath, channelInterface, member,
              [](sd_bus_message*, sd_bus_message* reply) { return answerEmpty("a(tussiiiibb)", reply); });
    }
    serve(channelPath, channelInterface, "Screens",
          [](sd_bus_message*, sd_bus_message* reply) { return answerEmpty("a(siiiiiiiib)", reply); });
    // No window is there to change: the extension says it found none.
    for (const char* member : {"SetFrame", "SetMinimized", "SetFullScreen", "Activate"}) {
        serve(channelPath, channelInterface, member,
              [](sd_bus_message*, sd_bus_message* reply) { return sd_bus_message_append(reply, "b", 0); });
    }
    // As the extension does, a grab asked for again keeps its action.
    serve(channelPath, channelInterface, "GrabAccelerator",
          [this](sd_bus_message* call, sd_bus_message* reply) {
              const char* accelerator = nullptr;
              if (const int r = sd_bus_message_read(call, "s", &accelerator); r < 0) {
                  return r;
              }
              auto held = std::ranges::find(grabs_, accelerator);
              if (held == grabs_.end()) {
                  held = grabs_.insert(grabs_.end(), accelerator);
              }
              return sd_bus_message_append(reply, "u", std::uint32_t(held - grabs_.begin() + 1));
          });
    serve(channelPath, channelInterface, "ReleaseAccelerator", [this](sd_bus_message* call, sd_bus_message*) {
        std::uint32_t action = 0;
        const int r = sd_bus_message_read(call, "u", &action);
        if (r > 0 && action > 0 && action <= grabs_.size()) {
            grabs_[action - 1].clear();
        }
        return r;
    });
    serve(channelPath, channelInterface, "ReleaseAccelerators", [this](sd_bus_message*, sd_bus_message*) {
        std::ranges::fill(grabs_, std::string());
        return 0;
    });
    serve("/org/gnome/Shell", "org.gnome.Shell.Extensions", "EnableExtension",
          [](sd_bus_message*, sd_bus_message* reply) { return sd_bus_message_append(reply, "b", 1); });
    serve("/org/gnome/Shell", "org.gnome.Shell.Extensions", "GetExtensionInfo",
          [](sd_bus_message*, sd_bus_message* reply) {
              return sd_bus_message_append(reply, "a{sv}", 1, "state", "d", 1.0);
          });
}

void BusyGnomeShell::setBusy(bool busy) {
    const std::lock_guard guard(lock_);
    busy_ = busy;
}

void BusyGnomeShell::setFailing(std::string name, std::string message) {
    const std::lock_guard guard(lock_);
    failing_ = {std::move(name), std::move(message)};
}

std::vector<std::string> BusyGnomeShell::grabs() {
    const std::lock_guard guard(lock_);
    std::vector<std::string> held;
    std::ranges::copy_if(grabs_, std::back_inserter(held), [](const std::string& a) { return !a.empty(); });
    return held;
}

std::size_t BusyGnomeShell::held(const std::string& member) {
    const std::lock_guard guard(lock_);
    return std::ranges::count_if(
        held_, [&](const DbusMessage& call) { return member == sd_bus_message_get_member(call.get()); });
}

std::optional<std::chrono::steady_clock::time_point> BusyGnomeShell::firstHeld() {
    const std::lock_guard guard(lock_);
    return held_.empty() ? std::nullopt : std::optional(firstHeld_);
}

void BusyGnomeShell::serve(const char* path, const char* interface, const char* member, Reply reply) {
    methods_.push_back(
        service_->serveLater(path, interface, member, [this, reply = std::move(reply)](DbusMessage call) {
            take(std::move(call), reply);
        }));
}

void BusyGnomeShell::take(DbusMessage call, const Reply& reply) {
    const std::lock_guard guard(lock_);
    if (busy_) {
        if (held_.empty()) {
            firstHeld_ = std::chrono::steady_clock::now();
        }
        held_.push_back(std::move(call));
        return;
    }
    // On the service's own thread, which may answer on its connection directly.
    if (!failing_.name.empty()) {
        (void)sd_bus_reply_method_errorf(call.get(), failing_.name.c_str(), "%s", failing_.message.c_str());
        return;
    }
    (void)service_->answer(call, [&](sd_bus_message* m) { return reply(call.get(), m); });
}

} // namespace fw
