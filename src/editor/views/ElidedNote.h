#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <vector>

namespace fw {

// A short note of a few lines that gives way first when its row is crowded: it wraps at words, asks for no
// more than maxWidth, and ends its last line in an ellipsis when the rest does not fit; narrower than its
// widest word it shows nothing. Whenever it is not whole, the whole text is its hover tip. With everyLine
// for maxLines it is always whole: it never gets narrower than its widest word, and as tall as its lines
// at its width. Main thread.
class ElidedNote final : public QWidget {
public:
    static constexpr int everyLine = 0;

    ElidedNote(const QString& text, const QFont& font, const QColor& colour, int maxLines, int maxWidth,
               QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    // True while the note shows its whole text.
    bool complete() const;
    // How far down the middle of its first line lies: the lines are centred in the note's height.
    int firstLineMiddle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Line {
        int start = 0;
        int length = 0;
    };
    // The lines of the text at width, all of them: more than maxLines when it does not fit.
    std::vector<Line> wrapped(int width) const;
    int widestWord() const;
    // Where the first of the lines shown starts, and how many are shown, at the note's width.
    int firstLineTop(std::size_t shown) const;
    std::size_t shownLines(const std::vector<Line>& lines) const;

    QString text_;
    QFont font_;
    QColor colour_;
    int maxLines_;
    int maxWidth_;
};

} // namespace fw
