#pragma once

#include "platform/InputTap.h"
#include "platform/linux/OnceNotice.h"

namespace fw {

// The session's input is not observed on Linux yet: no tap can be created, which the engine, the recorder
// and the key echo report as they would without the permission.
class LinuxInputTap final : public InputTap {
public:
    explicit LinuxInputTap(EventLog& log)
        : notice_(log, "Input tap: the keyboard and mouse are not observed on Linux yet") {}

    std::unique_ptr<Handle> create(const Options& options, Executor& thread, Callback callback) override;

private:
    OnceNotice notice_;
};

} // namespace fw
