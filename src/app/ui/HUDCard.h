#pragma once

#include "actions/HUDContentView.h"

#include <QSizeF>
#include <QWidget>

class QPainter;

namespace fw {

// The on-screen message's card: the title over the subtitle, centred, on a rounded rectangle filled with the
// background colour, with a soft shadow in a margin around it. Texts are plain text, never markup; they wrap
// at word boundaries, and inside a word only when the word alone is wider than the card may be. Measuring
// and drawing share one layout, so the card is exactly as large as what it draws.
class HUDCard final : public QWidget {
public:
    // Room for the shadow on every side of the card.
    static constexpr int shadowMargin = 16;

    // The widget is the card's size plus the shadow margin.
    explicit HUDCard(HUDContentView content, QWidget* parent = nullptr,
                     Qt::WindowFlags flags = Qt::WindowFlags());

    // As wide as the longest line, at most HUDContentView::proposedWidth; whole pixels.
    static QSizeF fittedSize(const HUDContentView& content);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintShadow(QPainter& painter, const QRectF& card) const;

    HUDContentView content_;
};

} // namespace fw
