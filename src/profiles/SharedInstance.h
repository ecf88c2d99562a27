#pragma once

#include <cstdio>
#include <cstdlib>

namespace fw {

// The process-wide instance of a service that is built with its dependencies by the composition root and
// installed here before anything asks for it. Asking earlier is a programming error and ends the process
// with a message rather than using a service that does not exist.
template <class T> class SharedInstance {
public:
    static T& get() {
        if (instance_ == nullptr) {
            std::fputs("a shared service was used before the composition root installed it\n", stderr);
            std::abort();
        }
        return *instance_;
    }
    static void set(T& instance) { instance_ = &instance; }

private:
    static inline T* instance_ = nullptr;
};

} // namespace fw
