#pragma once

class QWidget;

namespace fw {

// One of the program's windows that the desktop keeps over another of its windows whatever is raised: a
// tiling window manager (i3) keeps each window it floats (the settings window, whose size is fixed) above
// every window it tiles (the editor). Main thread.
namespace CoveringWindow {

// Once front, just brought forward, is the active window (when the desktop has stacked it), hides other
// where other still shows over it, so that front shows whole; other comes back whenever it is shown again.
// Where the two do not overlap, or front lies above, other stays. A later call for front replaces this one.
void stepAside(QWidget& front, QWidget& other);

// Whether other shows over front where the two overlap, as the desktop stacks them now.
bool covers(const QWidget& other, const QWidget& front);

} // namespace CoveringWindow

} // namespace fw
