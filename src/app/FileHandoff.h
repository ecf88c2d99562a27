#pragma once

#include "base/FileDescriptor.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tl/expected.hpp>
#include <vector>

class QSocketNotifier;

namespace fw {

class EventLog;

// The private line between the running program and a second start: the second start hands over the files
// it was asked to open and ends; the running program opens them. An empty list asks the running program to
// show itself. The socket lives in a folder only the user can enter, and a connection from any other user
// is refused. However many connections come and however long they stay, the line stays open for the whole
// run: only a few are held at once, each only for a while, and a listening socket that is lost is made
// again. Main thread.
class FileHandoff {
public:
    // Handed-over items, as URLs.
    using Receiver = std::function<void(std::vector<std::string> urls)>;

    struct Limits {
        // Connections held at once; more are turned away as they come.
        std::size_t connections = 16;
        // A connection that has not sent its whole list by then is dropped.
        std::chrono::milliseconds idle{5000};
        // How long after a failed attempt a lost socket is made again.
        std::chrono::milliseconds retry{2000};
    };

    // The socket of the program whose configuration folder this is.
    static std::filesystem::path socketPath(const std::filesystem::path& configDir);

    // Only the holder of the instance lock listens: a socket file left there by an ended run is replaced.
    // What fails is logged; the program runs on without taking files from second starts.
    FileHandoff(const std::filesystem::path& socket, EventLog& log, Receiver receiver);
    FileHandoff(const std::filesystem::path& socket, EventLog& log, Receiver receiver, Limits limits);
    ~FileHandoff();
    FileHandoff(const FileHandoff&) = delete;
    FileHandoff& operator=(const FileHandoff&) = delete;

    bool listening() const;

    // From a second start: sends the items and waits until the running program has taken them. The
    // error says why they were not taken.
    static tl::expected<void, std::string> send(const std::filesystem::path& socket,
                                                const std::vector<std::string>& urls,
                                                std::chrono::milliseconds timeout);

    // The command-line arguments as URLs: a URL stays as it is, a path is made absolute.
    static std::vector<std::string> urlsOfArguments(const std::vector<std::string>& arguments);

private:
    class Connection;

    tl::expected<void, std::string> listen();
    void accept();
    void hold(FileDescriptor descriptor);
    void read(Connection& connection);
    void take(Connection& connection);
    void drop(Connection& connection);
    void lose(std::string why);
    void listenAgain();

    EventLog& log_;
    Receiver receiver_;
    const Limits limits_;
    const std::filesystem::path socket_;
    std::size_t held_ = 0;
    // Said once while connections are held, until none is.
    bool toldTurningAway_ = false;
    bool toldDropping_ = false;
    int attempts_ = 0; // to make a lost socket again, since it was lost
    std::string lostBecause_;
    QTimer retry_;
    FileDescriptor listener_;
    std::unique_ptr<QSocketNotifier> incoming_;
    // The parent of the connections held, which go before anything they use.
    QObject connections_;
};

} // namespace fw
