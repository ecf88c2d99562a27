#include "editor/model/ChangeNotifier.h"

#include <vector>

namespace fw {

ChangeNotifier::Subscription& ChangeNotifier::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        reset();
        observers_ = std::move(other.observers_);
        id_ = other.id_;
    }
    return *this;
}

void ChangeNotifier::Subscription::reset() {
    if (const auto observers = observers_.lock()) {
        observers->erase(id_);
    }
    observers_.reset();
}

ChangeNotifier::Subscription ChangeNotifier::subscribe(Observer observer) {
    const std::uint64_t id = nextId_++;
    observers_->emplace(id, std::move(observer));
    return Subscription(observers_, id);
}

void ChangeNotifier::notify(std::uint32_t changed) const {
    // An observer may subscribe or unsubscribe while it is told; it works on a copy of the list.
    std::vector<Observer> current;
    for (const auto& [id, observer] : *observers_) {
        current.push_back(observer);
    }
    for (const auto& observer : current) {
        observer(changed);
    }
}

} // namespace fw
