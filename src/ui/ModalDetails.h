#pragma once

#include <QWidget>
#include <string>
#include <vector>

class QPlainTextEdit;

namespace fw {

// The lines a modal question lists under its message, in a read-only box of their own. The box shows
// whole lines, six at most, and scrolls for the rest. However long a line is, it appears at once: the box
// shows its beginning and how many characters follow, and a button under the box opens every line in full.
// Main thread.
class ModalDetails final : public QWidget {
public:
    // The characters of a line the box shows before it counts the rest.
    static constexpr std::size_t shownCharacters = 200;
    static constexpr int mostLines = 6;

    ModalDetails(std::vector<std::string> lines, int width, QWidget* parent = nullptr);

    // The line as the box lists it: whole, or its first characters and "… N more characters".
    static QString listed(std::string_view line);

private:
    void showFullText();

    std::vector<std::string> lines_;
};

} // namespace fw
