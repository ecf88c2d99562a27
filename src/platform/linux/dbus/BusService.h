#pragma once

#include "log/EventLog.h"
#include "platform/linux/ThreadWake.h"
#include "platform/linux/dbus/SdBus.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace fw {

// Which signals a match takes; an empty member takes any.
struct DbusSignalMatch {
    std::string sender{};
    std::string path{};
    std::string interface {};
    std::string member{};
};

// The program's own connection to the session bus: it owns the program's well-known name, serves the
// methods other programs call back (a KWin script's callDBus, the GNOME Shell extension's calls) and takes
// the signals other code matches, all on a thread of its own ("dbus-service"). Other code calls methods
// over the same connection from any thread. A method or signal handler runs on the service's thread and
// must not wait for something that only the service's thread can deliver.
class BusService {
public:
    static constexpr const char* wellKnownName = "org.fernwright.Fernwright";
    static constexpr const char* objectRoot = "/org/fernwright/Fernwright";

    // Fills in the reply to a method call; a failure goes back to the caller as a D-Bus error that says it.
    using MethodHandler =
        std::function<tl::expected<void, std::string>(sd_bus_message* call, sd_bus_message* reply)>;
    using SignalHandler = std::function<void(sd_bus_message* signal)>;
    // Keeps a method call to answer it later, from any thread, through answer().
    using HeldMethodHandler = std::function<void(DbusMessage call)>;
    // A name's new owner on the bus (its unique name), empty when it has none.
    using OwnerHandler = std::function<void(const std::string& owner)>;

    // Ends a method's service or a signal match when it goes; it must go before the service.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(BusService* service, std::uint64_t id)
            : service_(service)
            , id_(id) {}
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        ~Subscription();

    private:
        BusService* service_ = nullptr;
        std::uint64_t id_ = 0;
    };

    // Connects to the session bus at address (the user's own when empty) and owns name there. When another
    // program owns the name already, the service still runs under its connection's unique name and the
    // activity log says so once.
    static tl::expected<std::unique_ptr<BusService>, std::string>
    start(EventLog& log, const std::string& address = {}, const std::string& name = wellKnownName);
    ~BusService();
    BusService(const BusService&) = delete;
    BusService& operator=(const BusService&) = delete;

    // The connection's own name on the bus (":1.42"), which reaches this service whoever owns the
    // well-known name.
    const std::string& uniqueName() const { return uniqueName_; }
    // Whether the service owns the name it was started for: then it is the program's one instance.
    bool ownsName() const { return ownsName_; }

    // Serves interface.member at path until the subscription goes.
    [[nodiscard]] Subscription serve(const std::string& path, const std::string& interface,
                                     const std::string& member, MethodHandler handler);
    // Serves interface.member at path with calls that wait for their answer (a long poll) until the
    // subscription goes.
    [[nodiscard]] Subscription serveLater(const std::string& path, const std::string& interface,
                                          const std::string& member, HeldMethodHandler handler);
    // Answers a call a held method kept; fails when its caller has left the bus. Any thread.
    tl::expected<void, std::string> answer(const DbusMessage& call, const DbusMessageStep& writeReply);
    // Hands every signal that match takes to handler until the subscription goes.
    [[nodiscard]] Subscription matchSignal(const DbusSignalMatch& match, SignalHandler handler);
    // Tells handler each time the well-known name gets a new owner or loses it (a program that provides it
    // started again or ended), until the subscription goes.
    [[nodiscard]] Subscription watchOwner(const std::string& name, OwnerHandler handler);
    // The well-known name's owner now, empty when it has none. Any thread.
    std::string ownerOf(const std::string& name);

    // Calls a method over the service's connection and waits for its reply at most timeout. Any thread;
    // readReply runs on the service's thread.
    tl::expected<void, std::string> call(const DbusMethod& method, const DbusMessageStep& writeArguments = {},
                                         const DbusMessageStep& readReply = {},
                                         std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // As call, with the D-Bus error's name kept: a call whose time ran out fails as
    // org.freedesktop.DBus.Error.NoReply or .Timeout.
    tl::expected<void, DbusFailure> request(const DbusMethod& method,
                                            const DbusMessageStep& writeArguments = {},
                                            const DbusMessageStep& readReply = {},
                                            std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    struct Handler {
        std::string interface, member;
        MethodHandler method;
        HeldMethodHandler held;
        SignalHandler signal;
        sd_bus_slot* slot = nullptr;
    };
    // A call another thread waits for; the service's thread reads its reply.
    struct PendingCall {
        DbusMessageStep readReply;
        std::mutex lock; // guards answer
        std::condition_variable done;
        std::optional<tl::expected<void, DbusFailure>> answer;
    };
    struct Close {
        void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
    };

    BusService(EventLog& log, sd_bus* bus);
    static int dispatchMethod(sd_bus_message* message, void* handler, sd_bus_error* failure);
    static int answered(sd_bus_message* reply, void* pending, sd_bus_error* failure);
    static tl::expected<void, DbusFailure> readAnswer(sd_bus_message* reply,
                                                      const DbusMessageStep& readReply);
    static int dispatchSignal(sd_bus_message* message, void* handler, sd_bus_error* failure);
    Subscription addObject(const std::string& path, std::unique_ptr<Handler> handler);
    Subscription add(std::unique_ptr<Handler> handler, const std::function<int(Handler&)>& install);
    void remove(std::uint64_t id);
    // On the service's thread: processes what comes in until stop.
    void run();

    EventLog& log_;
    std::recursive_mutex
        lock_; // guards bus_ (a handler may call out while the service processes) and handlers_
    std::unique_ptr<sd_bus, Close> bus_;
    std::string uniqueName_;
    bool ownsName_ = false;
    ThreadWake wake_; // ends the service's wait
    std::atomic<bool> stopping_ = false;
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, std::unique_ptr<Handler>> handlers_;
    std::thread thread_;
};

} // namespace fw
