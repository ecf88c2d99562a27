#include "platform/linux/ProcessSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace fw {

namespace {

// A signal handler reaches nothing but what is global: the pipe end it writes the signal's number to.
std::atomic<int> signalPipe{-1};

// The byte that tells the watcher to end; no signal has the number 0.
constexpr char endWatching = 0;

void passOn(int number) {
    const int saved = errno;
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const auto written = ::write(signalPipe.load(), &byte, 1);
    errno = saved;
}

// A request to end that comes once the program already ends in order has nothing left to ask for.
void letPass(int) {}

void install(int number, int flags, void (*handler)(int) = &passOn) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART | flags;
    sigemptyset(&action.sa_mask);
    ::sigaction(number, &action, nullptr);
}

void restoreDefault(int number) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(number, &action, nullptr);
}

// From the end of the handling to the exit the program still tears down its windows and threads, and the
// default action of a request to end would kill it there, reported as killed rather than ended. Caught and
// let pass until the exit instead, while no request has come yet: once one has, its signal is at its
// default, so that a second request still ends the process at once, as it does while the program runs.
void keepEndingInOrder(int number) {
    struct sigaction current {};
    ::sigaction(number, nullptr, &current);
    if (current.sa_handler == &passOn) {
        install(number, SA_RESETHAND, &letPass);
    }
}

const char* nameOf(int number) {
    switch (number) {
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "SIGTERM";
    }
}

} // namespace

ProcessSignals::ProcessSignals(Handlers handlers)
    : handlers_(std::move(handlers)) {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return; // the signals keep their default actions
    }
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    // A handler never waits: with the pipe full, the signals already in it say enough.
    ::fcntl(writeEnd_, F_SETFL, O_NONBLOCK);
    signalPipe = writeEnd_;
    watcher_ = std::thread([this] { watch(); });
    // The first request to end is handed on; the second ends the process as it would have without us.
    install(SIGTERM, SA_RESETHAND);
    install(SIGINT, SA_RESETHAND);
    install(SIGHUP, SA_RESETHAND);
    install(SIGTSTP, 0);
}

ProcessSignals::~ProcessSignals() {
    if (!watcher_.joinable()) {
        return;
    }
    keepEndingInOrder(SIGTERM);
    keepEndingInOrder(SIGINT);
    keepEndingInOrder(SIGHUP);
    restoreDefault(SIGTSTP);
    [[maybe_unused]] const auto written = ::write(writeEnd_, &endWatching, 1);
    watcher_.join();
    signalPipe = -1;
    ::close(readEnd_);
    ::close(writeEnd_);
}

void ProcessSignals::watch() {
    pthread_setname_np(pthread_self(), "signals");
    for (;;) {
        char number = endWatching;
        const auto read = ::read(readEnd_, &number, 1);
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read != 1 || number == endWatching) {
            return;
        }
        if (number == SIGTSTP) {
            stopAndContinue();
        } else if (handlers_.terminate) {
            handlers_.terminate(nameOf(number));
        }
    }
}

void ProcessSignals::stopAndContinue() {
    if (handlers_.beforeStop) {
        handlers_.beforeStop();
    }
    // Stops the whole process, as the terminal meant to; this returns once it runs again. A process group
    // that no shell looks after is not stopped at all, and it returns at once.
    restoreDefault(SIGTSTP);
    ::raise(SIGTSTP);
    install(SIGTSTP, 0);
    if (handlers_.afterContinue) {
        handlers_.afterContinue();
    }
}

} // namespace fw
