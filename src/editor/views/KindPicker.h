#pragma once

#include "editor/views/MenuPresenter.h"

#include <QVariantAnimation>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

namespace fw {

class LazyPopup;

// The kind chooser at the top of a trigger or action card: "Choose…" and then every kind by name. Picking
// only reports the id (empty for "Choose…"); the owner applies it. While the editor wants the user's eye
// on it, a sky-blue outline fades in and out around it. Main thread.
class KindPicker final : public QWidget {
public:
    using Kinds = std::vector<std::pair<std::string, std::string>>; // id, name

    KindPicker(MenuPresenter& menus, Kinds kinds, int width, PickHandler onSelect, QWidget* parent = nullptr);

    void show(const std::string& selected, bool pulsing);
    LazyPopup& popup() const { return *popup_; }
    const QString& title() const { return title_; }
    bool glowing() const { return pulse_.state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int outline = 3;

    Kinds kinds_;
    QString title_;
    LazyPopup* popup_;
    QVariantAnimation pulse_;
    double glow_ = 0;
};

} // namespace fw
