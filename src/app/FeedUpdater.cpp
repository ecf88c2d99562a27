#include "app/FeedUpdater.h"

#include "app/UpdateCheckProgress.h"
#include "app/UpdateFeed.h"
#include "platform/UserDefaults.h"
#include "ui/Dialogs.h"
#include "ui/Sentence.h"

#include <QUrl>
#include <utility>

namespace fw {

namespace {

constexpr int transferTimeoutMilliseconds = 30'000;

// Only a web page goes to the browser: a feed could name a local file or program instead.
bool isWebPage(const std::string& address) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && (url.scheme() == u"https" || url.scheme() == u"http");
}

// Why a fetch gave no feed, in the user's terms where the network library's would mislead.
std::string fetchFailure(const FeedFetched& fetched) {
    if (fetched.tooLarge) {
        return "the update feed is larger than a feed can be";
    }
    if (fetched.timedOut) {
        return "the update server sent nothing for " + std::to_string(transferTimeoutMilliseconds / 1000) +
               " seconds";
    }
    return fetched.error->toStdString();
}

} // namespace

FeedUpdater::FeedUpdater(std::string feed, std::string version, Services services)
    : feed_(std::move(feed))
    , version_(std::move(version))
    , services_(std::move(services)) {}

FeedUpdater::~FeedUpdater() = default;

void FeedUpdater::start(UpdaterListener& listener) {
    listener_ = &listener;
    if (feed_.empty()) {
        return; // nothing to look at on a schedule
    }
    dueTimer_.setInterval(dueCheckMilliseconds);
    QObject::connect(&dueTimer_, &QTimer::timeout, &dueTimer_, [this] { checkIfDue(); });
    dueTimer_.start();
    // Once the launch is over, not in the middle of it.
    QTimer::singleShot(0, &dueTimer_, [this] { checkIfDue(); });
}

bool FeedUpdater::automaticallyChecks() const {
    return services_.defaults.boolean(automaticKey).value_or(false);
}

tl::expected<void, std::string> FeedUpdater::setAutomaticallyChecks(bool on) {
    return services_.defaults.store(automaticKey, on);
}

void FeedUpdater::checkForUpdates() {
    check(true);
}

bool FeedUpdater::checkIsDue(std::optional<double> last, double now) {
    // A last check in the future means the clock was set back: it does not hold checks off for long.
    return !last || now - *last >= checkInterval || *last > now;
}

void FeedUpdater::checkIfDue() {
    if (automaticallyChecks() && checkIsDue(services_.defaults.number(lastCheckKey), services_.now())) {
        check(false);
    }
}

void FeedUpdater::check(bool userAsked) {
    if (feed_.empty()) {
        noFeed(userAsked);
        return;
    }
    if (running_) {
        // Its answer comes soon, and goes to whoever asked.
        runningForUser_ = runningForUser_ || userAsked;
        showProgress(userAsked);
        return;
    }
    services_.defaults.set(lastCheckKey, services_.now());
    running_ = services_.fetch(QString::fromStdString(feed_), transferTimeoutMilliseconds, mostFeedBytes,
                               [this](FeedFetched fetched) {
                                   // The transfer is still sending this answer: it goes once that is over.
                                   running_.release()->deleteLater();
                                   hideProgress();
                                   finished(fetched, std::exchange(runningForUser_, false));
                               });
    if (!running_) {
        abort("Fernwright cannot reach the network: its network module cannot be loaded", userAsked);
        return;
    }
    runningForUser_ = userAsked;
    showProgress(userAsked);
}

void FeedUpdater::showProgress(bool userAsked) {
    if (!userAsked) {
        return;
    }
    if (!progress_) {
        progress_ = std::make_unique<UpdateCheckProgress>([this] { cancel(); });
    }
    progress_->present();
}

void FeedUpdater::hideProgress() {
    if (progress_) {
        progress_->hide();
        // Its own button may be what ended it.
        progress_.release()->deleteLater();
    }
}

// The user stopped waiting: the fetch is abandoned and nothing more is said.
void FeedUpdater::cancel() {
    running_.reset();
    runningForUser_ = false;
    hideProgress();
}

void FeedUpdater::finished(const FeedFetched& fetched, bool userAsked) {
    if (fetched.error) {
        abort(fetchFailure(fetched), userAsked);
        return;
    }
    const auto items = UpdateFeed::parse(fetched.body);
    if (!items) {
        abort("the update feed cannot be read: " + items.error(), userAsked);
        return;
    }
    listener_->feedLoaded(items->size());
    if (const auto newer = UpdateFeed::newest(*items, version_)) {
        report(*newer, userAsked);
        return;
    }
    listener_->upToDate();
    if (userAsked) {
        services_.dialogs.ask(ModalQuestion::notice(
            "You're up to date", "Fernwright " + version_ + " is the newest version available."));
    }
}

void FeedUpdater::report(const UpdateFeedItem& newer, bool userAsked) {
    listener_->updateFound(newer.displayVersion, newer.version);
    const bool hasPage = isWebPage(newer.releasePage);
    ModalQuestion question{
        .title = "Fernwright " + newer.displayVersion + " is available",
        .message = "You have version " + version_ + "." +
                   (hasPage ? " Its release page tells what is new and how to install it." : ""),
        .buttons = {"Later"},
    };
    if (hasPage) {
        question.buttons.insert(question.buttons.begin(), "Open Release Page");
    }
    question.cancel = static_cast<int>(question.buttons.size()) - 1; // "Later"
    const auto answered = [this,
                           page = hasPage ? newer.releasePage : std::string()](const ModalAnswer& answer) {
        if (answer.index == 0 && !page.empty()) {
            services_.openURL(page);
        }
    };
    // A release newer than the one on offer makes that offer stale: the person is offered the newest alone.
    if (standingOffer_ && *standingOffer_ != question.title) {
        services_.dialogs.withdraw(*std::exchange(standingOffer_, std::nullopt));
    }
    if (userAsked && !standingOffer_) {
        answered(services_.dialogs.ask(question));
        return;
    }
    // Nobody waits for a check of its own accord: its news stands aside while the program goes on. A user's
    // check that finds the release on offer brings that offer forward rather than show a second.
    standingOffer_ = question.title;
    services_.dialogs.offer(question, [this, answered](const ModalAnswer& answer) {
        standingOffer_.reset();
        answered(answer);
    });
}

// Nothing failed: this build gets its new versions the way it came.
void FeedUpdater::noFeed(bool userAsked) {
    if (listener_) {
        listener_->aborted("this build of Fernwright has no update feed");
    }
    if (userAsked) {
        services_.dialogs.ask(
            ModalQuestion::notice("No update checks in this build",
                                  "This build of Fernwright has no update feed. Its new versions come "
                                  "the way it was installed."));
    }
}

void FeedUpdater::abort(const std::string& reason, bool userAsked) {
    if (listener_) {
        listener_->aborted(reason);
    }
    if (userAsked) {
        services_.dialogs.ask(ModalQuestion::notice("Update check failed", asSentence(reason)));
    }
}

} // namespace fw
