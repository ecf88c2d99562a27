#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace fw {

class EventLog;

// What fetching the update feed gave: its bytes, or why there are none.
struct FeedFetched {
    QByteArray body;
    std::optional<QString> error;
    bool tooLarge = false; // the error: the feed grew past the most it may have
    bool timedOut = false; // the error: nothing came for the time given
};

using FeedFetchDone = std::function<void(FeedFetched)>;

// Starts fetching the feed at address, giving up after timeoutMilliseconds without a byte or past mostBytes;
// done is called once, on the main thread, never before the start returns. The object returned is the
// transfer: deleting it abandons the fetch, and done is not called then. None when the program cannot fetch
// at all.
using FeedFetchStart = std::function<std::unique_ptr<QObject>(const QString& address, int timeoutMilliseconds,
                                                              qint64 mostBytes, FeedFetchDone done)>;

// The fetcher lives in a module of its own (libfernwright-feed-fetcher.so, built from feed/), which alone
// links Qt Network: the program loads it at the first update check.
namespace FeedFetch {

constexpr const char* moduleFile = "libfernwright-feed-fetcher.so";
// The module's one entry, with C linkage so it is found by this name.
constexpr const char* entryName = "fwFetchFeed";
using Entry = QObject*(const QString& address, int timeoutMilliseconds, qint64 mostBytes, FeedFetchDone done);

// Through the module beside the program or in its installed folder, loaded once for the process; when it
// cannot be loaded, no check can fetch and the activity log says why once.
std::unique_ptr<QObject> installed(const QString& address, int timeoutMilliseconds, qint64 mostBytes,
                                   FeedFetchDone done);
// Through the module in that folder (the tests'), logging to log.
FeedFetchStart inFolder(const QString& folder, EventLog& log);

} // namespace FeedFetch

} // namespace fw
