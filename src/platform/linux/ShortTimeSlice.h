#pragma once

#include <chrono>
#include <optional>

namespace fw {

// How long a thread that answers a key may run before the scheduler may put another in its place. Short,
// so that when every CPU is busy it runs soon after it wakes, yet far longer than the work it does per key.
inline constexpr std::chrono::microseconds shortTimeSlice{500};

// Asks the kernel to give the calling thread shortTimeSlice. With a shorter slice the scheduler (EEVDF,
// Linux 6.12 and later) sets the thread an earlier deadline when it wakes, and lets it take the CPU from a
// busy thread with a longer one: a thread that waits on input answers sooner under load. Its priority stays
// the normal one, and it needs no privilege; the threads and programs it starts afterwards keep the usual
// slice. False where the kernel keeps its own slice (an older kernel takes the request and ignores it) and
// for a thread under another policy than the normal one, which is left alone.
bool askShortTimeSlice();

// The slice the kernel gives a thread of this process (0: the calling thread), as it reads it back; none
// where it reads none back (a kernel before 6.12) or the thread is under another policy than the normal one.
std::optional<std::chrono::nanoseconds> timeSliceOf(int thread);

} // namespace fw
