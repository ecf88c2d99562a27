#include "app/FileHandoff.h"

#include "base/PrivateFolder.h"
#include "log/EventLog.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QPointer>
#include <QUrl>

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

std::filesystem::path FileHandoff::socketPath(const std::filesystem::path& configDir) {
    return configDir / "instance" / "handoff";
}

FileHandoff::FileHandoff(const std::filesystem::path& socket, EventLog& log, Receiver receiver)
    : log_(log)
    , receiver_(std::move(receiver)) {
    if (auto folder = ensurePrivateFolder(socket.parent_path()); !folder) {
        log_.append("File handoff: " + folder.error() + "; files opened by a second start are not taken");
        return;
    }
    const QString name = QString::fromStdString(socket.string());
    QLocalServer::removeServer(name);
    QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] { accept(); });
    if (!server_.listen(name)) {
        log_.append("File handoff: cannot listen at " + socket.string() + ": " +
                    server_.errorString().toStdString() + "; files opened by a second start are not taken");
    }
}

void FileHandoff::accept() {
    while (QLocalSocket* connection = server_.nextPendingConnection()) {
        QObject::connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
        if (!peerIsThisUser(static_cast<int>(connection->socketDescriptor()))) {
            log_.append("File handoff: refused a connection from another user");
            connection->abort();
            continue;
        }
        QObject::connect(connection, &QLocalSocket::readyRead, connection,
                         [this, connection, received = QByteArray()]() mutable {
                             received += connection->readAll();
                             if (received.size() > mostBytes) {
                                 log_.append("File handoff: refused a list longer than a file list can be");
                                 connection->abort();
                                 return;
                             }
                             if (!complete(received)) {
                                 return;
                             }
                             connection->write(taken.data(), taken.size());
                             connection->disconnectFromServer();
                             // Opened once the sender is answered: the questions they bring wait for
                             // the user, the second start does not.
                             QMetaObject::invokeMethod(
                                 &server_, [this, urls = lines(received)] { receiver_(urls); },
                                 Qt::QueuedConnection);
                         });
    }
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
