#pragma once

#include <QDialog>

namespace fw {

// Stands in for a sheet this version cannot show yet: it says so and offers only Cancel. Window-modal
// over the editor, deleted once closed. Main thread.
class PendingSheet final : public QDialog {
public:
    PendingSheet(const QString& name, QWidget& window);
};

} // namespace fw
