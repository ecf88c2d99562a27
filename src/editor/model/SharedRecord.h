#pragma once

#include <memory>

namespace fw {

// A record read from a file, kept unchanged and shared by every copy of what holds it: copying the holder
// copies no record. Equal when both hold none, or records that are equal, as an optional would be.
template <class T> class SharedRecord {
public:
    SharedRecord() = default;
    explicit SharedRecord(std::shared_ptr<const T> record)
        : record_(std::move(record)) {}

    explicit operator bool() const { return record_ != nullptr; }
    const T& operator*() const { return *record_; }
    const T* operator->() const { return record_.get(); }
    const std::shared_ptr<const T>& shared() const { return record_; }

    bool operator==(const SharedRecord& other) const {
        return record_ == other.record_ || (record_ && other.record_ && *record_ == *other.record_);
    }

private:
    std::shared_ptr<const T> record_;
};

} // namespace fw
