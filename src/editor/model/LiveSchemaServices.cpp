#include "editor/model/LiveSchemaServices.h"

#include "editor/model/SequenceLabelCache.h"
#include "platform/Workspace.h"
#include "profiles/ProfileStore.h"

namespace fw {

std::optional<double> LiveSchemaServices::longTouchMs() {
    return store_.gestureSettings().longTouchMs;
}

std::string LiveSchemaServices::appDisplayName(const std::string& bundleId) {
    for (const auto& application : workspace_.runningApplications()) {
        if (application.bundleId == bundleId) {
            return application.name.value_or(bundleId);
        }
    }
    return bundleId;
}

std::string LiveSchemaServices::sequenceDisplayName(const std::optional<std::string>& file) {
    return fw::sequenceDisplayName(file, sequences_);
}

} // namespace fw
