/*
 * Tests LoginItem::setEnabled on a fake service that starts either registered or not. It checks
 * that asking for the state it already has succeeds without a service call, and that a failure
 * from the service is returned as it came while the registration stays as it was.
 */
#include "platform/LoginItem.h"

#include "platform/fake/FakeLoginItem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(LoginItemTest, AStateThatAlreadyHoldsSucceedsWithoutCallingTheService) {
    struct Case {
        bool registered;
        bool wanted;
        std::vector<std::string> calls;
    };
    // Only the two cases that change the state make a call, one journal entry each.
    const Case cases[] = {
        {true, true, {}},
        {false, false, {}},
        {false, true, {"loginItem.register"}},
        {true, false, {"loginItem.unregister"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.registered) + " -> " + std::to_string(c.wanted));
        FakeJournal journal;
        FakeLoginItem item(journal, c.registered);
        EXPECT_TRUE(item.setEnabled(c.wanted));
        EXPECT_EQ(item.registered(), c.wanted);
        EXPECT_EQ(journal.entries(), c.calls);
    }
}

TEST(LoginItemTest, AFailureComesBackUnchanged) {
    FakeJournal journal;
    journal.fail("loginItem.register");
    FakeLoginItem item(journal);
    const auto result = item.setEnabled(true);
    ASSERT_FALSE(result);
    // The error text is the service's own, returned without change.
    EXPECT_EQ(result.error(), "the login item service failed");
    EXPECT_FALSE(item.registered());
}

} // namespace
} // namespace fw
