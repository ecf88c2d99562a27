#include "app/FileHandoff.h"

#include "base/PrivateFolder.h"
#include "log/EventLog.h"

#include <QChildEvent>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QUrl>
#include <utility>

namespace fw {

namespace {

// One URL a line, then an empty line; the running program answers "ok" once it has them all.
constexpr char endOfList[] = "\n";
constexpr QByteArrayView taken = "ok\n";
// A list longer than this is no list of files.
constexpr qsizetype mostBytes = 1 << 20;

bool complete(const QByteArray& received) {
    return received == endOfList || received.endsWith("\n\n");
}

std::vector<std::string> lines(const QByteArray& received) {
    std::vector<std::string> urls;
    for (const QByteArray& line : received.split('\n')) {
        if (!line.isEmpty()) {
            urls.push_back(line.toStdString());
        }
    }
    return urls;
}

} // namespace

// The listening socket, which tells when it is lost. Qt closes it, and removes its file, when taking a
// connection fails (no descriptor left, say) and then says nothing; the children it lets go on the way,
// its own watcher of the socket among them, are the sign.
class FileHandoff::Server final : public QLocalServer {
public:
    explicit Server(std::function<void()> lost)
        : lost_(std::move(lost)) {}

protected:
    void childEvent(QChildEvent* event) override {
        QLocalServer::childEvent(event);
        if (event->removed() && !isListening()) {
            lost_();
        }
    }

private:
    std::function<void()> lost_;
};

std::filesystem::path FileHandoff::socketPath(const std::filesystem::path& configDir) {
    return configDir / "instance" / "handoff";
}

FileHandoff::FileHandoff(const std::filesystem::path& socket, EventLog& log, Receiver receiver)
    : FileHandoff(socket, log, std::move(receiver), Limits{}) {}

FileHandoff::FileHandoff(const std::filesystem::path& socket, EventLog& log, Receiver receiver, Limits limits)
    : log_(log)
    , receiver_(std::move(receiver))
    , limits_(limits)
    , name_(QString::fromStdString(socket.string())) {
    if (auto folder = ensurePrivateFolder(socket.parent_path()); !folder) {
        log_.append("File handoff: " + folder.error() + "; files opened by a second start are not taken");
        return;
    }
    retry_.setSingleShot(true);
    QObject::connect(&retry_, &QTimer::timeout, &retry_, [this] { listenAgain(); });
    // Made again on a later turn, out of the middle of Qt's own teardown of the lost one.
    server_ = std::make_unique<Server>([this] {
        if (!retry_.isActive()) {
            retry_.start(0);
        }
    });
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] { accept(); });
    QLocalServer::removeServer(name_);
    if (!server_->listen(name_)) {
        log_.append("File handoff: cannot listen at " + socket.string() + ": " +
                    server_->errorString().toStdString() + "; files opened by a second start are not taken");
        server_.reset();
    }
}

FileHandoff::~FileHandoff() = default;

bool FileHandoff::listening() const {
    return server_ && server_->isListening();
}

void FileHandoff::accept() {
    while (QLocalSocket* connection = server_->nextPendingConnection()) {
        QObject::connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
        if (!peerIsThisUser(static_cast<int>(connection->socketDescriptor()))) {
            log_.append("File handoff: refused a connection from another user");
            connection->abort();
        } else if (held_ >= limits_.connections) {
            if (!std::exchange(toldTurningAway_, true)) {
                log_.append("File handoff: " + std::to_string(held_) +
                            " connections are open; turning more away until one ends");
            }
            connection->abort();
        } else {
            hold(connection);
        }
    }
}

void FileHandoff::hold(QLocalSocket* connection) {
    ++held_;
    QObject::connect(connection, &QObject::destroyed, &retry_, [this] {
        if (--held_ == 0) {
            toldTurningAway_ = toldDropping_ = false;
        }
    });
    auto* idle = new QTimer(connection);
    idle->setSingleShot(true);
    QObject::connect(idle, &QTimer::timeout, connection, [this, connection] {
        if (!std::exchange(toldDropping_, true)) {
            log_.append("File handoff: dropping connections that send no list within " +
                        std::to_string(limits_.idle.count()) + " ms");
        }
        connection->abort();
    });
    idle->start(limits_.idle);
    QObject::connect(connection, &QLocalSocket::readyRead, connection,
                     [this, connection, idle, received = QByteArray()]() mutable {
                         received += connection->readAll();
                         if (received.size() > mostBytes) {
                             log_.append("File handoff: refused a list longer than a file list can be");
                             connection->abort();
                         } else if (complete(received)) {
                             idle->stop();
                             take(connection, received);
                         }
                     });
}

void FileHandoff::take(QLocalSocket* connection, const QByteArray& received) {
    // The answer leaves now: what the items bring (an import, its questions) may keep this thread busy for
    // longer than the second start waits.
    connection->write(taken.data(), taken.size());
    connection->flush();
    connection->disconnectFromServer();
    // Opened on a later turn: the questions they bring wait for the user, the second start does not.
    QMetaObject::invokeMethod(
        &retry_, [this, urls = lines(received)] { receiver_(urls); }, Qt::QueuedConnection);
}

void FileHandoff::listenAgain() {
    if (!server_ || server_->isListening()) {
        return;
    }
    const std::string why = server_->errorString().toStdString();
    if (attempts_++ == 0) {
        log_.append("File handoff: lost the socket at " + name_.toStdString() + " (" + why +
                    "); making it again");
    }
    QLocalServer::removeServer(name_);
    if (server_->listen(name_)) {
        attempts_ = 0;
        log_.append("File handoff: listening again at " + name_.toStdString());
        return;
    }
    if (attempts_ == 1) {
        log_.append("File handoff: cannot listen at " + name_.toStdString() + " (" +
                    server_->errorString().toStdString() + "); trying again every " +
                    std::to_string(limits_.retry.count()) + " ms");
    }
    retry_.start(limits_.retry);
}

tl::expected<void, std::string> FileHandoff::send(const std::filesystem::path& socket,
                                                  const std::vector<std::string>& urls,
                                                  std::chrono::milliseconds timeout) {
    const QDeadlineTimer deadline(timeout.count());
    QLocalSocket connection;
    connection.connectToServer(QString::fromStdString(socket.string()));
    const auto failed = [&connection] { return tl::unexpected(connection.errorString().toStdString()); };
    if (!connection.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
        return failed();
    }
    QByteArray list;
    for (const std::string& url : urls) {
        list += QByteArray::fromStdString(url) + '\n';
    }
    list += endOfList;
    connection.write(list);
    QByteArray answer;
    while (answer.size() < taken.size()) {
        if (!connection.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            return failed();
        }
        answer += connection.readAll();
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
            urls.push_back(url.toString(QUrl::FullyEncoded).toStdString());
        }
    }
    return urls;
}

} // namespace fw
