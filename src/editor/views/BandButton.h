#pragma once

#include "editor/views/Symbols.h"

#include <QAbstractButton>
#include <optional>

namespace fw {

// A button of the editor's dark header: a capsule (or, holding a symbol alone, a circle) with a symbol,
// a text and a trailing symbol, each optional, with the chip hover of dark bands. The whole shape takes
// clicks. Main thread.
class BandButton final : public QAbstractButton {
public:
    struct Look {
        QColor fill;
        QColor stroke = Qt::transparent; // a one-pixel outline
        QColor content;                  // the text and symbols
        QFont font;                      // the text's
        QFont symbolFont;                // the symbols are as tall as this font's pixel size
        int paddingX = 11;
    };

    BandButton(std::optional<Symbol> leading, const QString& text, std::optional<Symbol> trailing,
               QWidget* parent = nullptr);

    void setLook(const Look& look);
    void setLeading(std::optional<Symbol> symbol);
    void setLabel(const QString& text);
    const Look& look() const { return look_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool round() const { return text().isEmpty() && !trailing_; }
    int symbolSide() const;

    std::optional<Symbol> leading_;
    std::optional<Symbol> trailing_;
    Look look_;
};

} // namespace fw
