#pragma once

#include "platform/RunningApplication.h"
#include "platform/linux/wayland/CompositorWindows.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// The running applications of a compositor's windows: each process with a window once (or what stands for
// one: windowOwner), in stacking order of its first window, named and identified by the compositor's
// application id.
std::vector<RunningApplication> applicationsOf(const std::vector<CompositorWindow>& windows);

// The running applications as the compositor's window channel last told, kept from one change of its
// windows to the next, so that a caller asking for every row of a long list asks the compositor at most
// once per change. A channel that does not tell of changes is asked each time. Any thread.
class CompositorApplications {
public:
    explicit CompositorApplications(CompositorWindows& channel);
    ~CompositorApplications();
    CompositorApplications(const CompositorApplications&) = delete;
    CompositorApplications& operator=(const CompositorApplications&) = delete;

    std::vector<RunningApplication> all() const;
    // The first one with that bundle id.
    std::optional<RunningApplication> withBundleId(const std::string& bundleId) const;

private:
    // On the channel's thread.
    void windowsChanged();

    CompositorWindows& channel_;
    mutable std::mutex lock_; // guards kept_ and changes_
    mutable std::optional<std::vector<RunningApplication>> kept_;
    std::uint64_t changes_ = 0;
    // Whether the channel tells of changes. Last: the channel may tell of one as soon as it is asked, before
    // the constructor is done.
    bool told_;
};

} // namespace fw
