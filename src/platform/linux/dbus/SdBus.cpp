/*
 * Thin synchronous client over sd-bus: opens a system or session connection, or one at an explicit
 * address, sends one method call whose arguments a caller-supplied writer fills in, waits up to
 * five seconds and hands the reply to a caller-supplied reader. Failures come back either as plain
 * text or as a DbusFailure that keeps the D-Bus error name. The free helpers read a{sv}
 * dictionaries, the shape Properties.GetAll replies take, into plain values.
 */
#include "platform/linux/dbus/SdBus.h"

#include <cstring>

namespace fw {

namespace {

// Long enough for a busy desktop to answer, short enough that the main thread does not seem hung.
constexpr std::uint64_t replyTimeoutMicroseconds = 5'000'000;

// A client connection to the bus at address.
int openAt(const std::string& address, sd_bus** opened) {
    // Creates an unconnected bus; address, client mode and start run in turn, each only after the
    // previous one returned non-negative. On any failure the half-made bus is unreferenced and
    // *opened is left untouched.
    sd_bus* bus = nullptr;
    int result = sd_bus_new(&bus);
    if (result < 0) {
        return result;
    }
    // set_bus_client marks the connection as a client of a bus daemon, so sd_bus_start also
    // performs the Hello handshake.
    if ((result = sd_bus_set_address(bus, address.c_str())) >= 0 &&
        (result = sd_bus_set_bus_client(bus, 1)) >= 0 && (result = sd_bus_start(bus)) >= 0) {
        *opened = bus;
        return result;
    }
    sd_bus_unref(bus);
    return result;
}

} // namespace

int readBasicProperty(sd_bus_message* m, std::string_view wanted, char type, void* value) {
    // A one-character signature built from type, e.g. 'u' gives "u", used to enter only a variant
    // of exactly that type.
    const char contents[] = {type, '\0'};
    int result = sd_bus_message_enter_container(m, 'a', "{sv}");
    // enter_container returns 0 at the end of the array, ending the loop with result 0 so the
    // array itself is exited below.
    while (result >= 0 && (result = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
        const char* key = nullptr;
        if ((result = sd_bus_message_read(m, "s", &key)) < 0) {
            return result;
        }
        // Compares the C string with the string_view by contents. When wanted holds another type
        // the enter fails and the whole variant is skipped, leaving value as it was; when wanted
        // appears twice the later entry wins.
        if (key == wanted && sd_bus_message_enter_container(m, 'v', contents) > 0) {
            result = sd_bus_message_read_basic(m, type, value);
            result = result < 0 ? result : sd_bus_message_exit_container(m);
        } else {
            result = sd_bus_message_skip(m, "v");
        }
        // Leaves the dict entry; each branch above must have consumed the value for this exit to
        // succeed, and the first negative errno is returned.
        if (result < 0 || (result = sd_bus_message_exit_container(m)) < 0) {
            return result;
        }
    }
    return result < 0 ? result : sd_bus_message_exit_container(m);
}

// Collects every string or boolean entry of an a{sv} into texts, booleans as "true" or "false";
// entries of other types are skipped and an existing key is overwritten.
int readTextProperties(sd_bus_message* m, std::map<std::string, std::string>& texts) {
    int result = sd_bus_message_enter_container(m, 'a', "{sv}");
    while (result >= 0 && (result = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
        const char* key = nullptr;
        const char* text = nullptr;
        if ((result = sd_bus_message_read(m, "s", &key)) < 0) {
            return result;
        }
        int truth = 0;
        // Tries "s" first, then "b"; a failed enter leaves the cursor on the variant, so the next
        // attempt and the skip still see it.
        if (sd_bus_message_enter_container(m, 'v', "s") > 0) {
            result = sd_bus_message_read(m, "s", &text);
            result = result < 0 ? result : sd_bus_message_exit_container(m);
            if (result >= 0) {
                texts[key] = text;
            }
        } else if (sd_bus_message_enter_container(m, 'v', "b") > 0) {
            result = sd_bus_message_read(m, "b", &truth);
            result = result < 0 ? result : sd_bus_message_exit_container(m);
            if (result >= 0) {
                texts[key] = truth ? "true" : "false";
            }
        } else {
            result = sd_bus_message_skip(m, "v");
        }
        if (result < 0 || (result = sd_bus_message_exit_container(m)) < 0) {
            return result;
        }
    }
    return result < 0 ? result : sd_bus_message_exit_container(m);
}

std::string dbusErrnoText(int negativeErrno) {
    // strerror takes a positive errno, while sd-bus returns negative ones, e.g. -ENOENT.
    return std::strerror(-negativeErrno);
}

DbusFailure dbusFailure(const sd_bus_error& error, int negativeErrno) {
    std::string name = error.name ? error.name : "";
    // Prefers the bus error's message, then its name, then the errno text, so the failure always
    // carries a readable message.
    std::string message = error.message ? error.message : !name.empty() ? name : dbusErrnoText(negativeErrno);
    return {std::move(name), std::move(message)};
}

int openDbus(const std::string& address, bool system, sd_bus** opened) {
    // An explicit address wins for either bus; otherwise sd-bus's default system or user bus is
    // opened.
    return !address.empty() ? openAt(address, opened)
           : system         ? sd_bus_open_system(opened)
                            : sd_bus_open_user(opened);
}

tl::expected<SdBus, std::string> SdBus::system(const std::string& address) {
    return open(address, true);
}

tl::expected<SdBus, std::string> SdBus::session(const std::string& address) {
    return open(address, false);
}

tl::expected<SdBus, std::string> SdBus::open(const std::string& address, bool system) {
    sd_bus* bus = nullptr;
    const int result = openDbus(address, system, &bus);
    if (result < 0) {
        return tl::unexpected(std::string("cannot reach the ") + (system ? "system" : "session") +
                              " bus: " + dbusErrnoText(result));
    }
    return SdBus(bus);
}

tl::expected<void, std::string> SdBus::call(const DbusMethod& method, const DbusMessageStep& writeArguments,
                                            const DbusMessageStep& readReply) {
    // Keeps only the message text; callers that need the D-Bus error name use request.
    return request(method, writeArguments, readReply).map_error([](DbusFailure failure) {
        return std::move(failure.message);
    });
}

tl::expected<void, DbusFailure> SdBus::request(const DbusMethod& method,
                                               const DbusMessageStep& writeArguments,
                                               const DbusMessageStep& readReply) {
    sd_bus_message* made = nullptr;
    int result = sd_bus_message_new_method_call(bus_.get(), &made, method.service, method.path,
                                                method.interface, method.member);
    const DbusMessage call(made);
    // When building the call fails, writeArguments is not run; either failure is reported with the
    // errno text and no D-Bus error name.
    if (result < 0 || (writeArguments && (result = writeArguments(call.get())) < 0)) {
        return tl::unexpected(DbusFailure{.message = "cannot make the call: " + dbusErrnoText(result)});
    }
    DbusErrorGuard failure;
    sd_bus_message* answered = nullptr;
    // Blocks until a reply, an error reply or the five-second timeout; an error or timeout leaves
    // result negative and its details in failure.error.
    result = sd_bus_call(bus_.get(), call.get(), replyTimeoutMicroseconds, &failure.error, &answered);
    const DbusMessage reply(answered);
    if (result < 0) {
        // dbusFailure keeps the error name, so request's callers can tell a timeout from a
        // refusal.
        return tl::unexpected(dbusFailure(failure.error, result));
    }
    // readReply runs only after a successful reply; a negative return from it fails the whole
    // request even though the remote method succeeded.
    if (readReply && (result = readReply(reply.get())) < 0) {
        return tl::unexpected(DbusFailure{.message = "unexpected answer: " + dbusErrnoText(result)});
    }
    return {};
}

} // namespace fw
