#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace fw {

// A plain push button of a card's own rows: the desktop's button with the light hover highlight and a
// hover tip saying what it opens. Main thread.
QPushButton* makeRowButton(const QString& text, const QString& tip, const char* objectName, QWidget* parent);

} // namespace fw
