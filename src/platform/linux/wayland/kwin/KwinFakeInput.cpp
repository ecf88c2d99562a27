#include "platform/linux/wayland/kwin/KwinFakeInput.h"

#include "log/LazyModule.h"

#include <thread>
#include <utility>
#include <vector>

namespace fw {

// Gathers a post's keys, buttons and moves before anything goes out, so that a post of which a part is
// refused sends nothing. A release is refused unless KWin saw a press of the key through this connection
// that is not let go yet (KWin counts them: a key pressed twice takes two releases): the press was refused
// (KWin had not answered yet) or went to a KWin that ended, and KWin would take the release of a key it
// never saw pressed.
class KwinFakeInput::FakePosting final : public EvdevOutput::Posting {
public:
    explicit FakePosting(std::multiset<std::uint16_t> pressed)
        : pressed_(std::move(pressed)) {}

    std::set<std::uint16_t> liftable() const override { return {}; }
    bool key(std::uint16_t code, bool down) override { return press({Step::Kind::key, code, down}); }
    bool lift(std::uint16_t, bool) override { return false; }
    bool button(std::uint16_t code, bool down) override { return press({Step::Kind::button, code, down}); }
    bool move(Point to) override {
        steps_.push_back({.kind = Step::Kind::move, .to = to});
        return true;
    }
    bool placesPointer() const override { return true; }

    bool refused() const { return refused_; }
    // The keys and buttons down once what was gathered has gone out.
    const std::multiset<std::uint16_t>& pressed() const { return pressed_; }
    // Holding the owner's lock: sends what was gathered, in order; false when the connection broke.
    bool send(KwinFakeInput& owner) const {
        for (const Step& step : steps_) {
            switch (step.kind) {
            case Step::Kind::key:
                owner.connection_->key(step.code, step.down);
                break;
            case Step::Kind::button:
                owner.connection_->button(step.code, step.down);
                break;
            case Step::Kind::move:
                if (!owner.moveTo(step.to)) {
                    return false;
                }
                std::this_thread::sleep_for(moveSettles);
                break;
            }
        }
        return true;
    }

private:
    struct Step {
        enum class Kind { key, button, move } kind;
        std::uint16_t code = 0;
        bool down = false;
        Point to{};
    };

    bool press(const Step& step) {
        if (step.down) {
            pressed_.insert(step.code);
        } else if (const auto found = pressed_.find(step.code); found != pressed_.end()) {
            pressed_.erase(found);
        } else {
            refused_ = true;
            return false;
        }
        steps_.push_back(step);
        return true;
    }

    std::multiset<std::uint16_t> pressed_;
    std::vector<Step> steps_;
    bool refused_ = false;
};

namespace {

// Once for the process, as the dynamic loader keeps a library once.
LazyModule& processModule() {
    static LazyModule module(KwinFakeInput::moduleFile,
                             "keys and clicks are not posted through KWin's fake input");
    return module;
}

} // namespace

std::unique_ptr<KwinFakeInput> KwinFakeInput::connect(EventLog& log, const std::string& display) {
    return connect(log, display, processModule());
}

std::unique_ptr<KwinFakeInput> KwinFakeInput::connect(EventLog& log, const std::string& display,
                                                      LazyModule& module) {
    auto* entry = module.entry<Entry>(entryName);
    if (entry == nullptr) {
        return nullptr; // the module's log line says why
    }
    return connect(log, display, *entry);
}

std::unique_ptr<KwinFakeInput> KwinFakeInput::connect(EventLog& log, const std::string& display,
                                                      Entry& entry) {
    auto connection = open(entry, display);
    if (!connection) {
        log.append("Posting keys: " + connection.error());
        return nullptr;
    }
    return std::unique_ptr<KwinFakeInput>(new KwinFakeInput(log, display, entry, std::move(*connection)));
}

std::unique_ptr<KwinFakeInput> KwinFakeInput::connectInBackground(EventLog& log, const std::string& display,
                                                                  Opened opened) {
    auto* entry = processModule().entry<Entry>(entryName);
    if (entry == nullptr) {
        return nullptr; // the module's log line says why
    }
    return connectInBackground(log, display, *entry, std::move(opened));
}

std::unique_ptr<KwinFakeInput> KwinFakeInput::connectInBackground(EventLog& log, const std::string& display,
                                                                  Entry& entry, Opened opened) {
    std::unique_ptr<KwinFakeInput> input(new KwinFakeInput(log, display, entry, nullptr));
    const std::lock_guard guard(input->lock_);
    input->startOpening(true, std::move(opened));
    return input;
}

void KwinFakeInput::startOpening(bool first, Opened opened) {
    opening_ = std::make_shared<Opening>(first);
    overdue_ = false;
    overdueTold_ = false;
    // The thread keeps its own of what it opens with: its owner may be gone before KWin answers.
    std::thread([this, opening = opening_, &entry = entry_, display = display_, opened = std::move(opened)] {
        auto result = open(entry, display);
        const std::lock_guard guard(opening->lock);
        if (opening->abandoned) {
            return;
        }
        // The owner's destruction waits for this lock, so it is there until the end.
        const bool offered = result.has_value();
        if (!offered && opening->first) {
            log_.append("Posting keys: " + result.error());
        }
        refused_ = !offered;
        opening->result = std::move(result);
        opening->ended.notify_all();
        if (opened) {
            opened(offered);
        }
    }).detach();
}

tl::expected<std::unique_ptr<KwinFakeInput::Connection>, std::string>
KwinFakeInput::open(Entry& entry, const std::string& display) {
    std::string why;
    std::unique_ptr<Connection> connection(entry(display.c_str(), why));
    if (!connection) {
        return tl::unexpected(std::move(why));
    }
    return connection;
}

KwinFakeInput::KwinFakeInput(EventLog& log, std::string display, Entry& entry,
                             std::unique_ptr<Connection> connection)
    : log_(log)
    , display_(std::move(display))
    , entry_(entry)
    , connection_(std::move(connection))
    , everOpened_(connection_ != nullptr) {}

KwinFakeInput::~KwinFakeInput() {
    if (opening_) {
        const std::lock_guard guard(opening_->lock);
        opening_->abandoned = true;
    }
}

bool KwinFakeInput::tookOpening() {
    std::unique_lock guard(opening_->lock);
    const auto ended = [this] { return opening_->result.has_value(); };
    if (!ended() && (overdue_ || !opening_->ended.wait_for(guard, openingWait, ended))) {
        overdue_ = true;
        // After a refusal the log already says nothing is posted: a retry that a busy machine keeps from
        // ending in time changes nothing the person would read.
        if (!lostTold_ && !std::exchange(overdueTold_, true)) {
            log_.append("Posting keys: KWin has not yet answered the opening of its fake input, so keys and "
                        "clicks are not posted until it does");
        }
        return false;
    }
    auto result = std::move(*opening_->result);
    const bool toldWhy = opening_->first;
    guard.unlock();
    opening_.reset();
    took(std::move(result), toldWhy);
    return true;
}

void KwinFakeInput::took(tl::expected<std::unique_ptr<Connection>, std::string> result, bool toldWhy) {
    if (!result) {
        if (!std::exchange(lostTold_, true) && !toldWhy) {
            log_.append(everOpened_
                            ? "Posting keys: KWin ended and its fake input is not back: " + result.error()
                            : "Posting keys: " + result.error());
        }
        return;
    }
    connection_ = std::move(*result);
    pressed_.clear();
    lostTold_ = false;
    if (std::exchange(everOpened_, true)) {
        log_.append("Posting keys: KWin started again; its fake input is opened again");
    }
}

bool KwinFakeInput::reconnected() {
    if (connection_ && !connection_->broken()) {
        return true;
    }
    connection_.reset();
    if (!opening_) {
        startOpening(false, {});
    }
    return tookOpening() && connection_ != nullptr;
}

bool KwinFakeInput::post(const std::function<bool(Posting&)>& post) {
    const std::lock_guard guard(lock_);
    if (!reconnected()) {
        return false;
    }
    FakePosting posting(pressed_);
    const bool posted = post(posting);
    if (posting.refused()) {
        return false;
    }
    pressed_ = posting.pressed();
    // Back once KWin has taken it in: what the caller does next (a shortcut put back) comes after it.
    return posting.send(*this) && connection_->roundTrip() && posted;
}

bool KwinFakeInput::warp(Point to) {
    const std::lock_guard guard(lock_);
    return reconnected() && moveTo(to);
}

bool KwinFakeInput::releaseUnpressed(const std::vector<std::uint16_t>& keys) {
    const std::lock_guard guard(lock_);
    // Every opening has KWin read the whole executable while the desktop stands still: a refused one is not
    // tried again for this.
    if (refused_) {
        return false;
    }
    if (opening_) {
        const std::lock_guard ending(opening_->lock);
        if (!opening_->result) {
            return false;
        }
    }
    if (!reconnected()) {
        return false;
    }
    for (const std::uint16_t key : keys) {
        if (!pressed_.contains(key)) {
            connection_->key(key, false);
        }
    }
    return connection_->roundTrip();
}

bool KwinFakeInput::moveTo(Point to) {
    connection_->moveTo(to.x, to.y);
    return connection_->roundTrip();
}

} // namespace fw
