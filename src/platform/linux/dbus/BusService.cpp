/*
 * Runs one sd-bus connection on a thread of its own: start opens it, tries to own the given name
 * and launches run, which processes the connection until nothing is left and then polls the bus fd
 * together with a ThreadWake. Served methods, signal matches and owner watches are Handlers kept
 * in handlers_ by id and released when their Subscription goes. Each use of the connection happens
 * under lock_, and each change wakes the thread so that its poll picks up new events and
 * deadlines. Calls made from other threads go out asynchronously and wait for the service thread
 * to deliver the reply; calls made from a handler block on the connection directly.
 */
#include "platform/linux/dbus/BusService.h"

#include <cstring>
#include <fmt/format.h>
#include <poll.h>
#include <pthread.h>
#include <time.h>

namespace fw {

namespace {

// The error name a served method's reply carries when its handler returns an error text.
constexpr const char* failedError = "org.fernwright.Fernwright.Error.Failed";

// sd-bus's next deadline (absolute, on the monotonic clock) as poll's wait in milliseconds.
int pollTimeout(std::uint64_t deadlineMicroseconds) {
    // UINT64_MAX is how sd-bus says there is no deadline, which poll spells as -1, a wait without
    // end.
    if (deadlineMicroseconds == UINT64_MAX) {
        return -1;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t nowMicroseconds =
        std::uint64_t(now.tv_sec) * 1'000'000 + std::uint64_t(now.tv_nsec) / 1000;
    if (deadlineMicroseconds <= nowMicroseconds) {
        return 0;
    }
    // Rounded up, so that poll does not return just short of the deadline and go round once more
    // with nothing due: 1500 µs left gives 2 ms, not 1.
    return int((deadlineMicroseconds - nowMicroseconds + 999) / 1000);
}

std::string matchRule(const DbusSignalMatch& match) {
    // Each empty field is left out of the rule, so it matches any value; e.g. only the path /a and
    // the member B give type='signal',path='/a',member='B'.
    std::string rule = "type='signal'";
    const auto add = [&rule](const char* key, const std::string& value) {
        if (!value.empty()) {
            rule += fmt::format(",{}='{}'", key, value);
        }
    };
    add("sender", match.sender);
    add("path", match.path);
    add("interface", match.interface);
    add("member", match.member);
    return rule;
}

} // namespace

// The moved-from subscription gives up its service, so only one of the two objects ever removes
// the id.
BusService::Subscription::Subscription(Subscription&& other) noexcept
    : service_(std::exchange(other.service_, nullptr))
    , id_(other.id_) {}

BusService::Subscription& BusService::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // The handler this subscription held is removed before it takes over the other's.
        if (service_) {
            service_->remove(id_);
        }
        service_ = std::exchange(other.service_, nullptr);
        id_ = other.id_;
    }
    return *this;
}

BusService::Subscription::~Subscription() {
    // A default or moved-from subscription has no service and removes nothing.
    if (service_) {
        service_->remove(id_);
    }
}

tl::expected<std::unique_ptr<BusService>, std::string>
BusService::start(EventLog& log, const std::string& address, const std::string& name) {
    sd_bus* bus = nullptr;
    int result = openDbus(address, false, &bus);
    if (result < 0) {
        return tl::unexpected("cannot reach the session bus: " + dbusErrnoText(result));
    }
    std::unique_ptr<BusService> service(new BusService(log, bus));
    // A name that cannot be owned does not stop the start: the service still runs and answers at
    // its unique name.
    service->ownsName_ = (result = sd_bus_request_name(bus, name.c_str(), 0)) >= 0;
    if (!service->ownsName_) {
        log.append(fmt::format("D-Bus: cannot own the name {} ({}); the program answers as {} instead", name,
                               result == -EEXIST ? "another program owns it" : dbusErrnoText(result),
                               service->uniqueName_));
    }
    // The thread gets a raw pointer; the destructor joins the thread before the service is freed.
    service->thread_ = std::thread([raw = service.get()] { raw->run(); });
    return service;
}

BusService::BusService(EventLog& log, sd_bus* bus)
    : log_(log)
    , bus_(bus) {
    const char* unique = nullptr;
    // uniqueName_ stays empty when the connection cannot tell its unique name.
    if (sd_bus_get_unique_name(bus, &unique) >= 0 && unique) {
        uniqueName_ = unique;
    }
}

BusService::~BusService() {
    // stopping_ is set before the wake, so run, woken from poll, sees it at the loop's test and
    // returns; the slots are unreffed only after the join, when nothing dispatches any more.
    stopping_ = true;
    wake_.wake();
    if (thread_.joinable()) {
        thread_.join();
    }
    std::lock_guard hold(lock_);
    for (auto& [id, handler] : handlers_) {
        sd_bus_slot_unref(handler->slot);
    }
}

BusService::Subscription BusService::serve(const std::string& path, const std::string& interface,
                                           const std::string& member, MethodHandler handler) {
    // Only method is set: dispatchMethod builds the reply and sends it as soon as the handler
    // returns.
    return addObject(
        path, std::make_unique<Handler>(Handler{interface, member, std::move(handler), {}, {}, nullptr}));
}

BusService::Subscription BusService::serveLater(const std::string& path, const std::string& interface,
                                                const std::string& member, HeldMethodHandler handler) {
    // Only held is set: the handler gets its own reference to the call and answers later through
    // answer().
    return addObject(
        path, std::make_unique<Handler>(Handler{interface, member, {}, std::move(handler), {}, nullptr}));
}

BusService::Subscription BusService::addObject(const std::string& path, std::unique_ptr<Handler> handler) {
    // path is captured by reference, which holds because add runs install before it returns.
    return add(std::move(handler), [this, &path](Handler& h) {
        // The Handler's address becomes sd-bus's userdata; it stays where it is, as the Handler
        // lives on the heap and handlers_ keeps it until remove.
        return sd_bus_add_object(bus_.get(), &h.slot, path.c_str(), &BusService::dispatchMethod, &h);
    });
}

tl::expected<void, std::string> BusService::answer(const DbusMessage& call,
                                                   const DbusMessageStep& writeReply) {
    // Answers a held call from any thread; the lock keeps the service thread off the connection
    // while the reply is built and queued.
    std::lock_guard hold(lock_);
    sd_bus_message* made = nullptr;
    int result = sd_bus_message_new_method_return(call.get(), &made);
    const DbusMessage reply(made);
    if (result < 0 || (writeReply && (result = writeReply(reply.get())) < 0) ||
        (result = sd_bus_send(bus_.get(), reply.get(), nullptr)) < 0) {
        return tl::unexpected("cannot answer: " + dbusErrnoText(result));
    }
    // The wake makes run poll again with the connection's current events, so a reply still queued
    // gets written out.
    wake_.wake();
    return {};
}

BusService::Subscription BusService::matchSignal(const DbusSignalMatch& match, SignalHandler handler) {
    auto entry = std::make_unique<Handler>(Handler{{}, {}, {}, {}, std::move(handler), nullptr});
    return add(std::move(entry), [this, rule = matchRule(match)](Handler& h) {
        return sd_bus_add_match(bus_.get(), &h.slot, rule.c_str(), &BusService::dispatchSignal, &h);
    });
}

BusService::Subscription BusService::watchOwner(const std::string& name, OwnerHandler handler) {
    // The handler hears the new owner's unique name each time the watched name changes hands; a
    // name that was released hands over to an empty owner.
    return matchSignal(
        {"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameOwnerChanged"},
        [name, handler = std::move(handler)](sd_bus_message* signal) {
            const char* changed = nullptr;
            const char* before = nullptr;
            const char* after = nullptr;
            if (sd_bus_message_read(signal, "sss", &changed, &before, &after) >= 0 && changed && after &&
                name == changed) {
                handler(after);
            }
        });
}

std::string BusService::ownerOf(const std::string& name) {
    std::string owner;
    (void)call(
        {"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner"},
        [&name](sd_bus_message* m) { return sd_bus_message_append(m, "s", name.c_str()); },
        [&owner](sd_bus_message* m) {
            const char* unique = nullptr;
            const int result = sd_bus_message_read(m, "s", &unique);
            // The call's own failure is ignored, so a failed call or a name without an owner both
            // leave owner empty.
            owner = result > 0 && unique ? unique : "";
            return result;
        });
    return owner;
}

BusService::Subscription BusService::add(std::unique_ptr<Handler> handler,
                                         const std::function<int(Handler&)>& install) {
    std::lock_guard hold(lock_);
    // On failure the Handler is dropped and an empty Subscription returned; the log line is the
    // only sign of it.
    if (const int result = install(*handler); result < 0) {
        log_.append("D-Bus: cannot listen on the session bus: " + dbusErrnoText(result));
        return {};
    }
    // Ids only count up, so a stale id cannot remove a handler added later.
    const std::uint64_t id = nextId_++;
    handlers_.emplace(id, std::move(handler));
    wake_.wake();
    return {this, id};
}

void BusService::remove(std::uint64_t id) {
    std::lock_guard hold(lock_);
    const auto found = handlers_.find(id);
    if (found != handlers_.end()) {
        // Unreffing the slot takes the callback off the connection before the Handler it points to
        // is freed; both happen under lock_, the lock run holds while it dispatches.
        sd_bus_slot_unref(found->second->slot);
        handlers_.erase(found);
    }
}

int BusService::dispatchMethod(sd_bus_message* message, void* userdata, sd_bus_error* failure) {
    const auto& handler = *static_cast<Handler*>(userdata);
    // sd_bus_add_object hands every method call on the path to each handler registered there, so
    // each checks its own interface and member.
    if (!sd_bus_message_is_method_call(message, handler.interface.c_str(), handler.member.c_str())) {
        return 0; // another handler's, or no one's: sd-bus answers that
    }
    if (handler.held) {
        // Returning 1 tells sd-bus the call is taken care of; the held handler owns this reference
        // and answers later.
        handler.held(DbusMessage(sd_bus_message_ref(message)));
        return 1;
    }
    sd_bus_message* made = nullptr;
    int result = sd_bus_message_new_method_return(message, &made);
    const DbusMessage reply(made);
    if (result < 0) {
        return result;
    }
    if (const auto served = handler.method(message, reply.get()); !served) {
        // The handler's error text becomes an error reply named failedError; sd_bus_error_set
        // returns a negative errno, and with failure set sd-bus sends that error as the reply.
        return sd_bus_error_set(failure, failedError, served.error().c_str());
    }
    // A null bus sends the reply on the connection the message belongs to.
    result = sd_bus_send(nullptr, reply.get(), nullptr);
    return result < 0 ? result : 1;
}

int BusService::dispatchSignal(sd_bus_message* message, void* userdata, sd_bus_error*) {
    static_cast<Handler*>(userdata)->signal(message);
    return 0; // other matches may want it too
}

tl::expected<void, std::string> BusService::call(const DbusMethod& method,
                                                 const DbusMessageStep& writeArguments,
                                                 const DbusMessageStep& readReply,
                                                 std::chrono::milliseconds timeout) {
    // Only the text of the DbusFailure is kept.
    return request(method, writeArguments, readReply, timeout).map_error([](DbusFailure failure) {
        return std::move(failure.message);
    });
}

tl::expected<void, DbusFailure> BusService::request(const DbusMethod& method,
                                                    const DbusMessageStep& writeArguments,
                                                    const DbusMessageStep& readReply,
                                                    std::chrono::milliseconds timeout) {
    // A unique_lock, as it is let go before the wait for an asynchronous reply.
    std::unique_lock hold(lock_);
    sd_bus_message* made = nullptr;
    int result = sd_bus_message_new_method_call(bus_.get(), &made, method.service, method.path,
                                                method.interface, method.member);
    const DbusMessage call(made);
    if (result < 0 || (writeArguments && (result = writeArguments(call.get())) < 0)) {
        return tl::unexpected(DbusFailure{.message = "cannot make the call: " + dbusErrnoText(result)});
    }
    const auto microseconds = std::uint64_t(timeout.count()) * 1000;
    // Only this thread processes the connection, so waiting here for the asynchronous reply would
    // never end; sd_bus_call drives the connection itself.
    if (std::this_thread::get_id() == thread_.get_id()) {
        // A handler calling out: the service's own thread may wait on the connection itself.
        DbusErrorGuard failure;
        sd_bus_message* answered = nullptr;
        result = sd_bus_call(bus_.get(), call.get(), microseconds, &failure.error, &answered);
        const DbusMessage reply(answered);
        if (result < 0) {
            return tl::unexpected(dbusFailure(failure.error, result));
        }
        return readAnswer(reply.get(), readReply);
    }
    // Elsewhere the service's thread takes the reply, so that it goes on serving (and can serve a call this
    // one causes) while the caller waits.
    auto pending = std::make_shared<PendingCall>();
    pending->readReply = readReply;
    // sd-bus gets a heap copy of the shared pointer, so the PendingCall outlives a caller that
    // gave up waiting; answered deletes the copy, or the failure path below does when the call
    // never went out.
    auto* box = new std::shared_ptr<PendingCall>(pending);
    if ((result = sd_bus_call_async(bus_.get(), nullptr, call.get(), &BusService::answered, box,
                                    microseconds)) < 0) {
        delete box;
        return tl::unexpected(DbusFailure{.message = "cannot make the call: " + dbusErrnoText(result)});
    }
    // Wakes run, so that it writes the call out and takes the reply's deadline into its poll.
    wake_.wake();
    // Let go before the wait, so run can process the connection and deliver the reply.
    hold.unlock();
    std::unique_lock waiting(pending->lock);
    // sd-bus answers a call that times out itself; the margin covers a service whose thread has ended.
    if (!pending->done.wait_for(waiting, timeout + std::chrono::seconds(1),
                                [&] { return pending->answer.has_value(); })) {
        return tl::unexpected(DbusFailure{.name = SD_BUS_ERROR_NO_REPLY, .message = "no answer"});
    }
    return *pending->answer;
}

tl::expected<void, DbusFailure> BusService::readAnswer(sd_bus_message* reply,
                                                       const DbusMessageStep& readReply) {
    // An error reply becomes a failure built from its error; readReply runs only on a method
    // return.
    if (const sd_bus_error* failure = sd_bus_message_get_error(reply)) {
        return tl::unexpected(dbusFailure(*failure, -EIO));
    }
    if (readReply) {
        if (const int result = readReply(reply); result < 0) {
            return tl::unexpected(DbusFailure{.message = "unexpected answer: " + dbusErrnoText(result)});
        }
    }
    return {};
}

int BusService::answered(sd_bus_message* reply, void* userdata, sd_bus_error*) {
    // Taking the box back into a unique_ptr frees it on every return; the PendingCall itself lives
    // on while the waiting caller holds its own copy.
    const std::unique_ptr<std::shared_ptr<PendingCall>> box(
        static_cast<std::shared_ptr<PendingCall>*>(userdata));
    PendingCall& pending = **box;
    // sd-bus also calls this with an error reply of its own making when the call times out, so
    // readAnswer turns that into a failure too; only storing the result and notifying hold
    // pending.lock.
    auto answer = readAnswer(reply, pending.readReply);
    std::lock_guard hold(pending.lock);
    pending.answer = std::move(answer);
    pending.done.notify_all();
    return 1;
}

void BusService::run() {
    pthread_setname_np(pthread_self(), "dbus-service");
    while (!stopping_) {
        // Slot 0 is filled in under the lock below; slot 1 is the wake fd, through which other
        // threads cut a wait short.
        pollfd waits[2] = {{-1, 0, 0}, {wake_.fd(), POLLIN, 0}};
        int timeout = -1;
        {
            std::lock_guard hold(lock_);
            int result = 0;
            // Runs until nothing is left to do; each pass may dispatch a message and so run a
            // handler while lock_ is held.
            while ((result = sd_bus_process(bus_.get(), nullptr)) > 0) {
            }
            if (result < 0) {
                log_.append("D-Bus: the connection to the session bus broke: " + dbusErrnoText(result));
                // The loop ends here and nothing serves the connection again; calls still waiting
                // on it end at their deadline, and the destructor still joins the thread.
                return;
            }
            std::uint64_t deadline = UINT64_MAX;
            sd_bus_get_timeout(bus_.get(), &deadline);
            timeout = pollTimeout(deadline);
            const int events = sd_bus_get_events(bus_.get());
            // A negative events value is waited on as no events, leaving the wake fd and the
            // deadline to end the poll.
            waits[0] = {sd_bus_get_fd(bus_.get()), short(events < 0 ? 0 : events), 0};
        }
        // The wake is cleared before the next round of processing, so a wake that comes during
        // that round leaves the fd readable and the next poll returns at once.
        if (::poll(waits, 2, timeout) > 0 && waits[1].revents != 0) {
            wake_.clear();
        }
    }
}

} // namespace fw
