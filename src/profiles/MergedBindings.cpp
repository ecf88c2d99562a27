/*
 * Holds bindings as shared records and compares two lists record by record through sameContent.
 */
#include "profiles/MergedBindings.h"

#include "profiles/SameContent.h"

#include <algorithm>

namespace fw {

MergedBindings::MergedBindings(std::vector<ProfileBinding> bindings) {
    records_.reserve(bindings.size());
    for (auto& binding : bindings) {
        records_.push_back(std::make_shared<const ProfileBinding>(std::move(binding)));
    }
}

// Lists of different lengths are unequal; otherwise each pair must match by content, not by
// pointer.
bool MergedBindings::operator==(const MergedBindings& other) const {
    return std::equal(records_.begin(), records_.end(), other.records_.begin(), other.records_.end(),
                      [](const Record& a, const Record& b) { return sameContent(a, b); });
}

} // namespace fw
