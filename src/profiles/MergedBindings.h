#pragma once

#include "profiles/ProfileBinding.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace fw {

// The bindings a merge puts in force, in priority order. Each is a record held elsewhere, most often a
// binding of a decoded profile shared with the store's cache, so that a merge of a large profile copies no
// binding: only one the merge has to change is a record of its own. Equal by the records' content.
class MergedBindings {
public:
    using Record = std::shared_ptr<const ProfileBinding>;

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ProfileBinding;
        using difference_type = std::ptrdiff_t;
        using pointer = const ProfileBinding*;
        using reference = const ProfileBinding&;

        Iterator() = default;
        explicit Iterator(std::vector<Record>::const_iterator at)
            : at_(at) {}
        reference operator*() const { return **at_; }
        pointer operator->() const { return at_->get(); }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++at_;
            return before;
        }
        bool operator==(const Iterator&) const = default;

    private:
        std::vector<Record>::const_iterator at_;
    };

    MergedBindings() = default;
    // Records never null.
    explicit MergedBindings(std::vector<Record> records)
        : records_(std::move(records)) {}
    // Bindings of their own, each its own record.
    explicit MergedBindings(std::vector<ProfileBinding> bindings);

    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    const ProfileBinding& operator[](std::size_t position) const { return *records_[position]; }
    Iterator begin() const { return Iterator(records_.begin()); }
    Iterator end() const { return Iterator(records_.end()); }

    bool operator==(const MergedBindings& other) const;

private:
    std::vector<Record> records_;
};

} // namespace fw
