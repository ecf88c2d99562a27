#include "editor/views/EditorWarmUp.h"

#include "editor/views/Symbols.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <memory>

namespace fw {

namespace {

// The characters of binding names, key names and the editor's labels; the last ones come from fallback
// fonts, which a font looks for once, the first time it misses a character.
const QString& sampleText() {
    static const QString text =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 "
                       ".,:;!?'\"()[]{}<>+-*/=_%&@#|~ “”‘’…—–→←↑↓·•⧉⏯");
    return text;
}

// Draws the sample in the font on the kind of surface a window paints on: the font's engine is loaded and
// its glyphs land in that engine's cache. Text starts anywhere between two pixels, and a glyph is cached for
// each quarter of a pixel it starts at, so the sample is drawn at each quarter.
void drawSample(const QFont& font) {
    const QFontMetrics metrics(font);
    QImage surface(metrics.horizontalAdvance(sampleText()) + 2, metrics.height() + 2, QImage::Format_RGB32);
    surface.fill(Qt::white);
    QPainter painter(&surface);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (const double quarter : {0.0, 0.25, 0.5, 0.75}) {
        painter.drawText(QPointF(quarter, metrics.ascent()), sampleText());
    }
}

const QFont& (*const editorFonts[])() = {
    &Theme::fontCaption,   &Theme::fontCaptionBold,  &Theme::fontSmall, &Theme::fontSmallSemibold,
    &Theme::fontBody,      &Theme::fontBodySemibold, &Theme::fontTitle, &Theme::fontMono,
    &Theme::fontMonoSmall, &Theme::fontMonoCaption,  &Theme::fontBadge, &Theme::fontChevron,
    &Theme::fontIconLarge,
};

// Runs the next step, then queues the one after it: the events that came meanwhile go first.
void runFrom(const QPointer<QObject>& context, std::shared_ptr<const std::vector<EditorWarmUp::Step>> steps,
             std::size_t next) {
    if (next >= steps->size()) {
        return;
    }
    (*steps)[next]();
    if (context) { // a step may have ended its owner
        QTimer::singleShot(0, context, [context, steps, next] { runFrom(context, steps, next + 1); });
    }
}

} // namespace

std::vector<EditorWarmUp::Step> EditorWarmUp::steps() {
    std::vector<Step> steps;
    steps.emplace_back([] { QApplication::style(); });
    // The first font makes the font database read the system's fonts: the longest step.
    steps.emplace_back([] { drawSample(QApplication::font()); });
    for (const auto font : editorFonts) {
        steps.emplace_back([font] { drawSample(font()); });
    }
    // Loads Qt's SVG image plugin, which draws every symbol of the editor and stays loaded.
    steps.emplace_back([] { Symbols::pixmap(Symbol::plus, 16, Theme::ink2()); });
    return steps;
}

void EditorWarmUp::run() {
    for (const auto& step : steps()) {
        step();
    }
}

void EditorWarmUp::schedule(QObject& context, std::chrono::milliseconds delay, std::vector<Step> first) {
    for (Step& step : steps()) {
        first.push_back(std::move(step));
    }
    auto all = std::make_shared<const std::vector<Step>>(std::move(first));
    QTimer::singleShot(delay, &context,
                       [context = QPointer<QObject>(&context), all] { runFrom(context, all, 0); });
}

} // namespace fw
