#pragma once

class QWidget;

namespace fw {

// Lays out `top` and everything inside it now, innermost first. Qt hands a size change up one layout per
// pass of the event loop and paints after each pass, so a change deep inside would otherwise show each
// layout it passes through in turn, painted again each time. Main thread.
void settleLayouts(QWidget& top);

} // namespace fw
