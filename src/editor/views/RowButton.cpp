/*
 * Builds one push button for a card's row, with its object name, the hover highlight and the hover
 * tip attached, owned by `parent`.
 */
#include "editor/views/RowButton.h"

#include "ui/HoverHighlight.h"
#include "ui/HoverTip.h"

#include <QPushButton>

namespace fw {

QPushButton* makeRowButton(const QString& text, const QString& tip, const char* objectName, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(objectName));
    HoverHighlight::forButton(*button, false);
    HoverTip::attach(*button, tip);
    return button;
}

} // namespace fw
