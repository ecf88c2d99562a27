#include "editor/views/Symbols.h"

#include "editor/views/SymbolText.h"
#include "support/PictureChecks.h"
#include "ui/Theme.h"

#include <QDir>
#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace fw {
namespace {

constexpr Symbol allSymbols[] = {
    Symbol::chevronUpDown, Symbol::layers,      Symbol::sliders,      Symbol::eye,
    Symbol::questionMark,  Symbol::envelope,    Symbol::wrench,       Symbol::wrenchFilled,
    Symbol::chevronUp,     Symbol::chevronDown, Symbol::pencil,       Symbol::duplicate,
    Symbol::share,         Symbol::trash,       Symbol::recordCircle, Symbol::xmarkCircle,
    Symbol::textAlignLeft, Symbol::checkmark,   Symbol::plus,         Symbol::minus,
    Symbol::trayArrowDown, Symbol::twoSquares,  Symbol::playPause,
};

TEST(Symbols, EachGlyphDrawsInTheOneColourItIsGivenOnATransparentSquare) {
    for (const Symbol symbol : allSymbols) {
        SCOPED_TRACE(static_cast<int>(symbol));
        for (const QColor& colour : {Theme::sky(), QColor(Qt::white)}) {
            const QImage image = Symbols::pixmap(symbol, 32, colour).toImage();
            ASSERT_EQ(image.size(), QSize(32, 32));
            // Drawn, and only ever in the given colour (the faint edges lose precision to premultiplying).
            const int solid =
                countPixels(image, image.rect(), [](const QColor& c) { return c.alpha() == 255; });
            EXPECT_GT(solid, 40);
            EXPECT_LT(solid, 32 * 32 * 3 / 4) << "a glyph, not a filled square";
            const int foreign = countPixels(image, image.rect(), [&](const QColor& c) {
                return c.alpha() >= 128 && !near(QColor(c.red(), c.green(), c.blue()), colour, 3);
            });
            EXPECT_EQ(foreign, 0);
        }
    }
}

// Glyphs drawn once are kept: asked for again, a glyph still comes in the colour, opacity, size and ratio
// of that call, not of an earlier one.
TEST(Symbols, AGlyphAskedForAgainComesAsThatCallAsks) {
    const QPixmap plain = Symbols::pixmap(Symbol::eye, 32, Qt::black);
    const QPixmap sharp = Symbols::pixmap(Symbol::eye, 16, Qt::black, 2.0);
    EXPECT_EQ(plain.devicePixelRatio(), 1.0);
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
    EXPECT_EQ(Symbols::pixmap(Symbol::eye, 32, Qt::black).devicePixelRatio(), 1.0);
    struct Case {
        QColor colour;
        int side;
    };
    const Case cases[] = {{Qt::black, 32}, {Qt::white, 32}, {QColor(0, 0, 0, 100), 32}, {Qt::black, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour.name(QColor::HexArgb).toStdString() + " " + std::to_string(c.side));
        const QImage image = Symbols::pixmap(Symbol::eye, c.side, c.colour).toImage();
        EXPECT_EQ(image.size(), QSize(c.side, c.side));
        int strongest = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                strongest = std::max(strongest, pixel.alpha());
                if (pixel.alpha() >= 100) {
                    EXPECT_TRUE(near(QColor(pixel.red(), pixel.green(), pixel.blue()), c.colour.rgb(), 3));
                }
            }
        }
        EXPECT_NEAR(strongest, c.colour.alpha(), 2);
    }
}

TEST(Symbols, TheFilledWrenchCoversMoreThanTheOutlinedOne) {
    const auto coverage = [](Symbol symbol) {
        const QImage image = Symbols::pixmap(symbol, 32, Qt::black).toImage();
        return countPixels(image, image.rect(), [](const QColor& c) { return c.alpha() > 128; });
    };
    EXPECT_GT(coverage(Symbol::wrenchFilled), coverage(Symbol::wrench) + 40);
}

TEST(Symbols, PaintingCentresTheGlyphInTheAreaAndIsSharpAtHigherRatios) {
    QImage sheet(40, 20, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    {
        QPainter painter(&sheet);
        Symbols::paint(painter, Symbol::envelope, QRectF(0, 0, 40, 20), Theme::ink());
    }
    // A 20-pixel square in the middle: nothing drawn in the outer tenths.
    EXPECT_EQ(countPixels(sheet, QRect(0, 0, 9, 20), [](const QColor& c) { return c.alpha() > 0; }), 0);
    EXPECT_EQ(countPixels(sheet, QRect(31, 0, 9, 20), [](const QColor& c) { return c.alpha() > 0; }), 0);
    EXPECT_GT(countPixels(sheet, QRect(10, 0, 20, 20), [](const QColor& c) { return c.alpha() > 0; }), 40);

    const QPixmap sharp = Symbols::pixmap(Symbol::eye, 16, Qt::black, 2.0);
    EXPECT_EQ(sharp.size(), QSize(32, 32));
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(16, 16));
}

TEST(Symbols, DrawsTheSheetOfGlyphs) {
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    constexpr int cell = 40;
    const int count = static_cast<int>(std::size(allSymbols));
    QImage sheet(cell * count, cell * 2, QImage::Format_RGB32);
    sheet.fill(Theme::canvas());
    {
        QPainter painter(&sheet);
        painter.fillRect(QRect(0, cell, sheet.width(), cell), Theme::ink());
        for (int i = 0; i < count; ++i) {
            Symbols::paint(painter, allSymbols[i], QRectF(i * cell + 8, 8, 24, 24), Theme::ink());
            Symbols::paint(painter, allSymbols[i], QRectF(i * cell + 8, cell + 8, 24, 24), Theme::mint());
        }
    }
    sheet.save(FW_UI_SNAPSHOTS_DIR "/symbols.png");
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(countPixels(sheet, QRect(i * cell, 0, cell, cell),
                              [](const QColor& c) { return near(c, Theme::ink(), 8); }),
                  20);
        EXPECT_GT(countPixels(sheet, QRect(i * cell, cell, cell, cell),
                              [](const QColor& c) { return near(c, Theme::mint(), 8); }),
                  20);
    }
}

// "⧉" and "⏯" are drawn as the program's own symbols where the font has no glyph for them, in the pen's
// colour, taking a square as wide as the font is tall above its baseline; other text is the font's.
TEST(SymbolText, CharactersTheFontLacksAreDrawnAsTheProgramsSymbolsNotBoxes) {
    QFont font = Theme::fontBody();
    const QFontMetrics metrics(font);
    const int side = metrics.ascent();
    const QRect area(0, 0, 240, 30);
    const auto drawn = [&](const QString& text, const QRect& within) {
        QImage image(area.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Theme::ink());
        SymbolText::draw(painter, within, text);
        return image;
    };
    const auto symbolAlone = [&](Symbol symbol) {
        QImage image(area.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        const double glyph = side - 2;
        Symbols::paint(painter, symbol, QRectF(1, area.center().y() - glyph / 2, glyph, glyph), Theme::ink());
        return image;
    };
    const std::pair<char32_t, Symbol> cases[] = {{U'⧉', Symbol::twoSquares}, {U'⏯', Symbol::playPause}};
    for (const auto& [character, symbol] : cases) {
        if (metrics.inFontUcs4(character)) {
            continue; // this desktop's font draws it itself
        }
        const QString text = QString::fromUcs4(&character, 1) + QStringLiteral(" Play");
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(SymbolText::width(metrics, text),
                  side + metrics.horizontalAdvance(QStringLiteral(" Play")));
        const QImage image = drawn(text, area);
        const QRect square(0, 0, side, area.height());
        EXPECT_EQ(image.copy(square), symbolAlone(symbol).copy(square));
        EXPECT_GT(countPixels(image, QRect(side, 0, area.width() - side, area.height()),
                              [](const QColor& c) { return c.lightness() < 128; }),
                  20)
            << "the words after it";
        // Too narrow for the whole line: cut short, nothing drawn beyond the area.
        const QImage cut = drawn(text, QRect(0, 0, side + 12, area.height()));
        EXPECT_EQ(countPixels(cut, QRect(side + 12, 0, area.width() - side - 12, area.height()),
                              [](const QColor& c) { return c != Qt::white; }),
                  0);
    }
    EXPECT_EQ(SymbolText::width(metrics, QStringLiteral("Swipe")), metrics.horizontalAdvance("Swipe"));
}

} // namespace
} // namespace fw
