#pragma once

#include "editor/model/SchemaServices.h"

#include <map>

namespace fw {

// Answers the schema's questions from what the test put in.
class FakeSchemaServices : public SchemaServices {
public:
    std::optional<double> globalLongTouchMs;
    std::map<std::string, std::string> appNames;      // bundle id to name
    std::map<std::string, std::string> sequenceNames; // file to label

    std::optional<double> longTouchMs() override { return globalLongTouchMs; }
    std::string appDisplayName(const std::string& bundleId) override {
        const auto found = appNames.find(bundleId);
        return found != appNames.end() ? found->second : bundleId;
    }
    std::string sequenceDisplayName(const std::optional<std::string>& file) override {
        if (!file || file->empty()) {
            return "(unrecorded)";
        }
        const auto found = sequenceNames.find(*file);
        return found != sequenceNames.end() ? found->second : *file;
    }
};

} // namespace fw
