#pragma once

#include <QWidget>
#include <optional>

namespace fw {

// The selected binding read back as one sentence on a dark strip, with up to three one-line notes under
// it: a trigger conflict, a system-gesture or mouse-button warning, and other profiles binding the same
// trigger. Absent notes keep their place, so the strip never changes height, except in a window too short
// to spare them: there it is compact, holding only the notes it shows, one under the other. Display only.
// Main thread.
class SentenceStrip final : public QWidget {
public:
    struct Content {
        QString sentence{};
        bool disabled = false;
        std::optional<QString> conflict{};
        std::optional<QString> systemWarning{};
        std::optional<QString> crossProfile{};
        bool operator==(const Content&) const = default;
    };
    enum class Glyph { warningTriangle, infoCircle, twoSquares };

    static constexpr int marginX = 14, marginY = 10, lineSpacing = 4;
    static inline const QString disabledSuffix = QStringLiteral("  (currently disabled)");

    explicit SentenceStrip(QWidget* parent = nullptr);

    void setContent(Content content);
    const Content& content() const { return content_; }
    void setCompact(bool compact);
    bool compact() const { return compact_; }

    // Where each line sits: the sentence, then the notes in order (only those shown, when compact).
    QRect lineRect(int line) const;

    // Its height, compact or not, with the notes it has now.
    int heightWhen(bool compact) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintSentence(QPainter& painter) const;
    void paintNote(QPainter& painter, int line, Glyph glyph, const QString& text, const QColor& colour) const;

    int notesShown() const;

    Content content_;
    bool compact_ = false;
};

} // namespace fw
