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
    // How the text gives way in a crowded band. By default it never does.
    enum class Squeeze {
        never,
        // Elided, down to its first few characters.
        elide,
        // Left out whole, as the band asks (setCompact): a symbol with a hover tip still says what it does.
        drop,
    };
    void setSqueeze(Squeeze squeeze);
    void setCompact(bool compact);
    bool compact() const { return compact_; }
    // The width it asks for with its whole text, compact or not.
    int expandedWidth() const { return sizeFor(text()).width(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool round() const { return shownText().isEmpty() && !trailing_; }
    QString shownText() const { return compact_ ? QString() : text(); }
    int symbolSide() const;
    // The size that shows shown with the symbols.
    QSize sizeFor(const QString& shown) const;

    std::optional<Symbol> leading_;
    std::optional<Symbol> trailing_;
    Look look_;
    Squeeze squeeze_ = Squeeze::never;
    bool compact_ = false;
};

} // namespace fw
