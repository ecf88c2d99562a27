#pragma once

namespace fw {

// Work on the main thread that keeps the person waiting (building a window, say) shows the wait cursor over
// every window of the program while it lasts; the cursor they had comes back when the guard goes. Guards
// may nest. Main thread.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace fw
