#include "app/NoFeedUpdater.h"

namespace fw {

void NoFeedUpdater::checkForUpdates() {
    if (listener_) {
        listener_->aborted("this build of Fernwright has no update feed");
    }
}

} // namespace fw
