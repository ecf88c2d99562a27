#include "editor/views/EditorWarmUp.h"

#include "editor/views/Symbols.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QFontDatabase>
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
// each quarter of a pixel it starts at, so the sample is drawn at each quarter, one step each.
void drawSample(const QFont& font, double quarter) {
    const QFontMetrics metrics(font);
    QImage surface(metrics.horizontalAdvance(sampleText()) + 2, metrics.height() + 2, QImage::Format_RGB32);
    surface.fill(Qt::white);
    QPainter painter(&surface);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(quarter, metrics.ascent()), sampleText());
}

const QFont& (*const editorFonts[])() = {
    &Theme::fontCaption,   &Theme::fontCaptionBold,  &Theme::fontSmall, &Theme::fontSmallSemibold,
    &Theme::fontBody,      &Theme::fontBodySemibold, &Theme::fontTitle, &Theme::fontMono,
    &Theme::fontMonoSmall, &Theme::fontMonoCaption,  &Theme::fontBadge, &Theme::fontChevron,
    &Theme::fontIconLarge,
};

// Reads the system's fonts into Qt's font database, which every thread shares.
void readFontDatabase() {
    QFontDatabase::families();
}

// Draws each of the editor's fonts: its engine, glyphs and fallback fonts are cached for the thread that
// draws, so this runs on the main thread, in steps of a few milliseconds.
std::vector<EditorWarmUp::Step> fontSteps() {
    std::vector<std::function<QFont()>> fonts{[] { return QApplication::font(); }};
    for (const auto font : editorFonts) {
        fonts.emplace_back([font] { return font(); });
    }
    std::vector<EditorWarmUp::Step> steps;
    for (const auto& font : fonts) {
        for (const double quarter : {0.0, 0.25, 0.5, 0.75}) {
            steps.emplace_back([font, quarter] { drawSample(font(), quarter); });
        }
    }
    // Loads Qt's SVG image plugin, which draws every symbol of the editor and stays loaded.
    steps.emplace_back([] { Symbols::pixmap(Symbol::plus, 16, Theme::ink2()); });
    return steps;
}

} // namespace

EditorWarmUp::Plan EditorWarmUp::plan(std::vector<Step> first) {
    first.emplace_back([] { QApplication::style(); });
    return {.first = std::move(first), .offThread = readFontDatabase, .then = fontSteps()};
}

void EditorWarmUp::run() {
    const Plan all = plan({});
    for (const auto& step : all.first) {
        step();
    }
    all.offThread();
    for (const auto& step : all.then) {
        step();
    }
}

EditorWarmUp::~EditorWarmUp() = default;

void EditorWarmUp::schedule(std::chrono::milliseconds delay, Plan plan) {
    auto shared = std::make_shared<const Plan>(std::move(plan));
    QTimer::singleShot(delay, &turns_, [this, shared] { runFrom(shared, &Plan::first, 0); });
}

// Runs the step, then queues the next one: the events that came meanwhile go first. A step may end this
// warm-up's owner, and with it the warm-up.
void EditorWarmUp::runFrom(const Shared& plan, Steps steps, std::size_t next) {
    const std::vector<Step>& list = (*plan).*steps;
    if (next == list.size()) {
        if (steps == &Plan::first) {
            startOffThread(plan);
        }
        return;
    }
    const QPointer<QObject> alive(&turns_);
    list[next]();
    if (alive) {
        QTimer::singleShot(0, &turns_, [this, plan, steps, next] { runFrom(plan, steps, next + 1); });
    }
}

void EditorWarmUp::startOffThread(const Shared& plan) {
    // On its own thread; the turns' object outlives it, as the destructor waits for it.
    offThread_ = std::jthread([this, plan] {
        plan->offThread();
        QMetaObject::invokeMethod(
            &turns_, [this, plan] { runFrom(plan, &Plan::then, 0); }, Qt::QueuedConnection);
    });
}

} // namespace fw
