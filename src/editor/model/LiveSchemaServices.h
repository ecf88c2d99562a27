#pragma once

#include "editor/model/SchemaServices.h"

namespace fw {

class ProfileStore;
class SequenceLabelCache;
class Workspace;

// The schema's services from the profile store's tuning, the running applications and the sequence files.
class LiveSchemaServices : public SchemaServices {
public:
    LiveSchemaServices(ProfileStore& store, const Workspace& workspace, SequenceLabelCache& sequences)
        : store_(store)
        , workspace_(workspace)
        , sequences_(sequences) {}

    std::optional<double> longTouchMs() override;
    // The name of the first running application in the workspace's order with that bundle id.
    std::string appDisplayName(const std::string& bundleId) override;
    std::string sequenceDisplayName(const std::optional<std::string>& file) override;

private:
    ProfileStore& store_;
    const Workspace& workspace_;
    SequenceLabelCache& sequences_;
};

} // namespace fw
