#pragma once

#include <QDialog>
#include <string>
#include <vector>

namespace fw {

// A window over a question that shows the lines it lists in full, read-only, a blank line between two, to be
// read before answering. A line of any length opens at once: the text is cut into short blocks, which the
// box lays out only as they scroll into view. Main thread.
class FullTextWindow final : public QDialog {
public:
    // The longest block, in bytes of UTF-8: long enough to read as running text, short enough to lay out
    // at once.
    static constexpr std::size_t blockLength = 4096;

    FullTextWindow(const std::vector<std::string>& lines, QWidget* parent);

    // The lines as the window holds them: blocks of at most blockLength, a character never cut in two.
    static QString blocks(const std::vector<std::string>& lines);
};

} // namespace fw
