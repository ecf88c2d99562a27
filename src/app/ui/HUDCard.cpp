#include "app/ui/HUDCard.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace fw {

namespace {

constexpr double textWidth = HUDContentView::proposedWidth - 2 * HUDContentView::horizontalPadding;

QColor qColor(const HUDColor& color, double opacity = 1) {
    return QColor::fromRgbF(static_cast<float>(color.r), static_cast<float>(color.g),
                            static_cast<float>(color.b), static_cast<float>(color.a * opacity));
}

// Line breaks inside a text start a new line; the layout only knows the Unicode line separator.
QString lines(const std::string& text) {
    QString result = QString::fromStdString(text);
    result.replace(QStringLiteral("\r\n"), QChar(QChar::LineSeparator));
    result.replace(QChar(u'\n'), QChar(QChar::LineSeparator));
    result.replace(QChar(u'\r'), QChar(QChar::LineSeparator));
    return result;
}

// One text laid out in lines no wider than the text area, each centred on it.
class WrappedText {
public:
    WrappedText(const std::string& text, double size, QFont::Weight weight) {
        QFont font;
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
        font.setWeight(weight);
        layout_ = std::make_unique<QTextLayout>(lines(text), font);
        QTextOption option(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout_->setTextOption(option);
        layout_->beginLayout();
        for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
            line.setLineWidth(textWidth);
            line.setPosition({0, height_});
            height_ += line.height();
            width_ = std::max(width_, line.naturalTextWidth());
        }
        layout_->endLayout();
    }

    double width() const { return width_; }
    double height() const { return height_; }

    // centreX: the horizontal centre of the card; top: where the first line begins.
    void draw(QPainter& painter, double centreX, double top, const QColor& color) const {
        painter.setPen(color);
        layout_->draw(&painter, {centreX - textWidth / 2, top});
    }

private:
    std::unique_ptr<QTextLayout> layout_;
    double width_ = 0;
    double height_ = 0;
};

// The lines of a card: an empty text has none, and no spacing is kept for it.
struct CardLayout {
    explicit CardLayout(const HUDContentView& content) {
        if (!content.title.empty()) {
            title.emplace(content.title, content.titleSize, QFont::DemiBold);
        }
        if (!content.subtitle.empty()) {
            subtitle.emplace(content.subtitle, content.subtitleSize, QFont::Normal);
        }
    }

    // Where the subtitle begins, below the padding.
    double subtitleTop() const { return title ? title->height() + HUDContentView::spacing : 0; }

    QSizeF size() const {
        const double width = std::max(title ? title->width() : 0, subtitle ? subtitle->width() : 0);
        const double height = subtitle ? subtitleTop() + subtitle->height() : title ? title->height() : 0;
        return {std::ceil(width + 2 * HUDContentView::horizontalPadding),
                std::ceil(height + 2 * HUDContentView::verticalPadding)};
    }

    std::optional<WrappedText> title;
    std::optional<WrappedText> subtitle;
};

} // namespace

HUDCard::HUDCard(HUDContentView content, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , content_(std::move(content)) {
    // Around the rounded card, what lies behind shows through.
    setAttribute(Qt::WA_TranslucentBackground);
    resize(fittedSize(content_).toSize() + QSize(2 * shadowMargin, 2 * shadowMargin));
}

QSizeF HUDCard::fittedSize(const HUDContentView& content) {
    return CardLayout(content).size();
}

void HUDCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF card = QRectF(rect()).adjusted(shadowMargin, shadowMargin, -shadowMargin, -shadowMargin);
    paintShadow(painter, card);
    painter.setBrush(qColor(content_.background));
    painter.drawRoundedRect(card, content_.cornerRadius, content_.cornerRadius);

    const CardLayout layout(content_);
    const double centreX = card.center().x();
    const double top = card.top() + HUDContentView::verticalPadding;
    if (layout.title) {
        layout.title->draw(painter, centreX, top, qColor(content_.textColor));
    }
    if (layout.subtitle) {
        layout.subtitle->draw(painter, centreX, top + layout.subtitleTop(),
                              qColor(content_.textColor, content_.subtitleOpacity));
    }
}

// Rings of faint black, each a little larger than the last, darken towards the card's edge. The shadow
// stays outside the card: a translucent card shows what lies behind it, not its own shadow.
void HUDCard::paintShadow(QPainter& painter, const QRectF& card) const {
    constexpr double drop = 3; // the light comes from above
    constexpr int ringAlpha = 4;
    QPainterPath outside;
    outside.addRect(QRectF(rect()));
    QPainterPath cardShape;
    cardShape.addRoundedRect(card, content_.cornerRadius, content_.cornerRadius);
    painter.save();
    painter.setClipPath(outside.subtracted(cardShape));
    painter.setBrush(QColor(0, 0, 0, ringAlpha));
    for (int grow = shadowMargin - 1; grow >= 0; --grow) {
        const double radius = content_.cornerRadius + grow;
        painter.drawRoundedRect(card.translated(0, drop).adjusted(-grow, -grow, grow, grow), radius, radius);
    }
    painter.restore();
}

} // namespace fw
