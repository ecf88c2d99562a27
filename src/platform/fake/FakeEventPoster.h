#pragma once

#include "platform/EventPoster.h"
#include "platform/fake/FakeJournal.h"

#include <mutex>
#include <vector>

namespace fw {

// Keeps the events posted, in order. Each post is journalled as "post <kind> …" (for example
// "post key 36 down flags=0x120000 marker=0x46576b657973"); a failing post is not kept.
class FakeEventPoster : public EventPoster {
public:
    explicit FakeEventPoster(FakeJournal& journal)
        : journal_(journal) {}

    std::vector<PostedEvent> posted() const;
    bool post(const PostedEvent& event) override;

private:
    FakeJournal& journal_;
    mutable std::mutex lock_; // guards posted_: events may be posted from any thread
    std::vector<PostedEvent> posted_;
};

} // namespace fw
