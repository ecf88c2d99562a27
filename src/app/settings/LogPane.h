#pragma once

#include "ui/Theme.h"

#include <QPlainTextEdit>
#include <string>
#include <vector>

namespace fw {

// The live activity log of the settings window: read-only monospaced lines that can be selected and
// copied, filled from the log's buffer and then following what the log writes, its text kept bounded.
// Main thread.
class LogPane final : public QPlainTextEdit {
public:
    // More lines than this appended since the last fill cut the text to about its later half.
    static constexpr std::size_t trimAfter = 1200;
    // Its height where the screen has room, and the least it gives way to on a short screen.
    static constexpr int fullHeight = 180;
    static constexpr int shortestHeight = 60;

    explicit LogPane(Look look, QWidget* parent = nullptr);

    // Replaces the text with the lines, each ending in a line break, and shows the end.
    void fill(const std::vector<std::string>& lines);
    // Adds the lines in one update and shows the end, keeping the cursor and any selection.
    void append(const std::vector<std::string>& lines);
    // The lines appended since the last fill; after a cut only an estimate.
    std::size_t linesShown() const { return linesShown_; }

private:
    void trim();
    void showEnd();

    std::size_t linesShown_ = 0;
};

} // namespace fw
