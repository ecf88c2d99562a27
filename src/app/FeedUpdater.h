#pragma once

#include "app/FeedFetch.h"
#include "app/Updater.h"

#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace fw {

class Dialogs;
class UpdateCheckProgress;
class UserDefaults;
struct UpdateFeedItem;

// Finds newer releases in the update feed of this build and tells the user; a newer release's page opens
// in the browser when the user asks for it. Nothing is ever downloaded but the feed, nor run. Automatic
// checks (off until the user turns them on; the switch is kept with the preferences) happen at most once a
// day. A build without a feed offers no automatic checks and answers a check with a notice that it has
// none. A check the user asks for shows a window while it runs, in which it can be cancelled; what an
// automatic one finds waits in a window that holds up nothing else. Main thread.
class FeedUpdater final : public Updater {
public:
    static constexpr const char* automaticKey = "automaticallyCheckForUpdates";
    // When the last check began, in seconds since the epoch.
    static constexpr const char* lastCheckKey = "lastUpdateCheck";
    static constexpr double checkInterval = 24 * 60 * 60;
    // How often a running program looks whether a check is due.
    static constexpr int dueCheckMilliseconds = 60 * 60 * 1000;
    static constexpr qint64 mostFeedBytes = 4 << 20;

    struct Services {
        UserDefaults& defaults;
        Dialogs& dialogs;
        // Hands a web page to the desktop's browser.
        std::function<void(const std::string&)> openURL;
        // The wall clock in seconds since the epoch.
        std::function<double()> now;
        // What fetches the feed.
        FeedFetchStart fetch = FeedFetch::installed;
    };

    // feed: the feed's address, empty for none; version: the program's own.
    FeedUpdater(std::string feed, std::string version, Services services);
    ~FeedUpdater() override;

    void start(UpdaterListener& listener) override;
    // Only with a feed.
    bool offersAutomaticChecks() const override { return !feed_.empty(); }
    bool automaticallyChecks() const override;
    tl::expected<void, std::string> setAutomaticallyChecks(bool on) override;
    void checkForUpdates() override;

    // Whether an automatic check is due, with the last one begun at last.
    static bool checkIsDue(std::optional<double> last, double now);

private:
    void checkIfDue();
    void check(bool userAsked);
    void finished(const FeedFetched& fetched, bool userAsked);
    void noFeed(bool userAsked);
    // Asks, after a user's check and an automatic one alike, whether to open the release page; the user's
    // check waits for the answer, unless an automatic check's offer of that release stands already. An
    // offer of an older release gives way: one offer stands, of the newest.
    void report(const UpdateFeedItem& newer, bool userAsked);
    // While a check the user asked for runs, its window shows that it does.
    void showProgress(bool userAsked);
    void hideProgress();
    void cancel();
    void abort(const std::string& reason, bool userAsked);

    std::string feed_;
    std::string version_;
    Services services_;
    UpdaterListener* listener_ = nullptr;
    QTimer dueTimer_;
    // The fetch under way, and whether a user asked for it (also after an automatic one began).
    std::unique_ptr<QObject> running_;
    bool runningForUser_ = false;
    // The title of an automatic check's offer that waits for its answer.
    std::optional<std::string> standingOffer_;
    std::unique_ptr<UpdateCheckProgress> progress_;
};

} // namespace fw
