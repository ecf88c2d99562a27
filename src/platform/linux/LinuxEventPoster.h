#pragma once

#include "platform/EventPoster.h"
#include "platform/linux/OnceNotice.h"

namespace fw {

// Synthetic input is not posted on Linux yet: every event counts as one that could not be made, which its
// callers skip. Any thread.
class LinuxEventPoster final : public EventPoster {
public:
    explicit LinuxEventPoster(EventLog& log)
        : notice_(log, "Posting events: synthetic keys and clicks are not posted on Linux yet") {}

    bool post(const PostedEvent& event) override;

private:
    OnceNotice notice_;
};

} // namespace fw
