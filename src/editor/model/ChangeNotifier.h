#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace fw {

// Tells observers which properties changed, as a mask of bits the owner defines. Observers are called
// synchronously, in the order they subscribed. Main thread only.
class ChangeNotifier {
public:
    using Observer = std::function<void(std::uint32_t changed)>;

    // Ends the observation when destroyed; harmless after the notifier is gone.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { reset(); }

        void reset();

    private:
        friend class ChangeNotifier;
        using Observers = std::map<std::uint64_t, Observer>;
        Subscription(std::weak_ptr<Observers> observers, std::uint64_t id)
            : observers_(std::move(observers))
            , id_(id) {}

        std::weak_ptr<Observers> observers_;
        std::uint64_t id_ = 0;
    };

    [[nodiscard]] Subscription subscribe(Observer observer);
    void notify(std::uint32_t changed) const;

private:
    std::shared_ptr<Subscription::Observers> observers_ = std::make_shared<Subscription::Observers>();
    std::uint64_t nextId_ = 1;
};

} // namespace fw
