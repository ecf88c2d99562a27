/*
 * Finds the fetcher's entry in a lazily loaded module and calls it. installed keeps one module for
 * the whole process; inFolder gives each function it returns a module of its own. When the entry
 * cannot be found, the caller gets an empty pointer, and done is dropped without being called.
 */
#include "app/FeedFetch.h"

#include "log/EventLog.h"
#include "log/LazyModule.h"

namespace fw {

namespace {

constexpr const char* unavailable = "update checks cannot fetch the feed";

std::unique_ptr<QObject> fetch(LazyModule& module, const QString& address, int timeoutMilliseconds,
                               qint64 mostBytes, FeedFetchDone done) {
    // A null entry means the module or its symbol could not be had; the start then yields no
    // transfer.
    auto* entry = module.entry<FeedFetch::Entry>(FeedFetch::entryName);
    return std::unique_ptr<QObject>(
        entry != nullptr ? entry(address, timeoutMilliseconds, mostBytes, std::move(done)) : nullptr);
}

} // namespace

std::unique_ptr<QObject> FeedFetch::installed(const QString& address, int timeoutMilliseconds,
                                              qint64 mostBytes, FeedFetchDone done) {
    // Once for the process, as the dynamic loader keeps a library once.
    static LazyModule module(moduleFile, unavailable);
    return fetch(module, address, timeoutMilliseconds, mostBytes, std::move(done));
}

FeedFetchStart FeedFetch::inFolder(const QString& folder, EventLog& log) {
    auto module =
        std::make_shared<LazyModule>(moduleFile, unavailable, log, LazyModule::Folders{folder.toStdString()});
    // The captured shared_ptr keeps the module loaded as long as any copy of this function lives.
    return [module](const QString& address, int timeoutMilliseconds, qint64 mostBytes, FeedFetchDone done) {
        return fetch(*module, address, timeoutMilliseconds, mostBytes, std::move(done));
    };
}

} // namespace fw
