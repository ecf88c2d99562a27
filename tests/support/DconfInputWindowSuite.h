#pragma once

#include "support/InputWindowSuite.h"
#include "support/PrivateDconf.h"

#include <gtest/gtest.h>
#include <memory>

namespace fw {

// An input window suite whose desktop keeps its settings in a dconf of the suite's own (see PrivateDconf),
// skipped where dconf's tools are missing. A suite's own SetUpWithServer calls this one's first, and stops
// where it skipped or failed.
template <typename Suite> class DconfInputWindowSuite : public InputWindowSuite<Suite> {
protected:
    static void SetUpTestSuite() {
        if (PrivateDconf::missingTools().empty()) {
            dconf = std::make_unique<PrivateDconf>();
        }
        InputWindowSuite<Suite>::SetUpTestSuite();
    }
    static void TearDownTestSuite() {
        InputWindowSuite<Suite>::TearDownTestSuite();
        dconf.reset();
    }

    void SetUpWithServer() override {
        if (!dconf) {
            GTEST_SKIP() << PrivateDconf::missingTools();
        }
        ASSERT_EQ(dconf->failure(), "");
        InputWindowSuite<Suite>::SetUpWithServer();
    }

    // Whether the suite's own preparations go on after this one's.
    bool prepared() const { return !::testing::Test::IsSkipped() && !::testing::Test::HasFatalFailure(); }

    static inline std::unique_ptr<PrivateDconf> dconf;
};

} // namespace fw
