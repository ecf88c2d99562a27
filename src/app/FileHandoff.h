#pragma once

#include <QLocalServer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <tl/expected.hpp>
#include <vector>

namespace fw {

class EventLog;

// The private line between the running program and a second start: the second start hands over the files
// it was asked to open and ends; the running program opens them. An empty list asks the running program to
// show itself. The socket lives in a folder only the user
// can enter, and a connection from any other user is refused. Main thread.
class FileHandoff {
public:
    // Handed-over items, as URLs.
    using Receiver = std::function<void(std::vector<std::string> urls)>;

    // The socket of the program whose configuration folder this is.
    static std::filesystem::path socketPath(const std::filesystem::path& configDir);

    // Only the holder of the instance lock listens: a socket file left there by an ended run is replaced.
    // What fails is logged; the program runs on without taking files from second starts.
    FileHandoff(const std::filesystem::path& socket, EventLog& log, Receiver receiver);
    FileHandoff(const FileHandoff&) = delete;
    FileHandoff& operator=(const FileHandoff&) = delete;

    bool listening() const { return server_.isListening(); }

    // From a second start: sends the items and waits until the running program has taken them. The
    // error says why they were not taken.
    static tl::expected<void, std::string> send(const std::filesystem::path& socket,
                                                const std::vector<std::string>& urls,
                                                std::chrono::milliseconds timeout);

    // The command-line arguments as URLs: a URL stays as it is, a path is made absolute.
    static std::vector<std::string> urlsOfArguments(const std::vector<std::string>& arguments);

private:
    void accept();

    EventLog& log_;
    Receiver receiver_;
    QLocalServer server_;
};

} // namespace fw
