#pragma once

#include "editor/model/SchemaServices.h"

namespace fw {

// The schema's services where no store, desktop or profile is at hand: clip names need none of them.
class NoSchemaServices final : public SchemaServices {
public:
    std::optional<double> longTouchMs() override { return std::nullopt; }
    std::string appDisplayName(const std::string& bundleId) override { return bundleId; }
    std::string sequenceDisplayName(const std::optional<std::string>& file) override {
        return file.value_or("");
    }
};

} // namespace fw
