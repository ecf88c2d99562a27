#pragma once

#include <QSize>

namespace fw {

// What the window manager's frame takes around a window at most: borders and a title bar.
inline constexpr QSize windowFrameAllowance{16, 48};

} // namespace fw
