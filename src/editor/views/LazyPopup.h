#pragma once

#include "editor/views/MenuPresenter.h"

#include <QAbstractButton>

namespace fw {

// A compact chooser face: the title and an accent badge with up and down chevrons on a white rounded
// field. It holds only the entries its owner last gave it; the menu is built from them at the click. Main
// thread.
class LazyPopup final : public QAbstractButton {
public:
    static constexpr int height = 22;

    LazyPopup(MenuPresenter& presenter, int width, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setOptions(std::vector<PopupOption> options) { options_ = std::move(options); }
    void setSelectedValue(std::optional<std::string> value) { selected_ = std::move(value); }
    void setOnPick(PickHandler onPick) { onPick_ = std::move(onPick); }

    QSize sizeHint() const override { return size(); }
    // Where the badge sits, for those who check the face.
    QRect badgeRect() const;
    QRect titleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MenuPresenter& presenter_;
    std::vector<PopupOption> options_;
    std::optional<std::string> selected_;
    PickHandler onPick_;
};

} // namespace fw
