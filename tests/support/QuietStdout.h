#pragma once

#include <gtest/gtest.h>
#include <iostream>
#include <string>

namespace fw {

// Keeps what the activity log prints to standard output out of a test's output while it lives, and prints it
// after all when the test failed, since a failure's own messages go there too. One per test, as a member of
// its fixture.
class QuietStdout {
public:
    QuietStdout() { ::testing::internal::CaptureStdout(); }
    ~QuietStdout() {
        const std::string printed = ::testing::internal::GetCapturedStdout();
        if (::testing::Test::HasFailure()) {
            std::cout << printed;
        }
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;
};

} // namespace fw
