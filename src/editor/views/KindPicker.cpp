#include "editor/views/KindPicker.h"

#include "editor/views/LazyPopup.h"
#include "editor/views/Tint.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace fw {

namespace {

// Eased in and out over the first half, back again over the second: the raised cosine.
qreal fadeInAndOut(qreal progress) {
    return (1 - std::cos(2 * std::numbers::pi * progress)) / 2;
}

} // namespace

KindPicker::KindPicker(MenuPresenter& menus, Kinds kinds, int width, PickHandler onSelect, QWidget* parent)
    : QWidget(parent)
    , kinds_(std::move(kinds)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(outline, outline, outline, outline);
    popup_ = new LazyPopup(menus, width, this);
    popup_->setObjectName(QStringLiteral("kindPopup"));
    popup_->setOnPick(std::move(onSelect));
    std::vector<PopupOption> options{{.value = "", .label = "Choose…"}};
    for (const auto& [id, name] : kinds_) {
        options.push_back({.value = id, .label = name});
    }
    popup_->setOptions(std::move(options));
    row->addWidget(popup_);
    setFixedSize(width + 2 * outline, LazyPopup::height + 2 * outline);

    // One fade in and one fade out every 1.1 s, each eased at both ends.
    pulse_.setStartValue(0.0);
    pulse_.setEndValue(1.0);
    pulse_.setDuration(1100);
    // Setting the function makes the curve custom; naming the Custom type up front is refused with a warning.
    QEasingCurve inAndOut;
    inAndOut.setCustomType(&fadeInAndOut);
    pulse_.setEasingCurve(inAndOut);
    pulse_.setLoopCount(-1);
    connect(&pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        glow_ = value.toDouble();
        update();
    });
    show(std::string(), false);
}

void KindPicker::show(const std::string& selected, bool pulsing) {
    title_ = QStringLiteral("Choose…");
    for (const auto& [id, name] : kinds_) {
        if (!selected.empty() && id == selected) {
            title_ = QString::fromStdString(name);
            break;
        }
    }
    popup_->setTitle(title_);
    popup_->setSelectedValue(selected);
    if (pulsing && !glowing()) {
        pulse_.start();
    } else if (!pulsing && glowing()) {
        pulse_.stop(); // at once, without fading out
        glow_ = 0;
        update();
    }
}

void KindPicker::paintEvent(QPaintEvent*) {
    if (glow_ <= 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(popup_->geometry()).adjusted(-1.25, -1.25, 1.25, 1.25), 6, 6);
    painter.strokePath(shape, QPen(atOpacity(Theme::sky(), 0.95 * glow_), 2.5));
}

} // namespace fw
