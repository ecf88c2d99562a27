// The feed fetcher module: the only part of the program that links Qt Network, loaded at the first update
// check (see FeedFetch.h).
#include "app/FeedFetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <type_traits>

namespace {

// One fetch with a network manager of its own, its child. Deleting the transfer cuts its connections before
// its children go, so an abandoned fetch never calls done.
class FeedTransfer final : public QObject {
public:
    FeedTransfer(const QString& address, int timeoutMilliseconds, qint64 mostBytes, fw::FeedFetchDone done) {
        auto* network = new QNetworkAccessManager(this);
        QNetworkRequest request{QUrl(address)};
        request.setTransferTimeout(timeoutMilliseconds);
        QNetworkReply* reply = network->get(request);
        connect(reply, &QNetworkReply::downloadProgress, this,
                [this, reply, mostBytes](qint64 received, qint64) {
                    if (received > mostBytes) {
                        tooLarge_ = true;
                        reply->abort();
                    }
                });
        connect(reply, &QNetworkReply::finished, this, [this, reply, done = std::move(done)] {
            fw::FeedFetched fetched;
            if (reply->error() != QNetworkReply::NoError) {
                fetched.error = reply->errorString();
                fetched.tooLarge = tooLarge_;
                // Qt cancels a transfer that stalls past its timeout, and says no more than that.
                fetched.timedOut = !tooLarge_ && reply->error() == QNetworkReply::OperationCanceledError;
            } else {
                fetched.body = reply->readAll();
            }
            done(std::move(fetched));
        });
    }

private:
    bool tooLarge_ = false;
};

} // namespace

extern "C" Q_DECL_EXPORT QObject* fwFetchFeed(const QString& address, int timeoutMilliseconds,
                                              qint64 mostBytes, fw::FeedFetchDone done) {
    static_assert(std::is_same_v<decltype(fwFetchFeed), fw::FeedFetch::Entry>);
    return new FeedTransfer(address, timeoutMilliseconds, mostBytes, std::move(done));
}
