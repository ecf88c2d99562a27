#include "ui/OnboardingCallout.h"

#include "ui/OnboardingCoordinator.h"
#include "ui/SpotlightLayout.h"
#include "ui/Theme.h"
#include "ui/ThemedButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace fw {

namespace {

constexpr int padding = 16;
constexpr double cornerRadius = 10;
constexpr int shadowRadius = 16;
constexpr int shadowOffsetY = 6;
constexpr double shadowOpacity = 0.18;

QColor secondaryText() {
    return Theme::palette(Look::light).color(QPalette::PlaceholderText);
}

QLabel* label(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
    auto* made = new QLabel(text, parent);
    made->setFont(font);
    QPalette palette = made->palette();
    palette.setColor(QPalette::WindowText, colour);
    made->setPalette(palette);
    return made;
}

QPushButton* plainButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setFont(Theme::fontSmall());
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 2px; color: %1; }").arg(secondaryText().name()));
    return button;
}

// What a screen reader says of the step beside the focused button's own name: its place in the tour as its
// title, then its text. The focus rests only on the card's buttons, so the text shown above them would
// otherwise go unheard.
QString spokenStep(const OnboardingStep& step) {
    return QStringLiteral("Tour, step %1 of %2. %3")
        .arg(OnboardingCoordinator::index(step.id) + 1)
        .arg(OnboardingCoordinator::steps().size())
        .arg(QString::fromStdString(step.text));
}

} // namespace

OnboardingCallout::OnboardingCallout(OnboardingCoordinator& coordinator, const OnboardingStep& step,
                                     const OnboardingGateActions& gate, QWidget* parent)
    : QWidget(parent)
    , coordinator_(coordinator) {
    setObjectName(QStringLiteral("onboardingCallout"));
    // The card looks the same whatever the window's look, its controls alike whether the window is active.
    setPalette(Theme::palette(Look::light));
    setFixedWidth(static_cast<int>(SpotlightLayout::calloutWidth));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(12);
    auto* text = label(QString::fromStdString(step.text), Theme::fontBody(), Theme::ink(), this);
    text->setObjectName(QStringLiteral("onboardingText"));
    text->setWordWrap(true);
    column->addWidget(text);

    if (step.gate) {
        addGateButtons(*column, gate);
    } else {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        column->addLayout(row);
        addStepButtons(*row);
    }
    const QString spoken = spokenStep(step);
    for (auto* button : findChildren<QPushButton*>()) {
        button->setAccessibleDescription(spoken);
    }
    adjustSize();
}

void OnboardingCallout::addStepButtons(QHBoxLayout& row) {
    auto* skip = plainButton(QStringLiteral("Skip tour"), this);
    skip->setObjectName(QStringLiteral("onboardingSkip"));
    connect(skip, &QPushButton::clicked, this, [this] {
        if (coordinator_.current() && !coordinator_.current()->gate) {
            coordinator_.finish();
        }
    });
    row.addWidget(skip);
    row.addStretch(1);
    if (coordinator_.canGoBack()) {
        auto* back = new ThemedButton(QStringLiteral("Back"), false, this);
        back->setObjectName(QStringLiteral("onboardingBack"));
        connect(back, &QPushButton::clicked, this, [this] { coordinator_.back(); });
        row.addWidget(back);
    }
    auto* next = new ThemedButton(coordinator_.isLastStep() ? QStringLiteral("Done") : QStringLiteral("Next"),
                                  true, this);
    next->setObjectName(QStringLiteral("onboardingNext"));
    connect(next, &QPushButton::clicked, this, [this] {
        if (const auto current = coordinator_.current(); current && !current->gate) {
            coordinator_.advance(*current);
        }
    });
    // The window's default button: Return presses it wherever the focus is in the window.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), next);
        connect(shortcut, &QShortcut::activated, next, &QPushButton::click);
    }
    row.addWidget(next);
}

void OnboardingCallout::addGateButtons(QVBoxLayout& column, const OnboardingGateActions& gate) {
    // Two rows: in one, the card's width cannot hold the waiting note and both buttons unclipped.
    auto* waiting = new QHBoxLayout;
    waiting->setSpacing(10);
    column.addLayout(waiting);
    auto* busy = new QProgressBar(this);
    busy->setObjectName(QStringLiteral("onboardingWaiting"));
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(16, 6);
    waiting->addWidget(busy);
    waiting->addWidget(
        label(QStringLiteral("Waiting for Accessibility…"), Theme::fontCaption(), secondaryText(), this));
    waiting->addStretch(1);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    column.addLayout(row);
    row->addStretch(1);
    auto* quit = plainButton(QStringLiteral("Quit"), this);
    quit->setObjectName(QStringLiteral("onboardingQuit"));
    connect(quit, &QPushButton::clicked, this, gate.quit);
    row->addWidget(quit);
    if (!coordinator_.gateOffersRelaunch()) {
        return;
    }
    auto* relaunch = new ThemedButton(QStringLiteral("Granted it? Relaunch"), false, this);
    relaunch->setObjectName(QStringLiteral("onboardingRelaunch"));
    connect(relaunch, &QPushButton::clicked, this, gate.relaunch);
    row->addWidget(relaunch);
}

void OnboardingCallout::paintShadow(QPainter& painter, const QRectF& card) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Rings fading out to the shadow's radius, below the card.
    for (int step = shadowRadius; step > 0; step -= 2) {
        const double fade = 1.0 - static_cast<double>(step) / shadowRadius;
        painter.setBrush(QColor(0, 0, 0, static_cast<int>(255 * shadowOpacity * fade * fade / 4)));
        painter.drawRoundedRect(
            card.translated(0, shadowOffsetY).adjusted(-step / 2.0, -step / 2.0, step / 2.0, step / 2.0),
            cornerRadius + step / 2.0, cornerRadius + step / 2.0);
    }
    painter.restore();
}

void OnboardingCallout::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Theme::paintCardSurface(painter, rect(), cornerRadius);
}

} // namespace fw
