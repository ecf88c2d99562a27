#pragma once

#include <QWidget>
#include <optional>

class QLabel;

namespace fw {

// The titled white card the editor's lists, cards and settings sections sit in: an optional numbered
// badge, the title in small capitals and a dimmer subtitle above the content. Main thread.
class Card final : public QWidget {
public:
    static constexpr double cornerRadius = 10;
    static constexpr int margin = 14;

    // The card takes ownership of content.
    Card(std::optional<int> step, const QString& title, const QString& subtitle, QWidget* content,
         QWidget* parent = nullptr);

    QWidget* content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* content_;
};

} // namespace fw
