#include "platform/linux/wayland/gnome/RemoteDesktopOutput.h"

#include <algorithm>
#include <utility>

namespace fw {

// The session's keyboard and pointer, counting what it holds down.
class RemoteDesktopOutput::SessionPosting final : public Posting {
public:
    SessionPosting(RemoteDesktopSession& session, std::set<std::uint16_t>& down, const Warp& warp)
        : session_(session)
        , down_(down)
        , warp_(warp) {}

    // The session's keyboard is a device of its own: what the person's keyboards hold stays held.
    std::set<std::uint16_t> liftable() const override { return {}; }
    bool lift(std::uint16_t, bool) override { return false; }
    bool key(std::uint16_t code, bool down) override { return held(session_.key(code, down), code, down); }
    bool button(std::uint16_t code, bool down) override {
        return held(session_.button(code, down), code, down);
    }
    bool move(Point to) override { return warp_ && warp_(to); }
    bool placesPointer() const override { return static_cast<bool>(warp_); }

    // Whether the session refused an event: mutter has ended it.
    bool refused() const { return refused_; }

private:
    bool held(bool done, std::uint16_t code, bool down) {
        refused_ = refused_ || !done;
        if (done && down) {
            down_.insert(code);
        } else if (done) {
            down_.erase(code);
        }
        return done;
    }

    RemoteDesktopSession& session_;
    std::set<std::uint16_t>& down_;
    const Warp& warp_;
    bool refused_ = false;
};

// What a post would do to a session that is not open yet, written down to be done once it is.
class RemoteDesktopOutput::KeptPosting final : public Posting {
public:
    explicit KeptPosting(bool placesPointer)
        : placesPointer_(placesPointer) {}

    std::set<std::uint16_t> liftable() const override { return {}; }
    bool lift(std::uint16_t, bool) override { return false; }
    bool key(std::uint16_t code, bool down) override { return kept({Step::Kind::key, code, down}); }
    bool button(std::uint16_t code, bool down) override { return kept({Step::Kind::button, code, down}); }
    bool move(Point to) override { return placesPointer_ && kept({.kind = Step::Kind::move, .to = to}); }
    bool placesPointer() const override { return placesPointer_; }

    Steps steps() && { return std::move(steps_); }

private:
    bool kept(Step step) {
        steps_.push_back(step);
        return true;
    }

    bool placesPointer_;
    Steps steps_;
};

RemoteDesktopOutput::RemoteDesktopOutput(Parts parts)
    : log_(parts.log)
    , open_(std::move(parts.open))
    , timers_(parts.timers)
    , warp_(std::move(parts.warp)) {}

bool RemoteDesktopOutput::post(const std::function<bool(Posting&)>& post) {
    const std::lock_guard guard(lock_);
    return session_ && !opening_ ? postNow(post) : keep(post);
}

bool RemoteDesktopOutput::keepsPosts() {
    const std::lock_guard guard(lock_);
    return opening_;
}

bool RemoteDesktopOutput::postNow(const std::function<bool(Posting&)>& post) {
    SessionPosting posting(*session_, down_, warp_);
    const bool posted = post(posting);
    if (posting.refused()) {
        session_.reset(); // the next post opens a new one
    }
    keepOpen();
    return posted;
}

bool RemoteDesktopOutput::keep(const std::function<bool(Posting&)>& post) {
    KeptPosting kept(static_cast<bool>(warp_));
    if (!post(kept)) {
        return false;
    }
    waiting_.push_back(std::move(kept).steps());
    if (!opening_) {
        opening_ = true;
        timers_.post([this] { openAndPost(); });
    }
    return true;
}

void RemoteDesktopOutput::openAndPost() {
    // Posts that come meanwhile wait in line rather than for the session.
    auto opened = open_();
    const std::lock_guard guard(lock_);
    opening_ = false;
    auto waiting = std::exchange(waiting_, {});
    if (!opened) {
        if (!failing_) {
            log_.append("Posting keys and clicks through GNOME's remote desktop failed (" + opened.error() +
                        "); nothing is posted until it answers");
        }
        failing_ = true;
        return;
    }
    failing_ = false;
    session_ = std::move(*opened);
    down_.clear();
    for (const Steps& steps : waiting) {
        // As the post would have gone: up to the first step that fails.
        postNow([&](Posting& posting) {
            return std::ranges::all_of(steps, [&](const Step& step) {
                switch (step.kind) {
                case Step::Kind::key:
                    return posting.key(step.code, step.down);
                case Step::Kind::button:
                    return posting.button(step.code, step.down);
                case Step::Kind::move:
                    return posting.move(step.to);
                }
                return false;
            });
        });
        if (!session_) {
            // The posts had answered that they were taken: say that some of them did not go out.
            log_.append(
                "Posting keys and clicks through GNOME's remote desktop: the new session refused what "
                "waited for it to open, and the rest of it was not posted");
            return; // the next post opens a new session
        }
    }
}

void RemoteDesktopOutput::keepOpen() {
    if (closing_) {
        timers_.cancel(*closing_);
    }
    closing_ = timers_.scheduleOnce(kKeptOpenSeconds, [this, posts = ++posts_] { closeIfIdle(posts); });
}

void RemoteDesktopOutput::closeIfIdle(std::uint64_t posts) {
    const std::lock_guard guard(lock_);
    if (posts == posts_ && down_.empty()) {
        session_.reset();
    }
}

} // namespace fw
