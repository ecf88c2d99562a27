/*
 * Builds a rounded card widget: a header row of an optional step badge, an upper-cased title and a
 * subtitle, over a content widget the card reparents to itself. The helpers in the anonymous
 * namespace make the header's faint labels and the painted badge. The card's paintEvent draws only
 * the themed surface, and the layout places the children on top of it.
 */
#include "editor/views/Card.h"

#include "editor/views/Tint.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace fw {

namespace {

// Side in pixels of the badge's square, which is also the diameter of the circle painted in it.
constexpr int badgeSide = 18;

// Plain text, so any markup characters in a title or subtitle show as typed, in the theme's ink at
// the given opacity.
QLabel* dimmedLabel(const QString& text, const QFont& font, double opacity, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setTextColour(*label, atOpacity(Theme::ink(), opacity));
    return label;
}

// The step number, white on an accent circle.
class StepBadge final : public QWidget {
public:
    StepBadge(int step, QWidget* parent)
        : QWidget(parent)
        , text_(QString::number(step)) {
        setObjectName(QStringLiteral("cardBadge"));
        // A fixed square keeps drawEllipse over rect() a circle rather than an oval.
        setFixedSize(badgeSide, badgeSide);
        // The number is painted rather than held in a child label, so only the accessible name
        // exposes it as text.
        setAccessibleName(text_);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::sky());
        painter.drawEllipse(rect());
        painter.setPen(Qt::white);
        painter.setFont(Theme::fontBadge());
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    QString text_;
};

} // namespace

Card::Card(std::optional<int> step, const QString& title, const QString& subtitle, QWidget* content,
           QWidget* parent)
    : QWidget(parent)
    , content_(content) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(margin, margin, margin, margin);
    stack->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    // Without a step, the header starts with the title.
    if (step) {
        header->addWidget(new StepBadge(*step, this), 0, Qt::AlignVCenter);
    }
    QFont spaced = Theme::fontCaptionBold();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    auto* titleLabel = dimmedLabel(title.toUpper(), spaced, 0.55, this);
    titleLabel->setObjectName(QStringLiteral("cardTitle"));
    header->addWidget(titleLabel, 0, Qt::AlignVCenter);
    auto* subtitleLabel = dimmedLabel(subtitle, Theme::fontSmall(), 0.5, this);
    subtitleLabel->setObjectName(QStringLiteral("cardSubtitle"));
    header->addWidget(subtitleLabel, 0, Qt::AlignVCenter);
    // The stretch after the subtitle keeps the three header items packed at the left.
    header->addStretch(1);
    stack->addLayout(header);

    // Parenting the content to the card means it is deleted with the card.
    content_->setParent(this);
    // AlignLeft keeps the content at its own width; fillCard in DetailCards clears this alignment
    // for contents that should span the card.
    stack->addWidget(content_, 0, Qt::AlignLeft);
}

void Card::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Theme::paintCardSurface(painter, rect(), cornerRadius);
}

} // namespace fw
