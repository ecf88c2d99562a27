#include "editor/views/FieldLabel.h"

#include "editor/views/Tint.h"
#include "ui/InfoDot.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace fw {

FieldLabel::FieldLabel(const QString& text, const std::optional<QString>& help, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addStretch(1);
    auto* caption = new QLabel(text, this);
    caption->setObjectName(QStringLiteral("fieldLabelText"));
    caption->setTextFormat(Qt::PlainText);
    caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTextColour(*caption, atOpacity(Theme::ink(), 0.85));
    row->addWidget(caption, 0, Qt::AlignVCenter);
    if (help) {
        auto* dot = new InfoDot(*help, this);
        dot->setObjectName(QStringLiteral("fieldLabelInfo"));
        row->addWidget(dot, 0, Qt::AlignVCenter);
    }
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

} // namespace fw
