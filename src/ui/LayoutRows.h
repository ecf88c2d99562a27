#pragma once

class QLayout;

namespace fw {

// Empties the layout. A clicked button may be among its widgets, so they leave the window now and are
// deleted once the click's signal has returned. Main thread.
void removeRowsLater(QLayout& layout);

} // namespace fw
