#include "platform/linux/wayland/gnome/RemoteDesktopOutput.h"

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

RemoteDesktopOutput::RemoteDesktopOutput(Parts parts)
    : log_(parts.log)
    , open_(std::move(parts.open))
    , timers_(parts.timers)
    , warp_(std::move(parts.warp)) {}

bool RemoteDesktopOutput::post(const std::function<bool(Posting&)>& post) {
    const std::lock_guard guard(lock_);
    RemoteDesktopSession* session = this->session();
    if (!session) {
        return false;
    }
    SessionPosting posting(*session, down_, warp_);
    const bool posted = post(posting);
    if (posting.refused()) {
        session_.reset(); // the next post opens a new one
    }
    if (closing_) {
        timers_.cancel(*closing_);
    }
    closing_ = timers_.scheduleOnce(kKeptOpenSeconds, [this, posts = ++posts_] { closeIfIdle(posts); });
    return posted;
}

RemoteDesktopSession* RemoteDesktopOutput::session() {
    if (session_) {
        return session_.get();
    }
    auto opened = open_();
    if (!opened) {
        if (!failing_) {
            log_.append("Posting keys and clicks through GNOME's remote desktop failed (" + opened.error() +
                        "); nothing is posted until it answers");
        }
        failing_ = true;
        return nullptr;
    }
    failing_ = false;
    session_ = std::move(*opened);
    down_.clear();
    return session_.get();
}

void RemoteDesktopOutput::closeIfIdle(std::uint64_t posts) {
    const std::lock_guard guard(lock_);
    if (posts == posts_ && down_.empty()) {
        session_.reset();
    }
}

} // namespace fw
