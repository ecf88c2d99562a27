#include "platform/linux/dbus/SdBus.h"

#include <cstring>

namespace fw {

namespace {

// Long enough for a busy desktop to answer, short enough that the main thread does not seem hung.
constexpr std::uint64_t replyTimeoutMicroseconds = 5'000'000;

std::string errnoText(int negativeErrno) {
    return std::strerror(-negativeErrno);
}

struct MessageUnref {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

// Frees the error's texts when the call is done with them.
struct ErrorGuard {
    sd_bus_error error{}; // empty, as SD_BUS_ERROR_NULL makes it
    ~ErrorGuard() { sd_bus_error_free(&error); }
};

// A client connection to the bus at address.
int openAt(const std::string& address, sd_bus** opened) {
    sd_bus* bus = nullptr;
    int result = sd_bus_new(&bus);
    if (result < 0) {
        return result;
    }
    if ((result = sd_bus_set_address(bus, address.c_str())) >= 0 &&
        (result = sd_bus_set_bus_client(bus, 1)) >= 0 && (result = sd_bus_start(bus)) >= 0) {
        *opened = bus;
        return result;
    }
    sd_bus_unref(bus);
    return result;
}

} // namespace

tl::expected<SdBus, std::string> SdBus::system(const std::string& address) {
    return open(address, true);
}

tl::expected<SdBus, std::string> SdBus::session(const std::string& address) {
    return open(address, false);
}

tl::expected<SdBus, std::string> SdBus::open(const std::string& address, bool system) {
    sd_bus* bus = nullptr;
    const int result = !address.empty() ? openAt(address, &bus)
                       : system         ? sd_bus_open_system(&bus)
                                        : sd_bus_open_user(&bus);
    if (result < 0) {
        return tl::unexpected(std::string("cannot reach the ") + (system ? "system" : "session") +
                              " bus: " + errnoText(result));
    }
    return SdBus(bus);
}

tl::expected<void, std::string> SdBus::call(const DbusMethod& method, const DbusMessageStep& writeArguments,
                                            const DbusMessageStep& readReply) {
    sd_bus_message* made = nullptr;
    int result = sd_bus_message_new_method_call(bus_.get(), &made, method.service, method.path,
                                                method.interface, method.member);
    const Message call(made);
    if (result < 0 || (writeArguments && (result = writeArguments(call.get())) < 0)) {
        return tl::unexpected(std::string("cannot make the call: ") + errnoText(result));
    }
    ErrorGuard failure;
    sd_bus_message* answered = nullptr;
    result = sd_bus_call(bus_.get(), call.get(), replyTimeoutMicroseconds, &failure.error, &answered);
    const Message reply(answered);
    if (result < 0) {
        return tl::unexpected(failure.error.message ? std::string(failure.error.message) : errnoText(result));
    }
    if (readReply && (result = readReply(reply.get())) < 0) {
        return tl::unexpected(std::string("unexpected answer: ") + errnoText(result));
    }
    return {};
}

} // namespace fw
