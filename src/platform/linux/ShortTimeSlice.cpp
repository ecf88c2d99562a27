#include "platform/linux/ShortTimeSlice.h"

#include <cstdint>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fw {

namespace {

// The kernel's struct sched_attr, as its manual gives it: this C library has neither the calls nor the
// struct, and the kernel's own header clashes with the library's.
struct SchedAttr {
    std::uint32_t size = sizeof(SchedAttr);
    std::uint32_t policy = 0;
    std::uint64_t flags = 0;
    std::int32_t nice = 0;
    std::uint32_t priority = 0;
    std::uint64_t runtime = 0; // a normal thread's slice, in nanoseconds
    std::uint64_t deadline = 0;
    std::uint64_t period = 0;
};
constexpr std::uint64_t resetOnFork = 0x01;

bool readAttributes(SchedAttr& attributes, int thread = 0) {
    attributes = {};
    return ::syscall(SYS_sched_getattr, thread, &attributes, sizeof attributes, 0) == 0;
}

bool writeAttributes(const SchedAttr& attributes) {
    return ::syscall(SYS_sched_setattr, 0, &attributes, 0) == 0;
}

} // namespace

bool askShortTimeSlice() {
    SchedAttr attributes;
    if (!readAttributes(attributes) || attributes.policy != SCHED_OTHER) {
        return false;
    }
    const auto slice = static_cast<std::uint64_t>(std::chrono::nanoseconds(shortTimeSlice).count());
    // The nice value read back is the thread's own, so the request asks no other priority. The threads and
    // programs this thread starts later (a pool's workers, an application a binding launches) have the
    // usual slice.
    attributes.size = sizeof attributes;
    attributes.flags = resetOnFork;
    attributes.runtime = slice;
    if (!writeAttributes(attributes)) {
        return false;
    }
    // A kernel before 6.12 takes the slice and keeps its own, and reads back none.
    return timeSliceOf(0) == std::chrono::nanoseconds(slice);
}

std::optional<std::chrono::nanoseconds> timeSliceOf(int thread) {
    SchedAttr attributes;
    if (!readAttributes(attributes, thread) || attributes.policy != SCHED_OTHER || attributes.runtime == 0) {
        return std::nullopt;
    }
    return std::chrono::nanoseconds(attributes.runtime);
}

} // namespace fw
