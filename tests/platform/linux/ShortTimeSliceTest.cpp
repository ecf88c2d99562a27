/*
 * Tests askShortTimeSlice on threads of their own. Under SCHED_OTHER it sets the thread's slice to
 * shortTimeSlice, keeps its nice value and adds SCHED_RESET_ON_FORK, so that a thread started
 * later has the usual slice. Under SCHED_BATCH it returns false and changes nothing. The slice is
 * read from the se.slice line of /proc/thread-self/sched, and the first test is skipped on kernels
 * before 6.12 or without that line.
 */
#include "platform/linux/ShortTimeSlice.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <thread>
#include <unistd.h>

namespace fw {
namespace {

// The calling thread's slice in nanoseconds, as the scheduler's own report shows it; none where the kernel
// does not report it.
std::optional<long long> ownSlice() {
    std::ifstream report("/proc/thread-self/sched");
    std::string line;
    while (std::getline(report, line)) {
        long long slice = 0;
        // A space in the format matches any run of whitespace, so the padded column of the report
        // still matches.
        if (std::sscanf(line.c_str(), "se.slice : %lld", &slice) == 1) {
            return slice;
        }
    }
    return std::nullopt;
}

int ownNice() {
    // On Linux the nice value is per thread, and PRIO_PROCESS with a thread id reads that thread's
    // value.
    return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

// Linux takes a normal thread's own slice from 6.12 on.
bool kernelTakesSlices() {
    utsname name{};
    int major = 0, minor = 0;
    // "6.12.3-arch1" reads as 6 and 12 and passes; "6.11.0" fails; "7.0" passes.
    return uname(&name) == 0 && std::sscanf(name.release, "%d.%d", &major, &minor) == 2 &&
           (major > 6 || (major == 6 && minor >= 12));
}

template <class Work> void onFreshThread(Work work) {
    // Policy and nice changes stay on this thread and never reach the test runner's thread.
    std::thread(work).join();
}

TEST(ShortTimeSliceTest, AThreadGetsTheShortSliceAtItsOwnNiceValueAndWhatItStartsLaterDoesNot) {
    if (!kernelTakesSlices() || !ownSlice()) {
        GTEST_SKIP() << "the kernel takes no slice of a thread's own or does not report it";
    }
    onFreshThread([] {
        // A nonzero nice value, so that a call which reset it to 0 would show.
        ASSERT_EQ(setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 7), 0);
        const auto usual = ownSlice();
        // Unless the usual slice differs from the short one, the later equality would prove
        // nothing.
        EXPECT_NE(usual, std::chrono::nanoseconds(shortTimeSlice).count());

        EXPECT_TRUE(askShortTimeSlice());
        EXPECT_EQ(ownSlice(), std::chrono::nanoseconds(shortTimeSlice).count());
        EXPECT_EQ(ownNice(), 7);
        EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER | SCHED_RESET_ON_FORK);

        onFreshThread([usual] { EXPECT_EQ(ownSlice(), usual); });
    });
}

TEST(ShortTimeSliceTest, AThreadUnderAnotherPolicyIsLeftAlone) {
    onFreshThread([] {
        const sched_param none{};
        // SCHED_BATCH takes priority 0 only, hence the zeroed parameter.
        ASSERT_EQ(sched_setscheduler(0, SCHED_BATCH, &none), 0);
        const auto before = ownSlice();

        EXPECT_FALSE(askShortTimeSlice());
        EXPECT_EQ(sched_getscheduler(0), SCHED_BATCH);
        EXPECT_EQ(ownSlice(), before);
    });
}

} // namespace
} // namespace fw
