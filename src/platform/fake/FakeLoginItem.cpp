/*
 * Journals the change and updates registered_ only when no failure rule matches; otherwise it
 * answers an error string.
 */
#include "platform/fake/FakeLoginItem.h"

namespace fw {

tl::expected<void, std::string> FakeLoginItem::change(std::string entry, bool registered) {
    if (journal_.record(std::move(entry))) {
        return tl::unexpected(std::string("the login item service failed"));
    }
    registered_ = registered;
    return {};
}

} // namespace fw
