#pragma once

#include "base/ThreadTimerLoop.h"
#include "platform/linux/wayland/kwin/KWinWindows.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <vector>

namespace fw {

// KWin hands the release of a key to the window in front unless its seat's last record of that key, from any
// keyboard, is a release already; a press KWin takes as a shortcut leaves that record as it was. So the first
// release of a key that a shortcut took before the key was ever typed in KWin's run would reach the window in
// front alone. This writes that record ahead of the person: once per KWin run, each key taken is released
// through KWin's fake input at a moment when KWin hands its keys to no Wayland client (no window is active,
// or an Xwayland one is, whose X server drops the release of a key it did not see pressed). A key taken while
// a Wayland client's window is in front waits for such a moment; typed before it comes, its first release
// still reaches that window, once. The moment is read before the post, so a window activated in between
// gets that one release. A post that could not go out (KWin's fake input is still opening) is tried again a
// little later. Any thread; the posts go out on a thread of their own.
class KWinFirstReleases {
public:
    // Posts a lone release of each of these kernel keys; false when nothing went out.
    using Post = std::function<bool(const std::vector<std::uint16_t>& keys)>;

    // Follows where windows says KWin hands its keys until this goes.
    explicit KWinFirstReleases(KWinWindows& windows);
    ~KWinFirstReleases();
    KWinFirstReleases(const KWinFirstReleases&) = delete;
    KWinFirstReleases& operator=(const KWinFirstReleases&) = delete;

    // Where the releases go out; none go out before it is set.
    void setPost(Post post);
    // KWin takes these keys' presses as shortcuts now (the program's, or KWin's own from posted keys).
    void taken(const std::vector<std::uint16_t>& keys);
    // A KWin that started again keeps no record: every key taken so far waits again.
    void kwinStarted();

    static constexpr double retrySeconds = 0.5;

private:
    void keysMoved(bool toWayland);
    // Holding lock_: has the loop settle soon.
    void settleSoon();
    // On the loop: posts the waiting keys' releases while KWin's keys go to no Wayland client.
    void settle();

    KWinWindows& windows_;
    std::mutex lock_; // guards the six below
    Post post_;
    std::set<std::uint16_t> waiting_, recorded_;
    bool toWayland_ = true;
    bool retrying_ = false;                 // a retry is scheduled
    std::uint64_t run_ = 0;                 // counts KWin's starts, so that a post across one records nothing
    ThreadTimerLoop loop_{"kwin-releases"}; // last: stops first
};

} // namespace fw
