#pragma once

#include <tl/expected.hpp>

namespace fw {

// Why a window was not read or changed: it no longer exists, or the desktop did not do it.
enum class WindowFault { gone, refused };
template <class T> using WindowResult = tl::expected<T, WindowFault>;

} // namespace fw
