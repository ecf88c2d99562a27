/*
 * Lets a second start hand its file URLs to the running program over a Unix stream socket beneath
 * the config folder. The running side listens without blocking and holds connections from the same
 * user up to a limit. It buffers each connection until an empty line ends its list, answers "ok",
 * and passes the URLs to the receiver on a later event-loop turn. Idle, oversized or half-sent
 * connections are dropped. A lost listening socket is made again through a single-shot timer. send
 * is the second start's side: blocking calls under one deadline, succeeding only on the exact
 * answer.
 */
#include "app/FileHandoff.h"

#include "base/PrivateFolder.h"
#include "log/EventLog.h"

#include <QByteArray>
#include <QDir>
#include <QSocketNotifier>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <utility>

namespace fw {

namespace {

using Clock = std::chrono::steady_clock;

// One URL a line, then an empty line; the running program answers "ok" once it has them all.
constexpr char endOfList[] = "\n";
// Also fixes how much send reads back: it stops after taken.size() bytes and compares exactly.
constexpr std::string_view taken = "ok\n";
// A list longer than this is no list of files.
constexpr qsizetype mostBytes = 1 << 20;
// Second starts waiting to be taken at once.
constexpr int backlog = 50;

// A lone "\n" is the empty list; any other list ends in its last URL's newline plus the empty
// line, as in "a\nb\n\n".
bool complete(const QByteArray& received) {
    return received == endOfList || received.endsWith("\n\n");
}

// Splitting "a\nb\n\n" gives "a", "b", "", ""; the empty pieces are skipped, leaving two URLs.
std::vector<std::string> lines(const QByteArray& received) {
    std::vector<std::string> urls;
    for (const QByteArray& line : received.split('\n')) {
        if (!line.isEmpty()) {
            urls.push_back(line.toStdString());
        }
    }
    return urls;
}

// Callers read it straight after the failing call, before anything else can change errno.
std::string lastError() {
    return std::strerror(errno);
}

// sun_path must hold the path and its terminating zero. The zeroed address supplies that zero, so
// a path of exactly sizeof sun_path bytes is refused.
tl::expected<sockaddr_un, std::string> addressOf(const std::filesystem::path& socket) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socket.native().size() >= sizeof address.sun_path) {
        return tl::unexpected("the path " + socket.string() + " is too long for a socket");
    }
    socket.native().copy(address.sun_path, sizeof address.sun_path - 1);
    return address;
}

const sockaddr* generic(const sockaddr_un& address) {
    return reinterpret_cast<const sockaddr*>(&address);
}

// Lets the next blocking call on the socket in that direction (SO_SNDTIMEO, SO_RCVTIMEO) wait only until the
// deadline; false once it has passed.
bool waitAtMostUntil(int socket, int direction, Clock::time_point deadline) {
    // With 1.5 s left the timeout becomes {1, 500000}. Nothing is set once no time is left,
    // because a zero timeout would mean waiting forever.
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
        return false;
    }
    const timeval wait{static_cast<time_t>(left.count() / 1'000'000),
                       static_cast<suseconds_t>(left.count() % 1'000'000)};
    return ::setsockopt(socket, SOL_SOCKET, direction, &wait, sizeof wait) == 0;
}

} // namespace

// One second start's line, held until its list is whole, it ends, or it stays idle too long.
class FileHandoff::Connection final : public QObject {
public:
    // readable is built from the member, not the moved-from parameter. This relies on descriptor
    // being declared before readable.
    Connection(FileDescriptor descriptor, QObject* parent)
        : QObject(parent)
        , descriptor(std::move(descriptor))
        , readable(this->descriptor.get(), QSocketNotifier::Read) {
        idle.setSingleShot(true);
    }

    FileDescriptor descriptor;
    QSocketNotifier readable;
    QTimer idle;
    // Grows across reads until the list is complete.
    QByteArray received;
};

// For a configDir of "/home/u/.config/fw" this is "/home/u/.config/fw/instance/handoff".
std::filesystem::path FileHandoff::socketPath(const std::filesystem::path& configDir) {
    return configDir / "instance" / "handoff";
}

FileHandoff::FileHandoff(const std::filesystem::path& socket, EventLog& log, Receiver receiver)
    : FileHandoff(socket, log, std::move(receiver), Limits{}) {}

FileHandoff::FileHandoff(const std::filesystem::path& socket, EventLog& log, Receiver receiver, Limits limits)
    : log_(log)
    , receiver_(std::move(receiver))
    , limits_(limits)
    , socket_(socket) {
    // Without the folder the constructor returns before wiring the retry timer or listening, so
    // listening() stays false.
    if (auto folder = ensurePrivateFolder(socket.parent_path()); !folder) {
        log_.append("File handoff: " + folder.error() + "; files opened by a second start are not taken");
        return;
    }
    retry_.setSingleShot(true);
    QObject::connect(&retry_, &QTimer::timeout, &retry_, [this] { listenAgain(); });
    if (auto listening = listen(); !listening) {
        log_.append("File handoff: cannot listen at " + socket.string() + ": " + listening.error() +
                    "; files opened by a second start are not taken");
    }
}

FileHandoff::~FileHandoff() = default;

bool FileHandoff::listening() const {
    return static_cast<bool>(listener_);
}

tl::expected<void, std::string> FileHandoff::listen() {
    const auto address = addressOf(socket_);
    if (!address) {
        return tl::unexpected(address.error());
    }
    // Only the holder of the instance lock gets here: a socket file there is left by an ended run.
    ::unlink(socket_.c_str());
    // Non-blocking, so accept can drain the queue without ever stalling the main thread.
    FileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!listener || ::bind(listener.get(), generic(*address), sizeof *address) != 0 ||
        ::listen(listener.get(), backlog) != 0) {
        return tl::unexpected(lastError());
    }
    listener_ = std::move(listener);
    // The notifier fires while connections wait to be taken, and accept empties the queue each
    // time.
    incoming_ = std::make_unique<QSocketNotifier>(listener_.get(), QSocketNotifier::Read);
    QObject::connect(incoming_.get(), &QSocketNotifier::activated, incoming_.get(), [this] { accept(); });
    return {};
}

void FileHandoff::accept() {
    while (listener_) {
        FileDescriptor connection(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!connection) {
            // ECONNABORTED means a client left before it was taken; others may still be waiting
            // behind it.
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                // No descriptor left, say: the waiting connection would wake this up again at once, forever.
                lose(lastError());
            }
            return;
        }
        if (!peerIsThisUser(connection.get())) {
            log_.append("File handoff: refused a connection from another user");
        } else if (held_ >= limits_.connections) {
            // Said once, until drop brings held_ back to zero.
            if (!std::exchange(toldTurningAway_, true)) {
                log_.append("File handoff: " + std::to_string(held_) +
                            " connections are open; turning more away until one ends");
            }
        } else {
            hold(std::move(connection));
        }
    }
}

// held_ counts connections not yet dropped. The idle timer starts here and no read restarts it, so
// the whole list must arrive within limits_.idle.
void FileHandoff::hold(FileDescriptor descriptor) {
    ++held_;
    auto* connection = new Connection(std::move(descriptor), &connections_);
    // With connection as the context, these connections end when the Connection is deleted.
    QObject::connect(&connection->idle, &QTimer::timeout, connection, [this, connection] {
        if (!std::exchange(toldDropping_, true)) {
            log_.append("File handoff: dropping connections that send no list within " +
                        std::to_string(limits_.idle.count()) + " ms");
        }
        drop(*connection);
    });
    QObject::connect(&connection->readable, &QSocketNotifier::activated, connection,
                     [this, connection] { read(*connection); });
    connection->idle.start(limits_.idle);
}

// Reads until the socket has nothing more. A read of zero or a hard error marks the end. A
// complete list is taken even if the peer has closed; an incomplete one is dropped only once it
// has ended, and otherwise waits for more.
void FileHandoff::read(Connection& connection) {
    char buffer[4096];
    bool ended = false;
    while (!ended) {
        const ssize_t got = ::read(connection.descriptor.get(), buffer, sizeof buffer);
        if (got > 0) {
            connection.received.append(buffer, got);
            // Checked after each 4096-byte chunk, so the buffer passes the 1 MiB limit by less
            // than one chunk before refusal.
            if (connection.received.size() > mostBytes) {
                log_.append("File handoff: refused a list longer than a file list can be");
                drop(connection);
                return;
            }
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            ended = true;
        }
    }
    if (complete(connection.received)) {
        take(connection);
    } else if (ended) {
        drop(connection);
    }
}

void FileHandoff::take(Connection& connection) {
    // The answer leaves now: what the items bring (an import, its questions) may keep this thread busy for
    // longer than the second start waits. It fits whole in the empty buffer of a new connection.
    [[maybe_unused]] const auto sent =
        ::send(connection.descriptor.get(), taken.data(), taken.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    const std::vector<std::string> urls = lines(connection.received);
    drop(connection);
    // Opened on a later turn: the questions they bring wait for the user, the second start does not.
    QMetaObject::invokeMethod(
        &retry_, [this, urls] { receiver_(urls); }, Qt::QueuedConnection);
}

// Each path reaches this once per connection. deleteLater keeps the object valid while read or a
// timer slot that called it is still running.
void FileHandoff::drop(Connection& connection) {
    connection.readable.setEnabled(false);
    connection.idle.stop();
    connection.descriptor.close();
    connection.deleteLater();
    if (--held_ == 0) {
        toldTurningAway_ = toldDropping_ = false;
    }
}

// Called from inside the notifier's own activation, so the notifier is deleted later, not here.
// Closing listener_ ends accept's loop and makes listening() false.
void FileHandoff::lose(std::string why) {
    // Lost while its watcher tells of it: the watcher goes once that is over.
    incoming_->setEnabled(false);
    incoming_.release()->deleteLater();
    listener_.close();
    lostBecause_ = std::move(why);
    // Its descriptor is free again now, for the new socket.
    if (!retry_.isActive()) {
        retry_.start(0);
    }
}

// Trace: attempts_ 0 logs the loss and becomes 1; a failure at 1 logs the retry notice; later
// failures stay silent; success resets it to 0.
void FileHandoff::listenAgain() {
    if (listener_) {
        return;
    }
    const std::string where = socket_.string();
    if (attempts_++ == 0) {
        log_.append("File handoff: lost the socket at " + where + " (" + lostBecause_ + "); making it again");
    }
    const auto listening = listen();
    if (listening) {
        attempts_ = 0;
        log_.append("File handoff: listening again at " + where);
        return;
    }
    if (attempts_ == 1) {
        log_.append("File handoff: cannot listen at " + where + " (" + listening.error() +
                    "); trying again every " + std::to_string(limits_.retry.count()) + " ms");
    }
    retry_.start(limits_.retry);
}

tl::expected<void, std::string> FileHandoff::send(const std::filesystem::path& socket,
                                                  const std::vector<std::string>& urls,
                                                  std::chrono::milliseconds timeout) {
    // A steady clock, so changing the wall clock does not move the deadline.
    const Clock::time_point deadline = Clock::now() + timeout;
    const auto address = addressOf(socket);
    if (!address) {
        return tl::unexpected(address.error());
    }
    const auto timedOut = [&timeout] {
        return tl::unexpected("the running program did not answer within " + std::to_string(timeout.count()) +
                              " ms");
    };
    // When a blocking call's timeout expires, the errno is EAGAIN, which reads as the timeout, not
    // as a failure.
    const auto failed = [&timedOut](const char* doing) -> tl::unexpected<std::string> {
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return timedOut();
        }
        return tl::unexpected(std::string(doing) + ": " + lastError());
    };
    // Blocking, each step waiting at most until the deadline: a running program whose queue of connections
    // is full takes this one as soon as it has room.
    const FileDescriptor connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!connection) {
        return failed("cannot make a socket");
    }
    const int fd = connection.get();
    if (!waitAtMostUntil(fd, SO_SNDTIMEO, deadline)) {
        return timedOut();
    }
    while (::connect(fd, generic(*address), sizeof *address) != 0) {
        if (errno != EINTR) {
            return failed("cannot connect");
        }
    }
    std::string list;
    for (const std::string& url : urls) {
        list += url + '\n';
    }
    list += endOfList;
    // Handles partial sends. A send interrupted with -1 advances by zero, and each pass re-arms
    // the timeout with the time that is left.
    for (std::string_view rest = list; !rest.empty();) {
        if (!waitAtMostUntil(fd, SO_SNDTIMEO, deadline)) {
            return timedOut();
        }
        const ssize_t sent = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno != EINTR) {
            return failed("cannot send");
        }
        rest.remove_prefix(static_cast<std::size_t>(std::max<ssize_t>(sent, 0)));
    }
    std::string answer;
    // A read may bring up to 16 bytes; anything beyond "ok\n" makes answer differ from taken.
    while (answer.size() < taken.size()) {
        char buffer[16];
        if (!waitAtMostUntil(fd, SO_RCVTIMEO, deadline)) {
            return timedOut();
        }
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got == 0) {
            return tl::unexpected(std::string("the running program ended the connection without an answer"));
        }
        if (got < 0 && errno != EINTR) {
            return failed("cannot read the answer");
        }
        answer.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    }
    if (answer != taken) {
        return tl::unexpected(std::string("the running program gave an unexpected answer"));
    }
    return {};
}

std::vector<std::string> FileHandoff::urlsOfArguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> urls;
    for (const std::string& argument : arguments) {
        if (argument.starts_with('-')) {
            continue; // a switch
        }
        const QUrl url =
            QUrl::fromUserInput(QString::fromStdString(argument), QDir::currentPath(), QUrl::AssumeLocalFile);
        if (url.isValid()) {
            // Fully encoded, so a newline in a file name becomes %0A and cannot break the
            // one-URL-per-line list.
            urls.push_back(url.toString(QUrl::FullyEncoded).toStdString());
        }
    }
    return urls;
}

} // namespace fw
