#include "editor/model/LiveSchemaServices.h"

#include "editor/model/SequenceLabelCache.h"
#include "platform/Workspace.h"
#include "profiles/ProfileStore.h"

namespace fw {

std::optional<double> LiveSchemaServices::longTouchMs() {
    return store_.gestureSettings().longTouchMs;
}

std::string LiveSchemaServices::appDisplayName(const std::string& bundleId) {
    // Asked for every application-scoped row of the list: the workspace answers without asking the desktop.
    const auto application = workspace_.applicationWithBundleId(bundleId);
    return application ? application->name.value_or(bundleId) : bundleId;
}

std::string LiveSchemaServices::sequenceDisplayName(const std::optional<std::string>& file) {
    return fw::sequenceDisplayName(file, sequences_);
}

} // namespace fw
