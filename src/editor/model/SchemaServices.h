#pragma once

#include <optional>
#include <string>

namespace fw {

// What the kind tables ask of the world outside the values they describe; injected so that a table can be
// built and read without a store, a desktop or files. Main thread only.
class SchemaServices {
public:
    virtual ~SchemaServices() = default;

    // The global Long Touch time in milliseconds, when the user has set one.
    virtual std::optional<double> longTouchMs() = 0;
    // The name of the running application with that bundle id, or the bundle id itself.
    virtual std::string appDisplayName(const std::string& bundleId) = 0;
    // A binding's key sequence for its sentence: "(unrecorded)" without a file.
    virtual std::string sequenceDisplayName(const std::optional<std::string>& file) = 0;
};

} // namespace fw
